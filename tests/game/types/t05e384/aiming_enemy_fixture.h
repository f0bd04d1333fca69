// Shared set-up of the aiming enemy's tests: its ROM tables, a body whose first piece names the
// sprite set, the enemy set up by one call, and the players it aims at.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/players/player_record.h"
#include "tests/game/types/t05e384/fixture.h"

namespace aiming_enemy_test {

using namespace t05e384_test;

constexpr uint16_t enemy_id = 0x006C;
constexpr uint32_t body = 0xFEC860;
constexpr uint32_t first = 0xFEC8C0; // the body's first piece
constexpr uint32_t player_slots[3] = {0xFEC620, 0xFEC680, 0xFEC6E0};
constexpr uint16_t shot = 0x2FB0;
constexpr uint16_t pool = 2;

constexpr uint32_t nothing = 0x001028, by_difficulty = 0x060F60, loop_1 = 0x060F7E,
                   aim_turn = 0x060FB2, fire_if = 0x061042, wait_rechoose = 0x0610E0;
constexpr uint32_t to_end = 0x060EE4, sweep_step = 0x060F1A, reverse = 0x060F4C,
                   repeat_prev = 0x060F98, fire = 0x06101E;

// State byte 1; scripts `attack` and `sweep` (the last entry repeated); every direction maps
// to barrel position `seen`; sprite set k holds 0x800 + 0x20k + position; shots start at
// (3p, -p) from the shooter for position p.
inline SyntheticRom enemy_rom(std::vector<uint32_t> attack, std::vector<uint32_t> sweep,
                       uint8_t seen = 8) {
    SyntheticRom rom = family_rom(pool, {shot});
    put_routine(rom, 0x060C42, 4, 0x060D22);
    const uint32_t modes[] = {0x060D48, 0x060D6E, 0x060E18, 0x060E52};
    for (uint16_t i = 0; i < 4; ++i) put_routine(rom, 0x060D38, uint16_t(4 * i), modes[i]);
    for (uint16_t i = 0; i < 14; ++i) // the attack steps that fit before the sweep steps
        put_routine(rom, 0x060E32, uint16_t(4 * i), attack[std::min<size_t>(i, attack.size() - 1)]);
    for (uint16_t i = 0; i < 16; ++i)
        put_routine(rom, 0x060E6C, uint16_t(4 * i), sweep[std::min<size_t>(i, sweep.size() - 1)]);
    for (uint32_t i = 0; i < 32; ++i) rom.put8(0x061152 + i, seen);
    for (uint32_t k = 0; k < 45; ++k) { // the sets that fit before the mode routine
        uint32_t set = 0x0B3000 + 0x20 * k;
        rom.put32(0x060C6E + 4 * k, set);
        for (uint32_t p = 0; p < 16; p += 2) rom.put16(set + p, uint16_t(0x800 + 0x20 * k + p));
    }
    for (uint16_t p = 0; p < 16; ++p)
        rom.put16(0x0608D8 + 4 * p, uint16_t(3 * p)).put16(0x0608DA + 4 * p, uint16_t(-p));
    return rom;
}

inline void update() { aiming_enemy_05FEA2_update(own); }

// The enemy at (100, 100) set up by one call; the body's first piece shows byte 6 (set 2).
inline void set_up(RamView ram) {
    place(ram, body, 0x0060);
    place(ram, first, 0x0070);
    ram.w16(body + 0x44, uint16_t(first - body));
    ram.w8(first + 0x32, 6);
    place(ram, own, enemy_id, 0x0001, 100, 100);
    ram.w32(own + 0x4C, body);
    ram.w16(own + slot::sprite_code, 0x1234);
    ram.w32(own + slot::hit_partner, 0x00FEC800);
    update();
}

// Script `mode` (2 attack, 3 sweep) at step `step`, drawn, barrel at `facing`.
inline void in_script(RamView ram, uint8_t mode, uint8_t step, uint8_t facing) {
    ram.w8(own + 0x38, mode);
    ram.w8(own + 0x3A, step);
    ram.w8(own + 0x32, facing);
    ram.w8(own + slot::flags, slot_flag::drawn);
}

inline void player_at(RamView ram, int i, uint16_t x, uint16_t y) {
    place(ram, player_slots[i], 0x0004, 0, x, y);
    ram.w8(players::active_players_mask, uint8_t(ram.r8(players::active_players_mask) | (1 << i)));
}

inline uint16_t code(uint8_t facing) { return uint16_t(0x800 + 0x20 * 2 + facing); }

} // namespace aiming_enemy_test
