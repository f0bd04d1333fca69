// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t022f22/t022f22.h"

// clang-format off
void object_022F22_update(M68kRegs&) {} M68K_ROUTINE(0x022F22, object_022F22_update, "object_022F22_update"); // does nothing yet
// clang-format on
