// Shared set-up of the pick-up tests: a synthetic ROM with the six pick-up types and the
// turned weapon object in the handler table, their phase tables, path counters, order and
// path tables, the weapon table, type points, and fake player slots; frames run group 6
// through the real runner and then the real movement pass.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t01b998/t01b998.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"

namespace pickup_test {

using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;

// Type ids: the weapon items must be 216 and up (their table entry is id - 216).
constexpr uint16_t weapon_id = 216;
constexpr uint16_t weapon_id_2 = 220;
constexpr uint16_t points_id = 0x60;  // 0x01BB00
constexpr uint16_t arm_id = 0x64;     // 0x01BBC6
constexpr uint16_t stock_id = 0x68;   // 0x01BC8C
constexpr uint16_t time_id = 0x6C;    // 0x01BCD0
constexpr uint16_t shake_id = 0x70;   // 0x01BD3C
constexpr uint16_t turned_id = 436;   // 0x01BDD8
constexpr uint16_t spawned_id = 0x74; // record 0x2F90, no handler

constexpr uint8_t pool_byte = 0x10;       // group 6
constexpr uint32_t pool_first = 0xFEFB60; // group 6, 32 slots
constexpr uint32_t item = pool_first;     // the item under test
constexpr uint32_t player_1 = 0xFEC620, player_2 = 0xFEC680, player_3 = 0xFEC6E0;
constexpr uint32_t record_1 = 0xFF2800, record_2 = 0xFF2860, record_3 = 0xFF28C0;

// Selector 0 uses counter 0xFF9F00 through both counter tables, selector 4 counter 0xFF9F02.
constexpr uint32_t counter_0 = 0xFF9F00, counter_1 = 0xFF9F02;
constexpr uint32_t order_list = 0x0A0000; // 16 path numbers: word j holds j + 1
constexpr uint32_t path_list = 0x0A0100;  // 8-byte path entries
constexpr uint32_t phase_tables = 0x01B900;

struct PickupRom {
    SyntheticRom rom;
    PickupRom() {
        struct Type {
            uint16_t id;
            uint32_t handler, release, rest;
        } types[] = {{weapon_id, 0x01B998, 0x01B9AC, 0x01BA64},
                     {points_id, 0x01BB00, 0x01BB14, 0x01BBA6},
                     {arm_id, 0x01BBC6, 0x01BBEA, 0x01BC4C},
                     {stock_id, 0x01BC8C, 0x01B9AC, 0x01BCB2},
                     {time_id, 0x01BCD0, 0x01B9AC, 0x01BCEE},
                     {shake_id, 0x01BD3C, 0x01B9AC, 0x01BD60}};
        for (uint32_t k = 0; k < 6; ++k) {
            const Type& t = types[k];
            rom.put32(runner::object_handler_table + t.id, t.handler);
            put_type(rom, t.id, 0, 0, 0, pool_byte, 0);
            phases(k, t.release, 0x01BA0E, 0x01BA3C, t.rest);
        }
        rom.put32(runner::object_handler_table + weapon_id_2, 0x01B998);
        put_type(rom, weapon_id_2, 0, 0, 0, pool_byte, 0);
        rom.put32(runner::object_handler_table + turned_id, 0x01BDD8);
        put_type(rom, turned_id, 0, 0, 0, pool_byte, 0);
        put_type(rom, spawned_id, 0, 0, 0, pool_byte, 0);
        put_pool(rom, pool_byte, pool_first, 32, 0x60);
        put_spawn_record(rom, 0x2F90, 3, 5, spawned_id, 0x0ABC, 0, 0, 0);
        // Points of the points item (type record +8): 1,230.
        rom.put32(services::object_type_table + 4u * points_id + 8, 0x00001230);
        // Counters, order and paths for selectors 0 and 4.
        for (uint32_t s : {0u, 4u}) {
            uint32_t counter = s ? counter_1 : counter_0;
            rom.put32(0x01B2E0 + s, counter).put32(0x01B354 + s, counter);
            rom.put32(0x01B3C8 + s, order_list).put32(0x01B53C + s, path_list);
        }
        for (uint16_t j = 0; j < 16; ++j) rom.put16(order_list + 2 * j, uint16_t(j + 1));
        // Path n: vel_x n pixels a call, depth 5.
        for (uint32_t n = 0; n < 32; ++n) path(n, n << 16, 5);
        // Weapons: entry k gives panel count 10 + k and weapon kind 1 + k.
        for (uint16_t k = 0; k < 4; ++k)
            rom.put16(0x01B970 + 4 * k, uint16_t(10 + k)).put16(0x01B972 + 4 * k, uint16_t(1 + k));
        // Score records by owner bits.
        for (uint32_t k = 0; k < 3; ++k)
            rom.put32(text::player_record_pointers + 4 * k, 0xFF2800 + 0x60 * k);
        // Sounds: each effect id sends itself.
        for (uint16_t id = 1; id < 0x80; ++id) rom.put16(0x000B80 + 2 * id, id);
    }
    // The phase table of type k: release, first arc, second arc, rest.
    void phases(uint32_t k, uint32_t p0, uint32_t p4, uint32_t p8, uint32_t p12) {
        uint32_t t = phase_tables + 0x10 * k;
        rom.put32(t, p0).put32(t + 4, p4).put32(t + 8, p8).put32(t + 12, p12);
    }
    void path(uint32_t n, uint32_t vel_x, uint16_t depth) {
        rom.put32(path_list + 8 * n, vel_x).put16(path_list + 8 * n + 4, depth);
    }
};

// A fresh item of `type` at (x, y), phase `phase`, in the first pool slot.
inline void put_item(uint32_t s, uint16_t type, uint16_t x, uint16_t y, uint8_t phase = 0) {
    RamView ram;
    ram.fill(s, 0x60, 0);
    ram.w16(s + slot::handler_id, type);
    ram.w16(s + slot::x, x);
    ram.w16(s + slot::y, y);
    ram.w8(s + 0x11, phase);
}

// A player slot in use at (x, y), and the cycle naming it with `index` (0, 4, 8).
inline void put_player(uint32_t s, uint16_t x, uint16_t y) {
    RamView ram;
    ram.fill(s, 0x60, 0);
    ram.w16(s + slot::handler_id, uint16_t(4 + (s - player_1) / 0x60 * 4));
    ram.w16(s + slot::x, x);
    ram.w16(s + slot::y, y);
}
inline void target(uint32_t s, uint32_t record, uint16_t index) {
    RamView ram;
    ram.w32(players::cycled_target_slot, s);
    ram.w32(players::cycled_target_record, record);
    ram.w16(players::cycled_player_index, index);
}

struct PickupTest {
    RoutineHarness h;
    M68kRegs regs{};
    explicit PickupTest(const PickupRom& r) : h(r.rom, false) {
        ram_write16(core::game_active, 0xFFFF);
        capture_sound_commands();
    }
    ~PickupTest() { board_state.sound_command_hook = nullptr; }
    // One run of group 6 through the real runner, then the movement pass.
    void frame() {
        run_object_group_6(regs);
        uint32_t result = 0;
        move_objects_b(result);
    }
};

// The sound commands sent since the log was cleared.
inline std::vector<uint8_t> sounds() {
    std::vector<uint8_t> ids;
    for (const SoundWrite& w : sound_log()) ids.push_back(w.command);
    return ids;
}

} // namespace pickup_test
