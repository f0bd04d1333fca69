// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t0512f8/t0512f8.h"
#include "game/objects/runners.h"

// clang-format off
void object_0512F8_update(uint32_t&) {} OBJECT_HANDLER(0x0512F8, object_0512F8_update); // does nothing yet
void object_051DAA_update(uint32_t) {} OBJECT_HANDLER(0x051DAA, object_051DAA_update); // does nothing yet
void multipart_enemy_0523BE_update(uint32_t&) {} OBJECT_HANDLER(0x0523BE, multipart_enemy_0523BE_update); // does nothing yet
void multipart_structure_052D66_update(uint32_t&) {} OBJECT_HANDLER(0x052D66, multipart_structure_052D66_update); // does nothing yet
// clang-format on
