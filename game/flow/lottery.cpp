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

using namespace flow_rt;
using rt::charge;
using rt::store_word;

namespace {

using namespace results;
using namespace results_rt;

constexpr uint16_t won_flag_value = 0x7FFF;
constexpr uint32_t field_column = 5;

void print_digit(uint32_t digit, uint32_t colour, uint32_t row) {
    charge(4 + 4 + 4 + 4); // the four arguments
    charge_jsr_abs_l();
    text_print_digit(digit, colour, row, field_column);
}

bool on_target(uint32_t a0) {
    bool hit = field(a0, seq::cursor) == ram_read8(a0 + seq::target);
    charge(12 + 12 + 4);
    return !charge_branch_byte(!hit);
}

} // namespace

void results_lottery_title(uint32_t a0) {
    print_at(lottery_title_text, 0, 5, Font::big);
    sound(0x64);
    coin_command(0x6E);
    rt::store_byte(mark_hide_mask, 7);
    set_field(a0, seq::timer_c, 48);
    next_state(a0, 84);
    cycle_charge_return();
}

void results_lottery_fields(uint32_t a0) {
    if (!waited_out(a0, seq::timer_c)) return cycle_charge_return();
    sound(0x4A);
    coin_command(0x6E);
    set_field(a0, seq::timer_c, 64);
    uint32_t rows = test_byte(core::three_player_cabinet) != 0 ? field_rows_three : field_rows_two;
    charge(12);
    ram_write32(a0 + seq::field_rows, rows);
    charge(16);
    for (uint32_t p = 0; p < 3; ++p) {
        if (!plays(p)) continue;
        uint32_t row = rt::data16(rows + 2 * p);
        uint32_t colour = 0x5000 + 0x1000 * p;
        charge(12 + 4 + 8);
        uint32_t d3 = 19;
        charge_jsr_abs_l();
        recolour_text_run(6, colour, row, d3);
        d3 = 20;
        charge_jsr_abs_l();
        recolour_text_run(6, colour, row, d3);
    }
    next_state(a0, 88);
    cycle_charge_return();
}

void results_lottery_setup(uint32_t a0) {
    if (!waited_out(a0, seq::timer_c)) return cycle_charge_return();
    print_at(board_text, 0, 5, Font::small_a);
    uint32_t d0 = 0;
    charge_jsr_abs_l();
    random_step(d0);
    ram_write8(a0 + seq::target, rt::data8(target_table + (d0 & 0x1F)));
    charge(8 + 12 + 14 + 12);
    set_field(a0, seq::timer_c, 32);
    set_field(a0, seq::timer_b, 128);
    set_field(a0, seq::cursor, 0);
    ram_write8(a0 + seq::slow_steps, 0);
    charge(12);
    next_state(a0, 92);
    cycle_charge_return();
}

void results_lottery_mark(uint32_t a0) {
    if (!waited_out(a0, seq::timer_c)) return cycle_charge_return();
    for (uint32_t p = 0; p < 3; ++p) {
        if (!plays(p)) continue;
        uint32_t digit = ram_read16(lottery_digits + 2 * p);
        charge(16);
        charge_jsr_abs_l();
        lottery_mark_digit(digit, a0);
    }
    next_state(a0, 96);
    cycle_charge_return();
}

void results_lottery_spin(uint32_t a0) {
    charge_jsr_abs_l();
    results_lottery_step(a0);
    if (!waited_out(a0, seq::timer_b)) {
        if (!shot_down(0) && !shot_down(1) && !shot_down(2)) return cycle_charge_return();
    }
    set_field(a0, seq::timer_b, 0);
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
    if (!waited_out(a0, seq::timer_b)) return cycle_charge_return();
    charge_jsr_abs_l();
    results_lottery_step(a0);
    uint8_t steps = uint8_t(ram_read8(a0 + seq::slow_steps) + 1);
    ram_write8(a0 + seq::slow_steps, steps);
    charge(16);
    ram_write16(a0 + seq::timer_b, rt::data8(slow_delay_table + steps));
    charge(4 + 12 + 14 + 12);
    if (on_target(a0)) {
        set_field(a0, seq::timer_c, 64);
        next_state(a0, 108);
    }
    cycle_charge_return();
}

void results_lottery_check(uint32_t a0) {
    if (!waited_out(a0, seq::timer_c)) return cycle_charge_return();
    uint16_t at = field(a0, seq::cursor);
    charge(12);
    bool won = false;
    for (uint32_t p = 0; p < 3 && !won; ++p) {
        won = ram_read16(lottery_digits + 2 * p) == at;
        charge(16 + 10);
    }
    next_state(a0, won ? 112 : 128);
    cycle_charge_return();
}

void results_lottery_won(uint32_t a0) {
    rt::store_byte(mark_hide_mask, 0);
    set_results(a0, passed);
    print_at(won_text, 0, 5, Font::big);
    set_results(a0, passed);
    sound(0x4E);
    coin_command(0x41);
    set_field(a0, seq::timer_b, 64);
    next_state(a0, 116);
    cycle_charge_return();
}

void results_won_sound_a(uint32_t a0) {
    if (!waited_out(a0, seq::timer_b)) return cycle_charge_return();
    sound(0x70);
    coin_command(0x41);
    set_field(a0, seq::timer_b, 64);
    next_state(a0, 120);
    cycle_charge_return();
}

void results_won_sound_b(uint32_t a0) {
    if (!waited_out(a0, seq::timer_b)) return cycle_charge_return();
    sound(0x72);
    coin_command(0x6E);
    set_field(a0, seq::timer_b, 128);
    next_state(a0, 124);
    cycle_charge_return();
}

void results_won_finish(uint32_t a0) {
    if (!waited_out(a0, seq::timer_b)) return cycle_charge_return();
    store_word(flow::between_round_enable, won_flag_value);
    ram_write8(a0 + seq::done, 1);
    charge(12);
    cycle_charge_return();
}

void results_lottery_lost(uint32_t a0) {
    rt::store_byte(mark_hide_mask, 0);
    set_results(a0, failed);
    sound(0x28);
    coin_command(0x41);
    set_field(a0, seq::timer_b, 64);
    next_state(a0, 132);
    cycle_charge_return();
}

void results_lost_text(uint32_t a0) {
    if (!waited_out(a0, seq::timer_b)) return cycle_charge_return();
    bool last = !charge_branch_byte(test_word(flow::results_start_x) != 0x500);
    sound(last ? 0x78 : 0x74);
    coin_command(0x41);
    print_at(last ? lost_text_last_round : lost_text, 0, 5, Font::big);
    set_field(a0, seq::timer_b, 64);
    next_state(a0, 136);
    cycle_charge_return();
}

void results_lottery_step(uint32_t a0) {
    uint16_t at = uint16_t(field(a0, seq::cursor) + 1);
    if (at == 10) at = 0;
    ram_write16(a0 + seq::cursor, at);
    charge(16 + 8 + 10 + 12);
    uint32_t left = at == 0 ? 9 : at - 1u;
    charge(8 + 10);
    bool marked = false;
    for (uint32_t p = 0; p < 3 && !marked; ++p) {
        uint16_t digit = ram_read16(lottery_digits + 2 * p);
        charge(16 + 10);
        if (digit != left) continue;
        marked = true;
        ram_write16(a0 + seq::marked_digit, digit);
        charge(12);
        print_digit(digit, 0x1000, 2 * digit + 6);
        print_digit(0, 0x1000, 2 * ram_read16(a0 + seq::marked_digit) + 7);
    }
    if (!marked) print_at(unmarked_cell_text, 2 * left + 6, field_column, Font::small_a);
    print_digit(at, 0, 2 * at + 6);
    print_digit(0, 0, 2 * at + 7);
    sound(0x2C);
    coin_command(0x41);
    cycle_charge_return();
}

void recolour_text_run(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t& d3) {
    d3 = rt::set_low_word(d3, (d3 & 0xFFFF) * 2);
    uint32_t a = text::text_tilemap + (d2 & 0xFFFF) * 128 + (d3 & 0xFFFF);
    charge(4 + 10 + 10 + 8 + 8);
    for (uint32_t i = 0; i <= (d0 & 0xFFFF); ++i, a += 128) {
        uint16_t w = bus_read16(a);
        bus_write16(a, uint16_t((w & 0x0FFF) | (d1 & 0xF000)));
        charge(8 + 8 + 8 + 8 + 10);
    }
    charge(14);
    cycle_charge_return();
}
