// The arena boss's overlay and marker (0x049042) and the fan shot (0x0495C2).
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

constexpr uint32_t boss = 0xFEC800;

class OverlayTest : public BoardHooksTest {};

TEST_F(OverlayTest, FanFiresFiveShotsFromTenDownToSixAndClearsTheRequest) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    place(h.ram, boss, 0x40, 80);
    h.ram.w16(boss + slot::sprite_code, 0x0D22);
    h.ram.w8(boss + 0x4F, 0x30); // open, fan requested
    h.ram.w8(boss + 0x36, 8);
    place(h.ram, own, 0x84, 0);
    h.ram.w32(own + slot::link, boss);
    std::vector<int> frames;
    int done = 0;
    for (int f = 1; f <= 200 && done == 0; ++f) {
        uint32_t before = children(16, 0x37A0);
        run<object_049042_update>(own);
        if (children(16, 0x37A0) != before) frames.push_back(f);
        if ((h.ram.r8(boss + 0x4F) & 0x10) == 0) done = f;
    }
    // State 0 on frame 1; index 9 four frames later, 10 (first shot) four more; then every 16.
    EXPECT_EQ(frames, (std::vector<int>{9, 25, 41, 57, 73}));
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(h.ram.r8(pool_slot(15 - k) + 0x32), 10 - k);
    EXPECT_EQ(done, 73 + 16 + 4);
    EXPECT_EQ(h.ram.r8(boss + 0x36), 8);
    EXPECT_EQ(h.ram.r16(own + state_word), 0);
    EXPECT_EQ(sounds(), std::vector<uint8_t>(5, 0x69));
}

TEST_F(OverlayTest, OverlayFollowsTheBossAndFreesItselfWhenItIsDestroyed) {
    struct Case {
        uint16_t boss_sprite;
        uint8_t boss_bits;
        uint16_t want_sprite;
        bool freed;
    };
    for (Case c : {Case{0, 0x00, 0, false}, Case{0x0D26, 0x00, 0x0D50, false},
                   Case{0x0D26, 0x01, 0x1111, true}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place(h.ram, boss, 0x40, 32);
        h.ram.w16(boss + slot::sprite_code, c.boss_sprite);
        h.ram.w8(boss + 0x4F, c.boss_bits);
        h.ram.w32(boss + slot::x, 0x12340000);
        h.ram.w32(boss + slot::y, 0x05670000);
        place(h.ram, own, 0x84, 0);
        h.ram.w32(own + slot::link, boss);
        h.ram.w32(own + slot::x, 0x0000AAAA);
        h.ram.w16(own + slot::sprite_code, 0x1111);
        run<object_049042_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), c.freed ? 0 : 0x84);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.want_sprite);
        if (!c.freed) {
            EXPECT_EQ(h.ram.r32(own + slot::x), 0x1234AAAAu); // the fraction kept
            EXPECT_EQ(h.ram.r16(own + slot::y), 0x0567);
        }
    }
}

// While the boss is open the overlay steps its frame every 8 frames, 2 -> 1 -> 0 -> 2 (a step
// from 0 starts again at 2), and shows the open sprite of the fan index plus the frame; between
// steps its sprite code stays as the last step wrote it.
TEST_F(OverlayTest, OpenAnimationStepsItsFrameTwoOneZeroEveryEightFrames) {
    constexpr uint16_t open_sprite = 0x0C40;
    SyntheticRom rom = family_rom();
    rom.put16(0x0491C6 + 2 * (9 - 6), open_sprite); // the open sprite of fan index 9
    RoutineHarness h(rom);
    place(h.ram, boss, 0x40, 32);
    h.ram.w16(boss + slot::sprite_code, 0x0D26);
    h.ram.w8(boss + 0x4F, 0x20); // open, no fan request
    h.ram.w8(boss + 0x36, 9);
    place(h.ram, own, 0x84, 0);
    h.ram.w32(own + slot::link, boss);
    h.ram.w16(own + 0x32, 2);
    h.ram.w16(own + 0x34, 0); // the first frame steps
    h.ram.w16(own + slot::sprite_code, 0x1111);
    const uint16_t step_frames[] = {1, 0, 2, 1, 0, 2, 1};
    for (int f = 0; f < 8 * 7; ++f) {
        run<object_049042_update>(own);
        uint16_t frame = step_frames[f / 8];
        ASSERT_EQ(h.ram.r16(own + 0x32), frame) << f;
        ASSERT_EQ(h.ram.r16(own + slot::sprite_code), open_sprite + frame) << f;
    }
    EXPECT_EQ(h.ram.r16(own + 0x34), 0); // the 56th frame is the last before a step
}

TEST_F(OverlayTest, MarkerShowsNothingNewUntilTheBossIsAtStateThirtyTwo) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place(h.ram, boss, 0x40, 31);
    h.ram.w16(boss + slot::y, 0x0500);
    place(h.ram, own, 0x84, 0xFFFF);
    h.ram.w32(own + slot::link, boss);
    h.ram.w16(own + slot::sprite_code, 0x3780);
    run<object_049042_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x3780);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0FFF);
    h.ram.w16(boss + state_word, 32);
    run<object_049042_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0D3D);
    EXPECT_EQ(h.ram.r16(own + slot::y), 0x0500 - 40);
    h.ram.w16(boss + state_word, 56);
    h.ram.w8(boss + 0x4F, 0x01);
    run<object_049042_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x84);
}

TEST_F(OverlayTest, FanShotLaunchesSixFramesAfterItsSetUpAtSixteenTimesItsIndex) {
    SyntheticRom rom = family_rom();
    rom.put16(0x04960E + 2 * 2, 0x0E00);
    RoutineHarness h(rom);
    place(h.ram, own, 0x88, 0);
    h.ram.w8(own + 0x32, 8);
    run<object_0495C2_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0E00);
    int launched = 0;
    for (int f = 1; f <= 10 && launched == 0; ++f) {
        run<object_0495C2_update>(own);
        if (h.ram.r16(own + state_word) == 8) launched = f;
    }
    EXPECT_EQ(launched, 6);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0E02);
    EXPECT_EQ(h.ram.r8(own + slot::flags) & slot_flag::hit_checks, slot_flag::hit_checks);
}

} // namespace
