// Steps shared by the pick-ups, the timed events, the hit-count target, the hit counter and
// the counted spawner: field and RAM word stores, countdowns, the spawn calls of their three
// forms, sounds and the state dispatch. Every access through a slot address that a spawn
// returned or a slot holds goes through object_read*/object_write*, so a missing object
// (address 0) reads ROM and its writes are dropped. Register roles: a0 the object; a1 a new
// slot or the player slot; a2 a PlayerRecord; d0 a record offset, a sound id or a result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/steps.h"
#include "game/routine.h"
#include "game/types/t01b998/t01b998.h"

namespace t01b998_steps {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::clear_bits;
using field_steps::count_below_zero;
using field_steps::count_wrapped;
using field_steps::free_slot;
using field_steps::put16;
using field_steps::put32;
using field_steps::put8;
using field_steps::put_address;
using field_steps::set_bits;
// register_steps (game/objects/register_steps.h)
using register_steps::dispatch;
using register_steps::spawn;
using register_steps::spawn_at;
using register_steps::spawn_at_untested;
using register_steps::spawn_offset;
using register_steps::spawn_offset_untested;

// moveq #id,d0; jsr request_sound.
inline void sound(M68kRegs& r, rt::Imm16 id) {
    r.d[0] = uint32_t(int8_t(id.value));
    rt::charge(4); // moveq #id,d0
    charge_jsr_abs_l();
    request_sound(r.d[0]);
}

// move.w round_music,d0; jsr request_sound: the round's music again.
inline void round_music_again(M68kRegs& r) {
    r.d[0] = rt::set_low_word(r.d[0], ram_read16(flow::round_music));
    rt::charge(16); // move.w round_music,d0
    charge_jsr_abs_l();
    request_sound(r.d[0]);
}

} // namespace t01b998_steps

// ---------------------------------------------------------------------------------------------
// The timed events' shared steps (events.cpp).
// ---------------------------------------------------------------------------------------------

namespace t01b998_steps {

constexpr uint32_t event_state = 0x40;   // word of an event object: offset into its state table
constexpr uint32_t event_flags = 0x02;   // byte of an event object: bit 7 the burst is spawned

// The handler frame: nothing while object_freeze is set, else a jump to the routine the state
// table names for the state word +0x40; an address outside the set returns at once.
void run_event(M68kRegs& r, uint32_t table, const M68kCallSet& set);

// One countdown step; true when the time is up.
bool countdown_step();

// The first-countdown burst: once event_tick is below 256, and only once per event object,
// record 0x3EA0 at each of the positions, each spawn with its own constants. True in the call
// that spawned it.
struct Point {
    rt::Imm16 x, y;
};
bool first_countdown_burst_due(M68kRegs& r);
template <const auto& points>
bool first_countdown_burst(M68kRegs& r) {
    if (!first_countdown_burst_due(r)) return false;
    [&]<std::size_t... i>(std::index_sequence<i...>) {
        (spawn_at_untested(r, 0x3EA0, points[i].x, points[i].y), ...);
    }(std::make_index_sequence<std::size(points)>{});
    return true;
}

// move.w #v,abs.l for the words of the block and the other owners' words.
inline void set_word(uint32_t address, rt::Imm16 v) { rt::store_word(address, v); }
// ori.w #$10,hud_job_request: the seconds display.
void request_seconds_display();
// move.w #$D700,hud_job_request: the event is decided; the HUD is redrawn.
void decide_display();
// move.l #$00050000,d0; jsr add_score_all_players.
void pay_all_players(M68kRegs& r);
// cmpi.w #v,abs.l; blt.s: true when the signed word is at least v.
bool word_at_least(uint32_t address, rt::Imm16 v);

} // namespace t01b998_steps
