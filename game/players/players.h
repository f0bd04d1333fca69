// Routines of game/players that other parts of the game call.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/players/player_record.h"

// The player records, masks and slot fields are those of game/players/player_record.h.
namespace players {
constexpr uint32_t object_wipe = 0xFEC594; // word: non-zero while a ball attack runs
} // namespace players

// Object handlers reached through the handler table (object register a0).
void clamp_to_camera_view(uint32_t a0); // 0x00AABC
void player_action_update(uint32_t a0); // 0x00C062
void attached_sprite_update(uint32_t a0); // 0x00D29E
void object_00D30C_update(uint32_t a0); // 0x00D30C
void object_00D34A_update(uint32_t a0); // 0x00D34A
void object_00D370_update(uint32_t a0); // 0x00D370
void debris_b_update(uint32_t a0); // 0x00D382
void object_00D3DE_update(uint32_t a0); // 0x00D3DE
void object_00D416_update(uint32_t a0); // 0x00D416
void debris_a_update(uint32_t a0); // 0x00D4BA
void object_00D5BA_update(uint32_t a0); // 0x00D5BA
void object_00D5F6_update(uint32_t a0); // 0x00D5F6
void object_00D616_update(uint32_t a0); // 0x00D616

// The per-frame player step of the round loops and the request steps of the round set-up.
void update_players();
void regroup_players();
void respawn_players_on_request();
void place_players_on_request();
void restore_players_on_request();
void count_active_players();
