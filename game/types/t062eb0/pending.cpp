// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t062eb0/t062eb0.h"
#include "game/objects/runners.h"

// clang-format off
void object_065AD2_update(uint32_t) {} OBJECT_HANDLER(0x065AD2, object_065AD2_update); // does nothing yet
void object_065BD6_update(uint32_t) {} OBJECT_HANDLER(0x065BD6, object_065BD6_update); // does nothing yet
void object_065CEA_update(uint32_t) {} OBJECT_HANDLER(0x065CEA, object_065CEA_update); // does nothing yet
void object_065E04_update(uint32_t) {} OBJECT_HANDLER(0x065E04, object_065E04_update); // does nothing yet
void object_065EA8_update(uint32_t) {} OBJECT_HANDLER(0x065EA8, object_065EA8_update); // does nothing yet
void object_065FCE_update(uint32_t) {} OBJECT_HANDLER(0x065FCE, object_065FCE_update); // does nothing yet
void object_0660A6_update(uint32_t) {} OBJECT_HANDLER(0x0660A6, object_0660A6_update); // does nothing yet
void player_cutscene_update(uint32_t) {} OBJECT_HANDLER(0x0664B6, player_cutscene_update); // does nothing yet
void object_066AB0_update(uint32_t) {} OBJECT_HANDLER(0x066AB0, object_066AB0_update); // does nothing yet
void object_066B9E_update(uint32_t) {} OBJECT_HANDLER(0x066B9E, object_066B9E_update); // does nothing yet
void object_066BF4_update(uint32_t) {} OBJECT_HANDLER(0x066BF4, object_066BF4_update); // does nothing yet
void object_066C36_update(uint32_t) {} OBJECT_HANDLER(0x066C36, object_066C36_update); // does nothing yet
void object_066CEE_update(uint32_t) {} OBJECT_HANDLER(0x066CEE, object_066CEE_update); // does nothing yet
void object_066D5C_update(uint32_t) {} OBJECT_HANDLER(0x066D5C, object_066D5C_update); // does nothing yet
// clang-format on
