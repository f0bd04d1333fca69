// Object types of the handler family 032E7C: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void layer_boss_update(uint32_t& a0); // 0x032E7C
void layer_boss_companion_033C1A_update(uint32_t a0); // 0x033C1A
void layer_boss_companion_033F96_update(uint32_t a0); // 0x033F96
void layer_boss_companion_0341C8_update(uint32_t a0); // 0x0341C8
void layer_boss_companion_0343C6_update(uint32_t& a0); // 0x0343C6
void layer_boss_companion_034674_update(uint32_t a0); // 0x034674
void layer_boss_companion_034678_update(uint32_t a0); // 0x034678
void layer_boss_companion_03467C_update(uint32_t a0); // 0x03467C
void layer_boss_companion_0346CA_update(uint32_t a0); // 0x0346CA
void layer_boss_companion_034708_update(uint32_t a0); // 0x034708
void layer_boss_companion_03486C_update(uint32_t a0); // 0x03486C
void layer_boss_companion_0348AE_update(uint32_t a0); // 0x0348AE
void layer_boss_companion_03493A_update(uint32_t a0); // 0x03493A
void layer_boss_companion_034A74_update(uint32_t a0); // 0x034A74
void layer_boss_companion_034B8A_update(uint32_t a0); // 0x034B8A
void layer_boss_companion_034C20_update(uint32_t a0); // 0x034C20
void layer_boss_companion_034DB0_update(uint32_t a0); // 0x034DB0
void composite_boss_sequencer_update(uint32_t a0); // 0x035B40
void parent_follower_035F5C_update(uint32_t a0); // 0x035F5C
void composite_boss_master_update(uint32_t a0); // 0x0363C8
void composite_boss_part_0368CE_update(uint32_t a0); // 0x0368CE
void composite_boss_part_036DC8_update(uint32_t a0); // 0x036DC8
void composite_boss_part_036F0E_update(uint32_t a0); // 0x036F0E
void composite_boss_part_0370FC_update(uint32_t a0); // 0x0370FC
void object_0377C2_update(uint32_t a0); // 0x0377C2
void object_0377E2_update(uint32_t a0); // 0x0377E2
void object_037896_update(uint32_t a0); // 0x037896
