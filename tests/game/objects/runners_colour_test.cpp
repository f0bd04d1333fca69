// The colour animator and the colour cycler.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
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

// The script's action: tst.b d1 4 and cmpi.b #4, #8 and #12,d1 8 each, each with its beq.s;
// each action's code lies past the tests, and the actions but the last (12) end in bra.s 10,
// as does the fall-through of no match. A sparse list is lea 12, moveq #n,d0 4, bsr.w 18 and
// the list itself, counted here on its own; a swap is bsr.w 18, two lists and rts 16. A frame
// of the script alone, less the frame with no match (tst.b 4, beq.s 8, three cmpi.b 8 with
// beq.s 8 and the bra.s 10), leaves what each action adds.
TEST(RunnerColourAnimator, EachActionButTheLastJumpsPastTheOthers) {
    auto frame = [](uint8_t action) {
        SyntheticRom rom = colour_rom();
        rom.put_bytes(0x001880, {3, action});
        RoutineHarness h(rom);
        h.ram.w8(obj + slot::anim_index, 1);
        h.ram.w8(obj + 0x31, 5); // no list step in this frame
        h.mark();
        colour_animator_00173A_update(obj);
        return int64_t(h.cycles());
    };
    auto list = [](uint32_t address, uint32_t offset) {
        SyntheticRom rom = colour_rom();
        RoutineHarness h(rom);
        h.mark();
        apply_palette_sparse_hi(offset, address);
        return int64_t(12 + 4 + 18 + h.cycles());
    };
    const int64_t a = 0x00189C, b = 0x0018A6, c = 0x0018B0;
    const int64_t none = 4 + 8 + 3 * (8 + 8) + 10;
    const struct {
        uint8_t action;
        int64_t path;
    } cases[] = {
        {0, 4 + 10 + list(c, 4) + 10},
        {4, 4 + 8 + 8 + 10 + 18 + list(a, 4) + list(b, 0) + 16 + 10},
        {8, 4 + 8 + (8 + 8) + 8 + 10 + 18 + list(a, 0) + list(b, 4) + 16 + 10},
        {12, 4 + 8 + 2 * (8 + 8) + 8 + 10 + list(c, 0)},
        {99, none},
    };
    for (const auto& k : cases)
        EXPECT_EQ(frame(k.action) - frame(99), k.path - none) << int(k.action);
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
