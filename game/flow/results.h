// The results scene after a cleared round: its work RAM, the fields of the sequencer's slot
// and the judgement routines the sequencer calls.
#pragma once

#include <cstdint>

namespace results {

// Work RAM of the results scene (results_start_x and required_score are in flow.h).
constexpr uint32_t shown_values = 0xFF2AB0;   // three longs, BCD: the number each panel prints
constexpr uint32_t player_values = 0xFF2ABC;  // three longs, BCD: the values being judged
constexpr uint32_t players = 0xFF2AC8;        // byte: bit n set, player n+1 takes part
constexpr uint32_t display_flags = 0xFF2AC9;  // byte: bit 0 set, the panels use score format
constexpr uint32_t lottery_digits = 0xFF2ACC; // three words: 0-9, 0xFFFF for a player not in
constexpr uint32_t mark_hide_mask = 0xFF2AE8; // byte: bits 0-2 hide the result marks
constexpr uint32_t redraw_mask = 0xFF2AE9;    // byte: bits 0-2 ask the panels to reprint
constexpr uint32_t player_ranks = 0xFF2AF8;   // three bytes: rank 1-3, final scene only
constexpr uint32_t ranks_pad = 0xFF2AFB;      // byte after the ranks

// The final results scene after the last between-round scene.
constexpr uint16_t final_start_x = 0x600;

// ROM data: BCD longs shown one a frame during the number roll, ending with a zero long.
constexpr uint32_t roll_table = 0x04C6CE;

// Fields of the sequencer's slot (the first slot of the results pool).
constexpr uint32_t sequencer_slot = 0xFEEF60;
namespace seq {
constexpr uint32_t state = 0x30;        // word: byte offset of the running state
constexpr uint32_t roll_index = 0x32;   // byte: offset of the next roll entry
constexpr uint32_t roll_passes = 0x33;  // byte: further passes of the roll
constexpr uint32_t category = 0x34;     // word: offset of the shown category
constexpr uint32_t timer_b = 0x36;      // word: frame counter
constexpr uint32_t timer_c = 0x38;      // word: frame counter
constexpr uint32_t marked_digit = 0x3C; // word: the lottery digit marked last
constexpr uint32_t result = 0x40;       // three bytes: 1 passed, 2 failed, 3 neither, 0 not yet
} // namespace seq

constexpr uint8_t passed = 1, failed = 2, neither = 3;

} // namespace results

// judgement.cpp: the number roll, the judgement and the ranks. a0 the sequencer's slot.
void results_judgement_step(uint32_t a0);
// d0-d2 the values of players 1-3 (0 for a player not taking part).
void judge_single_player(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t a0);
void rank_two_players(uint32_t d0, uint32_t d1, uint32_t a0);
void rank_three_players(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t a0);
// d0 := 1 when a player taking part pressed shot this frame, else 0.
void results_shot_pressed(uint32_t& d0);
// d0 the digit: prints it and a 0 in its place of the lottery field.
void lottery_mark_digit(uint32_t d0, uint32_t a0);

// lottery.cpp: the number lottery at the end of a round's results scene, states 80-132 of the
// sequencer. a0 the sequencer's slot.
namespace results {
namespace seq {
constexpr uint32_t cursor = 0x3A;     // word: cell under the cursor, 0-9
constexpr uint32_t target = 0x3E;     // byte: the cell the lottery stops on
constexpr uint32_t slow_steps = 0x43; // byte: steps of the slowing round
constexpr uint32_t field_rows = 0x48; // long: ROM address of the field row table in use
constexpr uint32_t done = 0x4F;       // byte: 1 ends the scene
} // namespace seq
constexpr uint32_t lottery_title_text = 0x04B9DC;
constexpr uint32_t field_rows_three = 0x04BA44; // three words: first rows of the players' fields
constexpr uint32_t field_rows_two = 0x04BA4A;
constexpr uint32_t board_text = 0x04BB20;
constexpr uint32_t target_table = 0x04BB62;     // 32 bytes
constexpr uint32_t slow_delay_table = 0x04BCD0; // bytes by step 1-10
constexpr uint32_t unmarked_cell_text = 0x04C2E2;
constexpr uint32_t won_text = 0x04BD76;
constexpr uint32_t lost_text = 0x04BE82;
constexpr uint32_t lost_text_last_round = 0x04BEA6;
} // namespace results

void results_lottery_title(uint32_t a0);  // state 80
void results_lottery_fields(uint32_t a0); // state 84
void results_lottery_setup(uint32_t a0);  // state 88
void results_lottery_mark(uint32_t a0);   // state 92
void results_lottery_spin(uint32_t a0);   // state 96
void results_lottery_seek(uint32_t a0);   // state 100
void results_lottery_slow(uint32_t a0);   // state 104
void results_lottery_check(uint32_t a0);  // state 108
void results_lottery_won(uint32_t a0);    // state 112
void results_won_sound_a(uint32_t a0);    // state 116
void results_won_sound_b(uint32_t a0);    // state 120
void results_won_finish(uint32_t a0);     // state 124
void results_lottery_lost(uint32_t a0);   // state 128
void results_lost_text(uint32_t a0);      // state 132
void results_lottery_step(uint32_t a0);
// d0 cells - 1, d1 the colour bits (12-15), d2 the row, d3 the column; d3 := column x 2.
void recolour_text_run(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t& d3);
