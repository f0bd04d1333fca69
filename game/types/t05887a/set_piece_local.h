// Steps shared by the state routines of the set piece 0x05887A. The field, spawn, sound, score,
// animation and draw-key steps are those of the handler family 0512F8 (game/types/t0512f8/
// local.h); this header adds the set piece's own fields and the stage words it shares.
#pragma once

#include <cstdint>

#include "game/flow/flow.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t05887a/t05887a.h"
#include "game/objects/steps.h"

namespace set_piece {

using namespace field_steps;
using namespace handler_steps;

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
inline uint32_t spawn_untested(M68kRegs& r, const Imm16& record) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record.value);
    rt::charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return r.a[1];
}

} // namespace set_piece
