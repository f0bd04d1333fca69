// The sound board: time line and catch-up, latch and IRQ1, the address map, FM timers and
// busy time, the mixer, state images and their validation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sound/sound_support.h"

namespace {

// One stereo output sample. The defaulted equality lets the round-trip test compare whole vectors
// of pairs at once.
struct Pair {
    int16_t left, right;
    bool operator==(const Pair&) const = default;
};

// The board hands back its own user pointer here, so board.user must point at a vector of Pair
// before the first pair is mixed.
void collect(void* user, int16_t left, int16_t right) {
    static_cast<std::vector<Pair>*>(user)->push_back({left, right});
}

class SoundBoardTest : public testing::Test {
  protected:
    // Installs the idle program and fills the regions before the board is initialised from them,
    // then connects the sink that gathers output in pairs.
    void SetUp() override {
        // A stand-in program that idles at its reset entry, two cycles an instruction.
        idle.bank0_blocks = {{{0xE000, 2, 0xE000, nullptr}}};
        idle.install();
        program = sound_program_with_vectors(0xE000);
        // These are raw pointers into the fixture's vectors, and the board keeps the program
        // pointer as it is. Tests may therefore change bytes in place after this, but growing or
        // replacing a vector would leave the board with a dangling pointer.
        regions = {program.data(), samples1.bytes.data(), samples2.bytes.data()};
        soundboard_init(&board, &regions);
        board.user = &pairs;
        board.sample_sink = collect;
    }
    // Host-side access between runs, at the board's own time.
    void poke(uint32_t physical, uint8_t value) {
        // The write is stamped with the CPU clock, so the clock is first set to the time the board
        // has reached; the write-hook test checks that stamp.
        board.cpu.clock = board.cycles_run;
        soundboard_write(&board, physical, value);
    }
    // Writes an FM register through its two ports: the register number goes to the even address
    // first, because the data write that follows lands in the register selected last.
    void fm(uint8_t reg, uint8_t value) {
        poke(0x110000, reg);
        poke(0x110001, value);
    }
    // Output pairs whose instant lies before sound-CPU time t.
    static uint64_t pairs_before(uint64_t t) { return (t * 55937 + 2684999) / 2685000; }

    void TearDown() override { TestProgram::uninstall(); }

    TestProgram idle;
    std::vector<uint8_t> program;
    SampleRom samples1, samples2;
    SoundRegions regions{};
    SoundBoard board{};
    std::vector<Pair> pairs;
};

TEST_F(SoundBoardTest, OneSecondOfBoardTime) {
    // One second is 2,685,000 sound-CPU cycles. The run ends on a whole instruction, so cycles_run
    // may pass the target and is checked with "at least", while the pair count is exact.
    soundboard_run_until(&board, 2685000);
    EXPECT_EQ(pairs.size(), 55937u);
    EXPECT_EQ(board.out_samples, 55937u);
    EXPECT_EQ(board.adpcm_samples[0], 7627u);
    EXPECT_EQ(board.adpcm_samples[1], 15255u);
    EXPECT_EQ(board.cycles_run, board.cpu.clock);
    EXPECT_GE(board.cycles_run, 2685000u);
    EXPECT_EQ(board.cpu.pc, 0xE000); // the sound program idles at its reset entry
}

TEST_F(SoundBoardTest, CatchUpProducesEveryPairBeforeTheInstantOnce) {
    // Pairs lie about 48.0004 cycles apart, so 48 and 49 sit on either side of the second one:
    // pairs_before gives 1 for 48 and 2 for 49. The repeated 1342500 and the step back to 1000 ask
    // for time already covered.
    const uint64_t times[] = {0, 1, 48, 49, 1342500, 1342500, 1000, 2685000};
    for (uint64_t t : times) {
        uint64_t run_before = board.cycles_run;
        soundboard_run_until(&board, t);
        uint64_t expected = std::max<uint64_t>(pairs_before(t), pairs.size());
        EXPECT_EQ(pairs.size(), expected) << t;
        if (t <= run_before) {
            EXPECT_EQ(board.cycles_run, run_before) << t; // no CPU ran
        }
    }
    // Half a second holds 27,968.5 pair periods. Pair 0 falls at time 0, so the count rounds up.
    EXPECT_EQ(pairs_before(1342500), 27969u);
}

TEST_F(SoundBoardTest, ResetAfterRunStartsOverAndKeepsTheHostPointers) {
    soundboard_run_until(&board, 100000);
    // Bit 7 marks a phrase byte and the low bits give phrase 1. It stays pending until a second
    // byte names the voices.
    poke(0x120000, 0x81); // a phrase byte waits across the reset
    soundboard_reset(&board);
    EXPECT_EQ(board.cycles_run, 0u);
    EXPECT_EQ(board.out_samples, 0u);
    EXPECT_EQ(board.timer_deadline[0], sound_deadline_none);
    EXPECT_EQ(board.rom, program.data());
    EXPECT_EQ(board.sample_sink, &collect);
    EXPECT_EQ(board.adpcm[0].pending_phrase, 1);
    size_t before = pairs.size();
    // The time line starts again at 0, and the pair at instant 0 is not before 0, so nothing may
    // be mixed yet.
    soundboard_mix_until(&board, 0);
    EXPECT_EQ(pairs.size(), before);
}

TEST_F(SoundBoardTest, LatchWritesCatchUpToTheMainCpuInstant) {
    struct Case {
        uint64_t main_cycle;
        uint64_t t;
    };
    // Main-CPU cycles become sound cycles by the ratio 2,685,000 / 14,000,000, or 537 / 2800,
    // rounded down: 5 gives 0.96 and so 0, and 241379 gives 46293.04 and so 46293.
    const Case cases[] = {{0, 0}, {5, 0}, {2800, 537}, {241379, 46293}, {14000000, 2685000}};
    for (const Case& c : cases) {
        soundboard_write_latch(&board, static_cast<uint8_t>(c.t), c.main_cycle);
        EXPECT_EQ(board.out_samples, pairs_before(c.t)) << c.main_cycle;
        EXPECT_GE(board.cycles_run, c.t);
        // The CPU can overshoot by less than one idle instruction, which is 2 cycles at the reset
        // speed of 4, or 8 clock cycles.
        EXPECT_LT(board.cycles_run, c.t + 8);
        EXPECT_EQ(board.latch, static_cast<uint8_t>(c.t));
        EXPECT_EQ(board.cpu.irq1_line, 1);
    }
}

TEST_F(SoundBoardTest, LatchReadLowersIrq1) {
    soundboard_write_latch(&board, 0x21, 100);
    soundboard_write_latch(&board, 0x22, 200); // replaces the first byte
    EXPECT_EQ(board.cpu.irq1_line, 1);
    // The odd address reads 0 and leaves the interrupt pending. Only the read of the even address
    // lowers the line, and the byte stays readable after it.
    EXPECT_EQ(soundboard_read(&board, 0x140001), 0);
    EXPECT_EQ(board.cpu.irq1_line, 1);
    EXPECT_EQ(soundboard_read(&board, 0x140000), 0x22);
    EXPECT_EQ(board.cpu.irq1_line, 0);
    EXPECT_EQ(soundboard_read(&board, 0x140000), 0x22);
    EXPECT_EQ(board.cpu.irq1_line, 0);
}

TEST_F(SoundBoardTest, AddressMap) {
    program[0x1234] = 0x99;
    poke(0x1F0010, 0x5A);
    poke(0x001234, 0x00); // ROM ignores writes
    poke(0x100000, 0x77); // second FM chip's page: not fitted
    struct Case {
        uint32_t physical;
        uint8_t value;
    };
    // The RAM byte written at 0x1F0010 shows again at 0x3F0010, so bit 21 of the address is
    // ignored, but not at 0x1F2010, 8 KiB higher. The 0xF0 rows are the status of ADPCM chips with
    // no voice playing.
    const Case cases[] = {
        {0x001234, 0x99}, {0x1F0010, 0x5A}, {0x3F0010, 0x5A}, {0x1F2010, 0x00},
        {0x100000, 0x00}, {0x110000, 0xFF}, {0x110001, 0x00}, {0x120000, 0xF0},
        {0x120001, 0xF0}, {0x130001, 0xF0}, {0x140001, 0x00}, {0x150000, 0x00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(soundboard_read(&board, c.physical), c.value) << std::hex << c.physical;

    // A board with null regions must still initialise: its ROM reads as 0, so the reset vector at
    // 0x1FFE gives a program counter of 0.
    SoundBoard bare{};
    SoundRegions none{};
    soundboard_init(&bare, &none);
    EXPECT_EQ(soundboard_read(&bare, 0x1FFE), 0);
    EXPECT_EQ(bare.cpu.pc, 0);
}

TEST_F(SoundBoardTest, DataWritesMakeTheFmChipBusyFor48Cycles) {
    // Both clocks are set to 1000 by hand, so the busy period has a known start without running
    // the CPU.
    board.cycles_run = board.cpu.clock = 1000;
    soundboard_write(&board, 0x110000, 0x20);
    // Selecting a register does not make the chip busy; only the data write below does.
    EXPECT_EQ(soundboard_read(&board, 0x110001) & 0x80, 0);
    soundboard_write(&board, 0x110001, 0xC7);
    // The busy flag, bit 7, covers clocks 1000 to 1047 and is gone at 1048, exactly 48 cycles
    // after the write.
    const std::pair<uint64_t, bool> at[] = {
        {1000, true}, {1047, true}, {1048, false}, {2000, false}};
    for (auto [clock, busy] : at) {
        board.cpu.clock = clock;
        EXPECT_EQ((soundboard_read(&board, 0x110001) & 0x80) != 0, busy) << clock;
    }
}

TEST_F(SoundBoardTest, ControlOutputsSwitchTheSampleBanks) {
    // Bit 6 of register 0x1B moves the first ADPCM chip to its upper bank at 0x40000 and bit 7 the
    // second. In 0x83 the low bits have no effect on the banks.
    const std::pair<uint8_t, std::pair<uint32_t, uint32_t>> cases[] = {
        {0xC0, {0x40000, 0x40000}}, {0x40, {0x40000, 0}}, {0x83, {0, 0x40000}}, {0x00, {0, 0}}};
    for (auto [value, banks] : cases) {
        fm(0x1B, value);
        EXPECT_EQ(board.adpcm[0].bank_offset, banks.first);
        EXPECT_EQ(board.adpcm[1].bank_offset, banks.second);
    }
}

TEST_F(SoundBoardTest, WriteHooksSeeEveryChipWrite) {
    struct Seen {
        int kind;
        uint64_t clock;
        uint32_t port;
        uint8_t value;
    };
    // The hooks below capture nothing, so they reach the log through a static. It outlives the
    // test and has to be cleared before use in case the test is repeated in one process.
    static std::vector<Seen> seen;
    seen.clear();
    board.fm_write_hook = [](void*, uint64_t clock, uint32_t port, uint8_t value) {
        seen.push_back({0, clock, port, value});
    };
    board.adpcm_write_hook = [](void*, uint64_t clock, uint32_t chip, uint8_t value) {
        seen.push_back({1, clock, chip, value});
    };
    soundboard_run_until(&board, 500);
    fm(0x08, 0x00);
    poke(0x130001, 0x08);
    // One fm() call makes two entries, port 0 for the register number and port 1 for the data; the
    // ADPCM write makes the third. For that hook the third argument is the chip index, not a port.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, 0);
    EXPECT_EQ(seen[1].port, 1u);
    EXPECT_EQ(seen[1].clock, board.cycles_run);
    EXPECT_EQ(seen[2].kind, 1);
    EXPECT_EQ(seen[2].port, 1u);
    EXPECT_EQ(seen[2].value, 0x08);
}

// Records the order in which the FM chip re-arms its timers, with the board's time then.
struct TimerLog {
    static inline std::vector<std::pair<int, uint64_t>> calls;
    static inline SoundBoard* board = nullptr;
    // Stands in for the board's own timer callback. It logs only arming calls, those with a count
    // of 0 or more, and then forwards every call, without which the board's deadlines would not be
    // set.
    static void set(void* user, int index, int32_t clocks) {
        if (clocks >= 0) calls.push_back({index, board->cycles_run});
        soundboard_fm_set_timer(user, index, clocks);
    }
};

TEST_F(SoundBoardTest, SimultaneousTimersFireAFirst) {
    TimerLog::calls.clear();
    TimerLog::board = &board;
    board.fm.callbacks.timer_set = TimerLog::set;
    fm(0x10, 0xFC); // CLKA 1008: 16 x 64 clocks
    fm(0x11, 0x00);
    fm(0x12, 0xFF); // CLKB 255: (16 - 0) x 64 clocks
    fm(0x14, 0x0F);
    // Both timers are loaded with 1,024 FM clocks. Four FM clocks last three CPU cycles, so both
    // expire at cycle 768.
    EXPECT_EQ(board.timer_deadline[0], 768u);
    EXPECT_EQ(board.timer_deadline[1], 768u);
    // Drops the entries made by loading the timers, so that the log holds just the re-arming at
    // expiry.
    TimerLog::calls.clear();
    // Cycle 1000 lies between the first expiry at 768 and the second at 1536, so each timer fires
    // once. The order matters because both share one deadline, and timer A must be handled first.
    soundboard_run_until(&board, 1000);
    ASSERT_EQ(TimerLog::calls.size(), 2u);
    EXPECT_EQ(TimerLog::calls[0].first, 0);
    EXPECT_EQ(TimerLog::calls[1].first, 1);
    EXPECT_EQ(board.timer_deadline[0], 768u + 768u);
    EXPECT_EQ(board.timer_deadline[1], 768u + 768u);
    EXPECT_EQ(board.fm.status, 3);
    EXPECT_EQ(board.cpu.irq2_line, 1);
    EXPECT_EQ(pairs.size(), pairs_before(1000));
}

// A sound program that arms FM timer A from inside a run and takes its interrupt.
uint16_t arm_timer_a(SoundCpu* cpu, uint16_t next) {
    h6280_write(cpu, 0x110000, 0x10);
    h6280_write(cpu, 0x110001, 0xF0); // CLKA 960: 64 x 64 clocks = 3,072 cycles
    h6280_write(cpu, 0x110000, 0x14);
    h6280_write(cpu, 0x110001, 0x05);
    return next;
}
// Speed 1 makes a cycle of the later blocks one clock cycle, where the reset speed of 4 made this
// block's 3 cost 12. Clearing p also clears the interrupt-disable flag, without which neither
// handler would be entered.
uint16_t set_speed_and_enable(SoundCpu* cpu, uint16_t next) {
    cpu->speed = 1;
    cpu->p = 0;
    return next;
}
// Body of the IRQ1 handler. The read itself lowers the line, so the interrupt is not pending
// again, and the byte is left in the accumulator for the test to check.
uint16_t read_latch(SoundCpu* cpu, uint16_t next) {
    cpu->a = h6280_read(cpu, 0x140000);
    return next;
}
// Body of the IRQ2 handler. In 0x15, bit 4 clears timer A's flag while the 0x05 part keeps the
// timer running with its interrupt enabled; writing 0x10 alone would stop it.
uint16_t acknowledge_fm(SoundCpu* cpu, uint16_t next) {
    h6280_write(cpu, 0x110000, 0x14);
    h6280_write(cpu, 0x110001, 0x15);
    return next;
}

// Swaps the idle program for one with three pieces: start-up code at 0xE000, the IRQ1 handler at
// 0xE100 and the IRQ2 handler at 0xE300. Each ends in a block that jumps to itself, so the final
// program counter shows which piece ran last.
class SoundBoardProgramTest : public SoundBoardTest {
  protected:
    void SetUp() override {
        // The base set-up installs the idle program, so it has to come first; the install below
        // then replaces it.
        SoundBoardTest::SetUp();
        test_program.bank0_blocks = {
            {{0xE000, 3, 0xE001, set_speed_and_enable}, {0xE001, 2, 0xE002, nullptr},
             {0xE002, 5, 0xE003, arm_timer_a}, {0xE003, 2, 0xE003, nullptr}},
            {{0xE100, 5, 0xE101, read_latch}, {0xE101, 2, 0xE101, nullptr}},
            {{0xE300, 5, 0xE301, acknowledge_fm}, {0xE301, 2, 0xE301, nullptr}},
        };
        test_program.install();
    }
    void TearDown() override { TestProgram::uninstall(); }
    TestProgram test_program;
};

TEST_F(SoundBoardProgramTest, TimerArmedInsideARunCutsItShortAtTheExpiry) {
    TimerLog::calls.clear();
    TimerLog::board = &board;
    board.fm.callbacks.timer_set = TimerLog::set;
    // Armed at clock 12 + 2 + 5 = 19 (the first instruction runs at speed 4); the run that
    // armed it was asked for 100,000 cycles but ends at the expiry.
    uint64_t expiry = 19 + 3072;
    soundboard_run_until(&board, expiry + 100);
    ASSERT_EQ(TimerLog::calls.size(), 2u);
    // The board's cycles_run moves on only when a CPU run returns, so a timer armed during the
    // first run is logged at 0 although the CPU clock already stood at 19.
    EXPECT_EQ(TimerLog::calls[0].second, 0u); // armed inside the first run
    EXPECT_EQ(TimerLog::calls[1].first, 0);   // re-armed at the expiry
    EXPECT_GE(TimerLog::calls[1].second, expiry);
    EXPECT_LT(TimerLog::calls[1].second, expiry + 5);
    // The next deadline counts from the expiry, not from where the CPU stopped: 3091 + 3072 =
    // 6163. Any overshoot therefore cannot add up to drift.
    EXPECT_EQ(board.timer_deadline[0], expiry + 3072);
    // The IRQ2 handler ran right after and acknowledged the flag.
    EXPECT_EQ(board.cpu.pc, 0xE301);
    EXPECT_EQ(board.fm.status, 0);
    EXPECT_EQ(board.cpu.irq2_line, 0);
}

TEST_F(SoundBoardProgramTest, LatchInterruptIsTakenAfterOneInstruction) {
    board.cpu.irq_mask = 1; // keep the FM interrupt out of the way
    soundboard_run_until(&board, 1000);
    ASSERT_EQ(board.cpu.pc, 0xE003);
    // Converts sound time to main-CPU cycles: 5,600,000 / 537 gives 10428, which the board turns
    // back into sound cycle 1999.
    soundboard_write_latch(&board, 0x66, 2800 * 2000 / 537);
    uint64_t at = board.cycles_run;
    // Allows 2 cycles for the one idle instruction still executed, 7 for entering the interrupt
    // and 5 for the block that reads the latch.
    soundboard_run_until(&board, at + 2 + 7 + 5);
    EXPECT_EQ(board.cpu.a, 0x66);
    EXPECT_EQ(board.cpu.pc, 0xE101);
    EXPECT_EQ(board.cpu.irq1_line, 0);
}

TEST_F(SoundBoardTest, MixPairWeightsAndLimits) {
    struct Case {
        int32_t fm_left, fm_right;
        double a1, a2;
        int16_t left, right;
    };
    // The weights are 0.36 for FM, and 0.46 and 0.18 of full scale for the two ADPCM chips, which
    // go equally to both sides. In the mixed row the left side is 11773.44 + 7536.64 + 1474.56 =
    // 20784.64, rounded to 20785.
    const Case cases[] = {
        {32767, 0, 0, 0, 11796, 0},      {-32768, 0, 0, 0, -11796, 0},
        {0, 0, 1.0, 0, 15073, 15073},    {0, 0, 0, 1.0, 5898, 5898},
        {0, 0, 4.0, 0, 32767, 32767},    {0, 0, -4.0, 0, -32768, -32768},
        {32704, -32768, 0.5, 0.25, 20785, -2785},
        // to the nearest step on both sides of zero: 0.72 and 2.52, 0.36 below a half
        {2, -2, 0, 0, 1, -1},            {7, -7, 0, 0, 3, -3},
        {1, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int16_t out[2];
        soundboard_mix_pair(c.fm_left, c.fm_right, c.a1, c.a2, out);
        EXPECT_EQ(out[0], c.left) << c.fm_left << " " << c.a1;
        EXPECT_EQ(out[1], c.right) << c.fm_right << " " << c.a2;
    }
}

TEST_F(SoundBoardTest, AdpcmIsInterpolatedOneChipSampleBehind) {
    samples1.phrase(0, 0, 0x100, 0x4FF);
    std::vector<uint8_t> loud(0x400, 0x77);
    samples1.fill(0, 0x100, loud);
    poke(0x120000, 0x80);
    poke(0x120000, 0xF0); // all four voices
    soundboard_run_until(&board, 2685);
    ASSERT_GT(pairs.size(), 10u);
    // Nothing has been decoded before the first chip sample, so the interpolation starts from
    // silence.
    EXPECT_EQ(pairs[0], (Pair{0, 0}));
    // Pair n interpolates between chip samples j-2 and j-1 with j = the samples taken.
    const double weight = 0.46 * 32768;
    // Code 7 at the first step gives a signal of 30, and four voices play it at full gain. Pair 1
    // lies 7627 / 55937 of the way from silence to that sum, which comes to 120 after weighting.
    double first = 4 * 30 / 2048.0;
    EXPECT_EQ(pairs[1].left, static_cast<int16_t>(std::lround(first * 7627.0 / 55937.0 * weight)));
    EXPECT_GT(pairs.back().left, pairs[1].left);
}

TEST_F(SoundBoardTest, StateImageRoundTripsSampleForSample) {
    samples1.phrase(0, 0, 0x100, 0x7FFF);
    samples2.phrase(0, 2, 0x200, 0x6FFF);
    // Varied bytes keep the decoder's signal and step changing, so a voice restored at a wrong
    // position or step would be likely to show in the output.
    for (size_t i = 0; i < 0x8000; ++i) {
        samples1.bytes[0x100 + i] = static_cast<uint8_t>(i * 37 + (i >> 5));
        samples2.bytes[0x200 + i] = static_cast<uint8_t>(i * 91 + (i >> 3));
    }
    for (int ch = 0; ch < 8; ++ch) {
        board.cpu.clock = board.cycles_run;
        fm_setup_tone(&board.fm, ch, static_cast<uint8_t>(0x30 + ch * 5),
                      static_cast<uint8_t>(ch * 16), 1);
    }
    fm(0x18, 0xC4); // LFO rate
    // Register 0x19 holds two depths chosen by bit 7: 0x40 sets the amplitude depth and 0xA0 the
    // phase depth, so both writes are needed.
    fm(0x19, 0x40);
    fm(0x19, 0xA0);
    fm(0x1B, 0x02);
    fm(0x38, 0x73);
    fm(0x0F, 0x85); // noise on channel 7
    fm(0x12, 0xE0);
    fm(0x14, 0x0A);
    poke(0x120000, 0x80);
    poke(0x120000, 0x32);
    poke(0x130000, 0x82);
    poke(0x130000, 0xC0);
    // Saves at 0.3 s, in the middle of both phrases. The shorter one has 28,160 bytes, or 56,320
    // samples, and lasts over three seconds on the faster chip, so voices still play at the end of
    // the comparison.
    soundboard_run_until(&board, 805500);

    SoundBoard image;
    // The image must carry no host pointers, as they would be meaningless in another board or
    // process. The null checks below cover one from each part, and such an image must still
    // validate.
    soundboard_save_image(&board, &image);
    EXPECT_EQ(image.rom, nullptr);
    EXPECT_EQ(image.cpu.read, nullptr);
    EXPECT_EQ(image.fm.callbacks.timer_set, nullptr);
    EXPECT_EQ(image.adpcm[1].sample_rom, nullptr);
    EXPECT_EQ(image.sample_sink, nullptr);
    EXPECT_EQ(soundboard_validate(&image), nullptr);

    size_t mark = pairs.size();
    soundboard_run_until(&board, 1611000);
    std::vector<Pair> original(pairs.begin() + static_cast<long>(mark), pairs.end());

    // Load into another live board, which keeps its own pointers.
    SoundBoard other;
    // The image holds neither the program nor the samples, so the second board has to be given the
    // same regions for its output to match.
    soundboard_init(&other, &regions);
    std::vector<Pair> replayed;
    other.user = &replayed;
    other.sample_sink = collect;
    ASSERT_EQ(soundboard_load_image(&other, &image), nullptr);
    EXPECT_EQ(other.user, &replayed);
    // The callbacks must lead back to the board that was loaded. With the saved board's pointer in
    // their place, this CPU and FM chip would act on the wrong board.
    EXPECT_EQ(other.cpu.user, &other);
    EXPECT_EQ(other.fm.callbacks.user, &other);
    soundboard_run_until(&other, 1611000);
    ASSERT_EQ(replayed.size(), original.size());
    // The counts are 33563 - 16782 = 16781 pairs: loading neither repeats nor skips the pair at
    // the join.
    EXPECT_EQ(original.size(), pairs_before(1611000) - pairs_before(805500));
    EXPECT_TRUE(replayed == original);
    EXPECT_EQ(std::memcmp(other.ram, board.ram, sizeof(board.ram)), 0);
    EXPECT_EQ(std::memcmp(&other.fm.regs, &board.fm.regs, sizeof(board.fm.regs)), 0);
    // Two silent streams would also compare equal, so this makes sure that the compared stretch
    // has sound in it.
    bool audible = false;
    for (const Pair& p : original) audible = audible || p.left != 0;
    EXPECT_TRUE(audible);
}

TEST_F(SoundBoardTest, ValidationRefusesIndexFieldsOutOfRange) {
    EXPECT_EQ(soundboard_validate(&board), nullptr);
    struct Case {
        const char* what;
        std::function<void(SoundBoard&)> spoil;
    };
    // Most values lie just past a limit, such as step 49 where 48 is the last, or pending phrase
    // -2 where -1 means none. Channel 2 for operator 9 is a valid number but not that operator's
    // own, so the check is about more than range.
    const Case cases[] = {
        {"ADPCM step index", [](SoundBoard& b) { b.adpcm[0].voice[2].step = 49; }},
        {"ADPCM step index", [](SoundBoard& b) { b.adpcm[1].voice[0].step = -1; }},
        {"ADPCM pending phrase", [](SoundBoard& b) { b.adpcm[1].pending_phrase = 128; }},
        {"ADPCM pending phrase", [](SoundBoard& b) { b.adpcm[0].pending_phrase = -2; }},
        {"ADPCM ROM size", [](SoundBoard& b) { b.adpcm[0].rom_size = 0x100000; }},
        {"ADPCM bank", [](SoundBoard& b) { b.adpcm[1].bank_offset = 0x20000; }},
        {"ADPCM signal", [](SoundBoard& b) { b.adpcm[0].voice[3].signal = 5000; }},
        {"ADPCM voice position", [](SoundBoard& b) { b.adpcm[0].voice[1].start = 0x40000; }},
        {"ADPCM voice position", [](SoundBoard& b) { b.adpcm[0].voice[1].position = 3; }},
        {"ADPCM voice gain", [](SoundBoard& b) { b.adpcm[0].voice[1].gain = 33; }},
        {"FM envelope state", [](SoundBoard& b) { b.fm.op[5].env_state = 0; }},
        {"FM envelope state", [](SoundBoard& b) { b.fm.op[31].env_state = 5; }},
        {"FM envelope rate", [](SoundBoard& b) { b.fm.op[7].eg_rate[4] = 64; }},
        {"FM envelope attenuation", [](SoundBoard& b) { b.fm.op[0].env_attenuation = 0x400; }},
        {"FM channel number", [](SoundBoard& b) { b.fm.channel[3].number = 8; }},
        {"FM channel slot number", [](SoundBoard& b) { b.fm.channel[1].slots[2] = 40; }},
        {"FM operator slot number", [](SoundBoard& b) { b.fm.op[9].slot = 33; }},
        {"FM operator slot number", [](SoundBoard& b) { b.fm.op[9].channel = 2; }},
        {"FM block and frequency", [](SoundBoard& b) { b.fm.op[2].block_freq = 0x2000; }},
        {"sound CPU speed", [](SoundBoard& b) { b.cpu.speed = 0; }},
        {"sound CPU timer reload", [](SoundBoard& b) { b.cpu.timer_reload = 0; }},
        {"sound CPU interrupt check", [](SoundBoard& b) { b.cpu.irq_check_delay = 3; }},
        {"ADPCM mixer sample", [](SoundBoard& b) { b.adpcm_cur[1] = std::nan(""); }},
    };
    soundboard_run_until(&board, 10000);
    SoundBoard before;
    // A byte copy, padding included, so that memcmp can later show that a refused load wrote
    // nothing at all to the live board.
    std::memcpy(&before, &board, sizeof(before));
    for (const Case& c : cases) {
        SoundBoard spoilt;
        soundboard_save_image(&board, &spoilt);
        c.spoil(spoilt);
        const char* error = soundboard_validate(&spoilt);
        ASSERT_NE(error, nullptr) << c.what;
        EXPECT_NE(std::string(error).find(c.what), std::string::npos) << error;
        // This compares pointers, not text: loading must return the very message that validation
        // returned.
        EXPECT_EQ(soundboard_load_image(&board, &spoilt), error);
        ASSERT_EQ(std::memcmp(&board, &before, sizeof(board)), 0)
            << "a refused image changed the board";
    }
    EXPECT_NE(soundboard_validate(nullptr), nullptr);
}

// A voice is stopped (0) or playing (1): an image with either loads, any other value is refused
// and leaves the board as it was. The voice is playing a phrase when the image is taken.
TEST_F(SoundBoardTest, ValidationTakesAVoiceStateOfZeroOrOneOnly) {
    samples1.phrase(0, 0, 0x100, 0x7FFF);
    poke(0x120000, 0x80); // phrase 0 on voice 1
    // The high digit is the voice mask and the low digit the volume index, so 0x22 starts voice 1
    // alone at index 2.
    poke(0x120000, 0x22);
    soundboard_run_until(&board, 10000);
    ASSERT_EQ(board.adpcm[0].voice[1].playing, 1u);
    struct Case {
        uint32_t playing;
        bool taken;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {255, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playing);
        SoundBoard before;
        std::memcpy(&before, &board, sizeof(before));
        SoundBoard image;
        soundboard_save_image(&board, &image);
        image.adpcm[0].voice[1].playing = c.playing;
        const char* error = soundboard_validate(&image);
        // Holds for both outcomes: null from both calls when the image is taken, or the same
        // message pointer when it is refused.
        EXPECT_EQ(soundboard_load_image(&board, &image), error);
        if (c.taken) {
            EXPECT_EQ(error, nullptr);
            EXPECT_EQ(board.adpcm[0].voice[1].playing, c.playing);
            // Loading a stopped voice changes its playing state but must leave its position as it
            // was saved.
            EXPECT_EQ(board.adpcm[0].voice[1].position, before.adpcm[0].voice[1].position);
            std::memcpy(&board, &before, sizeof(board)); // the playing board for the next row
        } else {
            ASSERT_NE(error, nullptr);
            EXPECT_NE(std::string(error).find("ADPCM voice state"), std::string::npos) << error;
            EXPECT_EQ(std::memcmp(&board, &before, sizeof(board)), 0)
                << "a refused image changed the board";
        }
    }
}

} // namespace
