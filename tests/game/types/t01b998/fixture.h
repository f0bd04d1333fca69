// Shared set-up of the multi-piece structure tests: a synthetic ROM with the handler table
// entries of both structures, one pool in runner group 2 for every spawned object, spawn
// records, footprints, a palette bank whose colours name their list and group, a score table
// and a sound table; frames run group 2 through the real runner, with fake hitters linked as
// the hit pass would link them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/types/t01b998/t01b998.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace t01b998_test {

using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;
using family_test::sounds;

constexpr uint16_t ce08_type = 0x0050;  // handler 0x01CE08
constexpr uint16_t e710_type = 0x0054;  // handler 0x01E710
constexpr uint16_t other_type = 0x0058; // follow-ups, companions, rewards: no handler
constexpr uint8_t pool_byte = 0x04;     // group 2
constexpr uint8_t other_pool_byte = 0x10; // group 6
constexpr uint32_t pool_first = 0xFEDA60; // group 2, 24 slots
constexpr uint32_t other_first = 0xFEFB60; // group 6
constexpr uint16_t type_footprint = 0x20;
constexpr uint16_t row_footprint = 0x10;
constexpr uint32_t hitter = 0xFF1AE0; // group 9, never walked here
constexpr uint32_t player_record_1 = 0xFF2800;
constexpr uint32_t ce08_table = 0x01CE2A;
constexpr uint32_t e710_table = 0x01E72E;

constexpr family_test::PoolSlots pool_slot{pool_first};
constexpr uint32_t other_slot(uint32_t n) { return other_first + 0x60 * n; }

// Cell of the collision grid (level 0, origin 0, ring offset 0) that holds (x, y).
inline uint32_t grid_cell_of(uint16_t x, uint16_t y) {
    return 0xFFC000 + ((uint16_t(y - 1) & 0xFFF8) << 5) + ((uint16_t(x - 1) >> 1) & ~3u);
}

// The colour that apply_palette_group_hi wrote for `group_word` names its list and group.
inline bool palette_shows(uint16_t group_word) { return family_test::palette_hi_shows(group_word); }
inline void clear_palette() {
    for (uint32_t a = 0x380A00; a < 0x380C00; a += 2) bus_write16(a, 0);
}

// Records: offset -> (type, dx, dy, sprite, hit points, state).
struct Record {
    uint16_t offset, type, dx, dy, sprite;
    uint8_t hit_points;
    uint16_t state;
};
constexpr Record records[] = {
    {0x2400, ce08_type, 0, 6, 0x0111, 5, 0},       {0x29C0, other_type, 1, 2, 0x0222, 0, 0x10},
    {0x2F60, other_type, 0, 0, 0x0333, 0, 0},      {0x3640, other_type, 0, 0, 0x0444, 0, 0},
    {0x3A60, other_type, 0, 0, 0x0555, 0, 0},      {0x2C50, other_type, 0, 10, 0x0666, 0, 0},
    {0x2430, e710_type, 3, 0, 0x0777, 6, 0},       {0x2420, e710_type, 0, 5, 0x0888, 6, 0},
    {0x2740, other_type, 2, 4, 0x0999, 0, 0},
};

struct StructureRom {
    SyntheticRom rom;
    // `count` slots of group 2 for both structure types; the other type in group 6, or in the
    // same pool when `shared`.
    explicit StructureRom(uint16_t count = 24, uint16_t other_count = 16, bool shared = true) {
        rom.put32(runner::object_handler_table + ce08_type, 0x01CE08);
        rom.put32(runner::object_handler_table + e710_type, 0x01E710);
        put_type(rom, ce08_type, 0, 0, 0, pool_byte, 0, type_footprint);
        put_type(rom, e710_type, 0, 0, 0, pool_byte, 0, type_footprint);
        put_type(rom, other_type, 0, 0, 0, shared ? pool_byte : other_pool_byte, 0);
        put_pool(rom, pool_byte, pool_first, count, 0x60);
        put_pool(rom, other_pool_byte, other_first, other_count, 0x60);
        for (const Record& r : records)
            put_spawn_record(rom, r.offset, r.dx, r.dy, r.type, r.sprite, r.hit_points, 0,
                             r.state);
        // Footprints of one cell: the type's marks bit 0, the row's bit 1.
        for (auto [offset, mask] : {std::pair<uint16_t, uint16_t>{type_footprint, 1},
                                    {row_footprint, 2}}) {
            uint32_t f = services::footprint_table + offset;
            rom.put16(f + 8, mask).put32(f + 0x0C, 0x0A0000);
        }
        rom.put8(0x0A0000, 0x5A);
        // Palette bank 0: list k (1-3) holds (k << 16 | j) at entry j.
        family_test::put_palette_lists(rom, {0x0041F4});
        // Scores: entry n pays n hundred (BCD) to the player named by owner bits 1.
        family_test::put_hundreds_scores(rom);
        rom.put32(0x002E88 + 4, player_record_1);
        // Sounds: each effect id sends itself.
        for (uint16_t id : {0x30, 0x3E, 0x3F, 0x62}) rom.put16(0x000B80 + 2 * id, id);
    }
    void ce08_state(uint16_t state, uint32_t routine) { rom.put32(ce08_table + state, routine); }
    void e710_state(uint16_t state, uint32_t routine) { rom.put32(e710_table + state, routine); }
};

// Board set-up on the ROM: a game in progress (sounds sent and logged).
struct StructureTest {
    RoutineHarness h;
    M68kRegs regs{};
    explicit StructureTest(const StructureRom& r) : h(r.rom, false) {
        ram_write16(core::game_active, 0xFFFF);
        capture_sound_commands();
        clear_palette();
    }
    ~StructureTest() { board_state.sound_command_hook = nullptr; }
    // One run of group 2 through the real runner.
    void frame() { run_object_group_2(regs); }
};

// Number of slots of `type` among `count` slots from `first`.
inline uint32_t live(uint32_t first, uint32_t count, uint16_t type) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i) n += ram_read16(first + 0x60 * i) == type;
    return n;
}

inline uint32_t score_of_player_1() { return ram_read32(player_record_1 + 0x10); }

// A part of `type` in `slot_address`, drawn, in `state`, with its own link.
inline void put_part(uint32_t slot_address, uint16_t type, uint16_t state, uint8_t hit_points = 5,
                     uint16_t x = 200, uint16_t y = 100) {
    RamView ram;
    ram.fill(slot_address, 0x60, 0);
    ram.w16(slot_address + slot::handler_id, type);
    ram.w16(slot_address + slot::state, state);
    ram.w8(slot_address + slot::hit_points, hit_points);
    ram.w16(slot_address + slot::x, x);
    ram.w16(slot_address + slot::y, y);
    ram.w8(slot_address + slot::flags, slot_flag::drawn);
    ram.w32(slot_address + slot::link, slot_address);
}

// A hitter of player 2 (owner bits 0x04) with its class and damage, linked to `part`.
inline void link_hitter(uint32_t part, uint8_t hit_class, uint8_t damage) {
    family_test::link_hitter(hitter, part, hit_class, damage);
}

} // namespace t01b998_test
