// The arena boss's fight: the hit step's three phases, no hit during the flash, and the
// break-up into debris.
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

constexpr uint16_t boss_id = 0x0040;
constexpr uint32_t hitter = 0xFEC680; // player 2's slot as the partner

class LargeEnemyFightTest : public BoardHooksTest {};

// The hit step alone: state 100 runs nothing, so only the flash and the hit act.
TEST_F(LargeEnemyFightTest, HitsByPhase) {
    struct Case {
        const char* what;
        uint8_t phase, hit_points, threshold, cls, damage;
        uint8_t want_phase, want_hit_points, want_threshold;
        uint16_t want_state, want_freeze;
    };
    const Case cases[] = {
        {"phase 0 above the threshold", 0, 40, 30, 1, 5, 0, 35, 30, 100, 0},
        {"phase 0 below the threshold", 0, 40, 30, 1, 11, 1, 29, 50, 100, 64},
        {"phase 0 damage past the hit points", 0, 10, 5, 3, 20, 0, 246, 5, 100, 0},
        {"phase 1 damage past the hit points", 1, 10, 5, 7, 20, 1, 246, 5, 100, 0},
        {"phase 1 below the threshold", 1, 10, 5, 2, 6, 2, 4, 5, 100, 64},
        {"phase 2 short of the hit points", 2, 10, 5, 1, 9, 2, 1, 5, 100, 0},
        {"phase 2 damage equal to the hit points", 2, 10, 5, 1, 10, 2, 0, 5, 96, 0},
        {"phase 2 damage past the hit points", 2, 10, 5, 1, 30, 2, 0, 5, 96, 0},
        {"class 0 does nothing", 0, 40, 30, 0, 20, 0, 40, 30, 100, 0},
        {"class 8 does nothing", 2, 10, 5, 8, 30, 2, 10, 5, 100, 0},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        place(h.ram, own, boss_id, 100);
        h.ram.w8(own + 0x32, c.phase);
        h.ram.w8(own + 0x33, 100);
        h.ram.w8(own + slot::hit_points, c.hit_points);
        h.ram.w8(own + 0x41, c.threshold);
        h.ram.w8(own + slot::flags, slot_flag::hit_checks);
        h.ram.w16(core::boss_gauge_value, 200);
        h.ram.w16(core::boss_gauge_step, 0x100);
        hit_by(h.ram, own, hitter, c.cls, c.damage);
        run<large_enemy_048BF0_update>(own);
        bool taken = c.cls >= 1 && c.cls <= 7;
        EXPECT_EQ(h.ram.r8(own + 0x32), c.want_phase) << c.what;
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), c.want_hit_points) << c.what;
        EXPECT_EQ(h.ram.r8(own + 0x41), c.want_threshold) << c.what;
        EXPECT_EQ(h.ram.r16(own + state_word), c.want_state) << c.what;
        EXPECT_EQ(h.ram.r16(large_enemy_048BF0_freeze), c.want_freeze) << c.what;
        EXPECT_EQ(h.ram.r8(own + 0x40), taken ? 8 : 0) << c.what;
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x0E) << c.what;
        // The gauge only falls.
        uint16_t gauge = taken && c.want_hit_points < 200 ? c.want_hit_points : 200;
        EXPECT_EQ(h.ram.r16(core::boss_gauge_value), gauge) << c.what;
        EXPECT_EQ(h.ram.r16(0xFEC612), c.want_freeze ? 0xFFFF : 0) << c.what;
        if (c.want_state == 96) {
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0xD4A) << c.what;
            EXPECT_EQ(h.ram.r8(own + 0x4F) & 1, 1) << c.what;
            EXPECT_EQ(h.ram.r8(own + 0x38), 64) << c.what;
            EXPECT_EQ(h.ram.r8(own + slot::flags) & slot_flag::hit_checks, 0) << c.what;
            EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x6D, 0x6D})) << c.what;
        } else {
            EXPECT_EQ(sounds(), taken ? std::vector<uint8_t>{0x6D} : std::vector<uint8_t>{})
                << c.what;
        }
        EXPECT_EQ(children(16, 0x2700), (c.want_freeze || c.want_state == 96) ? 1u : 0u) << c.what;
    }
}

TEST_F(LargeEnemyFightTest, NoHitIsTakenWhileTheFlashRuns) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place(h.ram, own, boss_id, 100);
    h.ram.w8(own + slot::hit_points, 50);
    h.ram.w8(own + 0x40, 1);
    h.ram.w8(own + slot::sprite_attr, 0x0E);
    hit_by(h.ram, own, hitter, 1, 5);
    run<large_enemy_048BF0_update>(own);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 50);
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x00);
    run<large_enemy_048BF0_update>(own);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 45);
    EXPECT_EQ(h.ram.r8(own + 0x40), 8);
}

TEST_F(LargeEnemyFightTest, BreakUpReleasesSixteenDebrisAndRestsOnTheLastWreckFrame) {
    SyntheticRom rom = family_rom(20);
    for (uint32_t i = 0; i < 16; ++i) {
        rom.put16(0x048F92 + 4 * i, uint16_t(i));      // dx
        rom.put16(0x048F94 + 4 * i, uint16_t(0x100 + i)); // dy
    }
    RoutineHarness h(rom);
    place(h.ram, own, boss_id, 96);
    h.ram.w8(own + 0x38, 64);
    h.ram.w16(own + slot::sprite_code, 0xD4A);
    h.ram.w8(own + 0x4F, 0x01);
    h.ram.w16(own + slot::x, 0x1000);
    h.ram.w16(own + slot::y, 0x2000);
    std::vector<int> changes;
    for (int f = 1; f <= 140; ++f) {
        uint16_t before = h.ram.r16(own + slot::sprite_code);
        run<large_enemy_048BF0_update>(own);
        if (f == 47) {
            EXPECT_EQ(children(20, 0x39B0), 0u);
        }
        if (f == 48) {
            EXPECT_EQ(children(20, 0x39B0), 16u);
        }
        if (h.ram.r16(own + slot::sprite_code) != before) changes.push_back(f);
    }
    EXPECT_EQ(changes, (std::vector<int>{65, 81, 97, 113, 129}));
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0xD4F);
    EXPECT_EQ(h.ram.r16(own + state_word), 100);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), boss_id);
    // Indexes 60, 56, ... 0 from the last slot down; each moved by its table entry.
    for (uint32_t k = 0; k < 16; ++k) {
        uint32_t p = pool_slot(19 - k);
        uint8_t index = uint8_t(60 - 4 * k);
        EXPECT_EQ(h.ram.r8(p + 0x44), index);
        EXPECT_EQ(h.ram.r8(p + 0x46), 0xFF);
        EXPECT_EQ(h.ram.r32(p + slot::link), own);
        EXPECT_EQ(h.ram.r16(p + slot::x), 0x1000 + index / 4);
        EXPECT_EQ(h.ram.r16(p + slot::y), 0x2100 + index / 4);
    }
}

} // namespace
