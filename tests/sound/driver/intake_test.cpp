// The command intake through the latch interrupt: the request FIFO, the controls and the tempo
// step.
#include "driver_support.h"

namespace {

// Each test starts from a fresh reset in the idle loop, with the latch interrupt able to be taken,
// which send depends on.
class IntakeTest : public DriverTest {
  protected:
    void SetUp() override { reset_to_idle(); }
    // A byte through the latch, then the board run until the latch handler has returned.
    void send(uint8_t b) {
        latch(b);
        // Waiting for the handler's entry first matters, because the idle loop may pass $E0E6
        // before the interrupt is taken.
        ASSERT_TRUE(run_to(0xE204, 100000)); // the latch interrupt is taken
        ASSERT_TRUE(run_to(0xE0E6, 100000)); // and returns to the idle loop
        EXPECT_EQ(board.cpu.irq1_line, 0);
    }
    // The mask wraps the index over the 16 slots, so fifo(16) is slot 0.
    uint8_t fifo(int i) { return ram(static_cast<uint16_t>(snd_request_fifo + (i & 15))); }
};

TEST_F(IntakeTest, RequestsQueueInArrivalOrder) {
    for (uint8_t b : {0x01, 0x7F, 0x00}) send(b);
    EXPECT_EQ(zp(snd_request_count), 3);
    EXPECT_EQ(zp(snd_request_write), 3);
    EXPECT_EQ(fifo(0), 0x01);
    EXPECT_EQ(fifo(1), 0x7F);
    EXPECT_EQ(fifo(2), 0x00);
}

TEST_F(IntakeTest, SeventeenthRequestDropsTheOldest) {
    for (int r = 1; r <= 17; ++r) send(static_cast<uint8_t>(r));
    EXPECT_EQ(zp(snd_request_count), 16);
    EXPECT_EQ(zp(snd_request_write), 1);
    // Write index 1 less count 16 is -15, and masked with 15 that is slot 1. It holds request 2,
    // and the last pass wraps to slot 0, where request 17 replaced request 1.
    int oldest = (zp(snd_request_write) - zp(snd_request_count)) & 15;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(fifo(oldest + k), k + 2) << k;
}

TEST_F(IntakeTest, ControlsSetLevelsAttenuationsAndTrim) {
    struct Case {
        uint8_t byte;
        uint8_t variable;
        uint8_t value;
    };
    // The levels are 0xFF - 4 * (byte & 31), so 0x9F gives 0xFF - 124 = 0x83. The attenuations are
    // 0x87 - (byte & 7). The trim is the signed value 4 * (byte - 0xE0), so 0xD0 gives -64, stored
    // as 0xC0.
    const Case cases[] = {
        {0x80, snd_fm_level, 0xFF},     {0x81, snd_fm_level, 0xFB},
        {0x9F, snd_fm_level, 0x83},     {0xA0, snd_chip2_level, 0xFF},
        {0xBF, snd_chip2_level, 0x83},  {0xC0, snd_adpcm1_atten, 0x87},
        {0xC7, snd_adpcm1_atten, 0x80}, {0xC8, snd_adpcm2_atten, 0x87},
        {0xCF, snd_adpcm2_atten, 0x80}, {0xD0, snd_tempo_trim, 0xC0},
        {0xDF, snd_tempo_trim, 0xFC},   {0xE0, snd_tempo_trim, 0x00},
        {0xFF, snd_tempo_trim, 0x7C},
    };
    for (const Case& c : cases) {
        send(c.byte);
        EXPECT_EQ(zp(c.variable), c.value) << std::hex << int(c.byte);
    }
    EXPECT_EQ(zp(snd_request_count), 0); // controls are never queued
}

TEST_F(IntakeTest, TrimSetsTheTempoStepFromTheBase) {
    struct Case {
        uint16_t base;
        uint8_t byte;
        uint16_t step;
    };
    // The step is the 16-bit base plus the sign-extended trim. Base 40 with trim -64 wraps to
    // 0xFFE8, 0x01F0 + 0x7C carries into the high byte, and 0x0010 - 4 must not leave a stray
    // carry there.
    const Case cases[] = {
        {120, 0xE0, 120},      {120, 0xD0, 56},        {120, 0xFF, 244},   {120, 0xDF, 116},
        {40, 0xD0, 0xFFE8},    {0x01F0, 0xFF, 0x026C}, {0x0010, 0xDF, 0x000C},
    };
    for (const Case& c : cases) {
        // Changing the base alone does not update the step here; the trim byte sent next makes the
        // driver recompute it.
        zp(snd_base_tempo) = uint8_t(c.base);
        zp(snd_base_tempo + 1) = uint8_t(c.base >> 8);
        send(c.byte);
        EXPECT_EQ(zp16(snd_tempo_step), c.step) << c.base << " " << std::hex << int(c.byte);
    }
}

TEST_F(IntakeTest, ControlTakesEffectWhileRequestsWait) {
    send(0x03);
    send(0x04);
    send(0x9F);
    EXPECT_EQ(zp(snd_fm_level), 0x83);
    EXPECT_EQ(zp(snd_request_count), 2);
    EXPECT_EQ(fifo(0), 0x03);
    EXPECT_EQ(fifo(1), 0x04);
}

TEST_F(IntakeTest, IntakeKeepsXAndY) {
    // One byte for each path through the intake: a queued request, a level and a trim. The latch
    // is set directly and the routine called, so no interrupt entry or exit can restore X and Y
    // for it.
    for (uint8_t b : {0x12, 0x85, 0xE4}) {
        board.latch = b;
        board.cpu.x = 0x3C;
        board.cpu.y = 0xA5;
        call(0xE24C);
        EXPECT_EQ(board.cpu.x, 0x3C) << int(b);
        EXPECT_EQ(board.cpu.y, 0xA5) << int(b);
    }
    EXPECT_EQ(zp(snd_request_count), 1);
    EXPECT_EQ(zp(snd_fm_level), 0xEB);
    EXPECT_EQ(zp(snd_tempo_trim), 0x10);
}

// A trim command taken at any instruction of a running step update still ends with the step
// of the base and the new trim.
TEST_F(IntakeTest, TrimDuringAStepUpdateIsNotOverwritten) {
    // Each k lets the update run k instructions before the latch write, moving the interrupt
    // through the routine and on past its end.
    for (int k = 0; k < 16; ++k) {
        zp(snd_base_tempo) = 100;
        zp(snd_base_tempo + 1) = 0;
        zp(snd_tempo_trim) = 0;
        // Interrupts must be enabled here, unlike in call, or the trim could not arrive in the
        // middle of the update.
        board.cpu.p &= static_cast<uint8_t>(~h6280_flag_i);
        h6280_push(&board.cpu, 0xE0);
        h6280_push(&board.cpu, 0xE5);
        board.cpu.pc = 0xE2A8;
        for (int i = 0; i < k && board.cpu.pc != 0xE0E6; ++i) step();
        latch(0xD0); // trim -64
        ASSERT_TRUE(run_to(0xE0E6, 100000));
        // A line still raised means the update returned before the interrupt was taken, so the
        // handler has yet to run.
        if (board.cpu.irq1_line) {
            ASSERT_TRUE(run_to(0xE204, 100000));
        }
        ASSERT_TRUE(run_to(0xE0E6, 100000));
        EXPECT_EQ(zp(snd_tempo_trim), 0xC0) << k;
        // Base 100 with trim -64 gives 36; a step left from the old trim would be 100.
        EXPECT_EQ(zp16(snd_tempo_step), 36) << k;
    }
}

} // namespace
