// The walker's fields, ROM tables and the movement steps that its state routines share.
// Register roles: a0 the walker; d0 a direction, d1 a speed byte, d2/d3 the X/Y velocity of a
// direction; a1 the look record, a list or the nearest player.
#pragma once

#include <cstdint>

#include "game/types/t0262a0/local.h"

namespace walker {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::set_state;
// register_steps (game/objects/register_steps.h)
using register_steps::find_nearest;
using register_steps::store_velocity;

// Fields of the walker's slot.
constexpr uint32_t probe_cell_low = 0x1F;  // byte: non-zero when the way ahead is blocked
constexpr uint32_t step_count = 0x30;      // byte
constexpr uint32_t tick_count = 0x31;      // byte
constexpr uint32_t anim_frame_time = 0x32; // byte; word +0x32 from the look record
constexpr uint32_t launch_speed = 0x33;    // byte
constexpr uint32_t look = 0x34;            // long: the look record
constexpr uint32_t script = 0x38;          // long: the next script step; carried off: target x
constexpr uint32_t checkpoint_x = 0x3C;    // word; carried off: long target y
constexpr uint32_t checkpoint_y = 0x3E;    // word
constexpr uint32_t release_y = 0x46;       // word
constexpr uint32_t aim_dir = 0x48;         // byte
constexpr uint32_t target_heading = 0x49;  // byte
constexpr uint32_t turn_timer = 0x4A;      // byte
constexpr uint32_t contact_timer = 0x4B;   // byte
constexpr uint32_t placement_word = 0x4C;  // word
constexpr uint32_t saved_state = 0x50;     // word

// Offsets in the look record.
constexpr uint32_t look_flight_b = 0x20;   // 8 longs
constexpr uint32_t look_flight_a = 0x40;   // 8 longs
constexpr uint32_t look_stand_base = 0x60; // word
constexpr uint32_t look_along_base = 0x62; // word
constexpr uint32_t look_away_base = 0x64;  // word
constexpr uint32_t look_timing = 0x66;     // word

constexpr uint32_t speed_class_table = 0x02718C; // ROM bytes by anim_index / 2
constexpr uint32_t burst_record = 0x3500;        // spawn records 0x3500-0x3570

using t0262a0_steps::d8;

// The shared steps, each called with a bsr and ending in its return.
void step_from_heading(M68kRegs& r);
void velocity_from_heading(M68kRegs& r);
void object_063FBA_set_knock_velocity(M68kRegs& r);
void object_063FBA_set_knock_step(M68kRegs& r);
void object_063FBA_set_launch_velocity(M68kRegs& r);
void object_063FBA_face_and_stop(M68kRegs& r);
void object_063FBA_walk_step(M68kRegs& r);
// True when the walker passed its next 8-pixel checkpoint.
bool object_063FBA_pass_checkpoint(M68kRegs& r);
void object_063FBA_read_script_step(M68kRegs& r);

// The callers' forms: bsr to a step.
inline void call(void (*step)(M68kRegs&), M68kRegs& r) {
    charge_bsr_w();
    step(r);
}
// The script step of the states: read the step, then its velocity and probe step.
inline void script_step(M68kRegs& r) {
    call(object_063FBA_read_script_step, r);
    call(velocity_from_heading, r);
    call(step_from_heading, r);
}
// object_063FBA_walk_step, then object_063FBA_pass_checkpoint: true when the checkpoint was passed.
inline bool walk(M68kRegs& r) {
    call(object_063FBA_walk_step, r);
    charge_bsr_w();
    return object_063FBA_pass_checkpoint(r);
}

// The direction from the walker to the object a1 (x and y words), plain or scaled.
inline uint8_t angle_to(M68kRegs& r, bool scaled) {
    return register_steps::angle_to_slot(r, r.a[1], scaled);
}

// The state routines that the script states call at once.
void object_063FBA_script_toward_player(M68kRegs& r); // 0x0273D6
void object_063FBA_script_at_random(M68kRegs& r);     // 0x027410

// The walker's reaction to a hit, after the state routine.
void object_063FBA_take_hit(M68kRegs& r); // 0x0276D0

} // namespace walker
