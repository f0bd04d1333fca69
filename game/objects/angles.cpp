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
    charge(4 * 8); // addi.w #$200 to the four words
    uint16_t diff = uint16_t(tf - of);
    d4 = set_low_word(d4, tf < of ? 1 : 0);
    charge(4 + 4 + 6 + 8); // sub.w; cmp.w; scs d4; andi.w #1,d4
    if (!charge_branch_byte((diff & 0x8000) == 0)) {
        diff = uint16_t(-diff); // neg.w d0
        charge(4);
    }
    d0 = set_low_word(d0, diff);
}

} // namespace

void arctan_search(uint32_t d0, uint32_t& d1, uint32_t& d3, uint32_t& d5, uint32_t& d6) {
    uint16_t ratio = uint16_t(d0);
    uint16_t t = 32;
    uint16_t s = 32;
    d6 = 4; // moveq #32,d5; moveq #32,d1; moveq #4,d6
    charge(4 + 4 + 4 + 12); // and lea arctan_table,a2
    uint16_t e = 0;
    bool exact = false;
    for (;;) {
        d3 = set_low_word(d3, uint16_t(t * 2)); // move.w d5,d3; add.w d3,d3
        e = rt::data16(arctan_table + 2u * t);  // cmp.w 0(a2,d3.w),d0
        charge(4 + 4 + 14);
        if (charge_branch_byte(ratio == e)) {
            exact = true;
            break;
        }
        s = uint16_t(s >> 1); // lsr.w #1,d1
        charge(8);
        if (charge_branch_byte(ratio < e)) { // bcs.s lower
            t = uint16_t(t - s);             // sub.w d1,d5
            charge(4);
        } else {
            t = uint16_t(t + s); // add.w d1,d5; bra.s next
            charge(4 + 10);
        }
        if (!charge_dbcc(d6)) break;
    }
    if (!exact) {
        // The closing comparison is against the entry read in the fifth pass.
        charge(14); // cmp.w 0(a2,d3.w),d0
        if (!charge_branch_byte(ratio >= e)) {
            t = uint16_t(t - 1); // subq.w #1,d5
            charge(4);
        }
    }
    d1 = set_low_word(d1, s);
    d5 = set_low_word(d5, t & 0x3F); // andi.w #$3F,d5
    charge(8);
    cycle_charge_return();
}

void direction_from_deltas(uint32_t& d0, uint32_t& d1, uint32_t& d3, uint32_t d4, uint32_t& d5,
                           uint32_t& d6, uint32_t& a1, uint32_t& x) {
    uint16_t ts = uint16_t(d1);
    uint16_t os = uint16_t(d3);
    uint16_t second_below = ts < os ? 1 : 0;
    uint16_t d2v = uint16_t(ts - os); // sub.w d3,d1
    charge(4);
    if (!charge_branch_byte((d2v & 0x8000) == 0)) {
        d2v = uint16_t(-d2v); // neg.w d1
        charge(4);
    }
    d1 = set_low_word(d1, d2v);
    charge(4); // tst.w d1
    if (charge_branch_byte(d2v == 0)) {
        d0 = set_low_word(d0, 0xFFFF); // move.w #$FFFF,d0
        charge(8);
    } else {
        uint32_t n = (d0 & 0xFFFF) << 8; // andi.l #$FFFF,d0; lsl.l #8,d0
        charge(16 + 24);
        d0 = n;
        bool fits = rt::divu(d0, d2v); // divu d1,d0 (d0 unchanged when the quotient overflows)
        if (charge_branch_byte(!fits)) { // bvs.s
            d0 = set_low_word(d0, 0xFFFF); // move.w #$FFFF,d0
            charge(8);
        }
    }
    charge_bsr_w();
    uint32_t d1s = d1;
    arctan_search(d0, d1s, d3, d5, d6);
    d1 = d1s;
    uint16_t idx = uint16_t(d5);
    uint16_t first_below = uint16_t(d4 & 1);
    a1 = quadrant_base_table; // lea quadrant_base_table,a1
    uint8_t base = rt::data8(quadrant_base_table + 2u * second_below + first_below);
    charge(4 + 6 + 8 + 12 + 4 + 4 + 14); // cmp; scs; andi; lea; add.w; add.w; move.b (a1,dn)
    uint16_t mixed = uint16_t(first_below ^ second_below);
    d5 = set_low_word(d5, mixed); // eor.w d4,d5 (the xor replaces the index)
    charge(4);
    uint8_t add = uint8_t(idx);
    if (!charge_branch_byte(mixed != 0)) {
        add = uint8_t(~add); // not.b
        charge(4);
    }
    uint32_t sum = uint32_t(base) + add; // add.b; andi.w #$FF
    x = sum > 0xFF;
    d0 = set_low_word(d0, sum & 0xFF);
    charge(4 + 8);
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
    d0 = (d0 * 4) & 0xFFFF; // andi.l #$FFFF,d0; add.w d0,d0; add.w d0,d0
    charge(16 + 4 + 4);
    rt::divu(d0, 3, 4); // divu #3,d0
    charge_bsr_w();
    direction_from_deltas(d0, d1, d3, d4, d5, d6, a1, x);
    d2 = set_low_word(d2, d0); // move.w d0,d2
    charge(4);
    cycle_charge_return();
}

void encode_speed_code(uint32_t a, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                       uint32_t& a2, uint32_t a3, uint32_t& x) {
    d1 = set_low_byte(d1, 0xF0); // move.b #$F0,d1
    d2 = 0;                      // moveq #0,d2
    d4 = 15;                     // moveq #15,d4
    charge(8 + 4 + 4);
    for (;;) {
        d3 = rt::data32(a2); // move.l (a2)+,d3; cmp.l d3,d5
        a2 = (a2 + 4) & 0xFFFFFF;
        charge(12 + 6);
        if (charge_branch_byte(d3 <= a)) break; // bls? found
        uint8_t code = uint8_t(d1);
        x = code < 0x10;
        d1 = set_low_byte(d1, code - 0x10); // subi.b #$10,d1; addq.w #4,d2
        d2 = set_low_word(d2, d2 + 4);
        charge(8 + 4);
        if (!charge_dbcc(d4)) {
            d1 = 0; // moveq #0,d1
            charge(4);
            cycle_charge_return();
            return;
        }
    }
    d2 = rt::data32(a3 + (d2 & 0xFFFF)); // move.l 0(a3,d2.w),d2
    d4 = set_low_word(d4, 15);            // moveq #15,d4 keeps the upper half clear
    d4 = 15;
    charge(18 + 4);
    for (;;) {
        uint64_t sum = uint64_t(d3) + d2; // add.l d2,d3; cmp.l d3,d5
        x = sum > 0xFFFFFFFFu;
        d3 = uint32_t(sum);
        charge(8 + 6);
        if (charge_branch_byte(d3 > a)) break; // bcs.s done
        uint8_t code = uint8_t(d1);
        x = code == 0xFF;
        d1 = set_low_byte(d1, code + 1); // addq.b #1,d1
        charge(4);
        if (!charge_dbcc(d4)) {
            d1 = 0; // moveq #0,d1
            charge(4);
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
    charge(4 * 20); // move.l dn,abs.l
    auto swap = [](uint32_t v) { return v << 16 | v >> 16; };
    d0 = swap(d0);
    d1 = swap(d1);
    d2 = swap(d2);
    d3 = swap(d3);
    charge(4 * 4);
    charge_bsr_w();
    angle_to_point_scaled(d0, d1, d2, d3, d4, d5, d6, a1, x);
    uint16_t direction = uint16_t(d0);
    ram_write16(last_direction, direction); // move.w d0,last_direction
    charge(16);
    a1 = speed_code_sectors + ((direction + 8) & 0xF0); // move.w; addq.b #8; andi.w; lea; adda.w
    charge(4 + 4 + 8 + 12 + 8);
    uint32_t ox = ram_read32(direction_origin_x);
    uint32_t tx = ram_read32(direction_target_x);
    uint32_t ax = ox - tx; // move.l origin_x,d3; sub.l target_x,d3; bpl.s; neg.l d3
    charge(20 + 22 + 8);
    if (int32_t(ax) < 0) {
        ax = 0u - ax;
        charge(6);
    }
    uint32_t oy = ram_read32(direction_origin_y);
    uint32_t ty = ram_read32(direction_target_y);
    uint32_t ay = oy - ty;
    charge(20 + 22 + 8);
    if (int32_t(ay) < 0) {
        ay = 0u - ay;
        charge(6);
    }
    d1 = ay;
    uint32_t a = 0;
    charge(6); // cmp.l d1,d3
    if (charge_branch_byte(ax >= ay)) {
        a2 = rt::data32(a1 + 0); // movea.l (a1),a2; movea.l 8(a1),a3
        a3 = rt::data32(a1 + 8);
        a = ax;
        charge(12 + 16 + 4);
    } else {
        a2 = rt::data32(a1 + 4);
        a3 = rt::data32(a1 + 12);
        a = ay;
        charge(16 + 16 + 4);
    }
    charge_bsr_w();
    encode_speed_code(a, d1, d2, d3, d4, a2, a3, x);
    d0 = (a & 0xFFFF0000u) | direction; // move.l d5,d0; move.w direction,d0
    charge(4 + 4);
    cycle_charge_return();
}

void direction_of_velocity(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                           uint32_t& d5, uint32_t& d6, uint32_t a0, uint32_t& a1, uint32_t& a2,
                           uint32_t& a3, uint32_t& x) {
    d3 = rt::read32(a0 + slot::x); // move.l 8(a0),d3; move.l $C(a0),d2
    d2 = rt::read32(a0 + slot::y);
    charge(16 + 16);
    d0 += d2; // add.l d2,d0; add.l d3,d1
    d1 += d3;
    charge(8 + 8);
    charge_bsr_w();
    direction_between_points(d0, d1, d2, d3, d4, d5, d6, a1, a2, a3, x);
    cycle_charge_return();
}
