// Object types of the handler family 05E384: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

// Work RAM that the background spawners share with the multi-mode aimer's guns.
namespace bg_spawner {
constexpr uint32_t spawner_destroyed_flag = 0xFF2C7E; // word: -1 once a spawner is destroyed
constexpr uint32_t spawner_child_count = 0xFF2C80;    // word: children lost, counted up
} // namespace bg_spawner

void background_spawner_05E384_update(uint32_t a0); // 0x05E384
void background_spawner_05E564_update(uint32_t a0); // 0x05E564
void deferred_spawn_update(uint32_t a0); // 0x05E78E
void homing_enemy_05E7A2_update(uint32_t& a0); // 0x05E7A2
void object_05F26A_update(uint32_t a0); // 0x05F26A
void object_05F7DE_update(uint32_t a0); // 0x05F7DE
void object_05F96A_update(uint32_t& a0); // 0x05F96A
void aiming_enemy_05FEA2_update(uint32_t a0); // 0x05FEA2
void object_06022A_update(uint32_t a0); // 0x06022A
void object_060558_update(uint32_t a0); // 0x060558
void object_060754_update(uint32_t a0); // 0x060754
void object_060918_update(uint32_t a0); // 0x060918
void colour_script_update(uint32_t a0); // 0x061172
void player_marker_1_update(uint32_t a0); // 0x062D70
void player_marker_2_update(uint32_t a0); // 0x062DB8
void player_marker_3_update(uint32_t a0); // 0x062E00
void follower_marker_update(uint32_t a0); // 0x062E54
