// Steps shared by the routines of the family 022F22: field reads and stores, byte countdowns,
// table dispatch by 68000 address, spawns, sounds, draw keys and velocities, on the whole
// register set. Every access through a slot address read from a slot (a link, a companion, a
// carrier, a spawn result) goes through object_read*/object_write*, so a missing object
// (address 0) reads ROM and its writes are dropped. Register roles: a0 the object; a1 a new
// slot or a linked object; d0 a table offset, a spawn record or a sound id.
#pragma once

#include <cstdint>
#include <utility>

#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/steps.h"
#include "game/routine.h"
#include "game/text/text.h"
#include "game/types/t022f22/t022f22.h"

namespace t022f22_steps {

using namespace rt;
// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::add8;
using field_steps::clear_bits;
using field_steps::copy8;
using field_steps::count_to_zero8;
using field_steps::free_slot;
using field_steps::get16;
using field_steps::get32;
using field_steps::get8;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put32;
using field_steps::put32_reg;
using field_steps::put8;
using field_steps::put8_reg;
using field_steps::set_bits;
using field_steps::stop;
// call_steps (game/objects/call_steps.h)
using call_steps::grid_add;
using call_steps::grid_remove;
using call_steps::pay;
// register_steps (game/objects/register_steps.h)
using register_steps::key_clear;
using register_steps::key_from_y;
using register_steps::sound;
using register_steps::spawn;

constexpr uint32_t return_only = 0x001028; // a routine that only returns

// bclr #n,field(a0): the Z of the bit's old value (set when it was clear), for the caller's
// beq.s; the bit is clear afterwards.
inline ZFlag take_bit(uint32_t a, uint32_t field, Imm8 mask) {
    uint8_t v = object_read8(a, field);
    object_write8(a, field, uint8_t(v & ~mask.value));
    charge(20); // bclr #n,field(a0)
    return rt::btst_flag(v & mask.value);
}

// btst #n,field(a0): Z set when the bit is clear, for the caller's beq.s.
inline ZFlag test_bit(uint32_t a, uint32_t field, Imm8 mask) {
    charge(16); // btst #n,field(a0)
    return rt::btst_flag(object_read8(a, field) & mask.value);
}

// addq.b #1,field(a0) (8 bits).
inline void next(uint32_t a, uint32_t field) { add8(a, field, 1); }

// The wait byte +0x31 and the step byte +0x3A of the family's timed pattern steps.
constexpr uint32_t pattern_wait = 0x31;
constexpr uint32_t pattern_step = 0x3A;
// move.b #n,$31(a0); addq.b #1,$3A(a0); rts: a pattern step that sets the wait and moves on.
inline void set_wait(uint32_t a0, Imm8 n) {
    put8(a0, pattern_wait, n);
    next(a0, pattern_step);
    cycle_charge_return();
}
// The same with a wait computed in d1: move.b d1,$31(a0).
inline void set_wait_reg(uint32_t a0, uint8_t n) {
    put8_reg(a0, pattern_wait, n);
    next(a0, pattern_step);
    cycle_charge_return();
}

// Exchange of two bytes of the object (move.b f1,d0; move.b f2,f1; move.b d0,f2).
inline void swap_bytes(M68kRegs& r, uint32_t a, uint32_t f1, uint32_t f2) {
    uint8_t v = object_read8(a, f1);
    object_write8(a, f1, object_read8(a, f2));
    object_write8(a, f2, v);
    r.d[0] = set_low_byte(r.d[0], v);
    charge(12 + 20 + 12); // move.b f1(a0),d0; move.b f2(a0),f1(a0); move.b d0,f2(a0)
}

// lea table,a1; movea.l (a1,d0.w),a1; jsr (a1) with d0 = offset (a signed word offset): the
// routine named there runs when the call site knows it.
inline void dispatch(M68kRegs& r, uint32_t table, uint32_t offset, const M68kCallSet& set) {
    r.d[0] = set_low_word(r.d[0], offset);
    r.a[1] = table;
    charge(12); // lea table,a1
    uint32_t routine = data32(table + sign_extend16(uint16_t(offset)));
    r.a[1] = routine;
    charge(18); // movea.l (a1,d0.w),a1
    charge_jsr_ind(); // jsr (a1)
    m68k_call_known(set, routine, r);
}

// moveq #0,d0; move.b field(a0),d0; add.b d0,d0; add.b d0,d0: the byte times 4 in 8 bits.
inline uint32_t byte_offset(uint32_t a, uint32_t field) {
    charge(4 + 12 + 4 + 4); // moveq #0,d0; move.b field(a0),d0; add.b d0,d0; add.b d0,d0
    return (object_read8(a, field) * 4u) & 0xFF;
}
// moveq #0,d0; move.b field(a0),d0; lsl.w #2,d0: the byte times 4 as a word.
inline uint32_t word_offset(uint32_t a, uint32_t field) {
    charge(4 + 12 + 10); // moveq #0,d0; move.b field(a0),d0; lsl.w #2,d0
    return object_read8(a, field) * 4u;
}
// The same with the byte masked to its low six bits first (andi.b #$3F,d0).
inline uint32_t masked_offset(uint32_t a, uint32_t field) {
    charge(4 + 12 + 8 + 10); // moveq #0,d0; move.b field(a0),d0; andi.b #$3F,d0; lsl.w #2,d0
    return (object_read8(a, field) & 0x3Fu) * 4u;
}

// Draw keys of slot a.
inline void key_from_y_offset(M68kRegs& r, uint32_t a, rt::Imm16 offset) {
    uint32_t x = 0;
    r.d[0] = set_low_word(r.d[0], offset.value);
    charge(8); // move.w #offset,d0
    charge_jsr_abs_l();
    set_draw_key_from_y_offset(r.d[0], r.d[6], r.d[7], a, x);
}

// The velocity of a direction and speed byte (boosted by the difficulty): d2 x, d3 y. The
// direction is in d0 and the speed in d1 already: jsr velocity_from_direction_boosted.
inline void boosted_velocity_loaded(M68kRegs& r, uint8_t direction, uint8_t speed) {
    uint32_t x = 0;
    r.d[0] = direction;
    r.d[1] = speed;
    charge_jsr_abs_l();
    velocity_from_direction_boosted(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
}
// The same with a constant speed: moveq #speed,d1 first.
inline void boosted_velocity(M68kRegs& r, uint8_t direction, Imm8 speed) {
    charge(4); // moveq #speed,d1
    boosted_velocity_loaded(r, direction, speed.value);
}
// move.l d2,$28(a0); move.l d3,$2C(a0): the velocity into vel_x/vel_y of slot a.
inline void store_boosted_velocity(M68kRegs& r, uint32_t a) {
    object_write32(a, slot::vel_x, r.d[2]);
    object_write32(a, slot::vel_y, r.d[3]);
    charge(16 + 16); // move.l d2,$28(a0); move.l d3,$2C(a0)
}
inline void set_boosted_velocity(M68kRegs& r, uint32_t a, uint8_t direction, Imm8 speed) {
    boosted_velocity(r, direction, speed);
    store_boosted_velocity(r, a);
}

inline void animate(M68kRegs& r, uint32_t list, rt::Imm8 frame_time) {
    uint32_t z = 0;
    r.a[1] = list;
    r.d[1] = frame_time.value;
    charge(12 + 4); // lea list,a1; moveq #time,d1
    charge_jsr_abs_l(); // jsr animate_object
    animate_object(r.d[0], r.d[1], r.a[0], r.a[1], z);
}

// The hit test of the family's guns: tst.w $18(a0); beq.s; movea.l $18(a0),a1; move.b 6(a1),d0;
// beq.s; subq.b #8,d0; bpl.s. The partner when it hurts (classes 1-7 and 0x88-0xFF), else 0.
inline uint32_t hurting_partner(M68kRegs& r, uint32_t a0) {
    charge(12); // tst.w $18(a0)
    if (beq_s(object_read16(a0, slot::hit_partner) == 0)) return 0;
    uint32_t p = get32(a0, slot::hit_partner);
    r.a[1] = p;
    uint8_t c = get8(p, slot::hit_class);
    r.d[0] = set_low_byte(r.d[0], c);
    if (beq_s(c == 0)) return 0;
    uint8_t below = uint8_t(c - 8);
    r.d[0] = set_low_byte(r.d[0], below);
    charge(4); // subq.b #8,d0
    if (bpl_s(rt::tst_b(below))) return 0; // bpl.s
    return p;
}

// move.b $11(a1),d1; sub.b d1,$11(a0); bpl.s: the hit points left; true when bit 7 is set
// (the object is destroyed).
inline bool take_damage(M68kRegs& r, uint32_t a0, uint32_t partner) {
    uint8_t damage = get8(partner, slot::hit_points);
    r.d[1] = set_low_byte(r.d[1], damage);
    uint8_t left = uint8_t(object_read8(a0, slot::hit_points) - damage);
    object_write8(a0, slot::hit_points, left);
    charge(16); // sub.b d1,$11(a0)
    return !bpl_s(rt::tst_b(left)); // bpl.s
}

} // namespace t022f22_steps
