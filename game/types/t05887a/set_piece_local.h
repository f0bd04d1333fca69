// Steps shared by the state routines of the set piece 0x05887A. The field, spawn, sound, score,
// animation and draw-key steps are the shared ones, each brought in below from the set that
// declares it (game/objects); this header adds the set piece's own fields and the stage words
// it shares.
#pragma once

#include <cstdint>

#include "game/flow/flow.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t05887a/t05887a.h"
#include "game/objects/steps.h"

namespace set_piece {

// The immediates (game/routine.h).
using rt::Imm16;

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::add16;
using field_steps::add8;
using field_steps::copy16;
using field_steps::copy8;
using field_steps::count_wrapped;
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::get16;
using field_steps::get32;
using field_steps::get8;
using field_steps::put16;
using field_steps::put8;
using field_steps::put_address;
using field_steps::set_bits;
using field_steps::set_state;
using field_steps::test_bits;
// register_steps (game/objects/register_steps.h)
using register_steps::dispatch;
using register_steps::key_max;
// handler_steps (game/objects/handler_steps.h)
using handler_steps::add_state;
using handler_steps::animate;
using handler_steps::done;
using handler_steps::lose_point;
using handler_steps::partner;
using handler_steps::pay;
using handler_steps::pay_by_index;
using handler_steps::sound;
using handler_steps::spawn;
using handler_steps::spawn_offset_untested;
using handler_steps::step_burst;
using handler_steps::take_damage;

// Fields of the set piece's objects.
constexpr uint32_t hit_allowance = slot::heading; // byte: contacts a hit target still accepts
constexpr uint32_t count_word = 0x34;     // word: score index, shared hit count, published count
constexpr uint32_t hits_scored = 0x38;    // word: scoring hits, then the rest y once jumped away
constexpr uint32_t partner_object = 0x44; // long: the partner of a breakable target
constexpr uint32_t hit_anim_count = slot::flash_source; // word: breakable target's animation

// The two published stage objects that the covers drive.
using stage_object::published_object_a;
using stage_object::published_object_b;

// A stored object address read from a RAM long into a1.
inline uint32_t read_object_long(uint32_t address) {
    rt::charge(20); // movea.l address,a1
    return rt::read32(address);
}

// A spawn whose result is used without a test (a1 holds 0 when the pool was full): move.w
// #record,d0; jsr spawn_child_object.
inline uint32_t spawn_untested(M68kRegs& r, Imm16 record) {
    return spawn_record_untested(r, record);
}

} // namespace set_piece
