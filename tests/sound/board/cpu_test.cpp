// The sound CPU runtime: reset costs, interrupt timing, the internal timer, the helpers and
// the dispatcher's inline instructions and unreached report.
#include <cstring>

#include <gtest/gtest.h>

#include "tests/sound/sound_support.h"

namespace {

uint16_t sei(SoundCpu* cpu, uint16_t next) {
    cpu->p |= h6280_flag_i;
    return next;
}
uint16_t cld(SoundCpu* cpu, uint16_t next) {
    cpu->p &= static_cast<uint8_t>(~h6280_flag_d);
    return next;
}
uint16_t csh(SoundCpu* cpu, uint16_t next) {
    cpu->speed = 1;
    return next;
}
uint16_t cli(SoundCpu* cpu, uint16_t next) {
    h6280_cli(cpu);
    return next;
}
uint16_t rti(SoundCpu* cpu, uint16_t) {
    h6280_rti(cpu);
    return cpu->pc;
}

// $E000 SEI, CLD, CSH, then an idle NOP at $E003; $E010 CLI, NOP, idle; handlers idle at
// $E100 (IRQ1), $E200 (timer) and $E300 (IRQ2); $E400 RTI.
TestProgram make_program() {
    TestProgram p;
    p.bank0_blocks = {
        {{0xE000, 2, 0xE001, sei}, {0xE001, 2, 0xE002, cld}, {0xE002, 3, 0xE003, csh},
         {0xE003, 2, 0xE003, nullptr}},
        {{0xE010, 2, 0xE011, cli}, {0xE011, 2, 0xE012, nullptr}, {0xE012, 2, 0xE012, nullptr}},
        {{0xE100, 2, 0xE100, nullptr}},
        {{0xE200, 2, 0xE200, nullptr}},
        {{0xE300, 2, 0xE300, nullptr}},
        {{0xE400, 7, 0xE400, rti}},
        {{0xE500, 2, 0xE501, nullptr}}, // $E501 has no instruction in its block
    };
    p.bank0_inline = {0xEA6C, 0xF537, 0xF538, 0xF62E, 0xF8DB};
    p.bank6_inline = {0x4203, 0x4206, 0x421E};
    return p;
}

class SoundCpuTest : public testing::Test {
  protected:
    void SetUp() override {
        program = make_program();
        program.install();
        std::vector<uint8_t> rom = sound_program_with_vectors(0xE000);
        std::copy(rom.begin(), rom.end(), bus.memory.begin());
        h6280_init(&cpu, &bus, FlatBus::read, FlatBus::write);
    }
    void TearDown() override { TestProgram::uninstall(); }

    // The CPU past its reset prologue at high speed, idling at `pc` with I clear.
    void idle_at(uint16_t pc, uint8_t p = 0) {
        cpu.speed = 1;
        cpu.pc = pc;
        cpu.p = p;
    }

    TestProgram program;
    FlatBus bus;
    SoundCpu cpu{};
};

TEST_F(SoundCpuTest, ResetLoadsVectorAndPowerOnState) {
    EXPECT_EQ(cpu.pc, 0xE000);
    EXPECT_EQ(cpu.p, 0x14);
    EXPECT_EQ(cpu.s, 0xFF);
    EXPECT_EQ(cpu.speed, 4);
    EXPECT_EQ(cpu.timer_reload, 0x20000);
    EXPECT_EQ(cpu.clock, 0u);
}

TEST_F(SoundCpuTest, PrologueRunsAtLowSpeedUntilCsh) {
    // Each run of one cycle carries out one whole instruction.
    struct Step {
        uint16_t pc_after;
        int32_t cycles;
    };
    const Step steps[] = {{0xE001, 8}, {0xE002, 8}, {0xE003, 12}, {0xE003, 2}, {0xE003, 2}};
    for (const Step& s : steps) {
        EXPECT_EQ(h6280_run(&cpu, 1), s.cycles);
        EXPECT_EQ(cpu.pc, s.pc_after);
    }
    EXPECT_EQ(cpu.clock, 32u);
    EXPECT_EQ(h6280_run(&cpu, 0), 0);
    EXPECT_EQ(h6280_run(&cpu, -5), 0);
}

TEST_F(SoundCpuTest, LineRaisedBetweenRunsIsTakenAfterOneInstruction) {
    idle_at(0xE003, h6280_flag_c);
    h6280_set_line(&cpu, 0, 1);
    EXPECT_EQ(h6280_run(&cpu, 1), 2 + 7);
    EXPECT_EQ(cpu.pc, 0xE100);
    EXPECT_EQ(cpu.s, 0xFC);
    EXPECT_EQ(bus.memory[0x1FF], 0xE0); // return address $E003, high byte first
    EXPECT_EQ(bus.memory[0x1FE], 0x03);
    EXPECT_EQ(bus.memory[0x1FD], h6280_flag_c);
    EXPECT_TRUE(cpu.p & h6280_flag_i);
    EXPECT_EQ(cpu.irq1_line, 1); // taking a line does not lower it
}

TEST_F(SoundCpuTest, PriorityAndMasking) {
    struct Case {
        uint8_t lines; // bit 0 IRQ1, bit 1 IRQ2, bit 2 timer
        uint8_t mask;
        uint16_t taken; // pc after one run; $E003 = nothing taken
    };
    const Case cases[] = {
        {7, 0, 0xE200}, {3, 0, 0xE100}, {2, 0, 0xE300}, {7, 4, 0xE100},
        {7, 6, 0xE300}, {7, 7, 0xE003}, {1, 2, 0xE003}, {0, 0, 0xE003},
    };
    for (const Case& c : cases) {
        h6280_reset(&cpu);
        idle_at(0xE003);
        cpu.irq_mask = c.mask;
        h6280_set_line(&cpu, 0, c.lines & 1);
        h6280_set_line(&cpu, 1, c.lines & 2);
        h6280_set_line(&cpu, 2, c.lines & 4);
        h6280_run(&cpu, 1);
        EXPECT_EQ(cpu.pc, c.taken) << "lines " << int(c.lines) << " mask " << int(c.mask);
    }
}

TEST_F(SoundCpuTest, SetLineArmsOnlyOnChange) {
    idle_at(0xE003);
    h6280_set_line(&cpu, 0, 0);
    EXPECT_EQ(cpu.irq_check_delay, 0);
    h6280_set_line(&cpu, 0, 5);
    EXPECT_EQ(cpu.irq1_line, 1);
    EXPECT_EQ(cpu.irq_check_delay, 2);
    h6280_set_line(&cpu, 3, 0);
    EXPECT_EQ(cpu.nmi_pending, 0);
    h6280_set_line(&cpu, 9, 1); // ignored
    h6280_set_line(&cpu, 3, 1);
    EXPECT_EQ(cpu.nmi_pending, 1);
}

TEST_F(SoundCpuTest, InstructionAfterCliCompletesBeforeTheInterrupt) {
    idle_at(0xE003, h6280_flag_i);
    h6280_set_line(&cpu, 0, 1);
    h6280_run(&cpu, 20); // the line waits while I is set
    EXPECT_EQ(cpu.pc, 0xE003);
    cpu.pc = 0xE010;
    h6280_run(&cpu, 1); // CLI
    EXPECT_EQ(cpu.pc, 0xE011);
    h6280_run(&cpu, 1); // the NOP after it, then the interrupt
    EXPECT_EQ(cpu.pc, 0xE100);
    EXPECT_EQ(bus.memory[0x1FE], 0x12); // returns to the instruction after that NOP
}

TEST_F(SoundCpuTest, RtiReturnsAndWaitsOneInstruction) {
    idle_at(0xE003);
    h6280_set_line(&cpu, 0, 1);
    h6280_run(&cpu, 1);
    ASSERT_EQ(cpu.pc, 0xE100);
    cpu.pc = 0xE400; // RTI with the line still raised
    h6280_run(&cpu, 1);
    EXPECT_EQ(cpu.pc, 0xE003);
    EXPECT_FALSE(cpu.p & h6280_flag_i);
    h6280_run(&cpu, 1);
    EXPECT_EQ(cpu.pc, 0xE100);
}

TEST_F(SoundCpuTest, TimerCountsReloadsAndRaisesItsLine) {
    idle_at(0xE003);
    cpu.irq_mask = 4; // no timer interrupt, only its line
    h6280_write(&cpu, 0x1FEC00, 3);
    h6280_write(&cpu, 0x1FEC01, 1);
    EXPECT_EQ(cpu.timer_count, 4096);
    EXPECT_EQ(cpu.timer_enabled, 1);
    h6280_run(&cpu, 4094); // 2047 NOPs
    EXPECT_EQ(cpu.timer_count, 2);
    EXPECT_EQ(cpu.timer_line, 0);
    h6280_run(&cpu, 1);
    EXPECT_EQ(cpu.timer_count, 4096);
    EXPECT_EQ(cpu.timer_line, 1);
    cpu.timer_count = 3; // the overshoot is kept
    h6280_run(&cpu, 3);
    EXPECT_EQ(cpu.timer_count, 4095);
    // Enabling a running timer does not reload it; the acknowledge lowers the line.
    h6280_write(&cpu, 0x1FEC01, 1);
    EXPECT_EQ(cpu.timer_count, 4095);
    EXPECT_EQ(h6280_read(&cpu, 0x1FF403) & 7, 4);
    h6280_write(&cpu, 0x1FF403, 0);
    EXPECT_EQ(cpu.timer_line, 0);
}

TEST_F(SoundCpuTest, InternalRegistersRead) {
    h6280_write(&cpu, 0x1FE800, 0xFF); // sound generator: only the I/O buffer
    cpu.timer_count = 4096 + 5 * 1024 + 7;
    EXPECT_EQ(h6280_read(&cpu, 0x1FEC00), 0x80 | 9);
    EXPECT_EQ(h6280_read(&cpu, 0x1FF000), 0xFF);
    h6280_write(&cpu, 0x1FF402, 0xFD);
    EXPECT_EQ(cpu.irq_mask, 5);
    EXPECT_EQ(h6280_read(&cpu, 0x1FF402), 0xF8 | 5);
    h6280_set_line(&cpu, 1, 1);
    EXPECT_EQ(h6280_read(&cpu, 0x1FF403), 0xF8 | 1);
    EXPECT_EQ(h6280_read(&cpu, 0x1FF400), 0xFD);
    EXPECT_EQ(h6280_read(&cpu, 0x3FF400), 0xFD); // masked to 21 bits
}

TEST_F(SoundCpuTest, PageRegisterTransfers) {
    for (int i = 0; i < 8; ++i) cpu.mpr[i] = static_cast<uint8_t>(0x10 + i);
    const std::pair<uint8_t, uint8_t> cases[] = {
        {0x01, 0x10}, {0x05, 0x12}, {0x84, 0x17}, {0xFF, 0x17}};
    for (auto [mask, expected] : cases) {
        cpu.a = 0;
        h6280_tma(&cpu, mask);
        EXPECT_EQ(cpu.a, expected) << int(mask);
    }
    cpu.a = 0xF8;
    h6280_tam(&cpu, 0x06);
    EXPECT_EQ(cpu.mpr[1], 0xF8);
    EXPECT_EQ(cpu.mpr[2], 0xF8);
    EXPECT_EQ(cpu.mpr[3], 0x13);
    EXPECT_EQ(h6280_physical(&cpu, 0x2345), 0x1F0345u);
}

TEST_F(SoundCpuTest, ArithmeticCores) {
    struct Case {
        bool subtract;
        uint8_t p_in;
        uint8_t a, m;
        uint8_t result;
        uint8_t flags_out; // C and V
        uint64_t extra;
    };
    const uint8_t D = h6280_flag_d, C = h6280_flag_c, V = h6280_flag_v;
    const Case cases[] = {
        {false, D, 0x09, 0x01, 0x10, 0, 1},       {false, D | C, 0x58, 0x46, 0x05, C, 1},
        {false, D, 0x99, 0x01, 0x00, C, 1},       {false, 0, 0x7F, 0x01, 0x80, V, 0},
        {false, C, 0xFF, 0x00, 0x00, C, 0},       {false, V, 0x01, 0x01, 0x02, 0, 0},
        {true, D | C, 0x10, 0x01, 0x09, C, 1},    {true, D, 0x00, 0x01, 0x98, 0, 1},
        {true, C, 0x80, 0x01, 0x7F, C | V, 0},    {true, 0, 0x05, 0x05, 0xFF, 0, 0},
    };
    for (const Case& c : cases) {
        cpu.p = c.p_in;
        uint64_t before = cpu.clock;
        uint8_t r = c.subtract ? h6280_sbc_core(&cpu, c.a, c.m) : h6280_adc_core(&cpu, c.a, c.m);
        EXPECT_EQ(r, c.result) << int(c.a) << (c.subtract ? " - " : " + ") << int(c.m);
        EXPECT_EQ(cpu.p & (C | V), c.flags_out | ((c.p_in & D) ? (c.p_in & V) : 0));
        EXPECT_EQ(cpu.clock - before, c.extra * cpu.speed);
    }
}

TEST_F(SoundCpuTest, TFlagFormsWorkOnZeroPageAtX) {
    idle_at(0xE003);
    cpu.mpr[1] = 0xF8;
    cpu.x = 0x21;
    cpu.a = 0x0F;
    bus.memory[0x1F0021] = 0x30;
    cpu.p = h6280_flag_t;
    uint64_t before = cpu.clock;
    h6280_ora(&cpu, 0x81);
    EXPECT_EQ(bus.memory[0x1F0021], 0xB1);
    EXPECT_EQ(cpu.a, 0x0F);
    EXPECT_EQ(cpu.clock - before, 3u);
    EXPECT_EQ(cpu.p, h6280_flag_n);
    h6280_and(&cpu, 0xF0);
    EXPECT_EQ(cpu.a, 0x00);
    EXPECT_EQ(cpu.p, h6280_flag_z);
}

TEST_F(SoundCpuTest, LogicalAccessesInTheSlowPagePayOneCycle) {
    idle_at(0xE003);
    cpu.mpr[3] = 0xFF;
    cpu.mpr[4] = 0xF8;
    uint64_t before = cpu.clock;
    h6280_write_logical(&cpu, 0x6000, 1); // 0x1FE000
    EXPECT_EQ(cpu.clock - before, 1u);
    h6280_read_logical(&cpu, 0x6800); // 0x1FE800: internal, no penalty
    h6280_write_logical(&cpu, 0x8000, 0x34);
    h6280_write_logical(&cpu, 0x8001, 0x12);
    EXPECT_EQ(h6280_read_word_logical(&cpu, 0x8000), 0x1234);
    EXPECT_EQ(cpu.clock - before, 1u);
    cpu.mpr[1] = 0xF8;
    bus.memory[0x1F00FF] = 0x78;
    bus.memory[0x1F0000] = 0x56;
    EXPECT_EQ(h6280_read_zp_pointer(&cpu, 0xFF), 0x5678);
}

TEST_F(SoundCpuTest, InlineReturnsStoreAndJumps) {
    idle_at(0xF537);
    h6280_push(&cpu, 0xE1);
    h6280_push(&cpu, 0x22);
    EXPECT_EQ(h6280_run(&cpu, 1), 7);
    EXPECT_EQ(cpu.pc, 0xE123);
    EXPECT_EQ(cpu.s, 0xFF);

    cpu.pc = 0xEA6C;
    cpu.a = 0x5A;
    EXPECT_EQ(h6280_run(&cpu, 1), 4);
    EXPECT_EQ(bus.memory[0x21], 0x5A);
    EXPECT_EQ(cpu.pc, 0xEA6E);

    cpu.mpr[2] = 6;
    const std::pair<uint16_t, uint16_t> jumps[] = {{0x4200, 0x4233}, {0x4203, 0x4273},
                                                   {0x4206, 0x42D0}, {0x421E, 0x42AA}};
    for (auto [from, to] : jumps) {
        cpu.pc = from;
        cpu.p = h6280_flag_t;
        EXPECT_EQ(h6280_run(&cpu, 1), 4);
        EXPECT_EQ(cpu.pc, to);
        EXPECT_EQ(cpu.p & h6280_flag_t, 0);
    }
}

// The lookup beside the dispatcher answers for every kind of address the dispatcher takes:
// a block's instruction, the instructions it runs itself in both banks, and, refused, an
// address inside no block, past either table, in RAM, a none entry, another page register,
// and the same ROM byte seen through another page (the block there does not know the
// address). Asking changes nothing.
TEST_F(SoundCpuTest, LookupAnswersAsTheDispatcherRuns) {
    struct Case {
        uint16_t pc;
        uint8_t mpr_index, mpr;
        bool runs;
    };
    const Case cases[] = {
        {0xE000, 7, 0x00, true},  {0xE011, 7, 0x00, true},  {0xE050, 7, 0x00, false},
        {0xEA6C, 7, 0x00, true},  {0xF537, 7, 0x00, true},  {0xFEA0, 7, 0x00, false},
        {0xE000, 7, 0x01, false}, {0x2000, 1, 0xF8, false}, {0x4203, 2, 0x06, true},
        {0x421E, 2, 0x06, true},  {0x4200, 2, 0x06, true},  {0x4201, 2, 0x06, false},
        {0x4209, 2, 0x06, false}, {0x4200, 2, 0x07, false}, {0x4203, 3, 0x06, false},
        {0x0000, 0, 0x00, false}, {0x0A6C, 0, 0x00, false}, {0x0000, 0, 0xFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pc << " mpr" << int(c.mpr_index) << "="
                                        << int(c.mpr));
        idle_at(c.pc, h6280_flag_i);
        cpu.mpr[c.mpr_index] = c.mpr;
        SoundCpu before = cpu;
        EXPECT_EQ(h6280_runs_at(&cpu), c.runs);
        EXPECT_EQ(std::memcmp(&cpu, &before, sizeof cpu), 0);
        if (c.runs) {
            EXPECT_GT(h6280_run(&cpu, 1), 0); // and the dispatcher runs it
        }
    }
}

// The run that stops instead: at an address with no code it comes back with false, the
// program counter at that address and the cycles run up to it, and the program goes on; a run
// that stays on code comes back with true. A stopped CPU stops again where it is.
TEST_F(SoundCpuTest, ARunToStopComesBackFromAnAddressWithNoCode) {
    struct Case {
        const char* what;
        uint16_t pc;
        bool runs;
        int32_t ran;
        uint16_t pc_after;
    } cases[] = {
        {"the idle NOP", 0xE003, true, 100, 0xE003},                // 50 passes of 2 cycles
        {"a block that leaves to a gap", 0xE500, false, 2, 0xE501}, // one instruction of 2
        {"no block there", 0xE050, false, 0, 0xE050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        idle_at(c.pc);
        int32_t ran = -1;
        EXPECT_EQ(h6280_run_to_stop(&cpu, 100, ran), c.runs);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(cpu.pc, c.pc_after);
        if (!c.runs) {
            EXPECT_FALSE(h6280_run_to_stop(&cpu, 100, ran));
            EXPECT_EQ(ran, 0);
            EXPECT_EQ(cpu.pc, c.pc_after);
        }
    }
}

using SoundCpuDeathTest = SoundCpuTest;

// The stop ends the program as the game program's fatal stop does: the line, exit status 3.
TEST_F(SoundCpuDeathTest, UnreachedAddressesStopTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        uint16_t pc;
        uint8_t mpr_index, mpr;
        const char* line;
    };
    const Case cases[] = {
        {0xE050, 7, 0x00, "phys=0x00050 pc=0xE050 mpr=00"}, // no block there
        {0xFEA0, 7, 0x00, "phys=0x01EA0 pc=0xFEA0 mpr=00"}, // past the bank-0 table
        {0x2000, 1, 0xF8, "phys=0x1F0000 pc=0x2000 mpr=F8"}, // RAM
        {0x4201, 2, 0x06, "phys=0x0C201 pc=0x4201 mpr=06"},
        {0x4209, 2, 0x06, "phys=0x0C209 pc=0x4209 mpr=06"}, // a none entry of bank 6
        {0xE501, 7, 0x00, "phys=0x00501 pc=0xE501 mpr=00"}, // the block leaves to a gap
        {0x4200, 2, 0x07, "phys=0x0E200 pc=0x4200 mpr=07"},
        {0x0000, 0, 0xFF, "phys=0x1FE000 pc=0x0000 mpr=FF"}, // the CPU's internal page
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                idle_at(c.pc);
                cpu.mpr[c.mpr_index] = c.mpr;
                if (c.pc == 0xE501) cpu.pc = 0xE500;
                h6280_run(&cpu, 100);
            },
            testing::ExitedWithCode(3),
            std::string("^h6280 AOT: unreached ") + c.line + "\n$");
    }
}

TEST_F(SoundCpuDeathTest, BlockThatMakesNoProgressIsUnreached) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // $E000 seen through MPR0 = 0 at logical $0000: the block there does not know the address.
    EXPECT_EXIT(
        {
            idle_at(0x0000);
            h6280_run(&cpu, 10);
        },
        testing::ExitedWithCode(3),
        "^h6280 AOT: unreached phys=0x00000 pc=0x0000 mpr=00\n$");
}

} // namespace

// A self-jumping idle instruction run by h6280_spin ends in the same state, at the same
// cycle, as when every pass is charged and ended on its own: budget ends, the internal timer
// running out (with and without its interrupt), an interrupt check already due, low speed.
TEST(SoundCpuSpin, MatchesPassByPass) {
    struct Case {
        uint8_t speed;
        uint32_t cycles;
        int32_t budget;
        uint8_t timer_enabled;
        int32_t timer_count;
        uint8_t irq_mask;
        uint8_t irq_check_delay;
        uint8_t irq1_line;
    };
    const Case cases[] = {
        {1, 4, 100000, 0, 0, 7, 0, 0},   // the budget ends, the timer stopped
        {4, 2, 99999, 0, -5, 7, 0, 0},   // low speed, a count past zero wraps on
        {1, 4, 1, 0, 0, 7, 0, 0},        // one pass
        {1, 4, 50000, 1, 4097, 4, 0, 0}, // the timer runs out, its line only
        {1, 4, 50000, 1, 4096, 3, 0, 0}, // the timer runs out, its interrupt taken
        {1, 4, 50000, 1, 0, 3, 0, 0},    // already run out at the start
        {4, 2, 70000, 1, 9, 4, 0, 0},    // the timer runs out at low speed
        {1, 4, 50000, 0, 0, 1, 2, 1},    // a latch interrupt waiting for its check
        {1, 3, 12345, 1, 123, 7, 1, 0},  // odd counts, a check due now
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "budget " << k.budget << " timer " << k.timer_count);
        FlatBus bus[2];
        SoundCpu cpu[2];
        for (int i = 0; i < 2; ++i) {
            std::vector<uint8_t> rom = sound_program_with_vectors(0xE003);
            std::copy(rom.begin(), rom.end(), bus[i].memory.begin());
            h6280_init(&cpu[i], &bus[i], FlatBus::read, FlatBus::write);
            SoundCpu& c = cpu[i];
            c.pc = 0xE003;
            c.p = 0; // interrupts enabled
            c.s = 0xFF;
            c.mpr[1] = 0xF8;
            c.speed = k.speed;
            c.budget = k.budget;
            c.timer_enabled = k.timer_enabled;
            c.timer_count = k.timer_count;
            c.timer_reload = 0x1000;
            c.irq_mask = k.irq_mask;
            c.irq_check_delay = k.irq_check_delay;
            c.irq1_line = k.irq1_line;
            c.clock = 1000;
        }
        for (;;) {
            cpu[0].insn_pc = 0xE003;
            h6280_charge(&cpu[0], k.cycles);
            if (h6280_end_instruction(&cpu[0], 0xE003)) break;
        }
        h6280_spin(&cpu[1], 0xE003, k.cycles);
        EXPECT_EQ(cpu[1].clock, cpu[0].clock);
        EXPECT_EQ(cpu[1].pc, cpu[0].pc);
        EXPECT_EQ(cpu[1].insn_pc, cpu[0].insn_pc);
        EXPECT_EQ(cpu[1].budget, cpu[0].budget);
        EXPECT_EQ(cpu[1].timer_count, cpu[0].timer_count);
        EXPECT_EQ(cpu[1].timer_line, cpu[0].timer_line);
        EXPECT_EQ(cpu[1].irq_check_delay, cpu[0].irq_check_delay);
        EXPECT_EQ(cpu[1].p, cpu[0].p);
        EXPECT_EQ(cpu[1].s, cpu[0].s);
        EXPECT_GT(cpu[0].clock, 1000u);
    }
}
