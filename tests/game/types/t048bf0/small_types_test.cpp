// The small types: the core's animation states, the arms' fan shot, and the two one-line
// helpers.
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

constexpr uint32_t arm = 0xFEC800;

class SmallTypesTest : public BoardHooksTest {};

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
