// Steps shared by the state routines of the family. The field, spawn, sound, score, palette,
// draw-key and footprint steps are those of the handler family 0512F8 (game/types/t0512f8/
// local.h); this header adds the steps on the state byte +0x21 that three of the four handlers
// dispatch on.
#pragma once

#include <cstdint>
#include <utility>

#include "game/flow/flow.h"
#include "game/objects/steps.h"
#include "game/types/t054130/t054130.h"

namespace pods {

using namespace field_steps;
using namespace handler_steps;

constexpr uint32_t state_byte = 0x21;  // byte: offset into the handler's state table
constexpr uint32_t piece_index = 0x20; // byte of the target 0x054D16

// The state byte +0x21.
inline void set_state_byte(uint32_t a, const Imm8& s) { put8(a, state_byte, s); }
inline uint8_t add_state_byte(uint32_t a, const Imm8& v) { return add8(a, state_byte, v); }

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

} // namespace pods
