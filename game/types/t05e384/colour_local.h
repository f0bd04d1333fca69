// The fields and steps of the colour-script object 0x061172 that its files share.
#pragma once

#include <cstdint>

#include "game/types/t05e384/local.h"

namespace t05e384_steps {

namespace colour {
constexpr uint32_t script_timer = 0x30;      // word
constexpr uint32_t script_phase = 0x32;      // word
constexpr uint32_t script_count = 0x34;      // word
constexpr uint32_t script_param = 0x36;      // word
constexpr uint32_t script_step_timer = 0x38; // word
constexpr uint32_t group_list = 0x40;        // long: ROM address of group words
} // namespace colour

// move.w field(a0),d0; ori.w #bits,d0; jsr apply_palette_group_lo / _hi.
inline void field_lo(uint32_t a0, uint32_t field, Imm16 bits) {
    uint16_t group = uint16_t(object_read16(a0, field) | bits.value);
    charge(12 + 8); // move.w field(a0),d0; ori.w #bits,d0
    palette_lo_d0(group);
}
inline void field_hi(uint32_t a0, uint32_t field, Imm16 bits) {
    uint16_t group = uint16_t(object_read16(a0, field) | bits.value);
    charge(12 + 8); // move.w field(a0),d0; ori.w #bits,d0
    palette_hi_d0(group);
}

// clr.b $15(a0).
inline void pin(uint32_t a0) { put8(a0, slot::cull_margin, 0); }

} // namespace t05e384_steps
