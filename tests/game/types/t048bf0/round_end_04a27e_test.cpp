// Round-end object 0x04A27E: the end sequence's round flag, the particle attempts and their
// random draws, the burst and the spin script.
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

constexpr uint16_t type_id = 0x004C;

class RoundEndSpinnerTest : public BoardHooksTest {};

TEST_F(RoundEndSpinnerTest, EndStateSetsTheRoundFlagOnlyInTheFrameItsCountdownPassesZero) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place(h.ram, own, type_id, 88);
    h.ram.w16(own + 0x32, 40);
    std::vector<int> flagged;
    for (int f = 1; f <= 65536 + 41; ++f) {
        run<round_end_object_04A27E_update>(own);
        if (h.ram.r8(flow::round_flags) & 1) {
            flagged.push_back(f);
            h.ram.w8(flow::round_flags, 0);
        }
    }
    // Kept as the board does: the countdown runs on through 0xFFFF and fires again.
    EXPECT_EQ(flagged, (std::vector<int>{41, 41 + 65536}));
    EXPECT_EQ(h.ram.r16(own + state_word), 88);
    EXPECT_EQ(children(16, 0x3940), 2u);
}

TEST_F(RoundEndSpinnerTest, CountUpEndsAt10FFAndStartsTheFortyOneFrameCountdown) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place(h.ram, own, type_id, 84);
    h.ram.w16(own + slot::sprite_code, 0x10FD);
    h.ram.w16(own + 0x32, 0);
    run<round_end_object_04A27E_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x10FE);
    run<round_end_object_04A27E_update>(own, 3);
    EXPECT_EQ(h.ram.r16(own + state_word), 84);
    run<round_end_object_04A27E_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x10FF);
    EXPECT_EQ(h.ram.r16(own + 0x32), 40);
    EXPECT_EQ(h.ram.r16(own + state_word), 88);
}

TEST_F(RoundEndSpinnerTest, AFullParticlePoolStillDrawsTwoRandomValues) {
    struct Case {
        uint16_t free_slots;
        uint16_t draws;
        uint8_t quadrant_after;
    };
    for (Case c : {Case{0, 2, 1}, Case{1, 3, 2}}) {
        SyntheticRom rom = family_rom(4);
        RoutineHarness h(rom);
        for (uint32_t i = c.free_slots; i < 4; ++i) place(h.ram, pool_slot(i), 0x99);
        place(h.ram, own, type_id, 20);
        h.ram.w16(own + 0x34, 5);
        h.ram.w8(own + 0x32, 1);
        h.ram.w16(core::random_seed, 0x1234);
        run<round_end_object_04A27E_update>(own);
        EXPECT_EQ(h.ram.r16(core::random_seed), uint16_t(0x1234 - c.draws * 0x61D7))
            << c.free_slots;
        EXPECT_EQ(h.ram.r8(own + 0x32), c.free_slots ? 2 : 1) << c.free_slots;
        if (c.free_slots) {
            EXPECT_EQ(h.ram.r16(pool_slot(0) + state_word), 32);
        }
    }
}

TEST_F(RoundEndSpinnerTest, BurstThrowsEightParticlesThenOneAFrameForThirtyTwoFrames) {
    SyntheticRom rom = family_rom(64);
    RoutineHarness h(rom);
    place(h.ram, own, type_id, 16);
    h.ram.w8(own + slot::sprite_attr, 0x35);
    run<round_end_object_04A27E_update>(own);
    EXPECT_EQ(children(64, 0x3BF0), 8u);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1068);
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x3A);
    EXPECT_EQ(h.ram.r16(own + state_word), 20);
    run<round_end_object_04A27E_update>(own, 32);
    EXPECT_EQ(children(64, 0x3BF0), 40u);
    EXPECT_EQ(h.ram.r16(own + state_word), 20);
    run<round_end_object_04A27E_update>(own);
    EXPECT_EQ(children(64, 0x3BF0), 40u);
    EXPECT_EQ(h.ram.r16(own + state_word), 24);
}

TEST_F(RoundEndSpinnerTest, SpinScriptWhoseFirstDelayIsZeroEndsOnItsTwelfthFrame) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place(h.ram, own, type_id, 48);
    h.ram.w16(own + slot::sprite_code, 0x1069);
    run<round_end_object_04A27E_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 52);
    run<round_end_object_04A27E_update>(own, 11);
    EXPECT_EQ(h.ram.r16(own + state_word), 52);
    run<round_end_object_04A27E_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 56);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1069);
}

} // namespace
