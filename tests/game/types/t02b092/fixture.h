// Shared set-up of the tests of the homing flyer and the enemy generator: a synthetic ROM with
// speed tables, a spawn pool and helpers that run a handler on a slot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/types/t02b092/t02b092.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace t02b092_test {

using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;

using family_test::own; // the slot under test (group 0)
constexpr uint32_t pool_first = 0xFEFB60; // group 6: the pool the spawns use
constexpr uint8_t pool_byte = 0x10;
constexpr uint16_t child_type = 0x0044; // type id of every spawned object
constexpr uint32_t speed_table = 0x50000;

// Every speed nibble names one table whose X entry i is i/4 pixels and Y entry i is 2i/4 + 1.
inline void put_speed_tables(SyntheticRom& rom) {
    for (uint32_t k = 0; k < 16; ++k)
        rom.put32(services::speed_table_pointers + 4 * k, speed_table);
    for (uint32_t i = 0; i < 128; ++i) rom.put32(speed_table + 4 * i, (i << 14) + 0x100);
}

// A pool of `count` slots of group 6 for the type of every spawn record.
inline void put_child_pool(SyntheticRom& rom, uint16_t count) {
    put_type(rom, child_type, 0x0000, 0x0000, 0x0000, pool_byte, 0);
    put_pool(rom, pool_byte, pool_first, count, 0x60);
}

// A spawn record with offsets 0 and the given initial state; its sprite code is the record
// offset, so that a test can tell which record made a slot.
inline void put_record(SyntheticRom& rom, uint32_t offset, uint16_t state,
                       uint16_t type = child_type) {
    put_spawn_record(rom, offset, 0, 0, type, uint16_t(offset), 0x0000, 0x0000, state);
}

constexpr family_test::PoolSlots pool_slot{pool_first};

// Live slots of the pool, optionally only those of one type.
inline uint32_t live_in_pool(uint16_t count, uint16_t type = 0) {
    return family_test::live_of_type(pool_first, count, type);
}

inline void run_flyer(uint32_t slot, M68kRegs& regs) {
    regs.a[0] = slot;
    homing_flyer_update(regs);
}
inline void run_flyer(uint32_t slot) {
    M68kRegs regs{};
    run_flyer(slot, regs);
}
inline void run_generator(uint32_t slot, M68kRegs& regs) {
    regs.a[0] = slot;
    enemy_generator_update(regs);
}
inline void run_generator(uint32_t slot) {
    M68kRegs regs{};
    run_generator(slot, regs);
}

} // namespace t02b092_test
