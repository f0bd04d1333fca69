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
constexpr uint32_t focus_player = 0xFF2ACA;   // word: player 1-3 whose verdict is shown, 0 none
constexpr uint32_t lottery_digits = 0xFF2ACC; // three words: 0-9, 0xFFFF for a player not in
constexpr uint32_t scene_word = 0xFF2ADE;     // word: cleared at the scene's start, not read
constexpr uint32_t scene_long = 0xFF2AE4;     // long: 0x00100000 at the scene's start, not read
constexpr uint32_t mark_hide_mask = 0xFF2AE8; // byte: bits 0-2 hide the result marks
constexpr uint32_t redraw_mask = 0xFF2AE9;    // byte: bits 0-2 ask the panels to reprint
constexpr uint32_t anim_select = 0xFF2AF2;    // word: offset into the mark's animation table
constexpr uint32_t player_ranks = 0xFF2AF8;   // three bytes: rank 1-3, final scene only
constexpr uint32_t ranks_pad = 0xFF2AFB;      // byte after the ranks

// The final results scene after the last between-round scene.
constexpr uint16_t final_start_x = 0x600;

// ROM data: BCD longs shown one a frame during the number roll, ending with a zero long.
constexpr uint32_t roll_table = 0x04C6CE;

// Fields of the sequencer's slot (the first slot of the results pool).
constexpr uint32_t sequencer_slot = 0xFEEF60;
namespace sequencer_field {
constexpr uint32_t state = 0x30;        // word: byte offset of the running state
constexpr uint32_t roll_index = 0x32;   // byte: offset of the next roll entry
constexpr uint32_t roll_passes = 0x33;  // byte: further passes of the roll
constexpr uint32_t category = 0x34;     // word: offset of the shown category
constexpr uint32_t timer_b = 0x36;      // word: frame counter
constexpr uint32_t timer_c = 0x38;      // word: frame counter
constexpr uint32_t marked_digit = 0x3C; // word: the lottery digit marked last
constexpr uint32_t timer_a = 0x44;      // word: frame counter of the opening
constexpr uint32_t result = 0x40;       // three bytes: 1 passed, 2 failed, 3 neither, 0 not yet
} // namespace sequencer_field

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
namespace sequencer_field {
constexpr uint32_t cursor = 0x3A;     // word: cell under the cursor, 0-9
constexpr uint32_t target = 0x3E;     // byte: the cell the lottery stops on
constexpr uint32_t slow_steps = 0x43; // byte: steps of the slowing round
constexpr uint32_t field_rows = 0x48; // long: ROM address of the field row table in use
constexpr uint32_t done = 0x4F;       // byte: 1 ends the scene
} // namespace sequencer_field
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

// results_scene.cpp: the scene's frame loop over the results pool (group 4's sixteen slots,
// the sequencer first), and one pass over that pool.
namespace results {
constexpr uint32_t pool_slot_count = 16;
constexpr uint32_t handler_table = 0x04CC8A; // ROM: handler addresses by handler id
constexpr uint16_t sequencer_id = 0x0010;
} // namespace results

void run_results_objects();

// results_sequencer.cpp: the sequencer in the pool's first slot, one state a frame. a0 its slot.
namespace results {
constexpr uint32_t object_list = 0x04B1E2;      // ROM: (handler id, word +0x30) pairs, 0 ends
constexpr uint32_t round_title_table = 0x04B218; // ROM: text longs by results_start_x >> 6
constexpr uint32_t round_line_table = 0x04B41A;  // ROM: text longs, a BCD long 8 bytes in
constexpr uint32_t player_count_titles = 0x04B436; // ROM: big text longs by player count
constexpr uint32_t category_captions = 0x04B588; // ROM: text longs by category offset
constexpr uint32_t final_caption = 0x04B5BC;
constexpr uint32_t final_title = 0x04C06E;
constexpr uint32_t reached_text = 0x04B82C;
constexpr uint32_t missed_text = 0x04B80A;
constexpr uint32_t award_records = 0x04B8EA;      // ROM: record longs by player
constexpr uint32_t ball_stock_records = 0x04B940; // ROM: record longs by player
constexpr uint32_t no_focus_texts = 0x04BF42;     // ROM: big text longs by round
constexpr uint32_t result_code_table = 0x04C1C4;  // ROM: bytes by result byte
} // namespace results

void results_sequencer(uint32_t a0); // 0x04B35C
void results_open(uint32_t a0);            // state 0
void results_wait_open(uint32_t a0);       // state 4
void results_choose_path(uint32_t a0);     // state 8
void results_load_category(uint32_t a0);   // states 16, 28
void results_show_category(uint32_t a0);   // state 20
void results_next_category(uint32_t a0);   // state 24
void results_judge(uint32_t a0);           // states 32, 164
void results_pick_focus(uint32_t a0);      // state 36
void results_verdict(uint32_t a0);         // state 48
void results_award_reached(uint32_t a0);   // state 52
void results_award_missed(uint32_t a0);    // state 56
void results_to_lottery(uint32_t a0);      // states 60, 148
void results_no_focus(uint32_t a0);        // state 144
void results_final_open(uint32_t a0);      // state 160
void results_final_focus(uint32_t a0);     // state 168
void results_final_sound(uint32_t a0);     // state 172
void results_final_codes(uint32_t a0);     // state 176

// results_display.cpp: the panels, their companions, the result mark and the backdrop.
namespace results {
namespace display_field {
constexpr uint32_t player = 0x30;     // word: panel player offset 0/4/8, mark player 1-3
constexpr uint32_t counter = 0x32;    // word
constexpr uint32_t list_offset = 0x34; // word: offset into the mark's sprite-code list
constexpr uint32_t base_sprite = 0x38; // word: the panel's base sprite code
constexpr uint32_t state = 0x40;      // word: panel and round-scene mark state
constexpr uint32_t setup_bits = 0x4F; // byte: bit 0 the companions are set up
} // namespace display_field
constexpr uint32_t panel_places_three = 0x04C9D0; // ROM: x offset, y offset bytes, base word
constexpr uint32_t panel_places_two = 0x04C9DC;
constexpr uint32_t panel_numbers_three = 0x04C9E8; // ROM: colour word, row word
constexpr uint32_t panel_numbers_two = 0x04C9F4;
constexpr uint32_t joining_text = 0x04C9FC;
constexpr uint32_t panel_cells = 0x04C84C;     // ROM: longs, the cell a panel publishes into
constexpr uint32_t mark_panel_cells = 0x04CBAA; // ROM: longs, the cell of player n's panel
constexpr uint32_t mark_lists = 0x04CC36;       // ROM: list longs by results_anim_select
constexpr uint32_t final_mark_lists = 0x04CC6A; // ROM: list longs by result byte - 1
constexpr uint16_t panel_rest_y = 0x0E06;
} // namespace results

void results_panel_update(uint32_t a0);       // 0x04C784
void results_companion_a_update(uint32_t a0); // 0x04CA10
void results_companion_b_update(uint32_t a0); // 0x04CA40
void results_backdrop_update(uint32_t a0);    // 0x04CA74
void results_mark_update(uint32_t a0);        // 0x04CAF4
void results_backdrop_left_setup(uint32_t a0);
void results_backdrop_right_setup(uint32_t a0);
// d0 the player 1-3, a0 the mark: the mark sits on that player's panel.
void results_mark_follow_panel(uint32_t d0, uint32_t a0);
