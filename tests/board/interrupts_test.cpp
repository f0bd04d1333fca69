// The vertical-blank interrupt: acknowledge timing, mask, nesting, STOP, RTE and the entry
// table's fatal stops.
#include <gtest/gtest.h>

#include "board/runtime.h"
#include "tests/support/harness.h"

namespace {

// The handler at 0x00015A of these tests runs whatever the test puts here.
void (*vblank_body)();
uint64_t handler_entry_cycle;
int handler_runs;

void test_vblank_thunk(M68kRegs&) {
    handler_entry_cycle = board_runtime.cycle_counter;
    handler_runs++;
    if (vblank_body) vblank_body();
}
M68K_ROUTINE(0x00015A, test_vblank_thunk);
// Registered, but not an entry point of the program.
M68K_ROUTINE(0x00015C, test_vblank_thunk);

SyntheticRom& vblank_rom() {
    static SyntheticRom rom = [] {
        SyntheticRom r;
        r.vblank_vector(0xAB00015A); // the top byte of the vector is ignored
        return r;
    }();
    return rom;
}

void acknowledge_and_return() {
    bus_write16(0x320004, 0);
    cycle_charge_fixed(20, 16);
    m68k_rte();
    cycle_charge_fixed(20, 16);
}

class Interrupts : public BoardHooksTest {};

TEST_F(Interrupts, AcknowledgeCostFollowsTheEclockPhase) {
    // t = counter + 10; the cost is 44 + w with w = next E-clock edge - t + 1.
    const uint64_t expected_cost[10] = {55, 54, 53, 52, 51, 50, 49, 58, 57, 56};
    for (uint64_t phase = 0; phase < 10; ++phase) {
        RoutineHarness h(vblank_rom(), false);
        vblank_body = acknowledge_and_return;
        board_runtime.status_register = 0x2000;
        board_runtime.cycle_counter = 990 + phase; // t = counter + 10, t mod 10 == phase
        board_state.irq_pending = true;
        uint64_t before = board_runtime.cycle_counter;
        m68k_dispatch_interrupts();
        EXPECT_EQ(handler_entry_cycle - before, expected_cost[phase]) << "phase " << phase;
        EXPECT_EQ(board_runtime.status_register, 0x2000);
        EXPECT_EQ(board_runtime.irq_depth, 0u);
        EXPECT_EQ(board_runtime.irq_serial, 1u);
    }
}

TEST_F(Interrupts, TheHookSeesTheSerialAndTheAcknowledgeCycle) {
    RoutineHarness h(vblank_rom(), false);
    static uint32_t serial_seen;
    static uint64_t cycle_seen;
    board_runtime.irq_hook = [](uint32_t serial, uint64_t cycle) {
        serial_seen = serial;
        cycle_seen = cycle;
    };
    vblank_body = acknowledge_and_return;
    board_runtime.status_register = 0x2000;
    board_runtime.cycle_counter = 996; // t = 1006, phase 6: w = 5
    board_state.irq_pending = true;
    m68k_dispatch_interrupts();
    board_runtime.irq_hook = nullptr;
    EXPECT_EQ(serial_seen, 0u);
    EXPECT_EQ(cycle_seen, 996u + 26 + 5);
    EXPECT_EQ(handler_entry_cycle, 996u + 49);
}

TEST_F(Interrupts, TheMaskHoldsTheInterruptUntilLowered) {
    RoutineHarness h(vblank_rom(), false);
    vblank_body = acknowledge_and_return;
    handler_runs = 0;
    for (uint16_t sr : {0x2700, 0x2600}) {
        board_runtime.status_register = sr;
        board_state.irq_pending = true;
        m68k_dispatch_interrupts();
        EXPECT_EQ(handler_runs, 0) << std::hex << sr;
    }
    m68k_write_sr(0x2500);
    m68k_dispatch_interrupts();
    EXPECT_EQ(handler_runs, 1);
    // Inside the handler the mask was 6 and supervisor set.
    EXPECT_EQ(board_runtime.status_register, 0x2500);
}

TEST_F(Interrupts, SrWritesKeepOnlyTraceSupervisorAndMask) {
    RoutineHarness h(vblank_rom(), false);
    m68k_write_sr(0xFFFF);
    EXPECT_EQ(m68k_read_sr(), 0xA700);
    m68k_write_sr(0x001F);
    EXPECT_EQ(m68k_read_sr(), 0x0000);
}

TEST_F(Interrupts, RteWithoutAnInterruptChangesNothing) {
    RoutineHarness h(vblank_rom(), false);
    board_runtime.status_register = 0x2300;
    m68k_rte();
    EXPECT_EQ(board_runtime.status_register, 0x2300);
}

TEST_F(Interrupts, RaisedMaskInsideTheHandler) {
    RoutineHarness h(vblank_rom(), false);
    static uint16_t sr_inside;
    vblank_body = [] {
        sr_inside = board_runtime.status_register;
        bus_write16(0x320004, 0);
    };
    board_runtime.status_register = 0xA000; // trace on, mask 0
    board_state.irq_pending = true;
    m68k_dispatch_interrupts();
    EXPECT_EQ(sr_inside, 0x2600); // trace off, supervisor on, mask 6
    EXPECT_EQ(board_runtime.status_register, 0xA000);
}

// --- STOP on the task ---------------------------------------------------------------------

int stop_handler_frames[4];
void stop_entry(M68kRegs&) {
    m68k_write_sr(0x2500);
    m68k_stop(0x2500); // nothing pending in frame 0: idles to the frame end
    stop_handler_frames[0] = int(board_state.board_frame_number);
    m68k_stop(0x2700);
}

class Stop : public BoardHooksTest {};

TEST_F(Stop, IdlesToTheFrameEndThenTakesTheInterruptOnResume) {
    vblank_body = [] { bus_write16(0x320004, 0); };
    handler_runs = 0;
    ASSERT_EQ(frame_harness_setup(vblank_rom(), stop_entry), nullptr);
    frame_harness_run(1);
    EXPECT_EQ(handler_runs, 0);
    EXPECT_EQ(board_runtime.cycle_counter, frame_start_cycle(1)); // idled to the deadline
    frame_harness_run(1);
    EXPECT_EQ(handler_runs, 1);
    EXPECT_EQ(stop_handler_frames[0], 1);
    // The handler's first instruction came 49-58 cycles after the frame start.
    uint64_t delay = handler_entry_cycle - frame_start_cycle(1);
    EXPECT_GE(delay, 49u);
    EXPECT_LE(delay, 58u);
    // STOP #0x2700 never returns; the counter keeps pace with the frames.
    frame_harness_run(50);
    EXPECT_EQ(handler_runs, 1);
    EXPECT_EQ(board_state.board_frame_number, 51u);
    EXPECT_EQ(board_runtime.cycle_counter, frame_start_cycle(52)); // idled to the end of frame 51
}

TEST_F(Stop, NeverMovesTheCounterBackwards) {
    RoutineHarness h(vblank_rom(), false);
    // A STOP whose counter already lies past the deadline stays where it is when it yields;
    // outside the task we only check the record it leaves before switching.
    board_runtime.deadline = 1000;
    board_runtime.cycle_counter = 1200;
    board_state.irq_pending = true;
    vblank_body = [] { bus_write16(0x320004, 0); };
    handler_runs = 0;
    m68k_stop(0x2000); // pending and admitted: dispatches at once, no idling
    EXPECT_EQ(handler_runs, 1);
    EXPECT_GE(board_runtime.cycle_counter, 1200u);
}

// A handler that does nothing, not even acknowledge, is entered again and again; the frames
// still end.
void open_mask_entry(M68kRegs&) {
    m68k_write_sr(0x2000);
    for (;;) {
        board_runtime.cycle_counter = board_runtime.deadline;
        cycle_charge_fixed(4, 0);
    }
}

TEST_F(Stop, AnUnacknowledgedInterruptStillLetsTheFramesEnd) {
    struct Case {
        bool acknowledged;
        int most_runs; // handler runs in frames 1 to 4 at the most
    } cases[] = {{true, 4}, {false, 1 << 30}};
    for (const Case& c : cases) {
        vblank_body = c.acknowledged ? acknowledge_and_return : nullptr;
        handler_runs = 0;
        ASSERT_EQ(frame_harness_setup(vblank_rom(), open_mask_entry), nullptr);
        frame_harness_run(5);
        EXPECT_EQ(board_state.board_frame_number, 4u) << c.acknowledged;
        EXPECT_LE(handler_runs, c.most_runs) << c.acknowledged;
        // Entered once a frame when acknowledged; thousands of times a frame when not.
        EXPECT_GE(handler_runs, c.acknowledged ? 4 : 4 * 1000) << c.acknowledged;
    }
    vblank_body = nullptr;
}

// --- Fatal stops ----------------------------------------------------------------------------

TEST(InterruptsDeathTest, SeventeenthNestedInterruptStops) {
    EXPECT_EXIT(
        {
            RoutineHarness h(vblank_rom(), false);
            // Leaves the interrupt pending and lowers the mask: every level nests again.
            vblank_body = [] {
                m68k_write_sr(0x2000);
                m68k_dispatch_interrupts();
            };
            board_runtime.status_register = 0x2000;
            board_state.irq_pending = true;
            m68k_dispatch_interrupts();
        },
        testing::ExitedWithCode(3),
        "68000 stopped: too many interrupts nest 000000 \\(frame 0, cycle [0-9]+\\)\n$");
}

TEST(InterruptsDeathTest, VectorWithoutARoutineStops) {
    EXPECT_EXIT(
        {
            static SyntheticRom rom;
            rom.vblank_vector(0x00012340);
            RoutineHarness h(rom, false);
            board_runtime.status_register = 0x2000;
            board_state.irq_pending = true;
            m68k_dispatch_interrupts();
        },
        testing::ExitedWithCode(3),
        "68000 stopped: no code of the program starts at 012340 \\(frame 0, cycle 34\\)\n$");
}

TEST(InterruptsDeathTest, ARegisteredRoutineOutsideTheEntryTableIsNoEntry) {
    EXPECT_EXIT(
        {
            static SyntheticRom rom;
            rom.vblank_vector(0x0000015C);
            RoutineHarness h(rom, false);
            board_runtime.status_register = 0x2000;
            board_state.irq_pending = true;
            m68k_dispatch_interrupts();
        },
        testing::ExitedWithCode(3), "no code of the program starts at 00015C");
}

} // namespace
