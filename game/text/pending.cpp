// Placeholders for routines whose own code is not written yet, one line each.
#include "game/text/text.h"
void add_player_score(uint32_t, uint32_t) {} // not built yet
void text_copy_block(uint32_t, uint32_t, uint32_t, uint32_t) {} // not built yet
void print_blink_message() {} // not built yet
void update_player_status(uint32_t, uint32_t) {} // not built yet
void text_fill_rect(uint32_t, uint32_t, uint32_t, uint32_t&) {} // not built yet
void text_print_big_c(uint32_t) {} // not built yet
void run_vblank_jobs() {} // not built yet
void show_timer_message() {} // not built yet
void ranking_screen() {} // not built yet
