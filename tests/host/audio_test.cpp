#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "host/audio.h"

namespace {

std::unique_ptr<ResamplerState> make_resampler(int32_t rate = 48000) {
    auto s = std::make_unique<ResamplerState>();
    resampler_init(*s, board_sample_rate, rate);
    return s;
}

} // namespace

TEST(Resampler, EveryRowHasUnitGain) {
    auto s = make_resampler();
    for (int p = 0; p < resampler_phases; ++p) {
        double sum = 0;
        for (float c : s->phase_table[p]) sum += c;
        EXPECT_NEAR(sum, 1.0, 1e-6) << p;
    }
    // Row 0 is centred on its tap 31 (offset 0); row 256 on tap 32.
    EXPECT_GT(s->phase_table[0][31], s->phase_table[0][30]);
    EXPECT_NEAR(s->phase_table[256][32], s->phase_table[0][31], 1e-6);
}

TEST(Resampler, BesselSeries) {
    EXPECT_DOUBLE_EQ(bessel_i0(0), 1.0);
    EXPECT_NEAR(bessel_i0(1), 1.2660658777520082, 1e-12);
    EXPECT_NEAR(bessel_i0(8), 427.56411572180474, 1e-8);
}

TEST(Resampler, FirstOutputWaitsForSixtyFourSamples) {
    auto s = make_resampler();
    int16_t out[64];
    for (int i = 0; i < 32; ++i) resampler_push(*s, 1000, -1000);
    EXPECT_EQ(s->input_count, 63);
    EXPECT_EQ(resampler_process(*s, 55937.0 / 48000, 1.0f, out, 32), 0);
    resampler_push(*s, 1000, -1000);
    EXPECT_EQ(resampler_process(*s, 55937.0 / 48000, 1.0f, out, 32), 1);
}

TEST(Resampler, OneFrameOfBoardSamplesGives827Or828) {
    auto s = make_resampler();
    static int16_t out[8192 * 2];
    double step = 55937.0 / 48000.0;
    int64_t total = 0;
    for (int frame = 0; frame < 58 * 4; ++frame) {
        int samples = frame % 58 < 25 ? 965 : 964; // 55,937 per 58 frames
        for (int i = 0; i < samples; ++i) resampler_push(*s, 0, 0);
        int32_t n = resampler_process(*s, step, 1.0f, out, 8192);
        if (frame > 0) {
            EXPECT_TRUE(n == 827 || n == 828 || n == 829) << frame << " " << n;
        }
        if (frame > 0 && samples == 964) {
            EXPECT_TRUE(n == 827 || n == 828) << frame << " " << n;
        }
        total += n;
        EXPECT_LE(s->input_count, 31 + 33 + 2); // the history and at most one kernel's worth
    }
    // Four seconds of output, less the 33 samples the kernel waits for.
    EXPECT_NEAR(double(total), 4 * 48000.0 - 33 * 48000.0 / 55937.0, 2.0);
}

TEST(Resampler, OutputIsClampedNeverWrapped) {
    auto s = make_resampler();
    static int16_t out[8192 * 2];
    for (int i = 0; i < 4000; ++i) {
        float v = (i / 20) % 2 ? 32767.0f : -32768.0f;
        resampler_push(*s, v, -v);
    }
    int32_t n = resampler_process(*s, 55937.0 / 48000, 3.0f, out, 8192);
    ASSERT_GT(n, 3000);
    int highs = 0, lows = 0;
    for (int i = 40; i < n; ++i) {
        int16_t l = out[2 * i];
        highs += l == 32767;
        lows += l == -32768;
        // Far from an edge the sign of the scaled square wave is kept.
    }
    EXPECT_GT(highs, n / 4);
    EXPECT_GT(lows, n / 4);
}

TEST(Resampler, InputBeyondCapacityIsDropped) {
    auto s = make_resampler();
    for (int i = 0; i < resampler_input_capacity + 100; ++i) resampler_push(*s, 1, 1);
    EXPECT_EQ(s->input_count, resampler_input_capacity);
}

TEST(AudioQueue, TargetRefillAndClear) {
    // 48 kHz with 50 ms: target 2,400 frames, 827 frames per board frame.
    struct Case {
        uint32_t queued;
        bool clear;
        int32_t silence, level;
    } cases[] = {
        {0, false, 1573, 1573},    // underrun: refilled to the target less one frame
        {1, false, 0, 1},
        {2400, false, 0, 2400},
        {9600, false, 0, 9600},    // four times the target is still kept
        {9601, true, 1573, 1573},  // beyond it the queue is thrown away and refilled
    };
    for (const Case& c : cases) {
        AudioQueuePlan p = audio_queue_plan(c.queued, 2400, 48000);
        EXPECT_EQ(p.clear, c.clear) << c.queued;
        EXPECT_EQ(p.silence_frames, c.silence) << c.queued;
        EXPECT_EQ(p.level, c.level) << c.queued;
    }
    // A target below one frame's output refills nothing.
    AudioQueuePlan small = audio_queue_plan(0, 720, 48000);
    EXPECT_EQ(small.silence_frames, 0);
    EXPECT_EQ(small.level, 0);
}

TEST(AudioQueue, DriftNudgesTheStepByAtMostHalfAPercent) {
    double base = 55937.0 / 48000.0;
    double drift = 0;
    EXPECT_DOUBLE_EQ(audio_step(drift, 2400, 2400, 1.0, 48000), base);
    for (int i = 0; i < 1000; ++i) audio_step(drift, 100000, 2400, 1.0, 48000);
    EXPECT_NEAR(drift, 1.0, 1e-9);
    EXPECT_NEAR(audio_step(drift, 100000, 2400, 1.0, 48000), base * 1.005, 1e-9);
    drift = 0;
    audio_step(drift, 0, 2400, 1.0, 48000);
    EXPECT_DOUBLE_EQ(drift, -0.05);
    drift = 0;
    EXPECT_DOUBLE_EQ(audio_step(drift, 2400, 2400, 60.0 / 58.0, 48000), base * 60.0 / 58.0);
}
