// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t02b092/t02b092.h"

// clang-format off
void enemy_generator_update(M68kRegs&) {} M68K_ROUTINE(0x02BFD8, enemy_generator_update, "enemy_generator_update"); // does nothing yet
// clang-format on
