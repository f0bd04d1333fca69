// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t004302/t004302.h"
#include "game/objects/runners.h"

// clang-format off
void homing_enemy_068FC6_update(uint32_t&) {} OBJECT_HANDLER(0x068FC6, homing_enemy_068FC6_update); // does nothing yet
// clang-format on
