// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t0598c2/t0598c2.h"
#include "game/objects/runners.h"

// clang-format off
void composite_enemy_05AB8C_update(uint32_t&) {} OBJECT_HANDLER(0x05AB8C, composite_enemy_05AB8C_update); // does nothing yet
// clang-format on
