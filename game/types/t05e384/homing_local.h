// The fields and steps of the homing enemy 0x05E7A2 that its three files share.
#pragma once

#include <cstdint>

#include "game/types/t05e384/local.h"

namespace t05e384_steps {

namespace seeker {
constexpr uint32_t move_speed = 0x30;    // byte: speed byte of the velocity steps
constexpr uint32_t step_timer = 0x31;    // byte: countdown of the current state
constexpr uint32_t phase_count = 0x38;   // word: the chase's count, the vanish countdown
constexpr uint32_t release_y = 0x46;     // word: whole y at which a captured object leaves
constexpr uint32_t hit_guard = 0x4C;     // byte: countdown before the next partner test
constexpr uint32_t contact_guard = 0x4D; // byte: countdown before the next contact reaction
constexpr uint32_t anim_word = 0x4E;     // word: timer and index of animate_object
constexpr uint32_t probe_result = 0x1F;  // byte: the movement pass's probe, non-zero blocked

constexpr uint32_t walk_lists = 0x05F05A;   // ROM longs by 8-way direction
constexpr uint32_t flight_lists = 0x05F07A; // ROM longs by 8-way direction
constexpr uint32_t end_lists = 0x05F09A;    // ROM longs by 8-way direction
} // namespace seeker

// The 8-way direction of a heading: ((h + 0x10) >> 5) & 7 (moveq #0; move.b; addi.b; lsr.b),
// the caller charging the move.b.
inline uint32_t eighth(uint8_t h) {
    charge(4 + 8 + 16); // moveq #0,d0; addi.b #$10,d0; lsr.b #5,d0
    return uint8_t(h + 0x10) >> 5;
}
// The ROM list that a table of 8 longs holds for the heading of the object.
inline uint32_t list_for_heading(uint32_t a0, uint32_t lists) {
    uint32_t d = eighth(object_read8(a0, slot::heading));
    // move.b $25(a0),d0; add.w d0,d0; add.w d0,d0; lea lists,a1; movea.l 0(a1,d0.w),a1
    charge(12 + 4 + 4 + 12 + 18);
    return data32(lists + 4 * d);
}

// A probe contact: the low byte of the movement pass's probe is non-zero.
inline bool probe_contact(uint32_t a0) {
    return !beq_s(get8(a0, seeker::probe_result) == 0);
}

// jsr heading_from_velocity on a wall contact: the heading turns through the rebound table of
// the terrain met, and the enemy keeps the velocity it had (the rebound's own velocity from the
// new heading is put back at once).
inline void turn_off_wall(uint32_t a0) {
    uint32_t vx = object_read32(a0, slot::vel_x), vy = object_read32(a0, slot::vel_y);
    rebuild_velocity(a0);
    object_write32(a0, slot::vel_x, vx);
    object_write32(a0, slot::vel_y, vy);
}

// g := (heading + 0x10) & 0xF8.
inline uint8_t rounded_heading(uint32_t a0) {
    charge(12 + 8 + 8); // move.b $25(a0),d0; addi.b #$10,d0; andi.b #$F8,d0
    return uint8_t((object_read8(a0, slot::heading) + 0x10) & 0xF8);
}

// moveq #$70,d0; jsr move_object_to_pool.
inline void move_to_flight_pool(uint32_t a0) {
    uint32_t d0 = 0x70, a1 = 0;
    charge(4); // moveq #$70,d0
    charge_jsr_abs_l();
    move_object_to_pool(d0, a0, a1);
}

// homing_walk.cpp
void seeker_walk_animation(uint32_t a0);
void seeker_move_step(uint32_t a0);
// homing_stops.cpp
void seeker_face_and_stop(uint32_t a0);

} // namespace t05e384_steps
