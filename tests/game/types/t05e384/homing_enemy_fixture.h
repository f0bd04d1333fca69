// Shared set-up of the homing enemy's tests: its state and post-state tables, its pool and sprite
// lists, the enemy placed in a state, the random step and the rebound terrain.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/players/player_record.h"
#include "tests/game/types/t05e384/fixture.h"

namespace homing_enemy_test {

using namespace t05e384_test;

constexpr uint32_t state_table = 0x05E7E4;
constexpr uint32_t post_table = 0x05E834;
constexpr uint16_t enemy_id = 0x40;
constexpr uint32_t flight_pool = 0xFF1AE0; // group 9
constexpr uint32_t idle = 0x05E7E2;
constexpr uint32_t knock = 0x05EE56;

struct Entry {
    uint16_t state;
    uint32_t routine, post;
};

// The state and post-state tables (every other state idle), pool 0x70 of two slots, the
// children of records 0x2DF0 and 0x3000, and sprite lists by direction: walk and flight lists
// of codes 0x100 + d, 0x180 + d; end lists of 0x200 + d then 0x210 + d.
inline SyntheticRom enemy_rom(std::initializer_list<Entry> entries) {
    SyntheticRom rom = family_rom(16, {0x2DF0, 0x3000});
    for (uint16_t s = 0; s < 0x50; s += 4) {
        put_routine(rom, state_table, s, idle);
        put_routine(rom, post_table, s, idle);
    }
    for (Entry e : entries) {
        put_routine(rom, state_table, e.state, e.routine);
        put_routine(rom, post_table, e.state, e.post);
    }
    put_pool(rom, 0x70, flight_pool, 2, 0x60);
    for (uint32_t d = 0; d < 8; ++d) {
        uint32_t walk = 0x0B0000 + 0x10 * d, flight = 0x0B0100 + 0x10 * d,
                 end = 0x0B0200 + 0x10 * d;
        rom.put32(0x05F05A + 4 * d, walk).put16(walk, uint16_t(0x100 + d));
        rom.put32(0x05F07A + 4 * d, flight).put16(flight, uint16_t(0x180 + d));
        rom.put32(0x05F09A + 4 * d, end)
            .put16(end, uint16_t(0x200 + d))
            .put16(end + 2, uint16_t(0x210 + d));
    }
    return rom;
}

// The enemy at (x, 300) in `state`, the view centred at (1000, 300).
inline void enemy(RamView ram, uint16_t state, uint16_t x = 1000) {
    place(ram, own, enemy_id, state, x, 300);
    ram.w16(camera::view_centre_x, 1000);
    ram.w16(camera::view_centre_y, 300);
}

inline void update(uint32_t a0 = own) { homing_enemy_05E7A2_update(a0); }

// The random step gives `value` next.
inline void next_random(RamView ram, uint16_t value) {
    ram.w16(core::random_seed, uint16_t(value + 0x61D7));
}

// Terrain kind 1 rebounds every heading to 0xA0.
constexpr uint8_t rebound_heading = 0xA0;
inline void put_rebound(SyntheticRom& rom) {
    rom.put32(services::heading_table_pointers + 4, 0x0B3000);
    for (uint32_t i = 0; i < 64; ++i) rom.put8(0x0B3000 + i, rebound_heading);
}

// X velocity along 8-way-rounded heading g at a speed byte of high nibble 5 (half the table).
inline uint32_t half_speed_x(uint8_t g) { return entry(((g + 2) & 0xFC) / 4) >> 1; }

} // namespace homing_enemy_test
