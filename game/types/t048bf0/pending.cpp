// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t048bf0/t048bf0.h"
#include "game/objects/runners.h"

// clang-format off
void layer_enemy_049864_update(uint32_t) {} OBJECT_HANDLER(0x049864, layer_enemy_049864_update); // does nothing yet
void large_enemy_049E54_update(uint32_t) {} OBJECT_HANDLER(0x049E54, large_enemy_049E54_update); // does nothing yet
void large_enemy_04A534_update(uint32_t) {} OBJECT_HANDLER(0x04A534, large_enemy_04A534_update); // does nothing yet
void object_04A9CE_update(uint32_t) {} OBJECT_HANDLER(0x04A9CE, object_04A9CE_update); // does nothing yet
// clang-format on
