// Frame timing, the cycle charges and their frame-end checks, on the real game task.
#include <gtest/gtest.h>

#include "board/board.h"
#include "board/runtime.h"
#include "game/routine.h"
#include "tests/support/harness.h"

namespace {

TEST(FrameTiming, FrameStartsAreExact) {
    struct Row {
        uint64_t frame, cycle;
    } rows[] = {{0, 0},          {1, 241379},     {2, 482758},       {3, 724137},
                {4, 965517},     {58, 14000000},  {17880, 4315862069ull}};
    for (const Row& r : rows) EXPECT_EQ(frame_start_cycle(r.frame), r.cycle) << r.frame;
    // The simpler ratio 7,000,000 / 29 first differs here.
    EXPECT_NE(frame_start_cycle(17880), 17880ull * 7000000 / 29);
}

TEST(FrameTiming, VblankPhaseEndsAfter529Microseconds) {
    EXPECT_EQ(vblank_phase_end(0), 7407u);
    EXPECT_EQ(vblank_phase_end(1), frame_start_cycle(1) + 7407);
    EXPECT_EQ(vblank_phase_end(16571498), frame_start_cycle(16571498) + 7407);
    EXPECT_EQ(vblank_phase_end(16571499), frame_start_cycle(16571499) + 7408);
}

// Cycles charged by each form, with the deadline out of reach.
TEST(CycleCharges, BranchAndDbccTotals) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    // Each row times a helper alone, so a helper's decision is dropped (cast to void).
    struct Row {
        const char* what;
        void (*run)();
        uint64_t cycles;
    } rows[] = {
        {"Bcc.S taken", [] { charge_branch_byte(true); }, 10},
        {"Bcc.S not taken", [] { charge_branch_byte(false); }, 8},
        {"Bcc.W taken", [] { charge_branch_word(true); }, 10},
        {"Bcc.W not taken", [] { charge_branch_word(false); }, 12},
        {"DBcc looping", [] { uint32_t c = 5; (void)charge_dbcc(c); }, 10},
        {"DBcc at the end", [] { uint32_t c = 0; (void)charge_dbcc(c); }, 14},
        {"DBcc condition true", [] { uint32_t c = 5; (void)charge_dbcc(c, true); }, 12},
        {"Scc Dn set", [] { (void)scc_d(true); }, 6},
        {"Scc Dn cleared", [] { (void)scc_d(false); }, 4},
        {"BRA", [] { charge_bra(); }, 10},
        {"BSR.S", [] { charge_bsr_s(); }, 18},
        {"RTS", [] { cycle_charge_return(); }, 16},
        {"BSR.W", [] { charge_bsr_w(); }, 18},
        {"JSR (xxx).L", [] { charge_jsr_abs_l(); }, 20},
        {"JMP (d8,PC,Xn)", [] { rt::charge_jmp_pc_index(); }, 14},
        {"JSR (d8,PC,Xn)", [] { rt::charge_jsr_pc_index(); }, 22},
        // The named branches charge by their own condition: BEQ.S and BNE.W for all of them.
        {"BEQ.S taken", [] { (void)beq_s(true); }, 10},
        {"BEQ.S not taken", [] { (void)beq_s(false); }, 8},
        {"BNE.W taken", [] { (void)bne_w(true); }, 10},
        {"BNE.W not taken", [] { (void)bne_w(false); }, 12},
        // DBcc counts on the low word alone: a high word does not keep it looping, and a low
        // word of 0xFFFF is a count like any other.
        {"DBcc at the end, high word set",
         [] {
             uint32_t c = 0xFFFF0000;
             (void)charge_dbcc(c);
         },
         14},
        {"DBcc looping from 0xFFFF", [] { uint32_t c = 0x0000FFFF; (void)charge_dbcc(c); }, 10},
    };
    for (const Row& r : rows) {
        h.mark();
        r.run();
        EXPECT_EQ(h.cycles(), r.cycles) << r.what;
        EXPECT_EQ(board_runtime.wait_cycles, 0u) << r.what;
    }
}

TEST(CycleCharges, DbccStepsOnlyTheLowWord) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    uint32_t c = 0x12340000;
    EXPECT_FALSE(charge_dbcc(c));
    EXPECT_EQ(c, 0x1234FFFFu);
    c = 0xABCD0002;
    EXPECT_TRUE(charge_dbcc(c));
    EXPECT_EQ(c, 0xABCD0001u);
}

// --- Frame-end checks on the task ------------------------------------------------------------

// What the injected entry does in frame 0: set the counter relative to the deadline, run one
// charge, and note the frame number right after it.
struct CheckProbe {
    int64_t start_offset; // cycle_counter := deadline + start_offset before the charge
    void (*charge)();
    uint64_t frame_after = 0;
    uint64_t counter_after = 0;
    uint64_t deadline_before = 0;
};
CheckProbe probe;

void probe_entry(M68kRegs&) {
    probe.deadline_before = board_runtime.deadline;
    board_runtime.cycle_counter = uint64_t(int64_t(board_runtime.deadline) + probe.start_offset);
    probe.charge();
    probe.frame_after = board_state.board_frame_number;
    probe.counter_after = board_runtime.cycle_counter;
    for (;;) m68k_stop(0x2700);
}

// Runs the probe; returns true when the charge ended frame 0.
bool charge_ends_frame(int64_t start_offset, void (*charge)()) {
    static SyntheticRom rom;
    probe = CheckProbe{start_offset, charge};
    EXPECT_EQ(frame_harness_setup(rom, probe_entry), nullptr);
    frame_harness_run(2);
    return probe.frame_after == 1;
}

class FrameEndCheck : public BoardHooksTest {};

TEST_F(FrameEndCheck, FixedInstructionEndsFrameAtItsCheckOffset) {
    // A 12-cycle instruction checked 8 cycles in.
    auto charge = [] { cycle_charge_fixed(12, 8); };
    EXPECT_FALSE(charge_ends_frame(-8 - 1, charge));
    EXPECT_TRUE(charge_ends_frame(-8, charge));
    // The whole instruction is charged; its excess counts toward the next frame.
    EXPECT_EQ(probe.counter_after, probe.deadline_before - 8 + 12);
}

TEST_F(FrameEndCheck, VariableFormsCheckWhereTheTableSays) {
    // Each row times a helper alone, so a helper's decision is dropped (cast to void).
    struct Row {
        const char* what;
        void (*charge)();
        int64_t check_offset;
    } rows[] = {
        {"Bcc.S taken", [] { charge_branch_byte(true); }, 6},
        {"Bcc.S not taken", [] { charge_branch_byte(false); }, 0},
        {"Bcc.W taken", [] { charge_branch_word(true); }, 6},
        {"Bcc.W not taken", [] { charge_branch_word(false); }, 8},
        {"DBcc looping", [] { uint32_t c = 3; (void)charge_dbcc(c); }, 6},
        {"DBcc at the end", [] { uint32_t c = 0; (void)charge_dbcc(c); }, 10},
        {"Scc Dn set", [] { (void)scc_d(true); }, 2},
        {"Scc Dn cleared", [] { (void)scc_d(false); }, 0},
        {"RTS", [] { cycle_charge_return(); }, 12},
        {"BSR.W", [] { charge_bsr_w(); }, 14},
        {"JSR (xxx).L", [] { charge_jsr_abs_l(); }, 16},
        {"BRA", [] { charge_bra(); }, 6},
        {"JMP (d8,PC,Xn)", [] { rt::charge_jmp_pc_index(); }, 10},
        {"JSR (d8,PC,Xn)", [] { rt::charge_jsr_pc_index(); }, 18},
        {"BEQ.S taken", [] { (void)beq_s(true); }, 6},
        {"BEQ.S not taken", [] { (void)beq_s(false); }, 0},
        {"BNE.W taken", [] { (void)bne_w(true); }, 6},
        {"BNE.W not taken", [] { (void)bne_w(false); }, 8},
        // Forms the rows above leave out: a DBcc whose condition holds (12 cycles, ending on a
        // bus cycle: 12 - 4) and BSR.S (18, checked where BSR.W is).
        {"DBcc condition true", [] { uint32_t c = 3; (void)charge_dbcc(c, true); }, 12 - 4},
        {"BSR.S", [] { charge_bsr_s(); }, 14},
    };
    for (const Row& r : rows) {
        EXPECT_FALSE(charge_ends_frame(-r.check_offset - 1, r.charge)) << r.what;
        EXPECT_TRUE(charge_ends_frame(-r.check_offset, r.charge)) << r.what;
    }
}

TEST_F(FrameEndCheck, ACheckBeyondSeveralFrameEndsYieldsOncePerFrameEnd) {
    static SyntheticRom rom;
    struct Local {
        static void entry(M68kRegs&) {
            board_runtime.cycle_counter = frame_start_cycle(3) - 4;
            cycle_charge_fixed(8, 4); // checks at frame_start_cycle(3): passes three frame ends
            probe.frame_after = board_state.board_frame_number;
            for (;;) m68k_stop(0x2700);
        }
    };
    probe = {};
    ASSERT_EQ(frame_harness_setup(rom, Local::entry), nullptr);
    frame_harness_run(3);
    EXPECT_EQ(probe.frame_after, 0u); // still yielding through frames 1 and 2
    frame_harness_run(1);
    EXPECT_EQ(probe.frame_after, 3u);
    EXPECT_EQ(board_runtime.deadline, frame_start_cycle(4));
}

class BusTime : public BoardHooksTest {};

TEST_F(BusTime, APortAccessSeesEightCyclesIntoItsInstruction) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    static uint64_t seen;
    board_state.sound_command_hook = [](uint8_t, uint64_t cycle) { seen = cycle; };
    board_runtime.cycle_counter = 1000;
    bus_write16(0xFF4260, 0x0041);
    cycle_charge_fixed(16, 12);
    EXPECT_EQ(seen, 1008u);
    board_state.sound_command_hook = nullptr;

    // The vertical-blank phase bit of the system port, read inside an instruction at s.
    board_state.vblank_phase_end_cycle = vblank_phase_end(5);
    board_runtime.cycle_counter = frame_start_cycle(5) + 7406 - 8;
    EXPECT_EQ(bus_read16(0xFF404C) & 8, 8);
    board_runtime.cycle_counter = frame_start_cycle(5) + 7407 - 8;
    EXPECT_EQ(bus_read16(0xFF404C) & 8, 0);
}

} // namespace
