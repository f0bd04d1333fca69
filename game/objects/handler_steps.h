// Steps shared by the state routines of the handler families 0512F8, 054130, 0552D4, 05887A,
// 0598C2, 062EB0 and 0708E8: field reads and stores, counters, the handler's table dispatch,
// spawns, sounds, scores, draw keys, footprints and palette loads.
// Every access through a slot address read from a slot or handed back by a spawn goes through
// object_read*/object_write*, so a missing object (address 0) reads ROM and its writes are
// dropped. Register roles: a0 the object, a1 a new slot or a linked object, d0 an argument or a
// service's result, d2/d3 the extra offsets of a spawn, d5 the collision-grid probe's result.
// The using-declarations below bring in the field, register and call steps that the steps of
// this header call; a family using-declares those from the set that declares them, not through
// handler_steps. Several steps here share their name with one of call_steps or register_steps
// (spawn, spawn_in_d0, spawn_offset, sound, pay, animate; partner with field_steps): a family
// using-declares each from one set only and names the set at the other's calls.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/core/core.h"
#include "game/objects/call_steps.h"
#include "game/objects/field_steps.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/text.h"

namespace handler_steps {

using field_steps::Imm8;
using field_steps::Imm16;
using field_steps::Imm32;
using field_steps::add8;
using field_steps::add16;
using field_steps::add8_reg;
using field_steps::add16_reg;
using field_steps::get8;
using field_steps::get16;
using field_steps::get32;
using field_steps::put8;
using field_steps::put16;
using field_steps::put32;
using field_steps::put8_reg;
using field_steps::put16_reg;
using field_steps::put32_reg;
using field_steps::add32_reg;
using field_steps::put_address;
using field_steps::copy8;
using field_steps::copy16;
using field_steps::copy32;
using field_steps::set_bits;
using field_steps::clear_bits;
using field_steps::count_wrapped;
using field_steps::free_slot;
using field_steps::test_bits;
using field_steps::count_wrapped8;
using field_steps::set_state;
using register_steps::free_spawn_slots;
using register_steps::dispatch;
using register_steps::jump;
using register_steps::notify;
using register_steps::notify_hit;
using register_steps::palette_list_lo;
using register_steps::palette_list_hi;
using register_steps::random;
using register_steps::key_from_y;
using register_steps::key_max;
using register_steps::key_clear;
using register_steps::stamp_footprint;
using register_steps::clear_footprint;
using call_steps::grid_add;
using call_steps::grid_remove;

using StateRoutine = void (*)(M68kRegs& r);

// The object was drawn in the last sprite build: btst #0,$24(a0) (16); beq.s.
inline bool drawn(uint32_t a) {
    return !beq_s(test_bits(a, slot::flags, slot_flag::drawn));
}

// The state word +0x20.
inline uint16_t add_state(uint32_t a, Imm16 v) { return add16(a, slot::state, v); }

// subq.b #1,$11(a0) (16): the flags of the subtraction, for the caller's bcs.s (C set on a
// borrow: the points were 0).
inline Flags lose_point(uint32_t a) {
    uint8_t p = object_read8(a, slot::hit_points);
    object_write8(a, slot::hit_points, uint8_t(p - 1));
    rt::charge(16); // subq.b #1,$11(a0)
    return rt::cmp_b(p, 1);
}
// move.b $11(a1),d0 (12); sub.b d0,$11(a0) (16); bcs.s: the hitter's damage; true on a borrow.
inline bool take_damage(uint32_t a, uint32_t hitter) {
    uint8_t d = object_read8(hitter, slot::hit_points);
    uint8_t p = object_read8(a, slot::hit_points);
    object_write8(a, slot::hit_points, uint8_t(p - d));
    rt::charge(12 + 16); // move.b $11(a1),d0; sub.b d0,$11(a0)
    return bcs_s(p < d);
}

// tst.w $18(a0) (12); beq.s; movea.l $18(a0),a1 (16): the hitter, or 0 when the high word is 0.
inline uint32_t partner(M68kRegs& r) {
    rt::charge(12); // tst.w $18(a0)
    if (beq_s(object_read16(r.a[0], slot::hit_partner) == 0)) return 0;
    r.a[1] = get32(r.a[0], slot::hit_partner);
    return r.a[1];
}

// move.w #record,d0; jsr spawn_child_object; beq.s: true when a slot came (in a1, else 0).
[[nodiscard]] inline bool spawn(M68kRegs& r, Imm16 record) { return spawn_record(r, record); }
// jsr spawn_child_object; beq.s with the record already in d0 (computed and charged by the
// caller), or computed in another data register (move.w dn,d0 first, 4).
[[nodiscard]] inline bool spawn_in_d0(M68kRegs& r, uint16_t record) {
    return register_steps::spawn_in_d0(r, record) != 0;
}
[[nodiscard]] inline bool spawn_from_register(M68kRegs& r, uint16_t record) {
    return register_steps::spawn_from_register(r, record) != 0;
}
// The same with the record offset from a field (move.w field(a0),d0 first, 12).
[[nodiscard]] inline bool spawn_from_field(M68kRegs& r, uint32_t field) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], object_read16(r.a[0], field));
    rt::charge(12); // move.w field(a0),d0
    charge_jsr_abs_l();
    spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return !beq_s(rt::z_word(z));
}
// The same with no branch after the call: the new slot (in a1), or 0 when the pool was full.
inline uint32_t spawn_from_field_untested(M68kRegs& r, uint32_t field) {
    r.d[0] = rt::set_low_word(r.d[0], object_read16(r.a[0], field));
    rt::charge(12); // move.w field(a0),d0
    return spawn_in_d0_untested(r, uint16_t(r.d[0]));
}
// move.w #record,d0 (8); moveq #v,dn (4) or move.w #v,dn (8) for each offset, the form chosen
// from the immediate when the program is compiled; jsr spawn_child_object_offset; beq.s: true
// when a slot came.
[[nodiscard]] inline bool spawn_offset(M68kRegs& r, Imm16 record, Imm16 dx, Imm16 dy) {
    return !beq_s(register_steps::spawn_offset_immediates(r, record, dx,
                                                          dy));
}
// The same where the program tests nothing after the call (no beq.s): the new slot (in a1), or
// 0 when the pool was full.
inline uint32_t spawn_offset_untested(M68kRegs& r, Imm16 record, Imm16 dx, Imm16 dy) {
    return register_steps::spawn_offset_untested(r, record, dx, dy);
}

// moveq #id,d0 (4; move.w #id,d0 above 0x7F, 8); jsr request_sound.
inline void sound(M68kRegs& r, Imm16 sound_id) {
    const uint16_t id = sound_id.value;
    if (sound_id.moveq) {
        r.d[0] = id;
        rt::charge(4); // moveq #id,d0
    } else {
        r.d[0] = rt::set_low_word(r.d[0], id);
        rt::charge(8); // move.w #id,d0
    }
    charge_jsr_abs_l();
    request_sound(r.d[0]);
}

// jsr award_object_score: the type's points to the hitter's player.
inline void pay(M68kRegs& r) {
    charge_jsr_abs_l();
    award_object_score(r.a[0]);
}
// How a score by index loads the index into d0.
enum class IndexLoad {
    register_,  // move.w dn,d0
    field,      // move.w field(a0),d0
    field_addq, // move.w field(a0),d0; addq.w #3,d0
    field_addi, // move.w field(a0),d0; addi.w #3,d0
    hit_class,  // moveq #0,d0; move.b 6(a1),d0; andi.w #3,d0
};
// The load of the index into d0 (`Load`: from a register by default); jsr
// award_score_by_index.
template <IndexLoad Load = IndexLoad::register_>
inline void pay_by_index(M68kRegs& r, uint16_t index) {
    r.d[0] = rt::set_low_word(r.d[0], index);
    if constexpr (Load == IndexLoad::register_) rt::charge(4); // move.w dn,d0
    else if constexpr (Load == IndexLoad::field) rt::charge(12); // move.w field(a0),d0
    else if constexpr (Load == IndexLoad::field_addq)
        rt::charge(12 + 4); // move.w field(a0),d0; addq.w #3,d0
    else if constexpr (Load == IndexLoad::field_addi)
        rt::charge(12 + 8); // move.w field(a0),d0; addi.w #3,d0
    else rt::charge(4 + 12 + 8); // moveq #0,d0; move.b 6(a1),d0; andi.w #3,d0
    charge_jsr_abs_l();
    award_score_by_index(r.d[0], r.d[3], r.a[0]);
}
// moveq #amount,d0 (4) or move.l #amount,d0 (12); jsr add_player_score.
inline void pay_amount(M68kRegs& r, Imm32 immediate) {
    r.d[0] = immediate.value;
    if (immediate.moveq) rt::charge(4); // moveq #amount,d0
    else rt::charge(12);                // move.l #amount,d0
    charge_jsr_abs_l();
    add_player_score(r.d[0], r.a[0]);
}

// The handler of a type with a common tail: the state routine, then the draw key from y, also
// after a routine that freed the slot.
inline void run_state_then_key(uint32_t a0, uint32_t table, const M68kCallSet& set) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch(r, table, set);
    key_from_y(r, a0);
    cycle_charge_return();
}

// exg a0,a1 (6) before or after a call on the other slot.
inline void exchange() { rt::charge(6); }

// How a palette group call loads its group word into d0.
enum class GroupLoad {
    immediate,    // move.w #group,d0
    register_ori, // move.w d2,d0; ori.w #bits,d0
    field,        // move.w field(a0),d0
    field_ori,    // move.w field(a0),d0; ori.w #bits,d0
    masked_ori,   // andi.w #$0FFF,d0; ori.w #$8000,d0 (the word already in d0)
    in_d0,        // the group word already in d0, its load charged by the caller
};
template <GroupLoad Load> inline void charge_group_load() {
    if constexpr (Load == GroupLoad::immediate) rt::charge(8); // move.w #group,d0
    else if constexpr (Load == GroupLoad::register_ori)
        rt::charge(4 + 8); // move.w d2,d0; ori.w #bits,d0
    else if constexpr (Load == GroupLoad::field) rt::charge(12); // move.w field(a0),d0
    else if constexpr (Load == GroupLoad::field_ori)
        rt::charge(12 + 8); // move.w field(a0),d0; ori.w #bits,d0
    else if constexpr (Load == GroupLoad::masked_ori)
        rt::charge(8 + 8); // andi.w #$0FFF,d0; ori.w #$8000,d0
}
// The load of the group word by `Load` (a form whose value is known only at run time); jsr
// apply_palette_group_lo / _hi.
template <GroupLoad Load>
inline void palette_lo(M68kRegs& r, uint16_t group) {
    static_assert(Load != GroupLoad::immediate, "an immediate group is an Imm16");
    r.d[0] = rt::set_low_word(r.d[0], group);
    charge_group_load<Load>();
    charge_jsr_abs_l();
    apply_palette_group_lo(r.d[0]);
}
template <GroupLoad Load>
inline void palette_hi(M68kRegs& r, uint16_t group) {
    static_assert(Load != GroupLoad::immediate, "an immediate group is an Imm16");
    r.d[0] = rt::set_low_word(r.d[0], group);
    charge_group_load<Load>();
    charge_jsr_abs_l();
    apply_palette_group_hi(r.d[0]);
}
// move.w #group,d0 (8); jsr apply_palette_group_lo / _hi: a group word the code names.
inline void palette_lo(M68kRegs& r, rt::Imm16 group) {
    r.d[0] = rt::set_low_word(r.d[0], group.value);
    charge_group_load<GroupLoad::immediate>();
    charge_jsr_abs_l();
    apply_palette_group_lo(r.d[0]);
}
inline void palette_hi(M68kRegs& r, rt::Imm16 group) {
    r.d[0] = rt::set_low_word(r.d[0], group.value);
    charge_group_load<GroupLoad::immediate>();
    charge_jsr_abs_l();
    apply_palette_group_hi(r.d[0]);
}
// move.w field(a0),d0 (12); ori.w #bits,d0 (8); jsr apply_palette_group_hi.
inline void palette_field_hi(M68kRegs& r, uint32_t field, rt::Imm16 bits) {
    palette_hi<GroupLoad::field_ori>(r, uint16_t(object_read16(r.a[0], field) | bits.value));
}

// lea list,a1 (12); moveq #reload,d1 (4); jsr animate_object (or the single step): true when the
// list restarted (Z set).
inline ZFlag animate(M68kRegs& r, uint32_t list, rt::Imm8 reload, bool single = false) {
    uint32_t z = 0;
    r.a[1] = list;
    r.d[1] = reload.value;
    rt::charge(12 + 4); // lea list,a1; moveq #reload,d1
    charge_jsr_abs_l();
    if (single) animate_object_single(r.d[0], r.d[1], r.a[0], r.a[1], z);
    else animate_object(r.d[0], r.d[1], r.a[0], r.a[1], z);
    return rt::z_word(z);
}

// The burst while a reaction timer runs: the word at `timer` counts down by one and the
// animation list `list` steps with d1 = 1 - (timer >> 4), so on every update while the timer
// is above 15 and on every second one below. True when the list restarted (Z set).
inline ZFlag step_burst(M68kRegs& r, uint32_t timer, uint32_t list) {
    uint32_t a0 = r.a[0];
    uint16_t t = add16(a0, timer, -1);
    r.d[1] = rt::set_low_word(r.d[1], uint16_t(1 - (t >> 4)));
    rt::charge(12 + 14 + 4 + 4); // move.w timer(a0),d1; lsr.w #4,d1; neg.w d1; addq.w #1,d1
    uint32_t z = 0;
    r.a[1] = list;
    rt::charge(12); // lea list,a1
    charge_jsr_abs_l();
    step_animation_list(r.d[0], r.d[1], r.d[2], r.d[3], a0, r.a[1], z);
    return rt::z_word(z);
}

// A bare return: the rts that ends a step.
inline void done() { cycle_charge_return(); }

} // namespace handler_steps
