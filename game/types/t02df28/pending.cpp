// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t02df28/t02df28.h"
#include "game/objects/runners.h"

// clang-format off
void scripted_mover_02DF28_update(uint32_t) {} OBJECT_HANDLER(0x02DF28, scripted_mover_02DF28_update); // does nothing yet
void scripted_mover_02E300_update(uint32_t) {} OBJECT_HANDLER(0x02E300, scripted_mover_02E300_update); // does nothing yet
void video_mode_object_update(uint32_t) {} OBJECT_HANDLER(0x02E6BC, video_mode_object_update); // does nothing yet
void object_02E7C0_update(uint32_t) {} OBJECT_HANDLER(0x02E7C0, object_02E7C0_update); // does nothing yet
void object_02EB1A_update(uint32_t) {} OBJECT_HANDLER(0x02EB1A, object_02EB1A_update); // does nothing yet
void object_02ECD4_update(uint32_t) {} OBJECT_HANDLER(0x02ECD4, object_02ECD4_update); // does nothing yet
void panel_02EDC2_update(uint32_t) {} OBJECT_HANDLER(0x02EDC2, panel_02EDC2_update); // does nothing yet
void panel_02FACC_update(uint32_t) {} OBJECT_HANDLER(0x02FACC, panel_02FACC_update); // does nothing yet
void panel_030752_update(uint32_t) {} OBJECT_HANDLER(0x030752, panel_030752_update); // does nothing yet
void panel_0313FE_update(uint32_t) {} OBJECT_HANDLER(0x0313FE, panel_0313FE_update); // does nothing yet
void panel_0320AC_update(uint32_t) {} OBJECT_HANDLER(0x0320AC, panel_0320AC_update); // does nothing yet
// clang-format on
