// Shared set-up of the tests of the family 022F22: a synthetic ROM with handler table entries
// for every type of the family, the objects under test in runner group 2 and everything they
// spawn in group 6, a score routine for the family's types, sounds that send their own id, and
// frames run through the real runners, with fake hitters linked as the hit pass would link
// them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/player_record.h"
#include "game/types/t022f22/t022f22.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"

namespace t022f22_test {

using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;

// Type ids of the family's handlers in the synthetic handler table.
constexpr uint16_t aimer_type = 0x0060;
constexpr uint16_t ranged_shot_type = 0x0064;
constexpr uint16_t carrier_type = 0x0068;
constexpr uint16_t arc_companion_type = 0x006C;
constexpr uint16_t spawner_type = 0x0070;
constexpr uint16_t projectile_type = 0x0074;
constexpr uint16_t turret_type = 0x0078;
constexpr uint16_t directional_shot_type = 0x007C;
constexpr uint16_t reacting_type = 0x0080;
constexpr uint16_t child_type = 0x0044; // every other spawned object: no handler

constexpr uint8_t own_pool = 0x08;   // the family's types: score routine a
constexpr uint8_t child_pool = 0x10; // group 6
constexpr uint32_t own_first = 0xFEDA60;   // group 2, 24 slots: the objects under test
constexpr uint32_t child_first = 0xFEFB60; // group 6, 32 slots: what they spawn
constexpr uint32_t hitter = 0xFF1AE0;      // group 9, never walked here
constexpr uint32_t player_record_1 = 0xFF2800;
constexpr uint16_t type_footprint = 0x20;
constexpr uint32_t nothing = 0x001028; // the routine that only returns

constexpr uint32_t own_slot(uint32_t n) { return own_first + 0x60 * n; }
constexpr uint32_t child_slot(uint32_t n) { return child_first + 0x60 * n; }

struct FamilyRom {
    SyntheticRom rom;
    explicit FamilyRom(uint16_t child_count = 32) {
        const struct {
            uint16_t type;
            uint32_t handler;
        } handlers[] = {{aimer_type, 0x022F22},        {ranged_shot_type, 0x024256},
                        {carrier_type, 0x0244EC},      {arc_companion_type, 0x0246D6},
                        {spawner_type, 0x02480A},      {projectile_type, 0x024EC0},
                        {turret_type, 0x025210},       {directional_shot_type, 0x02568C},
                        {reacting_type, 0x025C12}};
        for (auto h : handlers) own_type(h.type, h.handler);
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
    // The long at table + 4 x n names `routine`.
    void entry(uint32_t table, uint32_t n, uint32_t routine) { rom.put32(table + 4 * n, routine); }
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
    // A live object of `type` in slot `n` of group 2, its other bytes 0.
    uint32_t object(uint32_t n, uint16_t type, uint16_t state = 0) {
        uint32_t a = own_slot(n);
        h.ram.fill(a, 0x60, 0);
        h.ram.w16(a + slot::handler_id, type);
        h.ram.w16(a + slot::state, state);
        return a;
    }
};

// Number of live slots among the 32 child slots whose sprite code is `sprite` (any with 0).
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
    for (uint32_t i = 32; i-- > 0;) {
        uint32_t s = child_slot(i);
        if (ram_read16(s) != 0 && ram_read16(s + slot::sprite_code) == record) return s;
    }
    return 0;
}

// A hitter of player 1 (owner bits 1) with its class and damage, linked to `object`.
inline void link_hitter(uint32_t object, uint8_t hit_class, uint8_t damage) {
    RamView ram;
    ram.w16(hitter + slot::handler_id, 0x7C);
    ram.w8(hitter + slot::hit_class, hit_class);
    ram.w8(hitter + slot::hit_points, damage);
    ram.w8(hitter + slot::owner_players, 0x04);
    ram.w32(object + slot::hit_partner, hitter);
}

inline uint32_t score_of_player_1() { return ram_read32(player_record_1 + 0x10); }

// Number of sound commands `id` sent since the log was cleared.
inline uint32_t sounds(uint8_t id) {
    uint32_t n = 0;
    for (const SoundWrite& w : sound_log()) n += w.command == id;
    return n;
}

} // namespace t022f22_test
