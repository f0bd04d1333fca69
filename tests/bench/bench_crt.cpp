// The CRT look per frame at the window sizes of a 1080- and a 1440-line display (810 x 1080
// and 1080 x 1440), in each mode, with the processor count's workers (0) and with two.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/crt.h"

namespace {

void crt_frame(benchmark::State& state) {
    int width = int(state.range(0)), height = int(state.range(1)), mode = int(state.range(2));
    std::vector<uint32_t> source(320 * 240), out(size_t(width) * height);
    uint32_t seed = 1;
    for (uint32_t& v : source) {
        seed = seed * 1103515245u + 12345u;
        v = 0xFF000000u | (seed >> 8 & 0xFFFFFF);
    }
    CrtState* crt = crt_state_new();
    crt->workers = int(state.range(3));
    // tables, caches
    crt_filter_render(crt, source.data(), 320, 240, out.data(), width, width, height, mode);
    for (auto _ : state) {
        crt_filter_render(crt, source.data(), 320, 240, out.data(), width, width, height, mode);
        benchmark::DoNotOptimize(out.data());
    }
    crt_state_free(crt);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

} // namespace

BENCHMARK(crt_frame)
    ->ArgNames({"w", "h", "mode", "workers"})
    ->ArgsProduct({{810}, {1080}, {1, 2, 3}, {0, 1, 2}})
    ->ArgsProduct({{1080}, {1440}, {1, 2, 3}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
