// Placeholders for routines whose own code is not written yet, one line each.
#include "game/objects/objects.h"

// clang-format off
void draw_tile_block(uint32_t, uint32_t, uint32_t, uint32_t&) {} // not built yet
void erase_tile_block(uint32_t, uint32_t, uint32_t, uint32_t&) {} // not built yet
void draw_tile_block_pf1(uint32_t, uint32_t&) {} // not built yet
void draw_tile_block_pf2(uint32_t, uint32_t&) {} // not built yet
void erase_tile_block_pf1(uint32_t, uint32_t&) {} // not built yet
// clang-format on
