// Routines of game/text that other parts of the game call.
#pragma once

#include <cstdint>

#include "board/m68k.h"

// Scoring: adds the packed-BCD amount in d0 to the player named by the object's hit partner.
void add_player_score(uint32_t d0, uint32_t a0);

// Text primitives: d0 rows - 1, d1 tile words per row - 1; a0 the source, a1 the first
// destination cell (rows 128 bytes apart).
void text_copy_block(uint32_t d0, uint32_t d1, uint32_t a0, uint32_t a1);
// The attract's blinking message (nothing while the HUD jobs are held).
void print_blink_message();
// One frame of a player's name entry: a0 the player slot, a1 its PlayerRecord.
void update_player_status(uint32_t a0, uint32_t a1);

// d0 rows - 1, d1 columns - 1, d2 the tile word; a0 the first cell, handed back one row past
// the block.
void text_fill_rect(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t& a0);
// a0 a word-coded text ending in a 0 word, printed at the cursor in the big font.
void text_print_big_c(uint32_t a0);
// The vertical-blank HUD jobs (nothing while hud_jobs_hold is set).
void run_vblank_jobs();
// The fixed small-font message at row 7, column 9.
void show_timer_message();
// The ranking screen with its own frame loop; returns when it is over.
void ranking_screen();
