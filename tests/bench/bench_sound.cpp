// Seconds of board audio produced per second of CPU: every FM channel sounding (LFO amplitude
// modulation on) with all eight ADPCM voices of both chips playing; the same with LFO phase
// modulation on every channel, the chip's costliest case; and the same registers with nothing
// keyed on (tests/sound/board_scenes.h).
#include <benchmark/benchmark.h>

#include "tests/sound/board_scenes.h"

namespace {

using board_scenes::BoardScene;
using board_scenes::Scene;

// Argument: 0 busy, 1 busy with phase modulation, 2 silent.
void BM_SoundBoardSecond(benchmark::State& state) {
    static BoardScene busy(Scene::busy), modulated(Scene::busy_modulated), silent(Scene::silent);
    BoardScene& s = state.range(0) == 0 ? busy : state.range(0) == 1 ? modulated : silent;
    for (auto _ : state) {
        s.run_frames(58); // one second of board time in frames, as the host runs it
        benchmark::DoNotOptimize(s.checksum);
    }
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_SoundBoardSecond)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
