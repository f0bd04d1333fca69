// Object types of the handler family 027CAC: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void homing_enemy_027CAC_update(uint32_t& a0); // 0x027CAC
void segmented_enemy_update(uint32_t& a0); // 0x0297AA
void drifter_update(uint32_t a0); // 0x02BF64
void homing_enemy_063196_update(uint32_t& a0); // 0x063196
void homing_enemy_06360A_update(uint32_t& a0); // 0x06360A
void homing_enemy_064544_update(uint32_t& a0); // 0x064544
void homing_enemy_0648FC_update(uint32_t& a0); // 0x0648FC
