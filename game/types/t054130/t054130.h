// Object types of the handler family 054130: the stage objects and pods 0x054130, the target
// 0x054D16, the destructible column 0x05789C and the ease-and-release objects 0x058428, with
// their handlers reached through the handler table (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

// ---------------------------------------------------------------------------------------------
// Work RAM of the family.
// ---------------------------------------------------------------------------------------------

namespace family_054130 {
// 128 bytes: entry piece_index / 2 holds the hit class of the shot that destroyed the piece of
// the target 0x054D16 with that index (cleared when the piece is set up). Other stages keep
// unrelated variables in the same bytes.
constexpr uint32_t piece_byte_table = 0xFF2C54;
} // namespace family_054130

void object_054130_update(uint32_t a0);     // 0x054130
void object_054D16_update(uint32_t a0);     // 0x054D16
void structure_05789C_update(uint32_t& a0); // 0x05789C
void ease_release_058428_update(uint32_t a0); // 0x058428

// The damage step of the target 0x054D16. d0: -1 when destroyed in this call (Z clear), else
// 0 (Z set); a1: the hit partner when one was read.
void object_054D16_take_hit(uint32_t& d0, uint32_t a0, uint32_t& a1, uint32_t& z);
