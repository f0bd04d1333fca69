// Routines of game/flow that other parts of the game call.
#pragma once

#include <cstdint>

#include "board/m68k.h"

// ---------------------------------------------------------------------------------------------
// Work RAM of the round flow.
// ---------------------------------------------------------------------------------------------

namespace flow {
constexpr uint32_t time_out_done = 0xFEC550;      // word
constexpr uint32_t round_play_started = 0xFEC54C; // word: non-zero from the start of round play
constexpr uint32_t time_left = 0xFEC554;          // word: BCD seconds left of the round
constexpr uint32_t time_out_flag = 0xFEC556;      // word
constexpr uint32_t game_over_flag = 0xFEC558;     // word
constexpr uint32_t round_time_start = 0xFEC55C;   // word: BCD seconds the round starts with
constexpr uint32_t round_cleared_flag = 0xFEC55E; // word: set by check_round_cleared
constexpr uint32_t warning_music_on = 0xFEC564;   // word: the round's warning sound plays
constexpr uint32_t round_flags = 0xFEC56E;        // byte: bit 0 set when the round end finishes
constexpr uint32_t between_round_active = 0xFEC574; // word: the between-round phase runs
constexpr uint32_t round_index = 0xFEC57E;        // word: round number x 4
constexpr uint32_t round_music = 0xFEC580;        // word: sound number of the round's music
constexpr uint32_t auto_scroll_mode = 0xFEC61A;   // byte: bit 7 next terrain strip, bits 2-3 the
                                                  // stage direction
constexpr uint32_t script_end_flag = 0xFEC61B;    // byte: the stage script reached its end
constexpr uint32_t round_result_offset = 0xFF2920; // word: record offset of the result - 0x10
constexpr uint32_t round_attr_bits = 0xFF2926;    // word: low byte ORed into the players' attributes
constexpr uint32_t stage_script_base = 0xFF9060;  // long: ROM address of the stage camera script
constexpr uint32_t stage_script_step = 0xFF9064;  // word: offset of the running step
} // namespace flow

// Object handlers reached through the handler table (object register a0).
void blinking_timed_object_update(uint32_t a0); // 0x00A7A6
void warp_box_object_update(uint32_t a0); // 0x00AA7C
void object_06CC72_update(uint32_t a0); // 0x06CC72
void round_exit_update(uint32_t& a0); // 0x074AC2

// The credited game, entered from the frame wait once credits exist; ends through end_game.
void run_credited_game();

// The stage camera script, a vertical-blank step.
void run_stage_script();
// Round set-up, round body checks and round end of the round loops.
void start_round();
void set_required_score();
void run_round_start_phase();
void reset_player_round_flags();
// The round timer; in the demo it counts the demo timer first and may end the demo there.
void step_round_timer_and_demo();
void check_game_over();
void check_round_cleared();
void run_time_out_step();
// The round timer's current second starts again.
void reset_second_counter();
void wait_end_of_round();
void clear_objects_except_players();
void run_between_round_sequence();
void send_sound_stop();
// z 1 when round_index has reached 24 (all rounds done).
void advance_round(uint32_t& z);
void run_final_sequence();
void run_game_over();
// The results scene after a cleared round.
void run_results_scene();
