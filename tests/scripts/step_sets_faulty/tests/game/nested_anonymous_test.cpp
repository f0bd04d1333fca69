// A function of an anonymous namespace inside a namespace hides the step its directive brings.
#include "game/objects/field_steps.h"

namespace probe {

using namespace field_steps;

namespace {

void put16(uint32_t a0) { (void)a0; }

} // namespace

} // namespace probe
