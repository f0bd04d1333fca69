// Object types of the handler family 05887A: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void object_05887A_update(uint32_t a0); // 0x05887A
void row_scroll_object_05BFFC_update(uint32_t a0); // 0x05BFFC
void object_05D446_update(uint32_t a0); // 0x05D446
void object_05D94C_update(uint32_t& a0); // 0x05D94C

// ---------------------------------------------------------------------------------------------
// The stage object 0x05BFFC and the circling chaser 0x05D446.
// ---------------------------------------------------------------------------------------------

namespace stage_object {
// Longs: the two partner objects of type 0x05BFFC, written by their set-up and never cleared;
// the covers of type 0x05887A drive them through these.
constexpr uint32_t published_object_a = 0xFF2C76;
constexpr uint32_t published_object_b = 0xFF2C7A;
// The chaser's hit test, a step of its flight (a0 the chaser): a push or a knock, the score,
// and the destruction when the points run out.
void object_05D446_hit_test(M68kRegs& r);
} // namespace stage_object
