// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t048bf0/t048bf0.h"
#include "game/objects/runners.h"

// clang-format off
void layer_enemy_049864_update(uint32_t) {} OBJECT_HANDLER(0x049864, layer_enemy_049864_update); // does nothing yet
void large_enemy_049E54_update(uint32_t) {} OBJECT_HANDLER(0x049E54, large_enemy_049E54_update); // does nothing yet
void round_end_object_04A27E_update(uint32_t) {} OBJECT_HANDLER(0x04A27E, round_end_object_04A27E_update); // does nothing yet
void large_enemy_04A534_update(uint32_t) {} OBJECT_HANDLER(0x04A534, large_enemy_04A534_update); // does nothing yet
void object_04A9CE_update(uint32_t) {} OBJECT_HANDLER(0x04A9CE, object_04A9CE_update); // does nothing yet
void object_04AA44_update(uint32_t) {} OBJECT_HANDLER(0x04AA44, object_04AA44_update); // does nothing yet
void object_04AB64_update(uint32_t) {} OBJECT_HANDLER(0x04AB64, object_04AB64_update); // does nothing yet
void object_04AB7C_update(uint32_t) {} OBJECT_HANDLER(0x04AB7C, object_04AB7C_update); // does nothing yet
void object_04AB9C_update(uint32_t) {} OBJECT_HANDLER(0x04AB9C, object_04AB9C_update); // does nothing yet
void object_04ACAC_update(uint32_t) {} OBJECT_HANDLER(0x04ACAC, object_04ACAC_update); // does nothing yet
void object_04AEC0_update(uint32_t) {} OBJECT_HANDLER(0x04AEC0, object_04AEC0_update); // does nothing yet
// clang-format on
