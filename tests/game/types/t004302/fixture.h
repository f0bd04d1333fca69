// Shared set-up of the family's tests: a synthetic ROM with one child pool for every spawn
// record of the family, speed tables whose entries tell their index, the sound table, and
// helpers that place objects, plant state tables and count children.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/types/t004302/t004302.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace t004302_test {

using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;
using family_test::grid_cell;
using family_test::put_grid;
using family_test::put_sound_table;
using family_test::run;
using family_test::sounds;
using family_test::start_game;

using family_test::own; // the slot under test (group 0)
constexpr uint32_t other = 0xFEC7A0;      // a second object of group 0
constexpr uint32_t hitter = 0xFEC800;     // a hitter of group 0
constexpr uint32_t pool_first = 0xFF0760; // group 7: the pool of every spawn
constexpr uint8_t child_pool = 0x10;
constexpr uint16_t child_type = 0x0044;
constexpr uint32_t speeds = 0x050000; // the speed table of every nibble

constexpr family_test::PoolSlots pool_slot{pool_first};

// Speed table entries that tell their index: X of direction d is entry ((d + 2) & 0xFC) / 4,
// Y the entry 16 further on.
inline uint32_t entry(uint32_t i) { return 0x00010000u + 0x100u * i; }
inline uint32_t x_of(uint8_t d) { return entry(((d + 2) & 0xFC) / 4); }
inline uint32_t y_of(uint8_t d) { return entry(((d + 2) & 0xFC) / 4 + 16); }

inline const std::vector<uint16_t>& family_records() {
    static const std::vector<uint16_t> records = {
        0x29C0, 0x2710, 0x2920, 0x2930, 0x25B0, 0x3FB0, 0x30C0, 0x2C50, 0x2700, 0x2750,
        0x30F0, 0x36B0, 0x36C0, 0x3F80, 0x35D0, 0x3D60, 0x3690, 0x2460, 0x37C0, 0x37D0,
        0x37E0, 0x2950, 0x2960, 0x2970, 0x3700, 0x3710, 0x3720, 0x3730, 0x3740, 0x3750,
        0x3760, 0x3770};
    return records;
}

// A pool of `count` slots for the child type, and every record the family spawns: offsets 0,
// sprite code = the record offset, state 0.
inline void put_children(SyntheticRom& rom, uint16_t count) {
    put_type(rom, child_type, 0x0000, 0x0000, 0x0000, child_pool, 0);
    put_pool(rom, child_pool, pool_first, count, 0x60);
    for (uint16_t rec : family_records())
        put_spawn_record(rom, rec, 0, 0, child_type, rec, 0x0000, 0x0000, 0);
}

inline void put_speed_tables(SyntheticRom& rom) {
    for (uint32_t k = 0; k < 16; ++k) rom.put32(services::speed_table_pointers + 4 * k, speeds);
    for (uint32_t i = 0; i < 80; ++i) rom.put32(speeds + 4 * i, entry(i));
}

// A ROM with the speed and sound tables and a pool of `count` children.
inline SyntheticRom family_rom(uint16_t count = 16) {
    SyntheticRom rom;
    put_children(rom, count);
    put_speed_tables(rom);
    put_sound_table(rom);
    return rom;
}

// The state table entry `state` of `table` names `routine`.
inline void put_state(SyntheticRom& rom, uint32_t table, uint16_t state, uint32_t routine) {
    rom.put32(table + state, routine);
}

// Live children of the pool whose sprite code (= record) is `record` (any when 0).
inline uint32_t children(uint16_t count, uint16_t record = 0) {
    return family_test::live_children(pool_first, count, record);
}
// The first live child of `record`, or 0.
inline uint32_t child(uint16_t count, uint16_t record) {
    return family_test::first_child(pool_first, count, record);
}

// All `count` pool slots taken.
inline void fill_pool(RamView ram, uint16_t count) {
    for (uint32_t i = 0; i < count; ++i) ram.w16(pool_slot(i), 0x0099);
}

// A live object of the given handler id at `slot_address`.
inline void place(RamView ram, uint32_t slot_address, uint16_t handler_id, uint16_t state = 0,
                  uint16_t x = 100, uint16_t y = 100) {
    ram.w16(slot_address + slot::handler_id, handler_id);
    ram.w16(slot_address + slot::state, state);
    ram.w16(slot_address + slot::x, x);
    ram.w16(slot_address + slot::y, y);
}

// A hitter of class `cls` doing `damage` with `heading`, recorded as the partner of `target`.
inline void hit_by(RamView ram, uint32_t target, uint8_t cls, uint8_t damage = 1,
                   uint8_t heading = 0x40) {
    ram.w16(hitter + slot::handler_id, 0x0004);
    ram.w8(hitter + slot::hit_class, cls);
    ram.w8(hitter + slot::hit_points, damage);
    ram.w8(hitter + slot::heading, heading);
    ram.w32(target + slot::hit_partner, hitter);
}

class FamilyTest : public BoardHooksTest {};

} // namespace t004302_test
