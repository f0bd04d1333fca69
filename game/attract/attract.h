// Routines of game/attract that other parts of the game call: the title sequence and the
// credit-screen set-up.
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
constexpr uint32_t panel_positions = wipe::line_fx_speed + 4 * 9; // nine longs: lines 9-17
constexpr uint32_t line_speed_34 = wipe::line_fx_speed + 4 * 34;  // long
constexpr uint32_t line_speed_36 = wipe::line_fx_speed + 4 * 36;  // long
constexpr uint32_t panel_line_states = wipe::line_fx_state + 9;   // nine bytes: lines 9-17
constexpr uint32_t line_mode_34 = wipe::line_fx_state + 34;       // byte
constexpr uint32_t line_mode_36 = wipe::line_fx_state + 36;       // byte
constexpr uint32_t title_text_page = 0x07BA52;     // ROM, 32 rows x 9 tile words
constexpr uint32_t title_text_block_a = 0x06B6E2;  // ROM, 10 tile words
constexpr uint32_t title_text_block_b = 0x06B6F6;  // ROM, 29 tile words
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
