// The dropper (0x04ACAC) with its three shots and the growing homing shot (0x04AEC0): the
// growing shot's sprite rows, hits and shrink, the dropper's shots, script and empty states.
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

constexpr uint32_t arm = 0xFEC800;
constexpr uint32_t hitter = 0xFEC680;

// The aim of a shot at (200, 100) at player 1 alone at (300, 80): the point 32 below the
// player, (300, 112), has both coordinates larger than the shot's, and the arctangent table
// below gives index 0 for every ratio, so the direction is the first quadrant base + 255. With
// the player's own y (80, smaller than the shot's) it would be the second base.
constexpr uint8_t aimed = 0x30;

SyntheticRom aiming_rom() {
    SyntheticRom rom = family_rom(4);
    for (uint32_t i = 0; i < 64; ++i) rom.put16(services::arctan_table + 2 * i, 0xFFFF);
    const uint8_t bases[] = {uint8_t(aimed + 1), 0x71, 0xB1, 0xF1};
    for (uint32_t q = 0; q < 4; ++q) rom.put8(services::quadrant_base_table + q, bases[q]);
    return rom;
}

void aim_setting(RamView ram, uint32_t shot) {
    ram.w16(shot + slot::x, 200);
    ram.w16(shot + slot::y, 100);
    ram.w8(players::active_players_mask, 0x01);
    ram.w16(player_slots + slot::handler_id, 0x0004);
    ram.w16(player_slots + slot::x, 300);
    ram.w16(player_slots + slot::y, 80);
}

class HomingShotsTest : public BoardHooksTest {};

TEST_F(HomingShotsTest, GrowingShotRowOffsetRunsTenFiveZero) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place(h.ram, own, 0x50, 100); // a state with no routine: only the tail runs
    h.ram.w16(own + 0x34, 0x10C2);
    std::vector<uint16_t> shown;
    for (int f = 0; f < 4; ++f) {
        run<object_04AEC0_update>(own);
        shown.push_back(h.ram.r16(own + slot::sprite_code));
    }
    EXPECT_EQ(shown, (std::vector<uint16_t>{0x10CC, 0x10C7, 0x10C2, 0x10CC}));
}

TEST_F(HomingShotsTest, GrowingShotTakesAHitOnlyWhileItHomes) {
    struct Case {
        uint16_t state;
        uint8_t cls;
        uint16_t want_state;
    };
    for (Case c : {Case{20, 1, 32}, Case{20, 7, 32}, Case{20, 0, 20}, Case{20, 8, 20},
                   Case{16, 1, 16}, Case{32, 1, 32}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place(h.ram, own, 0x50, c.state);
        h.ram.w32(own + slot::link, arm);
        h.ram.w8(own + 0x38, 5);  // no steering this frame
        h.ram.w8(own + 0x32, 9);  // no grow or shrink step
        h.ram.w16(own + 0x34, 0x10C4);
        hit_by(h.ram, own, hitter, c.cls, 1);
        run<object_04AEC0_update>(own);
        EXPECT_EQ(h.ram.r16(own + state_word), c.want_state) << c.state << " " << int(c.cls);
        // Homing leaves the frame timer alone; growing and shrinking step it.
        uint8_t timer = c.want_state != c.state ? 3 : c.state == 20 ? 9 : 8;
        EXPECT_EQ(h.ram.r8(own + 0x32), timer) << c.state;
    }
}

TEST_F(HomingShotsTest, GrowingShotShrinksAwayWhenItsLinkEndsAndFreesItself) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place(h.ram, own, 0x50, 20);
    h.ram.w32(own + slot::link, arm);
    place(h.ram, arm, 0x54, 0x60);
    h.ram.w16(own + 0x34, 0x10C4);
    run<object_04AEC0_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 32);
    run<object_04AEC0_update>(own, 3); // the timer 3 runs out on the fourth step
    EXPECT_EQ(h.ram.r16(own + 0x34), 0x10C4);
    for (uint16_t base = 0x10C3; base >= 0x10C0; --base) {
        run<object_04AEC0_update>(own);
        EXPECT_EQ(h.ram.r16(own + 0x34), base);
    }
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x50);
    run<object_04AEC0_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
}

TEST_F(HomingShotsTest, DropperShotsAppearInFrames33_41And49OfTheirWait) {
    SyntheticRom rom = family_rom(4);
    RoutineHarness h(rom);
    place(h.ram, arm, 0x54, 64);
    place(h.ram, own, 0x58, 0);
    h.ram.w32(own + slot::link, arm);
    run<object_04ACAC_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 4);
    EXPECT_EQ(h.ram.r8(own + 0x33), 2);
    const uint32_t shots[3] = {pool_slot(3), pool_slot(2), pool_slot(1)};
    for (uint32_t s : shots) {
        EXPECT_EQ(h.ram.r32(s + slot::link), arm);
        EXPECT_EQ(h.ram.r16(s + state_word), 16);
    }
    int appeared[3] = {0, 0, 0};
    for (int f = 1; f <= 60; ++f) {
        for (int k = 0; k < 3; ++k) {
            if (h.ram.r16(shots[k] + state_word) != 16) continue;
            object_04ACAC_update(shots[k]);
            if (h.ram.r16(shots[k] + state_word) == 20) {
                appeared[k] = f;
                EXPECT_EQ(h.ram.r16(shots[k] + slot::sprite_code), 0x1090);
            }
        }
    }
    EXPECT_EQ(appeared[0], 33);
    EXPECT_EQ(appeared[1], 41);
    EXPECT_EQ(appeared[2], 49);
}

// A waiting shot of the dropper from each of its wait states: a delay of 2 ends in the third
// frame, each later wait state lasts 4 frames, the appearance 16 (sprites 0x1090-0x1093), the
// fall 18 (0x1094-0x109C) ending with sound 0x51, then it homes.
TEST_F(HomingShotsTest, DropperShotWalksItsStatesWithTheirFrameCounts) {
    struct Case {
        uint16_t state;
        std::vector<int> want_changes; // frames in which the state word changed
    };
    const Case cases[] = {
        {8, {3, 7, 11, 27, 45}},
        {12, {3, 7, 23, 41}},
        {16, {3, 19, 37}},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom(4);
        RoutineHarness h(rom);
        start_game(h.ram);
        place(h.ram, arm, 0x54, 64);
        place(h.ram, own, 0x58, c.state);
        h.ram.w32(own + slot::link, arm);
        h.ram.w16(own + 0x32, 2);
        std::vector<int> changes;
        for (int f = 1; f <= 60; ++f) {
            uint16_t before = h.ram.r16(own + state_word);
            run<object_04ACAC_update>(own);
            uint16_t now = h.ram.r16(own + state_word);
            if (now != before) {
                changes.push_back(f);
                EXPECT_EQ(now, before + 4) << c.state << " " << f;
                // Each state shows its first sprite.
                uint16_t first = now <= 24 ? (now == 24 ? 0x1094 : 0x1090) : 0x10B0;
                EXPECT_EQ(h.ram.r16(own + slot::sprite_code), first) << c.state << " " << f;
            }
            if (now == 24) {
                EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0x00020000u) << c.state;
            }
        }
        EXPECT_EQ(changes, c.want_changes) << c.state;
        EXPECT_EQ(h.ram.r16(own + state_word), 28) << c.state;
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x51}) << c.state;
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x58) << c.state;
    }
}

// Homing: the sprite steps every 2 frames through 0x10B0-0x10BD and wraps; the flight direction
// turns by 6 toward the target every 16 frames.
TEST_F(HomingShotsTest, DropperShotHomesTurningEverySixteenFrames) {
    SyntheticRom rom = aiming_rom();
    RoutineHarness h(rom);
    place(h.ram, arm, 0x54, 64);
    place(h.ram, own, 0x58, 24);
    aim_setting(h.ram, own);
    h.ram.w32(own + slot::link, arm);
    h.ram.w16(own + slot::sprite_code, 0x109C);
    h.ram.w16(own + 0x32, 0);
    run<object_04ACAC_update>(own);
    ASSERT_EQ(h.ram.r16(own + state_word), 28);
    EXPECT_EQ(h.ram.r8(own + 0x39), aimed) << "the fall ends aimed at the player";
    std::vector<int> turns;
    std::vector<uint8_t> directions;
    std::vector<uint16_t> sprites;
    for (int f = 1; f <= 34; ++f) {
        uint8_t before = h.ram.r8(own + 0x39);
        run<object_04ACAC_update>(own);
        if (h.ram.r8(own + 0x39) != before) {
            turns.push_back(f);
            directions.push_back(h.ram.r8(own + 0x39));
        }
        if (f % 2 == 0) sprites.push_back(h.ram.r16(own + slot::sprite_code));
    }
    EXPECT_EQ(turns, (std::vector<int>{16, 32}));
    // The player stays where it was: 0 ahead turns +6, then 6 behind (0xFA) turns -6.
    EXPECT_EQ(directions, (std::vector<uint8_t>{uint8_t(aimed + 6), aimed}));
    std::vector<uint16_t> want;
    for (int k = 1; k <= 17; ++k) want.push_back(uint16_t(0x10B0 + k % 14));
    EXPECT_EQ(sprites, want);
    EXPECT_EQ(h.ram.r16(own + state_word), 28);
}

// Both shots turn by 6 toward the aim when it lies less than 0x70 ahead of their direction, and
// the other way from 0x70 on (not from 0x80).
TEST_F(HomingShotsTest, ShotsTurnTowardAnAimUpTo0x6FAheadAndAwayFrom0x70) {
    struct Case {
        const char* what;
        uint16_t handler_id, state;
        uint32_t direction; // the field of the flight direction
        uint8_t ahead;      // the aim less the direction
        uint8_t want;
    };
    const Case cases[] = {
        {"dropper shot 0x6F ahead", 0x58, 28, 0x39, 0x6F, uint8_t(aimed - 0x6F + 6)},
        {"dropper shot 0x70 ahead", 0x58, 28, 0x39, 0x70, uint8_t(aimed - 0x70 - 6)},
        {"growing shot 0x6F ahead", 0x50, 20, 0x33, 0x6F, uint8_t(aimed - 0x6F + 6)},
        {"growing shot 0x70 ahead", 0x50, 20, 0x33, 0x70, uint8_t(aimed - 0x70 - 6)},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = aiming_rom();
        RoutineHarness h(rom);
        place(h.ram, arm, 0x54, 64);
        place(h.ram, own, c.handler_id, c.state);
        aim_setting(h.ram, own);
        h.ram.w32(own + slot::link, arm);
        h.ram.w16(own + 0x32, 5);
        h.ram.w8(own + 0x38, 0); // the steering timer runs out in this frame
        h.ram.w8(own + c.direction, uint8_t(aimed - c.ahead));
        if (c.handler_id == 0x58)
            run<object_04ACAC_update>(own);
        else
            run<object_04AEC0_update>(own);
        EXPECT_EQ(h.ram.r8(own + c.direction), c.want) << c.what;
        EXPECT_EQ(h.ram.r16(own + state_word), c.state) << c.what;
    }
}

// The growing shot from each of its states: the start (base 0x10C0, state 16), the grow steps
// every 4 frames to 0x10C4, the shrink from 0x10C4 to below 0x10C0 and the free.
TEST_F(HomingShotsTest, GrowingShotStatesLastTheirFrames) {
    struct Case {
        const char* what;
        uint16_t state, base;
        int want_frames;
        uint16_t want_state;  // after the change
        uint16_t want_base;
        bool want_freed;
    };
    const Case cases[] = {
        {"start", 0, 0x0000, 1, 16, 0x10C0, false},
        {"first hold entry", 4, 0x10C0, 16, 8, 0x10C4, false},
        {"second hold entry", 8, 0x10C0, 16, 12, 0x10C4, false},
        {"third hold entry", 12, 0x10C0, 16, 16, 0x10C4, false},
        {"grow", 16, 0x10C0, 16, 20, 0x10C4, false},
        {"first end entry", 24, 0x10C4, 8, 24, 0x0000, true},
        {"second end entry", 28, 0x10C4, 8, 28, 0x0000, true},
        {"shrink", 32, 0x10C4, 8, 32, 0x0000, true},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place(h.ram, own, 0x50, c.state);
        place(h.ram, arm, 0x54, 64);
        h.ram.w32(own + slot::link, arm);
        h.ram.w16(own + 0x34, c.base);
        h.ram.w8(own + 0x32, 3);
        h.ram.w8(own + 0x38, 9);
        int frames = 0;
        for (int f = 1; f <= 40 && frames == 0; ++f) {
            run<object_04AEC0_update>(own);
            if (h.ram.r16(own + state_word) != c.state || h.ram.r16(own + slot::handler_id) == 0)
                frames = f;
        }
        EXPECT_EQ(frames, c.want_frames) << c.what;
        EXPECT_EQ(h.ram.r16(own + state_word), c.want_state) << c.what;
        EXPECT_EQ(h.ram.r16(own + 0x34), c.want_base) << c.what;
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), c.want_freed ? 0 : 0x50) << c.what;
        if (c.state == 0) {
            EXPECT_EQ(h.ram.r8(own + 0x32), 3) << c.what;
        }
    }
}

TEST_F(HomingShotsTest, DropperWhoseArmIsDoneFreesItselfWithoutShots) {
    for (uint16_t arm_state : {0x60, 0x64, 0xFFFC}) {
        SyntheticRom rom = family_rom(4);
        RoutineHarness h(rom);
        place(h.ram, arm, 0x54, arm_state);
        place(h.ram, own, 0x58, 0);
        h.ram.w32(own + slot::link, arm);
        run<object_04ACAC_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0) << arm_state;
        EXPECT_EQ(children(4), 0u) << arm_state;
    }
}

TEST_F(HomingShotsTest, DropperScriptPlaysThreeTimesWithoutShowingItsEndMarker) {
    SyntheticRom rom = family_rom(4);
    rom.put16(0x04AD32, 0x1100).put16(0x04AD34, 0x1101).put16(0x04AD36, 0x8000);
    RoutineHarness h(rom);
    place(h.ram, arm, 0x54, 64);
    place(h.ram, own, 0x58, 4);
    h.ram.w32(own + slot::link, arm);
    h.ram.w8(own + 0x33, 2);
    std::vector<uint16_t> shown;
    for (int f = 0; f < 60 && h.ram.r16(own + slot::handler_id) != 0; ++f) {
        uint16_t before = h.ram.r16(own + slot::sprite_code);
        run<object_04ACAC_update>(own);
        uint16_t now = h.ram.r16(own + slot::sprite_code);
        if (now != before && h.ram.r16(own + slot::handler_id) != 0) shown.push_back(now);
    }
    EXPECT_EQ(shown, (std::vector<uint16_t>{0x1100, 0x1101, 0x1100, 0x1101, 0x1100, 0x1101}));
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
}

TEST_F(HomingShotsTest, DropperStatesThatWouldRerunTheHandlerRunNothing) {
    for (uint16_t s : {0, 32, 36, 40, 44}) {
        SyntheticRom rom = family_rom(4);
        RoutineHarness h(rom);
        place(h.ram, arm, 0x54, 64);
        place(h.ram, own, 0x58, s);
        h.ram.w32(own + slot::link, arm);
        h.ram.w16(own + slot::sprite_code, 0x1234);
        run<object_04ACAC_update>(own);
        if (s == 0) { // the dropper's first state runs: the trio is spawned, three plays wait
            EXPECT_EQ(h.ram.r16(own + state_word), 4);
            EXPECT_EQ(h.ram.r8(own + 0x33), 2);
            EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x58);
            continue;
        }
        EXPECT_EQ(h.ram.r16(own + state_word), s);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1234);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x58);
    }
}

} // namespace
