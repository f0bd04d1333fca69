// Velocity from a direction byte and a speed byte: a table lookup scaled by a power of two.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/services_local.h"
#include "game/routine.h"

using rt::charge;
using rt::set_low_word;
using namespace services;

void velocity_from_direction(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3,
                             uint32_t& a1, uint32_t& x) {
    charge(4); // tst.b d1
    if (!bne_s((d1 & 0xFF) != 0)) {
        d2 = 0;
        d3 = 0;
        charge(8); // moveq #0,d2; moveq #0,d3
        cycle_charge_return();
        return;
    }
    uint16_t speed = uint16_t(d1 & 0xFF);
    d1 = set_low_word(d1, speed);
    charge(8); // andi.w #$FF,d1
    a1 = rt::data32(speed_table_pointers + 4u * (speed & 0x0F));
    // move.w d1,d0; andi.w #$F,d0; lsl.w #2,d0; lea speed_table_pointers,a1; movea.l 0(a1,d0.w),a1
    charge(4 + 8 + 10 + 12 + 18);
    uint16_t offset = uint16_t(((d0 + 2) & 0xFF) & 0xFC);
    d0 = set_low_word(d0, offset);
    charge(4 + 8); // addq.b #2,d0; andi.w #$FC,d0
    d2 = rt::data32(a1 + offset);
    d3 = rt::data32(a1 + offset + 0x40);
    charge(18 + 18); // move.l 0(a1,d0.w),d2; move.l $40(a1,d0.w),d3
    uint16_t n = uint16_t(speed >> 4);
    x = (speed >> 3) & 1;
    d1 = set_low_word(d1, n);
    charge(14); // lsr.w #4,d1
    charge(8); // cmpi.w #6,d1
    if (beq_s(n == 6)) {
        cycle_charge_return();
        return;
    }
    if (bhi_s(n > 6)) { // bhi.s faster
        uint32_t c = n - 6u;
        d1 = set_low_word(d1, c);
        uint32_t count = c & 63; // the 68000 takes a register shift count mod 64
        uint32_t x_of_d2 = x; // the flags of the second shift stand
        d2 = service_steps::shift_left_long(d2, count, x_of_d2);
        d3 = service_steps::shift_left_long(d3, count, x);
        charge(4);                // subq.w #6,d1
        rt::charge_shift_l(count); // asl.l d1,d2
        rt::charge_shift_l(count); // asl.l d1,d3
    } else {
        uint32_t c = 6u - n;
        d0 = c;
        uint32_t count = c & 63;
        uint32_t x_of_d2 = x; // the flags of the second shift stand
        d2 = service_steps::shift_right_arith_long(d2, count, x_of_d2);
        d3 = service_steps::shift_right_arith_long(d3, count, x);
        charge(4 + 4);            // moveq #6,d0; sub.w d1,d0
        rt::charge_shift_l(count); // asr.l d0,d2
        rt::charge_shift_l(count); // asr.l d0,d3
    }
    cycle_charge_return();
}

void velocity_from_direction_boosted(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3,
                                     uint32_t& a1, uint32_t& x) {
    charge(4); // tst.b d1
    if (!bne_s((d1 & 0xFF) != 0)) {
        d2 = 0;
        d3 = 0;
        charge(8); // moveq #0,d2; moveq #0,d3
        cycle_charge_return();
        return;
    }
    uint8_t boost = ram_read8(core::difficulty_offset + 1);
    uint32_t first = (d1 & 0xFF) + boost;
    uint32_t second = (first & 0xFF) + boost;
    x = second > 0xFF;
    d1 = rt::set_low_byte(d1, second);
    charge(16 + 16); // add.b difficulty_offset+1,d1 (twice)
    charge_bra();
    velocity_from_direction(d0, d1, d2, d3, a1, x);
}
