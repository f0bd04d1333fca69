// Shared set-up of the structure, set piece and stage event tests: a synthetic ROM with one
// child pool that every spawn record of the family fills, the sound table, planted state
// tables, and helpers that place objects and run a handler on a slot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/types/t04ccca/t04ccca.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace t04ccca_test {

using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;
using family_test::hit_by;
using family_test::put_sound_table;
using family_test::sounds;
using family_test::start_game;

using family_test::own; // the slot under test (group 0)
constexpr uint32_t second = 0xFEC7A0;     // a second object of group 0
constexpr uint32_t third = 0xFEC800;      // a third object of group 0
constexpr uint32_t fourth = 0xFEC860;     // a fourth object of group 0
constexpr uint32_t pool_first = 0xFF0760; // group 7: the pool of every spawn
constexpr uint8_t child_pool = 0x10;
constexpr uint16_t child_type = 0x0044;   // the type of every record but those named below

constexpr family_test::PoolSlots pool_slot{pool_first};

// The pool's slots are taken from the last one backwards by spawn_child_object.
inline uint32_t last_pool_slot(uint16_t count) { return pool_slot(count - 1u); }

// A pool of `count` slots and a record for each offset in `records`: offsets 0, type
// child_type, sprite code = the record offset, state `state`.
inline void put_children(SyntheticRom& rom, uint16_t count, std::initializer_list<uint16_t> records,
                         uint16_t state = 0, uint16_t type = child_type) {
    put_type(rom, type, 0x0000, 0x0000, 0x0000, child_pool, 0);
    put_pool(rom, child_pool, pool_first, count, 0x60);
    for (uint16_t rec : records) put_spawn_record(rom, rec, 0, 0, type, rec, 0x0000, 0x0000, state);
}

// A record whose objects are of their own `type`, in the same pool.
inline void put_typed_record(SyntheticRom& rom, uint16_t record, uint16_t type,
                             uint16_t state = 0) {
    put_type(rom, type, 0x0000, 0x0000, 0x0000, child_pool, 0);
    put_spawn_record(rom, record, 0, 0, type, record, 0x0000, 0x0000, state);
}

// A live object of the given handler id and state word at `slot_address`.
inline void place(RamView ram, uint32_t slot_address, uint16_t handler_id, uint16_t state = 0) {
    ram.w16(slot_address + slot::handler_id, handler_id);
    ram.w16(slot_address + slot::state, state);
}

// A block of a structure at own in `state`, drawn, linked to its parent: itself for the first
// block, else the second object (in `parent_state`), which links to itself; the parent's live
// block mask is `mask`. Returns the parent.
inline uint32_t place_block(RamView ram, uint16_t type, uint16_t state, bool first_block,
                            uint16_t parent_state, uint8_t mask) {
    uint32_t parent = first_block ? own : second;
    place(ram, own, type, state);
    if (!first_block) place(ram, second, type, parent_state);
    ram.w32(own + slot::link, parent);
    ram.w32(parent + slot::link, parent);
    ram.w8(parent + slot::published_state, mask);
    ram.w8(own + slot::flags, slot_flag::drawn);
    return parent;
}

// Live children of a pool of `count` slots (whose sprite code is `record`, any when 0).
inline uint32_t children(uint16_t count, uint16_t record = 0) {
    return family_test::live_children(pool_first, count, record);
}

// Runs a routine taking the whole register set with the object register on `slot_address`.
inline void run_on(void (*routine)(M68kRegs&), uint32_t slot_address, int times = 1) {
    for (int i = 0; i < times; ++i) {
        M68kRegs r{};
        r.a[0] = slot_address;
        routine(r);
    }
}

// The long at `table` + `state`: the routine a state word selects.
inline void plant_state(SyntheticRom& rom, uint32_t table, uint16_t state, uint32_t routine) {
    rom.put32(table + state, routine);
}

// Palette groups: list k (1-3) of group g holds the long (k << 16) | g as its first colour, in
// both banks; `shown_lo` / `shown_hi` give the list last loaded into a group's window (0 when
// none).
inline void put_palette_lists(SyntheticRom& rom) {
    rom.put32(0x00415E, 0x0A0000).put32(0x0041F4, 0x0A0000);
    for (uint32_t k = 1; k <= 3; ++k) {
        uint32_t list = 0x0B0000 + 0x10000 * (k - 1);
        rom.put32(0x0A0000 + 4 * (k - 1), list);
        for (uint32_t g = 0; g < 0x200; ++g) rom.put32(list + 4 * g, k << 16 | g);
    }
}
inline uint32_t shown_lo(uint32_t g) {
    uint32_t v = bus_read32(0x380400 + 4 * (g & 0x7F));
    return (v & 0xFFFF) == g ? v >> 16 : 0;
}
inline uint32_t shown_hi(uint32_t g) {
    uint32_t v = bus_read32(0x380A00 + 4 * (g & 0x7F));
    return (v & 0xFFFF) == g ? v >> 16 : 0;
}

// A footprint of one cell at `id` of the footprint table: mask bits `mask`, cell byte `byte`
// (kept at 0x0A8000 + id).
inline void put_one_cell_footprint(SyntheticRom& rom, uint16_t id, uint8_t mask, uint8_t byte) {
    uint32_t at = services::footprint_table + id;
    rom.put16(at + 8, mask).put32(at + 0x0C, 0x0A8000 + id);
    rom.put8(0x0A8000 + id, byte);
}

// The level word of an object's first collision-grid cell (its +0x04).
inline uint16_t first_grid_word(RamView ram, uint32_t slot_address) {
    return ram.r16(0xFFC000 + ram.r16(slot_address + slot::grid_cell));
}

} // namespace t04ccca_test
