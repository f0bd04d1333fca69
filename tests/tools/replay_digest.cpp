// replay_digest: plays a replay file on a ROM set headless, frame by frame as the host's frame
// loop runs it (the replay's events, the game frame, the sound board's catch-up and the board
// picture), and prints one digest for the whole run of each of: the main CPU's work RAM after
// every frame, the board picture of every frame, the video memory the game wrote (which the
// picture shows only where the set's palette gives it colours) and the cycle counters (the
// 68000's and the sound CPU's after every frame); then the cycle totals and the frames of a
// credited game in the clear. Two builds that run the game alike print the same lines;
// `--every N` prints the digests of every Nth frame on their own, to find the first frame that
// differs.
//
//   replay_digest [--frames N] [--every N] [--board-mix] SET REPLAY
//     SET         a folder the program finds the ROM set in (make_synthetic_set writes one)
//     REPLAY      a replay file as the program plays it ("--inputs")
//     --frames N  frames to run (default 6000)
//     --every N   also one line of the frame's own digests and counters every N frames
//     --board-mix the board's priority mixing instead of the default fixed table
//   replay_digest --write-replay FILE [--frames N]
//     writes the scripted replay: coins and both starts, then moves and fire of both players
//     that change every few frames, from a fixed seed, so the game leaves its attract cycle
//     and plays.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/m68k.h"
#include "board/runtime.h"
#include "board/video.h"
#include "host/host.h"
#include "host/replays.h"
#include "romset/romset.h"
#include "sound/soundboard.h"
#include "tests/tools/board_digest.h"

namespace {

constexpr uint64_t default_frames = 6000;

int usage() {
    fprintf(stderr, "usage: replay_digest [--frames N] [--every N] [--board-mix] SET REPLAY\n"
                    "       replay_digest --write-replay FILE [--frames N]\n");
    return 2;
}

bool parse_count(const char* text, uint64_t& value) {
    char* end = nullptr;
    errno = 0;
    unsigned long long n = strtoull(text, &end, 10);
    if (errno || !end || end == text || *end || text[0] == '-' || n == 0 || n > INT32_MAX)
        return false;
    value = n;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The scripted replay
// ---------------------------------------------------------------------------------------------

// The input words of frame f of the script: a coin at frames 240 and 280 and another at 2400;
// player 1's start at 420 and 2420, player 2's at 460; from frame 600 each player holds one of
// the nine stick positions and a choice of the two buttons for 6 to 37 frames at a time.
struct ScriptedWords {
    uint16_t inputs = 0xFFFF, system = 0x0007;
};

struct Script {
    uint32_t seed = 0x13579BDFu;
    uint32_t hold[2] = {0, 0};
    uint16_t bits[2] = {0, 0}; // active-high: bits 0-3 up, down, left, right; 4-5 buttons
    uint32_t next() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    }
    ScriptedWords words(uint64_t f) {
        static constexpr uint16_t sticks[9] = {0x0, 0x1, 0x2, 0x4, 0x8, 0x5, 0x9, 0x6, 0xA};
        ScriptedWords w;
        auto within = [f](uint64_t first) { return f >= first && f < first + 4; };
        if (within(240) || within(280) || within(2400)) w.system = 0x0006;
        if (within(420) || within(2420)) w.inputs &= 0xFF7F;
        if (within(460)) w.inputs &= 0x7FFF;
        if (f < 600) return w;
        for (int p = 0; p < 2; ++p) {
            if (hold[p] == 0) {
                hold[p] = 6 + next() % 32;
                bits[p] = uint16_t(sticks[next() % 9] | (next() % 4) << 4);
            }
            hold[p] -= 1;
            w.inputs &= uint16_t(~(bits[p] << (8 * p)));
        }
        return w;
    }
};

// Writes the script's replay as the program writes its own: the DIP word before frame 0, then
// every change of an input word, before the frame it is seen in.
int write_replay(const char* path, uint64_t frames) {
    FILE* file = fopen(path, "w");
    if (!file) {
        fprintf(stderr, "replay_digest: cannot write %s: %s\n", path, strerror(errno));
        return 1;
    }
    bool ok = replay_write_event(file, -1, "DSW", 0x7FFF);
    Script script;
    ScriptedWords last;
    for (uint64_t f = 0; f < frames && ok; ++f) {
        ScriptedWords w = script.words(f);
        if (w.inputs != last.inputs) ok = replay_write_event(file, int64_t(f), "INPUTS", w.inputs);
        if (ok && w.system != last.system)
            ok = replay_write_event(file, int64_t(f), "SYSTEM", w.system);
        last = w;
    }
    if (fclose(file) != 0) ok = false;
    if (!ok) {
        fprintf(stderr, "replay_digest: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------------------------

SoundBoard sound_board;
VideoState video;
RomSet rom_set;
uint32_t picture[picture_width * picture_height];

void forward_sound_command(uint8_t command, uint64_t cycle) {
    soundboard_write_latch(&sound_board, command, cycle);
}

// The set, the video chips, the sound board and the runtime, as the program's start-up makes
// them; null or an error text.
const char* set_up(const char* folder, int32_t mix_mode) {
    if (rom_set_alloc(rom_set) != 0) return "not enough memory for the ROM set";
    rom_set_search(rom_set, folder);
    if (rom_set_missing(rom_set, nullptr, 0) != 0) return "the ROM set is not complete";
    if (rom_set_descramble(rom_set) != 0) return "not enough memory to prepare the graphics";
    if (video_init_from_set(video, rom_set) != 0) return "failed to initialize video";
    RomSoundRegions rs = rom_set_sound_regions(rom_set);
    SoundRegions sr = {rs.sound_program, rs.adpcm_1, rs.adpcm_2};
    soundboard_init(&sound_board, &sr);
    sound_board.sample_sink = nullptr;
    board_state.sound_command_hook = forward_sound_command;
    if (const char* error = m68k_runtime_init(rom_set.program)) return error;
    // The board reset of the program's start-up, with the default DIP word; the replay's
    // leading events follow.
    request_board_reset();
    soundboard_reset(&sound_board);
    set_reset_input_words(0x7FFF);
    set_mix_mode(video, mix_mode);
    return nullptr;
}

int play(const char* folder, const char* path, uint64_t frames, uint64_t every,
         int32_t mix_mode) {
    ReplayEvents replay = {};
    errno = 0;
    if (const char* error = replay_file_read(path, replay)) {
        fprintf(stderr, "replay_digest: cannot read %s: %s\n", path,
                errno && strcmp(error, "cannot read") == 0 ? strerror(errno) : error);
        return 1;
    }
    if (const char* error = set_up(folder, mix_mode)) {
        fprintf(stderr, "replay_digest: %s: %s\n", folder, error);
        free(replay.events);
        return 1;
    }
    int32_t next = 0;
    while (next < replay.count && replay.events[next].frame < 0)
        replay_apply_event(replay.events[next++]);
    Digest ram, pictures, video_memory, cycles;
    uint64_t credited = 0, last_cycles = board_runtime.cycle_counter;
    for (uint64_t f = 0; f < frames; ++f) {
        while (next < replay.count && replay.events[next].frame <= int32_t(uint32_t(f)))
            replay_apply_event(replay.events[next++]);
        run_game_frame();
        soundboard_run_until(&sound_board, sound_clock_at_frame(f + 1));
        render_frame(video, picture, f);
        Digest frame_ram, frame_picture;
        frame_ram.add(board_state.work_ram_image, sizeof board_state.work_ram_image);
        frame_picture.add(picture, sizeof picture);
        ram.add_word(frame_ram.value);
        pictures.add_word(frame_picture.value);
        uint64_t frame_video_memory = video_memory_digest();
        video_memory.add_word(frame_video_memory);
        cycles.add_word(board_runtime.cycle_counter);
        cycles.add_word(sound_board.cycles_run);
        if (game_in_progress()) credited += 1;
        if (every && f % every == 0)
            printf("frame %" PRIu64 " work RAM %016" PRIx64 " video %016" PRIx64
                   " video memory %016" PRIx64 " 68000 cycles %" PRIu64 " (to %" PRIu64
                   ") sound CPU cycles to %" PRIu64 "\n",
                   f, frame_ram.value, frame_picture.value, frame_video_memory,
                   board_runtime.cycle_counter - last_cycles, board_runtime.cycle_counter,
                   sound_board.cycles_run);
        last_cycles = board_runtime.cycle_counter;
    }
    printf("frames %" PRIu64 ", replay events %d\n", frames, int(replay.count));
    printf("work RAM digest %016" PRIx64 "\n", ram.value);
    printf("video digest %016" PRIx64 "\n", pictures.value);
    printf("video memory digest %016" PRIx64 "\n", video_memory.value);
    printf("cycle counters digest %016" PRIx64 "\n", cycles.value);
    printf("68000 cycles %" PRIu64 "\n", board_runtime.cycle_counter);
    printf("sound CPU cycles %" PRIu64 "\n", sound_board.cycles_run);
    printf("frames of a credited game %" PRIu64 "\n", credited);
    free(replay.events);
    video_free(video);
    rom_set_free(rom_set);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    uint64_t frames = default_frames, every = 0;
    int32_t mix_mode = mix_mode_mame;
    const char* written = nullptr;
    const char* operands[2] = {nullptr, nullptr};
    int operand_count = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        if (a == "--frames" && has_value) {
            if (!parse_count(argv[++i], frames)) return usage();
        } else if (a == "--every" && has_value) {
            if (!parse_count(argv[++i], every)) return usage();
        } else if (a == "--board-mix") {
            mix_mode = mix_mode_board;
        } else if (a == "--write-replay" && has_value) {
            written = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return usage();
        } else if (operand_count < 2) {
            operands[operand_count++] = argv[i];
        } else {
            return usage();
        }
    }
    if (written) return operand_count == 0 && !every ? write_replay(written, frames) : usage();
    if (operand_count != 2) return usage();
    return play(operands[0], operands[1], frames, every, mix_mode);
}
