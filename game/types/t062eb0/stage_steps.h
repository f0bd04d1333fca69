// Steps shared by the stage countdown, the pair trigger, the rising head, the leftward flyers,
// the short-lived animations, the aiming shooter, the side spawner and the followers. The
// field, spawn, sound, score and draw-key steps are those of the handler family 0512F8
// (game/objects/handler_steps.h), the dispatch on another state field and the spawn at a
// world position the shared ones (game/objects/call_steps.h); this header adds the RAM word
// steps. Register roles: a0 the object, a1 a new slot or a linked object, d0 a record offset
// or a result, d2/d3 a spawn's x and y.
#pragma once

#include <cstdint>
#include <utility>

#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/objects/steps.h"
#include "game/types/t062eb0/t062eb0.h"

namespace t062eb0_steps {

using namespace field_steps;
using namespace handler_steps;

// Fields of other types that the family's spawners write into a new object after its spawn
// (what the values do belongs to the new object's type).
constexpr uint32_t spawned_param_1 = 0x48; // word
constexpr uint32_t spawned_param_2 = 0x4A; // word
constexpr uint32_t spawned_leader = 0x4C;  // long: the object (or long) the new one follows

// move.w #v,abs.l (clr.w and st abs.l alike).
inline void set_word(uint32_t address, const rt::Imm16& v) {
    rt::store_word(address, v);
}
// Bits set in a RAM word.
inline void or_word(uint32_t address, const rt::Imm16& bits) {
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
inline bool spawn_record_in_d0(M68kRegs& r) {
    uint32_t z = 0;
    charge_jsr_abs_l();
    spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return !beq_s(rt::z_word(z));
}

} // namespace t062eb0_steps
