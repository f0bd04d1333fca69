// Object types of the handler family 0552D4: handlers reached through the handler table
// (object register a0), and the work RAM that the largest structure owns.
#pragma once

#include <cstdint>

#include "board/m68k.h"

namespace t0552d4 {
// Blocks destroyed since the last block formation was built; the block damage step scores by it.
constexpr uint32_t block_kill_count = 0xFF2C74; // word
} // namespace t0552d4

// The largest structure: one handler runs the parent and every piece kind by the state word.
void structure_0552D4_update(uint32_t& a0); // 0x0552D4

// The two damage steps of its pieces: true (d0 -1, Z clear) when this call destroyed the
// object, else false (d0 0, Z set).
bool structure_0552D4_take_hit(M68kRegs& r);
bool structure_0552D4_take_block_hit(M68kRegs& r);
