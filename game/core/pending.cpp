// Placeholders for routines whose own code is not written yet, one line each.
#include "game/core/core.h"

// clang-format off
// The reset entry, not built yet: it idles frame after frame with interrupts masked.
[[noreturn]] void game_reset_entry() { for (;;) m68k_stop(0x2700); } // not built yet
static void game_reset_entry_thunk(M68kRegs&) { game_reset_entry(); } M68K_ROUTINE(0x077C90, game_reset_entry_thunk, "game_reset_entry");
[[noreturn]] void halt_on_exception() { for (;;) m68k_stop(0x2700); } // not built yet
void ignore_interrupt() {} // not built yet
void load_boot_palette() {} // not built yet
void init_ranking_table() {} // not built yet
void clear_playfield_tilemaps() {} // not built yet
void clear_text_tilemap() {} // not built yet
void clear_tile_ram_1() {} // not built yet
void clear_tile_ram_2() {} // not built yet
void clear_tile_ram_3() {} // not built yet
void copy_1k_block(uint32_t&, uint32_t&) {} // not built yet
void copy_tile_block(uint32_t, uint32_t, uint32_t&, uint32_t&) {} // not built yet
void copy_long_list(uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void process_coins() {} // not built yet
void convert_coins_to_credits(uint32_t, uint32_t, uint32_t, uint32_t) {} // not built yet
void pulse_coin_meter() {} // not built yet
void read_start_buttons(uint32_t&) {} // not built yet
void decode_player_inputs() {} // not built yet
void read_player_inputs() {} // not built yet
void play_demo_inputs() {} // not built yet
void write_scroll_registers() {} // not built yet
void reset_scroll_registers() {} // not built yet
void vblank_job_none() {} // not built yet
void write_job_scroll_registers() {} // not built yet
void draw_fixed_tile_block() {} // not built yet
void write_video_ctrl_requests() {} // not built yet
void clear_tilemap_on_request() {} // not built yet
void shake_idle_step() {} // not built yet
void shake_phase_1_step() {} // not built yet
void shake_phase_2_step() {} // not built yet
void shake_phase_3_step() {} // not built yet
void shake_phase_4_step() {} // not built yet
void copy_inputs_to_player_objects() {} // not built yet
void step_player_countdown(uint32_t, uint32_t) {} // not built yet
void run_player_status_steps() {} // not built yet
void run_player_status_steps_2_3() {} // not built yet
void drop_out_player(uint32_t, uint32_t, uint32_t) {} // not built yet
void update_player_drop_and_status(uint32_t, uint32_t, uint32_t) {} // not built yet
void wait_frame_and_check_start(uint32_t&) {} // not built yet
void wait_vblank(uint32_t&) {} // not built yet
void request_sound(uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void request_sound(uint32_t&) {} // not built yet
void random_step(uint32_t&, uint32_t&) {} // not built yet
void random_step(uint32_t&) {} // not built yet
void poll_scene_skip() {} // not built yet
void vblank_handler() {} // not built yet
[[noreturn]] void main_sequence() { for (;;) m68k_stop(0x2700); } // not built yet: idles with interrupts masked
[[noreturn]] void end_game() { for (;;) m68k_stop(0x2700); } // not built yet: idles with interrupts masked
