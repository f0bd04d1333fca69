// Steps shared by the routines of the family: field access with its cycles, countdowns, the
// table dispatch of a handler, spawns, sounds, draw keys, palette loads and velocities. Every
// access through a slot address read from a slot (a partner, a spawn result) goes through
// object_read*/object_write*, so a missing object (address 0) reads ROM and its writes are
// dropped. The routines carry only the object register a0; the services' scratch registers are
// locals of these steps.
#pragma once

#include <cstdint>

#include "board/registry.h"
#include "game/core/core.h"
#include "game/objects/field_steps.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/text.h"
#include "game/types/t05e384/t05e384.h"

// A routine of the family taking the object, registered at its 68000 address.
#define T5E_STATE(address, fn) M68K_ROUTINE(address, [](M68kRegs& r) { fn(r.a[0]); }, #fn)

namespace t5e {

using field_steps::add16;
using field_steps::add32;
using field_steps::add8;
using field_steps::clear_bits;
using field_steps::count_wrapped;
using field_steps::free_slot;
using field_steps::get16;
using field_steps::get32;
using field_steps::get8;
using field_steps::put16;
using field_steps::put32;
using field_steps::put8;
using field_steps::set_bits;

using namespace rt;

// subq.b #1,field(a0); bcc.s: true on the step that found the byte at 0 (it wraps to 0xFF).
inline bool count_byte(uint32_t a, uint32_t field) {
    uint8_t v = object_read8(a, field);
    object_write8(a, field, uint8_t(v - 1));
    charge(16);
    return !charge_branch_byte(v != 0);
}

// The state word +0x20.
inline void set_state(uint32_t a, uint16_t s) { put16(a, slot::state, s); }
inline void next_state(uint32_t a, int step = 4) { add16(a, slot::state, step); }

// move.w field(a0),d0; lea table,a1; movea.l 0(a1,d0.w),a1; jsr (a1): the routine that a ROM
// table names for a signed word offset, when it is one of the set.
inline void call_from_table(uint32_t a0, uint32_t table, uint16_t offset, const M68kCallSet& set) {
    uint32_t routine = data32(table + sign_extend16(offset));
    charge(12 + 12 + 18);
    cycle_charge_fixed(16, 12); // jsr (a1)
    M68kRegs r{};
    r.a[0] = a0;
    r.d[0] = offset;
    r.a[1] = routine;
    m68k_call_known(set, routine, r);
}
// The same ending in jmp (a1): the routine's return ends the caller; an address outside the
// set returns at once.
inline void jump_from_table(uint32_t a0, uint32_t table, uint16_t offset, const M68kCallSet& set) {
    uint32_t routine = data32(table + sign_extend16(offset));
    charge(12 + 12 + 18);
    cycle_charge_fixed(8, 4); // jmp (a1)
    M68kRegs r{};
    r.a[0] = a0;
    r.d[0] = offset;
    r.a[1] = routine;
    if (!m68k_call_known(set, routine, r)) cycle_charge_return();
}
// The same by the state word.
inline void dispatch(uint32_t a0, uint32_t table, const M68kCallSet& set) {
    call_from_table(a0, table, object_read16(a0, slot::state), set);
}

// A routine that only returns (0x05E7E2, 0x061184, 0x0620AC, 0x06271C and 0x062744).
void empty_routine(uint32_t a0);

using Step = void (*)(uint32_t a0);
// bsr.w to a step of the family.
inline void call(Step step, uint32_t a0) {
    charge_bsr_w();
    step(a0);
}

// ---------------------------------------------------------------------------------------------
// Services.
// ---------------------------------------------------------------------------------------------

// move.w #record,d0; jsr spawn_child_object; beq.s: the new slot, or 0 when the pool is full.
inline uint32_t spawn(uint32_t a0, uint16_t record) {
    uint32_t d0 = record, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    charge(8);
    charge_jsr_abs_l();
    spawn_child_object(d0, d1, a0, a1, a2, a3, z);
    return charge_branch_byte(z != 0) ? 0 : a1;
}
// move.w #record,d0; move.w #dx,d2; move.w #dy,d3; jsr spawn_child_object_offset; beq.s.
inline uint32_t spawn_offset(uint32_t a0, uint16_t record, uint16_t dx, uint16_t dy,
                             uint32_t load_cycles = 8 + 8 + 8) {
    uint32_t d0 = record, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    charge(load_cycles);
    charge_jsr_abs_l();
    spawn_child_object_offset(d0, d1, dx, dy, a0, a1, a2, a3, z);
    return charge_branch_byte(z != 0) ? 0 : a1;
}
// move.w #record,d0; jsr count_free_spawn_slots; cmpi.b #n,d0; bcs.s: true when at least
// `threshold` slots are free (the low byte of the count, unsigned).
inline bool free_slots_at_least(uint16_t record, uint8_t threshold) {
    uint32_t d0 = record, a2 = 0, a3 = 0;
    charge(8);
    charge_jsr_abs_l();
    count_free_spawn_slots(d0, a2, a3);
    charge(8);
    return !charge_branch_byte(uint8_t(d0) < threshold);
}

// moveq #id,d0; jsr request_sound.
inline void sound(uint16_t id) {
    uint32_t d0 = id;
    charge(4);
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

// Draw keys.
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

// lea list,a1; moveq #reload,d1; jsr animate_object: true when the list started over.
inline bool animate(uint32_t a0, uint32_t list, uint8_t reload, uint32_t load_cycles = 12 + 4) {
    uint32_t d0 = 0, d1 = reload, z = 0;
    charge(load_cycles);
    charge_jsr_abs_l();
    animate_object(d0, d1, a0, list, z);
    return z != 0;
}

// The X and Y velocity longs of a direction and speed byte.
struct Velocity {
    uint32_t x, y;
};
inline Velocity velocity(uint8_t direction, uint8_t speed, bool boosted = false) {
    uint32_t d0 = direction, d1 = speed, d2 = 0, d3 = 0, a1 = 0, x = 0;
    charge(4 + 4);
    charge_jsr_abs_l();
    if (boosted) velocity_from_direction_boosted(d0, d1, d2, d3, a1, x);
    else velocity_from_direction(d0, d1, d2, d3, a1, x);
    return {d2, d3};
}
// ... into vel_x/vel_y of slot a.
inline void set_velocity(uint32_t a, uint8_t direction, uint8_t speed, bool boosted = false) {
    Velocity v = velocity(direction, speed, boosted);
    object_write32(a, slot::vel_x, v.x);
    object_write32(a, slot::vel_y, v.y);
    charge(16 + 16);
}

// move.w #group,d0 (or from a field); jsr apply_palette_group_lo / _hi.
inline void palette_lo(uint16_t group, uint32_t load_cycles = 8) {
    charge(load_cycles);
    charge_jsr_abs_l();
    apply_palette_group_lo(group);
}
inline void palette_hi(uint16_t group, uint32_t load_cycles = 8) {
    charge(load_cycles);
    charge_jsr_abs_l();
    apply_palette_group_hi(group);
}
// lea list,a1 (or movea.l field(a0),a1); jsr apply_palette_group_list_lo / _hi.
inline void palette_list_lo(uint32_t list, uint32_t load_cycles = 12) {
    charge(load_cycles);
    charge_jsr_abs_l();
    apply_palette_group_list_lo(list);
}
inline void palette_list_hi(uint32_t list, uint32_t load_cycles = 12) {
    charge(load_cycles);
    charge_jsr_abs_l();
    apply_palette_group_list_hi(list);
}

// The magnitude of a 16-bit difference (sub.w; bpl.s; neg.w).
inline uint16_t magnitude(uint16_t d) {
    if (!charge_branch_byte((d & 0x8000) == 0)) {
        charge(4);
        return uint16_t(-d);
    }
    return d;
}

} // namespace t5e
