// Steps shared by the state routines of the stage object 0x05BFFC and the circling chaser
// 0x05D446, in the namespace of the stage object's work RAM (t05887a.h). The field, spawn,
// sound, draw-key and animation steps are the shared ones, each brought in below from the set
// that declares it (game/objects); this header adds the object's own fields. Each file
// registers the routines of the handler's routine set that it holds. Register roles: a0 the
// object, a1 a new slot or the linked object, d0 an argument or a service's result, d5 the
// collision-grid probe's result.
#pragma once

#include <cstdint>

#include "game/flow/flow.h"
#include "game/objects/steps.h"
#include "game/types/t05887a/t05887a.h"

namespace stage_object {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::add16;
using field_steps::add16_reg;
using field_steps::clear_bits;
using field_steps::count_wrapped;
using field_steps::free_slot;
using field_steps::get16;
using field_steps::get32;
using field_steps::get8;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put32;
using field_steps::put8;
using field_steps::put8_reg;
using field_steps::put_address;
using field_steps::set_bits;
using field_steps::set_state;
// register_steps (game/objects/register_steps.h)
using register_steps::dispatch;
using register_steps::free_spawn_slots;
using register_steps::key_clear;
using register_steps::key_from_y;
using register_steps::key_max;
using register_steps::random;
// handler_steps (game/objects/handler_steps.h)
using handler_steps::add_state;
using handler_steps::animate;
using handler_steps::done;
using handler_steps::pay;
using handler_steps::run_state_then_key;
using handler_steps::sound;
using handler_steps::spawn;
using handler_steps::spawn_offset;
using handler_steps::take_damage;

// Fields of the type's objects (their use depends on the kind of object).
constexpr uint32_t base_code = 0x30;      // word: display objects, the base sprite code
constexpr uint32_t countdown = 0x30;      // word: timed object, spawners
constexpr uint32_t step_timer = 0x32;     // word: display objects
constexpr uint32_t hold_timer = 0x32;     // word: group spawners
constexpr uint32_t near_request = 0x32;   // byte: view-edge spawner
constexpr uint32_t far_request = 0x33;    // byte: view-edge spawner
constexpr uint32_t frame_count = 0x34;    // word: display objects
constexpr uint32_t child_bits = 0x4C;     // byte of a child: bit 4 set by the spawners
constexpr uint32_t kind_bit = 0x52;       // byte: group 2's kind of the last release

} // namespace stage_object
