// The charge path and a frame of an idle wait loop.
#include <benchmark/benchmark.h>

#include "board/runtime.h"
#include "tests/support/harness.h"

namespace {

// Instructions charged with no frame end: a mix of fixed and variable forms.
void BM_ChargePath(benchmark::State& state) {
    static SyntheticRom rom;
    RoutineHarness h(rom, false);
    uint32_t counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            cycle_charge_fixed(4, 0);
            cycle_charge_fixed(12, 8);
            charge_branch_byte(i & 1);
            (void)charge_dbcc(counter); // the charge alone is measured
        }
        benchmark::DoNotOptimize(board_runtime.cycle_counter);
    }
    state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK(BM_ChargePath);

// The game's per-frame wait: poll a RAM word, mark the turn, branch back, until the frame
// ends. One benchmark iteration is one whole board frame on the task.
void idle_entry(M68kRegs&) {
    for (;;) {
        uint16_t v = ram_read16(0xFEC000);
        cycle_charge_fixed(16, 12); // TST.W (xxx).L
        m68k_idle_mark();
        charge_branch_byte(v == 0);
    }
}

void BM_IdleFrame(benchmark::State& state) {
    static SyntheticRom rom;
    frame_harness_setup(rom, idle_entry);
    for (auto _ : state) run_game_frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleFrame);

} // namespace

BENCHMARK_MAIN();
