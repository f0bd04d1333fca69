// The wait loop's idle turns taken at once: the frame ends at the same check and cycle as
// when every turn runs, and nothing is skipped while an interrupt could be taken.
#include <gtest/gtest.h>

#include "board/runtime.h"
#include "tests/support/harness.h"

namespace {

SyntheticRom& empty_rom() {
    static SyntheticRom rom;
    return rom;
}

bool skip_turns = false;
std::vector<uint64_t> resumes; // the cycle counter each time the game task gave the frame back

// A wait loop of 26-cycle turns: a compare (16, checked at 12) and a taken byte branch
// (10, checked 6 in), never leaving.
void waiting_entry(M68kRegs&) {
    for (;;) {
        if (skip_turns) m68k_idle_passes(26, 22);
        m68k_idle_mark();
        cycle_charge_fixed(16, 12);
        charge_branch_byte(true);
    }
}

void run_frames(bool skip, int frames) {
    skip_turns = skip;
    ASSERT_EQ(frame_harness_setup(empty_rom(), waiting_entry), nullptr);
    uint64_t marks = m68k_idle_marks();
    resumes.clear();
    for (int f = 0; f < frames; ++f) {
        run_game_frame();
        resumes.push_back(board_runtime.cycle_counter);
        resumes.push_back(m68k_idle_marks() - marks);
    }
}

// From cycle 34 the turns start at 34 + 26k. Frame 0 (deadline 241,379) ends in turn 9,282,
// which starts at 241,366: its compare checks at 241,378, its branch at 241,388, so the frame
// ends after the branch at 241,392, with 9,283 turns marked. Frame 1 (deadline 482,758) ends
// in the turn starting at 482,750, at its compare's check 482,762: the yield comes with the
// counter at 482,766 and 9,284 more turns marked. The branch follows after the resume, so
// frame 2 (deadline 724,137) has turns from 482,776; the one starting at 724,134 ends it at
// its compare's check 724,146, the yield coming at 724,150 after 9,284 more turns.
TEST(IdlePasses, TheFrameEndsAtTheSameCheckAndCycle) {
    const std::vector<uint64_t> expected = {241392, 9283, 482766, 9283 + 9284,
                                            724150, 9283 + 9284 + 9284};
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "turns taken at once" : "turn by turn");
        run_frames(skip, 3);
        EXPECT_EQ(resumes, expected);
    }
}

TEST(IdlePasses, NothingIsTakenAtOnceWhileAnInterruptCouldBeTaken) {
    static SyntheticRom rom;
    RoutineHarness h(rom, false);
    board_runtime.deadline = 1000000;
    board_state.irq_pending = true;
    board_runtime.status_register = 0x2000;
    EXPECT_EQ(m68k_idle_passes(26, 22), 0u);
    EXPECT_EQ(h.cycles(), 0u);
    // Masked at level 6 it cannot be taken: the turns up to the frame's end go at once.
    board_runtime.status_register = 0x2600;
    uint64_t start = board_runtime.cycle_counter; // 34
    uint64_t n = m68k_idle_passes(26, 22);
    EXPECT_EQ(n, (1000000 - 1 - (start + 22)) / 26 + 1);
    EXPECT_LT(board_runtime.cycle_counter - 26 + 22, 1000000u);
    EXPECT_GE(board_runtime.cycle_counter + 22, 1000000u);
    // Inside an instruction's variable part nothing is taken either.
    board_state.irq_pending = false;
    board_runtime.deadline = board_runtime.cycle_counter + 10000;
    board_runtime.wait_cycles = 2;
    EXPECT_EQ(m68k_idle_passes(26, 22), 0u);
    board_runtime.wait_cycles = 0;
}

} // namespace
