// Routines of game/text that other parts of the game call: the text tilemap primitives, the
// fonts and string printers, the number printers, the scoring, the vertical-blank HUD jobs and
// the fixed HUD messages.
//
// Registers: a routine takes the registers it only reads by value and those it changes (that
// callers use) by reference. Cell addresses are 68000 addresses of text tilemap cells
// (0x200000 + row * 128 + column * 2); a text advances by rows, so each character steps the
// cell 128 bytes per row of width and adds the same to text_cursor_row. Counts of rows and
// columns are passed minus one.
#pragma once

#include <cstdint>

#include "board/m68k.h"

// ---------------------------------------------------------------------------------------------
// Work RAM, video memory and ROM tables of the text layer.
// ---------------------------------------------------------------------------------------------

namespace text {
constexpr uint32_t text_tilemap = 0x200000;   // 32 rows of 64 cells, rows 128 bytes apart
// 64 words: the column scroll of the text layer, which runs in per-column scroll mode.
constexpr uint32_t text_column_scroll = text_scroll_ram + 0x400;
constexpr uint32_t text_cursor_row = 0xFEC1D0; // word: row index 0-31
constexpr uint32_t text_cursor_col = 0xFEC1D2; // word: column index 0-63

// Number printing.
constexpr uint32_t bcd_print_value = 0xFEC1C4;   // long, packed BCD
constexpr uint32_t bcd_print_value_b = 0xFEC1C8; // long, packed BCD
// byte: the lowest byte of bcd_print_value, shown by the host's side panel as the credits.
constexpr uint32_t credit_count = bcd_print_value + 3;

// Scoring (the top score is core::top_score, kept from boot).
constexpr uint32_t frames_since_score_change = 0xFEC06A; // word
constexpr uint32_t points_to_add = 0xFEC06C;             // long, packed BCD
constexpr uint32_t score_cap = 0x09999999;               // the largest score kept

// Vertical-blank HUD jobs.
// Four bytes of job request bits, 0xFF2D58-0xFF2D5B: each set bit asks the vertical blank to
// run one job. They and the hold word (core::hud_jobs_hold) are set up at boot.
constexpr uint32_t hud_job_request = 0xFF2D58;
constexpr uint32_t saved_cursor_row = 0xFF9FFC; // word
constexpr uint32_t saved_cursor_col = 0xFF9FFE; // word
constexpr uint32_t blink_timer_slow = 0xFF2D52; // byte
constexpr uint32_t blink_phase_slow = 0xFF2D53; // byte: 0x00 and 0xFF every 32 runs
constexpr uint32_t blink_timer_fast = 0xFF2D54; // byte
constexpr uint32_t blink_phase_fast = 0xFF2D55; // byte: 0x00 and 0xFF every 16 runs
constexpr uint32_t hud_anim_counter = 0xFF2D56; // word
constexpr uint32_t player_message_timers = 0xFF2D4C; // three words, players 1-3

// Fonts (ROM): entries of tile words, high byte first.
constexpr uint32_t font_small_a = 0x07B56A; // 2 words per code (low byte)
constexpr uint32_t font_small_b = 0x07B8E6; // 2 words per code (low byte)
constexpr uint32_t font_big_a = 0x078F6A;   // the 12-bit code is the byte offset
constexpr uint32_t font_big_b = 0x078BAA;   // 4 words per code (low byte)
constexpr uint32_t font_big_c = 0x07B68E;   // 4 words per code (low byte)
constexpr uint32_t font_big_d = 0x078E6A;   // 1 word per 12-bit code

// Number printing tables (ROM).
constexpr uint32_t bcd_digit_entry_table = 0x005C52; // longs: entry addresses
constexpr uint32_t bcd_top_digit_tiles = 0x005DC4;   // tile list
constexpr uint32_t bcd_b_entry_table = 0x006256;     // longs: entry addresses
constexpr uint32_t bcd_b_digit_tiles = 0x006266;     // 16 tile words

// Fixed messages (ROM, word-coded strings).
constexpr uint32_t blink_text_a = 0x06E2D4;
constexpr uint32_t blink_text_b = 0x06E2F8;
constexpr uint32_t game_over_text = 0x06E10C;

// Ranking screen.
constexpr uint32_t ranking_timer = 0xFF9F3A;          // word: 64 before the roll, 128 after
constexpr uint32_t ranking_done = 0xFF9F3C;           // byte: bit 0 the screen has finished
constexpr uint32_t ranking_line_index = 0xFF9F3E;     // word: next ranking line
constexpr uint32_t ranking_rank_number = 0xFF9F40;    // word: rank within the group
constexpr uint32_t ranking_colour_pos = 0xFF9F42;     // byte: offset of the next colour pair
constexpr uint32_t ranking_colour_timer = 0xFF9F43;   // byte: frames left of the colour step
constexpr uint32_t ranking_colour_started = 0xFF9F44; // byte: bit 0 colour list 0 applied
constexpr uint32_t ranking_roll_offset = 0xFF9F46;    // word: offset of the next roll text
constexpr uint32_t ranking_roll_column = 0xFF9F48;    // word: column of the next roll text
constexpr uint32_t ranking_phase = 0xFF9F60;          // byte: bit 0 rolling, bit 1 final hold
constexpr uint32_t ranking_entry_size = 16;           // name (4 words), score long, 4 bytes

// Timer, gauge and panel jobs (the round timer and the gauge words belong to their owners).
constexpr uint32_t event_seconds = 0xFF2974; // word: seconds left of a timed event, binary
// Scroll-table jobs: one enable byte per column entry, entry i at 0xFF2D03 - i.
constexpr uint32_t column_wave_enables = 0xFF2CEC; // 24 bytes

// Scoring tables (ROM).
constexpr uint32_t score_routine_table = 0x002E08;   // longs by pool byte / 8
constexpr uint32_t player_record_pointers = 0x002E88; // 4 longs by owner bits 2-3
} // namespace text

// ---------------------------------------------------------------------------------------------
// tilemap.cpp: fills, copies, tile lists and frames.
// ---------------------------------------------------------------------------------------------

// d0 rows - 1, d1 columns - 1, d2 the tile word; a0 the first cell, handed back one row past
// the block.
void text_fill_rect(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t& a0);
// The same from the cursor cell; a0 receives the cell one row past the block.
void text_fill_at_cursor(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t& a0);
// Text primitives: d0 rows - 1, d1 tile words per row - 1; a0 the source, a1 the first
// destination cell (rows 128 bytes apart).
void text_copy_block(uint32_t d0, uint32_t d1, uint32_t a0, uint32_t a1);
void text_copy_block_at_cursor(uint32_t d0, uint32_t d1, uint32_t a0);
// a0 the tile list, left at the word that ended it; a1 the first cell, left one row past the
// last tile written.
void text_put_tiles(uint32_t& a0, uint32_t& a1);
void text_put_tiles_at_cursor(uint32_t& a0, uint32_t& a1);
// A frame of (d0 + 1) rows x (d1 + 1) columns from the cursor cell (d0 at least 4, d1 at
// least 3).
void text_draw_frame(uint32_t d0, uint32_t d1);

// The cursor cell's address, computed as every at-cursor routine does at its start.
uint32_t text_cursor_cell();

// ---------------------------------------------------------------------------------------------
// fonts.cpp: single characters (d0 the code word, d1 the colour OR-ed into every tile word,
// a1 the cell, handed back past the character) and word-coded strings (a0 the string, left at
// the word that ended it; a1 the cell past the text).
// ---------------------------------------------------------------------------------------------

void text_put_char(uint32_t d0, uint32_t d1, uint32_t& a1);
void text_put_char_at_cursor(uint32_t d0, uint32_t d1, uint32_t& a1);
void text_put_char_small_b(uint32_t d0, uint32_t d1, uint32_t& a1);
// font_big_a: a 2 x 2 block (two rows on) for a code below 0xF00, else a column pair (one row).
void text_put_big_char(uint32_t d0, uint32_t d1, uint32_t& a1);
void text_put_big_char_b(uint32_t d0, uint32_t d1, uint32_t& a1);
void text_put_big_char_c(uint32_t d0, uint32_t d1, uint32_t& a1);
void text_put_big_char_c_at_cursor(uint32_t d0, uint32_t d1, uint32_t& a1);

void text_print(uint32_t& a0, uint32_t& a1);
void text_print_small_b(uint32_t& a0, uint32_t& a1);
void text_print_big(uint32_t& a0, uint32_t& a1);
void text_print_big_b(uint32_t& a0, uint32_t& a1);
void text_print_big_c(uint32_t& a0, uint32_t& a1);
void text_print_big_c_at(uint32_t& a0, uint32_t& a1);
void text_print_big_d(uint32_t& a0, uint32_t& a1);
// a0 a word-coded text ending in a 0 word, printed at the cursor in the big font; for callers
// that use neither result.
void text_print_big_c(uint32_t a0);
void text_print(uint32_t a0);

// ---------------------------------------------------------------------------------------------
// numbers.cpp: packed BCD conversion and the number printers.
// ---------------------------------------------------------------------------------------------

// d0 the value (0-65,535 in the game's calls), converted into bcd_print_value.
void bin_to_bcd(uint32_t d0);
// d0 the entry offset (low byte), d1 the attribute; a1 the first cell, handed back past the
// digits. Prints bcd_print_value in one cell per digit.
void print_bcd_digits(uint32_t d0, uint32_t d1, uint32_t& a1);
void print_bcd_digits_at_cursor(uint32_t d0, uint32_t d1, uint32_t& a1);
// The entries: d1 the attribute, a0 the value's address, a1 the cell, handed back past them.
void print_bcd_digits8(uint32_t d1, uint32_t a0, uint32_t& a1); // 0x005C62
void print_bcd_digits4(uint32_t d1, uint32_t a0, uint32_t& a1); // 0x005DC8
void print_bcd_digits2(uint32_t d1, uint32_t a0, uint32_t& a1); // 0x005E06
void print_bcd_digits1(uint32_t d1, uint32_t a0, uint32_t& a1); // 0x005E26
// d1 the attribute, d0 the entry offset (low byte): bcd_print_value_b in glyph-table digits
// from the cursor cell.
void text_print_bcd_b(uint32_t d1, uint32_t d0);
// The entries: d1 the attribute, a0 the value's address, a2 the glyph table, a1 the cell.
void print_bcd_b_digits8(uint32_t d1, uint32_t a0, uint32_t a2, uint32_t& a1); // 0x006286
void print_bcd_b_digits4(uint32_t d1, uint32_t a0, uint32_t a2, uint32_t& a1); // 0x006306
void print_bcd_b_digits2(uint32_t d1, uint32_t a0, uint32_t a2, uint32_t& a1); // 0x006348
void print_bcd_b_digits1(uint32_t d1, uint32_t a0, uint32_t a2, uint32_t& a1); // 0x00636A
// Small-font numbers: d0 the BCD value, d1 the colour, d2 the row, d3 the column.
void text_print_bcd_small(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3);
void text_print_bcd_pairs(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3);
// d1 the colour; bcd_print_value from the cursor cell.
void print_score_small(uint32_t d1);
// d0 the BCD value, d1 the colour; a1 the first cell, handed back past the digits.
void text_print_bcd8(uint32_t d0, uint32_t d1, uint32_t& a1);
// d0 the digit (low nibble), d1 the colour, d2 the row, d3 the column.
void text_print_digit(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3);

// ---------------------------------------------------------------------------------------------
// scoring.cpp: packed BCD points. a0 the object whose owner bits name the player.
// ---------------------------------------------------------------------------------------------

void award_object_score(uint32_t a0);
// a1 the object's type record.
void add_type_points_a(uint32_t a0, uint32_t a1); // 0x0032B8
void add_type_points_b(uint32_t a0, uint32_t a1); // 0x003472
void mark_score_changed();                         // 0x002DFE
// Scoring: adds the packed-BCD amount in d0 to the player named by the object's hit partner.
void add_player_score(uint32_t d0, uint32_t a0);
// d0 the packed-BCD amount, added to every active player.
void add_score_all_players(uint32_t d0);
void award_object_points_b(uint32_t a0);
void update_top_score();
void cap_player_scores();
// The decimal carry out of one byte step dst + src + x, as the 68000's decimal add makes it.
uint32_t bcd_add_carry(uint32_t dst, uint32_t src, uint32_t x);
// The byte that step leaves.
uint8_t bcd_add_byte(uint32_t dst, uint32_t src, uint32_t x);

// ---------------------------------------------------------------------------------------------
// hud_jobs.cpp: the vertical-blank HUD job runner.
// ---------------------------------------------------------------------------------------------

// The vertical-blank HUD jobs (nothing while hud_jobs_hold is set).
void run_vblank_jobs();
void clear_text_layer();
void tick_hud_timers();

// ---------------------------------------------------------------------------------------------
// messages.cpp: the fixed HUD messages.
// ---------------------------------------------------------------------------------------------

// The attract's blinking message at row 7, column 9 (nothing while the HUD jobs are held).
void print_blink_message();
// The second form of that message, once.
void show_timer_message();
void show_game_over_text();

// ---------------------------------------------------------------------------------------------
// timer_jobs.cpp: the round time, event seconds, time-out text, boss gauge and the fixed
// player 1 panel (vertical-blank jobs).
// ---------------------------------------------------------------------------------------------

void draw_time_left_3_digits();
void draw_time_left_2_digits();
void draw_event_seconds();
void show_time_out_text();
void draw_player1_panel();
void draw_boss_gauge();

// ---------------------------------------------------------------------------------------------
// credit_display.cpp: the credit counts (vertical-blank job).
// ---------------------------------------------------------------------------------------------

void draw_credit_display();
void draw_credit_counts_a(); // 0x06DD9A
void draw_credit_counts_b(); // 0x06DF10

// ---------------------------------------------------------------------------------------------
// fade_scroll.cpp: the game-over palette fade and the back layers' scroll tables.
// ---------------------------------------------------------------------------------------------

void fade_palette_step();
// a0 the first of 256 palette entries.
void fade_palette_bank(uint32_t a0);
void copy_wave_to_column_scroll();
void copy_row_scroll_table();

// ---------------------------------------------------------------------------------------------
// panels.cpp: the per-player panels in columns 0-3, every fourth vertical blank.
// ---------------------------------------------------------------------------------------------

void update_player_panels();
void update_panel_p1();
void update_panel_p2_right();
void update_panel_p2_middle();
void update_panel_p3();
void clear_panel_p1();

// ---------------------------------------------------------------------------------------------
// status_line.cpp: labels, scores, continue countdowns, credit prompts and result labels in
// columns 37-39.
// ---------------------------------------------------------------------------------------------

void draw_status_line();
// a1 the tilemap address after the list (the chained labels take it in and hand it on).
void draw_label_p1(uint32_t& a1);
void draw_label_middle(uint32_t& a1);
void draw_label_p2_middle(uint32_t& a1);
void draw_label_p2_right(uint32_t a1);
void draw_label_p3(uint32_t a1);
void update_status_p1();
void update_status_p2_right();
void update_status_p2_middle();
void update_status_p3();
void clear_status_right();
void print_status_top_score();

// ---------------------------------------------------------------------------------------------
// ranking.cpp: the ranking screen with its own frame loop; returns when it is over.
// ---------------------------------------------------------------------------------------------

void ranking_screen();
void draw_ranking_line();
void place_ranking_sprites();
void step_ranking_colours();
void step_ranking_screen();
void roll_ranking_text();

// ---------------------------------------------------------------------------------------------
// name_entry.cpp: the ranking name entry, one call per frame while a player's game is over.
// a0 the player slot, a1 its PlayerRecord.
// ---------------------------------------------------------------------------------------------

void update_player_status(uint32_t a0, uint32_t a1);
// d0 the place being edited, handed back.
void step_name_letter(uint32_t a1, uint32_t& d0);
void handle_name_button(uint32_t a1, uint32_t d0);
void find_ranking_place(uint32_t a1);
// d7 the count (entries - 1), left at the entry found, 0xFFFF when none; d0 the value; a2 the
// table. Returns true when an entry below the value was found.
bool search_ranking_table(uint32_t& d7, uint32_t d0, uint32_t a2);
void store_player_rankings(uint32_t a1);
// d0 the value, d1 the table index x 4, a2 the table, d7 the count. d2 receives the entry
// offset, d3 the store flag (0 = store); d7 is left at the entry found.
void open_ranking_slot(uint32_t d0, uint32_t d1, uint32_t a2, uint32_t& d7, uint32_t& d2,
                       uint32_t& d3);
// d2 the entry offset, d0 the value, a1 the record, a2 the table.
void write_ranking_entry(uint32_t d2, uint32_t d0, uint32_t a1, uint32_t a2);
