// The vertical-blank HUD job runner: one job per set request bit, tested in a fixed order
// with each byte read afresh, the text cursor saved around the jobs, and the HUD timers
// advanced after them. A hold word stops the whole runner while a screen transition owns the
// text layer.
#include <initializer_list>

#include "game/playfield/playfield.h"
#include "game/core/core.h"
#include "game/routine.h"
#include "game/text/text.h"
#include "game/types/t04ccca/t04ccca.h"

using namespace rt;
using namespace text;

namespace {

// The request bit, read afresh from RAM.
bool requested(uint32_t byte_address, rt::Imm8 bit) {
    uint8_t bits = ram_read8(byte_address);
    charge(20); // btst #bit,abs.l
    return !beq_s(rt::btst_flag(bits & (1u << bit.value)));
}

// A job called by jsr.
void job(void (*routine)()) {
    charge_jsr_abs_l();
    routine();
}

// Bits of the request word cleared.
void clear_request_bits(rt::Imm16 keep) {
    ram_write16(text::hud_job_request, uint16_t(ram_read16(text::hud_job_request) & keep.value));
    charge(24); // andi.w #mask,abs.l
}

// A blink timer counted down; when it runs out it is reloaded and its phase flips.
void tick_blink(uint32_t timer, uint32_t phase, rt::Imm8 reload) {
    uint8_t t = ram_read8(timer);
    ram_write8(timer, uint8_t(t - 1));
    charge(20); // subq.b #1,timer
    if (bcc_s(rt::cmp_b(t, 1))) return; // bcc.s: no borrow, the timer was not 0
    ram_write8(timer, reload.value);
    charge(20); // move.b #reload,timer
    ram_write8(phase, uint8_t(~ram_read8(phase)));
    charge(20); // not.b phase
}

} // namespace

void run_vblank_jobs() {
    charge(16); // tst.w abs
    if (bne_s(ram_read16(core::hud_jobs_hold) != 0)) return cycle_charge_return();
    ram_write16(saved_cursor_row, ram_read16(text_cursor_row));
    charge(28); // move.w abs,abs
    ram_write16(saved_cursor_col, ram_read16(text_cursor_col));
    charge(28); // move.w text_cursor_col,saved_cursor_col

    constexpr uint32_t b0 = text::hud_job_request, b1 = text::hud_job_request + 1;
    constexpr uint32_t b2 = text::hud_job_request + 2, b3 = text::hud_job_request + 3;
    if (requested(b0, 7)) job(clear_text_layer);
    if (requested(b0, 6)) {
        ram_write8(line_wipe::line_wipe_state, 0);
        charge(20); // clr.b abs
        clear_request_bits(0xBFFF);
    }
    if (requested(b0, 5)) {
        ram_write8(line_wipe::line_wipe_state, 12);
        charge(20); // move.b #12,abs
        clear_request_bits(0xDFFF);
    }
    if (requested(b0, 4)) {
        // The word the line wipe carries from line to line; only its low byte shows.
        uint32_t carried = 0;
        charge_jsr_abs_l();
        run_line_wipe_task(carried);
    }
    if (requested(b0, 3)) job(draw_status_line);
    if (requested(b0, 2)) job(draw_status_line);
    if (requested(b0, 1)) job(update_player_panels);
    if (requested(b0, 0)) job(draw_time_left_3_digits);
    if (requested(b1, 6)) job(draw_time_left_2_digits);
    if (requested(b1, 4)) job(draw_event_seconds);
    if (requested(b1, 3)) job(show_time_out_text);
    if (requested(b1, 2)) job(draw_player1_panel);
    if (requested(b1, 1)) job(draw_boss_gauge);
    if (requested(b1, 0)) job(print_blink_message);
    if (requested(b2, 7)) job(copy_wave_to_row_scroll);
    if (requested(b2, 6)) job(copy_wave_to_column_scroll);
    if (requested(b2, 5)) job(copy_row_scroll_table);
    if (requested(b2, 4)) job(fade_palette_step);
    if (requested(b3, 7)) job(draw_credit_display);
    charge_bsr_w();
    tick_hud_timers();

    ram_write16(text_cursor_row, ram_read16(saved_cursor_row));
    charge(28); // move.w saved_cursor_row,text_cursor_row
    ram_write16(text_cursor_col, ram_read16(saved_cursor_col));
    charge(28); // move.w saved_cursor_col,text_cursor_col
    cycle_charge_return();
}

void clear_text_layer() {
    uint32_t a0 = text_tilemap;
    uint32_t d0 = 1023;
    charge(12 + 8); // lea $200000,a0; move.w #1023,d0
    do {
        write32(a0, 0);
        a0 += 4;
        charge(20); // clr.l (a0)+
    } while (charge_dbcc(d0));
    clear_request_bits(0x7FFF);
    for (uint32_t word : {core::hud_jobs_hold, frames_since_score_change, blink_timer_slow,
                          blink_timer_fast, hud_anim_counter})
        store_word(word, 0);
    cycle_charge_return();
}

void tick_hud_timers() {
    tick_blink(blink_timer_slow, blink_phase_slow, 31);
    tick_blink(blink_timer_fast, blink_phase_fast, 15);
    ram_write16(hud_anim_counter, uint16_t(ram_read16(hud_anim_counter) + 1));
    charge(20); // addq.w #1,abs
    ram_write16(frames_since_score_change, uint16_t(ram_read16(frames_since_score_change) + 1));
    charge(20); // addq.w #1,frames_since_score_change
    cycle_charge_return();
}
