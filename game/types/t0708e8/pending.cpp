// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t0708e8/t0708e8.h"
#include "game/objects/runners.h"

// clang-format off
void counted_spawner_c_update(uint32_t) {} OBJECT_HANDLER(0x074E1C, counted_spawner_c_update); // does nothing yet
// clang-format on
