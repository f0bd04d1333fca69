// The colour animator and the colour cycler.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "tests/support/harness.h"

using namespace runner;

namespace {

constexpr uint32_t obj = 0xFF0760; // a group-7 slot

// A program image whose three sparse colour lists of the animator each end after one entry.
SyntheticRom colour_rom() {
    SyntheticRom rom;
    for (uint32_t list : {0x00189Cu, 0x0018A6u, 0x0018B0u})
        rom.put16(list, 0).put16(list + 2, 0xFFFF);
    return rom;
}

struct AnimatorTrace {
    uint8_t hi, lo;
};

TEST(RunnerColourAnimator, HighAndLowListsStepEveryNinthFrame) {
    SyntheticRom rom = colour_rom();
    rom.put16(0x001880, 0x0800); // script: (8, 0) ...
    RoutineHarness h(rom);
    std::vector<AnimatorTrace> steps;
    uint8_t last_hi = 0xFF, last_lo = 0xFF;
    for (int frame = 1; frame <= 9 * 12; ++frame) {
        colour_animator_00173A_update(obj);
        uint8_t hi = h.ram.r8(obj + 0x30), lo = h.ram.r8(obj + 0x32);
        if (hi != last_hi || lo != last_lo) {
            steps.push_back({hi, lo});
            EXPECT_TRUE(frame == 1 || frame % 9 == 0) << "a step in frame " << frame;
        }
        last_hi = hi, last_lo = lo;
    }
    const uint8_t hi_order[] = {0, 4, 8, 12, 16, 20, 24, 28, 20, 24, 28, 20, 24};
    const uint8_t lo_order[] = {8, 4, 8, 4, 8, 4, 8, 4, 8, 4, 8, 4, 8};
    ASSERT_EQ(steps.size(), 13u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].hi, hi_order[i]) << i;
        EXPECT_EQ(steps[i].lo, lo_order[i]) << i;
    }
    EXPECT_EQ(h.ram.r8(obj + slot::anim_index) & 1, 1);
}

TEST(RunnerColourAnimator, ScriptPairsLastTheirDelayPlusOneAndRestartAtZero) {
    SyntheticRom rom = colour_rom();
    // (0, 4) one frame, (2, 99) three frames, (0, ...) restart.
    rom.put_bytes(0x001880, {0, 4, 2, 99, 0, 8});
    RoutineHarness h(rom);
    // Positions after each frame: the pair taken in that frame moves +0x36 on by 2.
    const uint8_t positions[] = {2, 4, 4, 4, 2, 4, 4, 4, 2};
    for (size_t f = 0; f < sizeof positions; ++f) {
        colour_animator_00173A_update(obj);
        EXPECT_EQ(h.ram.r8(obj + 0x36), positions[f]) << "frame " << f + 1;
    }
}

TEST(RunnerColourCycler, FirstFrameTakesTheFirstPairAndDelaysHold) {
    SyntheticRom rom;
    rom.put_bytes(0x001A7A, {1, 4, 0, 8});
    RoutineHarness h(rom);
    // Frame 1: set-up, then the first pair at once (countdown 0).
    const uint8_t positions[] = {2, 2, 2, 2, 2, 2};
    const uint8_t countdowns[] = {1, 0, 1, 0, 1, 0};
    for (size_t f = 0; f < sizeof positions; ++f) {
        colour_cycler_001A24_update(obj);
        EXPECT_EQ(h.ram.r8(obj + 0x30), positions[f]) << "frame " << f + 1;
        EXPECT_EQ(h.ram.r8(obj + 0x31), countdowns[f]) << "frame " << f + 1;
    }
}

} // namespace
