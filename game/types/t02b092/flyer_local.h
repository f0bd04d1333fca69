// Steps shared by the homing flyer's state routines: the counting, state, stop and flag
// instructions they all use, and the velocity and probe-offset computations. Register roles:
// a0 the flyer; d0 the direction and d1 the speed byte of a velocity, d2/d3 its X/Y longs.
#pragma once

#include <cstdint>

#include "game/flow/flow.h"
#include "game/objects/object_slot.h"
#include "game/objects/steps.h"
#include "game/players/players.h"
#include "game/routine.h"

namespace homing_flyer {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::clear_bits;
using field_steps::count_wrapped;
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::next_state;
using field_steps::set_bits;
using field_steps::set_state;
using field_steps::stop;
// register_steps (game/objects/register_steps.h)
using register_steps::store_step;
using register_steps::store_velocity;

using flow::round_index;   // non-zero object_wipe frees every flyer
using players::object_wipe;

inline void blink_on(uint32_t a0) { set_bits(a0, slot::spawn_param, 0x20); }
inline void hit_checks_off(uint32_t a0) { clear_bits(a0, slot::flags, slot_flag::hit_checks); }
inline void grid_probe_off(uint32_t a0) { clear_bits(a0, slot::flags, slot_flag::probe_grid); }

// move.b $25(a0),d0: the heading as the direction of a velocity.
inline void load_heading(M68kRegs& r) {
    r.d[0] = rt::set_low_byte(r.d[0], object_read8(r.a[0], slot::heading));
    rt::charge(12); // move.b $25(a0),d0
}

// jsr velocity_from_direction(_boosted): the velocity of direction d0 and speed byte d1 into
// d2/d3. store_velocity puts them into vel_x/vel_y; store_step puts the low bytes of
// their whole parts into step_xy. The forms with a speed load it with move.w #speed,d1 first.
void call_velocity(M68kRegs& r, bool boosted);
void set_velocity(M68kRegs& r, rt::Imm16 speed, bool boosted);
void set_probe_offsets(M68kRegs& r, rt::Imm16 speed, bool boosted);

// animate_object with the list a1 and the frame-time reload; true on the call whose list
// restarted (Z set).
ZFlag animate(M68kRegs& r, uint32_t list, rt::Imm8 reload);

} // namespace homing_flyer
