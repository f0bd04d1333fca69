// Object types of the handler family 0512F8: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

// RAM shared with the stage objects that watch these enemies.
namespace t0512f8 {
// One kill byte per walker group 0x20-0x50: each destroyed member sets the next bit; the
// stage's colour object clears them (as one long) and consumes a byte that reaches 0xFF.
constexpr uint32_t group_kill_bits = 0xFF2CA2; // 4 bytes
// One bit per destroyed nine-part piece; read by the colour script object.
constexpr uint32_t piece_done_bits = 0xFF2CA6; // long
// Destroyed nine-part pieces per hitter (hit class & 3); cleared as one long.
constexpr uint32_t piece_kill_counts = 0xFF2CAA; // 4 bytes
// Re-entries left per walker group 0x20-0x50; set by the stage's colour object.
constexpr uint32_t group_reentry_counts = 0xFF2CAE; // 4 bytes
} // namespace t0512f8

void object_0512F8_update(uint32_t& a0); // 0x0512F8
void object_051DAA_update(uint32_t a0); // 0x051DAA
void multipart_enemy_0523BE_update(uint32_t& a0); // 0x0523BE
void multipart_structure_052D66_update(uint32_t& a0); // 0x052D66
void four_way_mover_053B80_update(uint32_t a0); // 0x053B80
void object_053EE6_update(uint32_t a0); // 0x053EE6

// The shared wait of multi-part parents (0x052B88): frees the object in the first call that
// finds its mask byte +0x44 empty. Also the states 0x056ED4 and 0x056FD0 of the largest
// structure, 0x0552D4.
void free_object_when_clear(M68kRegs& r); // 0x052B88
