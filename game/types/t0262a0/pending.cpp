// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t0262a0/t0262a0.h"
#include "game/objects/runners.h"

// clang-format off
void object_0262A0_update(uint32_t) {} OBJECT_HANDLER(0x0262A0, object_0262A0_update); // does nothing yet
void object_026676_update(uint32_t) {} OBJECT_HANDLER(0x026676, object_026676_update); // does nothing yet
void object_063FBA_update(uint32_t&) {} OBJECT_HANDLER(0x063FBA, object_063FBA_update); // does nothing yet
// clang-format on
