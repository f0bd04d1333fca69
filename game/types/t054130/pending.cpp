// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t054130/t054130.h"
#include "game/objects/runners.h"

// clang-format off
void object_054130_update(uint32_t) {} OBJECT_HANDLER(0x054130, object_054130_update); // does nothing yet
void object_054D16_update(uint32_t) {} OBJECT_HANDLER(0x054D16, object_054D16_update); // does nothing yet
void structure_05789C_update(uint32_t&) {} OBJECT_HANDLER(0x05789C, structure_05789C_update); // does nothing yet
void ease_release_058428_update(uint32_t) {} OBJECT_HANDLER(0x058428, ease_release_058428_update); // does nothing yet
// clang-format on
