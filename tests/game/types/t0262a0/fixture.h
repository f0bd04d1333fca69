// Shared set-up of the tests of the effect objects and the walker: a synthetic ROM with the
// handler table entries, a pool for the children, the sound table, and frames run by the
// object runner of group 2, where the objects under test live.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/types/t0262a0/t0262a0.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace t0262a0_test {

using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;
using family_test::put_sound_table;
using family_test::run_frame;
using family_test::sounds;

constexpr uint32_t own = 0xFEDA60;        // the slot under test: the first slot of group 2
constexpr uint32_t pool_first = 0xFEFB60; // group 6: the pool the children use
constexpr uint8_t child_pool = 0x10;
constexpr uint16_t child_type = 0x0044;   // type id of every child
constexpr uint16_t effect_type = 0x0100;  // handler ids of the types under test
constexpr uint16_t burst_type = 0x0104;
constexpr uint16_t walker_type = 0x0108;

inline void put_handlers(SyntheticRom& rom) {
    rom.put32(runner::object_handler_table + effect_type, 0x0262A0);
    rom.put32(runner::object_handler_table + burst_type, 0x026676);
    rom.put32(runner::object_handler_table + walker_type, 0x063FBA);
}

// A pool of `count` slots of group 6 for the child type.
inline void put_child_pool(SyntheticRom& rom, uint16_t count) {
    put_type(rom, child_type, 0x0000, 0x0000, 0x0000, child_pool, 0);
    put_pool(rom, child_pool, pool_first, count, 0x60);
}

// A spawn record of the child type with offsets 0; its sprite code is the record offset.
inline void put_record(SyntheticRom& rom, uint32_t offset, uint16_t state = 0) {
    put_spawn_record(rom, offset, 0, 0, child_type, uint16_t(offset), 0x0000, 0x0000, state);
}

// A 0-terminated sprite-code list.
inline void put_list(SyntheticRom& rom, uint32_t address, std::vector<uint16_t> codes) {
    codes.push_back(0);
    for (uint16_t c : codes) {
        rom.put16(address, c);
        address += 2;
    }
}

constexpr family_test::PoolSlots pool_slot{pool_first};

inline uint32_t live_children(uint16_t count) {
    return family_test::live_of_type(pool_first, count);
}

// Board set-up for a frame test: sounds allowed and logged, the random seed given.
inline void start_game(RamView ram, uint16_t seed = 0) {
    ram.w16(core::game_active, 0xFFFF);
    ram.w16(core::random_seed, seed);
    capture_sound_commands();
}

// The seed that makes the next draw return r.
constexpr uint16_t seed_for(uint16_t r) { return uint16_t(r + 0x61D7); }
// The draw after r.
constexpr uint16_t next_draw(uint16_t r) { return uint16_t(r - 0x61D7); }

} // namespace t0262a0_test
