// A helper of the tests that shares a step's name.
#include "game/types/t001000/local.h"

using namespace declared_steps;

namespace {

void put16(uint32_t a0) { (void)a0; }

} // namespace
