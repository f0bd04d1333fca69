// The FM chip: pitch, timers, register rules, key on, LFO, output limits and rounding.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sound/sound_support.h"

namespace {

// Records what the chip hands to the board.
struct FmProbe {
    struct TimerCall {
        int index;
        int32_t clocks;
    };
    std::vector<TimerCall> timers;
    std::vector<int> irqs;
    std::vector<uint8_t> ports;
    std::vector<int32_t> busy;

    FmCallbacks callbacks() {
        return {this,
                [](void* u, int index, int32_t clocks) {
                    static_cast<FmProbe*>(u)->timers.push_back({index, clocks});
                },
                [](void* u, int state) { static_cast<FmProbe*>(u)->irqs.push_back(state); },
                [](void* u, uint8_t v) { static_cast<FmProbe*>(u)->ports.push_back(v); },
                [](void* u, int32_t clocks) { static_cast<FmProbe*>(u)->busy.push_back(clocks); },
                [](void*) { return false; }};
    }
};

class FmTest : public testing::Test {
  protected:
    void SetUp() override {
        FmCallbacks cb = probe.callbacks();
        fm_init(&chip, &cb);
        probe = {};
        fm_init_callbacks = cb;
    }
    std::vector<int32_t> render_left(int n) {
        std::vector<int32_t> out(n);
        for (int i = 0; i < n; ++i) {
            int32_t pair[2];
            fm_generate(&chip, pair);
            out[i] = pair[0];
        }
        return out;
    }
    FmProbe probe;
    FmCallbacks fm_init_callbacks{};
    FmChip chip{};
};

// Magnitude of the Hann-windowed DFT of `x` at frequency f (Hz) for sample rate `rate`.
double dft_magnitude(const std::vector<int32_t>& x, double f, double rate) {
    const double pi = 3.14159265358979323846;
    double re = 0, im = 0;
    size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        double w = 0.5 - 0.5 * std::cos(2 * pi * i / (n - 1));
        double a = 2 * pi * f * i / rate;
        re += w * x[i] * std::cos(a);
        im -= w * x[i] * std::sin(a);
    }
    return std::hypot(re, im);
}

double peak_frequency(const std::vector<int32_t>& x, double lo, double hi, double rate) {
    double best = lo, best_m = -1;
    for (double step : {1.0, 0.05, 0.002}) {
        double from = step == 1.0 ? lo : best - 20 * step;
        double to = step == 1.0 ? hi : best + 20 * step;
        for (double f = from; f <= to; f += step) {
            double m = dft_magnitude(x, f, rate);
            if (m > best_m) {
                best_m = m;
                best = f;
            }
        }
    }
    return best;
}

TEST_F(FmTest, KeyCode4AIsConcertA) {
    fm_setup_tone(&chip, 0, 0x4A, 0, 1);
    std::vector<int32_t> left = render_left(static_cast<int>(sound_output_hz));
    double f = peak_frequency(left, 400, 480, static_cast<double>(sound_output_hz));
    EXPECT_NEAR(f, 440.0, 0.1);
    EXPECT_EQ(chip.op[0].phase_step, 8248u);
}

TEST_F(FmTest, PhaseStepsFollowKeyCodeFractionMultipleAndDetune) {
    struct Case {
        uint8_t kc, kf, dt1_mul, dt2;
        uint32_t step;
    };
    const Case cases[] = {
        {0x4A, 0x00, 0x01, 0x00, 8248},       // A4
        {0x5A, 0x00, 0x01, 0x00, 16496},      // one block up
        {0x4A, 0x00, 0x00, 0x00, 8248 / 2},   // MUL 0 halves
        {0x4A, 0x00, 0x03, 0x00, 8248 * 3},   // MUL 3
        {0x4A, 0xFC, 0x01, 0x00, 8724},       // fraction 63 of note row 8
        {0x0E, 0x00, 0x01, 0x00, 78464 >> 7}, // block 0, note code 14
        {0x7E, 0xFC, 0x01, 0xC0, 82976},      // DT2 pushes past block 7
        {0x4A, 0x00, 0x71, 0x00, 8248 - 9},   // DT1 7 at key code 18
        {0x4A, 0x00, 0x31, 0x00, 8248 + 9},   // DT1 3 at key code 18
        {0x4A, 0x00, 0x01, 0x40, (65984 + 384 * 0) >> 3}, // DT2 1 is checked below
    };
    for (const Case& c : cases) {
        fm_poke(&chip, 0x28, c.kc);
        fm_poke(&chip, 0x30, c.kf);
        fm_poke(&chip, 0x40, c.dt1_mul);
        fm_poke(&chip, 0xC0, c.dt2);
        int32_t samples[1][2];
        fm_generate_many(&chip, samples, 1); // the phase steps are set up by the first sample
        if (c.dt2 == 0x40) {
            // eff = 512 + 384 = 896: one block up at entry 128 (note row 2).
            EXPECT_EQ(chip.op[0].phase_step, 46656u >> 2);
            continue;
        }
        EXPECT_EQ(chip.op[0].phase_step, c.step) << std::hex << int(c.kc) << " " << int(c.kf);
    }
}

TEST_F(FmTest, PhaseModulationMovesTheStepEverySample) {
    // PMD 127 on the square wave: +126 at LFO index 0, -127 at index 128. M1 has DT2 0, C1
    // DT2 2 (+500 on the note position).
    struct Case {
        uint8_t kc;
        int pms;
        uint32_t lfo_counter;
        uint32_t m1, c1;
    };
    const Case cases[] = {
        {0x4A, 1, 0, 8268, 12976},        {0x4A, 6, 0, 10344, 16256},
        {0x4A, 7, 0, 12992, 20392},       {0x4A, 7, 128u << 22, 5212, 8188},
        {0x00, 7, 128u << 22, 324, 324},  {0x10, 7, 128u << 22, 410, 644},
    };
    for (const Case& c : cases) {
        fm_init(&chip, &fm_init_callbacks);
        fm_setup_tone(&chip, 0, c.kc, 0, 1);
        fm_poke(&chip, 0x1B, 0x01);               // square wave
        fm_poke(&chip, 0x19, 0xFF);               // PMD 127
        fm_poke(&chip, 0x38, static_cast<uint8_t>(c.pms << 4));
        fm_poke(&chip, 0xC0 + 16, 0x80);          // C1: DT2 2
        chip.lfo_counter = c.lfo_counter;         // LFRQ 0 keeps the index for a long while
        render_left(2);
        EXPECT_EQ(chip.op[0].phase_step, 1u);
        uint32_t m1 = chip.op[0].phase, c1 = chip.op[16].phase;
        render_left(1);
        EXPECT_EQ(chip.op[0].phase - m1, c.m1) << std::hex << int(c.kc) << " PMS " << c.pms;
        EXPECT_EQ(chip.op[16].phase - c1, c.c1) << std::hex << int(c.kc) << " PMS " << c.pms;
    }
}

// The block form gives the samples and leaves the chip as a run of single samples does: over
// blocks of many lengths, through the preparation after 4,096 samples without a write, a key
// off in the middle and a chip that falls silent, with the LFO and noise running.
TEST_F(FmTest, BlocksAgreeWithSingleSamples) {
    FmChip& single = chip;
    FmChip block{};
    fm_init(&block, &fm_init_callbacks);
    for (FmChip* c : {&single, &block}) {
        fm_setup_tone(c, 0, 0x4A, 0, 1);
        fm_setup_tone(c, 3, 0x3C, 0x40, 2);
        fm_poke(c, 0x0F, 0x85); // noise on, channel 7
        fm_poke(c, 0x18, 0xC0); // LFO frequency
        fm_poke(c, 0x19, 0x40); // AM depth
        fm_poke(c, 0x19, 0xC0); // PM depth
        fm_poke(c, 0x1B, 0x02); // triangle
        fm_poke(c, 0x38 + 3, 0x73); // channel 3 PMS and AMS
    }
    ASSERT_EQ(std::memcmp(&single, &block, sizeof block), 0);
    const int blocks[] = {1, 2, 255, 256, 257, 1000, 3000, 4097, 7, 513};
    int done = 0;
    for (int round = 0; round < 2; ++round) {
        for (int n : blocks) {
            std::vector<int32_t> one(2 * size_t(n), -1);
            std::vector<int32_t> many(2 * size_t(n), -2);
            for (int i = 0; i < n; ++i) fm_generate(&single, &one[2 * size_t(i)]);
            fm_generate_many(&block, reinterpret_cast<int32_t (*)[2]>(many.data()), n);
            ASSERT_EQ(one, many) << "block of " << n << " after " << done;
            ASSERT_EQ(std::memcmp(&single, &block, sizeof block), 0)
                << "block of " << n << " after " << done;
            done += n;
        }
        // Then the channels key off and release, and the chip goes quiet.
        for (FmChip* c : {&single, &block}) {
            for (int k = 0; k < 4; ++k) fm_poke(c, static_cast<uint8_t>(0xE0 + 3 + 8 * k), 0x0F);
            fm_poke(c, 0x08, 0x03);
            fm_poke(c, 0x08, 0x00);
            fm_poke(c, 0x0F, 0x00);
        }
    }
    EXPECT_EQ(single.active_channels, 0u); // the second round ended quiet
}

TEST_F(FmTest, TimerPeriodsAndTheFirstLoadCorrection) {
    struct Case {
        uint8_t clka_hi, clka_lo, clkb;
        int samples_before; // total_clocks when the timers are loaded
        int32_t first_a, first_b, rearm_a, rearm_b;
    };
    const Case cases[] = {
        {0x00, 0, 0x00, 0, 1024 * 64, 256 * 16 * 64, 1024 * 64, 256 * 1024},
        {0xFF, 3, 0xFF, 5, 1 * 64, (16 - 5) * 64, 1 * 64, 1 * 1024},
        {0x80, 1, 0xC8, 19, (1024 - 513) * 64, (56 * 16 - 3) * 64, (1024 - 513) * 64, 56 * 1024},
        {0x12, 2, 0x40, 15, (1024 - 74) * 64, (192 * 16 - 15) * 64, (1024 - 74) * 64, 192 * 1024},
    };
    for (const Case& c : cases) {
        fm_init(&chip, &fm_init_callbacks);
        render_left(c.samples_before);
        probe.timers.clear();
        fm_poke(&chip, 0x10, c.clka_hi);
        fm_poke(&chip, 0x11, c.clka_lo);
        fm_poke(&chip, 0x12, c.clkb);
        fm_poke(&chip, 0x14, 0x03);
        ASSERT_EQ(probe.timers.size(), 2u);
        EXPECT_EQ(probe.timers[0].index, 1); // timer B first
        EXPECT_EQ(probe.timers[0].clocks, c.first_b);
        EXPECT_EQ(probe.timers[1].index, 0);
        EXPECT_EQ(probe.timers[1].clocks, c.first_a);
        fm_timer_expired(&chip, 0);
        fm_timer_expired(&chip, 1);
        ASSERT_EQ(probe.timers.size(), 4u);
        EXPECT_EQ(probe.timers[2].clocks, c.rearm_a);
        EXPECT_EQ(probe.timers[3].clocks, c.rearm_b);
    }
}

TEST_F(FmTest, LoadBitsStartOnceAndStop) {
    fm_poke(&chip, 0x14, 0x02);
    fm_poke(&chip, 0x14, 0x02); // already running: not restarted
    fm_poke(&chip, 0x14, 0x00);
    ASSERT_EQ(probe.timers.size(), 5u);
    EXPECT_EQ(probe.timers[0].index, 1);
    EXPECT_GE(probe.timers[0].clocks, 0);
    EXPECT_EQ(probe.timers[1].index, 0); // A stopped at every write with load A clear
    EXPECT_EQ(probe.timers[1].clocks, -1);
    EXPECT_EQ(probe.timers[2].index, 0);
    EXPECT_EQ(probe.timers[3].index, 1);
    EXPECT_EQ(probe.timers[3].clocks, -1);
    EXPECT_EQ(chip.timer_running[1], 0);
}

TEST_F(FmTest, FlagsDriveTheInterruptLineAndResetBitsClearThem) {
    fm_poke(&chip, 0x14, 0x0F); // both loaded, both flags enabled
    fm_timer_expired(&chip, 1);
    EXPECT_EQ(chip.status, 2);
    EXPECT_EQ(probe.irqs, std::vector<int>{1});
    fm_timer_expired(&chip, 0);
    EXPECT_EQ(fm_read_status(&chip, 1), 3);
    EXPECT_EQ(fm_read_status(&chip, 0), 0xFF);
    fm_poke(&chip, 0x14, 0x1F); // reset A
    EXPECT_EQ(chip.status, 2);
    EXPECT_EQ(probe.irqs.size(), 1u);
    fm_poke(&chip, 0x14, 0x2F); // reset B: the line falls
    EXPECT_EQ(chip.status, 0);
    EXPECT_EQ(probe.irqs, (std::vector<int>{1, 0}));
    fm_poke(&chip, 0x14, 0x03); // flags disabled: expiry sets nothing
    fm_timer_expired(&chip, 0);
    fm_timer_expired(&chip, 1);
    EXPECT_EQ(chip.status, 0);
}

TEST_F(FmTest, Register19HighBitSelectsPhaseDepth) {
    struct Case {
        uint8_t value;
        uint8_t amd, pmd;
    };
    const Case steps[] = {
        {0x40, 0x40, 0x00}, {0x85, 0x40, 0x85}, {0x11, 0x11, 0x85}, {0xFF, 0x11, 0xFF}};
    for (const Case& c : steps) {
        fm_poke(&chip, 0x19, c.value);
        EXPECT_EQ(chip.regs[0x19], c.amd);
        EXPECT_EQ(chip.regs[0x1A], c.pmd);
    }
    fm_poke(&chip, 0x1A, 0x00); // not writable directly
    EXPECT_EQ(chip.regs[0x1A], 0xFF);
}

TEST_F(FmTest, DataWritesStartBusyTimeAndControlOutputsReachTheBoard) {
    fm_write(&chip, 0, 0x1B);
    EXPECT_TRUE(probe.busy.empty());
    fm_write(&chip, 1, 0xC2);
    EXPECT_EQ(probe.busy, std::vector<int32_t>{64});
    EXPECT_EQ(probe.ports, std::vector<uint8_t>{3});
    EXPECT_EQ(chip.modified_channels, 0xFFu);
}

TEST_F(FmTest, KeyOnRestartsPhaseAtTheNextSample) {
    struct Case {
        uint8_t ar;
        bool jumps;
    };
    for (const Case c : {Case{0x1F, true}, Case{0x10, false}}) {
        fm_init(&chip, &fm_init_callbacks);
        fm_setup_tone(&chip, 2, 0x4A, 0, 1);
        fm_poke(&chip, 0x08, 0x02); // key off
        render_left(10);
        fm_poke(&chip, 0x80 + 2, c.ar);
        uint32_t phase_before = chip.op[2].phase;
        fm_poke(&chip, 0x08, 0x0A); // M1 of channel 2 on
        EXPECT_EQ(chip.op[2].phase, phase_before); // nothing until the next sample
        EXPECT_EQ(chip.op[2].env_state, fm_env_release);
        render_left(1);
        EXPECT_EQ(chip.op[2].env_state, fm_env_attack);
        EXPECT_EQ(chip.op[2].phase, chip.op[2].phase_step);
        EXPECT_EQ(chip.op[2].env_attenuation == 0, c.jumps) << int(c.ar);
        EXPECT_EQ(chip.op[18].env_state, fm_env_release); // C1 was not keyed
    }
}

TEST_F(FmTest, ReleasedChannelStopsCountingAsActiveAtTheLongPreparation) {
    fm_setup_tone(&chip, 0, 0x4A, 0, 1);
    render_left(2);
    EXPECT_EQ(chip.active_channels, 1u);
    for (int k = 0; k < 4; ++k)
        fm_poke(&chip, static_cast<uint8_t>(0xE0 + 8 * k), 0x0F); // fast release
    fm_poke(&chip, 0x08, 0x00);
    render_left(1);
    EXPECT_EQ(chip.active_channels, 1u);
    render_left(4096);
    EXPECT_GE(chip.op[0].env_attenuation, 0x380);
    EXPECT_EQ(chip.active_channels, 1u); // not re-prepared yet
    render_left(1);
    EXPECT_EQ(chip.active_channels, 0u);
}

TEST_F(FmTest, TestBitHoldsTheLfo) {
    fm_poke(&chip, 0x18, 0xFF);
    render_left(100);
    EXPECT_NE(chip.lfo_counter, 0u);
    fm_poke(&chip, 0x01, 0x02);
    render_left(100);
    EXPECT_EQ(chip.lfo_counter, 0u);
}

TEST_F(FmTest, SilentChannelStillFeedsBack) {
    fm_setup_tone(&chip, 0, 0x4A, 0, 1);
    fm_poke(&chip, 0x20, 0x3F); // outputs off, feedback 7, algorithm 7
    std::vector<int32_t> left = render_left(200);
    for (int32_t v : left) ASSERT_EQ(v, 0);
    EXPECT_NE(chip.channel[0].feedback_in, 0);
    EXPECT_NE(chip.channel[0].feedback[1], 0);
}

TEST_F(FmTest, ChannelsSumPastFullScaleOnlyInTheFinalRounding) {
    for (int ch = 0; ch < 8; ++ch) {
        fm_setup_tone(&chip, ch, 0x4A, 0, 1);
        for (int k = 1; k < 4; ++k) fm_poke(&chip, static_cast<uint8_t>(0x60 + ch + 8 * k), 0);
    }
    std::vector<int32_t> left = render_left(400);
    int32_t hi = 0, lo = 0;
    for (int32_t v : left) {
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    EXPECT_EQ(hi, 32704); // 32,767 with its low six bits cleared
    EXPECT_EQ(lo, -32768);
}

TEST_F(FmTest, DacRounding) {
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0},         {511, 511},     {-512, -512},    {512, 512},      {513, 512},
        {1023, 1022},   {-513, -514},   {-1, -1},        {4095, 4088},    {32767, 32704},
        {40000, 32704}, {-32768, -32768}, {-40000, -32768}, {-1025, -1028},
    };
    for (auto [in, out] : cases) EXPECT_EQ(fm_dac_round(in), out) << in;
}

TEST_F(FmTest, CsmKeysEveryOperatorOnAtTimerA) {
    fm_setup_tone(&chip, 0, 0x4A, 0, 1);
    fm_poke(&chip, 0x08, 0x00);
    render_left(1);
    fm_poke(&chip, 0x14, 0x81);
    fm_timer_expired(&chip, 0);
    for (const FmOperator& op : chip.op) ASSERT_EQ(op.keyon_live & 4, 4);
    render_left(1);
    for (const FmOperator& op : chip.op) {
        EXPECT_EQ(op.key_state, 1);
        EXPECT_NE(op.env_state, fm_env_release);
        EXPECT_EQ(op.keyon_live & 4, 0);
    }
    render_left(1);
    EXPECT_EQ(chip.op[0].key_state, 1);
    fm_poke(&chip, 0x0F, 0x00); // the CSM key-on lasts until the next preparation
    render_left(1);
    EXPECT_EQ(chip.op[0].env_state, fm_env_release);
}

TEST_F(FmTest, ConstantTables) {
    // The quarter wave's log-sine runs from 2137 down to 0; the second quarter mirrors it and
    // the second half repeats both with the sign bit.
    const struct {
        int index;
        uint16_t value;
    } sine[] = {{0x000, 2137}, {0x0FF, 0},      {0x100, 0},
                {0x1FF, 2137}, {0x2FF, 0x8000}, {0x3FF, 0x8000 | 2137}};
    for (const auto& s : sine) EXPECT_EQ(fm_sine_table()[s.index], s.value) << s.index;
    // The exponent table runs from 8168 down to 4096; the level table shifts it by x >> 8.
    EXPECT_EQ(fm_level_table()[0], 8168);
    EXPECT_EQ(fm_level_table()[255], 4096);
    EXPECT_EQ(fm_level_table()[0x100], 8168 >> 1);
    EXPECT_EQ(fm_level_table()[0x1FF], 4096 >> 1);
    EXPECT_EQ(fm_phase_step_table[0], 41568u);
    EXPECT_EQ(fm_phase_step_table[64], 44032u);
    EXPECT_EQ(fm_phase_step_table[767], 82976u);
    for (uint32_t v : fm_phase_step_table) ASSERT_EQ(v % 32, 0u);
    EXPECT_EQ(chip.lfo_wave[2][0], ((static_cast<uint8_t>(~0xFE) << 8) | 0xFE));
    EXPECT_EQ(chip.lfo_wave[1][200], 0x8000);
}

} // namespace
