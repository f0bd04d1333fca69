// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t0552d4/t0552d4.h"
#include "game/objects/runners.h"

// clang-format off
void structure_0552D4_update(uint32_t&) {} OBJECT_HANDLER(0x0552D4, structure_0552D4_update); // does nothing yet
// clang-format on
