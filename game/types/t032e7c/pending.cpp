// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t032e7c/t032e7c.h"

// clang-format off
void composite_boss_part_0370FC_update(M68kRegs&) {} M68K_ROUTINE(0x0370FC, composite_boss_part_0370FC_update, "composite_boss_part_0370FC_update"); // does nothing yet
// clang-format on
