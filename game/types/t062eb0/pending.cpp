// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t062eb0/t062eb0.h"
#include "game/objects/runners.h"

// clang-format off
void object_066AB0_update(uint32_t) {} OBJECT_HANDLER(0x066AB0, object_066AB0_update); // does nothing yet
void object_066B9E_update(uint32_t) {} OBJECT_HANDLER(0x066B9E, object_066B9E_update); // does nothing yet
void object_066D5C_update(uint32_t) {} OBJECT_HANDLER(0x066D5C, object_066D5C_update); // does nothing yet
// clang-format on
