// Shared set-up of the enemy generator's tests: its state table, a ROM that names one routine
// per state, a generator slot in a given state and the live slots of the child pool.
#pragma once

#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "tests/game/types/t02b092/fixture.h"

namespace t02b092_generator {

using namespace t02b092_test;

constexpr uint32_t state_table = 0x02BFEE;
constexpr uint32_t generator_clear = 0xFF2980;
constexpr uint32_t event_running = 0xFF297A;
constexpr uint32_t script_end_flag = 0xFEC61B;
constexpr uint32_t placement_sideways = 0xFEC618;
constexpr uint16_t gen_type = 0x0048;

// A ROM whose state table holds the routine `routine` at state offset `state`.
inline SyntheticRom generator_rom(std::initializer_list<std::pair<uint16_t, uint32_t>> entries) {
    SyntheticRom rom;
    for (auto [state, routine] : entries) rom.put32(state_table + int16_t(state), routine);
    put_speed_tables(rom);
    return rom;
}

inline void put_generator(RamView ram, uint16_t state) {
    ram.fill(own, 0x60, 0);
    ram.w16(own + slot::handler_id, gen_type);
    ram.w16(own + slot::state, state);
}

inline uint16_t next_seed(uint16_t seed) { return uint16_t(seed - 0x61D7); }

// Sprite codes (record offsets) of the live pool slots, from the last slot down.
inline std::vector<uint16_t> spawned(uint16_t count) {
    std::vector<uint16_t> v;
    for (uint32_t i = count; i-- > 0;)
        if (ram_read16(pool_slot(i)) != 0)
            v.push_back(ram_read16(pool_slot(i) + slot::sprite_code));
    return v;
}

// Palette set-up: mode-1 and mode-2 colours of group g in both banks are the long g + 1 and
// g + 0x1001; list k of a table holds one group word of group 4k + 1.
constexpr uint32_t lists = 0x70000;
inline void put_palette(SyntheticRom& rom) {
    rom.put32(0x00415E, 0x40000).put32(0x0041F4, 0x40100);
    rom.put32(0x40000, 0x41000).put32(0x40004, 0x42000);
    rom.put32(0x40100, 0x41000).put32(0x40104, 0x42000);
    for (uint32_t g = 0; g < 0x400; ++g)
        rom.put32(0x41000 + 4 * g, g + 1).put32(0x42000 + 4 * g, g + 0x1001);
}
inline void put_list_table(SyntheticRom& rom, uint32_t table, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) {
        rom.put32(table + 4 * k, lists + 0x10 * k);
        rom.put16(lists + 0x10 * k, uint16_t(0x4000 | (4 * k + 1)));
    }
}
// The list last applied through the low window, by its colour: -1 when none changed.
inline uint32_t lo_colour(uint32_t g) { return bus_read32(0x380400 + 4 * g); }
inline uint32_t hi_colour(uint32_t g) { return bus_read32(0x380A00 + 4 * g); }
inline void clear_palette() {
    for (uint32_t a = 0x380000; a < 0x382000; a += 2) bus_write16(a, 0);
}

} // namespace t02b092_generator
