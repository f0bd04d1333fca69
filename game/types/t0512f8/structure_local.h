// Fields and shared steps of the multi-part structure 0x052D66 (structure_052d66.cpp and
// structure_052d66_rearm.cpp).
#pragma once

#include <cstdint>
#include <utility>

#include "game/types/t0512f8/local.h"
#include "game/types/t0512f8/t0512f8.h"

namespace structure_052D66 {

constexpr uint32_t rebuilds_left = 0x02; // word: destructions left before a wreck
constexpr uint32_t flash_frame = 0x30;   // word: the hit flash, or a wreck's group word
constexpr uint32_t colour_group = 0x34;  // word: 12 bits
constexpr uint32_t build_state = 0x36;   // word: the follow-up's state
constexpr uint32_t follow_up = 0x38;     // long: the follow-up object of a cleared parent
constexpr uint32_t parts_mask = 0x44;    // byte of the parent
constexpr uint32_t parent_hits = 0x46;   // word of the parent
constexpr uint32_t drawn_mark = 0x48;    // byte

// move.w $34(a0),d0; ori.w #bits,d0; jsr apply_palette_group_hi.
inline void colour(M68kRegs& r, rt::Imm16 bits) {
    handler_steps::palette_field_hi(r, colour_group, bits);
}

} // namespace structure_052D66
