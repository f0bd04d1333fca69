// Shared set-up of the composite boss group's tests: one child pool for every spawn record of
// the group, fixed slots for the master, the hit part, its hitter and the three units, and the
// shared block pointing at them.
#pragma once

#include "game/flow/flow.h"
#include "game/players/player_record.h"
#include "game/types/t032e7c/composite_local.h"
#include "tests/game/types/t032e7c/fixture.h"

namespace composite_test {

using namespace t032e7c_test;
using namespace composite_boss_block;

constexpr uint32_t master_slot = own;    // group 0
constexpr uint32_t hit_part = 0xFEE3C0;  // group 3
constexpr uint32_t hitter = 0xFEE360;
constexpr uint32_t unit_slot[3] = {0xFEE420, 0xFEE480, 0xFEE4E0};

// Every record the group spawns; the child's sprite code is the record offset.
inline void put_group_children(SyntheticRom& rom, uint16_t count) {
    put_type(rom, child_type, 0x0000, 0x0000, 0x0000, child_pool, 0);
    put_pool(rom, child_pool, pool_first, count, 0x60);
    for (uint16_t rec : {0x2C70, 0x2C80, 0x2740, 0x2DE0, 0x2460, 0x3920, 0x32A0, 0x32B0, 0x32C0,
                         0x2CC0, 0x3B30, 0x3DC0, 0x2440, 0x2C90, 0x2CA0, 0x3260}) {
        put_spawn_record(rom, rec, 0, 0, child_type, rec, 0x0000, 0x0000, 0);
    }
}

// The slots of the group live, the block pointing at them, the units in their idle state.
inline void place_group(RamView ram) {
    ram.w16(master_slot + slot::handler_id, 0x40);
    ram.w16(hit_part + slot::handler_id, 0x44);
    ram.w32(composite_boss_master_obj, master_slot);
    ram.w32(composite_boss_hit_part_obj, hit_part);
    for (uint32_t i = 0; i < 3; ++i) {
        ram.w16(unit_slot[i] + slot::handler_id, 0x48);
        ram.w32(composite_boss_unit_objs + 4 * i, unit_slot[i]);
    }
}

// The first live child of the pool spawned from `record`, or 0.
inline uint32_t child_of(uint16_t count, uint16_t record) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t s = pool_slot(i);
        if (ram_read16(s) != 0 && ram_read16(s + slot::sprite_code) == record) return s;
    }
    return 0;
}

template <void (*Handler)(M68kRegs&)> void step(uint32_t slot, int frames = 1) {
    run<Handler>(slot, frames);
}

} // namespace composite_test
