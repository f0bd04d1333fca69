// The driver's reset: cycles at low and high speed, the cleared RAM and its start values, the
// FM timer programming, the first heartbeat and a command latched before the reset.
#include <set>

#include "driver_support.h"

namespace {

using ResetTest = DriverTest;

TEST_F(ResetTest, FirstInstructionsRunAtLowSpeedAndTheClearCosts49169) {
    power_on();
    EXPECT_EQ(board.cpu.pc, 0xE000);
    step();
    EXPECT_EQ(board.cpu.clock, 8u); // SEI
    step();
    EXPECT_EQ(board.cpu.clock, 16u); // CLD
    step();
    EXPECT_EQ(board.cpu.clock, 28u); // CSH, 3 x 4
    EXPECT_EQ(board.cpu.speed, 1);
    ASSERT_TRUE(run_to(0xE013));
    uint64_t before = board.cpu.clock;
    step();
    EXPECT_EQ(board.cpu.clock - before, 49169u); // 17 + 6 x 8,192
}

TEST_F(ResetTest, SoundRamIsZeroExceptTheStartValues) {
    power_on();
    std::fill(std::begin(board.ram), std::end(board.ram), 0x5A); // whatever ran before
    reset_to_idle();
    std::vector<std::pair<uint16_t, uint8_t>> expected = {
        {0x2004, 0xE2}, {0x2005, 0x04}, // tempo counter 1,250
        {0x2006, 120},  {0x2008, 120},  // tempo step and base tempo
        {0x2061, 0xFF}, {0x2072, 0x44}, {0x2420, 0xF8},
    };
    for (int i = 0; i < 8; ++i) expected.push_back({uint16_t(0x2036 + i), 0xFF}); // voices free
    for (int i = 0; i < 16; ++i) expected.push_back({uint16_t(0x203E + i), 0xFF}); // ages
    for (int t = 0; t < 16; ++t) expected.push_back({uint16_t(0x2250 + t), 0x80}); // velocity
    // The return addresses the reset's calls left on the stack (S started at 0x00).
    const std::set<uint16_t> stack = {0x2100, 0x21FE, 0x21FF};
    std::vector<uint8_t> want(0x2000, 0);
    for (auto [at, v] : expected) want[at - 0x2000] = v;
    for (uint32_t i = 0; i < 0x2000; ++i) {
        if (stack.count(uint16_t(0x2000 + i))) continue;
        EXPECT_EQ(board.ram[i], want[i]) << std::hex << "at $" << 0x2000 + i;
    }
    EXPECT_EQ(board.cpu.s, 0x00);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(board.cpu.mpr[i], synthetic_sound_mpr[i]) << i;
    EXPECT_EQ(board.cpu.irq_mask, 0x04); // IRQ1 and IRQ2 on, the internal timer masked
    EXPECT_EQ(board.cpu.p & h6280_flag_i, 0);
}

TEST_F(ResetTest, FmWritesProgramTimerBInOrderAtLeast48CyclesApart) {
    reset_to_idle();
    const std::vector<std::pair<uint32_t, uint8_t>> order = {
        {0, 0x12}, {1, 0xF9}, {0, 0x14}, {1, 0x30}, {1, 0x0A}};
    ASSERT_EQ(fm_log.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(fm_log[i].port, order[i].first) << i;
        EXPECT_EQ(fm_log[i].value, order[i].second) << i;
    }
    // Every write after a data write waits out the chip's busy time.
    for (size_t i = 1; i < fm_log.size(); ++i)
        if (fm_log[i - 1].port == 1) {
            EXPECT_GE(fm_log[i].clock - fm_log[i - 1].clock, 48u) << i;
        }
    EXPECT_EQ(board.fm.regs[0x12], 0xF9);
    EXPECT_EQ(board.fm.timer_running[1], 1);
    EXPECT_EQ(board.fm.irq_mask & 2, 2);
}

TEST_F(ResetTest, HeartbeatComesOneTimerBLoadPeriodAfterEachLoad) {
    reset_to_idle();
    for (int beat = 0; beat < 3; ++beat) {
        const FmWrite& load = fm_log.back(); // 0x0A into register 0x14
        ASSERT_EQ(load.value, 0x0A);
        // ((256 - 0xF9) x 16 - phase) x 64 FM clocks, x 3 / 4 in sound-CPU cycles.
        uint64_t deadline = load.clock + (uint64_t(7 * 16 - load.phase) * 64) * 3 / 4;
        EXPECT_EQ(board.timer_deadline[1], deadline) << beat;
        ASSERT_TRUE(run_to(0xE171));
        // Raised at the deadline, taken after one more idle instruction: 4 + 7 cycles, plus
        // the rest of the instruction that was running at the deadline.
        EXPECT_GE(board.cpu.clock, deadline + 11) << beat;
        EXPECT_LE(board.cpu.clock, deadline + 14) << beat;
        size_t writes = fm_log.size();
        ASSERT_TRUE(run_to(0xE0E6));
        ASSERT_EQ(fm_log.size(), writes + 3) << "0x14 := 0x20, then 0x0A";
        EXPECT_EQ(fm_log[writes + 1].value, 0x20);
        EXPECT_EQ(zp(snd_tick_count), beat + 1);
    }
}

TEST_F(ResetTest, CommandLatchedBeforeOrDuringTheResetIsDropped) {
    for (uint64_t at : {uint64_t(0), uint64_t(20), uint64_t(30000)}) {
        power_on();
        soundboard_run_until(&board, at);
        latch(0x05);
        ASSERT_TRUE(run_to(0xE0E6, 100000));
        EXPECT_EQ(board.cpu.irq1_line, 0) << at;
        for (int i = 0; i < 2000; ++i) step(); // past CLI: no latch interrupt follows
        EXPECT_EQ(zp(snd_request_count), 0) << at;
        EXPECT_EQ(ram(snd_request_fifo), 0) << at;
    }
}

} // namespace
