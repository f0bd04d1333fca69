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
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/objects/steps.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/text.h"
#include "game/types/t004302/t004302.h"

namespace t004302_steps {

using namespace rt;
using namespace family_004302;
// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::add16;
using field_steps::add16_reg;
using field_steps::add32;
using field_steps::add32_reg;
using field_steps::add8;
using field_steps::add8_reg;
using field_steps::clear_bits;
using field_steps::copy16;
using field_steps::count_below_zero;
using field_steps::count_wrapped;
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::get16;
using field_steps::get32;
using field_steps::get8;
using field_steps::hitter;
using field_steps::magnitude;
using field_steps::next_state;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put32;
using field_steps::put8;
using field_steps::put8_reg;
using field_steps::set_bits;
using field_steps::set_state;
using field_steps::stop;
// call_steps (game/objects/call_steps.h)
using call_steps::angle;
using call_steps::angle_to;
using call_steps::animate;
using call_steps::animate_list_in_a1;
using call_steps::call;
using call_steps::dispatch;
using call_steps::free_slots_at_least;
using call_steps::from_field;
using call_steps::in_register;
using call_steps::key_clear;
using call_steps::key_from_y;
using call_steps::key_max;
using call_steps::loaded;
using call_steps::pay;
using call_steps::random;
using call_steps::rebuild_velocity;
using call_steps::set_step;
using call_steps::set_velocity;
using call_steps::sound;
using call_steps::spawn;
using call_steps::spawn_untested;
using call_steps::spawn_offset;
using call_steps::spawn_offset_untested;
using call_steps::velocity;
using call_steps::Velocity;

// ---------------------------------------------------------------------------------------------
// Services.
// ---------------------------------------------------------------------------------------------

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

// dir8(a) = (a + 0x10) & 0xE0 and its sector 0-7.
inline uint8_t dir8(uint8_t a) {
    charge(8 + 8); // addi.b #$10,d0; andi.b #$E0,d0
    return uint8_t((a + 0x10) & 0xE0);
}
inline uint32_t sector(uint8_t a) { return dir8(a) >> 5; }

// ---------------------------------------------------------------------------------------------
// Routines that one file of the family uses in another.
// ---------------------------------------------------------------------------------------------

// turning_mover.cpp
void turning_mover_animate(uint32_t a0);

} // namespace t004302_steps
