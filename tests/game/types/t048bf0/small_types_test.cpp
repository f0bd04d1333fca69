// The small types: the core's animation states, the arms' fan shot, and the two one-line
// helpers.
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

// The slot that the key follower's link points at. Only the last test places an object there.
constexpr uint32_t arm = 0xFEC800;

class SmallTypesTest : public BoardHooksTest {};

TEST_F(SmallTypesTest, CoreAnimationStates) {
    // The timer goes into byte 0x32, and frames is the number of updates run before the checks, so
    // a row can cover a single step or show that several runs leave the object alone.
    struct Case {
        const char* what;
        uint16_t state, sprite;
        uint8_t timer;
        int frames;
        uint16_t want_state, want_sprite;
    };
    // With the timer at 0 a stepping state moves its sprite in that same run, so one frame is
    // enough to see an edge. Opening from 0x1076 gives 0x1077, which is past the range, and the
    // state goes to 20; the fast cycle at 0x1087 would reach 0x1088 and shows 0x1077 instead.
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

// The timed cycle steps its code once its timer runs out; the step to 0x1088 goes back to
// 0x1077 and counts a pass, the step to 0x1087 does not.
TEST_F(SmallTypesTest, CoreTimedCycleWrapsAt0x1088) {
    struct Case {
        uint8_t loops;
        uint16_t sprite;
        uint16_t want_sprite;
        uint8_t want_loops;
    };
    const Case cases[] = {{1, 0x1086, 0x1087, 1}, {1, 0x1087, 0x1077, 2}};
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        // The delays are indexed by the pass count in byte 0x33, and entries 1 and 2 differ so
        // that the timer check can tell which one was read. From 0x1087 the count goes from 1 to
        // 2, yet the timer must hold 5 and not 6: the reload is taken before the pass is counted.
        rom.put8(0x04AAFA + 1, 5).put8(0x04AAFA + 2, 6);
        RoutineHarness h(rom);
        place(h.ram, own, 0x5C, 36);
        h.ram.w16(own + slot::sprite_code, c.sprite);
        h.ram.w8(own + 0x32, 0);
        h.ram.w8(own + 0x33, c.loops);
        run<object_04AA44_update>(own);
        EXPECT_EQ(h.ram.r16(own + state_word), 36) << std::hex << c.sprite;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.want_sprite) << std::hex << c.sprite;
        EXPECT_EQ(h.ram.r8(own + 0x33), c.want_loops) << std::hex << c.sprite;
        EXPECT_EQ(h.ram.r8(own + 0x32), 5) << "the reload of the pass it stepped in";
    }
}

// The open step's cycles: tst.w $30(a0) 12, beq.s not taken 8; move.w $30(a0),d0 12 and the
// state chain to 16: cmpi.w #8,d0 and #12,d0 with beq.w not taken (8 + 12 each), cmpi.w
// #16,d0 8 and beq.w taken 10; bsr.w 18; subq.b #1,$32(a0) 16, bcc.s not taken 8,
// move.b #3,$32(a0) 16; addq.w #1,$26(a0) 16; cmpi.w #$1077,$26(a0) 16 (the field is read
// again after the addq); then bls.s taken 10, or not taken 8 and addq.w #4,$30(a0) 16;
// rts 16; bra.w 10; rts 16.
TEST_F(SmallTypesTest, CoreOpenStepCycles) {
    // The parts add up to chain 108, step 72 and after 42. An open that goes on costs 108 + 72 +
    // 10 + 42 = 232 cycles, and one that ends costs 108 + 72 + 8 + 16 + 42 = 246.
    constexpr uint64_t chain = 12 + 8 + 12 + 2 * (8 + 12) + 8 + 10 + 18;
    constexpr uint64_t step = 16 + 8 + 16 + 16 + 16;
    constexpr uint64_t after = 16 + 10 + 16;
    struct Case {
        const char* what;
        uint16_t sprite;
        uint64_t want;
    };
    const Case cases[] = {
        {"the open goes on", 0x1074, chain + step + 10 + after},
        {"the open ends with the next state", 0x1076, chain + step + 8 + 16 + after},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place(h.ram, own, 0x5C, 16);
        h.ram.w16(own + slot::sprite_code, c.sprite);
        // Subtracting 1 from 0 borrows, which is what takes the update through the reload and the
        // sprite step that are being timed.
        h.ram.w8(own + 0x32, 0);
        h.mark();
        run<object_04AA44_update>(own);
        EXPECT_EQ(h.cycles(), c.want) << c.what;
    }
}

TEST_F(SmallTypesTest, CoreFirstFrameSetsItsKeyAndClosedSprite) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place(h.ram, own, 0x5C, 0);
    // The top digit is there to be dropped: the draw key keeps only the low 12 bits of y, so
    // 0x1234 becomes 0x0234.
    h.ram.w16(own + slot::y, 0x1234);
    run<object_04AA44_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1074);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0234);
    EXPECT_EQ(h.ram.r16(own + state_word), 4);
}

TEST_F(SmallTypesTest, FanShotLaunchesWithItsThirdFrameStepAndKeepsToItsRange) {
    SyntheticRom rom = family_rom();
    // With 9 in byte 0x32 the first run picks entry 5 of both word tables. The first table gives
    // the starting sprite and the second the value kept in word 0x34.
    rom.put16(0x04ABA8 + 2 * 5, 0x1200).put16(0x04ABBA + 2 * 5, 0x1204);
    RoutineHarness h(rom);
    place(h.ram, own, 0x60, 0);
    h.ram.w8(own + 0x32, 9);
    run<object_04AB9C_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1200);
    EXPECT_EQ(h.ram.r16(own + 0x34), 0x1204);
    int launched = 0;
    // Stops at the first run that shows state 16. The limit of 20 keeps a shot that never launches
    // from looping forever, and launched then stays 0 and fails the check.
    for (int f = 1; f <= 20 && launched == 0; ++f) {
        run<object_04AB9C_update>(own);
        if (h.ram.r16(own + state_word) == 16) launched = f;
    }
    EXPECT_EQ(launched, 12);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1203);
    std::vector<uint16_t> shown;
    for (int f = 0; f < 16; ++f) {
        run<object_04AB9C_update>(own);
        // Sampling the last of every four runs gives one sprite per step, four in all, alternating
        // between 0x1204, the value kept in word 0x34, and the sprite just below it.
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
        // The neighbouring byte is non-zero in every case, so the object survives a probe of 0
        // only if the update tests byte 0x1F alone and not the whole word at 0x1E.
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
    // The link's y 0x0100 plus 3 gives 0x103, and its attribute 0x20 supplies the high byte's
    // 0x20.
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2103);
    // A follower that read its link again would now show 0x2203.
    h.ram.w16(arm + slot::y, 0x0200);
    run<object_04AB64_update>(own, 3);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2103);
}

} // namespace
