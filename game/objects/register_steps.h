// The calls of the object services for routines on the whole register set, each with its 68000
// cycles: the operand loads, the jsr and the branch on the result. The services keep their own
// register roles (game/objects/objects.h), so what they leave in the registers stays there. The
// same calls for routines that carry only a0 are call_steps (game/objects/call_steps.h).
// A call whose operand load differs (moveq against move.w, a field against an immediate) is a
// different step and stays with its family.
// Many steps here share their name with one of call_steps or handler_steps (spawn,
// spawn_offset, dispatch, sound, random, ...): a family using-declares each step it calls from
// one set only and names the set at the calls of the other (game/objects/steps.h).
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/core/core.h"
#include "game/objects/field_steps.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/offset_load.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/text.h"

namespace register_steps {

// Where a state-table call takes its offset from.
enum class StateLoad {
    field, // move.w field(a0),d0
    ram,   // move.w address,d0 (a word of work RAM)
    in_d0, // the caller has loaded d0 (and charged it)
};

// The load of the offset (`Load`: a field of the object by default); lea table,a1 (12);
// movea.l (a1,d0.w),a1 (18): the routine that the ROM table names at the signed offset, in a1.
template <StateLoad Load = StateLoad::field>
inline uint32_t table_routine(M68kRegs& r, uint32_t table, uint16_t offset) {
    r.d[0] = rt::set_low_word(r.d[0], offset);
    r.a[1] = table;
    if constexpr (Load == StateLoad::field)
        rt::charge(12 + 12); // move.w field(a0),d0; lea table,a1
    else if constexpr (Load == StateLoad::ram)
        rt::charge(16 + 12); // move.w address,d0; lea table,a1
    else rt::charge(12);     // lea table,a1
    r.a[1] = rt::data32(table + sign_extend16(offset));
    rt::charge(18); // movea.l (a1,d0.w),a1
    return r.a[1];
}
// ... then jsr (a1) (16): an address outside the set runs nothing.
template <StateLoad Load = StateLoad::field>
inline void dispatch_offset(M68kRegs& r, uint32_t table, uint16_t offset,
                            const M68kCallSet& set) {
    uint32_t target = table_routine<Load>(r, table, offset);
    rt::charge_jsr_ind();
    m68k_call_known(set, target, r);
}
// The same for the word at `field` (a state word other than +0x20).
inline void dispatch_on(M68kRegs& r, uint32_t field, uint32_t table, const M68kCallSet& set) {
    dispatch_offset(r, table, object_read16(r.a[0], field), set);
}
// The same for the state word +0x20.
inline void dispatch(M68kRegs& r, uint32_t table, const M68kCallSet& set) {
    dispatch_on(r, slot::state, table, set);
}
// ... or jmp (a1) (8): the routine's return ends the caller; a target outside the set returns at
// once.
inline void jump_offset(M68kRegs& r, uint32_t table, uint16_t offset, const M68kCallSet& set) {
    uint32_t target = table_routine(r, table, offset);
    rt::charge_jmp_ind();
    if (!m68k_call_known(set, target, r)) cycle_charge_return();
}
// The same for the word at `field` (a state word other than +0x20).
inline void jump_on(M68kRegs& r, uint32_t field, uint32_t table, const M68kCallSet& set) {
    jump_offset(r, table, object_read16(r.a[0], field), set);
}
// The same for the state word +0x20.
inline void jump(M68kRegs& r, uint32_t table, const M68kCallSet& set) {
    jump_on(r, slot::state, table, set);
}

// move.w #record,d0 (8); jsr spawn_child_object; beq.s: the new slot (in a1), or 0 when the
// pool is full.
[[nodiscard]] inline uint32_t spawn(M68kRegs& r, rt::Imm16 record) {
    return spawn_record(r, record) ? r.a[1] : 0;
}
// jsr spawn_child_object; beq.s with the record offset already in d0, computed and charged by
// the caller: the new slot (in a1), or 0 when the pool is full.
[[nodiscard]] inline uint32_t spawn_in_d0(M68kRegs& r, uint16_t record) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record);
    charge_jsr_abs_l();
    spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return beq_s(rt::z_word(z)) ? 0 : r.a[1];
}
// The same with the record computed at run time in another data register: move.w dn,d0 (4)
// first.
[[nodiscard]] inline uint32_t spawn_from_register(M68kRegs& r, uint16_t record) {
    rt::charge(4); // move.w dn,d0
    return spawn_in_d0(r, record);
}
// The same with no branch after the call, where the board's program does not test the spawn:
// move.w dn,d0 (4); jsr spawn_child_object. The new slot (in a1), or 0 when the pool was full;
// a decision on it is "the port's own guard" (marked and listed).
inline uint32_t spawn_from_register_untested(M68kRegs& r, uint16_t record) {
    rt::charge(4); // move.w dn,d0
    return spawn_in_d0_untested(r, record);
}

// moveq #v,dn (4), which writes the byte sign-extended into the whole register, or move.w #v,dn
// (8), which replaces the low word, for each spawn offset (d2, d3).
inline void load_offsets(M68kRegs& r, rt::Imm16 dx, rt::Imm16 dy) {
    if (dx.moveq) {
        r.d[2] = sign_extend8(dx.value);
        rt::charge(4); // moveq #dx,d2
    } else {
        r.d[2] = rt::set_low_word(r.d[2], dx.value);
        rt::charge(8); // move.w #dx,d2
    }
    if (dy.moveq) {
        r.d[3] = sign_extend8(dy.value);
        rt::charge(4); // moveq #dy,d3
    } else {
        r.d[3] = rt::set_low_word(r.d[3], dy.value);
        rt::charge(8); // move.w #dy,d3
    }
}

// move.w #record,d0 (8); moveq #v,dn (4) or move.w #v,dn (8) for each offset, the form chosen
// from the immediate when the program is compiled; jsr spawn_child_object_offset: Z set when
// the pool is full, the new slot in a1 otherwise (the branch is the caller's).
inline uint32_t spawn_offset_call(M68kRegs& r, rt::Imm16 record, rt::Imm16 dx, rt::Imm16 dy) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record.value);
    rt::charge(8); // move.w #record,d0
    load_offsets(r, dx, dy);
    charge_jsr_abs_l();
    spawn_child_object_offset(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return z;
}
inline ZFlag spawn_offset_immediates(M68kRegs& r, rt::Imm16 record, rt::Imm16 dx,
                                     rt::Imm16 dy) {
    return rt::z_word(spawn_offset_call(r, record, dx, dy));
}
// ... then beq.s: the new slot (in a1), or 0 when the pool is full.
[[nodiscard]] inline uint32_t spawn_offset(M68kRegs& r, rt::Imm16 record, rt::Imm16 dx,
                                           rt::Imm16 dy) {
    ZFlag full = spawn_offset_immediates(r, record, dx, dy);
    return beq_s(full) ? 0 : r.a[1];
}
// ... with no branch after it, where the board's program does not test the spawn: the new slot
// (in a1), or 0 when the pool was full; a decision on it is "the port's own guard" (marked and
// listed).
inline uint32_t spawn_offset_untested(M68kRegs& r, rt::Imm16 record, rt::Imm16 dx,
                                      rt::Imm16 dy) {
    return spawn_offset_call(r, record, dx, dy) != 0 ? 0 : r.a[1];
}
// move.w #record,d0 (8); move.w dx_field(a0),d2; move.w dy_field(a0),d3 (12 each, the offsets
// from two fields of the object); jsr spawn_child_object_offset; beq.s.
// The other loads (`Load`): registers, the offsets computed at run time (move.w dn,d2; move.w
// dn,d3, 4 each); in_d2_d3, the offsets already loaded and charged by the caller.
template <OffsetLoad Load>
inline uint32_t spawn_offset_call(M68kRegs& r, rt::Imm16 record, uint16_t dx, uint16_t dy) {
    static_assert(Load == OffsetLoad::fields ||
                  Load == OffsetLoad::registers ||
                  Load == OffsetLoad::in_d2_d3);
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record.value);
    r.d[2] = rt::set_low_word(r.d[2], dx);
    r.d[3] = rt::set_low_word(r.d[3], dy);
    if constexpr (Load == OffsetLoad::fields)
        // move.w #record,d0; move.w dx_field(a0),d2; move.w dy_field(a0),d3
        rt::charge(8 + 12 + 12);
    else if constexpr (Load == OffsetLoad::registers)
        rt::charge(8 + 4 + 4); // move.w #record,d0; move.w dn,d2; move.w dn,d3
    else
        rt::charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    spawn_child_object_offset(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return z;
}
template <OffsetLoad Load>
[[nodiscard]] inline uint32_t spawn_offset(M68kRegs& r, rt::Imm16 record, uint16_t dx,
                                           uint16_t dy) {
    return beq_s(rt::z_word(spawn_offset_call<Load>(r, record, dx, dy))) ? 0 : r.a[1];
}
// ... with no branch after it (see spawn_offset_untested above).
template <OffsetLoad Load>
inline uint32_t spawn_offset_untested(M68kRegs& r, rt::Imm16 record, uint16_t dx, uint16_t dy) {
    return spawn_offset_call<Load>(r, record, dx, dy) != 0 ? 0 : r.a[1];
}

// The same with the record already in d0 (computed and charged by the caller) and immediate
// offsets: moveq #v,dn (4) or move.w #v,dn (8) each; jsr spawn_child_object_offset; beq.s.
[[nodiscard]] inline uint32_t spawn_offset_in_d0(M68kRegs& r, uint16_t record, rt::Imm16 dx,
                                                 rt::Imm16 dy) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record);
    load_offsets(r, dx, dy);
    charge_jsr_abs_l();
    spawn_child_object_offset(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return beq_s(rt::z_word(z)) ? 0 : r.a[1];
}

// How a spawn at a point loads x (d2) and y (d3) after its record.
enum class PointLoad {
    immediates,   // move.w #x,d2; move.w #y,d3
    registers,    // move.w dn,d2; move.w dn,d3
    y_register,   // move.w dn,d3 (x already in d2)
    ram_words,    // move.w ram_x,d2; move.w ram_y,d3 (two words of work RAM)
    ram_y_added,  // move.w ram_x,d2; move.w ram_y,d3; addi.w #n,d3
    ram_x_added,  // move.w ram_x,d2; addi.w #n,d2; move.w ram_y,d3
};

// The untested form of a spawn at a point: no beq.s follows the call, and the Z word that
// spawn_object_at leaves is handed back for a later branch of the caller's.
struct Untested {};
inline constexpr Untested untested{};

// move.w #record,d0; move.w #x,d2; move.w #y,d3 (8 each); jsr spawn_object_at, with no branch
// after it: the Z word spawn_object_at leaves (set when no slot came).
inline ZFlag spawn_at_untested(M68kRegs& r, rt::Imm16 record, rt::Imm16 x, rt::Imm16 y) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record.value);
    r.d[2] = rt::set_low_word(r.d[2], x.value);
    r.d[3] = rt::set_low_word(r.d[3], y.value);
    rt::charge(8 + 8 + 8); // move.w #record,d0; move.w #x,d2; move.w #y,d3
    charge_jsr_abs_l();
    spawn_object_at(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return rt::z_word(z);
}
// ... then beq.s: true when a slot came (in a1).
[[nodiscard]] inline bool spawn_at(M68kRegs& r, rt::Imm16 record, rt::Imm16 x, rt::Imm16 y) {
    return !beq_s(spawn_at_untested(r, record, x, y));
}
// move.w #record,d0 (8); the other loads of x and y (`Load`, values read or computed at run
// time); jsr spawn_object_at: the Z word spawn_object_at leaves (set when no slot came).
template <PointLoad Load>
    requires(Load != PointLoad::immediates)
inline ZFlag spawn_at(M68kRegs& r, rt::Imm16 record, uint16_t x, uint16_t y, Untested) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record.value);
    r.d[2] = rt::set_low_word(r.d[2], x);
    r.d[3] = rt::set_low_word(r.d[3], y);
    if constexpr (Load == PointLoad::registers)
        rt::charge(8 + 4 + 4); // move.w #record,d0; move.w dn,d2; move.w dn,d3
    else if constexpr (Load == PointLoad::y_register)
        rt::charge(8 + 4); // move.w #record,d0; move.w dn,d3
    else if constexpr (Load == PointLoad::ram_words)
        rt::charge(8 + 16 + 16); // move.w #record,d0; move.w ram_x,d2; move.w ram_y,d3
    else if constexpr (Load == PointLoad::ram_y_added)
        // move.w #record,d0; move.w ram_x,d2; move.w ram_y,d3; addi.w #n,d3
        rt::charge(8 + 16 + 16 + 8);
    else
        // move.w #record,d0; move.w ram_x,d2; addi.w #n,d2; move.w ram_y,d3
        rt::charge(8 + 16 + 8 + 16);
    charge_jsr_abs_l();
    spawn_object_at(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return rt::z_word(z);
}
// The same, then beq.s: true when a slot came (in a1).
template <PointLoad Load>
    requires(Load != PointLoad::immediates)
[[nodiscard]] inline bool spawn_at(M68kRegs& r, rt::Imm16 record, uint16_t x, uint16_t y) {
    const ZFlag no_slot = spawn_at<Load>(r, record, x, y, untested);
    return !beq_s(no_slot);
}

// move.w #record,d0 (8); jsr count_free_spawn_slots: the free slots of the record's pool in
// d0, and the flags of the compare after the call, cmpi.b #n,d0 (free_spawn_slots) or cmpi.w
// #n,d0 (free_spawn_slots_w), for the caller's branch. The compare's 8 cycles are charged on
// the caller's line beside the call.
inline Flags free_spawn_slots(M68kRegs& r, rt::Imm16 record, uint8_t n) {
    r.d[0] = rt::set_low_word(r.d[0], record.value);
    rt::charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    count_free_spawn_slots(r.d[0], r.a[2], r.a[3]);
    return rt::cmp_b(r.d[0], n);
}
inline Flags free_spawn_slots_w(M68kRegs& r, rt::Imm16 record, uint16_t n) {
    r.d[0] = rt::set_low_word(r.d[0], record.value);
    rt::charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    count_free_spawn_slots(r.d[0], r.a[2], r.a[3]);
    return rt::cmp_w(r.d[0], n);
}

// moveq #id,d0 (4); jsr request_sound.
inline void sound(M68kRegs& r, rt::Imm8 id) {
    r.d[0] = id.value;
    rt::charge(4); // moveq #id,d0
    charge_jsr_abs_l();
    request_sound(r.d[0]);
}

// move.w #id,d0 (8); jsr request_sound (only d0's low word is loaded).
inline void sound_word(M68kRegs& r, rt::Imm16 id) {
    r.d[0] = rt::set_low_word(r.d[0], id.value);
    rt::charge(8); // move.w #id,d0
    charge_jsr_abs_l();
    request_sound(r.d[0]);
}

// jsr random_step: the new seed in d0's low word.
inline uint16_t random(M68kRegs& r) {
    charge_jsr_abs_l();
    random_step(r.d[0]);
    return uint16_t(r.d[0]);
}

// jsr random_step; andi.w #$0F,d0; addi.w #16,d0 (8 each); move.w d0,field(a0) (12): a count
// of 16 to 31 drawn at random.
inline void random_count(M68kRegs& r, uint32_t field) {
    uint16_t v = random(r);
    object_write16(r.a[0], field, uint16_t((v & 0x0F) + 16));
    rt::charge(8 + 8 + 12); // andi.w #$0F,d0; addi.w #16,d0; move.w d0,field(a0)
}

// jsr set_draw_key_from_y / set_draw_key_max / clear_draw_key on the slot a, or on the object
// a0.
inline void key_from_y(M68kRegs& r, uint32_t a) {
    charge_jsr_abs_l();
    set_draw_key_from_y(r.d[6], r.d[7], a);
}
inline void key_max(M68kRegs& r, uint32_t a) {
    charge_jsr_abs_l();
    set_draw_key_max(r.d[7], a);
}
inline void key_clear(M68kRegs& r, uint32_t a) {
    charge_jsr_abs_l();
    clear_draw_key(r.d[0], a);
}
inline void key_from_y(M68kRegs& r) { key_from_y(r, r.a[0]); }
inline void key_max(M68kRegs& r) { key_max(r, r.a[0]); }
inline void key_clear(M68kRegs& r) { key_clear(r, r.a[0]); }

// jsr find_nearest_player: the nearest active player's slot in a1 (the stand-by record when
// none is active) and its distance in d1, which is returned.
inline uint16_t find_nearest(M68kRegs& r) {
    uint32_t z = 0, x = 0;
    charge_jsr_abs_l();
    find_nearest_player(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[0], r.a[1], z,
                        x);
    return uint16_t(r.d[1]);
}

// move.w $C(a1),d0; move.w 8(a1),d1; move.w $C(a0),d2; move.w 8(a0),d3 (12 each, with the slot
// p for a1); jsr angle_to_point or angle_to_point_scaled: the direction from the object to p.
inline uint8_t angle_to_slot(M68kRegs& r, uint32_t p, bool scaled) {
    uint32_t a0 = r.a[0], x = 0;
    r.d[0] = rt::set_low_word(r.d[0], object_read16(p, slot::y));
    r.d[1] = rt::set_low_word(r.d[1], object_read16(p, slot::x));
    r.d[2] = rt::set_low_word(r.d[2], object_read16(a0, slot::y));
    r.d[3] = rt::set_low_word(r.d[3], object_read16(a0, slot::x));
    // move.w $C(a1),d0; move.w 8(a1),d1; move.w $C(a0),d2; move.w 8(a0),d3
    rt::charge(12 + 12 + 12 + 12);
    charge_jsr_abs_l();
    if (scaled)
        angle_to_point_scaled(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[1], x);
    else angle_to_point(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[1], x);
    return uint8_t(r.d[0]);
}

// jsr grid_add_object / grid_remove_object on the object a0.
inline void grid_add(M68kRegs& r) {
    charge_jsr_abs_l();
    grid_add_object(r.a[0]);
}
inline void grid_remove(M68kRegs& r) {
    charge_jsr_abs_l();
    grid_remove_object(r.a[0]);
}

// jsr notify_parent / notify_parent_hit on the object a0; notify_parent hands back the parent
// in a1, which notify returns.
inline uint32_t notify(M68kRegs& r) {
    charge_jsr_abs_l();
    notify_parent(r.d[0], r.a[0], r.a[1]);
    return r.a[1];
}
inline void notify_hit(M68kRegs& r) {
    charge_jsr_abs_l();
    notify_parent_hit(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], r.a[2], r.a[3]);
}

// move.w #group,d0 (8); jsr apply_palette_group_hi / _lo: a group word known when the program
// is compiled (a group computed at run time goes through the _in_d0 forms or
// handler_steps::palette_hi / palette_lo with its GroupLoad).
inline void group_hi(M68kRegs& r, rt::Imm16 group) {
    r.d[0] = rt::set_low_word(r.d[0], group.value);
    rt::charge(8); // move.w #group,d0
    charge_jsr_abs_l();
    apply_palette_group_hi(group.value);
}
inline void group_lo(M68kRegs& r, rt::Imm16 group) {
    r.d[0] = rt::set_low_word(r.d[0], group.value);
    rt::charge(8); // move.w #group,d0
    charge_jsr_abs_l();
    apply_palette_group_lo(group.value);
}
// moveq #footprint,d0 (4), or move.w #footprint,d0 (8) above 0x7F: a footprint id into d0 for
// grid_stamp_footprint / grid_clear_footprint.
inline void load_footprint(M68kRegs& r, rt::Imm16 footprint) {
    if (footprint.moveq) {
        r.d[0] = sign_extend8(footprint.value);
        rt::charge(4); // moveq #footprint,d0
    } else {
        r.d[0] = rt::set_low_word(r.d[0], footprint.value);
        rt::charge(8); // move.w #footprint,d0
    }
}
// load_footprint; jsr grid_stamp_footprint / grid_clear_footprint on the slot a.
inline void stamp_footprint(M68kRegs& r, uint32_t a, rt::Imm16 footprint) {
    load_footprint(r, footprint);
    charge_jsr_abs_l();
    grid_stamp_footprint(r.d[0], a);
}
inline void clear_footprint(M68kRegs& r, uint32_t a, rt::Imm16 footprint) {
    load_footprint(r, footprint);
    charge_jsr_abs_l();
    grid_clear_footprint(r.d[0], a);
}
// jsr apply_palette_group_hi / _lo with the group word already in d0, computed and charged by
// the caller.
inline void group_hi_in_d0(M68kRegs& r, uint16_t group) {
    r.d[0] = rt::set_low_word(r.d[0], group);
    charge_jsr_abs_l();
    apply_palette_group_hi(group);
}
inline void group_lo_in_d0(M68kRegs& r, uint16_t group) {
    r.d[0] = rt::set_low_word(r.d[0], group);
    charge_jsr_abs_l();
    apply_palette_group_lo(group);
}
// An immediate group word with bits set in it: a new immediate made when the program is
// compiled, its forms chosen from the combined word (a table of group numbers whose words carry
// the list bits of the step).
template <uint16_t Bits> consteval rt::Imm16 group_with_bits(rt::Imm16 group) {
    return uint16_t(group.value | Bits);
}
// How a palette list call loads its list into a1.
enum class ListLoad {
    address,   // lea list,a1
    register_, // movea.l an,a1
    table,     // lea table,a1; movea.l (a1,d0.w),a1
};
template <ListLoad Load> inline void charge_list_load() {
    if constexpr (Load == ListLoad::address) rt::charge(12); // lea list,a1
    else if constexpr (Load == ListLoad::register_) rt::charge(4); // movea.l an,a1
    else rt::charge(12 + 18); // lea table,a1; movea.l (a1,d0.w),a1
}
// The load of the list (`Load`: lea list,a1 by default); jsr apply_palette_group_list_lo / _hi.
template <ListLoad Load = ListLoad::address>
inline void palette_list_lo(M68kRegs& r, uint32_t list) {
    r.a[1] = list;
    charge_list_load<Load>();
    charge_jsr_abs_l();
    apply_palette_group_list_lo(r.a[1]);
}
template <ListLoad Load = ListLoad::address>
inline void palette_list_hi(M68kRegs& r, uint32_t list) {
    r.a[1] = list;
    charge_list_load<Load>();
    charge_jsr_abs_l();
    apply_palette_group_list_hi(r.a[1]);
}

// move.l d2,$28(a0); move.l d3,$2C(a0) (16 each): the velocity that velocity_from_direction left in
// d2/d3.
inline void store_velocity(M68kRegs& r) {
    object_write32(r.a[0], slot::vel_x, r.d[2]);
    object_write32(r.a[0], slot::vel_y, r.d[3]);
    rt::charge(16 + 16); // move.l d2,$28(a0); move.l d3,$2C(a0)
}
// swap d2 (4); move.b d2,$1C(a0) (12); swap d3; move.b d3,$1D(a0): the low bytes of the whole
// pixels of that velocity as the probe step.
inline void store_step(M68kRegs& r) {
    r.d[2] = r.d[2] << 16 | r.d[2] >> 16;
    r.d[3] = r.d[3] << 16 | r.d[3] >> 16;
    object_write8(r.a[0], slot::step_xy, uint8_t(r.d[2]));
    object_write8(r.a[0], slot::step_xy + 1, uint8_t(r.d[3]));
    rt::charge(4 + 12 + 4 + 12); // swap d2; move.b d2,$1C(a0); swap d3; move.b d3,$1D(a0)
}

// jsr rebuild_velocity_from_heading on the object a0.
inline void rebuild_velocity(M68kRegs& r) {
    uint32_t x = 0;
    charge_jsr_abs_l();
    rebuild_velocity_from_heading(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[0],
                                  r.a[1], r.a[2], r.a[3], x);
}

// jsr ease_to_target_y on the object a0.
inline void ease_y(M68kRegs& r) {
    uint32_t x = 0;
    charge_jsr_abs_l();
    ease_to_target_y(r.d[0], r.d[1], r.d[6], r.d[7], r.a[0], x);
}

// jsr ease_to_target_x on the object a0.
inline void ease_x(M68kRegs& r) {
    uint32_t x = 0;
    charge_jsr_abs_l();
    ease_to_target_x(r.d[0], r.d[1], r.d[6], r.d[7], r.a[0], x);
}

// moveq #-1,d0 / moveq #0,d0 (4); rts: the end of a damage step, d0 -1 when it destroyed the
// object; its result.
inline bool result(M68kRegs& r, bool destroyed) {
    r.d[0] = destroyed ? 0xFFFFFFFFu : 0;
    rt::charge(4); // moveq #-1,d0
    cycle_charge_return();
    return destroyed;
}

// movem.l a0,-(sp) (16); lea list,a0; lea destination,a1 (12 each); jsr copy_long_list;
// movem.l (sp)+,a0 (20): a ROM list of colour longs copied to palette RAM, the object register
// kept on the stack.
inline void copy_colours(M68kRegs& r, uint32_t list, uint32_t destination) {
    uint32_t source = list;
    r.a[1] = destination;
    rt::charge(16 + 12 + 12); // movem.l a0,-(sp); lea list,a0; lea destination,a1
    charge_jsr_abs_l();
    copy_long_list(r.d[0], source, r.a[1]);
    rt::charge(20); // movem.l (sp)+,a0
}

// jsr check_link_timer; beq.s: true on an accepted hit.
inline bool link_timer_hit(M68kRegs& r) {
    uint32_t z = 0;
    charge_jsr_abs_l();
    check_link_timer(r.d[0], r.a[0], r.a[1], z);
    return !beq_s(rt::z_word(z));
}

// movea.l $40(a0),a1 (16): the parent.
inline uint32_t parent_of(M68kRegs& r) {
    r.a[1] = field_steps::get32(r.a[0], slot::link);
    return r.a[1];
}

// bsr damage step; beq.s: true when the step destroyed the object.
inline bool destroyed_by(bool (*step)(M68kRegs&), M68kRegs& r) {
    charge_bsr_w();
    return !beq_s(!step(r));
}

} // namespace register_steps
