// Routines of game/flow that other parts of the game call.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/core/core.h"

// ---------------------------------------------------------------------------------------------
// Work RAM of the round flow.
// ---------------------------------------------------------------------------------------------

namespace flow {
constexpr uint32_t time_out_done = 0xFEC550;      // word
constexpr uint32_t round_in_progress = 0xFEC54C; // word: 0xFFFF from the end of the round set-up
constexpr uint32_t time_left = 0xFEC554;          // word: BCD seconds left of the round
constexpr uint32_t time_out_flag = 0xFEC556;      // word
constexpr uint32_t game_over_flag = 0xFEC558;     // word
constexpr uint32_t round_time_start = 0xFEC55C;   // word: BCD seconds the round starts with
constexpr uint32_t round_cleared_flag = 0xFEC55E; // word: set by check_round_cleared
constexpr uint32_t low_time_music_on = 0xFEC564; // word: the low-time music was requested
constexpr uint32_t timer_frame_count = 0xFEC552; // word: frames left of the running second;
                                                 // 0x7FFF parks it
constexpr uint32_t round_flags = 0xFEC56E;        // byte: bit 0 set when the round end finishes
constexpr uint32_t between_round_active = 0xFEC574; // word: the between-round phase runs
constexpr uint32_t round_index = 0xFEC57E;        // word: round number x 4
constexpr uint32_t round_music = 0xFEC580;        // word: sound number of the round's music
constexpr uint32_t auto_scroll_mode = 0xFEC61A;   // byte: bit 7 next terrain strip, bits 2-3 the
                                                  // stage direction
constexpr uint32_t script_end_flag = 0xFEC61B;    // byte: the stage script reached its end
constexpr uint32_t round_result_offset = 0xFF2920; // word: record offset of the result - 0x10
constexpr uint32_t event_running = 0xFF297A;     // word: non-zero holds the round timer (high byte)
constexpr uint32_t round_attr_bits = 0xFF2926;    // word: low byte ORed into the players'
                                                  // attributes
constexpr uint32_t stage_script_base = 0xFF9060;  // long: ROM address of the stage camera script
constexpr uint32_t stage_script_step = 0xFF9064;  // word: offset of the running step

// The round loop, the round start and the round timer.
constexpr uint32_t start_phase_counter = 0xFEC54E;  // word: frame pairs left of the start phase
constexpr uint32_t low_time_music = 0xFEC562;       // word: sound requested at 27 seconds left
constexpr uint32_t round_end_wait_counter = 0xFEC566; // word: frames left of the round-end pause
constexpr uint32_t saved_player_handler_ids = 0xFEC568; // three words, players 1-3
constexpr uint32_t scene_index = 0xFEC570;          // word: between-round scene number x 4
constexpr uint32_t between_round_enable = 0xFEC576; // word
constexpr uint32_t player_count_index = 0xFEC584;   // word: players on the field - 1
constexpr uint32_t results_start_x = 0xFF2AAE;      // word: camera x of the results scene
constexpr uint32_t required_score = 0xFF2AE0;       // long, BCD: the score a round asks for
constexpr uint32_t player_result_codes = 0xFF2AF4;  // three bytes: result code 1-3 by player
constexpr uint32_t walk_in_start_x = 0xFF2D90;      // three words, players 1-3
constexpr uint32_t walk_in_arrived_count = 0xFF2D96; // word
constexpr uint32_t walk_in_done_bits = 0xFF2D98;    // byte
constexpr uint32_t player_slot_save_area = 0xFF2D9A; // 288 bytes: the three player slots
constexpr uint32_t between_round_counter = 0xFEC57A;   // word: lead-in pairs, then wind-down frames
constexpr uint32_t between_round_counter_2 = 0xFEC57C; // word: lead-in pairs after its sound
constexpr uint32_t players_out_flag = 0xFF2EBA;        // word: no present player is in play

// Signals between the stage camera script and the objects of the stage.
constexpr uint32_t side_spawn_mode = 0xFEC618;      // word: high byte non-zero, enemies come
                                                    // in beside the view
constexpr uint32_t timed_event_start = 0xFF298C;    // word: 0xFFFF starts the timed event
constexpr uint32_t event_tick = 0xFF2976;           // word: updates left of the event second
constexpr uint32_t stage_event_word_2 = 0xFF2A0E;   // word: set and cleared by both sides
constexpr uint32_t stage_event_word = 0xFF2A10;     // word: an object's wave or target is done
constexpr uint32_t stage_gate_open = 0xFF2A12;      // word
constexpr uint32_t blocker_destroyed_flag = 0xFF2CB8; // word
constexpr uint32_t cutscene_players_ready = 0xFF2CC8; // word
constexpr uint32_t event_object_b = 0xFF2D36;       // long: slot placed for the current choice
constexpr uint32_t event_object_a = 0xFF2D3A;       // long: slot placed for the current choice

// Round variables of the object types that only a round start writes here.
constexpr uint32_t generator_clear = 0xFF2980;      // word: non-zero frees the generators' children
constexpr uint32_t event_goal_reached = 0xFF2984;   // word
constexpr uint32_t event_timeout_flag = 0xFF298E;   // word
constexpr uint32_t event_finished = 0xFF2992;       // word
constexpr uint32_t big_structure_signal = 0xFF2C48; // word
constexpr uint32_t countdown_cancel_flag = 0xFF2C4A; // word
constexpr uint32_t done_bits_a = 0xFF2C4C;          // long
constexpr uint32_t done_bits_b = 0xFF2C50;          // long
constexpr uint32_t spawn_list_index = 0xFF2CB4;     // word
constexpr uint32_t countdown_expired_flag = 0xFF2CBE; // word
constexpr uint32_t pair_spawn_request = 0xFF2CC2;   // word
constexpr uint32_t cutscene_y = 0xFF2CC4;           // long: its low word signals the cut-scene
constexpr uint32_t cutscene_start_flag = 0xFF2CCA;  // word
constexpr uint32_t collected_counter = 0xFF2EBC;    // word: the collectible type's counter
constexpr uint32_t collected_count = 0xFF2EBE;      // word
constexpr uint32_t collected_set = 0xFF2EC0;        // byte

// ROM tables of the round flow.
constexpr uint32_t round_start_table = 0x00974E;    // longs by round_index
constexpr uint32_t required_score_table = 0x0099E0; // four BCD longs by players on the field
constexpr uint32_t scene_setup_table = 0x009164;    // longs by scene_index
constexpr uint32_t branch_routine_table = 0x06CC5A; // six longs by the branch object's state
constexpr uint32_t attract_placement_list = 0x016494; // the placement list between games

} // namespace flow

// The ending: its script record (the first slot of object pool 4, never run as an object), the
// words that end it and the ending fields of the player slots.
namespace ending {
constexpr uint32_t ending_step = 0xFEEF90;         // word: script step, by fours
constexpr uint32_t ending_timer = 0xFEEF92;        // word
constexpr uint32_t ending_player_count = 0xFEEF94; // word: present players, 1-3
constexpr uint32_t ending_panel_index = 0xFEEF96;  // word: offset into panel_open_tiles
constexpr uint32_t ending_page_timer = 0xFEEF98;   // word
constexpr uint32_t ending_page_index = 0xFEEF9C;   // word: offset into ending_page_table
constexpr uint32_t ending_winner_ready = 0xFEEFAF; // byte: bit 0 the winner's scroll is done
constexpr uint32_t ending_done = 0xFF2D5E;         // word
constexpr uint32_t ending_final_phase = 0xFF2D60;  // word
constexpr uint32_t saved_player_ids = 0xFFA1A0;    // three words, four bytes apart
constexpr uint32_t fixed_scroll_2_x = core::fixed_scroll_1_x + 4;
constexpr uint32_t fixed_scroll_2_y = core::fixed_scroll_1_x + 6;
constexpr uint32_t fixed_scroll_3_x = core::fixed_scroll_1_x + 8;
constexpr uint32_t fixed_scroll_3_y = core::fixed_scroll_1_x + 10;
constexpr uint32_t panel_open_tiles = 0x0761C2;    // ROM: tile words ended by 0
constexpr uint32_t panel_close_tiles = 0x0761D4;   // ROM: tile words ended by 0
constexpr uint32_t ending_page_table = 0x0764D4;   // ROM: longs, each a page line record
} // namespace ending

namespace player_ending {
constexpr uint32_t state = 0x30;        // word: a multiple of 4
constexpr uint32_t result_code = 0x32;  // word: 1-3
constexpr uint32_t panel_offset = 0x34; // word
constexpr uint32_t timer = 0x36;        // word
constexpr uint32_t list_index = 0x38;   // word: offset into the panel step's tile list
constexpr uint32_t rank = 0x3A;         // word: 1-3
constexpr uint32_t result_block = 0x3C; // word: tile block of the result
} // namespace player_ending

// Object handlers reached through the handler table (object register a0).
void animated_timed_object_update(uint32_t a0); // 0x00A7A6
void warp_box_object_update(uint32_t a0); // 0x00AA7C
void object_06CC72_update(uint32_t a0); // 0x06CC72
// 0x074AC2: on its exit it plays the rest of the game in a round loop of its own (a hand-over).
void round_exit_update(M68kRegs& regs);
// z 1 when the players still counted match the items collected.
void round_exit_test(uint32_t& z);

// The credited game, entered from the frame wait once credits exist; ends through end_game.
void run_credited_game();

// ---------------------------------------------------------------------------------------------
// round_loop.cpp: the round loop and the routines of its end checks and round end.
// ---------------------------------------------------------------------------------------------

// The round loop, entered at the round set-up or at the first frame pair (the walk-in round).
// Neither returns: the game ends through end_game. The registers pass through to the routines
// the loop calls.
[[noreturn]] void run_round_loop(M68kRegs& regs);
[[noreturn]] void run_round_loop_from_play(M68kRegs& regs);
// z 1 when round_index has reached 24 (all rounds done).
void advance_round(uint32_t& z);
void check_game_over();
void check_round_cleared();
void set_required_score();
void reset_player_round_flags();
void clear_objects_except_players();
// a0 the player slot: status byte 7 for a player in state 7 or 9.
void settle_player_status(uint32_t a0);
void wait_end_of_round();
void run_game_over();
void send_sound_stop();
// Run by the results scene near its start.
void clear_player_round_values();

// ---------------------------------------------------------------------------------------------
// round_start.cpp: the round start.
// ---------------------------------------------------------------------------------------------

void start_round();
void round_vars_init();
void start_new_game();
void round_start_0099F0(); // 0x0099F0
void round_start_009B9A(); // 0x009B9A
void round_start_009D2A(); // 0x009D2A
void round_start_009ECC(); // 0x009ECC
void round_start_00A080(); // 0x00A080

// ---------------------------------------------------------------------------------------------
// round_timer.cpp: the round timer; in the demo it counts the demo timer first and may end
// the demo there.
// ---------------------------------------------------------------------------------------------

void step_round_timer_and_demo();
// The round timer's current second starts again.
void reset_second_counter();
void run_time_out_step();
// a0 the player slot.
void set_player_time_out(uint32_t a0);

// ---------------------------------------------------------------------------------------------
// start_phase.cpp, stage_script.cpp: the round start phase and the stage camera script, a
// vertical-blank step (its step routines are reached by address only).
// ---------------------------------------------------------------------------------------------

void run_round_start_phase();
void run_stage_script();

// ---------------------------------------------------------------------------------------------
// scene_setup.cpp, between_round.cpp: the between-round scenes and sequence.
// ---------------------------------------------------------------------------------------------

void run_scene_setup();
void scene_setup_009192(); // 0x009192
void scene_setup_00929A(); // 0x00929A
void scene_setup_0093A2(); // 0x0093A2
void scene_setup_0094BA(); // 0x0094BA
void scene_setup_0095CA(); // 0x0095CA
// Waits two frames of its own.
void setup_walk_in_scene();
// The same four tile blocks into the first 2 KB of both back tilemaps.
void draw_scene_tile_blocks();
void run_between_round_sequence();
void init_between_round_phase();

// ---------------------------------------------------------------------------------------------
// ending.cpp, ending_steps.cpp: the ending after the sixth round; returns when every player
// record has been released.
// ---------------------------------------------------------------------------------------------

void run_final_sequence();
void run_ending_script();
void check_ending_done();
void mark_player_record_flags();
// a0 the player slot: one step of its ending.
void run_player_ending_step(uint32_t a0);

// The results scene after a cleared round.
void run_results_scene();
// 0x00A340 (walk_in_round.cpp): the walk-in round start; never returns: it plays the rest of
// the game in its own round loop, a hand-over.
[[noreturn]] void start_round_with_walk_in();
