// Shared set-up of the round bosses' tests: a synthetic ROM with one child pool for every spawn
// record of the family, the sound table, and helpers that run a handler on a slot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/players/player_record.h"
#include "game/types/t048bf0/t048bf0.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace t048bf0_test {

using namespace round_bosses;
using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;
using family_test::hit_by;
using family_test::put_sound_table;
using family_test::run;
using family_test::sounds;
using family_test::start_game;

using family_test::own; // the slot under test (group 0)
constexpr uint32_t other = 0xFEC7A0;      // a second object of group 0
constexpr uint32_t pool_first = 0xFF0760; // group 7: the pool of every spawn
constexpr uint8_t child_pool = 0x10;
constexpr uint16_t child_type = 0x0044;
constexpr uint32_t state_word = 0x30;

constexpr family_test::PoolSlots pool_slot{pool_first};

// A pool of `count` slots for the child type, and every record the family spawns: offsets 0,
// sprite code = the record offset.
inline void put_children(SyntheticRom& rom, uint16_t count) {
    put_type(rom, child_type, 0x0000, 0x0000, 0x0000, child_pool, 0);
    put_pool(rom, child_pool, pool_first, count, 0x60);
    for (uint16_t rec : {0x3780, 0x2DE0, 0x2700, 0x3790, 0x39B0, 0x37A0, 0x3930, 0x3940,
                         0x3BF0, 0x3B60, 0x3BD0, 0x3BE0, 0x3D30, 0x2440, 0x3B70, 0x2710,
                         0x3B80, 0x3BB0, 0x3BC0, 0x2730, 0x3B90, 0x3BA0, 0x2740, 0x3AB0}) {
        put_spawn_record(rom, rec, 0, 0, child_type, rec, 0x0000, 0x0000, 0);
    }
}

// A ROM with the sound table and a pool of `count` children.
inline SyntheticRom family_rom(uint16_t count = 16) {
    SyntheticRom rom;
    put_children(rom, count);
    put_sound_table(rom);
    return rom;
}

// Live children of the pool whose sprite code (= record) is `record` (any when 0).
inline uint32_t children(uint16_t count, uint16_t record = 0) {
    return family_test::live_children(pool_first, count, record);
}

// A live object of the given handler id at `slot_address`.
inline void place(RamView ram, uint32_t slot_address, uint16_t handler_id, uint16_t state = 0) {
    ram.w16(slot_address + slot::handler_id, handler_id);
    ram.w16(slot_address + state_word, state);
}

} // namespace t048bf0_test
