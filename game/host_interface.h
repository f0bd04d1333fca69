// What the host may use of the game: the work RAM it watches (the in-game test, the top score,
// the side panels' counters) and the work RAM a practice start steers. The host includes no
// other header of the game, and names the game's work RAM only through these. All addresses
// are 68000 addresses; words and longs are big-endian.
#pragma once

#include <cstdint>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/object_slot.h"
#include "game/players/player_record.h"
#include "game/text/text.h"

namespace game_host {

// The in-game test (the replay log, the speedrun timer, the top-score file): a credited game
// runs while game_active (word) is set outside the demo (demo_mode, word) with a player in the
// game (joined_players_mask, byte). The practice start also waits for game_active.
constexpr uint32_t game_active = core::game_active;
constexpr uint32_t demo_mode = core::demo_mode;
constexpr uint32_t joined_players_mask = players::joined_players_mask;

// The top score (long, packed BCD), kept in the top-score file and shown in the side panel.
constexpr uint32_t top_score = core::top_score;

// The credits the side panel shows (byte, packed BCD).
constexpr uint32_t credit_count = text::credit_count;

// The three player records, player 1 first: the side panel shows each player's counters, the
// practice start sets player 1's.
constexpr uint32_t player_records = players::player_records;
constexpr uint32_t player_record_size = players::player_record_size;
// Fields of a record (offsets) that the side panel shows and the practice start clears or
// sets: the points (long, packed BCD), the score (long, packed BCD), the lives in reserve and
// the balls (words, read and set through their low bytes).
constexpr uint32_t record_round_points_a = player_record::round_points_a;
constexpr uint32_t record_score = player_record::score;
constexpr uint32_t record_lives = player_record::lives;
constexpr uint32_t record_balls = player_record::balls;

// Player 1's object slot and its ball stock (word), which the game copies over the record's
// balls every frame: the practice start sets both.
constexpr uint32_t player1_slot = player_slots;
constexpr uint32_t slot_ball_stock = player_slot::ball_stock;

// The round flow a practice start steers: the stage script that marks the first round begun
// (long), and the cleared flag and round index (words, round number x 4) it writes to move on
// to the chosen stage.
constexpr uint32_t stage_script_base = flow::stage_script_base;
constexpr uint32_t round_cleared_flag = flow::round_cleared_flag;
constexpr uint32_t round_index = flow::round_index;

} // namespace game_host
