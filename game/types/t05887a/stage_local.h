// Steps shared by the state routines of the stage object 0x05BFFC. The field, spawn, sound,
// draw-key and animation steps are those of the handler family 0512F8 (game/types/t0512f8/
// local.h); this header adds the object's own fields. Each file registers the routines of the
// handler's routine set that it holds. Register roles: a0 the object, a1 a new
// slot or the linked object, d0 an argument or a service's result, d5 the collision-grid
// probe's result.
#pragma once

#include <cstdint>

#include "game/flow/flow.h"
#include "game/objects/steps.h"
#include "game/types/t05887a/t05887a.h"

namespace stage_object {

using namespace field_steps;
using namespace handler_steps;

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
