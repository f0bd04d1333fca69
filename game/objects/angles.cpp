// Angles and directions: the direction from one point to another through a ratio search over
// the arctangent thresholds and a quadrant base, and the speed code of a distance.
#include "game/objects/objects.h"
#include "game/routine.h"

using rt::charge;
using namespace services;
using rt::set_low_byte;
using rt::set_low_word;

namespace {

// The start shared by both angle routines: d0 := |target first - origin first|, first_below.
// Biases the second coordinates in d1 and d3.
void first_difference(uint32_t& d0, uint32_t& d1, uint32_t origin_first, uint32_t& d3,
                      uint32_t& d4) {
    uint16_t tf = uint16_t(d0 + 0x200);
    uint16_t of = uint16_t(origin_first + 0x200);
    d1 = set_low_word(d1, d1 + 0x200);
    d3 = set_low_word(d3, d3 + 0x200);
    charge(8 + 8 + 8 + 8); // addi.w #$200,d0; addi.w #$200,d2; addi.w #$200,d1; addi.w #$200,d3
    charge(4); // cmp.w dn,dn
    d4 = set_low_word(d4, scc_d(tf < of) ? 1 : 0); // scs d4
    charge(8); // andi.w #1,d4
    uint16_t diff = uint16_t(tf - of);
    charge(4); // sub.w dn,dn
    if (!bpl_s(rt::tst_w(diff))) { // bpl.s
        diff = uint16_t(-diff);
        charge(4); // neg.w d0
    }
    d0 = set_low_word(d0, diff);
}

} // namespace

void arctan_search(uint32_t d0, uint32_t& d1, uint32_t& d3, uint32_t& d5, uint32_t& d6) {
    uint16_t ratio = uint16_t(d0);
    uint16_t t = 32;
    uint16_t s = 32;
    d6 = 4;
    charge(4 + 4 + 4 + 12); // moveq #32,d5; moveq #32,d1; moveq #4,d6; lea arctan_table,a2
    uint16_t e = 0;
    bool exact = false;
    for (;;) {
        d3 = set_low_word(d3, uint16_t(t * 2));
        e = rt::data16(arctan_table + 2u * t);
        charge(4 + 4 + 14); // move.w d5,d3; add.w d3,d3; cmp.w 0(a2,d3.w),d0
        if (beq_s(ratio == e)) {
            exact = true;
            break;
        }
        s = uint16_t(s >> 1);
        charge(8); // lsr.w #1,d1
        if (bcs_s(ratio < e)) { // bcs.s lower
            t = uint16_t(t - s);
            charge(4); // sub.w d1,d5
        } else {
            t = uint16_t(t + s);
            charge(4 + 10); // add.w d1,d5; bra.s next
        }
        if (!charge_dbcc(d6)) break;
    }
    if (!exact) {
        // The closing comparison is against the entry read in the fifth pass.
        charge(14); // cmp.w 0(a2,d3.w),d0
        if (!bcc_s(ratio >= e)) {
            t = uint16_t(t - 1);
            charge(4); // subq.w #1,d5
        }
    }
    d1 = set_low_word(d1, s);
    d5 = set_low_word(d5, t & 0x3F);
    charge(8); // andi.w #$3F,d5
    cycle_charge_return();
}

void direction_from_deltas(uint32_t& d0, uint32_t& d1, uint32_t& d3, uint32_t d4, uint32_t& d5,
                           uint32_t& d6, uint32_t& a1, uint32_t& x) {
    uint16_t ts = uint16_t(d1);
    uint16_t os = uint16_t(d3);
    uint16_t d2v = uint16_t(ts - os);
    charge(4); // sub.w d3,d1
    if (!bpl_s(rt::tst_w(d2v))) { // bpl.s
        d2v = uint16_t(-d2v);
        charge(4); // neg.w d1
    }
    d1 = set_low_word(d1, d2v);
    charge(4); // tst.w d1
    if (beq_s(d2v == 0)) {
        d0 = set_low_word(d0, 0xFFFF);
        charge(8); // move.w #$FFFF,d0
    } else {
        uint32_t n = (d0 & 0xFFFF) << 8;
        charge(14 + 24); // andi.l #$FFFF,d0; lsl.l #8,d0
        d0 = n;
        // divu d1,d0 (d0 unchanged when the quotient overflows, V set), then bvs.s
        if (bvs_s(!rt::divu(d0, d2v))) {
            d0 = set_low_word(d0, 0xFFFF);
            charge(8); // move.w #$FFFF,d0
        } else {
            charge_bra(); // bra.s past the ratio 0xFFFF
        }
    }
    charge_bsr_w();
    uint32_t d1s = d1;
    arctan_search(d0, d1s, d3, d5, d6);
    d1 = d1s;
    uint16_t idx = uint16_t(d5);
    uint16_t first_below = uint16_t(d4 & 1);
    a1 = quadrant_base_table;
    charge(4); // cmp.w d3,d1
    uint16_t second_below = scc_d(ts < os) ? 1 : 0; // scs d2
    uint8_t base = rt::data8(quadrant_base_table + 2u * second_below + first_below);
    // andi.w #1,d2; lea quadrant_base_table,a1; add.w d2,d2; add.w d4,d2; move.b 0(a1,d2.w),d0
    charge(8 + 12 + 4 + 4 + 14);
    uint16_t mixed = uint16_t(first_below ^ second_below);
    d5 = set_low_word(d5, mixed);
    charge(4); // eor.w d4,d5 (the xor replaces the index)
    uint8_t add = uint8_t(idx);
    if (!bne_s(mixed != 0)) {
        add = uint8_t(~add);
        charge(4); // not.b dn
    }
    uint32_t sum = uint32_t(base) + add;
    x = sum > 0xFF;
    d0 = set_low_word(d0, sum & 0xFF);
    charge(4 + 8); // add.b dn,d0; andi.w #$FF,d0
    cycle_charge_return();
}

void angle_to_point(uint32_t& d0, uint32_t& d1, uint32_t d2, uint32_t& d3, uint32_t& d4,
                    uint32_t& d5, uint32_t& d6, uint32_t& a1, uint32_t& x) {
    first_difference(d0, d1, d2, d3, d4);
    charge_bra();
    direction_from_deltas(d0, d1, d3, d4, d5, d6, a1, x);
}

void angle_to_point_scaled(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                           uint32_t& d5, uint32_t& d6, uint32_t& a1, uint32_t& x) {
    first_difference(d0, d1, d2, d3, d4);
    d0 = (d0 * 4) & 0xFFFF;
    charge(14 + 4 + 4); // andi.l #$FFFF,d0; add.w d0,d0; add.w d0,d0
    rt::divu(d0, 3, 4);
    charge_bsr_w();
    direction_from_deltas(d0, d1, d3, d4, d5, d6, a1, x);
    d2 = set_low_word(d2, d0);
    charge(4); // move.w d0,d2
    cycle_charge_return();
}

void encode_speed_code(uint32_t a, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                       uint32_t& a2, uint32_t a3, uint32_t& x) {
    d1 = set_low_byte(d1, 0xF0);
    d2 = 0;
    d4 = 15;
    charge(8 + 4 + 4); // move.b #$F0,d1; moveq #0,d2; moveq #15,d4
    for (;;) {
        d3 = rt::data32(a2);
        a2 = (a2 + 4) & 0xFFFFFF;
        charge(12 + 6); // move.l (a2)+,d3; cmp.l d3,d5
        if (bls_s(d3 <= a)) break; // bls? found
        uint8_t code = uint8_t(d1);
        x = code < 0x10;
        d1 = set_low_byte(d1, code - 0x10);
        d2 = set_low_word(d2, d2 + 4);
        charge(8 + 4); // subi.b #$10,d1; addq.w #4,d2
        if (!charge_dbcc(d4)) {
            d1 = 0;
            charge(4); // moveq #0,d1
            cycle_charge_return();
            return;
        }
    }
    d2 = rt::data32(word_indexed(a3, d2));
    d4 = set_low_word(d4, 15);
    d4 = 15;
    charge(18 + 4); // move.l 0(a3,d2.w),d2; moveq #15,d4 keeps the upper half clear
    for (;;) {
        uint64_t sum = uint64_t(d3) + d2;
        x = sum > 0xFFFFFFFFu;
        d3 = uint32_t(sum);
        charge(8 + 6); // add.l d2,d3; cmp.l d3,d5
        if (bcs_s(a < d3)) break; // bcs.s done
        uint8_t code = uint8_t(d1);
        x = code == 0xFF;
        d1 = set_low_byte(d1, code + 1);
        charge(4); // addq.b #1,d1
        if (!charge_dbcc(d4)) {
            d1 = 0;
            charge(4); // moveq #0,d1
            break;
        }
    }
    cycle_charge_return();
}

void direction_between_points(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3,
                              uint32_t& d4, uint32_t& d5, uint32_t& d6, uint32_t& a1,
                              uint32_t& a2, uint32_t& a3, uint32_t& x) {
    ram_write32(direction_origin_x, d3);
    ram_write32(direction_origin_y, d2);
    ram_write32(direction_target_x, d1);
    ram_write32(direction_target_y, d0);
    // move.l d3,direction_origin_x; move.l d2,direction_origin_y;
    // move.l d1,direction_target_x; move.l d0,direction_target_y
    charge(20 + 20 + 20 + 20);
    auto swap = [](uint32_t v) { return v << 16 | v >> 16; };
    d0 = swap(d0);
    d1 = swap(d1);
    d2 = swap(d2);
    d3 = swap(d3);
    charge(4 + 4 + 4 + 4); // swap d0; swap d1; swap d2; swap d3
    charge_bsr_w();
    angle_to_point_scaled(d0, d1, d2, d3, d4, d5, d6, a1, x);
    uint16_t direction = uint16_t(d0);
    ram_write16(last_direction, direction);
    charge(16); // move.w d0,last_direction
    a1 = speed_code_sectors + ((direction + 8) & 0xF0);
    // move.w d0,dn; addq.b #8,dn; andi.w #$F0,dn; lea speed_code_sectors,a1; adda.w dn,a1
    charge(4 + 4 + 8 + 12 + 8);
    uint32_t ox = ram_read32(direction_origin_x);
    uint32_t tx = ram_read32(direction_target_x);
    uint32_t ax = ox - tx;
    charge(20 + 22); // move.l direction_origin_x,d3; sub.l direction_target_x,d3
    if (!bpl_s(int32_t(ax) >= 0)) { // bpl.s
        ax = 0u - ax;
        charge(6); // neg.l d3
    }
    uint32_t oy = ram_read32(direction_origin_y);
    uint32_t ty = ram_read32(direction_target_y);
    uint32_t ay = oy - ty;
    charge(20 + 22); // move.l direction_origin_y,d1; sub.l direction_target_y,d1
    if (!bpl_s(int32_t(ay) >= 0)) { // bpl.s
        ay = 0u - ay;
        charge(6); // neg.l d1
    }
    d1 = ay;
    uint32_t a = 0;
    charge(6); // cmp.l d1,d3
    if (bcc_s(ax >= ay)) {
        a2 = rt::data32(a1 + 0);
        a3 = rt::data32(a1 + 8);
        a = ax;
        charge(12 + 16 + 4); // movea.l (a1),a2; movea.l 8(a1),a3; move.l d3,d5
    } else {
        a2 = rt::data32(a1 + 4);
        a3 = rt::data32(a1 + 12);
        a = ay;
        charge(16 + 16 + 4); // movea.l 4(a1),a2; movea.l 12(a1),a3; move.l d1,d5
        charge_bra(); // bra.s past the first difference's tables
    }
    charge_bsr_w();
    encode_speed_code(a, d1, d2, d3, d4, a2, a3, x);
    d0 = (a & 0xFFFF0000u) | direction;
    charge(4 + 16); // move.l d5,d0; move.w last_direction,d0
    cycle_charge_return();
}

void direction_of_velocity(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                           uint32_t& d5, uint32_t& d6, uint32_t a0, uint32_t& a1, uint32_t& a2,
                           uint32_t& a3, uint32_t& x) {
    d3 = rt::read32(a0 + slot::x);
    d2 = rt::read32(a0 + slot::y);
    charge(16 + 16); // move.l 8(a0),d3; move.l $C(a0),d2
    d0 += d2;
    d1 += d3;
    charge(8 + 8); // add.l d2,d0; add.l d3,d1
    charge_bsr_w();
    direction_between_points(d0, d1, d2, d3, d4, d5, d6, a1, a2, a3, x);
    cycle_charge_return();
}
