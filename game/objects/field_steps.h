// The object-field steps that every object type's routines share: a constant stored into a
// field, bits set and cleared, the countdown that ends on a wrapped word and the free of a slot,
// each with its 68000 cycles. Every access goes through object_read*/object_write*, so a missing
// object (address 0) reads ROM and its writes are dropped.
#pragma once

#include <cstdint>

#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/routine.h"

namespace field_steps {

// move.b / move.w field(a0),dn or tst.b / tst.w field(a0) (12); move.l field(a0),dn (16).
inline uint8_t get8(uint32_t a, uint32_t field) {
    rt::charge(12); // move.b field(a0),dn
    return object_read8(a, field);
}
inline uint16_t get16(uint32_t a, uint32_t field) {
    rt::charge(12); // move.w field(a0),dn
    return object_read16(a, field);
}
inline uint32_t get32(uint32_t a, uint32_t field) {
    rt::charge(16); // move.l field(a0),dn
    return object_read32(a, field);
}

// The immediate operand (#imm) of the immediate forms below: rt::Imm8/16/32 (game/routine.h),
// whose constructor runs at compile time only, so a run-time value handed to an immediate form
// does not compile; such a value is stored or added from a register through the *_reg forms.
namespace operand {
using rt::operand::Imm;
} // namespace operand
using rt::operand::Imm;
using rt::Imm8;
using rt::Imm16;
using rt::Imm32;

// addq.b / subq.b #v,field(a0) (16) or addi.b / subi.b #v,field(a0) (20): the new value.
inline uint8_t add8(uint32_t a, uint32_t field, Imm8 v) {
    uint8_t n = uint8_t(object_read8(a, field) + v.value);
    object_write8(a, field, n);
    if (v.quick) rt::charge(16); // addq.b #v,field(a0)
    else rt::charge(20);         // addi.b #v,field(a0)
    return n;
}
// addq.w / subq.w #v,field(a0) (16) or addi.w / subi.w #v,field(a0) (20): the new value.
inline uint16_t add16(uint32_t a, uint32_t field, Imm16 v) {
    uint16_t n = uint16_t(object_read16(a, field) + v.value);
    object_write16(a, field, n);
    if (v.quick) rt::charge(16); // addq.w #v,field(a0)
    else rt::charge(20);         // addi.w #v,field(a0)
    return n;
}
// addq.l / subq.l #v,field(a0) (24) or addi.l / subi.l #v,field(a0) (32): the new value.
inline uint32_t add32(uint32_t a, uint32_t field, Imm32 v) {
    uint32_t n = object_read32(a, field) + v.value;
    object_write32(a, field, n);
    if (v.quick) rt::charge(24); // addq.l #v,field(a0)
    else rt::charge(32);         // addi.l #v,field(a0)
    return n;
}

// add.b / add.w dn,field(a0) (16); add.l dn,field(a0) (24) (sub.x dn,field(a0) the same, with
// v negated): a value computed at run time, added from a register. The new value.
inline uint8_t add8_reg(uint32_t a, uint32_t field, uint32_t v) {
    uint8_t n = uint8_t(object_read8(a, field) + v);
    object_write8(a, field, n);
    rt::charge(16); // add.b dn,field(a0)
    return n;
}
inline uint16_t add16_reg(uint32_t a, uint32_t field, uint32_t v) {
    uint16_t n = uint16_t(object_read16(a, field) + v);
    object_write16(a, field, n);
    rt::charge(16); // add.w dn,field(a0)
    return n;
}
inline uint32_t add32_reg(uint32_t a, uint32_t field, uint32_t v) {
    uint32_t n = object_read32(a, field) + v;
    object_write32(a, field, n);
    rt::charge(24); // add.l dn,field(a0)
    return n;
}

// move.b #v,field(a0) / move.w #v,field(a0) (16); move.l #v,field(a0) (24).
inline void put8(uint32_t a, uint32_t field, Imm8 v) {
    object_write8(a, field, v.value);
    rt::charge(16); // move.b #v,field(a0)
}
inline void put16(uint32_t a, uint32_t field, Imm16 v) {
    object_write16(a, field, v.value);
    rt::charge(16); // move.w #v,field(a0)
}
inline void put32(uint32_t a, uint32_t field, Imm32 v) {
    object_write32(a, field, v.value);
    rt::charge(24); // move.l #v,field(a0)
}

// move.b / move.w dn,field(a0) (12); move.l dn,field(a0) (16): a value computed at run time,
// stored from a register.
inline void put8_reg(uint32_t a, uint32_t field, uint8_t v) {
    object_write8(a, field, v);
    rt::charge(12); // move.b dn,field(a0)
}
inline void put16_reg(uint32_t a, uint32_t field, uint16_t v) {
    object_write16(a, field, v);
    rt::charge(12); // move.w dn,field(a0)
}
inline void put32_reg(uint32_t a, uint32_t field, uint32_t v) {
    object_write32(a, field, v);
    rt::charge(16); // move.l dn,field(a0)
}

// move.w / move.b from_field(a1),to_field(a0) (20): a field copied from one slot to another.
inline void copy16(uint32_t to, uint32_t to_field, uint32_t from, uint32_t from_field) {
    object_write16(to, to_field, object_read16(from, from_field));
    rt::charge(20); // move.w from_field(a1),to_field(a0)
}
inline void copy8(uint32_t to, uint32_t to_field, uint32_t from, uint32_t from_field) {
    object_write8(to, to_field, object_read8(from, from_field));
    rt::charge(20); // move.b from_field(a1),to_field(a0)
}
// move.l from_field(a1),to_field(a0) (28).
inline void copy32(uint32_t to, uint32_t to_field, uint32_t from, uint32_t from_field) {
    object_write32(to, to_field, object_read32(from, from_field));
    rt::charge(28); // move.l from_field(a1),to_field(a0)
}

// bset / bclr #n,field(a0) (20).
inline void set_bits(uint32_t a, uint32_t field, Imm8 mask) {
    object_write8(a, field, uint8_t(object_read8(a, field) | mask.value));
    rt::charge(20); // bset #n,field(a0)
}
inline void clear_bits(uint32_t a, uint32_t field, Imm8 mask) {
    object_write8(a, field, uint8_t(object_read8(a, field) & ~mask.value));
    rt::charge(20); // bclr #n,field(a0)
}

// subq.w #1,field(a0) (16); bcc.s: true in the call that finds the word at 0 (it wraps to 0xFFFF).
inline bool count_wrapped(uint32_t a, uint32_t field) {
    uint16_t v = object_read16(a, field);
    object_write16(a, field, uint16_t(v - 1));
    rt::charge(16); // subq.w #1,field(a0)
    return !bcc_s(rt::hs_w(v, 1));
}

// subq.b #1,field(a0) (16); bcc.s: true in the call that finds the byte at 0 (it wraps to 0xFF).
inline bool count_wrapped8(uint32_t a, uint32_t field) {
    uint8_t v = object_read8(a, field);
    object_write8(a, field, uint8_t(v - 1));
    rt::charge(16); // subq.b #1,field(a0)
    return !bcc_s(rt::hs_b(v, 1));
}

// The same countdowns followed by move.b / move.w #reload,field(a0) in the call that found the
// count at 0: true in that call.
inline bool count_reloaded8(uint32_t a, uint32_t field, Imm8 reload) {
    if (!count_wrapped8(a, field)) return false;
    put8(a, field, reload);
    return true;
}
inline bool count_reloaded(uint32_t a, uint32_t field, Imm16 reload) {
    if (!count_wrapped(a, field)) return false;
    put16(a, field, reload);
    return true;
}

// subq.b #1,field(a0); bcc.s; clr.b field(a0): true in the call that finds the byte at 0,
// which stays 0 until it is written anew (clr.b costs what move.b #0 does).
inline bool count_held8(uint32_t a, uint32_t field) { return count_reloaded8(a, field, 0); }

// subq.b #1,field(a0) (16); bne.s: true in the call where the byte reaches 0 (it was 1; a count
// entered at 0 runs 256 calls).
inline bool count_to_zero8(uint32_t a, uint32_t field) {
    uint8_t v = uint8_t(object_read8(a, field) - 1);
    object_write8(a, field, v);
    rt::charge(16); // subq.b #1,field(a0)
    return !bne_s(v != 0);
}

// subq.w #1,field(a0) (16); bpl.s: true when the decremented word is negative.
inline bool count_below_zero(uint32_t a, uint32_t field) {
    uint16_t v = uint16_t(object_read16(a, field) - 1);
    object_write16(a, field, v);
    rt::charge(16); // subq.w #1,field(a0)
    return !bpl_s(int16_t(v) >= 0);
}

// The magnitude of a 16-bit difference (after the sub.w: bpl.s; neg.w dn, 4).
inline uint16_t magnitude(uint16_t d) {
    if (!bpl_s(rt::tst_w(d))) { // bpl.s
        rt::charge(4); // neg.w dn
        return uint16_t(-d);
    }
    return d;
}

// btst #n,field(a0) (16): Z clear when a bit of the mask is set (the branch is the caller's).
inline ZFlag test_bits(uint32_t a, uint32_t field, Imm8 mask) {
    rt::charge(16); // btst #n,field(a0)
    return rt::btst_flag(object_read8(a, field) & mask.value);
}

// move.l an,field(a0) (16): a slot address (or another register long) stored into a field.
inline void put_address(uint32_t a, uint32_t field, uint32_t v) {
    object_write32(a, field, v);
    rt::charge(16); // move.l an,field(a0)
}

// The state word +0x20: move.w #s,$20(a0) and addq.w #step,$20(a0).
inline void set_state(uint32_t a, Imm16 s) { put16(a, slot::state, s); }
inline void next_state(uint32_t a, Imm16 step = 4) { add16(a, slot::state, step); }

// clr.l $28(a0); clr.l $2C(a0) (24 each): the object stops.
inline void stop(uint32_t a) {
    object_write32(a, slot::vel_x, 0);
    object_write32(a, slot::vel_y, 0);
    rt::charge(24 + 24); // clr.l $28(a0); clr.l $2C(a0)
}

// tst.w $18(a0) (12); beq.s; movea.l $18(a0),a1 (16): the partner of the last hit check, or 0
// when the high word of the field is 0.
inline uint32_t partner(uint32_t a0) {
    rt::charge(12); // tst.w $18(a0)
    if (beq_s(object_read16(a0, slot::hit_partner) == 0)) return 0;
    return get32(a0, slot::hit_partner);
}

// tst.w $18(a0) (12); beq.s; movea.l $18(a0),a1 (16); move.b 6(a1),d0 (12); beq.s;
// cmpi.b #8,d0 (8); bcc.s: the partner of the last hit check when it is set and of hit class 1
// to 7, else 0.
inline uint32_t hitter(uint32_t a0) {
    rt::charge(12); // tst.w $18(a0)
    if (beq_s(object_read16(a0, slot::hit_partner) == 0)) return 0;
    uint32_t p = get32(a0, slot::hit_partner);
    uint8_t c = get8(p, slot::hit_class);
    if (beq_s(c == 0)) return 0;
    rt::charge(8); // cmpi.b #8,d0
    if (bcc_s(rt::hs_b(c, 8))) return 0;
    return p;
}

// The type id that spawn record `record` gives its objects (the record's word +6).
inline uint16_t record_type(uint16_t record) {
    return rt::data16(services::spawn_record_table + record + 6);
}

// tst.w abs.l / move.w abs.l,d0 (16): a word of work RAM.
inline uint16_t ram_word(uint32_t address) {
    rt::charge(16); // move.w address,d0
    return rt::read16(address);
}

// clr.w (a0) (12): the object frees its own slot.
inline void free_slot(uint32_t a) {
    object_write16(a, slot::handler_id, 0);
    rt::charge(12); // clr.w (a0)
}

} // namespace field_steps
