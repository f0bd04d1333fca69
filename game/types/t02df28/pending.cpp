// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t02df28/t02df28.h"

// clang-format off
void video_mode_object_update(M68kRegs&) {} M68K_ROUTINE(0x02E6BC, video_mode_object_update, "video_mode_object_update"); // does nothing yet
void object_02E7C0_update(M68kRegs&) {} M68K_ROUTINE(0x02E7C0, object_02E7C0_update, "object_02E7C0_update"); // does nothing yet
void object_02EB1A_update(M68kRegs&) {} M68K_ROUTINE(0x02EB1A, object_02EB1A_update, "object_02EB1A_update"); // does nothing yet
void object_02ECD4_update(M68kRegs&) {} M68K_ROUTINE(0x02ECD4, object_02ECD4_update, "object_02ECD4_update"); // does nothing yet
// clang-format on
