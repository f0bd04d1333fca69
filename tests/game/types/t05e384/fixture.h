// Shared set-up of the family's tests: a synthetic ROM with one child pool for the spawn
// records of the family, speed tables whose entries tell their index, the sound table, palette
// banks whose colours name their list and group, and helpers that place objects, plant routine
// tables, link hitters, lay a collision grid and count children.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/types/t05e384/t05e384.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace t05e384_test {

using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;
using family_test::grid_cell;
using family_test::palette_hi_shows;
using family_test::put_grid;
using family_test::put_palette_lists;
using family_test::put_sound_table;
using family_test::sounds;
using family_test::start_game;

using family_test::own; // the slot under test (group 0)
constexpr uint32_t hitter = 0xFEC800;     // a hitter of group 0
constexpr uint32_t pool_first = 0xFF0760; // group 7: the pool of every spawn
constexpr uint8_t child_pool = 0x10;
constexpr uint16_t child_type = 0x0044;
constexpr uint32_t speeds = 0x0A0000; // the speed table of every nibble

constexpr family_test::PoolSlots pool_slot{pool_first};

// Speed table entries that tell their index: X of direction d is entry ((d + 2) & 0xFC) / 4,
// Y the entry 16 further on.
inline uint32_t entry(uint32_t i) { return 0x00010000u + 0x100u * i; }

// A pool of `count` slots for the child type, and the records: offsets 0, sprite code = the
// record offset, state 0.
inline void put_children(SyntheticRom& rom, uint16_t count,
                         std::initializer_list<uint16_t> records) {
    put_type(rom, child_type, 0x0000, 0x0000, 0x0000, child_pool, 0);
    put_pool(rom, child_pool, pool_first, count, 0x60);
    for (uint16_t rec : records) put_spawn_record(rom, rec, 0, 0, child_type, rec, 0, 0, 0);
}

inline void put_speed_tables(SyntheticRom& rom) {
    for (uint32_t k = 0; k < 16; ++k) rom.put32(services::speed_table_pointers + 4 * k, speeds);
    for (uint32_t i = 0; i < 80; ++i) rom.put32(speeds + 4 * i, entry(i));
}

// A ROM with the speed, sound and palette tables and a pool of `count` children.
inline SyntheticRom family_rom(uint16_t count = 16, std::initializer_list<uint16_t> records = {}) {
    SyntheticRom rom;
    put_children(rom, count, records);
    put_speed_tables(rom);
    put_sound_table(rom);
    put_palette_lists(rom, {0x00415Eu, 0x0041F4u});
    return rom;
}

// The long at `table` + `offset` names `routine`.
inline void put_routine(SyntheticRom& rom, uint32_t table, uint16_t offset, uint32_t routine) {
    rom.put32(table + offset, routine);
}

// The colour apply_palette_group_lo wrote for `group_word` names its list and group (the hi
// one: palette_hi_shows).
inline uint32_t shown(uint16_t group_word) {
    return uint32_t(group_word >> 14) << 16 | (group_word & 0x3FFF);
}
inline bool lo_shows(uint16_t group_word) {
    return bus_read32(0x380400 + 4 * (group_word & 0x7F)) == shown(group_word);
}
inline void clear_palette() {
    for (uint32_t a = 0x380400; a < 0x380C00; a += 2) bus_write16(a, 0);
}

// Live children of the pool whose sprite code (= record) is `record` (any when 0).
inline uint32_t children(uint16_t count, uint16_t record = 0) {
    return family_test::live_children(pool_first, count, record);
}
// The last live child of `record` in the pool (the first one spawned), or 0.
inline uint32_t child(uint16_t count, uint16_t record) {
    for (uint32_t i = count; i-- > 0;) {
        uint32_t s = pool_slot(i);
        if (ram_read16(s) != 0 && ram_read16(s + slot::sprite_code) == record) return s;
    }
    return 0;
}

// The first `taken` pool slots taken.
inline void fill_pool(RamView ram, uint16_t taken) {
    for (uint32_t i = 0; i < taken; ++i) ram.w16(pool_slot(i), 0x0099);
}

// A live object of the given handler id at `slot_address`, its fields cleared.
inline void place(RamView ram, uint32_t slot_address, uint16_t handler_id, uint16_t state = 0,
                  uint16_t x = 100, uint16_t y = 100) {
    ram.fill(slot_address, 0x60, 0);
    ram.w16(slot_address + slot::handler_id, handler_id);
    ram.w16(slot_address + slot::state, state);
    ram.w16(slot_address + slot::x, x);
    ram.w16(slot_address + slot::y, y);
}

// A hitter of class `cls` with `heading` and owner byte 0x04, the partner of `target`.
inline void hit_by(RamView ram, uint32_t target, uint8_t cls, uint8_t heading = 0x40) {
    ram.w16(hitter + slot::handler_id, 0x0004);
    ram.w8(hitter + slot::hit_class, cls);
    ram.w8(hitter + slot::heading, heading);
    ram.w8(hitter + slot::owner_players, 0x04);
    ram.w32(target + slot::hit_partner, hitter);
}

template <typename Handler> void run(Handler handler, uint32_t slot_address, int calls = 1) {
    for (int i = 0; i < calls; ++i) {
        uint32_t a0 = slot_address;
        handler(a0);
    }
}

class FamilyTest : public BoardHooksTest {};

} // namespace t05e384_test

namespace t05e384_test {

constexpr uint32_t colour_states = 0x061186;
constexpr uint16_t colour_id = 0x0048;

// The colour-script state table: each state names its routine.
inline void put_colour_states(SyntheticRom& rom,
                              std::initializer_list<std::pair<uint16_t, uint32_t>> states) {
    for (auto [state, routine] : states) rom.put32(colour_states + state, routine);
}

// A colour-script object in `state` at (x, y), its fields cleared.
inline void colour_object(RamView ram, uint16_t state, uint16_t x = 100, uint16_t y = 100) {
    place(ram, own, colour_id, state, x, y);
    clear_palette();
}

inline void colour_update(uint32_t a0 = own) { colour_script_update(a0); }

} // namespace t05e384_test
