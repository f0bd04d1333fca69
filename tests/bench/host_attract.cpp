// The whole program on a full-size synthetic set whose program runs the attract cycle: a
// hidden run of 5,000 frames with the sound board running (frames a second and the ratio to
// the board's 58), the program's start-up (a run of one frame), and the load of a state saved
// one hour (208,800 frames) into the attract cycle.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "board/runtime.h"
#include "host/host.h"
#include "host/replays.h"
#include "tests/game/attract_rom.h"
#include "tests/host/program_support.h"
#include "tests/host/state_snapshot.h"
#include "tests/support/harness.h"
#include "tests/support/temp_folder.h"

namespace {

struct AttractSet {
    TempFolder scratch{"vorlane_attract_set"};
    std::string folder = scratch.path;
    bool ready = false;
    AttractSet() {
        if (folder.empty()) return;
        SyntheticSetOptions options;
        options.regions[0] = attract_rom().image;
        options.regions[1] = idle_sound_program();
        ready = write_synthetic_set(folder, options).empty();
    }
};

AttractSet& attract_set() {
    static AttractSet set;
    return set;
}

using Clock = std::chrono::steady_clock;

double run_seconds(const std::string& settings, int frames, int& code) {
    Clock::time_point start = Clock::now();
    code = run_host_main({"vorlane", "--hidden", "--settings", settings, "--frames",
                          std::to_string(frames), attract_set().folder});
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Start-up to the first frame and back: a run of one frame.
void BM_StartUp(benchmark::State& state) {
    if (!attract_set().ready) return state.SkipWithError("no synthetic set");
    TempFolder run_folder("vorlane_attract_run");
    ProgramFolderGuard program_folder;
    std::string dir = run_folder.path;
    for (auto _ : state) {
        int code = 0;
        run_seconds(dir + "/x.ini", 1, code);
        if (code != 0) state.SkipWithError("the program failed");
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

// Frames a second of the frame loop: the run's time less that of a one-frame run.
void BM_HiddenAttract(benchmark::State& state) {
    if (!attract_set().ready) return state.SkipWithError("no synthetic set");
    TempFolder run_folder("vorlane_attract_run");
    ProgramFolderGuard program_folder;
    std::string dir = run_folder.path;
    int frames = int(state.range(0));
    double loop_seconds = 0;
    for (auto _ : state) {
        int code = 0;
        double one = run_seconds(dir + "/x.ini", 1, code);
        double all = run_seconds(dir + "/x.ini", frames, code);
        if (code != 0) state.SkipWithError("the program failed");
        loop_seconds += all - one;
    }
    double fps = double(frames - 1) * double(state.iterations()) / loop_seconds;
    state.counters["frames_per_s"] = fps;
    state.counters["x_real_time"] = fps / 58.0;
    state.counters["host_fps"] = host.measured_fps;
}
BENCHMARK(BM_HiddenAttract)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A state saved 208,800 frames after a board reset, with no input changes, loads by running
// the attract cycle forward to that frame.
void BM_StateLoadOneHour(benchmark::State& state) {
    static SyntheticRom rom = attract_rom();
    idle_sound_board_init();
    if (frame_harness_setup(rom, nullptr)) return state.SkipWithError("set-up failed");
    TempFolder state_folder("vorlane_attract_state");
    std::string dir = state_folder.path;
    std::string path = dir + "/slot1.state";
    InputLog log;
    input_log_init(log);
    input_log_restart(log, 0x7FFF);
    uint64_t hour = uint64_t(state.range(0));
    // The load checks the sound board's clock against the frame count, and its counters against
    // the clock: they stand at that frame (samples made up to the clock, rounded up).
    SoundBoard& sound = host.sound_board;
    sound.cycles_run = sound.cpu.clock = frame_start_cycle(hour) * 537 / 2800;
    auto made = [&](uint64_t rate) { return (sound.cycles_run * rate + 2684999) / 2685000; };
    sound.out_samples = made(55937);
    sound.adpcm_samples[0] = made(7627);
    sound.adpcm_samples[1] = made(15255);
    if (state_save(path.c_str(), log, host.sound_board, hour, 0, 7))
        state.SkipWithError("cannot save the state");
    for (auto _ : state) {
        uint64_t frames = 0;
        int32_t accuracy = 0;
        if (state_load(path.c_str(), log, host.sound_board, frames, accuracy, 7) || frames != hour)
            state.SkipWithError("the state did not load");
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(double(hour) * double(state.iterations()), benchmark::Counter::kIsRate);
    input_log_free(log);
}
BENCHMARK(BM_StateLoadOneHour)->Arg(208800)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
