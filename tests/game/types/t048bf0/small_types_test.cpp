// The small types: the growing shot's sprite rows and hits, the dropper and its three shots,
// the core's animation states, the arms' fan shot, and the two one-line helpers.
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

constexpr uint32_t arm = 0xFEC800;
constexpr uint32_t hitter = 0xFEC680;

class SmallTypesTest : public BoardHooksTest {};

TEST_F(SmallTypesTest, GrowingShotRowOffsetRunsTenFiveZero) {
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

TEST_F(SmallTypesTest, GrowingShotTakesAHitOnlyWhileItHomes) {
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

TEST_F(SmallTypesTest, GrowingShotShrinksAwayWhenItsLinkEndsAndFreesItself) {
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

TEST_F(SmallTypesTest, DropperShotsAppearInFrames33_41And49OfTheirWait) {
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

TEST_F(SmallTypesTest, DropperWhoseArmIsDoneFreesItselfWithoutShots) {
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

TEST_F(SmallTypesTest, DropperScriptPlaysThreeTimesWithoutShowingItsEndMarker) {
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

TEST_F(SmallTypesTest, DropperStatesThatWouldRerunTheHandlerRunNothing) {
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

TEST_F(SmallTypesTest, CoreAnimationStates) {
    struct Case {
        const char* what;
        uint16_t state, sprite;
        uint8_t timer;
        int frames;
        uint16_t want_state, want_sprite;
    };
    const Case cases[] = {
        {"a fresh open shows 0x1075 at once", 16, 0x1074, 0, 1, 16, 0x1075},
        {"open ends above 0x1076", 16, 0x1076, 0, 1, 20, 0x1077},
        {"the fast cycle wraps to 0x1077", 20, 0x1087, 0, 1, 20, 0x1077},
        {"close from 0x1077 shows 0x1076", 24, 0x1077, 0, 1, 24, 0x1076},
        {"close ends at 0x1074", 24, 0x1075, 0, 1, 28, 0x1074},
        {"a timed cycle with a first entry 0 goes to 40", 36, 0x1080, 0, 1, 40, 0x1080},
        {"idle closed", 28, 0x1074, 0, 5, 28, 0x1074},
        {"above 40 nothing", 44, 0x1080, 0, 3, 44, 0x1080},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place(h.ram, own, 0x5C, c.state);
        h.ram.w16(own + slot::sprite_code, c.sprite);
        h.ram.w8(own + 0x32, c.timer);
        run<object_04AA44_update>(own, c.frames);
        EXPECT_EQ(h.ram.r16(own + state_word), c.want_state) << c.what;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.want_sprite) << c.what;
    }
}

TEST_F(SmallTypesTest, CoreFirstFrameSetsItsKeyAndClosedSprite) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place(h.ram, own, 0x5C, 0);
    h.ram.w16(own + slot::y, 0x1234);
    run<object_04AA44_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1074);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0234);
    EXPECT_EQ(h.ram.r16(own + state_word), 4);
}

TEST_F(SmallTypesTest, FanShotLaunchesWithItsThirdFrameStepAndKeepsToItsRange) {
    SyntheticRom rom = family_rom();
    rom.put16(0x04ABA8 + 2 * 5, 0x1200).put16(0x04ABBA + 2 * 5, 0x1204);
    RoutineHarness h(rom);
    place(h.ram, own, 0x60, 0);
    h.ram.w8(own + 0x32, 9);
    run<object_04AB9C_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1200);
    EXPECT_EQ(h.ram.r16(own + 0x34), 0x1204);
    int launched = 0;
    for (int f = 1; f <= 20 && launched == 0; ++f) {
        run<object_04AB9C_update>(own);
        if (h.ram.r16(own + state_word) == 16) launched = f;
    }
    EXPECT_EQ(launched, 12);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1203);
    std::vector<uint16_t> shown;
    for (int f = 0; f < 16; ++f) {
        run<object_04AB9C_update>(own);
        if (f % 4 == 3) shown.push_back(h.ram.r16(own + slot::sprite_code));
    }
    EXPECT_EQ(shown, (std::vector<uint16_t>{0x1204, 0x1203, 0x1204, 0x1203}));
}

TEST_F(SmallTypesTest, ProbeHelperFreesItselfOnANonZeroProbe) {
    for (uint8_t probe : {0, 1, 0x80}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place(h.ram, own, 0x64, 0);
        h.ram.w8(own + 0x1F, probe);
        h.ram.w8(own + 0x1E, 0xFF);
        run<object_04AB7C_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), probe ? 0 : 0x64) << int(probe);
    }
}

TEST_F(SmallTypesTest, KeyFollowerTakesItsKeyFromItsLinkOnItsFirstFrameOnly) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place(h.ram, own, 0x68, 0);
    place(h.ram, arm, 0x54, 0);
    h.ram.w32(own + slot::link, arm);
    h.ram.w16(arm + slot::y, 0x0100);
    h.ram.w8(arm + slot::sprite_attr, 0x20);
    run<object_04AB64_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2103);
    h.ram.w16(arm + slot::y, 0x0200);
    run<object_04AB64_update>(own, 3);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2103);
}

} // namespace
