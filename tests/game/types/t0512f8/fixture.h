// Shared set-up of the family's tests: a synthetic ROM with type records of the family's own
// types (group 2, a one-cell footprint, 100 points each), one child type in group 6, spawn
// records of the child type whose sprite code names the record, palette banks whose colours
// name their list and group, a score table, a sound table and a player record; the handlers
// are called directly on a slot of group 2, with fake hitters linked as the hit pass links them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/player_record.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t0512f8/t0512f8.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace hp_test {

using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;
using family_test::palette_hi_shows;
using family_test::sounds;

constexpr uint16_t own_type = 0x0060;   // the type under test
constexpr uint16_t child_type = 0x0058; // every spawned object of another type
constexpr uint8_t own_pool = 0x04;      // group 2
constexpr uint8_t child_pool = 0x10;    // group 6
constexpr uint32_t own_first = 0xFEDA60;   // group 2, 24 slots
constexpr uint32_t child_first = 0xFEFB60; // group 6, 32 slots
constexpr uint32_t object = own_first;     // the object under test
constexpr uint32_t hitter = 0xFF1AE0;      // group 9
constexpr uint32_t player_record_1 = 0xFF2800;
constexpr uint16_t footprint = 0x20;
constexpr uint32_t points = 0x0100; // BCD, per type
constexpr uint32_t speed_table = 0x0A8000;

constexpr uint32_t own_slot(uint32_t n) { return own_first + 0x60 * n; }
constexpr uint32_t child_slot(uint32_t n) { return child_first + 0x60 * n; }

using family_test::grid_cell_of;
// The footprint byte of the own type stamped at (x, y).
inline bool stamped_at(uint16_t x, uint16_t y) { return ram_read8(grid_cell_of(x, y) + 1) == 0x5A; }

// The colour apply_palette_group_lo (hi) wrote for `group_word` names its list and group.
inline bool palette_lo_shows(uint16_t group_word) {
    uint32_t group = group_word & 0x3FFF, list = group_word >> 14;
    return bus_read32(0x380400 + 4 * (group & 0x7F)) == (list << 16 | group);
}
inline void clear_palette() {
    for (uint32_t a = 0x380400; a < 0x380C00; a += 2) bus_write16(a, 0);
}

struct FamilyRom {
    SyntheticRom rom;
    explicit FamilyRom(uint16_t child_count = 32, uint16_t own_count = 24) {
        put_type(rom, own_type, 0, 0, 0, own_pool, 0, footprint);
        rom.put32(object_type_table + 4u * own_type + 8, points);
        put_type(rom, child_type, 0, 0, 0, child_pool, 0);
        put_pool(rom, own_pool, own_first, own_count, 0x60);
        put_pool(rom, child_pool, child_first, child_count, 0x60);
        // Pool bytes 0x04 and 0x10 score through the first type-points routine.
        rom.put32(text::score_routine_table, 0x0032B8);
        rom.put32(text::score_routine_table + 4 * (child_pool >> 3), 0x0032B8);
        // A one-cell footprint: mask bit 0, cell byte 0x5A.
        uint32_t f = services::footprint_table + footprint;
        rom.put16(f + 8, 1).put32(f + 0x0C, 0x0A0000);
        rom.put8(0x0A0000, 0x5A);
        // Palette banks lo and hi: list k (1-3) holds (k << 16 | j) at entry j.
        family_test::put_palette_lists(rom, {0x00415E, 0x0041F4});
        // Scores by index: entry n pays n hundred (BCD).
        family_test::put_hundreds_scores(rom);
        rom.put32(text::player_record_pointers + 4, player_record_1);
        // Sounds: each effect id sends itself.
        for (uint16_t id : {0x30, 0x3D, 0x3E, 0x3F, 0x40, 0x62}) rom.put16(0x000B80 + 2 * id, id);
        // Directions: an empty arctan table, so a point straight right of the object has the
        // quarter angle 0, complemented: the direction is quadrant base 0 minus 1.
        for (uint32_t i = 0; i < 64; ++i) rom.put16(services::arctan_table + 2 * i, 0xFFFF);
        for (uint32_t k = 0; k < 16; ++k)
            rom.put32(services::speed_table_pointers + 4 * k, speed_table);
    }
    // A spawn record of the child type (or `type`): sprite code = the record offset.
    FamilyRom& record(uint16_t offset, uint16_t dx = 0, uint16_t dy = 0, uint16_t type = child_type,
                      uint16_t param_hp = 0, uint16_t state = 0) {
        put_spawn_record(rom, offset, dx, dy, type, offset, param_hp, 0, state);
        return *this;
    }
    FamilyRom& state(uint32_t table, uint16_t state, uint32_t routine) {
        rom.put32(table + state, routine);
        return *this;
    }
};

// Board set-up on the ROM: a game in progress (sounds sent and logged), an empty palette.
struct FamilyTest {
    RoutineHarness h;
    explicit FamilyTest(const FamilyRom& r) : h(r.rom, false) {
        family_test::start_game(RamView{});
        clear_palette();
    }
    ~FamilyTest() { board_state.sound_command_hook = nullptr; }
};

// A slot of the own type in `state` at (x, y), drawn.
inline void put_object(uint32_t s, uint16_t state, uint8_t hit_points = 0, uint16_t x = 200,
                       uint16_t y = 100) {
    RamView ram;
    ram.fill(s, 0x60, 0);
    ram.w16(s + slot::handler_id, own_type);
    ram.w16(s + slot::state, state);
    ram.w8(s + slot::hit_points, hit_points);
    ram.w16(s + slot::x, x);
    ram.w16(s + slot::y, y);
    ram.w8(s + slot::flags, slot_flag::drawn);
}

// A hitter of player 1 (owner bits 1) with its class, damage and y, linked to `target`.
inline void link_hitter(uint32_t target, uint8_t hit_class = 1, uint8_t damage = 1,
                        uint16_t y = 100) {
    RamView ram;
    ram.w16(hitter + slot::handler_id, 0x7C);
    ram.w8(hitter + slot::hit_class, hit_class);
    ram.w8(hitter + slot::hit_points, damage);
    ram.w8(hitter + slot::owner_players, 0x04);
    ram.w16(hitter + slot::y, y);
    ram.w32(target + slot::hit_partner, hitter);
}
inline void unlink_hitter(uint32_t target) { ram_write32(target + slot::hit_partner, 0); }

// Live children of record `offset` in group 6.
inline uint32_t children(uint16_t offset) {
    return family_test::live_records(child_first, 32, child_type, offset);
}
// The newest live child of record `offset` in group 6 (the child spawn fills the pool from its
// last slot down), or 0.
inline uint32_t child_of(uint16_t offset) {
    return family_test::first_record(child_first, 32, child_type, offset);
}
// Fills every free slot of group 6 with a child of no record.
inline void fill_child_pool() { family_test::fill_free_slots(child_first, 32, child_type); }

inline uint32_t score_of_player_1() { return ram_read32(player_record_1 + 0x10); }

} // namespace hp_test
