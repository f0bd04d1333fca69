// The credit display job: the shared credit count, or one count per coin chute, laid out for
// the cabinet, through a ROM table of display routines chosen by the two-credits setting.
#include "game/core/core.h"
#include "game/routine.h"
#include "game/text/local.h"
#include "game/text/text.h"

using namespace rt;
using namespace text;
using namespace text_steps;

namespace {

constexpr uint32_t credit_display_routines = 0x06DD5A; // ROM: longs, routine addresses
constexpr uint32_t credit_label_plain = 0x06DD86;      // ROM: tile list of 0x06DD6A
constexpr uint32_t labels_a = 0x06DE10, labels_b = 0x06DF86;

// 0x06DD6A: a fixed label at row 20, column 32.
void credit_label() {
    set_cursor(20, 32);
    uint32_t a0 = credit_label_plain, a1 = 0;
    charge(12); // lea credit_label_plain,a0
    charge_jsr_abs_l();
    text_put_tiles_at_cursor(a0, a1);
    cycle_charge_return();
}

M68K_ROUTINE(0x06DD6A, credit_label);
M68K_ROUTINE(0x06DD9A, draw_credit_counts_a);
M68K_ROUTINE(0x06DF10, draw_credit_counts_b);

constexpr uint32_t display_addresses[] = {0x06DD6A, 0x06DD9A, 0x06DF10, 0x06E59C};
constexpr M68kCallSet display_set = {display_addresses, 4};

// One count: the label at (row, column), then the count's digits in the rows after it.
void draw_count(rt::Imm16 row, rt::Imm16 column, uint32_t labels, uint32_t count,
                rt::Imm16 attribute) {
    set_cursor(row, column);
    uint32_t a0 = labels, a1 = 0;
    charge(12); // lea labels,a0
    charge_jsr_abs_l();
    text_put_tiles_at_cursor(a0, a1);
    uint32_t value = ram_read16(count);
    charge(4 + 16); // moveq #0,d0; move.w abs,d0
    ram_write32(bcd_print_value, value);
    charge(20); // move.l d0,bcd_print_value
    charge(4 + 8); // moveq #8,d0; move.w #attr,d1
    charge_jsr_abs_l();
    print_bcd_digits(8, attribute.value, a1);
}

void draw_counts(uint32_t labels) {
    constexpr uint32_t chute_1 = core::chute_credits_1;
    constexpr uint32_t chute_2 = chute_1 + core::chute_stride;
    constexpr uint32_t chute_3 = chute_1 + 2 * core::chute_stride;
    // The counts are drawn in line, and each arm ends in its own rts (as short as a bra.s to a
    // shared one), so no arm jumps to a join.
    charge(20); // btst #4,abs
    if (!beq_s(rt::btst_flag(ram_read8(core::dip_high_inverted) & 0x10))) {
        draw_count(2, 4, labels, chute_1, 0x0000);
        charge(16); // tst.b three_player_cabinet
        if (!beq_s(rt::tst_b(ram_read8(core::three_player_cabinet)))) {
            draw_count(12, 4, labels, chute_2, 0x1000);
            draw_count(22, 4, labels, chute_3, 0x2000);
            return cycle_charge_return();
        }
        draw_count(22, 4, labels, chute_2, 0x1000);
        return cycle_charge_return();
    }
    charge(16); // tst.b three_player_cabinet
    if (bne_s(rt::tst_b(ram_read8(core::three_player_cabinet)))) {
        draw_count(12, 4, labels, core::credits, 0x1000);
        return cycle_charge_return();
    }
    draw_count(12, 1, labels, core::credits, 0x1000);
    cycle_charge_return();
}

} // namespace

void draw_credit_display() {
    uint32_t offset = 4;
    charge(4); // moveq #4,d0
    charge(20); // btst #7,abs
    if (!beq_s(rt::btst_flag(ram_read8(core::dip_low_inverted) & 0x80))) {
        write16(text_column_scroll + 8, 0xFFFC); // column 4
        charge(20); // move.w #$FFFC,text_column_scroll+8
        offset = 8;
        charge(4); // moveq #8,d0
    }
    charge(16); // tst.w hud_jobs_hold
    if (bne_s(ram_read16(core::hud_jobs_hold) != 0)) return cycle_charge_return();
    uint32_t routine = read32(credit_display_routines + offset);
    charge(12 + 18); // lea table,a0; movea.l 0(a0,d0.w),a0
    M68kRegs regs{};
    charge_jsr_ind(); // jsr (a0)
    m68k_call_known(display_set, routine, regs);
    cycle_charge_return();
}

// 0x06DD9A: draws the credit counts (shared, or one per coin chute) with the labels at 0x06DE10
void draw_credit_counts_a() { draw_counts(labels_a); }
// 0x06DF10: draws the credit counts (shared, or one per coin chute) with the labels at 0x06DF86
void draw_credit_counts_b() { draw_counts(labels_b); }
