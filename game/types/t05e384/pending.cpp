// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t05e384/t05e384.h"
#include "game/objects/runners.h"

// clang-format off
void background_spawner_05E384_update(uint32_t) {} OBJECT_HANDLER(0x05E384, background_spawner_05E384_update); // does nothing yet
void background_spawner_05E564_update(uint32_t) {} OBJECT_HANDLER(0x05E564, background_spawner_05E564_update); // does nothing yet
void deferred_spawn_update(uint32_t) {} OBJECT_HANDLER(0x05E78E, deferred_spawn_update); // does nothing yet
void object_05F7DE_update(uint32_t) {} OBJECT_HANDLER(0x05F7DE, object_05F7DE_update); // does nothing yet
void player_marker_1_update(uint32_t) {} OBJECT_HANDLER(0x062D70, player_marker_1_update); // does nothing yet
void player_marker_2_update(uint32_t) {} OBJECT_HANDLER(0x062DB8, player_marker_2_update); // does nothing yet
void player_marker_3_update(uint32_t) {} OBJECT_HANDLER(0x062E00, player_marker_3_update); // does nothing yet
void follower_marker_update(uint32_t) {} OBJECT_HANDLER(0x062E54, follower_marker_update); // does nothing yet
// clang-format on
