// The arena boss's fight: its states and their frame counts, the target choice and the idle
// animation, the hit step's three phases, no hit during the flash, and the break-up into debris.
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
        {"phase 0 down to the threshold", 0, 40, 30, 1, 10, 0, 30, 30, 100, 0},
        {"phase 1 down to the threshold", 1, 10, 5, 2, 5, 1, 5, 5, 100, 0},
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

// One fight state from its entry to the state it hands on to. The states the jump table gives a
// second entry (28, 40, 44, 72, 76, 92) run the step of the state they lead into.
TEST_F(LargeEnemyFightTest, EachFightStateLastsItsFramesAndHandsOn) {
    struct Case {
        const char* what;
        uint16_t state;
        uint8_t phase, timer, frame, toggle, bits;
        int want_frames; // 0: the state is still running after 200 frames
        uint16_t want_state;
        uint32_t want_ring;
        bool want_target; // a new target point was picked
    };
    const Case cases[] = {
        {"hold", 32, 0, 16, 6, 1, 0x80, 17, 56, 0, false},
        {"pause entry", 28, 0, 16, 6, 1, 0x80, 17, 56, 0, false},
        {"open toward the ring", 56, 0, 0, 6, 1, 0, 25, 64, 12, false},
        {"open toward the attack", 56, 0, 0, 6, 0, 0, 25, 80, 0, false},
        {"open toward the attack in phase 1", 56, 1, 0, 6, 0, 0, 25, 80, 0, true},
        {"ring wait", 64, 0, 64, 2, 0, 0x20, 65, 48, 0, false},
        {"ring wait in phase 2", 64, 2, 64, 2, 0, 0x20, 65, 80, 0, true},
        {"attack wait with the fan running", 80, 0, 7, 2, 1, 0x30, 0, 80, 0, false},
        {"attack wait after the fan", 80, 0, 7, 2, 1, 0x20, 1, 48, 0, false},
        {"first drift entry", 72, 0, 7, 2, 1, 0x20, 1, 48, 0, false},
        {"second drift entry", 76, 0, 7, 2, 1, 0x20, 1, 48, 0, false},
        {"attack wait after the fan in phase 2", 80, 2, 7, 2, 1, 0x28, 1, 64, 12, false},
        {"close", 48, 0, 0, 3, 0, 0, 17, 52, 0, true},
        {"first step-frames entry", 40, 0, 0, 3, 0, 0, 17, 52, 0, true},
        {"second step-frames entry", 44, 0, 0, 3, 0, 0, 17, 52, 0, true},
        {"glide", 52, 0, 0, 6, 0, 0xC0, 3, 32, 0, false},
        {"break-up", 96, 2, 0, 6, 0, 0x01, 129, 100, 0, false},
        {"ring entry", 92, 2, 0, 6, 0, 0x01, 129, 100, 0, false},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom(16);
        // Glide steps of -5 for the distance codes 0x00-0xDF; a hold of 20 in phase 0.
        for (int k = -5; k < 9; ++k) rom.put8(uint32_t(0x048DC6 + k), 0xFB);
        rom.put8(0x048DCF, 20);
        RoutineHarness h(rom);
        start_game(h.ram);
        place(h.ram, own, boss_id, c.state);
        h.ram.w16(own + slot::x, 0x1100);
        h.ram.w16(own + slot::y, 0x0F80);
        h.ram.w8(own + 0x32, c.phase);
        h.ram.w8(own + 0x34, c.frame);
        h.ram.w8(own + 0x35, c.timer);
        h.ram.w8(own + 0x37, c.toggle);
        h.ram.w8(own + 0x38, 64);
        h.ram.w8(own + 0x3F, 0x5A);
        h.ram.w16(own + 0x3A, 0x1234);
        h.ram.w16(own + 0x3C, 0x1234);
        h.ram.w8(own + 0x4F, c.bits);
        h.ram.w16(own + slot::sprite_code, 0xD4A);
        int frames = 0;
        for (int f = 1; f <= 200 && frames == 0; ++f) {
            run<large_enemy_048BF0_update>(own);
            if (h.ram.r16(own + state_word) != c.state) frames = f;
        }
        EXPECT_EQ(frames, c.want_frames) << c.what;
        EXPECT_EQ(h.ram.r16(own + state_word), c.want_state) << c.what;
        EXPECT_EQ(children(16, 0x3790), c.want_ring) << c.what;
        if (c.want_target) {
            uint16_t tx = h.ram.r16(own + 0x3A), ty = h.ram.r16(own + 0x3C);
            EXPECT_TRUE((tx >= 0x1100 + 64 && tx <= 0x1100 + 95) ||
                        (tx >= 0x1100 - 95 && tx <= 0x1100 - 64))
                << c.what << " " << tx;
            EXPECT_TRUE(ty >= 0xF70 && ty <= 0xFAF) << c.what << " " << ty;
        } else {
            EXPECT_EQ(h.ram.r16(own + 0x3A), 0x1234) << c.what;
            EXPECT_EQ(h.ram.r16(own + 0x3C), 0x1234) << c.what;
        }
        switch (c.want_frames != 0 ? c.want_state : 0) {
        case 56: // blinking stops, sound 0x67
            EXPECT_EQ(h.ram.r8(own + 0x4F) & 0x80, 0) << c.what;
            EXPECT_EQ(sounds(), std::vector<uint8_t>{0x67}) << c.what;
            break;
        case 80: // the fan request
            EXPECT_EQ(h.ram.r8(own + 0x4F) & 0x10, 0x10) << c.what;
            EXPECT_EQ(h.ram.r8(own + 0x36), 8) << c.what;
            break;
        case 48: // closing from frame 3, no longer open or hit-checked
            EXPECT_EQ(h.ram.r8(own + 0x34), 3) << c.what;
            EXPECT_EQ(h.ram.r8(own + 0x4F) & 0x28, 0) << c.what;
            EXPECT_EQ(h.ram.r8(own + slot::flags) & slot_flag::hit_checks, 0) << c.what;
            break;
        case 52: // closed and blinking
            EXPECT_EQ(h.ram.r8(own + 0x34), 6) << c.what;
            EXPECT_EQ(h.ram.r8(own + 0x4F) & 0x80, 0x80) << c.what;
            break;
        case 32: // the glide ends on the target with the phase's hold time
            EXPECT_EQ(h.ram.r8(own + 0x35), 20) << c.what;
            EXPECT_EQ(h.ram.r8(own + 0x3F), 0x4B) << c.what;
            EXPECT_EQ(h.ram.r16(own + slot::x), 0x1234) << c.what;
            break;
        case 100:
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0xD4F) << c.what;
            break;
        default:
            break;
        }
        if (c.state == 56) { // open and hit-checked from frame 2
            EXPECT_EQ(h.ram.r8(own + 0x4F) & 0x20, 0x20) << c.what;
            EXPECT_EQ(h.ram.r8(own + slot::flags) & slot_flag::hit_checks,
                      slot_flag::hit_checks)
                << c.what;
            EXPECT_EQ(h.ram.r8(own + 0x37), c.toggle ^ 1) << c.what;
        }
    }
}

// The idle animation of the ring and attack waits: frames 2, 1, 0, 2 every 8 frames; the hold
// has none.
// The target lies 64 to 95 toward the player only while the boss's x is below the player's:
// at equal x it lies on the smaller side.
TEST_F(LargeEnemyFightTest, TheTargetGoesRightOnlyForAPlayerFurtherRight) {
    struct Case {
        uint16_t player_x;
        bool right;
    } cases[] = {{0x1101, true}, {0x1100, false}, {0x10FF, false}};
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom(16);
        RoutineHarness h(rom);
        start_game(h.ram);
        place(h.ram, own, boss_id, 48); // the close: a new target when it ends
        h.ram.w16(own + slot::x, 0x1100);
        h.ram.w16(own + slot::y, 0x0F80);
        h.ram.w8(own + 0x34, 3);
        h.ram.w8(players::active_players_mask, 0x01);
        h.ram.w16(player_slots + slot::handler_id, 0x0004);
        h.ram.w16(player_slots + slot::x, c.player_x);
        h.ram.w16(player_slots + slot::y, 0x0F80);
        for (int f = 1; f <= 40 && h.ram.r16(own + state_word) == 48; ++f)
            run<large_enemy_048BF0_update>(own);
        ASSERT_EQ(h.ram.r16(own + state_word), 52) << c.player_x;
        uint16_t tx = h.ram.r16(own + 0x3A);
        if (c.right) {
            EXPECT_TRUE(tx >= 0x1100 + 64 && tx <= 0x1100 + 95) << c.player_x << " " << tx;
        } else {
            EXPECT_TRUE(tx >= 0x1100 - 95 && tx <= 0x1100 - 64) << c.player_x << " " << tx;
        }
    }
}

// With no player in play the stand-by record at the view centre is the nearest. At boss x
// 0x1080 a target 64 to 95 to the right stays (below 0x1160), one to the left is below 0x10A0
// and is turned to the same point on the right, so the two runs differ only in the view
// centre's x. Right of the boss: cmp.w 8(a1),d1 with bcs.s taken 10, add.w d0,d1 4, cmpi.w
// #$1160,d1 8, bcs.s taken 10. Left: bcs.s not taken 8, sub.w d0,d1 4, cmpi.w #$10A0,d1 8,
// bcc.s not taken 8, add.w d0,d1 4 twice and bra.s 10 past the rightward target.
TEST_F(LargeEnemyFightTest, ATargetTooFarLeftTurnsRightAndJumpsPastTheRightwardArm) {
    uint64_t last_frame[2] = {};
    uint16_t tx[2] = {};
    const uint16_t stand_by_x[2] = {0x1081, 0x1000};
    for (int left = 0; left < 2; ++left) {
        SyntheticRom rom = family_rom(16);
        RoutineHarness h(rom);
        start_game(h.ram);
        place(h.ram, own, boss_id, 48); // the close: a new target when it ends
        h.ram.w16(own + slot::x, 0x1080);
        h.ram.w16(own + slot::y, 0x0F80);
        h.ram.w8(own + 0x34, 3);
        h.ram.w16(camera::view_centre_x, stand_by_x[left]);
        h.ram.w16(camera::view_centre_y, 0x0F80);
        for (int f = 1; f <= 40 && h.ram.r16(own + state_word) == 48; ++f) {
            h.mark();
            run<large_enemy_048BF0_update>(own);
        }
        ASSERT_EQ(h.ram.r16(own + state_word), 52);
        last_frame[left] = h.cycles();
        tx[left] = h.ram.r16(own + 0x3A);
    }
    EXPECT_EQ(tx[0], tx[1]);
    EXPECT_TRUE(tx[0] >= 0x1080 + 64 && tx[0] <= 0x1080 + 95) << tx[0];
    const uint64_t right = 10 + (4 + 8) + 10, left = 8 + (4 + 8) + 8 + (4 + 4) + 10;
    EXPECT_EQ(last_frame[1] - last_frame[0], left - right);
}

TEST_F(LargeEnemyFightTest, IdleFramesCycleEveryEightFramesInTheWaits) {
    struct Case {
        const char* what;
        uint16_t state;
        uint8_t bits;
        std::vector<int> want_changes; // frames after which +0x34 changed
        std::vector<uint8_t> want_frames;
    };
    const Case cases[] = {
        {"ring wait", 64, 0x20, {1, 9, 17, 25}, {1, 0, 2, 1}},
        {"attack wait", 80, 0x30, {1, 9, 17, 25}, {1, 0, 2, 1}},
        {"hold", 32, 0x00, {}, {}},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom(16);
        RoutineHarness h(rom);
        place(h.ram, own, boss_id, c.state);
        h.ram.w8(own + 0x34, 2);
        h.ram.w8(own + 0x35, 100);
        h.ram.w8(own + 0x38, 0);
        h.ram.w8(own + 0x4F, c.bits);
        std::vector<int> changes;
        std::vector<uint8_t> frames;
        for (int f = 1; f <= 30; ++f) {
            uint8_t before = h.ram.r8(own + 0x34);
            run<large_enemy_048BF0_update>(own);
            if (h.ram.r8(own + 0x34) != before) {
                changes.push_back(f);
                frames.push_back(h.ram.r8(own + 0x34));
            }
        }
        EXPECT_EQ(changes, c.want_changes) << c.what;
        EXPECT_EQ(frames, c.want_frames) << c.what;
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
