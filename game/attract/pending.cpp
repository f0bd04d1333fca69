// Placeholders for routines whose own code is not written yet, one line each.
#include "game/attract/attract.h"

// clang-format off
void run_title_phases() {} // not built yet
void setup_title_screen() {} // not built yet
void setup_credit_screen() {} // not built yet
void run_title_intro() {} // not built yet
void run_title_hold() {} // not built yet
void run_title_outro() {} // not built yet
void fill_panel_positions(uint32_t, uint32_t&) {} // not built yet
void fill_panel_line_states(uint32_t, uint32_t&) {} // not built yet
void reset_panel_positions() {} // not built yet
void preset_panel_positions() {} // not built yet
void reset_panel_states() {} // not built yet
void launch_title_panels() {} // not built yet
void clear_scene_variables() {} // not built yet
void copy_title_text_page() {} // not built yet
void copy_title_text_blocks() {} // not built yet
void spawn_title_object_left() {} // not built yet
void spawn_title_object_right() {} // not built yet
void spawn_title_object_b() {} // not built yet
void park_title_object() {} // not built yet
