// How often the game's own work does not fit into its frame: the frames whose vertical blank
// finds the game still busy (it has not handed the frame over), so the handler skips the
// handed-over steps and the game slows down. Two runs on synthetic sets: a long attract cycle,
// and a credited game from the coin and the start press through the credit screen, the intro
// scenes and its rounds until the game ends. Each reports its frames and the missed ones.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "board/m68k.h"
#include "game/core/core.h"
#include "tests/game/attract_rom.h"
#include "tests/support/harness.h"
#include "tests/support/readable_set.h"
#include "tests/host/state_snapshot.h"

namespace {

struct Misses {
    uint64_t frames = 0, missed = 0;
};

// Runs n frames one by one, with `inputs` setting the input words before each; a frame is
// missed when its vertical blank ran (the interrupt count moved) and the game had not handed it
// over (the handed-over count stayed).
template <typename Inputs> Misses run_frames(uint64_t n, Inputs inputs) {
    Misses m;
    for (uint64_t f = 0; f < n; ++f) {
        inputs(f);
        uint32_t irq = ram_read32(core::vblank_irq_count);
        uint16_t handed = ram_read16(core::vblank_count);
        frame_harness_run(1);
        if (ram_read32(core::vblank_irq_count) == irq) continue;
        ++m.frames;
        if (ram_read16(core::vblank_count) == handed) ++m.missed;
    }
    return m;
}

void report(benchmark::State& state, const Misses& m) {
    state.counters["frames"] = double(m.frames);
    state.counters["missed"] = double(m.missed);
}

// The attract cycle: logo, title and demo play, over and over.
void BM_AttractFrameMisses(benchmark::State& state) {
    static SyntheticRom rom = attract_rom();
    Misses m;
    for (auto _ : state) {
        idle_sound_board_init();
        if (frame_harness_setup(rom, nullptr)) return state.SkipWithError("set-up failed");
        m = run_frames(uint64_t(state.range(0)), [](uint64_t) {});
    }
    report(state, m);
}
BENCHMARK(BM_AttractFrameMisses)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A credited game on the readable set whose players time out: a coin in frame 100, start 1 in
// frame 400, then the game plays until its round timer, the continue countdown and the name
// entry end it.
void BM_CreditedFrameMisses(benchmark::State& state) {
    static SyntheticRom rom;
    rom.image = readable_game_end_program();
    Misses m;
    for (auto _ : state) {
        idle_sound_board_init();
        if (frame_harness_setup(rom, nullptr)) return state.SkipWithError("set-up failed");
        m = run_frames(uint64_t(state.range(0)), [](uint64_t f) {
            board_state.system_word = (f >= 100 && f < 104) ? 0x0006 : 0x0007;
            board_state.inputs_word = (f >= 400 && f < 404) ? 0xFF7F : 0xFFFF;
        });
    }
    report(state, m);
}
BENCHMARK(BM_CreditedFrameMisses)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
