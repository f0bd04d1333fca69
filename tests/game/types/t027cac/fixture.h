// Shared set-up of the tests of the homing enemies, the drifter and the segmented enemy: a
// synthetic ROM whose handler table names the family's handlers, angle and speed tables whose
// results a test chooses, spawn pools, and a runner frame over group 2.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/player_record.h"
#include "game/playfield/playfield.h"
#include "game/types/t027cac/t027cac.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace t027cac_test {

using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;
using family_test::run_frame;

constexpr uint32_t group2 = 0xFEDA60; // the runner group the tests drive (24 slots)
constexpr uint32_t own = group2;      // the enemy under test
constexpr uint32_t pool_first = 0xFEFB60; // group 6: the pool of every spawn
constexpr uint8_t pool_byte = 0x10;
constexpr uint32_t pool70_first = 0xFF0760; // group 7: pool 0x70
constexpr uint16_t child_type = 0x0044;
constexpr uint32_t player1 = 0xFEC620;

// Handler ids of the family in the planted handler table.
constexpr uint16_t id_027cac = 0x0100;
constexpr uint16_t id_063196 = 0x0104;
constexpr uint16_t id_06360A = 0x0108;
constexpr uint16_t id_064544 = 0x010C;
constexpr uint16_t id_0648FC = 0x0110;
constexpr uint16_t id_segmented = 0x0114;
constexpr uint16_t id_drifter = 0x0118;

constexpr family_test::PoolSlots pool_slot{pool_first};
inline uint32_t group_slot(uint32_t n) { return group2 + 0x60 * n; }

// The handler table entries, an arctangent table that always gives index 0 (so that a
// direction is the planted quadrant base, less 1 where the two differences lie on the same
// side), and speed tables whose entries are all 0 unless a test plants some.
inline SyntheticRom family_rom() {
    SyntheticRom rom;
    const std::pair<uint16_t, uint32_t> handlers[] = {
        {id_027cac, 0x027CAC}, {id_063196, 0x063196}, {id_06360A, 0x06360A},
        {id_064544, 0x064544}, {id_0648FC, 0x0648FC}, {id_segmented, 0x0297AA},
        {id_drifter, 0x02BF64}};
    for (auto [id, address] : handlers) rom.put32(runner::object_handler_table + id, address);
    for (uint32_t i = 0; i < 64; ++i) rom.put16(services::arctan_table + 2 * i, 0xFFFF);
    for (uint32_t k = 0; k < 16; ++k) rom.put32(services::speed_table_pointers + 4 * k, 0x50000);
    return rom;
}

// The direction angle_to_point gives toward a point right of and below the origin (both
// differences positive), and toward one left of and above it.
inline void put_angle_down_right(SyntheticRom& rom, uint8_t dir) {
    rom.put8(services::quadrant_base_table + 0, uint8_t(dir + 1));
}
inline void put_angle_up_left(SyntheticRom& rom, uint8_t dir) {
    rom.put8(services::quadrant_base_table + 3, uint8_t(dir + 1));
}

// A pool of `count` slots of group 6 for child_type, and pool 0x70 of `count70` slots.
inline void put_pools(SyntheticRom& rom, uint16_t count, uint16_t count70 = 4) {
    put_type(rom, child_type, 0, 0, 0, pool_byte, 0);
    put_pool(rom, pool_byte, pool_first, count, 0x60);
    put_pool(rom, 0x70, pool70_first, count70, 0x60);
}

// A spawn record of child_type with offsets 0; its sprite code is the record offset.
inline void put_record(SyntheticRom& rom, uint32_t offset, uint16_t state = 0,
                       uint16_t type = child_type, uint16_t param_hp = 0,
                       uint16_t reactions = 0) {
    put_spawn_record(rom, offset, 0, 0, type, uint16_t(offset), param_hp, reactions, state);
}

inline uint32_t live_in_pool(uint32_t count, uint16_t type = 0) {
    return family_test::live_of_type(pool_first, count, type);
}

// A live slot of `id` at (x, y) in `state`, drawn last frame so that the runners' cull keeps
// it.
inline void put_object(RamView ram, uint32_t slot, uint16_t id, uint16_t x, uint16_t y,
                       uint16_t state) {
    ram.fill(slot, 0x60, 0);
    ram.w16(slot + slot::handler_id, id);
    ram.w16(slot + slot::x, x);
    ram.w16(slot + slot::y, y);
    ram.w16(slot + slot::state, state);
    ram.w8(slot + slot::flags, slot_flag::drawn);
}

// The homing enemies' type table and path script, as put_enemy links them.
constexpr uint32_t type_table = 0x060000;
constexpr uint32_t script = 0x062000;

// The homing enemy under test: a live `id` at (0x100, 0x100) in `state`, linked to the type
// table and the path script, with the view centred on it.
inline void put_enemy(RamView ram, uint16_t state = 0, uint16_t id = id_027cac) {
    put_object(ram, own, id, 0x0100, 0x0100, state);
    ram.w32(own + 0x34, type_table);
    ram.w32(own + 0x38, script);
    ram.w16(camera::view_centre_x, 0x0100);
    ram.w16(camera::view_centre_y, 0x0100);
}

// Player 1 active at (x, y); the other players absent.
inline void put_player(RamView ram, uint16_t x, uint16_t y) {
    ram.w8(players::active_players_mask, 1);
    ram.w16(player1 + slot::x, x);
    ram.w16(player1 + slot::y, y);
}

} // namespace t027cac_test
