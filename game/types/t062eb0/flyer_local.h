// The circling flyer 0x064FC2: the routines that its flights share (the touch reaction, the
// priority band, the two animations and the pull toward a point) and its field names.
#pragma once

#include <cstdint>

#include "game/types/t062eb0/stage_local.h"

namespace circling_flyer {

constexpr uint32_t angle = 0x11;           // byte: start angle, the ring's and bob's running angle
constexpr uint32_t phase = 0x30;           // word: orbit phase (heading in the high byte); sway
                                           // reference x; rise animation selector
constexpr uint32_t bob_speed = 0x32;       // word: bob speed byte (low byte); sway distance
constexpr uint32_t sway_distance = 0x32;   // word
constexpr uint32_t bob_centre = 0x34;      // long: bob centre y, 16.16
constexpr uint32_t bob_step = 0x36;        // word: bob angle step (low byte)
constexpr uint32_t touch_countdown = 0x4C; // byte

constexpr uint32_t animate_a_address = 0x06531A;
constexpr uint32_t animate_b_address = 0x065332;

// bsr hit_countdown_step: effect 0x61 at most once every 32 updates while a hitter touches.
void hit_countdown_step(M68kRegs& r);
// bsr set_priority_by_height: bit 6 of sprite_attr outside the band 992-1167.
void set_priority_by_height(uint32_t a0);
// bsr circling_flyer_animate_a / _b.
void animate_a(M68kRegs& r);
void animate_b(M68kRegs& r);

// The X and Y velocity longs of a direction byte in d0 and a speed byte in d1
// (velocity_from_direction, or the boosted form); the caller charges the loads of both bytes,
// whose forms differ from call to call.
inline call_steps::Velocity velocity_of_loaded(uint8_t direction, uint8_t speed,
                                               bool boosted = false) {
    return call_steps::velocity(call_steps::loaded(direction), call_steps::loaded(speed),
                                boosted);
}

} // namespace circling_flyer
