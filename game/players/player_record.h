// The player record: one 0x60-byte record per player in work RAM from 0xFF2800, the player's
// standing in the game (flags, lives, continue countdown, weapon time, packed BCD points, round
// results, score, name entry). The player's character is an object slot (0xFEC620 + 0x60 x
// index); the fields the players use beyond the common slot layout are listed below. The masks
// that say which players take part and which set-ups are requested sit beside the camera
// block. Words and longs are big-endian; BCD longs hold eight digits, most significant first.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Player numbering: player n (1-3) has index n - 1, handler id 4 n and mask bit 1 << (n - 1).
// ---------------------------------------------------------------------------------------------

namespace players {
constexpr uint32_t player_records = 0xFF2800; // three PlayerRecords, player 1 first
constexpr uint32_t player_record_size = 0x60;
constexpr uint32_t player_count = 3;

constexpr uint32_t record_address(uint32_t index) {
    return player_records + player_record_size * index;
}
constexpr uint32_t slot_address(uint32_t index) { return 0xFEC620 + 0x60 * index; }
constexpr uint32_t handler_id_of(uint32_t index) { return 4 * (index + 1); }
constexpr uint32_t index_of_id(uint32_t handler_id) { return handler_id / 4 - 1; }
constexpr uint8_t mask_bit(uint32_t index) { return uint8_t(1u << index); }
} // namespace players

// ---------------------------------------------------------------------------------------------
// Masks and counts (bit = the player's mask bit).
// ---------------------------------------------------------------------------------------------

namespace players {
constexpr uint32_t active_players_mask = 0xFEC5A8;  // byte: the character is on the field
constexpr uint32_t joined_players_mask = 0xFEC5A9;  // byte: takes part in the current game
constexpr uint32_t pending_players_mask = 0xFEC5AA; // byte: pressed start on the credit screen
constexpr uint32_t place_request_mask = 0xFEC5AB;   // byte: joined during the game, set up fresh
constexpr uint32_t respawn_request_mask = 0xFEC5AC; // byte: continue
constexpr uint32_t restore_request_mask = 0xFEC5AD; // byte: lost a life with lives in reserve
constexpr uint32_t active_player_count = 0xFEC59C;  // word: set bits 0-2 of the active mask
} // namespace players

// ---------------------------------------------------------------------------------------------
// Record fields (offsets from the record's 68000 address).
// ---------------------------------------------------------------------------------------------

namespace player_record {
constexpr uint32_t flags = 0x00;              // byte: bits below; +0x01 is cleared with it
constexpr uint32_t lives = 0x02;              // word: lives in reserve, 0 = last life
constexpr uint32_t continue_seconds = 0x04;   // word
constexpr uint32_t continue_frames = 0x06;    // word: frames left of the current second
constexpr uint32_t movement_x = 0x08;         // long 16.16: copy of the slot's vel_x
constexpr uint32_t movement_y = 0x0C;         // long 16.16: copy of the slot's vel_y
constexpr uint32_t round_points_a = 0x10;     // long, BCD
constexpr uint32_t round_bonus_points = 0x14; // long, BCD
constexpr uint32_t round_points_b = 0x18;     // long, BCD
constexpr uint32_t round_points = 0x1C;       // long, BCD: points of the running round
constexpr uint32_t cleared_long = 0x20;       // long: cleared with the counters, no other use
constexpr uint32_t panel_count = 0x24;        // word: weapon time, seconds left
constexpr uint32_t balls = 0x26;              // word: copy of the slot's ball_stock
constexpr uint32_t panel_tick = 0x28;         // word: frames to the next weapon second
constexpr uint32_t points_counter = 0x2C;     // long, BCD: every award; never cleared by a set-up
constexpr uint32_t round_results = 0x30;      // five longs, BCD: the finished rounds' points
constexpr uint32_t entry_name = 0x44;         // four words: three tile words, then 0
constexpr uint32_t score = 0x4C;              // long, BCD, at most 0x09999999
constexpr uint32_t entry_flags = 0x50;        // byte: bit 0 begun, 1 redraw, 2 finished
constexpr uint32_t entry_input = 0x51;        // byte: the player's new presses
constexpr uint32_t entry_repeat = 0x52;       // byte: stick repeat counter
constexpr uint32_t entry_letter = 0x53;       // byte: letter code being chosen, 0-30
constexpr uint32_t entry_position = 0x54;     // byte: place being edited, 0-2
constexpr uint32_t entry_rank_code = 0x55;    // byte: 0xFF, or the ranking place found
constexpr uint32_t entry_codes = 0x56;        // four bytes: three letter codes and 0
constexpr uint32_t entry_timer = 0x5A;        // word: frames left of the name entry
} // namespace player_record

// Bits of the record's flags byte.
namespace player_flag {
constexpr uint8_t out_of_play = 0x08;      // no character on the field
constexpr uint8_t name_entry = 0x10;       // the game is over; the name entry runs
constexpr uint8_t drop_out = 0x20;         // drop-out request
constexpr uint8_t continue_running = 0x40; // continue countdown running
} // namespace player_flag

// ---------------------------------------------------------------------------------------------
// The players' use of their object slots beyond the common layout (offsets from the slot).
// ---------------------------------------------------------------------------------------------

namespace player_slot {
constexpr uint32_t input_word = 0x30;        // word: high byte held, low byte new presses
constexpr uint32_t anim_frame = 0x32;        // word: the state routines' frame index
constexpr uint32_t anim_timer = 0x34;        // word: the state routines' timer
constexpr uint32_t direction = 0x36;         // word 0-7; +0x38, +0x3A the two frames before
constexpr uint32_t volley_timer = 0x3C;      // word
constexpr uint32_t volley_direction = 0x3E;  // word 0-15
constexpr uint32_t burst_count = 0x40;       // word: shots left, or an x drift
constexpr uint32_t burst_timer = 0x42;       // word
constexpr uint32_t weapon_kind = 0x44;       // word
constexpr uint32_t ball_stock = 0x46;        // word
constexpr uint32_t power_word = 0x48;        // word: cleared by a hit, a launch, the power
constexpr uint32_t contact_timer = 0x4A;     // word, signed: the power countdown
constexpr uint32_t countdown = 0x4C;         // word: hit-immunity timer
constexpr uint32_t player_state_bits = 0x4E; // byte: bits below
constexpr uint32_t player_life_bits = 0x4F;  // byte: bit 0 no lives in reserve, bit 6 at top
constexpr uint32_t stuck_counter = 0x50;     // word: power bounce frames without a y change
constexpr uint32_t stuck_y = 0x52;           // word: the whole y last seen by the stuck test
constexpr uint32_t push_side = 0x54;         // word: 0 pushes left, any other value right
} // namespace player_slot

// Bits of the slot's player_state_bits byte.
namespace player_state_bit {
constexpr uint8_t out_of_lives = 0x01; // the next removal takes the character off the field
constexpr uint8_t timed_out = 0x02;    // the camera push ignores the player
constexpr uint8_t life_loss = 0x04;    // the next life step takes a life
constexpr uint8_t out_of_play = 0x08;  // box hits and the players-out tests ignore the player
constexpr uint8_t entering = 0x10;     // entering at the start of a game
} // namespace player_state_bit
