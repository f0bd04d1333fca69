// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t0207ea/t0207ea.h"

// clang-format off
void multipart_enemy_update(M68kRegs&) {} M68K_ROUTINE(0x0207EA, multipart_enemy_update, "multipart_enemy_update"); // does nothing yet
void object_02100C_update(M68kRegs&) {} M68K_ROUTINE(0x02100C, object_02100C_update, "object_02100C_update"); // does nothing yet
void object_02126E_update(M68kRegs&) {} M68K_ROUTINE(0x02126E, object_02126E_update, "object_02126E_update"); // does nothing yet
void object_021728_update(M68kRegs&) {} M68K_ROUTINE(0x021728, object_021728_update, "object_021728_update"); // does nothing yet
void object_022414_update(M68kRegs&) {} M68K_ROUTINE(0x022414, object_022414_update, "object_022414_update"); // does nothing yet
void object_022DC4_update(M68kRegs&) {} M68K_ROUTINE(0x022DC4, object_022DC4_update, "object_022DC4_update"); // does nothing yet
// clang-format on
