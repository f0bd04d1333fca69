// Steps shared by the state routines of the family: the shared field, spawn, sound, score,
// palette, draw-key and footprint steps it calls (game/objects, each named below with its set),
// and the steps on the state byte +0x21 that three of the four handlers dispatch on.
#pragma once

#include <cstdint>
#include <utility>

#include "game/flow/flow.h"
#include "game/objects/steps.h"
#include "game/types/t054130/t054130.h"

namespace t054130_steps {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::add16;
using field_steps::add8;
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
using field_steps::set_bits;
using field_steps::set_state;
// call_steps (game/objects/call_steps.h)
using call_steps::grid_add;
using call_steps::grid_remove;
// register_steps (game/objects/register_steps.h)
using register_steps::dispatch;
using register_steps::key_from_y;
using register_steps::key_max;
using register_steps::notify;
using register_steps::notify_hit;
using register_steps::palette_list_hi;
using register_steps::palette_list_lo;
// handler_steps (game/objects/handler_steps.h)
using handler_steps::add_state;
using handler_steps::animate;
using handler_steps::done;
using handler_steps::drawn;
using handler_steps::exchange;
using handler_steps::lose_point;
using handler_steps::palette_hi;
using handler_steps::palette_lo;
using handler_steps::partner;
using handler_steps::pay;
using handler_steps::pay_by_index;
using handler_steps::sound;
using handler_steps::spawn;
using handler_steps::spawn_offset;
using handler_steps::spawn_offset_untested;
using handler_steps::step_burst;
using handler_steps::take_damage;

constexpr uint32_t state_byte = 0x21;  // byte: offset into the handler's state table
constexpr uint32_t piece_index = 0x20; // byte of the target 0x054D16

// The state byte +0x21.
inline void set_state_byte(uint32_t a, rt::Imm8 s) { put8(a, state_byte, s); }
inline uint8_t add_state_byte(uint32_t a, rt::Imm8 v) { return add8(a, state_byte, v); }

// moveq #0,d0; move.b $21(a0),d0; lea table,a1; movea.l (a1,d0.w),a1; jsr (a1): the routine
// that the ROM state table names for the state byte; an address outside the set runs nothing.
inline void dispatch_byte(M68kRegs& r, uint32_t table, const M68kCallSet& set) {
    uint8_t state = object_read8(r.a[0], state_byte);
    r.d[0] = state;
    r.a[1] = table;
    rt::charge(4 + 12 + 12); // moveq #0,d0; move.b $21(a0),d0; lea table,a1
    uint32_t target = rt::data32(table + state);
    r.a[1] = target;
    rt::charge(18); // movea.l (a1,d0.w),a1
    rt::charge_jsr_ind(); // jsr (a1)
    m68k_call_known(set, target, r);
}

} // namespace t054130_steps
