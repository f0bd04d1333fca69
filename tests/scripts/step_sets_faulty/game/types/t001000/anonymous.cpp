// A step reached at file scope beside a function of the file's anonymous namespace.
#include "game/types/t001000/local.h"

using namespace declared_steps;

namespace {

void put16(uint32_t a0) { (void)a0; }

} // namespace
