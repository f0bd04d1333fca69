// Steps shared by the round-exit objects, the counted spawner, the closing piece, the text
// pages, the palette animator, the followers, the movers, the colour cyclers and the player
// relocation events of the family 0708E8. The field, spawn and draw-key steps are those of the
// handler family 0512F8 (game/objects/handler_steps.h), the dispatch on another state word, the
// handler that runs it, the countdowns and the RAM word the shared ones
// (game/objects/call_steps.h, game/objects/field_steps.h); this header adds the steps on a
// player slot. Register roles: a0 the object, a1 a new slot, a linked object or a player
// slot, d0 the state word of the dispatch or a service's argument.
#pragma once

#include <cstdint>

#include "game/objects/runners.h"
#include "game/players/player_record.h"
#include "game/objects/steps.h"
#include "game/types/t0708e8/t0708e8.h"

namespace exit_steps {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::add16;
using field_steps::clear_bits;
using field_steps::count_below_zero;
using field_steps::free_slot;
using field_steps::get16;
using field_steps::get32;
using field_steps::put16;
using field_steps::put32;
using field_steps::put8;
using field_steps::ram_word;
using field_steps::set_bits;
using field_steps::set_state;
// call_steps (game/objects/call_steps.h)
using call_steps::grid_add;
using call_steps::run_state_on;
using call_steps::set_cursor;
// register_steps (game/objects/register_steps.h)
using register_steps::dispatch;
using register_steps::key_clear;
using register_steps::key_max;
// handler_steps (game/objects/handler_steps.h)
using handler_steps::done;
using handler_steps::spawn;
using handler_steps::spawn_offset;
using handler_steps::spawn_offset_untested;

// The state word of the types whose table is indexed by +0x30.
constexpr uint32_t state_30 = 0x30;

// lea slot,a1: the player slot of index i (0-2).
inline uint32_t player_slot_at(uint32_t i) {
    rt::charge(12); // lea slot,a1
    return players::slot_address(i);
}

// tst.w (a1); beq.s: true when the player slot is present.
inline bool present(uint32_t a1) {
    rt::charge(8); // tst.w (a1)
    return !beq_s(object_read16(a1, slot::handler_id) == 0);
}

// btst #3,$4E(a1); bne.s: true while the player is in play.
inline bool in_play(uint32_t a1) {
    rt::charge(16); // btst #3,$4E(a1)
    return !bne_s(
        (object_read8(a1, player_slot::player_state_bits) & player_state_bit::out_of_play) != 0);
}

} // namespace exit_steps
