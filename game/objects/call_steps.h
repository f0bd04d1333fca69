// The calls of the object services for routines that carry only the object register a0, each
// with its 68000 cycles: the operand loads, the jsr and the branch on the result. The services'
// scratch registers are locals of the step. The same calls on the whole register set, where the
// services keep their own register roles, are register_steps (game/objects/register_steps.h);
// the a0 forms of its state-table calls are at the end of this header.
// A call whose operand load differs (moveq against move.w, a field against an immediate) is a
// different step and stays with its family.
// Many steps here share their name with one of register_steps (spawn, spawn_offset, dispatch,
// sound, random, the draw keys, ...): a family using-declares each step it calls from one set
// only and names the set at the calls of the other (game/objects/steps.h).
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/core/core.h"
#include "game/objects/field_steps.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/offset_load.h"
#include "game/objects/register_steps.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/text.h"

namespace call_steps {

using Step = void (*)(uint32_t a0);
// bsr.w to a step of the family.
inline void call(Step step, uint32_t a0) {
    charge_bsr_w();
    step(a0);
}

// What a spawn call leaves: the Z word (set when the pool was full) and the new slot in a1.
struct SpawnCall {
    uint32_t z;
    uint32_t a1;
};
// beq.s after the call: the new slot, or 0 when the pool is full.
[[nodiscard]] inline uint32_t tested(SpawnCall call) {
    return beq_s(rt::z_word(call.z)) ? 0 : call.a1;
}
// No branch after the call, where the board's program does not test the spawn: the new slot, or
// 0 when the pool was full. A decision on it charges nothing and is a guard of the port's
// (marked as such, and listed in scripts/charge_timing/guard_markers.txt).
inline uint32_t untested(SpawnCall call) { return call.z != 0 ? 0 : call.a1; }

// move.w #record,d0 (8); jsr spawn_child_object.
inline SpawnCall spawn_call(uint32_t a0, rt::Imm16 record) {
    uint32_t d0 = record.value, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    rt::charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    spawn_child_object(d0, d1, a0, a1, a2, a3, z);
    return {z, a1};
}
// ... then beq.s: the new slot, or 0 when the pool is full.
[[nodiscard]] inline uint32_t spawn(uint32_t a0, rt::Imm16 record) {
    return tested(spawn_call(a0, record));
}
// ... with no branch after it.
inline uint32_t spawn_untested(uint32_t a0, rt::Imm16 record) {
    return untested(spawn_call(a0, record));
}

// jsr spawn_child_object with the record offset already in d0, computed and charged by the
// caller.
inline SpawnCall spawn_in_d0_call(uint32_t a0, uint16_t record) {
    uint32_t d0 = record, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    charge_jsr_abs_l();
    spawn_child_object(d0, d1, a0, a1, a2, a3, z);
    return {z, a1};
}
// ... then beq.s: the new slot, or 0 when the pool is full.
[[nodiscard]] inline uint32_t spawn_in_d0(uint32_t a0, uint16_t record) {
    return tested(spawn_in_d0_call(a0, record));
}
// ... with no branch after it.
inline uint32_t spawn_in_d0_untested(uint32_t a0, uint16_t record) {
    return untested(spawn_in_d0_call(a0, record));
}

// The operand loads (`Load`, immediates by default); jsr spawn_child_object_offset; beq.s.
// move.w #record,d0 (8); moveq #v,dn (4) or move.w #v,dn (8) for each offset, the form chosen
// from the immediate when the program is compiled; jsr spawn_child_object_offset (spawn_offset
// adds the beq.s).
inline SpawnCall spawn_offset_call(uint32_t a0, rt::Imm16 record, rt::Imm16 dx,
                                   rt::Imm16 dy) {
    uint32_t d0 = record.value, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    rt::charge(8); // move.w #record,d0
    if (dx.moveq) rt::charge(4); // moveq #dx,d2
    else rt::charge(8);          // move.w #dx,d2
    if (dy.moveq) rt::charge(4); // moveq #dy,d3
    else rt::charge(8);          // move.w #dy,d3
    charge_jsr_abs_l();
    spawn_child_object_offset(d0, d1, dx.value, dy.value, a0, a1, a2, a3, z);
    return {z, a1};
}
[[nodiscard]] inline uint32_t spawn_offset(uint32_t a0, rt::Imm16 record, rt::Imm16 dx,
                                           rt::Imm16 dy) {
    return tested(spawn_offset_call(a0, record, dx, dy));
}
// The same loads and call with no branch after it.
inline uint32_t spawn_offset_untested(uint32_t a0, rt::Imm16 record, rt::Imm16 dx,
                                      rt::Imm16 dy) {
    return untested(spawn_offset_call(a0, record, dx, dy));
}
// The record already in d0 (computed and charged by the caller), an immediate x offset and y
// from a field: move.w #dx,d2 (8); move.w field(a0),d3 (12); jsr spawn_child_object_offset;
// beq.s.
template <OffsetLoad Load>
    requires(Load == OffsetLoad::record_in_d0)
[[nodiscard]] inline uint32_t spawn_offset(uint32_t a0, uint16_t record, rt::Imm16 dx,
                                           uint16_t dy) {
    uint32_t d0 = record, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    rt::charge(8 + 12); // move.w #dx,d2; move.w field(a0),d3
    charge_jsr_abs_l();
    spawn_child_object_offset(d0, d1, dx.value, dy, a0, a1, a2, a3, z);
    return beq_s(rt::z_word(z)) ? 0 : a1;
}
// The loads after move.w #record,d0 (8), by `Load`; jsr spawn_child_object_offset; beq.s:
// - y_in_d3: move.w #dx,d2 (8), y already read into d3;
// - zero_x_register_y: moveq #dx,d2 (4; move.w #dx,d2 beyond -128..127, 8), move.w dn,d3 (4);
// - registers: move.w dn,d2; move.w dn,d3 (4 each), offsets computed at run time;
// - fields: move.w dx_field(a0),d2; move.w dy_field(a0),d3 (12 each);
// - in_d2_d3: nothing, the offsets already loaded and charged by the caller.
template <OffsetLoad Load>
    requires(Load == OffsetLoad::y_in_d3 || Load == OffsetLoad::zero_x_register_y)
inline SpawnCall spawn_offset_call(uint32_t a0, rt::Imm16 record, rt::Imm16 dx, uint16_t dy) {
    uint32_t d0 = record.value, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    rt::charge(8); // move.w #record,d0
    if constexpr (Load == OffsetLoad::y_in_d3) {
        rt::charge(8); // move.w #dx,d2
    } else {
        if (dx.moveq) rt::charge(4); // moveq #dx,d2
        else rt::charge(8);          // move.w #dx,d2
        rt::charge(4);               // move.w dn,d3
    }
    charge_jsr_abs_l();
    spawn_child_object_offset(d0, d1, dx.value, dy, a0, a1, a2, a3, z);
    return {z, a1};
}
template <OffsetLoad Load>
    requires(Load == OffsetLoad::y_in_d3 || Load == OffsetLoad::zero_x_register_y)
[[nodiscard]] inline uint32_t spawn_offset(uint32_t a0, rt::Imm16 record, rt::Imm16 dx,
                                           uint16_t dy) {
    return tested(spawn_offset_call<Load>(a0, record, dx, dy));
}
// The same loads and call with no branch after it.
template <OffsetLoad Load>
    requires(Load == OffsetLoad::y_in_d3 || Load == OffsetLoad::zero_x_register_y)
inline uint32_t spawn_offset_untested(uint32_t a0, rt::Imm16 record, rt::Imm16 dx,
                                      uint16_t dy) {
    return untested(spawn_offset_call<Load>(a0, record, dx, dy));
}
template <OffsetLoad Load>
    requires(Load == OffsetLoad::registers || Load == OffsetLoad::fields ||
             Load == OffsetLoad::in_d2_d3)
[[nodiscard]] inline uint32_t spawn_offset(uint32_t a0, rt::Imm16 record, uint16_t dx,
                                           uint16_t dy) {
    uint32_t d0 = record.value, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    rt::charge(8); // move.w #record,d0
    if constexpr (Load == OffsetLoad::registers)
        rt::charge(4 + 4); // move.w dn,d2; move.w dn,d3
    else if constexpr (Load == OffsetLoad::fields)
        rt::charge(12 + 12); // move.w dx_field(a0),d2; move.w dy_field(a0),d3
    charge_jsr_abs_l();
    spawn_child_object_offset(d0, d1, dx, dy, a0, a1, a2, a3, z);
    return beq_s(rt::z_word(z)) ? 0 : a1;
}
// zero_offsets: the immediate form with offsets of 0 (moveq #0,d2; moveq #0,d3).
template <OffsetLoad Load>
    requires(Load == OffsetLoad::zero_offsets)
[[nodiscard]] inline uint32_t spawn_offset(uint32_t a0, rt::Imm16 record, rt::Imm16 dx = 0,
                                           rt::Imm16 dy = 0) {
    return spawn_offset(a0, record, dx, dy);
}

// move.w #record,d0 (8); jsr count_free_spawn_slots; cmpi.b #n,d0 (8); bcs.s: true when at least
// `threshold` slots are free (the low byte of the count, unsigned).
inline bool free_slots_at_least(rt::Imm16 record, rt::Imm8 threshold) {
    uint32_t d0 = record.value, a2 = 0, a3 = 0;
    rt::charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    count_free_spawn_slots(d0, a2, a3);
    rt::charge(8); // cmpi.b #n,d0
    return !bcs_s(rt::lo_b(d0, threshold.value));
}

// moveq #id,d0 (4); jsr request_sound.
inline void sound(rt::Imm8 id) {
    uint32_t d0 = id.value;
    rt::charge(4); // moveq #id,d0
    charge_jsr_abs_l();
    request_sound(d0);
}

// jsr random_step: the new seed.
inline uint16_t random() {
    uint32_t d0 = 0;
    charge_jsr_abs_l();
    random_step(d0);
    return uint16_t(d0);
}

// jsr award_object_score.
inline void pay(uint32_t a0) {
    charge_jsr_abs_l();
    award_object_score(a0);
}

// jsr set_draw_key_from_y / set_draw_key_max / clear_draw_key on the slot a.
inline void key_from_y(uint32_t a) {
    uint32_t d6 = 0, d7 = 0;
    charge_jsr_abs_l();
    set_draw_key_from_y(d6, d7, a);
}
inline void key_max(uint32_t a) {
    uint32_t d7 = 0;
    charge_jsr_abs_l();
    set_draw_key_max(d7, a);
}
inline void key_clear(uint32_t a) {
    uint32_t d0 = 0;
    charge_jsr_abs_l();
    clear_draw_key(d0, a);
}

// jsr grid_add_object / grid_remove_object on the slot a.
inline void grid_add(uint32_t a) {
    charge_jsr_abs_l();
    grid_add_object(a);
}
inline void grid_remove(uint32_t a) {
    charge_jsr_abs_l();
    grid_remove_object(a);
}

// lea list,a1 (12); moveq #reload,d1 (4); jsr animate_object: true when the list started over.
inline ZFlag animate(uint32_t a0, uint32_t list, rt::Imm8 reload) {
    uint32_t d0 = 0, d1 = reload.value, z = 0;
    rt::charge(12 + 4); // lea list,a1; moveq #reload,d1
    charge_jsr_abs_l();
    animate_object(d0, d1, a0, list, z);
    return rt::z_word(z);
}
// The same with the list already in a1 (read from a table by the caller): moveq #reload,d1 (4);
// jsr animate_object.
inline ZFlag animate_list_in_a1(uint32_t a0, uint32_t list, rt::Imm8 reload) {
    uint32_t d0 = 0, d1 = reload.value, z = 0;
    rt::charge(4); // moveq #reload,d1
    charge_jsr_abs_l();
    animate_object(d0, d1, a0, list, z);
    return rt::z_word(z);
}

// The direction (d0) and the speed (d1) of a velocity call, each in the form that loads it:
// - an immediate (a literal): moveq #v,dn (4) for -128..127, else move.w #v,dn (8), the form
//   chosen when the program is compiled;
// - loaded(v): already in its register, the load charged by the caller (a get8 just before);
// - in_register(v): computed at run time in another data register, move.b dn,d0 / d1 (4);
// - from_field(a, field): read from the slot, move.b field(a0),dn (12).
struct Loaded {
    uint8_t value;
};
struct InRegister {
    uint8_t value;
};
struct FromField {
    uint32_t a, field;
};
inline Loaded loaded(uint8_t v) { return {v}; }
inline InRegister in_register(uint8_t v) { return {v}; }
inline FromField from_field(uint32_t a, uint32_t field) { return {a, field}; }
struct ByteOperand {
    enum class Form { moveq, move_w, loaded, in_register, from_field };
    Form form;
    uint8_t value;
    consteval ByteOperand(long long v)
        : form(v >= -128 && v <= 127 ? Form::moveq : Form::move_w), value(uint8_t(v)) {}
    ByteOperand(Loaded v) : form(Form::loaded), value(v.value) {}
    ByteOperand(InRegister v) : form(Form::in_register), value(v.value) {}
    ByteOperand(FromField v) : form(Form::from_field), value(object_read8(v.a, v.field)) {}
};
inline void charge_direction_load(ByteOperand::Form form) {
    if (form == ByteOperand::Form::moveq) rt::charge(4);            // moveq #direction,d0
    else if (form == ByteOperand::Form::move_w) rt::charge(8);      // move.w #direction,d0
    else if (form == ByteOperand::Form::in_register) rt::charge(4); // move.b dn,d0
    else if (form == ByteOperand::Form::from_field) rt::charge(12); // move.b field(a0),d0
}
inline void charge_speed_load(ByteOperand::Form form) {
    if (form == ByteOperand::Form::moveq) rt::charge(4);            // moveq #speed,d1
    else if (form == ByteOperand::Form::move_w) rt::charge(8);      // move.w #speed,d1
    else if (form == ByteOperand::Form::in_register) rt::charge(4); // move.b dn,d1
    else if (form == ByteOperand::Form::from_field) rt::charge(12); // move.b field(a0),d1
}

// The loads of the direction and the speed (ByteOperand); jsr velocity_from_direction
// (_boosted): the X and Y velocity longs.
struct Velocity {
    uint32_t x, y;
};
inline Velocity velocity(ByteOperand direction, ByteOperand speed, bool boosted = false) {
    uint32_t d0 = direction.value, d1 = speed.value, d2 = 0, d3 = 0, a1 = 0, x = 0;
    charge_direction_load(direction.form);
    charge_speed_load(speed.form);
    charge_jsr_abs_l();
    if (boosted) velocity_from_direction_boosted(d0, d1, d2, d3, a1, x);
    else velocity_from_direction(d0, d1, d2, d3, a1, x);
    return {d2, d3};
}
// ... then move.l d2,$28(a0); move.l d3,$2C(a0) (16 each) for the slot a.
inline void set_velocity(uint32_t a, ByteOperand direction, ByteOperand speed,
                         bool boosted = false) {
    Velocity v = velocity(direction, speed, boosted);
    object_write32(a, slot::vel_x, v.x);
    object_write32(a, slot::vel_y, v.y);
    rt::charge(16 + 16); // move.l d2,$28(a0); move.l d3,$2C(a0)
}

// swap d2 (4); move.b d2,$1C(a0) (12); swap d3; move.b d3,$1D(a0) on the slot a: the low bytes
// of the whole parts of a velocity as the probe step.
inline void set_step(uint32_t a, Velocity v) {
    object_write8(a, slot::step_xy, uint8_t(v.x >> 16));
    object_write8(a, slot::step_xy + 1, uint8_t(v.y >> 16));
    rt::charge(4 + 12 + 4 + 12); // swap d2; move.b d2,$1C(a0); swap d3; move.b d3,$1D(a0)
}

// jsr rebuild_velocity_from_heading on the object a0: the heading and velocity rebound off the
// terrain met.
inline void rebuild_velocity(uint32_t a0) {
    uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0, a3 = 0,
             x = 0;
    charge_jsr_abs_l();
    rebuild_velocity_from_heading(d0, d1, d2, d3, d4, d5, d6, a0, a1, a2, a3, x);
}

// jsr find_nearest_player: the nearest active player's slot (the stand-by record when none is
// active).
inline uint32_t nearest_player(uint32_t a0) {
    uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, z = 0, x = 0;
    charge_jsr_abs_l();
    find_nearest_player(d0, d1, d2, d3, d4, d5, d6, a0, a1, z, x);
    return a1;
}

// move.w $C(a1),d0; move.w 8(a1),d1; move.w $C(a0),d2; move.w 8(a0),d3 (12 each: the whole
// words of two positions); jsr angle_to_point or angle_to_point_scaled: the direction from
// (fx, fy) to (tx, ty).
inline uint8_t angle(uint16_t fx, uint16_t fy, uint16_t tx, uint16_t ty, bool scaled = false) {
    uint32_t d0 = ty, d1 = tx, d2 = fy, d3 = fx, d4 = 0, d5 = 0, d6 = 0, a1 = 0, x = 0;
    // move.w $C(a1),d0; move.w 8(a1),d1; move.w $C(a0),d2; move.w 8(a0),d3
    rt::charge(12 + 12 + 12 + 12);
    charge_jsr_abs_l();
    if (scaled) angle_to_point_scaled(d0, d1, d2, d3, d4, d5, d6, a1, x);
    else angle_to_point(d0, d1, d2, d3, d4, d5, d6, a1, x);
    return uint8_t(d0);
}
// The direction from the object to another object (whole positions).
inline uint8_t angle_to(uint32_t a0, uint32_t other, bool scaled = false) {
    return angle(object_read16(a0, slot::x), object_read16(a0, slot::y),
                 object_read16(other, slot::x), object_read16(other, slot::y), scaled);
}

// The state-table calls and jumps of register_steps for routines that carry only the object
// register a0: the named routine runs on a register set of its own, a0 the object, d0 the
// offset and a1 the routine's address.
inline void dispatch_offset(uint32_t a0, uint32_t table, uint16_t offset, const M68kCallSet& set) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_offset(r, table, offset, set);
}
inline void dispatch(uint32_t a0, uint32_t table, const M68kCallSet& set) {
    dispatch_offset(a0, table, object_read16(a0, slot::state), set);
}
inline void jump_offset(uint32_t a0, uint32_t table, uint16_t offset, const M68kCallSet& set) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::jump_offset(r, table, offset, set);
}

// move.w #row,text_cursor_row; move.w #column,text_cursor_col (20 each): the text cursor set.
inline void set_cursor(rt::Imm16 row, rt::Imm16 column) {
    rt::store_word(text::text_cursor_row, row);
    rt::store_word(text::text_cursor_col, column);
}

// A handler that runs the state routine its table names for the word at `field` and returns.
inline void run_state_on(uint32_t a0, uint32_t field, uint32_t table, const M68kCallSet& set) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, field, table, set);
    cycle_charge_return();
}

} // namespace call_steps
