// Cost of one board picture: the busy and the noise scene of tests/support/video_scene.h in
// both mixing modes.
#include <benchmark/benchmark.h>

#include "tests/support/video_scene.h"

namespace {

// Both scenes are built on the first call, whichever kind is asked for, and then shared by all
// benchmarks here. What one benchmark changes in a scene is still there for the next.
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
    // The scene is shared, so the mode is set on every run and not taken over from the benchmark
    // before.
    set_mix_mode(*s.video, mode);
    uint64_t frame = 0;
    for (auto _ : state) {
        render_board_lines(*s.video, *s.board, s.picture.data(), frame, first_board_line,
                           last_board_line);
        frame += 2; // even frames: the blinking entries show
        benchmark::DoNotOptimize(s.picture.data());
        // Makes the compiler treat the pixels as read, so that the stores into the picture are not
        // dropped.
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
// The busy frame's stages one by one, in the order the render runs them (mame mode).
void BM_BusyStage(benchmark::State& state) {
    VideoScene& s = scene(SceneKind::busy);
    if (!s.ready) {
        state.SkipWithError("video_init failed");
        return;
    }
    VideoState& v = *s.video;
    const BoardState& b = *s.board;
    const uint32_t* palette = b.palette_colours;
    uint32_t* picture = s.picture.data();
    uint8_t* priority = &v.priority_buffer[0][0];
    int first = first_board_line, last = last_board_line;
    // One whole picture is rendered before the timing, so a stage timed alone starts from the
    // buffers as a full render leaves them. Nothing resets them between iterations: each pass
    // works on what the previous one left.
    render_board_lines(v, b, picture, 0, first, last);
    for (auto _ : state) {
        // The argument stays the same for the whole run, so the switch adds only a constant, small
        // cost to each pass.
        switch (state.range(0)) {
        case 0:
            draw_sprite_list(&v.sprite_buffer_a[0][0], v.sprites_a, sprites_a_count,
                             b.sprite_latched_a, false, 0, first, last, v.wide_vectors);
            break;
        // Layers 3 and 4 are drawn by a single call and can't be timed apart here. Unlike the
        // single layers, the pair is given no priority buffer.
        case 1:
            draw_back_pair(tile_layer_view(b, v, 3), tile_layer_view(b, v, 4), palette, picture,
                           false, first, last);
            break;
        // Differs from the layer 1 case only in the layer and in the value before the line range,
        // 8 here and 0 there.
        case 2:
            draw_tile_layer(tile_layer_view(b, v, 2), palette, picture, priority, false, 8, first,
                            last);
            break;
        case 3:
            mix_mame(v, b, picture, first, last);
            break;
        case 4:
            mix_board(v, b, picture, first, last);
            break;
        // Takes argument 5, the last of the registered range.
        default:
            draw_tile_layer(tile_layer_view(b, v, 1), palette, picture, priority, false, 0, first,
                            last);
            break;
        }
        benchmark::DoNotOptimize(picture);
        benchmark::ClobberMemory();
    }
}
// 0 sprite chip A, 1 back pair, 2 layer 2, 3 mame mixing, 4 board mixing, 5 layer 1.
BENCHMARK(BM_BusyStage)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_BusyFrameMame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrameBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoiseFrameMame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoiseFrameBoard)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
