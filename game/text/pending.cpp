// Placeholders for routines whose own code is not written yet, one line each.
#include "game/text/text.h"
void update_player_status(uint32_t, uint32_t) {} // not built yet
void ranking_screen() {} // not built yet
void draw_status_line() {} // not built yet
void update_player_panels() {} // not built yet
void draw_time_left_3_digits() {} // not built yet
void draw_time_left_2_digits() {} // not built yet
void draw_event_seconds() {} // not built yet
void show_time_out_text() {} // not built yet
void draw_player1_panel() {} // not built yet
void draw_boss_gauge() {} // not built yet
void copy_wave_to_column_scroll() {} // not built yet
void copy_row_scroll_table() {} // not built yet
void fade_palette_step() {} // not built yet
void draw_credit_display() {} // not built yet
