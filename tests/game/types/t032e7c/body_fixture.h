// Shared set-up of the layer boss body's tests: the controller in its movement state with its
// seven parts in fixed slots, the boss tables, a child pool and the sound table.
#pragma once

#include "tests/game/types/t032e7c/fixture.h"

namespace t032e7c_body {

using namespace t032e7c_test;

constexpr uint32_t parts[7] = {0xFEE360, 0xFEE3C0, 0xFEE420, 0xFEE480,
                               0xFEE4E0, 0xFEE540, 0xFEE5A0};
// parts: 0x2AA0, hit part, 0x2AC0, gun 1, gun 2, side 1, side 2
constexpr uint32_t cannon = parts[1];
constexpr uint32_t gun_1 = parts[3];
constexpr uint32_t gun_2 = parts[4];

struct Body {
    SyntheticRom rom;
    Body() {
        put_boss_tables(rom);
        put_children(rom, 16);
        put_sound_table(rom);
        for (uint32_t state : {0x60}) put_longs(rom, 0x032E18 + state, {0x0F0000});
    }
    void place(RamView ram) const {
        ram.w16(own + slot::handler_id, 0x40);
        ram.w16(own + slot::state, 0x60);
        ram.w16(layer_boss_state, 0x40); // the ending machine idle
        ram.w32(layer_boss_slot, own);
        ram.w32(own + 0x38, parts[0]);
        ram.w32(layer_boss_hit_part, parts[1]);
        ram.w32(own + 0x40, parts[2]);
        ram.w32(layer_boss_gun_1, parts[3]);
        ram.w32(layer_boss_gun_2, parts[4]);
        ram.w32(layer_boss_side_1, parts[5]);
        ram.w32(layer_boss_side_2, parts[6]);
        ram.w32(own + slot::x, 0x04000000);
        ram.w32(own + slot::y, 0x06000000);
        for (uint32_t p : parts) {
            ram.w16(p + slot::handler_id, 0x48);
            ram.w32(p + slot::x, 0x01000000);
            ram.w32(p + slot::y, 0x02000000);
        }
        ram.w16(layer_boss_min_x, 0x300);
        ram.w16(layer_boss_max_x, 0x500);
        ram.w16(layer_boss_min_y, 0x500);
        ram.w16(layer_boss_max_y, 0x700);
    }
};

} // namespace t032e7c_body
