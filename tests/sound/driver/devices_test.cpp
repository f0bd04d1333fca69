// The device routines and the command dispatch.
#include "driver_support.h"

namespace {

class DevicesTest : public DriverTest {
  protected:
    void SetUp() override {
        samples2.phrase(0, 1, 0x400, 0x4FF);
        reset_to_idle();
        board.cpu.p |= h6280_flag_i;
        soundboard_run_until(&board, board.cycles_run + 1000); // past the reset's busy time
        fm_log.clear();
    }
    uint64_t write_fm(uint16_t entry, uint8_t value) {
        board.cpu.a = value;
        uint64_t n = call(entry);
        EXPECT_EQ(board.cpu.a, value);
        EXPECT_EQ(board.cpu.mpr[0], 0x88);
        return n;
    }
};

TEST_F(DevicesTest, LatchReadReturnsTheByteAndLowersIrq1) {
    for (int i = 0; i < 2; ++i) { // the same byte again still lowers the line
        latch(0x42);
        ASSERT_EQ(board.cpu.irq1_line, 1);
        call(0xF50B);
        EXPECT_EQ(board.cpu.a, 0x42);
        EXPECT_EQ(board.cpu.irq1_line, 0);
        EXPECT_EQ(board.cpu.mpr[0], 0xA0);
    }
}

TEST_F(DevicesTest, AdpcmStatusReadsEachChip) {
    adpcm_write_command(&board.adpcm[1], 0x81);
    adpcm_write_command(&board.adpcm[1], 0x10); // voice 0 of the second chip
    call(0xF513);
    EXPECT_EQ(board.cpu.a, 0xF0);
    EXPECT_EQ(board.cpu.mpr[0], 0x90);
    call(0xF51B);
    EXPECT_EQ(board.cpu.a, 0xF1);
    EXPECT_EQ(board.cpu.mpr[0], 0x98);
}

TEST_F(DevicesTest, WritesWaitOnlyWhileTheChipIsBusy) {
    // Without a data write in the last 48 cycles nothing waits: PHA 3, LDA #imm 2, TAM 5,
    // one status read 5 and BMI not taken 2, PLA 4, STA abs 5, RTS 7; the call's JSR is not
    // counted.
    EXPECT_EQ(write_fm(0xF539, 0x20), 33u);
    EXPECT_EQ(write_fm(0xF548, 0xC7), 33u); // an address write makes no busy time
    uint64_t first = fm_log.back().clock;
    EXPECT_GT(write_fm(0xF548, 0xC6), 33u);
    uint64_t second = fm_log.back().clock;
    EXPECT_GE(second - first, 48u);
    EXPECT_LT(second - first, 48u + 9u + 11u + 33u); // at most one poll pass late
    EXPECT_GT(write_fm(0xF539, 0x21), 33u);          // an address write waits too
    ASSERT_EQ(fm_log.size(), 4u);
    EXPECT_EQ(fm_log[0].port, 0u);
    EXPECT_EQ(fm_log[1].port, 1u);
    EXPECT_EQ(board.fm.regs[0x20], 0xC6);
}

TEST_F(DevicesTest, SecondChipRoutinesOnlyReturn) {
    for (uint16_t entry : {uint16_t(0xF537), uint16_t(0xF538)}) {
        board.cpu.a = 0x55;
        EXPECT_EQ(call(entry), 7u);
        EXPECT_EQ(board.cpu.a, 0x55);
    }
    EXPECT_TRUE(fm_log.empty());
}

TEST_F(DevicesTest, DispatchJumpsThroughTheCommandTableWithTheCurrentTrack) {
    rom.put16(0xE98B + 2 * 5, 0xE0E6); // command 5: a routine at the idle loop
    rom.put16(0xE98B + 2 * 6, 0xE0E5);
    for (uint8_t index : {uint8_t(0x05), uint8_t(0x85)}) {
        zp(snd_current_track) = 9;
        board.cpu.a = index;
        board.cpu.p |= h6280_flag_i;
        board.cpu.pc = 0xE97A;
        uint64_t start = board.cycles_run;
        ASSERT_TRUE(run_to(0xE0E6, 20));
        // ASL 2, TAX 2, LDA abs,X 5, STA zp 4, LDA abs,X 5, STA zp 4, LDX zp 4, JMP (abs) 7.
        EXPECT_EQ(board.cycles_run - start, 33u) << int(index);
        EXPECT_EQ(board.cpu.x, 9);
        EXPECT_EQ(zp16(snd_command_vector), 0xE0E6);
    }
}

} // namespace
