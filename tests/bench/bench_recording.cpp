// An MP4 recording's cost to the frame loop: each frame composed at 1080 or 1440 lines and
// written to the encoder's pipe, read by a program that discards it, so that only the
// program's own side counts. The counter "fps" is the frames recorded per second; twice real
// time (116) leaves the game its 58 while a real encoder keeps up. The game picture changes
// every frame, the panels in a few rows, as they do in play.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "media/recorder.h"
#include "tests/support/temp_folder.h"

namespace {

void fill_noise(std::vector<uint32_t>& picture, uint32_t seed) {
    for (uint32_t& v : picture) {
        seed = seed * 1103515245u + 12345u;
        v = 0xFF000000u | (seed >> 8 & 0xFFFFFF);
    }
}

void record_frames(benchmark::State& state) {
    int height = int(state.range(0));
    RecordingOptions options = {0, 0, int32_t(state.range(2)), int32_t(state.range(1))};
    TempFolder folder("vorlane_bench");
    setenv("VORLANE_FFMPEG", DISCARD_INPUT_PROGRAM, 1);
    char error[160] = "";
    if (!recorder_start((folder / "bench.mp4").c_str(), height, &options, recording_limits, error,
                        sizeof error)) {
        state.SkipWithError(error);
        unsetenv("VORLANE_FFMPEG");
        return;
    }
    std::vector<uint32_t> board(320 * 240), portrait(240 * 320);
    std::vector<uint32_t> left(160 * 512, 0xFF060912u), right(160 * 512, 0xFF060912u);
    fill_noise(left, 7);
    fill_noise(right, 8);
    // The first frame waits for the encoder to start: it is not part of the figure.
    if (!recorder_write_frame(board.data(), portrait.data(), left.data(), right.data(), &options))
        state.SkipWithError("a frame could not be written");
    uint32_t frame = 1;
    for (auto _ : state) {
        state.PauseTiming();
        fill_noise(board, frame);
        fill_noise(portrait, frame);
        // A score and a control display change: 12 rows of each panel.
        for (int x = 0; x < 160 * 12; x++) {
            left[160 * 300 + x] ^= frame & 1 ? 0x00FFFFFFu : 0;
            right[160 * 40 + x] += 1;
        }
        state.ResumeTiming();
        for (int i = 0; i < 964; i++) recorder_push_audio(int16_t(i), int16_t(-i));
        if (!recorder_write_frame(board.data(), portrait.data(), left.data(), right.data(),
                                  &options)) {
            state.SkipWithError("a frame could not be written");
            break;
        }
        frame++;
    }
    recorder_stop();
    unsetenv("VORLANE_FFMPEG");
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(record_frames)
    ->ArgNames({"h", "panels", "crt"})
    ->Args({1080, 1, 0})
    ->Args({1080, 0, 0})
    ->Args({1080, 1, 2})
    ->Args({1440, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
