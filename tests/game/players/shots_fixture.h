// Set-up of the weapon, shot and burst tests: the player ROM with the weapon tables, shot
// records whose sprite code is their own record offset, and pools for the shots and effects.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/game/players/players_fixture.h"

namespace shots_test {

using namespace players_test;

constexpr uint32_t shot_pool_first = 0xFF1AE0;   // group 9, 16 slots
constexpr uint32_t effect_pool_first = 0xFF1360; // group 8, 20 slots
constexpr uint16_t shot_pool_slots = 16;
constexpr uint16_t effect_pool_slots = 20;
constexpr uint16_t shot_type = 0x50;
constexpr uint16_t effect_type = 0x54;
constexpr uint16_t busy_type = 0x60;

// The words at shot_record_bases + 2, 4, ... 12. The weapons read + handler id (4, 8, 12), the
// spin burst + handler id / 2 (2, 4, 6).
constexpr uint16_t base_word(uint32_t offset) {
    switch (offset) {
    case 2: return 0x1000;
    case 4: return 0x0100;
    case 6: return 0x1200;
    case 8: return 0x0200;
    case 12: return 0x0300;
    default: return 0;
    }
}

// Weapon kinds of the test ROM.
namespace kind {
constexpr uint16_t single = 0, spread = 1, aimed = 2, accel = 3, scatter = 4, unknown = 5;
}

// Planted table values, one distinct long per place.
constexpr uint32_t single_vx(uint32_t d) { return 0x00010000 + d; }
constexpr uint32_t single_vy(uint32_t d) { return 0xFFFF0000 - d; }
constexpr uint32_t spread_long(uint32_t d, uint32_t k, uint32_t j) {
    return 0x01000000 | d << 16 | k << 8 | j;
}
constexpr uint8_t aim_byte(uint32_t before, uint32_t d) {
    return uint8_t(((before + 2 * d) & 15) << 4);
}
// Aimed velocities by heading h (a multiple of 16): negative x for the left half turn.
constexpr uint32_t aimed_vx(uint32_t h) { return h >= 0x80 ? 0u - (0x10000 + h) : 0x10000 + h; }
constexpr uint32_t aimed_vy(uint32_t h) { return 0x20000 + h; }
constexpr uint32_t accel_long(uint32_t d, uint32_t j) { return 0x02000000 | d << 8 | j; }
// Scatter: offsets 12 x (i - 16) into a table per direction; entries of 12 bytes.
constexpr uint32_t scatter_table_of(uint32_t d) { return 0x020200 + 0x400 * d; }
constexpr uint32_t scatter_entry(uint32_t d, uint32_t i) {
    return scatter_table_of(d) + 12 * i - 12 * 16;
}
constexpr uint32_t scatter_vx(uint32_t d, uint32_t i) { return 0x03000000 | d << 8 | i; }
constexpr uint32_t scatter_vy(uint32_t d, uint32_t i) { return 0x04000000 | d << 8 | i; }
constexpr uint8_t scatter_heading(uint32_t d, uint32_t i) { return uint8_t(i * 8 + 0x40 * d); }
constexpr uint32_t burst_vx(uint32_t i) { return 0x05000000 | i; }
constexpr uint32_t burst_vy(uint32_t i) { return 0x06000000 | i; }

inline void put_weapon_tables(SyntheticRom& rom) {
    const uint32_t routines[] = {0x00CB24, 0x00CBA4, 0x00C908, 0x00C9C6, 0x00CA4A, 0x00BEEF};
    for (uint32_t k = 0; k < 6; ++k) rom.put32(weapon_routine_table + 4 * k, routines[k]);
    for (uint32_t o = 2; o <= 12; o += 2) rom.put16(shot_record_bases + o, base_word(o));
    for (uint32_t d = 0; d < 8; ++d) {
        rom.put32(single_shot_velocities + 8 * d, single_vx(d));
        rom.put32(single_shot_velocities + 8 * d + 4, single_vy(d));
        for (uint32_t k = 0; k < 3; ++k)
            for (uint32_t j = 0; j < 4; ++j)
                rom.put32(spread_shot_table + 64 * d + 16 * k + 4 * j, spread_long(d, k, j));
        for (uint32_t b = 0; b < 8; ++b) rom.put8(aim_table + 8 * b + d, aim_byte(b, d));
        for (uint32_t j = 0; j < 4; ++j)
            rom.put32(accel_shot_table + 16 * d + 4 * j, accel_long(d, j));
        rom.put32(scatter_tables + 4 * d, scatter_table_of(d));
        for (uint32_t i = 0; i < 32; ++i) {
            uint32_t e = scatter_entry(d, i);
            rom.put32(e, scatter_vx(d, i)).put32(e + 4, scatter_vy(d, i));
            rom.put8(e + 11, scatter_heading(d, i));
        }
    }
    for (uint32_t i = 0; i < 32; ++i)
        rom.put16(scatter_offsets + 2 * i, uint16_t(int16_t(12 * (int(i) - 16))));
    for (uint32_t h = 0; h < 256; h += 16) {
        rom.put32(aimed_velocities + h / 2, aimed_vx(h));
        rom.put32(aimed_velocities + h / 2 + 4, aimed_vy(h));
    }
    for (uint32_t i = 0; i < 16; ++i) {
        rom.put32(spin_burst_velocities + 8 * i, burst_vx(i));
        rom.put32(spin_burst_velocities + 8 * i + 4, burst_vy(i));
    }
}

// A spawn record at every 16-byte offset below 0x4200, its sprite code the offset: effects
// (0x4000-0x41FF) of the effect type, all others of the shot type.
inline void put_shot_records(SyntheticRom& rom) {
    for (uint32_t o = 0; o < 0x4200; o += 0x10) {
        uint16_t type = o >= 0x4000 ? effect_type : shot_type;
        objects_test::put_spawn_record(rom, o, 0, 0, type, uint16_t(o), 0, 0, 0);
    }
    objects_test::put_type(rom, shot_type, 0, 0, 0, 0x30, 0);
    objects_test::put_type(rom, effect_type, 0, 0, 0, 0x28, 0);
    objects_test::put_pool(rom, 0x30, shot_pool_first, shot_pool_slots, 0x60);
    objects_test::put_pool(rom, 0x28, effect_pool_first, effect_pool_slots, 0x60);
}

inline SyntheticRom shot_rom() {
    SyntheticRom rom = player_rom();
    put_weapon_tables(rom);
    put_shot_records(rom);
    return rom;
}

// Live slots of a pool, last slot first (the order the spawns fill them).
inline std::vector<uint32_t> live_slots(uint32_t first, uint32_t count, uint16_t type) {
    std::vector<uint32_t> out;
    for (uint32_t n = count; n-- > 0;) {
        uint32_t s = first + 0x60 * n;
        if (ram_read16(s + slot::handler_id) == type) out.push_back(s);
    }
    return out;
}
inline std::vector<uint32_t> shots() {
    return live_slots(shot_pool_first, shot_pool_slots, shot_type);
}
inline std::vector<uint32_t> effects() {
    return live_slots(effect_pool_first, effect_pool_slots, effect_type);
}

// Leaves `free` slots of the shot pool free (the first ones are taken).
inline void leave_free_shot_slots(uint32_t free) {
    for (uint32_t n = 0; n < shot_pool_slots; ++n)
        ram_write16(shot_pool_first + 0x60 * n + slot::handler_id,
                    n < shot_pool_slots - free ? busy_type : 0);
}
inline void fill_effect_pool() {
    for (uint32_t n = 0; n < effect_pool_slots; ++n)
        ram_write16(effect_pool_first + 0x60 * n + slot::handler_id, busy_type);
}

struct ShotFixture {
    SyntheticRom rom;
    RoutineHarness h{rom};
    ShotFixture() : ShotFixture(shot_rom()) {}
    // On a ROM of the test's own (shot_rom with some entries changed).
    explicit ShotFixture(const SyntheticRom& r) : rom(r) {
        capture_sound_commands();
        h.ram.w16(core::game_active, 1);
        set_camera(h, 0, 0);
    }
    // Player `index` standing (state 2) with a weapon, a direction and this frame's input byte.
    void player(uint32_t index, uint16_t weapon, uint16_t direction, uint8_t input) const {
        uint32_t s = slot_address(index);
        put_player(h, index, player_state::stand, 200, 300);
        h.ram.w16(s + player_slot::weapon_kind, weapon);
        h.ram.w16(s + player_slot::direction, direction);
        h.ram.w8(s + player_slot::input_word + 1, input);
    }
};

} // namespace shots_test
