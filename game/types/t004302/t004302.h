// Object types of the handler family 004302: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

// ---------------------------------------------------------------------------------------------
// Work RAM of the family.
// ---------------------------------------------------------------------------------------------

namespace family_004302 {
// Word: pieces of the stage structures destroyed since the wave generator last cleared it.
constexpr uint32_t destroyed_piece_count = 0xFF2D2C;
} // namespace family_004302

void ease_release_004302_update(uint32_t a0); // 0x004302
void ease_release_004612_update(uint32_t a0); // 0x004612
void ease_release_004876_update(uint32_t a0); // 0x004876
void chasing_enemy_004DAE_update(uint32_t a0); // 0x004DAE
void wave_generator_update(uint32_t a0); // 0x067CF2
void object_068AF8_update(uint32_t a0); // 0x068AF8
void homing_enemy_068FC6_update(uint32_t a0); // 0x068FC6
void object_069F30_update(uint32_t a0); // 0x069F30
void object_069FB6_update(uint32_t a0); // 0x069FB6
void object_06A030_update(uint32_t a0); // 0x06A030
void blinking_sprite_update(uint32_t a0); // 0x06A09E
void object_06A0BE_update(uint32_t a0); // 0x06A0BE
void object_06A0DA_update(uint32_t a0); // 0x06A0DA
void object_06A0F6_update(uint32_t a0); // 0x06A0F6
void object_06A112_update(uint32_t a0); // 0x06A112
void object_06A140_update(uint32_t a0); // 0x06A140
void object_06A1B0_update(uint32_t a0); // 0x06A1B0

// The knock-back hit step of the types that are pushed by what hits them (also used by other
// families). The cooldown word +0x4A blocks the five calls after a hit; a hit partner of class
// 1-3 pushes along its heading, one of class 4 or above straight away from itself, by the
// velocity of speed byte 0x60 added to vel_x/vel_y. d0: -1 after a hit (Z clear), 0 otherwise
// (Z set); d1-d3 as velocity_from_direction leaves them, d4-d6 as angle_to_point leaves them,
// d7 as set_draw_key_max leaves it; a1: the partner, then the services' table registers.
void take_hit_knockback(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                        uint32_t& d5, uint32_t& d6, uint32_t& d7, uint32_t a0, uint32_t& a1,
                        uint32_t& z);

// The carriers' feeding step: every 33 to 64 calls, when enough slots are free and two fixed
// points of the grid are clear, an object of record 0x30C0 whose state follows the camera
// height. d0: -1 when it spawned (Z clear), else 0 (Z set).
void periodic_spawn_if_clear(uint32_t& d0, uint32_t a0, uint32_t& z);
