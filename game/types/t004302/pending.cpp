// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t004302/t004302.h"
#include "game/objects/runners.h"

// clang-format off
void chasing_enemy_004DAE_update(uint32_t) {} OBJECT_HANDLER(0x004DAE, chasing_enemy_004DAE_update); // does nothing yet
void wave_generator_update(uint32_t) {} OBJECT_HANDLER(0x067CF2, wave_generator_update); // does nothing yet
void object_068AF8_update(uint32_t) {} OBJECT_HANDLER(0x068AF8, object_068AF8_update); // does nothing yet
void homing_enemy_068FC6_update(uint32_t&) {} OBJECT_HANDLER(0x068FC6, homing_enemy_068FC6_update); // does nothing yet
void object_069F30_update(uint32_t) {} OBJECT_HANDLER(0x069F30, object_069F30_update); // does nothing yet
void object_069FB6_update(uint32_t) {} OBJECT_HANDLER(0x069FB6, object_069FB6_update); // does nothing yet
void object_06A030_update(uint32_t) {} OBJECT_HANDLER(0x06A030, object_06A030_update); // does nothing yet
void blinking_sprite_update(uint32_t) {} OBJECT_HANDLER(0x06A09E, blinking_sprite_update); // does nothing yet
void object_06A0BE_update(uint32_t) {} OBJECT_HANDLER(0x06A0BE, object_06A0BE_update); // does nothing yet
void object_06A0DA_update(uint32_t) {} OBJECT_HANDLER(0x06A0DA, object_06A0DA_update); // does nothing yet
void object_06A0F6_update(uint32_t) {} OBJECT_HANDLER(0x06A0F6, object_06A0F6_update); // does nothing yet
void object_06A112_update(uint32_t) {} OBJECT_HANDLER(0x06A112, object_06A112_update); // does nothing yet
void object_06A140_update(uint32_t) {} OBJECT_HANDLER(0x06A140, object_06A140_update); // does nothing yet
void object_06A1B0_update(uint32_t) {} OBJECT_HANDLER(0x06A1B0, object_06A1B0_update); // does nothing yet
// clang-format on
