// The driver's multiply and divide over every operand pair, and the tempo divider.
#include "driver_support.h"

namespace {

// Calls the driver's arithmetic routines by address on the emulated CPU and compares registers and
// zero-page results with the same sums done in C++. Each test plants operands, runs the routine
// through fast_call and reads the results back from the same board. State carries over between
// calls within a test, which the tempo tests rely on.
class ArithmeticTest : public DriverTest {
  protected:
    void SetUp() override {
        reset_to_idle();
        // Masks interrupts, so that no handler runs in the middle of a fast_call.
        board.cpu.p |= h6280_flag_i;
    }
    // Calls a routine without the board's catch-up (the CPU alone, no timers), for speed.
    void fast_call(uint16_t entry) {
        uint8_t s = board.cpu.s;
        // The return address goes on high byte first and one short of the target, since RTS adds
        // 1: 0xE0E5 comes back to 0xE0E6. The loop ends only there with the stack pointer back at
        // its starting value; a routine that never returns hangs the test.
        h6280_push(&board.cpu, 0xE0);
        h6280_push(&board.cpu, 0xE5);
        board.cpu.pc = entry;
        while (!(board.cpu.pc == 0xE0E6 && board.cpu.s == s)) h6280_run(&board.cpu, 1);
    }
};

TEST_F(ArithmeticTest, MultiplyAgreesWithTheProductForEveryPair) {
    board.cpu.x = 0x5C;
    board.cpu.y = 0xC5;
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t b = 0; b < 256; ++b) {
            zp(snd_temp_a) = uint8_t(a);
            zp(snd_temp_b) = uint8_t(b);
            fast_call(0xE834);
            // The product's high byte comes back in A, the low byte in snd_temp_c; snd_temp_a is
            // used up and snd_temp_b kept.
            uint32_t p = a * b;
            ASSERT_EQ(board.cpu.a, p >> 8) << a << " x " << b;
            ASSERT_EQ(zp(snd_temp_c), p & 0xFF) << a << " x " << b;
            ASSERT_EQ(zp(snd_temp_a), 0);
            ASSERT_EQ(zp(snd_temp_b), b);
        }
    }
    EXPECT_EQ(board.cpu.x, 0x5C);
    EXPECT_EQ(board.cpu.y, 0xC5);
}

TEST_F(ArithmeticTest, FourBitMultiply) {
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t b = 0; b < 256; b += 5) {
            zp(snd_temp_a) = uint8_t(a);
            zp(snd_temp_b) = uint8_t(b);
            fast_call(0xE82C);
            // Only the low nibble of a multiplies. The 12-bit product is left-aligned in A and
            // snd_temp_c: 0xA x 0x90 = 0x5A0 gives 0x5A and 0x00.
            uint32_t q = (a & 0x0F) * b;
            ASSERT_EQ(board.cpu.a, (q >> 4) & 0xFF) << a << " " << b;
            ASSERT_EQ(zp(snd_temp_c), (q << 4) & 0xFF) << a << " " << b;
            ASSERT_EQ(zp(snd_temp_a), a >> 4);
        }
    }
    zp(snd_temp_a) = 0x3A;
    zp(snd_temp_b) = 0x90;
    fast_call(0xE82C);
    EXPECT_EQ(board.cpu.a, 0x5A);
    EXPECT_EQ(zp(snd_temp_c), 0x00);
    EXPECT_EQ(zp(snd_temp_a), 0x03);
}

TEST_F(ArithmeticTest, DivideAgreesWithTheQuotientForEveryPair) {
    zp(snd_current_track) = 0x0B;
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t b = 0; b < 256; ++b) {
            zp(snd_temp_a) = uint8_t(a);
            zp(snd_temp_b) = uint8_t(b);
            board.cpu.x = 0x77;
            fast_call(0xE849);
            // Division by zero is pinned too: quotient 0xFF, remainder a.
            uint32_t q = b ? a / b : 0xFF, r = b ? a % b : a;
            ASSERT_EQ(zp(snd_temp_a), q) << a << " / " << b;
            ASSERT_EQ(zp(snd_temp_c), r) << a << " / " << b;
            ASSERT_EQ(board.cpu.a, r) << a << " / " << b;
            // X returns as the current track, not the 0x77 it held.
            ASSERT_EQ(board.cpu.x, 0x0B);
        }
    }
}

TEST_F(ArithmeticTest, TempoDividerFires12Of125TimesAtStep120) {
    std::vector<int> fired;
    for (int i = 0; i < 250; ++i) {
        zp(snd_tick_due) = 0;
        fast_call(0xE667);
        if (zp(snd_tick_due) == 0xFF) fired.push_back(i);
    }
    // 250 x 12 / 125 = 24.
    ASSERT_EQ(fired.size(), 24u);
    int in_first = 0;
    for (int i : fired) in_first += i < 125;
    EXPECT_EQ(in_first, 12);
    for (size_t k = 1; k < fired.size(); ++k) {
        // 125 / 12 is about 10.4 calls, so gaps alternate between 10 and 11.
        int gap = fired[k] - fired[k - 1];
        EXPECT_TRUE(gap == 10 || gap == 11) << gap;
    }
}

TEST_F(ArithmeticTest, TempoDividerWithAStepAbove1250) {
    // 1300 is 0x0514, stored as 0x14, then 0x05.
    zp(snd_tempo_step) = uint8_t(1300);
    zp(snd_tempo_step + 1) = uint8_t(1300 >> 8);
    std::vector<bool> fired;
    for (int i = 0; i < 76; ++i) {
        zp(snd_tick_due) = 0;
        fast_call(0xE667);
        fired.push_back(zp(snd_tick_due) == 0xFF);
    }
    for (int i = 0; i < 26; ++i) EXPECT_TRUE(fired[i]) << i;
    for (int i = 26; i < 76; ++i) EXPECT_FALSE(fired[i]) << i;
    // A step of 0 never fires.
    zp(snd_tempo_step) = 0;
    zp(snd_tempo_step + 1) = 0;
    zp(snd_tick_due) = 0;
    for (int i = 0; i < 100; ++i) fast_call(0xE667);
    EXPECT_EQ(zp(snd_tick_due), 0);
}

TEST_F(ArithmeticTest, AdpcmNoteAddsTheSampleOffsetOnTheSecondChip) {
    ram(TrackRecord::volume + 15) = 0x30;
    ram(TrackRecord::sample_offset + 15) = 0x40;
    board.cpu.a = 0x05;
    board.cpu.x = 15;
    board.cpu.y = 0x21;
    fast_call(0xE7FB);
    // 0x05 + 0x40, the offset of track 15.
    EXPECT_EQ(ram(TrackRecord::note + 15), 0x45);
    EXPECT_EQ(zp(snd_adpcm_chip), 1);
    EXPECT_EQ(zp(snd_adpcm_volume_override), 0xFF); // for this one trigger only
    EXPECT_EQ(board.cpu.x, 15);
    EXPECT_EQ(board.cpu.y, 0x21);
}

} // namespace
