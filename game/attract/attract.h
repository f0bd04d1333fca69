// Routines of game/attract that other parts of the game call: the title sequence, the
// credit-screen set-up, the credit prompts and the intro scenes of a credited game.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/playfield/playfield.h"

namespace attract {
constexpr uint32_t scene_variables = 0xFF9F62;           // 32 longs, cleared together
constexpr uint32_t title_object_speed = scene_variables; // long, 16.16
constexpr uint32_t screen_setup_mark = 0xFEC044;         // word: 0xFFFF after either screen set-up
constexpr uint32_t title_phase_timer = 0xFF9F66;   // word
constexpr uint32_t title_credit_flag = 0xFF9F68;   // byte
constexpr uint32_t title_object_slot = 0xFF9F6A;   // long
constexpr uint32_t title_object_b_slot = 0xFF9F6E; // long
constexpr uint32_t scene_scroll_speed = 0xFF9F7A;  // long, 16.16
constexpr uint32_t demo_index = 0xFF9DDC;          // word: demo number x 4
constexpr uint32_t demo_timer = 0xFF2CEA;          // word: timer steps left in the demo
constexpr uint32_t panel_positions = line_wipe::line_fx_speed + 4 * 9; // nine longs: lines 9-17
constexpr uint32_t line_speed_34 = line_wipe::line_fx_speed + 4 * 34;  // long
constexpr uint32_t line_speed_36 = line_wipe::line_fx_speed + 4 * 36;  // long
constexpr uint32_t panel_line_states = line_wipe::line_fx_state + 9;   // nine bytes: lines 9-17
constexpr uint32_t line_mode_34 = line_wipe::line_fx_state + 34;       // byte
constexpr uint32_t line_mode_36 = line_wipe::line_fx_state + 36;       // byte
constexpr uint32_t title_text_page = 0x07BA52;     // ROM, 32 rows x 9 tile words
constexpr uint32_t title_text_block_a = 0x06B6E2;  // ROM, 10 tile words
constexpr uint32_t title_text_block_b = 0x06B6F6;  // ROM, 29 tile words

// The intro scenes of a credited game, all inside the scene variables. The backdrop actor is
// title_object_b_slot; its vertical speed is runner::scene_drift_speed_y.
constexpr uint32_t third_scene_enabled = 0xFF9F73; // byte: non-zero plays the third scene
constexpr uint32_t scene_4_wing_left = 0xFF9F8A;   // long: object address
constexpr uint32_t scene_4_wing_right = 0xFF9F8E;  // long: object address
constexpr uint32_t scene_1_frames = 0xFF9F92;      // word: frame budget of the scene
constexpr uint32_t scene_2_frames = 0xFF9F94;      // word
constexpr uint32_t scene_3_frames = 0xFF9F96;      // word
constexpr uint32_t reveal_step_index = 0xFF9F98;   // word: byte offset into reveal_block_list
constexpr uint32_t scene_actor_1 = 0xFF9F9A;       // long: object address
constexpr uint32_t scene_1_step_timer = 0xFF9F9E;  // word
constexpr uint32_t scene_actor_2 = 0xFF9FA2;       // long
constexpr uint32_t scene_2_step_timer = 0xFF9FA6;  // word
constexpr uint32_t scene_actor_3 = 0xFF9FAA;       // long
constexpr uint32_t scene_3_step_timer = 0xFF9FAE;  // word
constexpr uint32_t scene_4_timer = 0xFF9FB0;       // word

// ROM data of the intro scenes.
constexpr uint32_t reveal_block_list = 0x06C5BA;   // tile-block numbers, from the second word
constexpr uint32_t reveal_column_tiles = 0x06C6A0; // text tile words
constexpr uint32_t group_scene_routine_table = 0x06C762; // eight longs by the joined players
constexpr uint32_t reveal_colours = 0x0ED600;      // 256 palette entries
} // namespace attract

// ---------------------------------------------------------------------------------------------
// title.cpp: the title sequence and the credit-screen set-up.
// ---------------------------------------------------------------------------------------------

void run_title_phases();
void setup_title_screen();
void setup_credit_screen();
void run_title_intro();
void run_title_hold();
void run_title_outro();
// d0 the value; a0 the table (0xFEC29A), handed back 36 further.
void fill_panel_positions(uint32_t d0, uint32_t& a0);
// d0 the value (low byte); a0 the table (0xFEC3BF), handed back 9 further.
void fill_panel_line_states(uint32_t d0, uint32_t& a0);
void reset_panel_positions();
void preset_panel_positions();
void reset_panel_states();
void launch_title_panels();
void clear_scene_variables();
void copy_title_text_page();
void copy_title_text_blocks();
void spawn_title_object_left();
void spawn_title_object_right();
void spawn_title_object_b();
void park_title_object();

// ---------------------------------------------------------------------------------------------
// demo.cpp: the attract demo. start_demo_play and run_demo_game never return.
// ---------------------------------------------------------------------------------------------

[[noreturn]] void start_demo_play();
[[noreturn]] void run_demo_game();
void setup_demo_players();
void setup_demo_start();
// The demo part of the round timer step: counts demo_timer down and, when it runs out, closes
// the demo and starts the next one or ends the attract pass (then it does not return).
void step_demo_timer();

// ---------------------------------------------------------------------------------------------
// credit_screen.cpp: the credit prompts, the opening slide and the intro timing.
// ---------------------------------------------------------------------------------------------

void print_credit_prompts();
void print_player1_prompt();
void print_player2_prompt();
void print_player3_prompt();
void print_p1_no_credit_prompt();
void print_p1_blank_prompt();
void print_p1_short_credit_prompt();
void print_p1_start_prompt();
void print_p2_no_credit_prompt();
void print_p2_blank_prompt();
void print_p2_short_credit_prompt();
void print_p2_start_prompt();
void print_p3_no_credit_prompt();
void print_p3_blank_prompt();
void print_p3_short_credit_prompt();
void print_p3_start_prompt();
void run_opening_slide();
void setup_intro_durations();

// ---------------------------------------------------------------------------------------------
// tile_reveal.cpp: the tile reveal scene.
// ---------------------------------------------------------------------------------------------

void run_tile_reveal_scene();
void draw_reveal_columns();

// ---------------------------------------------------------------------------------------------
// intro_scenes.cpp: the first three intro scenes. Each returns at its end or on a skip.
// ---------------------------------------------------------------------------------------------

void run_intro_scene_1();
void run_intro_scene_2();
void run_intro_scene_3();
void reset_scene_backdrop();
void set_up_intro_scene_1();
void set_up_intro_scene_2();
void set_up_intro_scene_3();
void print_intro_scene_1_text();
void print_intro_scene_2_text();
void print_intro_scene_3_text();

// ---------------------------------------------------------------------------------------------
// group_scene.cpp: the fourth intro scene with the joined players' actors and the wings.
// ---------------------------------------------------------------------------------------------

void run_intro_scene_4();
void set_up_intro_scene_4();
// d0 the block index; a3 ends 8 bytes past the block record.
void erase_tile_block_pf2(uint32_t d0, uint32_t& a3);
void spawn_scene_4_wings();
