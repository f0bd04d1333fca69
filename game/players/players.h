// Routines of game/players that other parts of the game call.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/players/player_record.h"

// ---------------------------------------------------------------------------------------------
// Work RAM of the players: the player records and the player masks. Bit n of a mask is player
// n + 1.
// ---------------------------------------------------------------------------------------------

namespace players {
constexpr uint32_t player_records = 0xFF2800; // three PlayerRecords, player 1 first
constexpr uint32_t player_record_size = 0x60;
constexpr uint32_t active_player_count = 0xFEC59C;  // word: set bits of active_players_mask
constexpr uint32_t active_players_mask = 0xFEC5A8;  // byte: the character is on the field
constexpr uint32_t joined_players_mask = 0xFEC5A9;  // byte: takes part in the current game
constexpr uint32_t pending_players_mask = 0xFEC5AA; // byte: pressed start on the credit screen
constexpr uint32_t place_request_mask = 0xFEC5AB;   // byte: set up fresh during the game
constexpr uint32_t respawn_request_mask = 0xFEC5AC; // byte: continue
constexpr uint32_t restore_request_mask = 0xFEC5AD; // byte: bring back after a lost life
constexpr uint32_t object_wipe = 0xFEC594;          // word: non-zero while a ball attack runs
} // namespace players

// Fields of a PlayerRecord, byte offsets from its address.
namespace player_record {
constexpr uint32_t flags = 0x00;          // byte: the player's standing
constexpr uint32_t lives = 0x02;          // word: lives in reserve
constexpr uint32_t round_points_a = 0x10; // long, packed BCD
constexpr uint32_t balls = 0x26;          // word: balls in reserve
constexpr uint32_t score = 0x4C;          // long, packed BCD
} // namespace player_record

// Fields of a player's object slot beyond the common layout, byte offsets from its address.
namespace player_slot_field {
constexpr uint32_t ball_stock = 0x46;        // word: balls in reserve
constexpr uint32_t player_state_bits = 0x4E; // byte
} // namespace player_slot_field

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
