// Routines of game/core that other parts of the game call: the exception and reset entries,
// coins and credits, inputs, scroll and video requests, the screen shake, the per-player
// vertical-blank steps, the frame waits, sound requests and random numbers, and the video RAM
// clears and copies.
//
// Registers: a routine takes the registers it only reads by value and those it changes (that
// callers use) by reference, data registers before address registers; then the Z word and the
// X flag where callers use them. Routines reached by 68000 address are registered next to
// their code.
#pragma once

#include <cstdint>

#include "board/m68k.h"

// ---------------------------------------------------------------------------------------------
// Work RAM, ports and ROM tables of the game core.
// ---------------------------------------------------------------------------------------------

namespace core {
// Frame hand-over.
constexpr uint32_t vblank_count = 0xFEC000;      // word
constexpr uint32_t frame_ready = 0xFEC002;       // word
constexpr uint32_t vblank_irq_count = 0xFF8000;  // long
constexpr uint32_t game_active = 0xFEC54A;       // word
constexpr uint32_t demo_mode = 0xFF9DDE;         // word
constexpr uint32_t object_freeze = 0xFEC598;     // word

// Settings from the DIP switches.
constexpr uint32_t credit_sound_command = 0xFF8004; // word
constexpr uint32_t dip_inverted = 0xFF8006;         // word
constexpr uint32_t dip_high_inverted = dip_inverted; // byte: the word's high byte
constexpr uint32_t dip_low_inverted = 0xFF8007;     // byte
constexpr uint32_t difficulty_offset = 0xFF9042;    // word
constexpr uint32_t difficulty_offset_w = 0xFF9044;  // word
constexpr uint32_t difficulty_offset_l = 0xFF9046;  // word
constexpr uint32_t difficulty_offset_saved = 0xFF9DE0; // three words
constexpr uint32_t three_player_cabinet = 0xFF9048; // byte

// Boot values.
constexpr uint32_t sprite_latch_value_a = 0xFF98AE; // word
constexpr uint32_t sprite_latch_value_b = 0xFF98B0; // word
constexpr uint32_t hud_jobs_hold = 0xFF2D5C;        // word
constexpr uint32_t ranking_table = 0xFF9DEA;        // 336 bytes
constexpr uint32_t back_layer_ctrl = 0xFF904A;      // word
constexpr uint32_t top_score = 0xFF803A;            // long, BCD
constexpr uint32_t boss_gauge_value = 0xFF2D44;     // word: units left
constexpr uint32_t boss_gauge_step = 0xFF2D46;      // word: 0x10000 / maximum
constexpr uint32_t boss_gauge_tiles = 0xFF2D48;     // word: whole tiles, 0-15
constexpr uint32_t boss_gauge_eighths = 0xFF2D4A;   // word: eighths of the partial tile

// Coins and credits.
constexpr uint32_t credits = 0xFFA1B0;          // word, BCD
constexpr uint32_t coin_inputs_prev = 0xFFA1B2; // word
constexpr uint32_t coin_count = 0xFFA1B4;       // word
constexpr uint32_t chute_credits_1 = 0xFFA1B6;  // chute n at + 6(n-1): credits, count, prev
constexpr uint32_t chute_stride = 6;
constexpr uint32_t chute_coin_count_1 = 0xFFA1B8;
constexpr uint32_t chute_coin_prev_1 = 0xFFA1BA;
constexpr uint32_t coin_ratio = 0xFFA1C8;          // coins A, coins B, credits A, credits B
constexpr uint32_t total_credits = 0xFFA1D4;       // word
constexpr uint32_t coin_meter_pending = 0xFFA1D8;  // word
constexpr uint32_t coin_meter_timer = 0xFFA1DA;    // word
constexpr uint32_t credits_before = 0xFFA1DC;      // word
constexpr uint32_t chute_credits_before_1 = 0xFFA1DE; // three words
constexpr uint32_t credit_take_amount = 0xFFA1D0;     // word, BCD: the price of a start
constexpr uint32_t credit_take_work = 0xFFA1D2;       // word, BCD

// Player inputs, one byte per player in each long (player 1 in the low byte).
constexpr uint32_t start_held = 0xFF2EC4;
constexpr uint32_t start_pressed = 0xFF2EC8;
constexpr uint32_t raw_player_inputs = 0xFF2ECC;
constexpr uint32_t player_inputs = 0xFF2ED0;
constexpr uint32_t player_inputs_new = 0xFF2ED4;
constexpr uint32_t demo_input_ptr = 0xFF2CDC;    // long, ROM address
constexpr uint32_t demo_input_value = 0xFF2CE0;  // long
constexpr uint32_t demo_input_frames = 0xFF2CE4; // long
constexpr uint32_t forced_input_words = 0xFEC58E; // three words
constexpr uint32_t start_buttons_locked = 0xFF2EDA; // word: non-zero, the starts are ignored

// Scroll registers and video requests.
constexpr uint32_t fixed_scroll_1_x = 0xFEC004; // words x, y of pairs 1, 2, 3
constexpr uint32_t fixed_scroll_mode = 0xFEC034;
constexpr uint32_t fixed_scroll_camera_select = 0xFEC040; // byte
constexpr uint32_t layer2_follows_camera = 0xFEC03E;      // byte
constexpr uint32_t layer3_follows_camera = 0xFEC03F;      // byte
constexpr uint32_t job_scroll_2_x = 0xFEC010;
constexpr uint32_t job_scroll_2_y = 0xFEC012;
constexpr uint32_t job_scroll_b_x = 0xFEC014;
constexpr uint32_t job_scroll_b_y = 0xFEC016;
constexpr uint32_t video_ctrl_request_1 = 0xFEC020;
constexpr uint32_t video_ctrl_request_2 = 0xFEC022;
constexpr uint32_t vblank_scroll_job = 0xFEC02A;
constexpr uint32_t vblank_oneshot_request = 0xFEC02C;

// Screen shake.
constexpr uint32_t shake_request = 0xFEC613;   // byte
constexpr uint32_t shake_step = 0xFEC028;      // word
constexpr uint32_t shake_active = 0xFEC02E;    // word
constexpr uint32_t shake_amplitude = 0xFEC03A; // long, 16.16
constexpr uint32_t shake_sound_off = 0xFEC032; // word
constexpr uint32_t shake_axis_select = 0xFF2972; // word

// Players.
constexpr uint32_t dropout_message_bits = 0xFEC5AE; // byte

// Sound and random numbers.
constexpr uint32_t sound_mute = 0xFF8032;    // word
constexpr uint32_t random_seed = 0xFEC046;   // word
constexpr uint32_t scene_abort = 0xFF9F72;   // byte

// Boot notice page and logo.
constexpr uint32_t logo_timer = 0xFEC042; // word: frame counter of the logo hold

// Object, background, text and colour services.
constexpr uint32_t glow_colours = 0x380BE8;       // six palette entries, colours 0x2FA-0x2FF
constexpr uint32_t text_unpack_buffer = 0xFFA000; // 64 words: a stored text, unpacked
// Palette entry 768, cleared by the per-frame wait, the game-over fade and the ranking.
constexpr uint32_t cleared_entry = 0x380C00; // long

// Title and credit screen.

// The ports and control addresses are those of board/m68k.h.

// ROM tables, read at run time.
constexpr uint32_t shake_step_table = 0x0006A2;
constexpr uint32_t vblank_scroll_job_table = 0x000808;
constexpr uint32_t tilemap_clear_table = 0x00088C;
constexpr uint32_t sound_command_table = 0x000B80;
constexpr uint32_t difficulty_table = 0x077C68;
constexpr uint32_t coinage_table = 0x077C70;
constexpr uint32_t ranking_defaults = 0x06AFEE;
constexpr uint32_t boot_palette = 0x0ECE00;
constexpr uint32_t fixed_tile_block = 0x0C4000;
} // namespace core

// ---------------------------------------------------------------------------------------------
// boot.cpp: the exception entries and the reset entry.
// ---------------------------------------------------------------------------------------------

[[noreturn]] void halt_on_exception(); // 0x000100 and the ten stubs 0x00010A-0x000152
void ignore_interrupt();               // 0x000108
[[noreturn]] void game_reset_entry();  // 0x077C90
void load_boot_palette();
void init_ranking_table();
void set_coin_ratios(); // the reset entry's coin ratios, in line on the board

// ---------------------------------------------------------------------------------------------
// video_clear.cpp: video RAM clears and block copies.
// ---------------------------------------------------------------------------------------------

// Each clear leaves a0 0x1000 beyond the base it clears and the low word of d0 at 0xFFFF.
void clear_playfield_tilemaps(uint32_t& a0, uint32_t& d0); // 0x0008BE
void clear_text_tilemap(uint32_t& a0, uint32_t& d0);       // 0x0008CA
void clear_tile_ram_1(uint32_t& a0, uint32_t& d0);         // 0x0008D4
void clear_tile_ram_2(uint32_t& a0, uint32_t& d0);         // 0x0008DE
void clear_tile_ram_3(uint32_t& a0, uint32_t& d0);         // 0x0008E8
// a0 source, a1 destination; both end 0x400 further.
void copy_1k_block(uint32_t& a0, uint32_t& a1);
// d0 rows - 1, d1 longs per row - 1; a0 source, a1 destination (32 bytes skipped per row).
void copy_tile_block(uint32_t d0, uint32_t d1, uint32_t& a0, uint32_t& a1);
// d0 ends -1; a0 ends at the end mark, a1 after the last long written.
void copy_long_list(uint32_t& d0, uint32_t& a0, uint32_t& a1);

// ---------------------------------------------------------------------------------------------
// coins.cpp: coins, credits and the coin meter (vertical blank).
// ---------------------------------------------------------------------------------------------

void process_coins();
// d0 coins per award, d1 credits per award (BCD byte); a0 the coin counter, a1 the credit word.
void convert_coins_to_credits(uint32_t d0, uint32_t d1, uint32_t a0, uint32_t a1);
void pulse_coin_meter();

// ---------------------------------------------------------------------------------------------
// inputs.cpp: player inputs, start buttons and the demo input stream (vertical blank).
// ---------------------------------------------------------------------------------------------

// d0: the new held start bits.
void read_start_buttons(uint32_t& d0);
void decode_player_inputs();
void read_player_inputs();
void play_demo_inputs();

// ---------------------------------------------------------------------------------------------
// scroll.cpp: scroll registers, video control requests and tilemap clear requests.
// ---------------------------------------------------------------------------------------------

void write_scroll_registers();
void reset_scroll_registers();
void write_job_scroll_registers(); // 0x000826
void draw_fixed_tile_block();      // 0x00086C
void write_video_ctrl_requests();
void clear_tilemap_on_request();

// ---------------------------------------------------------------------------------------------
// shake.cpp: the screen shake states (vertical blank).
// ---------------------------------------------------------------------------------------------

void shake_idle_step();    // 0x0006C6
void shake_phase_1_step(); // 0x000704
void shake_phase_2_step(); // 0x00073C
void shake_phase_3_step(); // 0x00076E
void shake_phase_4_step(); // 0x0007A6

// ---------------------------------------------------------------------------------------------
// player_steps.cpp: per-player vertical-blank steps. a0 the player slot, a1 its record,
// d0 the player index 0-2.
// ---------------------------------------------------------------------------------------------

void copy_inputs_to_player_objects();
void step_player_countdown(uint32_t a0, uint32_t a1);
void run_player_status_steps();
void run_player_status_steps_2_3();
void drop_out_player(uint32_t d0, uint32_t a0, uint32_t a1);
void update_player_drop_and_status(uint32_t d0, uint32_t a0, uint32_t a1); // 0x0003B2

// ---------------------------------------------------------------------------------------------
// frame_wait.cpp: the frame waits; d0's low word returns the frame count read on entry.
// ---------------------------------------------------------------------------------------------

// Starts a credited game in place of returning when no game runs and credits exist.
void wait_frame_and_check_start(uint32_t& d0);
void wait_vblank(uint32_t& d0);

// ---------------------------------------------------------------------------------------------
// sound_random.cpp: sound requests, random numbers and the scene skip.
// ---------------------------------------------------------------------------------------------

// d0 low word: the effect id in, the table word out (unchanged on the early returns); a0 the
// table address once the conditions pass; X bit 15 of the id.
void request_sound(uint32_t& d0, uint32_t& a0, uint32_t& x);
// The same, for callers that use only d0.
void request_sound(uint32_t& d0);
// random_seed += 0x9E29; the new seed in the low word of d0, X the carry.
void random_step(uint32_t& d0, uint32_t& x);
// The same, for callers that use only d0.
void random_step(uint32_t& d0);
void poll_scene_skip();

// ---------------------------------------------------------------------------------------------
// vblank.cpp: the vertical-blank handler.
// ---------------------------------------------------------------------------------------------

void vblank_handler(); // 0x00015A
void vblank_terrain_step(); // the handler's terrain step, in line on the board

// ---------------------------------------------------------------------------------------------
// main_sequence.cpp: the attract cycle and the end of every game and demo. Neither returns.
// ---------------------------------------------------------------------------------------------

[[noreturn]] void main_sequence();
[[noreturn]] void end_game();

// ---------------------------------------------------------------------------------------------
// start_buttons.cpp: start buttons, joining and credits.
// ---------------------------------------------------------------------------------------------

// d0 the result of the last credit take and a0 its credit word, a1 0xFFA1D0 after a successful
// take; all three unchanged when no take was attempted.
void handle_start_buttons(uint32_t& d0, uint32_t& a0, uint32_t& a1);
// a0 the BCD credit word. d0 -1 and z 0 when taken, d0 0 and z 1 when too few; on success x is
// the final BCD borrow and a1 0xFFA1D0.
void take_one_credit(uint32_t& d0, uint32_t a0, uint32_t& a1, uint32_t& z, uint32_t& x);
void take_two_credits(uint32_t& d0, uint32_t a0, uint32_t& a1, uint32_t& z, uint32_t& x);

// ---------------------------------------------------------------------------------------------
// wipes.cpp: the nine-step screen wipes over the text layer (the caller's registers kept).
// ---------------------------------------------------------------------------------------------

void wipe_screen_and_reset_hud();
void wipe_screen_for_ending();
void wipe_screen_and_clear_layers();

// ---------------------------------------------------------------------------------------------
// boot_page.cpp: the boot notice page and the logo screen.
// ---------------------------------------------------------------------------------------------

void setup_screen();
void clear_low_work_ram();
// d0 the column address used by line-break code 0x00; a0 the page header.
void print_text_page(uint32_t d0, uint32_t a0);
void setup_boot_lines();
void step_boot_lines();
void show_logo_screen();
void draw_logo_screen();

// ---------------------------------------------------------------------------------------------
// boss_gauge.cpp: the boss gauge.
// ---------------------------------------------------------------------------------------------

// d0 the units (low byte), reduced to them; d1 the division result when units is not 0.
void start_boss_gauge(uint32_t& d0, uint32_t& d1);
// d0 the units left (low byte), reduced to them; when the gauge changed, d1's low word the
// tiles and d2's the eighths.
void update_boss_gauge(uint32_t& d0, uint32_t& d1, uint32_t& d2);

// ---------------------------------------------------------------------------------------------
// services.cpp: object, background, text and colour services.
// ---------------------------------------------------------------------------------------------

// d0 the pool value in, -1 when moved and 0 when the pool is full; a0 the source slot; a1 the
// new slot, or the source when nothing moved.
void move_object_to_pool(uint32_t& d0, uint32_t a0, uint32_t& a1);
void draw_background_from_fixed_map();
// a0 the player slot, a1 its PlayerRecord.
void print_player_code_text(uint32_t a0, uint32_t a1);
// 0x0612E6 and 0x068294, a state routine: a0 the object; d3 the Y velocity of its direction.
void pulse_glow_colours(uint32_t a0, uint32_t& d3);
// a0 the 64 stored text words; each less `stored_text_offset`, unpacked into 0xFFA000.
void fill_ffa000_table(uint32_t a0);
// The offset of the ROM's stored texts, from the data file romset/stored_text_offset.inc.
#define STORED_TEXT_OFFSET constexpr uint16_t stored_text_offset =
#include "romset/stored_text_offset.inc"
#undef STORED_TEXT_OFFSET
