// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t0262a0/t0262a0.h"
#include "game/objects/runners.h"

// clang-format off
void object_063FBA_update(M68kRegs&) {} M68K_ROUTINE(0x063FBA, object_063FBA_update, "object_063FBA_update"); // does nothing yet
// clang-format on
