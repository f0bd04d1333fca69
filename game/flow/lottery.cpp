// The number lottery that ends a round's results scene: a cursor runs round ten cells, fast,
// then to a random target, then once more round slowing down, and stops on the target. The
// lottery is won when the target is the lottery digit of a player taking part.
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/flow/results.h"
#include "game/flow/results_steps.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace flow_steps;
using rt::charge;
using rt::store_word;

namespace {

using namespace results;
using namespace results_steps;

constexpr uint16_t won_flag_value = 0x7FFF;
constexpr uint32_t field_column = 5;

// text_print_digit in column 5, its arguments loaded by the caller.
void print_digit(uint32_t digit, uint32_t colour, uint32_t row) {
    charge_jsr_abs_l();
    text_print_digit(digit, colour, row, field_column);
}

bool on_target(uint32_t a0) {
    uint16_t cursor = field(a0, sequencer_field::cursor);
    uint8_t target = ram_read8(a0 + sequencer_field::target);
    charge(12 + 4 + 12 + 4); // move.w $3A(a0),d0; moveq #0,d1; move.b $3E(a0),d1; cmp.w d1,d0
    return !bne_s(rt::cmp_w(cursor, target));
}

} // namespace

void results_lottery_title(uint32_t a0) {
    print_at(lottery_title_text, 0, 5, Font::big);
    sound(0x64);
    coin_command(0x6E);
    rt::store_byte(mark_hide_mask, 7);
    set_field(a0, sequencer_field::timer_c, 48);
    next_state(a0, 84);
    cycle_charge_return();
}

void results_lottery_fields(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_c)) return cycle_charge_return();
    sound(0x4A);
    coin_command(0x6E);
    set_field(a0, sequencer_field::timer_c, 64);
    uint32_t rows = field_rows_two;
    if (!beq_s(test_byte(core::three_player_cabinet))) {
        rows = field_rows_three;
        charge(12); // lea field_rows_three,a1
        charge_bra();
    } else {
        charge(12); // lea field_rows_two,a1
    }
    ram_write32(a0 + sequencer_field::field_rows, rows);
    charge(16); // move.l a1,$48(a0)
    each_player([&]<uint32_t p>() {
        if (!plays(p)) return;
        uint32_t row = rt::data16(rows + 2 * p);
        uint32_t colour = 0x5000 + 0x1000 * p;
        charge(12 + 4 + 8); // move.w 2(a1),d2; moveq #6,d0; move.w #$5000,d1
        uint32_t d3 = 19;
        charge(4); // moveq #19,d3
        charge_jsr_abs_l();
        recolour_text_run(6, colour, row, d3);
        d3 = 20;
        charge(4); // moveq #20,d3
        charge_jsr_abs_l();
        recolour_text_run(6, colour, row, d3);
    });
    next_state(a0, 88);
    cycle_charge_return();
}

void results_lottery_setup(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_c)) return cycle_charge_return();
    print_at(board_text, 0, 5, Font::small_a);
    uint32_t d0 = 0;
    charge_jsr_abs_l();
    random_step(d0);
    ram_write8(a0 + sequencer_field::target, rt::data8(target_table + (d0 & 0x1F)));
    // andi.w #$1F,d0; lea target_table,a1; move.b 0(a1,d0.w),d1; move.b d1,$3E(a0)
    charge(8 + 12 + 14 + 12);
    set_field(a0, sequencer_field::timer_c, 32);
    set_field(a0, sequencer_field::timer_b, 128);
    set_field(a0, sequencer_field::cursor, 0);
    ram_write8(a0 + sequencer_field::slow_steps, 0);
    charge(16); // clr.b $43(a0)
    next_state(a0, 92);
    cycle_charge_return();
}

void results_lottery_mark(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_c)) return cycle_charge_return();
    each_player([&]<uint32_t p>() {
        if (!plays(p)) return;
        uint32_t digit = ram_read16(lottery_digits + 2 * p);
        charge(16); // move.w lottery_digits,d0
        charge_jsr_abs_l();
        lottery_mark_digit(digit, a0);
    });
    next_state(a0, 96);
    cycle_charge_return();
}

void results_lottery_spin(uint32_t a0) {
    charge_jsr_abs_l();
    results_lottery_step(a0);
    if (!waited_out(a0, sequencer_field::timer_b)) {
        if (!shot_down(0) && !shot_down(1) && !shot_down(2)) return cycle_charge_return();
    }
    set_field(a0, sequencer_field::timer_b, 0);
    next_state(a0, 100);
    cycle_charge_return();
}

void results_lottery_seek(uint32_t a0) {
    charge_jsr_abs_l();
    results_lottery_step(a0);
    if (on_target(a0)) next_state(a0, 104);
    cycle_charge_return();
}

void results_lottery_slow(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_b)) return cycle_charge_return();
    charge_jsr_abs_l();
    results_lottery_step(a0);
    uint8_t steps = uint8_t(ram_read8(a0 + sequencer_field::slow_steps) + 1);
    ram_write8(a0 + sequencer_field::slow_steps, steps);
    charge(16); // addq.b #1,$43(a0)
    charge(4 + 12 + 12); // moveq #0,d0; move.b $43(a0),d0; lea slow_delay_table,a1
    ram_write16(a0 + sequencer_field::timer_b, rt::data8(slow_delay_table + steps));
    charge(4 + 14 + 12); // moveq #0,d1; move.b 0(a1,d0.w),d1; move.w d1,$36(a0)
    if (on_target(a0)) {
        set_field(a0, sequencer_field::timer_c, 64);
        next_state(a0, 108);
    }
    cycle_charge_return();
}

void results_lottery_check(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_c)) return cycle_charge_return();
    uint16_t at = field(a0, sequencer_field::cursor);
    charge(12); // move.w $3A(a0),d0
    for (uint32_t p = 0; p < 3; ++p) {
        charge(16); // cmp.w lottery_digits,d0
        if (beq_s(ram_read16(lottery_digits + 2 * p) == at)) {
            next_state(a0, 112);
            return cycle_charge_return();
        }
    }
    next_state(a0, 128);
    cycle_charge_return();
}

void results_lottery_won(uint32_t a0) {
    rt::store_byte(mark_hide_mask, 0);
    set_results(a0, passed);
    print_at(won_text, 0, 5, Font::big);
    set_results(a0, passed);
    sound(0x4E);
    coin_command(0x41);
    set_field(a0, sequencer_field::timer_b, 64);
    next_state(a0, 116);
    cycle_charge_return();
}

void results_won_sound_a(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_b)) return cycle_charge_return();
    sound(0x70);
    coin_command(0x41);
    set_field(a0, sequencer_field::timer_b, 64);
    next_state(a0, 120);
    cycle_charge_return();
}

void results_won_sound_b(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_b)) return cycle_charge_return();
    sound(0x72);
    coin_command(0x6E);
    set_field(a0, sequencer_field::timer_b, 128);
    next_state(a0, 124);
    cycle_charge_return();
}

void results_won_finish(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_b)) return cycle_charge_return();
    store_word(flow::between_round_enable, won_flag_value);
    ram_write8(a0 + sequencer_field::done, 1);
    charge(16); // move.b #1,$4F(a0)
    cycle_charge_return();
}

void results_lottery_lost(uint32_t a0) {
    rt::store_byte(mark_hide_mask, 0);
    set_results(a0, failed);
    sound(0x28);
    coin_command(0x41);
    set_field(a0, sequencer_field::timer_b, 64);
    next_state(a0, 132);
    cycle_charge_return();
}

void results_lost_text(uint32_t a0) {
    if (!waited_out(a0, sequencer_field::timer_b)) return cycle_charge_return();
    uint16_t start_x = ram_read16(flow::results_start_x);
    charge(20); // cmpi.w #$500,results_start_x
    if (!bne_s(rt::cmp_w(start_x, 0x500))) {
        sound(0x78);
        coin_command(0x41);
        print_at(lost_text_last_round, 0, 5, Font::big);
        charge_bra();
    } else {
        sound(0x74);
        coin_command(0x41);
        print_at(lost_text, 0, 5, Font::big);
    }
    set_field(a0, sequencer_field::timer_b, 64);
    next_state(a0, 136);
    cycle_charge_return();
}

void results_lottery_step(uint32_t a0) {
    uint16_t at = uint16_t(field(a0, sequencer_field::cursor) + 1);
    charge(12 + 4 + 8); // move.w $3A(a0),d0; addq.w #1,d0; cmpi.w #10,d0
    if (!bne_s(at != 10)) {
        at = 0;
        charge(4); // moveq #0,d0
    }
    ram_write16(a0 + sequencer_field::cursor, at);
    charge(12); // move.w d0,$3A(a0)
    uint32_t left = at - 1u;
    charge(4 + 4); // move.w d0,d4; subq.w #1,d4
    if (!bpl_s(rt::cmp_w(at, 1))) { // bpl.s: position 0 leaves -1 behind, the cell 9
        left = 9;
        charge(4); // moveq #9,d4
    }
    bool marked = false;
    for (uint32_t p = 0; p < 3; ++p) {
        uint16_t digit = ram_read16(lottery_digits + 2 * p);
        charge(16); // cmp.w lottery_digits,d4
        if (!beq_s(digit == left)) continue;
        marked = true;
        ram_write16(a0 + sequencer_field::marked_digit, digit);
        charge(12); // move.w d4,$3C(a0)
        // move.w d4,d0; move.w #$1000,d1; move.w d4,d2; add.w d2,d2; addq.w #6,d2; moveq #5,d3
        charge(4 + 8 + 4 + 4 + 4 + 4);
        print_digit(digit, 0x1000, 2 * digit + 6);
        // moveq #0,d0; move.w #$1000,d1; move.w $3C(a0),d2; add.w d2,d2; addq.w #7,d2;
        // moveq #5,d3
        charge(4 + 8 + 12 + 4 + 4 + 4);
        print_digit(0, 0x1000, 2 * ram_read16(a0 + sequencer_field::marked_digit) + 7);
        charge_bra();
        break;
    }
    if (!marked) {
        ram_write16(text::text_cursor_row, uint16_t(2 * left + 6));
        // move.w d4,d0; add.w d0,d0; addq.w #6,d0; move.w d0,text_cursor_row
        charge(4 + 4 + 4 + 16);
        rt::store_word(text::text_cursor_col, field_column);
        uint32_t text = unmarked_cell_text, a1 = 0;
        charge(12); // lea unmarked_cell_text,a0
        charge_jsr_abs_l();
        text_print(text, a1);
    }
    // move.w $3A(a0),d0; moveq #0,d1; move.w d0,d2; add.w d2,d2; addq.w #6,d2; moveq #5,d3
    charge(12 + 4 + 4 + 4 + 4 + 4);
    print_digit(at, 0, 2 * at + 6);
    // moveq #0,d0; moveq #0,d1; move.w $3A(a0),d2; add.w d2,d2; addq.w #7,d2; moveq #5,d3
    charge(4 + 4 + 12 + 4 + 4 + 4);
    print_digit(0, 0, 2 * at + 7);
    sound(0x2C);
    coin_command(0x41);
    cycle_charge_return();
}

void recolour_text_run(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t& d3) {
    d3 = rt::set_low_word(d3, (d3 & 0xFFFF) * 2);
    uint32_t a = word_indexed(text::text_tilemap, (d2 & 0xFFFF) * 128 + (d3 & 0xFFFF));
    // add.w d3,d3; move.w d2,d4; lsl.w #7,d4; add.w d3,d4; lea $200000,a1; adda.w d4,a1
    charge(4 + 4 + 20 + 4 + 12 + 8);
    charge(8); // andi.w #$F000,d1
    uint32_t count = d0;
    for (;; a += 128) {
        uint16_t w = bus_read16(a);
        bus_write16(a, uint16_t((w & 0x0FFF) | (d1 & 0xF000)));
        // move.w (a1),d5; andi.w #$FFF,d5; or.w d1,d5; move.w d5,(a1); lea 128(a1),a1
        charge(8 + 8 + 4 + 8 + 8);
        if (!charge_dbcc(count)) break;
    }
    cycle_charge_return();
}
