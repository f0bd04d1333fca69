// Shared set-up of the tests of the family 0207EA: a synthetic ROM with handler table entries
// for every type of the family, a pool in runner group 6 for every spawned object, a score
// routine for the family's types, sounds that send their own id, and frames run through the
// real runners, with fake hitters linked as the hit pass would link them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/player_record.h"
#include "game/playfield/playfield.h"
#include "game/types/t0207ea/t0207ea.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace t0207ea_test {

using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;
using family_test::sounds;

// Type ids of the family's handlers in the synthetic handler table.
constexpr uint16_t turret_type = 0x0060;
constexpr uint16_t multipart_type = 0x0064;
constexpr uint16_t part_02100C_type = 0x0068;
constexpr uint16_t drop_type = 0x0180; // 0x02126E: the column top tests this id
constexpr uint16_t part_021728_type = 0x006C;
constexpr uint16_t shot_022DC4_type = 0x0070;
constexpr uint16_t short_lived_type = 0x0074;
constexpr uint16_t tile_types[7] = {0x0078, 0x007C, 0x0080, 0x0084, 0x0088, 0x008C, 0x0090};
constexpr uint32_t tile_handlers[7] = {0x0218C4, 0x021A8A, 0x021B44, 0x021C4C,
                                       0x021F54, 0x021E26, 0x0220D2};
constexpr uint16_t child_type = 0x0044; // every other spawned object: no handler

constexpr uint8_t own_pool = 0x08;   // the family's types: score routine a
constexpr uint8_t child_pool = 0x10; // group 6
constexpr uint32_t own_first = 0xFEDA60;   // group 2, 24 slots: the objects under test
constexpr uint32_t child_first = 0xFEFB60; // group 6, 32 slots: what they spawn
constexpr uint32_t hitter = 0xFF1AE0;      // group 9, never walked here
constexpr uint32_t player_record_1 = 0xFF2800;
constexpr uint16_t type_footprint = 0x20;

constexpr uint32_t own_slot(uint32_t n) { return own_first + 0x60 * n; }
constexpr uint32_t child_slot(uint32_t n) { return child_first + 0x60 * n; }

struct FamilyRom {
    SyntheticRom rom;
    explicit FamilyRom(uint16_t child_count = 32) {
        const struct {
            uint16_t type;
            uint32_t handler;
        } handlers[] = {{turret_type, 0x02276A},       {multipart_type, 0x0207EA},
                        {part_02100C_type, 0x02100C},  {drop_type, 0x02126E},
                        {part_021728_type, 0x021728},  {shot_022DC4_type, 0x022DC4},
                        {short_lived_type, 0x022414}};
        for (auto h : handlers) own_type(h.type, h.handler);
        for (int i = 0; i < 7; ++i) own_type(tile_types[i], tile_handlers[i]);
        put_type(rom, child_type, 0, 0, 0, child_pool, 0);
        put_pool(rom, own_pool, own_first, 24, 0x60);
        put_pool(rom, child_pool, child_first, child_count, 0x60);
        // A footprint of one cell that marks bit 0.
        uint32_t f = services::footprint_table + type_footprint;
        rom.put16(f + 8, 1).put32(f + 0x0C, 0x0A0000);
        rom.put8(0x0A0000, 0x5A);
        // Scores: the family's types pay 0x100 (BCD) through routine a to player 1.
        rom.put32(0x002E08 + (own_pool >> 1), 0x0032B8);
        rom.put32(0x002E88 + 4, player_record_1);
        // Sounds: each effect id sends itself.
        for (uint16_t id = 1; id < 0x80; ++id) rom.put16(0x000B80 + 2 * id, id);
    }
    void own_type(uint16_t type, uint32_t handler) {
        rom.put32(runner::object_handler_table + type, handler);
        put_type(rom, type, 0, 0, 0, own_pool, 0, type_footprint);
        rom.put32(services::object_type_table + 4u * type + 8, 0x100);
    }
    // A spawn record of a child with its offsets; its sprite code is the record offset, so that
    // a test can tell which record made a slot.
    void record(uint16_t offset, uint16_t dx = 0, uint16_t dy = 0, uint16_t type = child_type,
                uint16_t state = 0) {
        put_spawn_record(rom, offset, dx, dy, type, offset, 0, 0, state);
    }
};

// Board set-up on the ROM: a game in progress (sounds sent and logged).
struct FamilyTest {
    RoutineHarness h;
    M68kRegs regs{};
    explicit FamilyTest(const FamilyRom& r) : h(r.rom, false) {
        ram_write16(core::game_active, 0xFFFF);
        capture_sound_commands();
    }
    ~FamilyTest() { board_state.sound_command_hook = nullptr; }
    // One run of group 2 through the real runner.
    void frame() { run_object_group_2(regs); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
};

// Number of live slots of `type` among the 32 child slots.
inline uint32_t children(uint16_t sprite = 0) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < 32; ++i) {
        uint32_t s = child_slot(i);
        if (ram_read16(s) != 0 && (sprite == 0 || ram_read16(s + slot::sprite_code) == sprite)) ++n;
    }
    return n;
}

// The first live child made from spawn record `record` (its sprite code), or 0.
inline uint32_t child_of(uint16_t record) {
    for (uint32_t i = 0; i < 32; ++i) {
        uint32_t s = child_slot(i);
        if (ram_read16(s) != 0 && ram_read16(s + slot::sprite_code) == record) return s;
    }
    return 0;
}

// A hitter of player 1 (owner bits 1) with its class and damage, linked to `object`.
inline void link_hitter(uint32_t object, uint8_t hit_class, uint8_t damage) {
    family_test::link_hitter(hitter, object, hit_class, damage);
}

inline uint32_t score_of_player_1() { return ram_read32(player_record_1 + 0x10); }

// Grid cell word (level 0, origin 0, ring offset 0) that holds (x, y).
inline uint16_t grid_word_at(uint16_t x, uint16_t y) {
    return ram_read16(0xFFC000 + ((uint16_t(y - 1) & 0xFFF8) << 5) +
                      ((uint16_t(x - 1) >> 1) & ~3u));
}

} // namespace t0207ea_test
