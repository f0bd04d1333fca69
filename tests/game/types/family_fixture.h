// Set-up helpers that the object families' test fixtures share: the sound table and its log,
// a game in progress, counts of the live slots of a pool, handler runs, fake hitters, the
// palette windows and the collision grid. Each family's fixture.h names its own pools and
// slots and uses these.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "board/m68k.h"
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/object_slot.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/synthetic_rom.h"

namespace family_test {

// The slot under test where a family's fixture names no other: the first slot of group 0.
constexpr uint32_t own = 0xFEC740;

// Slot `n` of a pool of 0x60-byte slots whose first slot is `first`.
constexpr uint32_t pool_slot(uint32_t first, uint32_t n) { return first + 0x60 * n; }

// The slots of one pool by index: a family's fixture names its pool with
// `constexpr family_test::PoolSlots pool_slot{pool_first};`, and pool_slot(n) is its slot n.
struct PoolSlots {
    uint32_t first;
    constexpr uint32_t operator()(uint32_t n) const { return family_test::pool_slot(first, n); }
};

// Sound ids map to command id + 0x80, so every requested id shows in the log.
inline void put_sound_table(SyntheticRom& rom) {
    for (uint32_t id = 0; id < 0x80; ++id) rom.put16(0x000B80 + 2 * id, uint16_t(0x80 + id));
}

// The sound ids requested since the last capture (on a table of put_sound_table).
inline std::vector<uint8_t> sounds() {
    std::vector<uint8_t> ids;
    for (const SoundWrite& w : sound_log()) ids.push_back(uint8_t(w.command - 0x80));
    return ids;
}

// Number of sound commands `id` sent since the log was cleared (on a table where each effect
// id sends itself).
inline uint32_t sounds(uint8_t id) {
    uint32_t n = 0;
    for (const SoundWrite& w : sound_log()) n += w.command == id;
    return n;
}

// Sounds allowed and logged.
inline void start_game(RamView ram) {
    ram.w16(core::game_active, 0xFFFF);
    capture_sound_commands();
}

// Live slots among `count` slots from `first` whose sprite code (= the spawn record that made
// them) is `record` (any when 0).
inline uint32_t live_children(uint32_t first, uint32_t count, uint16_t record = 0) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t s = pool_slot(first, i);
        if (ram_read16(s) != 0 && (record == 0 || ram_read16(s + slot::sprite_code) == record)) ++n;
    }
    return n;
}

// The first live slot among `count` slots from `first` whose sprite code is `record`, or 0.
inline uint32_t first_child(uint32_t first, uint32_t count, uint16_t record) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t s = pool_slot(first, i);
        if (ram_read16(s) != 0 && ram_read16(s + slot::sprite_code) == record) return s;
    }
    return 0;
}

// Live slots among `count` slots from `first`, optionally only those of one type.
inline uint32_t live_of_type(uint32_t first, uint32_t count, uint16_t type = 0) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t id = ram_read16(pool_slot(first, i));
        if (id != 0 && (type == 0 || id == type)) ++n;
    }
    return n;
}

// Live slots of type `type` among `count` slots from `first` whose sprite code (= the spawn
// record that made them) is `record`.
inline uint32_t live_records(uint32_t first, uint32_t count, uint16_t type, uint16_t record) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t s = pool_slot(first, i);
        n += ram_read16(s) == type && ram_read16(s + slot::sprite_code) == record;
    }
    return n;
}
// The first of them (the one nearest the pool's start), or 0.
inline uint32_t first_record(uint32_t first, uint32_t count, uint16_t type, uint16_t record) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t s = pool_slot(first, i);
        if (ram_read16(s) == type && ram_read16(s + slot::sprite_code) == record) return s;
    }
    return 0;
}
// Every free slot among `count` slots from `first` taken by an object of type `type` of no
// record.
inline void fill_free_slots(uint32_t first, uint32_t count, uint16_t type) {
    for (uint32_t i = 0; i < count; ++i)
        if (ram_read16(pool_slot(first, i)) == 0) ram_write16(pool_slot(first, i), type);
}

// `frames` calls of a handler on the slot: with a fresh register set whose a0 is the slot, or
// with the slot address alone.
template <void (*Handler)(M68kRegs&)> void run(uint32_t slot, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
        M68kRegs regs{};
        regs.a[0] = slot;
        Handler(regs);
    }
}
template <void (*Handler)(uint32_t)> void run(uint32_t slot_address, int frames = 1) {
    for (int i = 0; i < frames; ++i) Handler(slot_address);
}

// One frame of the objects of group 2, run by their runner.
inline void run_frame(M68kRegs& regs) { run_object_group_2(regs); }
inline void run_frame() {
    M68kRegs regs{};
    run_frame(regs);
}

// A hitter of class `cls` doing `damage`, recorded as the partner of `target`.
inline void hit_by(RamView ram, uint32_t target, uint32_t hitter, uint8_t cls, uint8_t damage) {
    ram.w16(hitter + slot::handler_id, 0x0004);
    ram.w8(hitter + slot::hit_class, cls);
    ram.w8(hitter + slot::hit_points, damage);
    ram.w32(target + slot::hit_partner, hitter);
}

// A hitter of player 2 (owner bits 0x04: bits 2-3 name the second of the player record
// pointers) of handler id `id`, with its class and damage, linked to `object`.
inline void link_hitter(uint32_t hitter, uint32_t object, uint8_t hit_class, uint8_t damage,
                        uint16_t id = 0x7C) {
    RamView ram;
    ram.w16(hitter + slot::handler_id, id);
    ram.w8(hitter + slot::hit_class, hit_class);
    ram.w8(hitter + slot::hit_points, damage);
    ram.w8(hitter + slot::owner_players, 0x04);
    ram.w32(object + slot::hit_partner, hitter);
}

// Palette lists behind the bank pointers at `banks`: list k (1-3) holds (k << 16 | j) at entry
// j, so that a colour written names its list and group.
inline void put_palette_lists(SyntheticRom& rom, std::initializer_list<uint32_t> banks) {
    for (uint32_t bank : banks) rom.put32(bank, 0x0A1000);
    for (uint32_t k = 1; k <= 3; ++k) {
        uint32_t list = 0x0A2000 + 0x1000 * k;
        rom.put32(0x0A1000 + 4 * (k - 1), list);
        for (uint32_t j = 0; j < 0x400; ++j) rom.put32(list + 4 * j, k << 16 | j);
    }
}

// Scores by index: entry n pays n hundred (BCD).
inline void put_hundreds_scores(SyntheticRom& rom) {
    for (uint32_t n = 0; n < 16; ++n)
        rom.put32(services::score_table + 8 * n + 4, (n / 10) << 12 | (n % 10) << 8);
}

// The colour that apply_palette_group_hi wrote for `group_word` names its list and group (on
// palette lists whose entry j of list k is k << 16 | j).
inline bool palette_hi_shows(uint16_t group_word) {
    uint32_t group = group_word & 0x3FFF, list = group_word >> 14;
    return bus_read32(0x380A00 + 4 * (group & 0x7F)) == (list << 16 | group);
}

// The level-0 cell of the collision grid that holds (x, y), on the origin in RAM and ring
// offset 0.
inline uint32_t grid_cell_of(uint16_t x, uint16_t y) {
    x = uint16_t(x - ram_read16(grid::grid_origin_x));
    y = uint16_t(y - ram_read16(grid::grid_origin_y));
    return 0xFFC000 + ((uint16_t(y - 1) & 0xFFF8) << 5) + ((uint16_t(x - 1) >> 1) & ~3u);
}

// A collision grid whose 512 x 512 window starts at (origin_x, origin_y), every cell of both
// levels at `word`.
inline void put_grid(RamView ram, uint16_t word, uint16_t origin_x = 0x100,
                     uint16_t origin_y = 0x100) {
    ram.w16(grid::grid_ring_offset, 0);
    ram.w16(grid::grid_origin_x, origin_x);
    ram.w16(grid::grid_origin_y, origin_y);
    for (uint32_t a = 0xFFC000; a < 0x1000000; a += 2) ram.w16(a, word);
}

// The level-0 word of the cell at world (x, y) of a grid laid by put_grid.
inline uint32_t grid_cell(uint16_t x, uint16_t y, uint16_t origin_x = 0x100,
                          uint16_t origin_y = 0x100) {
    return 0xFFC000 + ((x - origin_x - 1) / 8) * 4 + ((y - origin_y - 1) / 8) * 256;
}

// The fixture of a family whose every spawn fills one child pool: group 6, pool 0x10, of the
// child type 0x0044, with the helpers that set it up and run a handler on a slot. A family's
// fixture takes it in with `using namespace family_test::one_pool;`.
namespace one_pool {

using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;
using family_test::put_sound_table;
using family_test::run;
using family_test::sounds;
using family_test::start_game;

using family_test::own; // the slot under test (group 0)
constexpr uint32_t pool_first = 0xFEFB60; // group 6: the pool of every spawn
constexpr uint8_t child_pool = 0x10;
constexpr uint16_t child_type = 0x0044;

constexpr family_test::PoolSlots pool_slot{pool_first};

// Live slots of the pool whose sprite code (= record) is `record` (any when 0).
inline uint32_t children(uint16_t count, uint16_t record = 0) {
    return family_test::live_children(pool_first, count, record);
}

// Clears the sound hook after each test.
class SoundHookTest : public testing::Test {
protected:
    void TearDown() override { board_state.sound_command_hook = nullptr; }
};

} // namespace one_pool

} // namespace family_test
