// Placeholders for routines whose own code is not written yet, one line each.
#include "game/players/players.h"

#include "game/objects/runners.h"

// Object handlers, registered so that the handler dispatch reaches them.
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
// The weapons and the ball attack.
void player_fire(uint32_t) {} // not built yet
void player_use_ball(uint32_t) {} // not built yet
// Player states of the ball, pose, burst and launch families, reached through the state table.
void player_state_00C118(uint32_t) {} OBJECT_HANDLER(0x00C118, player_state_00C118); // does nothing yet
void player_state_00C1BC(uint32_t) {} OBJECT_HANDLER(0x00C1BC, player_state_00C1BC); // does nothing yet
void player_state_00C26A(uint32_t) {} OBJECT_HANDLER(0x00C26A, player_state_00C26A); // does nothing yet
void player_state_00C2BC(uint32_t) {} OBJECT_HANDLER(0x00C2BC, player_state_00C2BC); // does nothing yet
void player_state_00CC6E(uint32_t) {} OBJECT_HANDLER(0x00CC6E, player_state_00CC6E); // does nothing yet
void player_state_00CCAC(uint32_t) {} OBJECT_HANDLER(0x00CCAC, player_state_00CCAC); // does nothing yet
void player_state_00CCEC(uint32_t) {} OBJECT_HANDLER(0x00CCEC, player_state_00CCEC); // does nothing yet
void player_state_00CD22(uint32_t) {} OBJECT_HANDLER(0x00CD22, player_state_00CD22); // does nothing yet
void player_state_00CD88(uint32_t) {} OBJECT_HANDLER(0x00CD88, player_state_00CD88); // does nothing yet
