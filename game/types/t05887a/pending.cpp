// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t05887a/t05887a.h"
#include "game/objects/runners.h"

// clang-format off
void object_05D94C_update(uint32_t&) {} OBJECT_HANDLER(0x05D94C, object_05D94C_update); // does nothing yet
// clang-format on
