// The game task: resets, hand-overs and the native stack over long runs.
#include <gtest/gtest.h>

#include "board/rom_tables.h"
#include "board/runtime.h"
#include "tests/support/harness.h"
#include "tests/support/replacements/board.h"

namespace {

SyntheticRom& empty_rom() {
    static SyntheticRom rom;
    return rom;
}

struct Trace {
    int entries = 0;             // times the reset entry began
    int resumed_after_yield = 0; // times a routine continued after its frame end
    uint64_t counter_at_entry[8] = {};
};
Trace trace;

// Waits frame after frame, as the game's wait loops do.
void waiting_entry(M68kRegs&) {
    if (trace.entries < 8) trace.counter_at_entry[trace.entries] = board_runtime.cycle_counter;
    trace.entries++;
    for (;;) {
        board_runtime.cycle_counter = board_runtime.deadline;
        cycle_charge_fixed(4, 0);
        trace.resumed_after_yield++;
    }
}

class GameTask : public BoardHooksTest {};

TEST_F(GameTask, StartsAtItsEntryAfterReset) {
    trace = {};
    ASSERT_EQ(frame_harness_setup(empty_rom(), waiting_entry), nullptr);
    EXPECT_EQ(board_runtime.cycle_counter, 34u);
    EXPECT_EQ(board_runtime.deadline, 241379u);
    EXPECT_EQ(board_state.board_frame_number, 0u);
    frame_harness_run(1);
    EXPECT_EQ(trace.entries, 1);
    EXPECT_EQ(trace.counter_at_entry[0], 34u);
    EXPECT_FALSE(board_state.irq_pending); // no interrupt in frame 0
    frame_harness_run(1);
    EXPECT_EQ(board_state.board_frame_number, 1u);
    EXPECT_TRUE(board_state.irq_pending);
}

TEST_F(GameTask, ResetWhileSuspendedRestartsAtTheEntry) {
    trace = {};
    ASSERT_EQ(frame_harness_setup(empty_rom(), waiting_entry), nullptr);
    frame_harness_run(5);
    int resumed = trace.resumed_after_yield;
    request_board_reset();
    request_board_reset(); // two requests restart once
    frame_harness_run(1);
    EXPECT_EQ(trace.entries, 2);
    EXPECT_EQ(trace.counter_at_entry[1], 34u);
    EXPECT_EQ(trace.resumed_after_yield, resumed); // the abandoned loop never continued
    EXPECT_EQ(board_state.board_frame_number, 0u);
    EXPECT_EQ(board_runtime.status_register, 0x2700);
    frame_harness_run(3);
    EXPECT_EQ(trace.entries, 2);
    EXPECT_EQ(board_state.board_frame_number, 3u);
}

TEST_F(GameTask, ResetBeforeTheFirstFrameDoesNothing) {
    trace = {};
    ASSERT_EQ(frame_harness_setup(empty_rom(), waiting_entry), nullptr);
    request_board_reset();
    EXPECT_FALSE(board_runtime.reset_requested);
    frame_harness_run(2);
    EXPECT_EQ(trace.entries, 1);
    EXPECT_EQ(board_state.board_frame_number, 1u);
}

// Hand-overs: each target hands over to the next, a few calls deep, at the rate of several a
// frame; the stack at each target's start must stay where it was.
struct HandOverTrace {
    int count = 0;
    uintptr_t first_depth = 0;
    uintptr_t max_drift = 0;
};
HandOverTrace hand_trace;

// The depth is the native stack's own frame address: the sanitizer build may keep a local whose
// address is taken on a stack of its own (to find uses after return), away from the native one.
void note_depth() {
    uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (!hand_trace.first_depth) hand_trace.first_depth = here;
    uintptr_t drift = here > hand_trace.first_depth ? here - hand_trace.first_depth
                                                    : hand_trace.first_depth - here;
    if (drift > hand_trace.max_drift) hand_trace.max_drift = drift;
}

void hand_over_target(M68kRegs& regs);

// Every way out of this function is a call of itself or a hand-over, which never returns, so
// the compiler takes the recursion for one without end; the depth ends it, and the hand-over
// drops every frame it made.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
__attribute__((noinline)) void nested_call(M68kRegs& regs, int depth) {
    cycle_charge_fixed(20, 16);
    if (depth > 0) return nested_call(regs, depth - 1);
    regs.d[0] += 1;
    m68k_hand_over(hand_over_target, regs);
}
#pragma GCC diagnostic pop

void hand_over_target(M68kRegs& regs) {
    note_depth();
    hand_trace.count++;
    EXPECT_EQ(regs.d[0], uint32_t(hand_trace.count));
    cycle_charge_fixed(4000, 3996); // a few hand-overs a frame
    nested_call(regs, 5);
}

void hand_over_entry(M68kRegs& regs) { nested_call(regs, 3); }

TEST_F(GameTask, HandOversLeaveNoNativeFrames) {
    hand_trace = {};
    ASSERT_EQ(frame_harness_setup(empty_rom(), hand_over_entry), nullptr);
    while (hand_trace.count < 10000) frame_harness_run(1);
    EXPECT_EQ(hand_trace.max_drift, 0u);
}

uintptr_t frame_depth_first, frame_depth_drift;
void long_run_entry(M68kRegs&) {
    for (;;) {
        uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        if (!frame_depth_first) frame_depth_first = here;
        if (here != frame_depth_first) frame_depth_drift++;
        m68k_idle_mark();
        charge_branch_byte(true);
        board_runtime.cycle_counter += 241379 / 2; // two turns a frame
    }
}

TEST_F(GameTask, HundredThousandFramesKeepTheStackFlat) {
    frame_depth_first = frame_depth_drift = 0;
    ASSERT_EQ(frame_harness_setup(empty_rom(), long_run_entry), nullptr);
    frame_harness_run(100000);
    EXPECT_EQ(board_state.board_frame_number, 99999u);
    EXPECT_EQ(frame_depth_drift, 0u);
}

TEST(GameTaskDeathTest, TheResetEntryReturningStopsTheProgram) {
    EXPECT_EXIT(
        {
            frame_harness_setup(empty_rom(), [](M68kRegs&) {});
            frame_harness_run(1);
        },
        testing::ExitedWithCode(3),
        "68000 stopped: the program came to its end, after 000000 \\(frame 0, cycle 34\\)\n$");
}

// A fatal-stop hook sees the stop's text and address; one that hands over keeps the task going,
// one that returns leaves the stop to end the process.
const char* hooked_text;
uint32_t hooked_address;
int runs_after_stop;
void after_stop(M68kRegs&) {
    runs_after_stop++;
    for (;;) m68k_yield_frame();
}
void hand_over_on_stop(const char* text, uint32_t address) {
    hooked_text = text;
    hooked_address = address;
    m68k_hand_over(after_stop, M68kRegs{});
}
void stopping_entry(M68kRegs&) { m68k_data_read16(0x400000); }

TEST_F(GameTask, AStopHookThatHandsOverKeepsTheTaskRunning) {
    runs_after_stop = 0;
    ASSERT_EQ(frame_harness_setup(empty_rom(), stopping_entry), nullptr);
    m68k_fatal_hook = hand_over_on_stop;
    frame_harness_run(3);
    m68k_fatal_hook = nullptr;
    EXPECT_STREQ(hooked_text, "the program read data where it has none, at");
    EXPECT_EQ(hooked_address, 0x400000u);
    EXPECT_EQ(runs_after_stop, 1);
}

TEST(GameTaskDeathTest, AStopHookThatReturnsLeavesTheStop) {
    EXPECT_EXIT(
        {
            frame_harness_setup(empty_rom(), stopping_entry);
            m68k_fatal_hook = [](const char*, uint32_t) {};
            frame_harness_run(1);
        },
        testing::ExitedWithCode(3),
        "68000 stopped: the program read data where it has none, at 400000");
}

class RuntimeInit : public BoardHooksTest {};

TEST_F(RuntimeInit, TableCopiesAreHostOrderWithFourZeroBytes) {
    static SyntheticRom rom;
    for (uint32_t a = 0x0FF4D0; a < 0x100000; ++a) rom.put8(a, uint8_t(a * 7 + 3));
    rom.put16(0x000DC3, 0x1234).put32(0x000EE4, 0xA1B2C3D4);
    // Long tables on a multiple of four and two bytes off one.
    rom.put32(0x001C56, 0x01020304).put32(0x001C5A, 0x05060708);
    rom.put32(0x000F8C, 0x0BADCAFE);
    ASSERT_EQ(frame_harness_setup(rom, waiting_entry), nullptr);
    // The word table at the top of the ROM holds 0xB30 bytes, then four zero bytes.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(rom_0FF4D0);
    for (uint32_t i = 0; i < 0xB30; i += 2) {
        ASSERT_EQ(rom_0FF4D0[i / 2],
                  uint16_t(rom.image[0xFF4D0 + i] << 8 | rom.image[0xFF4D1 + i]));
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bytes[0xB30 + i], 0);
    // Byte tables keep their order; long tables become native longs.
    EXPECT_EQ(rom_000DC3[0], 0x12);
    EXPECT_EQ(rom_000DC3[1], 0x34);
    EXPECT_EQ(rom_000EE4[0], 0xA1B2C3D4u);
    EXPECT_EQ(rom_000F8C[0], 0x0BADCAFEu);
    EXPECT_EQ(rom_001C56[0], 0x01020304u);
    EXPECT_EQ(rom_001C56[1], 0x05060708u);
    // Every element lies on its natural alignment, whatever the table's address.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(rom_001C56) % 4, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(rom_000EE4) % 4, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(rom_0FF4D0) % 2, 0u);
    EXPECT_EQ(rom_data_table_count, 341u);
}

} // namespace
