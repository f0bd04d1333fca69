// Placeholders for routines whose own code is not written yet, one line each.
#include "game/core/core.h"

// clang-format off
// Not built yet: counts handed-over frames and acknowledges the blank, so the frame waits end.
void vblank_handler() { if (ram_read16(core::frame_ready)) ram_write16(core::vblank_count, uint16_t(ram_read16(core::vblank_count) + 1)); bus_write16(core::irq_ack, 0); m68k_rte(); cycle_charge_fixed(20, 16); }
static void vblank_handler_thunk(M68kRegs&) { vblank_handler(); } M68K_ROUTINE(0x00015A, vblank_handler_thunk, "vblank_handler");
// Not built yet: waits frame after frame, so credits still start a game.
[[noreturn]] void main_sequence() { for (uint32_t d0 = 0;;) wait_frame_and_check_start(d0); }
// Not built yet: hands over to the main sequence, as the built routine ends.
static void main_sequence_thunk(M68kRegs&) { main_sequence(); } [[noreturn]] void end_game() { m68k_hand_over(main_sequence_thunk, M68kRegs{}); }
void handle_start_buttons(uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void take_one_credit(uint32_t& d0, uint32_t, uint32_t&, uint32_t& z, uint32_t&) { d0 = 0; z = 1; } // not built yet: refuses
void take_two_credits(uint32_t& d0, uint32_t, uint32_t&, uint32_t& z, uint32_t&) { d0 = 0; z = 1; } // not built yet: refuses
void wipe_screen_and_reset_hud() {} // not built yet
void wipe_screen_for_ending() {} // not built yet
void wipe_screen_and_clear_layers() {} // not built yet
void setup_screen() {} // not built yet
void clear_low_work_ram() {} // not built yet
void print_text_page(uint32_t, uint32_t) {} // not built yet
void setup_boot_lines() {} // not built yet
void step_boot_lines() {} // not built yet
void show_logo_screen() {} // not built yet
void draw_logo_screen() {} // not built yet
void start_boss_gauge(uint32_t&, uint32_t&) {} // not built yet
void update_boss_gauge(uint32_t&, uint32_t&, uint32_t&) {} // not built yet
void move_object_to_pool(uint32_t& d0, uint32_t a0, uint32_t& a1) { d0 = 0; a1 = a0; } // not built yet: moves nothing
void draw_background_from_fixed_map() {} // not built yet
void print_player_code_text(uint32_t, uint32_t) {} // not built yet
void pulse_glow_colours(uint32_t, uint32_t&) {} // not built yet
void fill_ffa000_table(uint32_t) {} // not built yet
