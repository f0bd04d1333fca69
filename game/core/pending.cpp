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
