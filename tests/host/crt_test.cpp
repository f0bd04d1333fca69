// The CRT look: its tables, black and grey pictures, the scanline layout, the cached kernel
// and mask, and the split over worker threads.
#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <set>
#include <string>
#include <vector>

#include "host/crt.h"

namespace {

// Lets a unique_ptr own the state, so it is freed even when a failing ASSERT leaves a test early.
struct StateDeleter {
    void operator()(CrtState* s) const { crt_state_free(s); }
};
using StatePtr = std::unique_ptr<CrtState, StateDeleter>;

std::vector<uint32_t> filled(uint32_t colour) { return std::vector<uint32_t>(320 * 240, colour); }

// A linear congruential generator whose unsigned arithmetic wraps, so a seed gives the same
// picture on every run. Bits 8 to 31 become the colour because the lowest bits of such a generator
// repeat after very few steps.
std::vector<uint32_t> noise(uint32_t seed) {
    std::vector<uint32_t> p(320 * 240);
    for (uint32_t& v : p) {
        seed = seed * 1103515245u + 12345u;
        v = 0xFF000000u | (seed >> 8 & 0xFFFFFF);
    }
    return p;
}

// Renders a 320x240 source into a tightly packed picture. Without a state it makes one for this
// call and frees it on return; workers is applied only then, so a caller passing its own state
// must set the count there.
std::vector<uint32_t> render(const std::vector<uint32_t>& source, int width, int height, int mode,
                             CrtState* state = nullptr, int workers = 0) {
    StatePtr own(state ? nullptr : crt_state_new());
    if (own) own->workers = workers;
    // The filler is not opaque, so a pixel the filter leaves unwritten cannot pass for black or
    // white.
    std::vector<uint32_t> out(size_t(width) * height, 0x12345678);
    crt_filter_render(state ? state : own.get(), source.data(), 320, 240, out.data(), width, width,
                      height, mode);
    return out;
}

class Crt : public ::testing::Test {};

TEST_F(Crt, Tables) {
    render(filled(0xFF000000), 8, 8, 1); // builds them
    EXPECT_EQ(crt_decode_table[0], 0.0f);
    EXPECT_EQ(crt_decode_table[255], 1.0f);
    EXPECT_NEAR(crt_decode_table[128], std::pow(128.0 / 255.0, 2.4), 1e-7);
    // Encode: 2i/8191, the soft knee above 0.85, then to the power 1/2.2.
    const std::pair<int, int> encode[] = {{0, 0},      {1, 6},      {100, 47},
                                          {2000, 184}, {4096, 249}, {8191, 255}};
    for (auto [index, value] : encode) EXPECT_EQ(crt_encode_table[index], value) << index;
    // The table must never fall, or a brighter sum would come out darker than a dimmer one.
    for (int i = 1; i < crt_encode_size; ++i)
        ASSERT_GE(crt_encode_table[i], crt_encode_table[i - 1]) << i;
    // Beam profiles: block of mode 2, distance 32 (half a spacing), full intensity.
    const float* arcade = crt_beam_profiles + 1 * 65 * 1024;
    // The profiles are indexed by mode - 1, then 65 distances, then 1024 intensities. Row 32 is
    // half a line spacing away, and with a beam width of 0.36 the value is exp(-0.125 / 0.1296),
    // about 0.38.
    EXPECT_NEAR(arcade[32 * 1024 + 1023], std::exp(-0.5 * 0.25 / (0.36 * 0.36)), 1e-6);
    EXPECT_EQ(arcade[0 * 1024 + 0], 0.0f);
    EXPECT_NEAR(crt_beam_profiles[0 * 1024 + 1023], 1.0, 1e-7);
    // In mode 3 the beam widens with the square root of the intensity: for 512 / 1023 the width is
    // about 0.266. Row 64, a whole spacing away, then keeps only about 0.0004.
    double o = 512.0 / 1023.0, w = 0.16 + std::sqrt(o) * 0.15;
    EXPECT_NEAR(crt_beam_profiles[2 * 65 * 1024 + 64 * 1024 + 512], o * std::exp(-0.5 / (w * w)),
                1e-7);
    EXPECT_FLOAT_EQ(crt_gain(1), 1.3f);
    EXPECT_NEAR(crt_gain(2), 1.69f, 1e-5);
    EXPECT_NEAR(crt_gain(3), 1.6538889f, 1e-5);
}

TEST_F(Crt, BlackGivesBlack) {
    for (int mode = 1; mode <= 3; ++mode)
        for (auto [w, h] : {std::pair{100, 133}, std::pair{240, 320}, std::pair{7, 5}}) {
            std::vector<uint32_t> out = render(filled(0xFF000000), w, h, mode);
            for (size_t k = 0; k < out.size(); ++k)
                ASSERT_EQ(out[k], 0xFF000000u) << mode << " " << w << " " << k;
        }
}

TEST_F(Crt, NothingForModeZeroOrAnEmptySize) {
    struct Case {
        int mode, width, height;
    };
    const Case cases[] = {{0, 100, 100}, {4, 100, 100}, {-1, 100, 100},
                          {1, 0, 100},   {2, 100, 0},   {3, -5, 10}};
    for (const Case& c : cases) {
        // The buffer and its row length stay at 100 whatever the case asks for, since a negative
        // size could not size a vector. The source is white, so a stray write would show.
        std::vector<uint32_t> out(100 * 100, 0x12345678);
        StatePtr state(crt_state_new());
        crt_filter_render(state.get(), filled(0xFFFFFFFF).data(), 320, 240, out.data(), 100,
                          c.width, c.height, c.mode);
        for (uint32_t p : out)
            ASSERT_EQ(p, 0x12345678u) << c.mode << " " << c.width << " " << c.height;
    }
}

TEST_F(Crt, GreyOnTheScanlineCentres) {
    // 240 columns: column e sits on the centre of board line e. Grey 128 decodes to 196/1023;
    // the near profile row 0 and the far row 64 give 0.19165, times the gain and 8191 / 2.
    struct Case {
        int mode;
        uint32_t pixel;
    };
    // For mode 1, 0.19165 * 1.3 * 4095.5 is about index 1020, and (2040 / 8191) to the power
    // 1/2.2, times 255, gives 136, or 0x88. In mode 3 the higher gain takes green to 0x97, while
    // red and blue are held lower at this position.
    const Case cases[] = {{1, 0xFF888888}, {3, 0xFF769776}};
    for (const Case& c : cases) {
        // Positions along a line run upwards in the output, so position p is in row 319 - p.
        std::vector<uint32_t> out = render(filled(0xFF808080), 240, 320, c.mode);
        // Position 160 along the line (green phosphor position) in column 120: output row 159.
        EXPECT_EQ(out[159 * 240 + 120], c.pixel) << c.mode;
    }
    std::vector<uint32_t> white = render(filled(0xFFFFFFFF), 240, 320, 1);
    // White reaches about 1.3 after the gain; the knee brings it to 254, as 255 is kept for the
    // top of the table. The corner below must match, so the picture's edge is not dimmed.
    EXPECT_EQ(white[159 * 240 + 120], 0xFFFEFEFEu);
    EXPECT_EQ(white[319 * 240 + 0], 0xFFFEFEFEu);
}

TEST_F(Crt, WhiteScanlinesAreBrightestOnTheirCentres) {
    // 720 columns: three per board line, column 3k + 1 on the centre of line k.
    std::vector<uint32_t> out = render(filled(0xFFFFFFFF), 720, 400, 1);
    for (int row : {100, 200, 300})
        for (int line : {40, 120, 200}) {
            // Column 3k + 2 is a third of a spacing off the centre. One channel is enough, as mode
            // 1 keeps white neutral.
            uint32_t centre = out[row * 720 + 3 * line + 1] & 0xFF,
                     between = out[row * 720 + 3 * line + 2] & 0xFF;
            EXPECT_GT(centre, between) << row << " " << line;
            EXPECT_EQ(centre, 254u);
            EXPECT_LT(between, 252u);
        }
}

TEST_F(Crt, TheTurnOfThePicture) {
    // A lit pixel at the start of board line 0 lands at the bottom left of the output.
    std::vector<uint32_t> source = filled(0xFF000000);
    source[0] = 0xFFFFFFFF;
    std::vector<uint32_t> out = render(source, 240, 320, 1);
    EXPECT_GT(out[319 * 240 + 0] & 0xFF, 100u);
    // The other corners stay black: light at the top left would mean no turn, at the top right a
    // turn the other way, and at the bottom right a half turn.
    EXPECT_EQ(out[0 * 240 + 0], 0xFF000000u);
    EXPECT_EQ(out[319 * 240 + 239], 0xFF000000u);
    EXPECT_EQ(out[0 * 240 + 239], 0xFF000000u);
}

// Where the work is cut must not change a pixel. The sizes include a height of 31, one short of
// the 32 items that eight workers need.
TEST_F(Crt, OneWorkerAndEightAgree) {
    std::vector<uint32_t> source = noise(7);
    for (int mode = 1; mode <= 3; ++mode)
        for (auto [w, h] : {std::pair{270, 360}, std::pair{810, 1080}, std::pair{33, 31}}) {
            std::vector<uint32_t> one = render(source, w, h, mode, nullptr, 1);
            std::vector<uint32_t> eight = render(source, w, h, mode, nullptr, 8);
            std::vector<uint32_t> three = render(source, w, h, mode, nullptr, 3);
            EXPECT_TRUE(one == eight) << mode << " " << w << "x" << h;
            EXPECT_TRUE(one == three) << mode << " " << w << "x" << h;
        }
}

TEST_F(Crt, CachedKernelAndMask) {
    StatePtr state(crt_state_new());
    std::vector<uint32_t> source = noise(3);
    std::vector<uint32_t> first = render(source, 300, 400, 2, state.get());
    // Kept only to compare addresses while the height is unchanged; it is never read through.
    uint16_t* lines = state->lines;
    EXPECT_EQ(state->kernel_mode, 2);
    EXPECT_EQ(state->mask_mode, 2);
    EXPECT_EQ(state->lines_height, 400);
    EXPECT_EQ(state->lines_count, 240);
    // Only the mode changes: kernel and mask follow, the lines keep their buffer.
    std::vector<uint32_t> pvm = render(source, 300, 400, 3, state.get());
    EXPECT_EQ(state->kernel_mode, 3);
    EXPECT_EQ(state->mask_mode, 3);
    EXPECT_EQ(state->lines, lines);
    // Back again: the same picture as a fresh state gives.
    EXPECT_TRUE(render(source, 300, 400, 2, state.get()) == first);
    // The mode 3 picture came from a state that had already drawn mode 2, so equality shows that
    // nothing of mode 2 leaked into it.
    EXPECT_TRUE(render(source, 300, 400, 3) == pvm);
    // Another height rebuilds all three.
    render(source, 300, 500, 3, state.get());
    EXPECT_EQ(state->kernel_height, 500);
    EXPECT_EQ(state->mask_height, 500);
    EXPECT_EQ(state->lines_height, 500);
}

// Filled by several threads at once under the lock. The test clears and reads it without the lock,
// which relies on crt_run_parallel returning only when all slices are done.
struct Seen {
    std::mutex lock;
    std::vector<std::pair<int, int>> slices;
    std::set<std::string> names;
    std::set<SDL_threadID> threads;
};
Seen seen;

// Stands in for a real pass: it draws nothing and notes the half-open range, thread name and
// thread id it was called with.
void record_pass(const CrtJob&, int first, int end) {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::lock_guard<std::mutex> hold(seen.lock);
    seen.slices.push_back({first, end});
    seen.names.insert(name);
    seen.threads.insert(SDL_ThreadID());
}

// An uneven count leaves the remainder to the last slice, so 100 over 3 gives 33, 33 and 34.
// Requests above eight workers are cut to eight: 1000 items for 20 workers make slices of 125.
TEST_F(Crt, WorkerSlices) {
    CrtJob job = {};
    struct Case {
        int workers, count;
        std::vector<std::pair<int, int>> slices;
        // Distinct threads including the caller, so four slices on four threads mean three besides
        // it.
        size_t threads;
    };
    const Case cases[] = {
        {4, 100, {{0, 25}, {25, 50}, {50, 75}, {75, 100}}, 4},
        {3, 100, {{0, 33}, {33, 66}, {66, 100}}, 3},
        {8, 31, {{0, 31}}, 1}, // fewer than 4 items per worker: on the calling thread
        {8, 32, {{0, 4}, {4, 8}, {8, 12}, {12, 16}, {16, 20}, {20, 24}, {24, 28}, {28, 32}}, 8},
        {1, 1000, {{0, 1000}}, 1},
        {20, 1000,
         {{0, 125}, {125, 250}, {250, 375}, {375, 500}, {500, 625}, {625, 750}, {750, 875},
          {875, 1000}},
         8},
    };
    for (const Case& c : cases) {
        seen.slices.clear();
        seen.names.clear();
        seen.threads.clear();
        crt_run_parallel(job, record_pass, c.count, c.workers);
        // Threads record in whatever order they run, so the slices are sorted before comparing.
        std::sort(seen.slices.begin(), seen.slices.end());
        EXPECT_EQ(seen.slices, c.slices) << c.workers << " " << c.count;
        EXPECT_EQ(seen.threads.size(), c.threads) << c.workers << " " << c.count;
        EXPECT_TRUE(seen.threads.count(SDL_ThreadID())) << "the last slice runs on the caller";
        // A single slice runs on the caller alone, so no thread named "crt" need appear. The
        // caller's own name is in the set too, hence a lookup and not a comparison of the whole
        // set.
        if (c.threads > 1) {
            EXPECT_TRUE(seen.names.count("crt")) << c.workers;
        }
    }
}

} // namespace
