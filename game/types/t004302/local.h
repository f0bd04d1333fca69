// Steps shared by the routines of the family: field access with its cycles, countdowns, the
// table dispatch of a handler, spawns, sounds, draw keys, velocities and the easing steps. Every
// access through a slot address read from a slot (a link, a partner, a spawn result) goes
// through object_read*/object_write*, so a missing object (address 0) reads ROM and its writes
// are dropped. The routines carry only the object register a0; the services' scratch registers
// are locals of these steps.
#pragma once

#include <cstdint>

#include "board/registry.h"
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/field_steps.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/text.h"
#include "game/types/t004302/t004302.h"

// A state routine of the family taking the object, registered at its 68000 address.
#define T43_STATE(address, fn) M68K_ROUTINE(address, [](M68kRegs& r) { fn(r.a[0]); }, #fn)

namespace t43 {

using field_steps::get8;
using field_steps::get16;
using field_steps::get32;
using field_steps::add8;
using field_steps::add16;
using field_steps::add32;
using field_steps::count_wrapped;
using field_steps::free_slot;
using field_steps::put16;
using field_steps::put32;
using field_steps::put8;
using field_steps::set_bits;
using field_steps::clear_bits;
using field_steps::count_wrapped8;
using field_steps::count_below_zero;
using field_steps::set_state;
using field_steps::next_state;
using field_steps::stop;
using field_steps::hitter;

using namespace rt;
using namespace family_004302;

// ---------------------------------------------------------------------------------------------
// Field access.
// ---------------------------------------------------------------------------------------------

// The magnitude of a 16-bit difference (sub.w; bpl.s; neg.w).
inline uint16_t magnitude(uint16_t d) {
    if (!charge_branch_byte((d & 0x8000) == 0)) {
        charge(4);
        return uint16_t(-d);
    }
    return d;
}

// ---------------------------------------------------------------------------------------------
// Dispatch and calls.
// ---------------------------------------------------------------------------------------------

// move.w $20(a0),d0; lea table,a1; movea.l 0(a1,d0.w),a1; jsr (a1): the routine named by the
// state table, when it is one of the set.
inline void dispatch(uint32_t a0, uint32_t table, const M68kCallSet& set) {
    uint16_t state = object_read16(a0, slot::state);
    uint32_t routine = data32(table + sign_extend16(state));
    charge(12 + 12 + 18);
    cycle_charge_fixed(16, 12); // jsr (a1)
    M68kRegs r{};
    r.a[0] = a0;
    r.d[0] = state;
    r.a[1] = routine;
    m68k_call_known(set, routine, r);
}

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
inline uint32_t spawn_offset(uint32_t a0, uint16_t record, uint16_t dx, uint16_t dy) {
    uint32_t d0 = record, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    charge(8 + 8 + 8);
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

// move.w #id,d0; jsr request_sound.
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
inline void key_clear(uint32_t a) {
    uint32_t d0 = 0;
    charge_jsr_abs_l();
    clear_draw_key(d0, a);
}

// lea list,a1; moveq #reload,d1; jsr animate_object: true when the list started over.
inline bool animate(uint32_t a0, uint32_t list, uint8_t reload) {
    uint32_t d0 = 0, d1 = reload, z = 0;
    charge(12 + 4);
    charge_jsr_abs_l();
    animate_object(d0, d1, a0, list, z);
    return z != 0;
}

// The easing steps toward the target point.
inline void ease_x(uint32_t a0) {
    uint32_t d0 = 0, d1 = 0, d6 = 0, d7 = 0, x = 0;
    charge_jsr_abs_l();
    ease_to_target_x(d0, d1, d6, d7, a0, x);
}
inline void ease_y(uint32_t a0) {
    uint32_t d0 = 0, d1 = 0, d6 = 0, d7 = 0, x = 0;
    charge_jsr_abs_l();
    ease_to_target_y(d0, d1, d6, d7, a0, x);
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

// jsr find_nearest_player: the nearest active player's slot (the stand-by record when none is
// active), its distance and the activity marks of players 1 and 2 (4 and 8, else 0).
struct Nearest {
    uint32_t slot;
    uint16_t distance;
    uint32_t mark1, mark2;
};
inline Nearest nearest_player(uint32_t a0) {
    uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, z = 0, x = 0;
    charge_jsr_abs_l();
    find_nearest_player(d0, d1, d2, d3, d4, d5, d6, a0, a1, z, x);
    return {a1, uint16_t(d1), d4, d5};
}

// jsr angle_to_point / angle_to_point_scaled: the direction from (fx, fy) to (tx, ty), words.
inline uint8_t angle(uint16_t fx, uint16_t fy, uint16_t tx, uint16_t ty, bool scaled = false) {
    uint32_t d0 = ty, d1 = tx, d2 = fy, d3 = fx, d4 = 0, d5 = 0, d6 = 0, a1 = 0, x = 0;
    charge(12 + 12 + 12 + 12);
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

// dir8(a) = (a + 0x10) & 0xE0 and its sector 0-7.
inline uint8_t dir8(uint8_t a) {
    charge(8 + 8);
    return uint8_t((a + 0x10) & 0xE0);
}
inline uint32_t sector(uint8_t a) { return dir8(a) >> 5; }

// ---------------------------------------------------------------------------------------------
// Routines that one file of the family uses in another.
// ---------------------------------------------------------------------------------------------

// An empty state routine: only its return (0x00433E, 0x004700 and the other empty states).
void empty_state(uint32_t a0);

// turning_mover.cpp
void turning_mover_animate(uint32_t a0);

} // namespace t43
