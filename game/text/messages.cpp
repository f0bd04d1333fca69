// The fixed HUD messages: the attract's blinking message and its last form, and the big
// game-over text that also starts the players' message timers, the palette fade and the status
// line's game-over flag.
#include "game/core/core.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace rt;
using namespace text;

namespace {

void set_cursor(rt::Imm16 row, rt::Imm16 column) {
    store_word(text_cursor_row, row);
    store_word(text_cursor_col, column);
}

// Request bits set.
void set_request_bits(uint32_t byte_address, rt::Imm8 bits) {
    ram_write8(byte_address, uint8_t(ram_read8(byte_address) | bits.value));
    charge(24); // ori.b #bits,abs.l
}

} // namespace

void print_blink_message() {
    charge(16); // tst.w abs
    if (bne_s(ram_read16(core::hud_jobs_hold) != 0)) return cycle_charge_return();
    set_cursor(7, 9);
    uint32_t a0 = blink_text_a;
    charge(12); // lea abs,a0
    charge(16); // tst.b abs
    if (!bne_s(ram_read8(blink_phase_slow) != 0)) {
        a0 = blink_text_b;
        charge(12); // lea blink_text_b,a0
    }
    uint32_t a1 = 0;
    charge_jsr_abs_l();
    text_print(a0, a1);
    cycle_charge_return();
}

void show_timer_message() {
    set_cursor(7, 9);
    uint32_t a0 = blink_text_b, a1 = 0;
    charge(12); // lea blink_text_b,a0
    charge_jsr_abs_l();
    text_print(a0, a1);
    cycle_charge_return();
}

void show_game_over_text() {
    // The centre of the screen, where a continue display may stand.
    set_cursor(11, 12);
    uint32_t a0 = 0;
    charge(4 + 4 + 4); // moveq #8,d0; moveq #1,d1; moveq #0,d2
    charge_jsr_abs_l();
    text_fill_at_cursor(8, 1, 0, a0);
    set_cursor(7, 16);
    a0 = game_over_text;
    uint32_t a1 = 0;
    charge(12); // lea game_over_text,a0
    charge_jsr_abs_l();
    text_print_big_c(a0, a1);
    for (uint32_t i = 0; i < 3; ++i) store_word(player_message_timers + 2 * i, 1023);
    set_request_bits(text::hud_job_request + 2, 0x10); // the palette fade
    set_request_bits(text::hud_job_request + 3, 0x08); // the status line's game-over flag
    cycle_charge_return();
}
