// The interrupt handlers: the heartbeat's bookkeeping over a second of sound time, registers
// and page registers restored, the internal timer and the event tail.
#include "driver_support.h"

namespace {

class InterruptsTest : public DriverTest {
  protected:
    void SetUp() override { reset_to_idle(); }
};

TEST_F(InterruptsTest, OneSecondOfHeartbeats) {
    board.cpu.a = 0x11;
    board.cpu.x = 0x22;
    board.cpu.y = 0x33;
    soundboard_run_until(&board, 2685000);
    // 7,168 FM clocks (5,376 cycles) from each reload: a little under 500 a second. The
    // play time counts each one until a sound starts.
    ASSERT_TRUE(run_to(0xE0E6)); // between two heartbeats
    int beats = zp(snd_play_tenths) * 50 + zp(snd_play_interrupts);
    EXPECT_GE(beats, 2685000 / (5376 + 400));
    EXPECT_LE(beats, 2685000 / 5376 + 1);
    EXPECT_EQ(zp(snd_tick_count), beats & 0xFF);
    // The first counted second needs 500: no play-time report yet, only the beats of the
    // tempo ticks (0x61, and 0x60 for each new measure).
    for (uint8_t entry : queue(1)) EXPECT_TRUE(entry == 0x60 || entry == 0x61) << int(entry);
    EXPECT_EQ(zp16(snd_elapsed_time), 0);
    EXPECT_EQ(board.cpu.a, 0x11);
    EXPECT_EQ(board.cpu.x, 0x22);
    EXPECT_EQ(board.cpu.y, 0x33);
    EXPECT_EQ(board.cpu.s, 0x00);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(board.cpu.mpr[i], synthetic_sound_mpr[i]) << i;
    EXPECT_EQ(board.cpu.irq_mask, 0x04);
    EXPECT_EQ(board.cpu.timer_enabled, 0);
}

TEST_F(InterruptsTest, PlayTimeStopsOnceASoundHasStarted) {
    zp(snd_sound_started) = 1;
    soundboard_run_until(&board, 2685000 / 10);
    EXPECT_EQ(zp(snd_play_interrupts), 0);
    EXPECT_GE(zp(snd_tick_count), 30); // the heartbeats went on
}

TEST_F(InterruptsTest, HeartbeatMasksItselfAndRunsTheInternalTimerDuringThePass) {
    ASSERT_TRUE(run_to(0xE1D6)); // the CLI of the first heartbeat
    EXPECT_EQ(board.cpu.irq_mask, 0x01);
    EXPECT_EQ(board.cpu.timer_enabled, 1);
    EXPECT_EQ(board.cpu.timer_reload, 4096);
    EXPECT_EQ(zp16(snd_elapsed_time), 436);
    EXPECT_EQ(board.cpu.irq2_line, 0); // the flag reset lowered it
    EXPECT_EQ(zp(snd_play_interrupts), 1);
}

TEST_F(InterruptsTest, InternalTimerAddsTimeAndIsAcknowledged) {
    h6280_write(&board.cpu, 0x1FF402, 0xF9); // as during a heartbeat
    h6280_write(&board.cpu, 0x1FEC00, 0x03);
    h6280_write(&board.cpu, 0x1FEC01, 0x01);
    uint64_t start = board.cycles_run;
    ASSERT_TRUE(run_to(0xE0E8));
    EXPECT_GE(board.cycles_run - start, 4096u);
    ASSERT_TRUE(run_to(0xE0E6));
    EXPECT_EQ(zp16(snd_elapsed_time), 436);
    EXPECT_EQ(zp(snd_play_interrupts), 1);
    EXPECT_EQ(board.cpu.timer_line, 0);
    EXPECT_EQ(board.cpu.s, 0x00);
}

TEST_F(InterruptsTest, EventTailReloadsTheTimerAndLeavesIrq2Masked) {
    zp(snd_event_mode) = 1;
    size_t writes = fm_log.size();
    ASSERT_TRUE(run_to(0xE138));
    ASSERT_TRUE(run_to(0xE0E6));
    ASSERT_EQ(fm_log.size(), writes + 3);
    EXPECT_EQ(fm_log[writes + 1].value, 0x20);
    EXPECT_EQ(fm_log[writes + 2].value, 0x0A);
    EXPECT_EQ(board.cpu.irq_mask, 0x05);
    EXPECT_EQ(zp(snd_tick_count), 0);
    EXPECT_EQ(board.cpu.s, 0x00);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(board.cpu.mpr[i], synthetic_sound_mpr[i]) << i;
}

TEST_F(InterruptsTest, LatchInterruptQueuesARequest) {
    latch(0x09);
    ASSERT_TRUE(run_to(0xE0E6));
    EXPECT_EQ(zp(snd_request_count), 1);
    EXPECT_EQ(ram(snd_request_fifo), 0x09);
    EXPECT_EQ(board.cpu.s, 0x00);
}

} // namespace
