// Shared set-up of the tests of the multi-mode aimer 0x022F22: the gun slot, the mode, phase,
// pose, rotation and wreck tables of a synthetic ROM, and the steps that place the gun and the
// players and run one routine on the gun.
#pragma once

#include <cstdint>

#include "board/registry.h"
#include "game/types/t022f22/aimer_local.h"
#include "tests/game/types/t022f22/fixture.h"

namespace aimer_test {

using namespace t022f22_test;

constexpr uint32_t gun = own_slot(0);
constexpr uint32_t mode_table = 0x022F42;
constexpr uint32_t pose_table_a = 0x02416A;
constexpr uint32_t rotation_tests = 0x023CD4;
constexpr uint32_t rotation_targets = 0x023CA4;
constexpr uint32_t window_low = 0x023C80;
constexpr uint32_t window_high = 0x023C8C;
constexpr uint32_t default_facing = 0x023C98;
constexpr uint32_t aim_facing_table = 0x0224D6;
constexpr uint32_t sweep_a_facing_table = 0x023F68;
constexpr uint32_t wreck_table = 0x023902;
constexpr uint32_t group_hit_index = 0xFF2A15;
constexpr uint32_t difficulty_low = 0xFF9043;
constexpr uint32_t spawner_destroyed_flag = 0xFF2C7E;
constexpr uint32_t spawner_child_count = 0xFF2C80;
constexpr uint32_t player_1 = 0xFEC620, player_2 = 0xFEC680;
constexpr uint16_t wreck_record = 0x2720;
constexpr uint16_t shot_record = 0x2810;

// Mode byte 5: the rotation gun 0x022F76; 7: the sweep gun 0x02319A; 9: the spawner-bound mode
// 0x0230A2; 12: the destruction mode.
struct AimerRom : FamilyRom {
    AimerRom() {
        entry(mode_table, 5, 0x022F76);
        entry(mode_table, 7, 0x02319A);
        entry(mode_table, 9, 0x0230A2);
        entry(mode_table, 12, 0x0238D4);
        const uint32_t rotation_gun[] = {0x02324E, 0x023374, 0x02363E};
        const uint32_t sweep_gun[] = {0x02324E, 0x0233B4, 0x02363E};
        const uint32_t aim_rotation[] = {0x02356C, 0x0235C4, 0x023612};
        const uint32_t aim_sweep[] = {0x023582, 0x0235C4, 0x023612};
        const uint32_t fire[] = {0x023776, 0x0237D4, 0x02389E, 0x023B98, 0x023AF6, 0x023BB4};
        for (uint32_t i = 0; i < 3; ++i) {
            entry(0x022FA6, i, rotation_gun[i]);
            entry(0x0231CA, i, sweep_gun[i]);
            entry(0x0233A0, i, aim_rotation[i]);
            entry(0x0233E0, i, aim_sweep[i]);
        }
        for (uint32_t i = 0; i < 6; ++i) entry(0x023682, i, fire[i]);
        const uint32_t bound[] = {0x023154, 0x02316A, 0x02334A, 0x023534, 0x0236D4, 0x02311A};
        for (uint32_t i = 0; i < 6; ++i) entry(0x0230C6, i, bound[i]);
        for (uint16_t p = 0; p < 8; ++p) rom.put16(pose_table_a + 2 * p, uint16_t(0x0600 + p));
        rom.put16(pose_table_a + 0xF6, 0x06FB);
        // Wrecks: saved mode 0x45 glides (wreck a), 0x44 counts a spawner child, 0x46 nothing.
        entry(wreck_table, 0x45, 0x023932);
        entry(wreck_table, 0x44, 0x023AC4);
        const uint32_t wreck_a[] = {0x0239D4, 0x023A58, 0x023A76, 0x023A98, 0x023AB0};
        for (uint32_t i = 0; i < 5; ++i) entry(0x023954, i, wreck_a[i]);
        record(wreck_record);
        record(shot_record);
        // The rotation: position p names player (p % 3) + 1.
        const uint32_t tests[3] = {0x023D04, 0x023D0E, 0x023D18};
        for (uint32_t p = 0; p < 12; ++p) {
            entry(rotation_tests, p, tests[p % 3]);
            entry(rotation_targets, p, player_1 + 0x60 * (p % 3));
        }
        rom.put8(default_facing + 5, 11);
        for (uint32_t i = 0; i < 32; ++i) rom.put8(aim_facing_table + i, 6);
    }
    void window(uint8_t low, uint8_t high) {
        rom.put8(window_low + 5, low);
        rom.put8(window_high + 5, high);
    }
};

inline void run(FamilyTest& t, uint32_t address) {
    t.regs.a[0] = gun;
    m68k_registry_lookup(address)(t.regs);
}

// A gun of `mode` at (0x100, 0x200), drawn.
inline void put_gun(FamilyTest& t, uint8_t mode, uint8_t hit_points = 50) {
    t.object(0, aimer_type, mode);
    t.h.ram.w8(gun + slot::hit_points, hit_points);
    t.h.ram.w16(gun + slot::x, 0x0100);
    t.h.ram.w16(gun + slot::y, 0x0200);
    t.h.ram.w8(gun + slot::sprite_attr, 0x03);
    t.h.ram.w8(gun + slot::flags, slot_flag::drawn);
}

inline void put_player(FamilyTest& t, uint32_t p, uint16_t x, uint16_t y) {
    t.h.ram.w8(players::active_players_mask,
               uint8_t(t.h.ram.r8(players::active_players_mask) | (1 << ((p - player_1) / 0x60))));
    t.h.ram.w16(p, uint16_t(4 + 4 * ((p - player_1) / 0x60)));
    t.h.ram.w16(p + slot::x, x);
    t.h.ram.w16(p + slot::y, y);
}

} // namespace aimer_test
