// Headings and turning: heading quantisation through per-kind tables, velocity rebuilt along the
// heading at the old speed, bouncing off another object and turn steps toward a direction.
#include "game/objects/objects.h"
#include "game/routine.h"

using rt::charge;
using rt::set_low_byte;
using rt::set_low_word;
using namespace services;

namespace {

// The low byte of mode_word: its low nibble is the heading kind, which heading table applies
// (0: none, the heading is reversed).
constexpr uint32_t heading_kind = slot::mode_word + 1;

// The quantised direction of heading h for a kind 1-15: the table byte at the rounded index.
uint8_t quantised(uint32_t table, uint8_t h) {
    uint32_t index = (((h + 2) & 0xFF) & 0xFC) >> 2;
    return rt::data8(table + index);
}
} // namespace

void quantise_heading(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t a0,
                      uint32_t& a1, uint32_t& x) {
    uint32_t kind = rt::read8(a0 + heading_kind) & 0x0F;
    charge(12 + 8); // move.b $1F(a0),d2; andi.w #$F,d2
    if (!bne_s(kind != 0)) {
        uint8_t h = uint8_t(rt::read8(a0 + slot::heading) + 0x80);
        rt::write8(a0 + slot::heading, h);
        d0 = set_low_byte(d0, h);
        charge(20 + 12); // addi.b #$80,$25(a0); move.b $25(a0),d0
        charge_bra(); // bra.s past the table's snap
    } else {
        a1 = rt::data32(heading_table_pointers + 4 * kind);
        charge(10 + 12 + 18); // lsl.w #2,d0; lea heading_table_pointers,a1; movea.l 0(a1,d0.w),a1
        uint8_t h = rt::read8(a0 + slot::heading);
        uint16_t rounded = uint16_t(((h + 2) & 0xFF) & 0xFC);
        uint8_t q = quantised(a1, h);
        d0 = set_low_word(d0, rounded);
        d0 = set_low_byte(d0, q);
        rt::write8(a0 + slot::heading, q);
        // move.b $25(a0),d0; addq.b #2,d0; andi.w #$FC,d0; lsr.b #2,d0; move.b 0(a1,d0.w),d0;
        // move.b d0,$25(a0)
        charge(12 + 4 + 8 + 10 + 14 + 12);
    }
    charge_bsr_w();
    velocity_from_direction(d0, d1, d2, d3, a1, x);
    rt::write32(a0 + slot::vel_x, d2);
    rt::write32(a0 + slot::vel_y, d3);
    charge(16 + 16); // move.l d2,$28(a0); move.l d3,$2C(a0)
    cycle_charge_return();
}

void quantise_heading_value(uint32_t& d0, uint32_t& d1, uint32_t d2, uint32_t& a1, uint32_t& x) {
    uint16_t kind = uint16_t(d2 & 0x0F);
    d1 = set_low_word(d1, kind);
    charge(4 + 8); // move.b d2,d1; andi.w #$F,d1
    if (!bne_s(kind != 0)) {
        uint32_t sum = (d0 & 0xFF) + 0x80;
        x = sum > 0xFF;
        d0 = set_low_byte(d0, sum);
        d1 = set_low_byte(d1, sum);
        charge(8 + 4); // addi.b #$80,d0; move.b d0,d1
        cycle_charge_return();
        return;
    }
    a1 = rt::data32(heading_table_pointers + 4u * kind);
    charge(10 + 12 + 18); // lsl.w #2,d0; lea heading_table_pointers,a1; movea.l 0(a1,d0.w),a1
    uint8_t h = uint8_t(d0);
    d1 = set_low_word(d1, quantised(a1, h));
    x = 0;                       // the bit that lsr.b #2 shifts out
    // move.b d0,d1; addq.b #2,d1; andi.w #$FC,d1; lsr.b #2,d1; move.b 0(a1,d1.w),d1
    charge(4 + 4 + 8 + 10 + 14);
    cycle_charge_return();
}

void quantise_heading_capped(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t a0,
                             uint32_t& a1, uint32_t& x) {
    charge(8); // cmpi.b #$76,d1
    if (!bcs_s(uint8_t(d1) < 0x76)) { // bcs.s keep
        d1 = 0x76;
        charge(4); // moveq #$76,d1
    }
    quantise_heading(d0, d1, d2, d3, a0, a1, x);
}

void rebuild_velocity_from_heading(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3,
                                   uint32_t& d4, uint32_t& d5, uint32_t& d6, uint32_t a0,
                                   uint32_t& a1, uint32_t& a2, uint32_t& a3, uint32_t& x) {
    d1 = rt::read32(a0 + slot::vel_x);
    d0 = rt::read32(a0 + slot::vel_y);
    charge(16 + 16); // move.l $28(a0),d1; move.l $2C(a0),d0
    charge_bsr_w();
    direction_of_velocity(d0, d1, d2, d3, d4, d5, d6, a0, a1, a2, a3, x);
    uint8_t flags = rt::read8(a0 + slot::flags);
    charge(16); // btst #1,$24(a0)
    uint8_t code = uint8_t(d1);
    if (!beq_s(rt::btst_flag(flags & slot_flag::half_step))) {
        charge(8); // cmpi.b #$69,d1
        if (!bcs_s(code < 0x69)) {
            d1 = 0x69;
            charge(4); // moveq #$69,d1
        }
        charge_bra();
        quantise_heading(d0, d1, d2, d3, a0, a1, x);
        return;
    }
    quantise_heading_capped(d0, d1, d2, d3, a0, a1, x);
}

void bounce_heading_off_object(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3,
                               uint32_t& d4, uint32_t& d5, uint32_t& d6, uint32_t a0,
                               uint32_t& a1, uint32_t& x) {
    d0 = set_low_word(d0, rt::read16(a1 + slot::y));
    d1 = set_low_word(d1, rt::read16(a1 + slot::x));
    d2 = set_low_word(d2, rt::read16(a0 + slot::y));
    d3 = set_low_word(d3, rt::read16(a0 + slot::x));
    charge(4 * 12); // move.w $C(a1),d0; move.w 8(a1),d1; move.w $C(a0),d2; move.w 8(a0),d3
    charge_bsr_w();
    angle_to_point_scaled(d0, d1, d2, d3, d4, d5, d6, a1, x);
    uint16_t dir = uint16_t(d0 & 0xFF);
    uint16_t heading = rt::read8(a0 + slot::heading);
    int16_t diff = int16_t(uint16_t((dir + 0x100) - (heading + 0x100)));
    d5 = heading;
    // moveq #0,d5; move.b $25(a0),d5; addi.w #$100,d0; addi.w #$100,d5; move.w d0,d4; sub.w d5,d4
    charge(4 + 12 + 8 + 8 + 4 + 4);
    if (!bpl_s(diff >= 0)) {
        diff = int16_t(-diff);
        charge(4); // neg.w d4
    }
    d4 = set_low_word(d4, uint16_t(diff));
    uint8_t turned;
    charge(8); // cmpi.w #64,d4
    if (!bge_s(diff >= 64)) {
        turned = uint8_t(dir + 0x80 - (heading - dir));
        charge(4 + 8 + 4); // sub.b d0,d5; addi.b #$80,d0; sub.b d5,d0
        charge_bra(); // bra.s past the straight-away heading
    } else {
        turned = uint8_t(dir + 0x80);
        charge(8); // addi.b #$80,d0
    }
    rt::write8(a0 + slot::heading, turned);
    d0 = 0xFFFFFFFF;
    charge(12 + 4); // move.b d0,$25(a0); moveq #-1,d0
    cycle_charge_return();
}

namespace {
// The turn step for a row and column of the turn table, the entry scaled by `scale` (1, 2 or
// 4: no doubling, one or two); an entry that scales to 0 turns straight onto the target. The
// entry is read through a1 (16 and 8 sectors; pc-relative for 4 sectors, the same 14); the
// step leaves zero-extended in d0. A non-zero step branches past the zero rule, which ends
// with a bra.s past the other path.
template <uint32_t scale>
uint32_t turn_step(uint32_t& d2, uint8_t cur, uint8_t tgt, uint32_t row, uint32_t column) {
    d2 = set_low_byte(d2, tgt);
    uint8_t e = rt::data8(turn_table + row + column);
    uint8_t s = uint8_t(e * scale);
    charge(4 + 4 + 14); // move.b d1,d2; moveq #0,d4; move.b 0(a1,d1.w),d4
    if constexpr (scale >= 2) charge(4); // add.b d4,d4
    if constexpr (scale >= 4) charge(4); // add.b d4,d4
    if (!bne_s(s != 0)) { // bne.s
        s = uint8_t(tgt - cur);
        d2 = set_low_byte(d2, s);
        charge(4 + 4 + 4); // sub.b d0,d2; moveq #0,d0; move.b d2,d0
        charge_bra();
    } else {
        charge(4); // move.l d4,d0
    }
    return s;
}
} // namespace

void turn_toward_dir16(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& a1) {
    uint8_t cur = uint8_t(d0), tgt = uint8_t(d1);
    uint32_t row = ((cur + 16) & 0xFF) & 0xF0;
    a1 = turn_table + row;
    uint32_t column = ((tgt + 16) & 0xFF) >> 4;
    d1 = column;
    // move.b d0,d3; lea turn_table,a1; addi.b #16,d3; andi.l #$F0,d3; adda.w d3,a1;
    // addi.b #16,d1; andi.l #$FF,d1; lsr.w #4,d1
    charge(4 + 12 + 8 + 14 + 8 + 8 + 14 + 14);
    d0 = turn_step<1>(d2, cur, tgt, row, column);
    cycle_charge_return();
}

void turn_toward_dir8(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& a1) {
    uint8_t cur = uint8_t(d0), tgt = uint8_t(d1);
    uint32_t row = ((cur + 16) & 0xFF) & 0xE0;
    a1 = turn_table + row;
    uint32_t column = (((tgt + 16) & 0xFF) & 0xE0) >> 4;
    d1 = column;
    // move.b d0,d3; lea turn_table,a1; addi.b #16,d3; andi.l #$E0,d3; adda.w d3,a1;
    // addi.b #16,d1; andi.l #$E0,d1; lsr.w #4,d1
    charge(4 + 12 + 8 + 14 + 8 + 8 + 14 + 14);
    d0 = turn_step<2>(d2, cur, tgt, row, column);
    cycle_charge_return();
}

void turn_toward_dir4(uint32_t& d0, uint32_t d1, uint32_t& d2) {
    uint8_t cur = uint8_t(d0), tgt = uint8_t(d1);
    uint32_t row = ((cur + 16) & 0xFF) & 0xC0;
    uint32_t column = (((tgt + 16) & 0xFF) & 0xC0) >> 4;
    // move.b d0,d3; addi.b #16,d3; andi.w #$C0,d3; move.b d1,d4; addi.b #16,d4;
    // andi.w #$C0,d4; lsr.w #4,d4; add.w d4,d3
    charge(4 + 8 + 8 + 4 + 8 + 8 + 14 + 4);
    d0 = turn_step<4>(d2, cur, tgt, row, column);
    cycle_charge_return();
}
