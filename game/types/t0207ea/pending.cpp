// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t0207ea/t0207ea.h"
#include "game/objects/runners.h"

// clang-format off
void multipart_enemy_update(uint32_t) {} OBJECT_HANDLER(0x0207EA, multipart_enemy_update); // does nothing yet
void object_02100C_update(uint32_t) {} OBJECT_HANDLER(0x02100C, object_02100C_update); // does nothing yet
void object_02126E_update(uint32_t) {} OBJECT_HANDLER(0x02126E, object_02126E_update); // does nothing yet
void object_021728_update(uint32_t) {} OBJECT_HANDLER(0x021728, object_021728_update); // does nothing yet
void tile_enemy_0218C4_update(uint32_t) {} OBJECT_HANDLER(0x0218C4, tile_enemy_0218C4_update); // does nothing yet
void tile_enemy_021A8A_update(uint32_t) {} OBJECT_HANDLER(0x021A8A, tile_enemy_021A8A_update); // does nothing yet
void tile_enemy_021B44_update(uint32_t) {} OBJECT_HANDLER(0x021B44, tile_enemy_021B44_update); // does nothing yet
void tile_enemy_021C4C_update(uint32_t) {} OBJECT_HANDLER(0x021C4C, tile_enemy_021C4C_update); // does nothing yet
void tile_enemy_021E26_update(uint32_t) {} OBJECT_HANDLER(0x021E26, tile_enemy_021E26_update); // does nothing yet
void tile_enemy_021F54_update(uint32_t) {} OBJECT_HANDLER(0x021F54, tile_enemy_021F54_update); // does nothing yet
void tile_enemy_0220D2_update(uint32_t) {} OBJECT_HANDLER(0x0220D2, tile_enemy_0220D2_update); // does nothing yet
void object_022414_update(uint32_t) {} OBJECT_HANDLER(0x022414, object_022414_update); // does nothing yet
void turret_02276A_update(uint32_t) {} OBJECT_HANDLER(0x02276A, turret_02276A_update); // does nothing yet
void object_022DC4_update(uint32_t) {} OBJECT_HANDLER(0x022DC4, object_022DC4_update); // does nothing yet
// clang-format on
