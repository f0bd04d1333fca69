// The dropper (0x04ACAC) with its three shots and the growing homing shot (0x04AEC0): the
// growing shot's sprite rows, hits and shrink, the dropper's shots, script and empty states.
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

constexpr uint32_t arm = 0xFEC800;
constexpr uint32_t hitter = 0xFEC680;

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
