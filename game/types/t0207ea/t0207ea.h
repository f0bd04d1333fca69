// Object types of the handler family 0207EA: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void multipart_enemy_update(uint32_t a0); // 0x0207EA
void object_02100C_update(uint32_t a0); // 0x02100C
void object_02126E_update(uint32_t a0); // 0x02126E
void object_021728_update(uint32_t a0); // 0x021728
void tile_enemy_0218C4_update(uint32_t a0); // 0x0218C4
void tile_enemy_021A8A_update(uint32_t a0); // 0x021A8A
void tile_enemy_021B44_update(uint32_t a0); // 0x021B44
void tile_enemy_021C4C_update(uint32_t a0); // 0x021C4C
void tile_enemy_021E26_update(uint32_t a0); // 0x021E26
void tile_enemy_021F54_update(uint32_t a0); // 0x021F54
void tile_enemy_0220D2_update(uint32_t a0); // 0x0220D2
void object_022414_update(uint32_t a0); // 0x022414
void turret_02276A_update(uint32_t a0); // 0x02276A
void object_022DC4_update(uint32_t a0); // 0x022DC4

// Hit-point steps of set_initial_hit_points (object register a0; d0 low byte h >> 2 or h >> 1;
// X the carry of the 8-bit addition).
void hit_points_full(uint32_t a0);
void hit_points_plus_quarter(uint32_t& d0, uint32_t a0, uint32_t& x);
void hit_points_plus_half(uint32_t& d0, uint32_t a0, uint32_t& x);
