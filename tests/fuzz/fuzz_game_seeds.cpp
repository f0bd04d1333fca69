// Writes the seed corpora of the replay and state targets that run the translated game: the
// input logs of four runs of the game on the readable set's program, each from the board's
// reset, as replay files and (but the last) as states saved at points of the run (the last at
// the longest run the state target loads), each file by the program's own writer.
// - attract: no input; the attract cycle's boot page, logo and title.
// - practice: the coins and the start button of a practice start (two coins, start 1 with shot),
//   then play.
// - credited: a coin and start 1 as a player gives them, then play: the directions in turn,
//   shot pressed and released.
// - busy (a replay only): a new direction and choice of buttons of both players on every frame
//   (the start buttons left alone), a coin and start 1 as for credited play, then a coin every
//   64 frames, to the end of the longest replay played: an input log of some 1,500 events, so
//   that the replay target's inputs reach that length (libFuzzer lengthens its inputs past the
//   longest seed only slowly).
#include <cstdio>
#include <initializer_list>
#include <string>

#include "board/m68k.h"
#include "host/host.h"
#include "host/replays.h"
#include "tests/fuzz/fuzz_host_seeds.h"
#include "tests/fuzz/fuzz_program.h"

namespace {

std::string failures;

void note(bool ok, const std::string& path) {
    if (!ok) failures += " " + path;
}

bool in_range(uint64_t f, uint64_t first, uint64_t last) { return f >= first && f <= last; }

// Play from `from` on: a direction held for 24 frames at a time (right, left, down, up), shot
// pressed for 6 frames in every 20.
uint16_t play_inputs(uint64_t f, uint64_t from) {
    if (f < from) return 0xFFFF;
    uint64_t t = f - from;
    uint16_t word = uint16_t(0xFFFF & ~(1u << (t / 24 % 4)));
    if (t % 20 < 6) word = uint16_t(word & ~0x0010u);
    return word;
}

uint64_t script_frame;
void attract_inputs() { script_frame += 1; }
void practice_inputs() {
    uint64_t f = script_frame++;
    bool coin = in_range(f, 900, 905) || in_range(f, 920, 925);
    board_state.system_word = coin ? 0x0006 : 0x0007;
    board_state.inputs_word = in_range(f, 1000, 1005) ? 0xFF6F : play_inputs(f, 1100);
}
void credited_inputs() {
    uint64_t f = script_frame++;
    board_state.system_word = in_range(f, 100, 103) ? 0x0006 : 0x0007;
    board_state.inputs_word = in_range(f, 400, 403) ? 0xFF7F : play_inputs(f, 500);
}
uint32_t busy_seed;
void busy_inputs() {
    uint64_t f = script_frame++;
    bool coin = in_range(f, 100, 103) || (f > 500 && f % 64 < 2);
    board_state.system_word = coin ? 0x0006 : 0x0007;
    busy_seed = busy_seed * 1103515245u + 12345u;
    uint16_t pressed = uint16_t(busy_seed >> 16) & 0x3F3F; // directions and buttons, both players
    board_state.inputs_word = in_range(f, 400, 403) ? 0xFF7F : uint16_t(0xFFFF & ~pressed);
}

// The input log as a replay file: the DSW word before the first frame, then every change.
void write_replay(const std::string& path, const InputLog& log, uint64_t frames) {
    static const char* const kinds[3] = {"INPUTS", "SYSTEM", "DSW3"};
    FILE* f = fopen(path.c_str(), "w");
    bool ok = f && replay_write_event(f, -1, "DSW", log.dip_word);
    for (uint64_t i = 0; ok && i < log.count; ++i) {
        const InputLogEntry& e = log.entries[i];
        if (e.kind <= log_kind_dsw3) ok = replay_write_event(f, e.frame, kinds[e.kind], e.value);
    }
    // The inputs as they stand at the run's end: the replay target plays up to there.
    uint64_t end = frames - fuzz_frames_after_load;
    ok = ok && replay_write_event(f, int64_t(end), "INPUTS", board_state.inputs_word);
    if (f && fclose(f) != 0) ok = false;
    note(ok, path);
}

// Runs the script from the board's reset, saving a state at each of `stops` (ascending; none
// when `states` is empty) and the replay of the whole run.
void record(const std::string& replays, const std::string& states, const char* name,
            void (*script)(), std::initializer_list<uint64_t> stops) {
    fuzz_program_reset();
    script_frame = 0;
    for (uint64_t stop : stops) {
        fuzz_program_frames(stop - host.host_frame_counter, script);
        if (states.empty()) continue;
        std::string path = states + "/" + name + "_" + std::to_string(stop) + ".state";
        note(state_save(path.c_str(), input_log, host.sound_board, host.host_frame_counter, 0,
                        fuzz_state_rom_crc) == nullptr,
             path);
    }
    write_replay(replays + "/" + name + ".inp", input_log, host.host_frame_counter);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: fuzz_game_seeds REPLAY_FOLDER STATE_FOLDER\n");
        return 2;
    }
    fuzz_program_setup();
    const uint64_t most = fuzz_state_frames_loaded;
    record(argv[1], argv[2], "attract", attract_inputs, {300, most});
    record(argv[1], argv[2], "practice", practice_inputs, {1010, most});
    record(argv[1], argv[2], "credited", credited_inputs, {410, 1000, most});
    record(argv[1], "", "busy", busy_inputs, {fuzz_replay_frames_most});
    if (!failures.empty()) {
        fprintf(stderr, "fuzz_game_seeds: cannot write%s\n", failures.c_str());
        return 1;
    }
    return 0;
}
