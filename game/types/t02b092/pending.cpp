// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t02b092/t02b092.h"
#include "game/objects/runners.h"

// clang-format off
void homing_flyer_update(uint32_t) {} OBJECT_HANDLER(0x02B092, homing_flyer_update); // does nothing yet
void enemy_generator_update(uint32_t) {} OBJECT_HANDLER(0x02BFD8, enemy_generator_update); // does nothing yet
// clang-format on
