// Steps shared by the routines of the family (the layer boss group, the composite boss group
// and the small types beside them): countdowns, field stores, table dispatch, spawns and
// sounds. Every access through a slot address read from a slot or the block goes through
// object_read*/object_write*, so a missing part (address 0) reads ROM and its writes are
// dropped. Register roles: a0 the object; a1 a new slot or a linked object.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/steps.h"
#include "game/routine.h"
#include "game/types/t032e7c/t032e7c.h"

namespace t032e7c_steps {

using namespace layer_boss_block;

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::clear_bits;
using field_steps::count_below_zero;
using field_steps::count_wrapped;
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::hitter;
using field_steps::partner;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put32;
using field_steps::put8;
using field_steps::put_address;
using field_steps::set_bits;
// register_steps (game/objects/register_steps.h)
using register_steps::dispatch_offset;
using register_steps::key_clear;
using register_steps::key_from_y;
using register_steps::key_max;
using register_steps::sound_word;
using register_steps::spawn;
using register_steps::spawn_in_d0;
using register_steps::spawn_offset;
using register_steps::spawn_offset_untested;

// subq.w #1,abs.l; bpl.s on a word of the block.
inline bool ram_count_below_zero(uint32_t address) {
    uint16_t v = uint16_t(ram_read16(address) - 1);
    ram_write16(address, v);
    rt::charge(20); // subq.w #1,address
    return !bpl_s(int16_t(v) >= 0);
}

// subq.w #1,field(a0); bgt.s: true when the result is 0 or less (a countdown to zero).
inline bool count_to_zero(uint32_t a, uint32_t field) {
    uint16_t old = object_read16(a, field);
    object_write16(a, field, uint16_t(old - 1));
    rt::charge(16); // subq.w #1,field(a0)
    return !bgt_s(int16_t(uint16_t(old - 1)) > 0); // the result is 0 or less: acts
}

// jsr table(pc,d0.w) into a table of bra.w, then the bra.w to the state routine: a state
// routine called through its table (its rts is its own).
inline void call_through_table() {
    rt::charge_jsr_pc_index(); // jsr table(pc,d0.w)
    charge_bra();              // bra.w routine
}

// movea.l abs.l,a1: a slot address kept in the block.
inline uint32_t held(uint32_t address) {
    uint32_t v = ram_read32(address);
    rt::charge(20); // movea.l address,a1
    return v;
}

// The velocity of direction d0 at speed byte d1 (boosted), into vel_x/vel_y of slot a, both
// already loaded (and charged) by the caller.
inline void set_boosted_velocity_in_d0_d1(M68kRegs& r, uint32_t a, uint8_t direction,
                                          uint8_t speed) {
    uint32_t x = 0;
    r.d[0] = rt::set_low_byte(r.d[0], direction);
    r.d[1] = rt::set_low_word(r.d[1], speed);
    charge_jsr_abs_l();
    velocity_from_direction_boosted(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    object_write32(a, slot::vel_x, r.d[2]);
    object_write32(a, slot::vel_y, r.d[3]);
    rt::charge(16 + 16); // move.l d2,$28(a1); move.l d3,$2C(a1)
}
// The same with the speed an immediate: the caller names what is left to load, the direction
// from another register and the speed, or the speed alone (the direction already in d0).
enum class VelocityLoad { direction_and_speed, speed };
template <VelocityLoad Load>
inline void set_boosted_velocity(M68kRegs& r, uint32_t a, uint8_t direction,
                                 rt::Imm8 speed) {
    if constexpr (Load == VelocityLoad::direction_and_speed)
        rt::charge(4 + 8); // move.b d1,d0; move.w #speed,d1
    else rt::charge(8);    // move.w #speed,d1
    set_boosted_velocity_in_d0_d1(r, a, direction, speed.value);
}

// The direction from slot a's position to (tx, ty) with the x difference scaled by 4/3.
inline uint8_t direction_to(M68kRegs& r, uint32_t a, uint16_t tx, uint16_t ty) {
    uint32_t x = 0;
    r.d[0] = rt::set_low_word(r.d[0], ty);
    r.d[1] = rt::set_low_word(r.d[1], tx);
    r.d[2] = rt::set_low_word(r.d[2], object_read16(a, slot::y));
    r.d[3] = rt::set_low_word(r.d[3], object_read16(a, slot::x));
    rt::charge(12 + 12); // move.w $0C(a0),d2; move.w $08(a0),d3
    charge_jsr_abs_l();
    angle_to_point_scaled(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[1], x);
    return uint8_t(r.d[0]);
}

// jsr find_nearest_player: the nearest active player's slot in a1, or 0 when none is active
// (its index in d0 is 0 then).
inline uint32_t nearest_player(M68kRegs& r) {
    register_steps::find_nearest(r);
    rt::charge(4); // tst.w d0
    return beq_s(uint16_t(r.d[0]) == 0) ? 0 : r.a[1];
}

// The controller's frame steps, in their own files.
void layer_boss_ending_machine(M68kRegs& r); // ending.cpp
void layer_boss_run_step_phase(M68kRegs& r); // steps.cpp

} // namespace t032e7c_steps
