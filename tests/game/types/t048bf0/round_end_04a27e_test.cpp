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

// The end state (88) in the frame its countdown runs out, on a free pool and on a full one:
// tst.w $30(a0) 12, beq.s not taken 8; move.w $30(a0),d0 12; nineteen cmpi.w #n,d0 8 with
// beq.w not taken 12; cmpi.w #88,d0 8, beq.w taken 10; bsr.w 18; subq.w #1,$32(a0) 16, bcc.s
// not taken 8; move.w #$3940,d0 8, jsr spawn_child_object 20 with no branch after it (its
// result is not used); ori.b #1,round_flags 24; rts 16; bra.w 10; rts 16 = 566 and the
// spawn's own time, taken alone on the same board.
TEST_F(RoundEndSpinnerTest, EndStateTakesItsTimeWhetherOrNotItsSpawnFindsASlot) {
    constexpr uint64_t own_time = 12 + 8 + 12 + 19 * (8 + 12) + (8 + 10) + 18 + (16 + 8) +
                                  (8 + 20) + 24 + 16 + 10 + 16;
    static_assert(own_time == 566);
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full pool" : "free pool");
        SyntheticRom rom = family_rom(full ? 1 : 16);
        auto board = [&](RamView ram) {
            if (full) ram.w16(pool_slot(0), child_type);
            place(ram, own, type_id, 88);
            ram.w16(own + 0x32, 0);
        };
        uint64_t spawn_time = 0;
        {
            RoutineHarness h(rom);
            board(h.ram);
            uint32_t d0 = 0x3940, d1 = 0, a0 = own, a1 = 0, a2 = 0, a3 = 0, z = 0;
            h.mark();
            spawn_child_object(d0, d1, a0, a1, a2, a3, z);
            spawn_time = h.cycles();
        }
        RoutineHarness h(rom);
        board(h.ram);
        h.mark();
        run<round_end_object_04A27E_update>(own);
        EXPECT_EQ(h.cycles(), own_time + spawn_time);
        EXPECT_EQ(h.ram.r8(flow::round_flags) & 1, 1);
        EXPECT_EQ(children(full ? 1 : 16, 0x3940), full ? 0u : 1u);
    }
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
