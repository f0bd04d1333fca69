// Placeholders for routines whose own code is not written yet, one line each.
#include "game/players/players.h"

#include "game/objects/runners.h"

// Object handlers, registered so that the handler dispatch reaches them.
void clamp_to_camera_view(uint32_t) {} OBJECT_HANDLER(0x00AABC, clamp_to_camera_view); // does nothing yet
void player_action_update(uint32_t) {} OBJECT_HANDLER(0x00C062, player_action_update); // does nothing yet
void attached_sprite_update(uint32_t) {} OBJECT_HANDLER(0x00D29E, attached_sprite_update); // does nothing yet
void object_00D30C_update(uint32_t) {} OBJECT_HANDLER(0x00D30C, object_00D30C_update); // does nothing yet
void object_00D34A_update(uint32_t) {} OBJECT_HANDLER(0x00D34A, object_00D34A_update); // does nothing yet
void object_00D370_update(uint32_t) {} OBJECT_HANDLER(0x00D370, object_00D370_update); // does nothing yet
void debris_b_update(uint32_t) {} OBJECT_HANDLER(0x00D382, debris_b_update); // does nothing yet
void object_00D3DE_update(uint32_t) {} OBJECT_HANDLER(0x00D3DE, object_00D3DE_update); // does nothing yet
void object_00D416_update(uint32_t) {} OBJECT_HANDLER(0x00D416, object_00D416_update); // does nothing yet
void debris_a_update(uint32_t) {} OBJECT_HANDLER(0x00D4BA, debris_a_update); // does nothing yet
void object_00D5BA_update(uint32_t) {} OBJECT_HANDLER(0x00D5BA, object_00D5BA_update); // does nothing yet
void object_00D5F6_update(uint32_t) {} OBJECT_HANDLER(0x00D5F6, object_00D5F6_update); // does nothing yet
void object_00D616_update(uint32_t) {} OBJECT_HANDLER(0x00D616, object_00D616_update); // does nothing yet
void update_players() {} // not built yet
void regroup_players() {} // not built yet
void respawn_players_on_request() {} // not built yet
void place_players_on_request() {} // not built yet
void restore_players_on_request() {} // not built yet
void count_active_players() {} // not built yet
