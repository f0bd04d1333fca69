// Steps shared by the stage countdown, the pair trigger, the rising head, the leftward flyers,
// the short-lived animations, the aiming shooter, the side spawner and the followers. The
// field, spawn, sound, score and draw-key steps are those of the handler family 0512F8
// (game/objects/handler_steps.h), the dispatch on another state field and the spawn at a
// world position the shared ones (game/objects/call_steps.h); this header adds the RAM word
// steps. Register roles: a0 the object, a1 a new slot or a linked object, d0 a record offset
// or a result, d2/d3 a spawn's x and y. Each shared step is brought in below from the set
// that declares it.
#pragma once

#include <cstdint>
#include <utility>

#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/objects/steps.h"
#include "game/types/t062eb0/t062eb0.h"

namespace t062eb0_steps {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::add16;
using field_steps::add32;
using field_steps::add8;
using field_steps::clear_bits;
using field_steps::copy32;
using field_steps::count_below_zero;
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
using field_steps::ram_word;
using field_steps::set_bits;
using field_steps::set_state;
using field_steps::test_bits;
// call_steps (game/objects/call_steps.h)
using call_steps::grid_add;
using call_steps::grid_remove;
// register_steps (game/objects/register_steps.h)
using register_steps::dispatch;
using register_steps::jump;
using register_steps::key_clear;
using register_steps::key_from_y;
using register_steps::key_max;
using register_steps::random;
// handler_steps (game/objects/handler_steps.h)
using handler_steps::add_state;
using handler_steps::animate;
using handler_steps::done;
using handler_steps::palette_hi;
using handler_steps::palette_lo;
using handler_steps::partner;
using handler_steps::pay;
using handler_steps::pay_amount;
using handler_steps::run_state_then_key;
using handler_steps::sound;
using handler_steps::spawn;
using handler_steps::spawn_from_field;
using handler_steps::spawn_from_field_untested;
using handler_steps::spawn_in_d0;
using handler_steps::spawn_offset;
using handler_steps::spawn_offset_untested;

// Fields of other types that the family's spawners write into a new object after its spawn
// (what the values do belongs to the new object's type).
constexpr uint32_t spawned_param_1 = 0x48; // word
constexpr uint32_t spawned_param_2 = 0x4A; // word
constexpr uint32_t spawned_leader = 0x4C;  // long: the object (or long) the new one follows

// move.w #v,abs.l (clr.w and st abs.l alike).
inline void set_word(uint32_t address, rt::Imm16 v) {
    rt::store_word(address, v);
}
// Bits set in a RAM word.
inline void or_word(uint32_t address, rt::Imm16 bits) {
    ram_write16(address, uint16_t(ram_read16(address) | bits.value));
    rt::charge(24); // ori.w #bits,address
}
// A RAM word stepped down: the new value.
inline uint16_t decrement_word(uint32_t address) {
    uint16_t v = uint16_t(ram_read16(address) - 1);
    ram_write16(address, v);
    rt::charge(20); // subq.w #1,address
    return v;
}
// move.w #$D700,hud_job_request: the HUD is cleared and redrawn.
inline void redraw_hud() {
    set_word(text::hud_job_request, 0xD700);
}

// jsr spawn_child_object with the record offset already in d0; beq.s: true when a slot came.
[[nodiscard]] inline bool spawn_record_in_d0(M68kRegs& r) {
    uint32_t z = 0;
    charge_jsr_abs_l();
    spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return !beq_s(rt::z_word(z));
}

} // namespace t062eb0_steps
