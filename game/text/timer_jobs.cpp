// Vertical-blank jobs that draw numbers and a bar at fixed places: the round time in two
// layouts and the event seconds as big digits, the time-out text and the boss gauge. Each
// redraws its element whole in every frame its request bit is set.
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/routine.h"
#include "game/text/local.h"
#include "game/text/text.h"

using namespace rt;
using namespace text;
using namespace text_steps;

namespace {

constexpr uint32_t big_digit_blocks = 0x06FFFC; // ROM: longs by digit, 2 x 3 blocks
constexpr uint32_t time_out_text = 0x06E59E;    // ROM: word-coded string
constexpr uint32_t gauge_head = 0x06D650;       // ROM: tile list
constexpr uint16_t gauge_empty = 0x2374, gauge_full = 0x237C, gauge_cap = 0x236A;

// One big digit: its 2-row x 3-column block at (row, 34).
void big_digit(uint32_t digit, rt::Imm16 row) {
    copy_table_block(row, 34, big_digit_blocks, digit, 1, 2);
}

// The two digits of a byte: tens (high nibble) at `row`, units two rows on.
template <uint16_t row> void big_digit_pair(uint32_t byte_address) {
    uint8_t b = ram_read8(byte_address);
    charge(16 + 4 + 6 + 2 * 4); // move.b abs,d0; move.b d0,d1; lsr.b #4,d0
    big_digit(b >> 4, row);
    charge(8); // andi.w #$F,d1
    big_digit(b & 0x0F, row + 2);
}

} // namespace

void draw_time_left_3_digits() {
    uint8_t hundreds = ram_read8(flow::time_left);
    charge(16 + 8); // move.b time_left,d0; andi.w #$F,d0
    big_digit(hundreds & 0x0F, 23);
    big_digit_pair<25>(flow::time_left + 1);
    cycle_charge_return();
}

void draw_time_left_2_digits() {
    big_digit_pair<14>(flow::time_left + 1);
    cycle_charge_return();
}

void draw_event_seconds() {
    convert_word(event_seconds);
    big_digit_pair<14>(bcd_print_value + 3);
    cycle_charge_return();
}

void show_time_out_text() {
    charge(16); // tst.w abs
    if (beq_s(ram_read16(flow::time_out_flag) == 0)) return cycle_charge_return();
    set_cursor(12, 12);
    charge(12); // lea text,a0
    charge_jsr_abs_l();
    text_print(time_out_text);
    cycle_charge_return();
}

void draw_boss_gauge() {
    set_cursor(1, 36);
    uint32_t a0 = gauge_head, a1 = 0;
    charge(12); // lea gauge_head,a0
    charge_jsr_abs_l();
    text_put_tiles_at_cursor(a0, a1);
    uint16_t tiles = ram_read16(core::boss_gauge_tiles);
    uint16_t eighths = ram_read16(core::boss_gauge_eighths);
    charge(16 + 16 + 4); // move.w abs,d1; move.w abs,d2; moveq #0,d3
    uint32_t counter = 15;
    uint16_t k = 0;
    charge(4); // moveq #15,d7
    do {
        charge(4); // cmp.w d3,d1
        uint16_t cell = gauge_empty;
        if (!bls_s(tiles <= k)) {
            cell = gauge_full;
            charge(8); // move.w #$237C,d0
            charge_bra();
        } else if (!bne_s(tiles != k)) {
            cell = uint16_t(gauge_empty + eighths);
            charge(8 + 4); // move.w #$2374,d0; add.w d2,d0
            charge_bra();
        } else {
            charge(8); // move.w #$2374,d0
        }
        write16(a1, cell);
        charge(8); // move.w d0,(a1)
        a1 += 128;
        charge(8); // lea 128(a1),a1
        ++k;
        charge(4); // addq.w #1,d3
    } while (charge_dbcc(counter));
    write16(a1, gauge_cap);
    charge(12); // move.w #cap,(a1)
    cycle_charge_return();
}
