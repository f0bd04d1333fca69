// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t027cac/t027cac.h"
#include "game/objects/runners.h"

// clang-format off
void homing_enemy_027CAC_update(uint32_t&) {} OBJECT_HANDLER(0x027CAC, homing_enemy_027CAC_update); // does nothing yet
void segmented_enemy_update(uint32_t&) {} OBJECT_HANDLER(0x0297AA, segmented_enemy_update); // does nothing yet
void drifter_update(uint32_t) {} OBJECT_HANDLER(0x02BF64, drifter_update); // does nothing yet
void homing_enemy_063196_update(uint32_t&) {} OBJECT_HANDLER(0x063196, homing_enemy_063196_update); // does nothing yet
void homing_enemy_06360A_update(uint32_t&) {} OBJECT_HANDLER(0x06360A, homing_enemy_06360A_update); // does nothing yet
void homing_enemy_064544_update(uint32_t&) {} OBJECT_HANDLER(0x064544, homing_enemy_064544_update); // does nothing yet
void homing_enemy_0648FC_update(uint32_t&) {} OBJECT_HANDLER(0x0648FC, homing_enemy_0648FC_update); // does nothing yet
// clang-format on
