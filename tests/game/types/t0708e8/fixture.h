// Shared set-up of the family's tests: a synthetic ROM with a type of the family's own (group 2,
// a one-cell footprint, 100 points), one child type in group 6 whose spawn records give their
// objects the record offset as sprite code, a sound table whose effects send their own id, and
// state tables planted in the order in which a type's routines run; helpers place objects,
// link hitters, count children and fill the child pool.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/player_record.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t0708e8/t0708e8.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace t0708e8_test {

using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;
using family_test::sounds;

constexpr uint16_t own_type = 0x0060;   // the type under test
constexpr uint16_t child_type = 0x0058; // every spawned object
constexpr uint8_t own_pool = 0x04;      // group 2
constexpr uint8_t child_pool = 0x10;    // group 6
constexpr uint32_t own_first = 0xFEDA60;   // group 2, 24 slots
constexpr uint32_t child_first = 0xFEFB60; // group 6, 32 slots
constexpr uint32_t object = own_first;     // the object under test
constexpr uint32_t other = own_first + 0x60; // a second object of group 2
constexpr uint32_t hitter = 0xFF1AE0;      // group 9
constexpr uint16_t footprint = 0x20;
constexpr uint32_t player_1 = 0xFEC620;
constexpr uint32_t player_record_1 = 0xFF2800;

constexpr uint32_t child_slot(uint32_t n) { return child_first + 0x60 * n; }

struct FamilyRom {
    SyntheticRom rom;
    explicit FamilyRom(uint16_t child_count = 32) {
        put_type(rom, own_type, 0, 0, 0, own_pool, 0, footprint);
        rom.put32(services::object_type_table + 4u * own_type + 8, 0x0100);
        put_type(rom, child_type, 0, 0, 0, child_pool, 0);
        put_pool(rom, own_pool, own_first, 24, 0x60);
        put_pool(rom, child_pool, child_first, child_count, 0x60);
        // A one-cell footprint: mask bit 0, cell byte 0x5A.
        uint32_t f = services::footprint_table + footprint;
        rom.put16(f + 8, 1).put32(f + 0x0C, 0x0A0000);
        rom.put8(0x0A0000, 0x5A);
        // The own pool byte scores through the first type-points routine, into player 1's record.
        rom.put32(text::score_routine_table, 0x0032B8);
        rom.put32(text::player_record_pointers + 4, player_record_1);
        // Sounds: each effect id sends itself.
        for (uint16_t id = 1; id < 0x80; ++id) rom.put16(0x000B80 + 2 * id, id);
    }
    // A spawn record of the child type: sprite code = the record offset.
    FamilyRom& record(uint16_t offset, int16_t dx = 0, int16_t dy = 0, uint16_t state = 0) {
        put_spawn_record(rom, offset, uint16_t(dx), uint16_t(dy), child_type, offset, 0, 0, state);
        return *this;
    }
    // The state table at `table` naming `routines` for the states 0, 4, 8, ...
    FamilyRom& table(uint32_t table, std::initializer_list<uint32_t> routines) {
        uint32_t state = 0;
        for (uint32_t routine : routines) {
            rom.put32(table + state, routine);
            state += 4;
        }
        return *this;
    }
};

// Board set-up on the ROM: a game in progress, sounds logged.
struct FamilyTest {
    RoutineHarness h;
    explicit FamilyTest(const FamilyRom& r) : h(r.rom, false) {
        family_test::start_game(RamView{});
    }
    ~FamilyTest() { board_state.sound_command_hook = nullptr; }
};

// A slot of the own type at (x, y) with its state word at `state_field`.
inline void put_object(uint32_t s, uint16_t state = 0, uint16_t x = 200, uint16_t y = 100,
                       uint32_t state_field = slot::state) {
    RamView ram;
    ram.fill(s, 0x60, 0);
    ram.w16(s + slot::handler_id, own_type);
    ram.w16(s + state_field, state);
    ram.w16(s + slot::x, x);
    ram.w16(s + slot::y, y);
}

// A hitter of class `hit_class` with `damage`, linked to `target`.
inline void link_hitter(uint32_t target, uint8_t hit_class = 1, uint8_t damage = 1) {
    family_test::link_hitter(hitter, target, hit_class, damage);
}

// The collision grid's window with its origin at (x, y), ring offset 0.
inline void put_grid_origin(uint16_t x, uint16_t y) {
    ram_write16(grid::grid_ring_offset, 0);
    ram_write16(grid::grid_origin_x, x);
    ram_write16(grid::grid_origin_y, y);
}
using family_test::grid_cell_of;
// The footprint byte stamped at (x, y): 0x5A for the own type's footprint.
inline uint8_t grid_byte_at(uint16_t x, uint16_t y) { return ram_read8(grid_cell_of(x, y) + 1); }
inline bool stamped_at(uint16_t x, uint16_t y) { return grid_byte_at(x, y) == 0x5A; }

// Live children of record `offset`.
inline uint32_t children(uint16_t offset) {
    return family_test::live_records(child_first, 32, child_type, offset);
}
// A live child of record `offset` (the one nearest the pool's start), or 0.
inline uint32_t child_of(uint16_t offset) {
    return family_test::first_record(child_first, 32, child_type, offset);
}
// Every free slot of group 6 taken by a child of no record.
inline void fill_child_pool() { family_test::fill_free_slots(child_first, 32, child_type); }

} // namespace t0708e8_test
