// Frames per second of the whole host loop, headless and unpaced: a test game that idles through
// every frame, the video render, the sound board, rotation and the present
// under SDL's dummy drivers. The counter "fps" is the host's own measurement over its last
// half-second window; wall time per iteration includes start-up (set search and decode).
#include <benchmark/benchmark.h>

#include "board/m68k.h"
#include "tests/host/program_support.h"

namespace {

void bench_reset_entry(M68kRegs&) {
    // Interrupts stay masked (the benchmark may be linked with the game, whose entry points
    // own the interrupt vectors): it idles from frame to frame.
    ram_write16(0xFEC000, 0);
    for (;;) m68k_stop(0x2700);
}

void host_loop(benchmark::State& state) {
    const std::string& roms = synthetic_rom_folder();
    TempFolder tmp;
    ProgramFolderGuard program_folder;
    const std::string& dir = tmp.path;
    stand_in_reset_entry(bench_reset_entry);
    int frames = int(state.range(0));
    for (auto _ : state) {
        int code = run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", dir + "/x.ini",
                                  "--frames", std::to_string(frames), roms});
        if (code != 0) state.SkipWithError("the program failed");
    }
    state.counters["fps"] = host.measured_fps;
    state.SetItemsProcessed(int64_t(state.iterations()) * frames);
    stand_in_reset_entry(nullptr);
}

} // namespace

BENCHMARK(host_loop)->Arg(1)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
