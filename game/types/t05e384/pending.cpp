// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t05e384/t05e384.h"
#include "game/objects/runners.h"

// clang-format off
void object_05F7DE_update(uint32_t) {} OBJECT_HANDLER(0x05F7DE, object_05F7DE_update); // does nothing yet
void player_marker_1_update(uint32_t) {} OBJECT_HANDLER(0x062D70, player_marker_1_update); // does nothing yet
void player_marker_2_update(uint32_t) {} OBJECT_HANDLER(0x062DB8, player_marker_2_update); // does nothing yet
void player_marker_3_update(uint32_t) {} OBJECT_HANDLER(0x062E00, player_marker_3_update); // does nothing yet
void follower_marker_update(uint32_t) {} OBJECT_HANDLER(0x062E54, follower_marker_update); // does nothing yet
// clang-format on
