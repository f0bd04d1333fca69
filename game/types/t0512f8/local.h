// The shared steps that the routines of the family call, each brought in by name into the one
// namespace that every source of the folder brings in (`using namespace t0512f8_steps;`).
#pragma once

#include "game/objects/steps.h"

namespace t0512f8_steps {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::add16;
using field_steps::add8;
using field_steps::clear_bits;
using field_steps::count_wrapped;
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::get16;
using field_steps::get32;
using field_steps::get8;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put32;
using field_steps::put8;
using field_steps::set_bits;
using field_steps::set_state;
using field_steps::test_bits;
// call_steps (game/objects/call_steps.h)
using call_steps::grid_add;
using call_steps::grid_remove;
// register_steps (game/objects/register_steps.h)
using register_steps::free_spawn_slots;
using register_steps::jump;
using register_steps::key_clear;
using register_steps::key_from_y;
using register_steps::key_max;
using register_steps::notify;
using register_steps::notify_hit;
using register_steps::palette_list_hi;
using register_steps::palette_list_lo;
using register_steps::random;
// handler_steps (game/objects/handler_steps.h)
using handler_steps::add_state;
using handler_steps::animate;
using handler_steps::done;
using handler_steps::drawn;
using handler_steps::exchange;
using handler_steps::lose_point;
using handler_steps::palette_field_hi;
using handler_steps::palette_hi;
using handler_steps::palette_lo;
using handler_steps::partner;
using handler_steps::pay;
using handler_steps::pay_amount;
using handler_steps::pay_by_index;
using handler_steps::run_state_then_key;
using handler_steps::sound;
using handler_steps::spawn;
using handler_steps::spawn_from_field;
using handler_steps::spawn_offset;
using handler_steps::spawn_offset_untested;
using handler_steps::take_damage;

} // namespace t0512f8_steps
