// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t0708e8/t0708e8.h"
#include "game/objects/runners.h"

// clang-format off
void follow_velocity_update(uint32_t) {} OBJECT_HANDLER(0x070FFE, follow_velocity_update); // does nothing yet
void follow_x_until_stop_update(uint32_t) {} OBJECT_HANDLER(0x07100C, follow_x_until_stop_update); // does nothing yet
void object_071048_update(uint32_t) {} OBJECT_HANDLER(0x071048, object_071048_update); // does nothing yet
void object_0711A4_update(uint32_t) {} OBJECT_HANDLER(0x0711A4, object_0711A4_update); // does nothing yet
void object_0712AA_update(uint32_t) {} OBJECT_HANDLER(0x0712AA, object_0712AA_update); // does nothing yet
void object_07132C_update(uint32_t) {} OBJECT_HANDLER(0x07132C, object_07132C_update); // does nothing yet
void counted_spawner_c_update(uint32_t) {} OBJECT_HANDLER(0x074E1C, counted_spawner_c_update); // does nothing yet
void text_pages_update(uint32_t) {} OBJECT_HANDLER(0x075AAA, text_pages_update); // does nothing yet
// clang-format on
