// Cost of one board picture: the busy and the noise scene of tests/support/video_scene.h in
// both mixing modes.
#include <benchmark/benchmark.h>

#include "tests/support/video_scene.h"

namespace {

VideoScene& scene(SceneKind kind) {
    static VideoScene busy(SceneKind::busy), noise(SceneKind::noise);
    return kind == SceneKind::busy ? busy : noise;
}

void render(benchmark::State& state, SceneKind kind, int32_t mode) {
    VideoScene& s = scene(kind);
    if (!s.ready) {
        state.SkipWithError("video_init failed");
        return;
    }
    set_mix_mode(*s.video, mode);
    uint64_t frame = 0;
    for (auto _ : state) {
        render_board_lines(*s.video, *s.board, s.picture.data(), frame, first_board_line,
                           last_board_line);
        frame += 2; // even frames: the blinking entries show
        benchmark::DoNotOptimize(s.picture.data());
        benchmark::ClobberMemory();
    }
}

void BM_BusyFrameMame(benchmark::State& state) {
    render(state, SceneKind::busy, mix_mode_mame);
}
void BM_BusyFrameBoard(benchmark::State& state) {
    render(state, SceneKind::busy, mix_mode_board);
}
void BM_NoiseFrameMame(benchmark::State& state) {
    render(state, SceneKind::noise, mix_mode_mame);
}
void BM_NoiseFrameBoard(benchmark::State& state) {
    render(state, SceneKind::noise, mix_mode_board);
}
BENCHMARK(BM_BusyFrameMame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrameBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoiseFrameMame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoiseFrameBoard)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
