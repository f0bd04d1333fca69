#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "board/runtime.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/services.h"
#include "sound/driver/memory.h"
#include "tests/host/file_state.h"
#include "tests/host/replays_support.h"
#include "tests/host/state_snapshot.h"
#include "tests/support/bounded_child.h"
#include "tests/support/capture.h"
#include "tests/support/harness.h"
#include "tests/support/synthetic_sound.h"

namespace {

uint64_t game_frames_run;          // frame bodies the test game ran since the last reset
int64_t quit_at_game_frame = -1; // the frame in which the test game closes the window

// A test game whose work RAM, palette and sound commands follow its inputs.
void state_game_entry(M68kRegs&) {
    for (uint32_t a = 0xFEC000; a < 0xFEC100; a += 4) ram_write32(a, 0);
    m68k_write_sr(0x2700); // the vertical blank stays masked: each frame waits for the next
    for (uint32_t frame = 0;; ++frame) {
        game_frames_run = frame + 1;
        if (int64_t(frame) == quit_at_game_frame) {
            SDL_Event e = {};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        uint16_t inputs = bus_read16(0xFF4582), system = bus_read16(0xFF404C) & 7;
        uint32_t sum = ram_read32(0xFEC010) * 31 + inputs + system * 7 + frame;
        ram_write32(0xFEC010, sum);
        ram_write16(0xFEC020 + (frame % 64) * 2, uint16_t(sum));
        bus_write16(0x380800, uint16_t(sum));
        bus_write16(0x380802, uint16_t(sum >> 16));
        bus_write16(0x390008, 0);
        if (inputs != 0xFFFF) bus_write16(0xFF4260, uint16_t(sum & 0x7F));
        uint64_t now = board_state.board_frame_number;
        while (board_state.board_frame_number == now) cycle_charge_fixed(4, 0);
    }
}


class States : public testing::Test {
protected:
    void SetUp() override {
        idle_sound_board_init();
        ASSERT_EQ(frame_harness_setup(rom, state_game_entry), nullptr);
        board_state.sound_command_hook = forward_to_sound_board;
        input_log_init(input_log);
        input_log_restart(input_log, 0x7FFF);
        board_state.inputs_word = 0xFFFF;
        board_state.system_word = 0x0007;
        board_state.dsw3_word = 0x00FF;
        board_state.dsw_word = 0x7FFF;
        host.host_frame_counter = 0;
        ASSERT_FALSE(tmp.path.empty());
        dir = tmp.path;
    }
    void TearDown() override {
        stand_in_reset_entry(nullptr);
        board_state.sound_command_hook = nullptr;
        input_log_free(input_log);
    }
    // One frame as the frame loop runs it, with the inputs of a fixed script.
    void frame() {
        uint64_t f = host.host_frame_counter;
        board_state.inputs_word = (f % 13 < 3) ? uint16_t(0xFFFF ^ (1u << (f % 8))) : 0xFFFF;
        board_state.system_word = (f % 50 == 7) ? 0x000E : 0x0007; // bit 3 alone is never logged
        input_log_record(input_log, f, board_state.inputs_word, board_state.system_word,
                         board_state.dsw3_word);
        run_game_frame();
        soundboard_run_until(&host.sound_board, frame_start_cycle(f + 1) * 537 / 2800);
        host.host_frame_counter += 1;
    }
    // The bytes of a state saved after 60 frames of the script.
    std::vector<uint8_t> state_after_60_frames();
    SyntheticRom rom;
    TempFolder tmp;
    std::string dir;
};

std::vector<uint8_t> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), data.size());
}

// A state file's bytes written to `path` with `image` as its sound board's image.
void write_with_sound_image(const std::string& path, std::vector<uint8_t> file,
                            const SoundBoard& image) {
    memcpy(&file[state_header_size], &image, sizeof image);
    write_all(path, file);
}

SoundBoard sound_image_of(const std::vector<uint8_t>& file) {
    SoundBoard image;
    memcpy(&image, &file[state_header_size], sizeof image);
    return image;
}

std::vector<uint8_t> States::state_after_60_frames() {
    for (int i = 0; i < 60; ++i) frame();
    std::string path = dir + "/run.state";
    EXPECT_EQ(state_save(path.c_str(), input_log, host.sound_board, 60, 0, 0x42), nullptr);
    return read_all(path);
}

} // namespace

TEST_F(States, LoadReRunsToTheSavedFrame) {
    for (int i = 0; i < 150; ++i) frame();
    std::string path = dir + "/slot1.state";
    ASSERT_EQ(
        state_save(path.c_str(), input_log, host.sound_board, host.host_frame_counter, 1, 0xC0FFEE),
        nullptr);
    StateSnapshot saved = state_snapshot();
    uint64_t saved_count = input_log.count;
    EXPECT_GT(saved_count, 0u);
    for (const InputLogEntry* e = input_log.entries; e != input_log.entries + input_log.count;
         ++e) {
        if (e->kind == log_kind_system) {
            EXPECT_EQ(e->value & 8, 0);
        }
    }
    EXPECT_EQ(read_all(path).size(), state_header_size + state_sound_size + 8 * saved_count);
    for (int i = 0; i < 77; ++i) frame(); // the game goes on elsewhere
    ASSERT_NE(state_snapshot().ram, saved.ram);

    uint64_t frames = 0;
    int32_t accuracy = -1;
    ASSERT_EQ(state_load(path.c_str(), input_log, host.sound_board, frames, accuracy, 0xC0FFEE),
              nullptr);
    EXPECT_EQ(frames, 150u);
    EXPECT_EQ(accuracy, 1);
    EXPECT_EQ(input_log.count, saved_count);
    StateSnapshot loaded = state_snapshot();
    EXPECT_EQ(loaded.ram, saved.ram);
    EXPECT_EQ(loaded.colours, saved.colours);
    EXPECT_EQ(loaded.sound, saved.sound);
    EXPECT_EQ(loaded.cycles, saved.cycles);
    EXPECT_EQ(board_state.sound_command_hook, forward_to_sound_board); // the hooks are back

    // Both runs go on alike from there.
    host.host_frame_counter = frames;
    for (int i = 0; i < 40; ++i) frame();
    StateSnapshot after_load = state_snapshot();
    ASSERT_EQ(state_load(path.c_str(), input_log, host.sound_board, frames, accuracy, 0xC0FFEE),
              nullptr);
    host.host_frame_counter = frames;
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(state_snapshot().ram, after_load.ram);
    EXPECT_EQ(state_snapshot().sound, after_load.sound);
}

TEST_F(States, CorruptedFilesAreRefusedAndChangeNothing) {
    for (int i = 0; i < 60; ++i) frame();
    std::string good = dir + "/good.state";
    ASSERT_EQ(
        state_save(good.c_str(), input_log, host.sound_board, host.host_frame_counter, 0, 0x1234),
        nullptr);
    const std::vector<uint8_t> file = read_all(good);
    ASSERT_GT(input_log.count, 2u);
    const size_t log_at = state_header_size + state_sound_size;
    auto changed = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> f = file;
        memcpy(&f[at], bytes.data(), bytes.size());
        return f;
    };
    auto cut = [&](size_t size) { return std::vector<uint8_t>(file.begin(), file.begin() + size); };
    std::vector<uint8_t> longer = file;
    longer.push_back(0);
    struct Case {
        std::vector<uint8_t> data;
        const char* error;
    } cases[] = {
        {cut(39), "truncated state header"},
        {changed(0, {'V', 'L', 'S', 'X'}), "unsupported state file format"},
        {changed(4, {2}), "unsupported state file format"},
        {changed(8, {0x35}), "state is for a different ROM set"},
        {changed(16, {0x39}), "state is from an incompatible build"},
        {cut(state_header_size + 100), "truncated sound state"},
        {cut(file.size() - 3), "truncated input log in state"},
        {changed(20, {0xFF, 0xFF, 0xFF, 0xFF}), "truncated input log in state"},
        {longer, "state file is longer than its input log"},
        {changed(28, {1}), "state frame count out of range"},
        // A day and one frame.
        {changed(24, {0x01, 0x77, 0x4C, 0, 0, 0, 0, 0}), "state frame count out of range"},
        {changed(24, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), "state frame count out of range"},
        {changed(12, {2, 0, 0, 0}), "state accuracy mode out of range"},
        {changed(12, {0xFF, 0xFF, 0xFF, 0xFF}), "state accuracy mode out of range"},
        {changed(log_at + 8, {0xFF, 0, 0, 0}), "input log in state out of order"},
        // Past the frame count.
        {changed(log_at, {200, 0, 0, 0}), "input log in state out of order"},
        // The frame count edited, the sound board's clock left at frame 60.
        {changed(24, {0xC0, 0x27, 0x09, 0}), // 600,000
         "sound state does not agree with the frame count"},
        {changed(24, {61}), "sound state does not agree with the frame count"},
        {changed(24, {70}), "sound state does not agree with the frame count"},
    };
    StateSnapshot before = state_snapshot();
    InputLogEntry* entries = input_log.entries;
    uint64_t count = input_log.count;
    std::string bad = dir + "/bad.state";
    for (const Case& c : cases) {
        write_all(bad, c.data);
        uint64_t frames = 99;
        int32_t accuracy = 99;
        const char* error =
            state_load(bad.c_str(), input_log, host.sound_board, frames, accuracy, 0x1234);
        ASSERT_NE(error, nullptr) << c.error;
        EXPECT_STREQ(error, c.error);
        EXPECT_EQ(frames, 99u);
        EXPECT_EQ(input_log.entries, entries);
        EXPECT_EQ(input_log.count, count);
        StateSnapshot now = state_snapshot();
        EXPECT_EQ(now.ram, before.ram) << c.error;
        EXPECT_EQ(now.sound, before.sound) << c.error;
    }
    uint64_t frames;
    int32_t accuracy;
    EXPECT_STREQ(state_load((dir + "/none.state").c_str(), input_log, host.sound_board, frames,
                            accuracy, 0x1234),
                 "state file not found");
    // A sound image the sound board refuses.
    std::vector<uint8_t> f = file;
    SoundBoard image;
    memcpy(&image, &f[state_header_size], sizeof image);
    image.adpcm_cur[0] = 1e9;
    memcpy(&f[state_header_size], &image, sizeof image);
    write_all(bad, f);
    EXPECT_NE(state_load(bad.c_str(), input_log, host.sound_board, frames, accuracy, 0x1234),
              nullptr);
    // Exactly a day of play (5,011,200 frames) passes the frame count: the refusal comes from
    // the sound image, checked before any frame runs.
    const uint8_t day[8] = {0x00, 0x77, 0x4C, 0, 0, 0, 0, 0};
    memcpy(&f[24], day, sizeof day);
    write_all(bad, f);
    const char* error =
        state_load(bad.c_str(), input_log, host.sound_board, frames, accuracy, 0x1234);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, soundboard_validate(&image));
}

namespace {

// Samples at `rate` a second made up to sound-CPU time t: the mixer makes every one due before
// t, so the count is t x rate / 2,685,000 rounded up.
uint64_t samples_up_to(uint64_t t, uint64_t rate) { return (t * rate + 2684999) / 2685000; }

} // namespace

// The sound board's output pairs (55,937 a second) and both ADPCM chips' samples (7,627 and
// 15,255) stand between the saved frame's start and the board's clock, which is the CPU's
// clock too. Counters beside their clock load; counters one off, or left at frame 60 in a
// file whose frame count and clock were moved on to frame 600,000, are refused before any
// frame runs (the next frame's mix would make every pair of the gap: 578 million of them). A
// clock more than a frame past the frame's start is another frame's and is refused too.
TEST_F(States, SoundCountersThatDisagreeWithTheClockAreRefusedAtOnce) {
    for (int i = 0; i < 60; ++i) frame();
    std::string path = dir + "/counters.state";
    ASSERT_EQ(state_save(path.c_str(), input_log, host.sound_board, 60, 0, 0x42), nullptr);
    const std::vector<uint8_t> file = read_all(path);
    const uint64_t due = frame_start_cycle(60) * 537 / 2800;
    const uint64_t far = 600000, far_due = frame_start_cycle(far) * 537 / 2800;
    struct Counters {
        uint64_t frames, clock, cpu_clock, pairs, chip1, chip2;
    };
    auto at = [](uint64_t frames, uint64_t t) {
        return Counters{frames,
                        t,
                        t,
                        samples_up_to(t, 55937),
                        samples_up_to(t, 7627),
                        samples_up_to(t, 15255)};
    };
    const Counters on_time = at(60, due), late = at(60, due + 300);
    // The board's last run may pass the frame's start by up to a frame of sound-CPU time:
    // 2,685,000 / 58 = 46,293.1 cycles, so 46,294 whole ones.
    const uint64_t slack = 2685000 / 58 + 1;
    auto with = [](Counters c, uint64_t Counters::*field, int64_t by) {
        c.*field += uint64_t(by);
        return c;
    };
    const char* refused = "sound state's sample counters do not agree with its clock";
    struct Case {
        const char* what;
        Counters counters;
        const char* error;
    } cases[] = {
        {"at the frame's start", on_time, nullptr},
        {"the clock a little on", late, nullptr},
        {"the clock a frame on but one", at(60, due + slack - 1), nullptr},
        {"the clock a frame on", at(60, due + slack), nullptr},
        {"the clock past a frame on", at(60, due + slack + 1),
         "sound state does not agree with the frame count"},
        {"a pair missing", with(on_time, &Counters::pairs, -1), refused},
        {"a pair too many", with(on_time, &Counters::pairs, 1), refused},
        {"a pair past the clock", with(late, &Counters::pairs, 1), refused},
        {"a sample of chip 1 missing", with(on_time, &Counters::chip1, -1), refused},
        {"a sample of chip 1 too many", with(late, &Counters::chip1, 1), refused},
        {"a sample of chip 2 missing", with(on_time, &Counters::chip2, -1), refused},
        {"a sample of chip 2 too many", with(late, &Counters::chip2, 1), refused},
        {"the CPU's clock apart", with(on_time, &Counters::cpu_clock, 1), refused},
        {"moved on, the counters left", {far, far_due, far_due, on_time.pairs, on_time.chip1,
                                         on_time.chip2}, refused},
        // Checked whole, its run forward begins: stopped at its first report.
        {"moved on with its counters", at(far, far_due), state_load_stopped},
    };
    std::string bad = dir + "/bad.state";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> f = file;
        for (int i = 0; i < 8; ++i) f[24 + i] = uint8_t(c.counters.frames >> (8 * i));
        SoundBoard image;
        memcpy(&image, &f[state_header_size], sizeof image);
        // The FM timers run on with the clock, so that only the counters disagree.
        for (uint64_t& deadline : image.timer_deadline)
            if (deadline != ~0ull) deadline += c.counters.clock - image.cycles_run;
        image.cycles_run = c.counters.clock;
        image.cpu.clock = c.counters.cpu_clock;
        image.out_samples = c.counters.pairs;
        image.adpcm_samples[0] = c.counters.chip1;
        image.adpcm_samples[1] = c.counters.chip2;
        memcpy(&f[state_header_size], &image, sizeof image);
        write_all(bad, f);
        StateSnapshot before = state_snapshot();
        uint64_t count = input_log.count;
        game_frames_run = 0;
        uint64_t frames = 99;
        int32_t accuracy = 99;
        // A run forward that begins is stopped at its first report.
        auto stop = [](uint64_t, uint64_t) { return true; };
        const char* error = state_load(bad.c_str(), input_log, host.sound_board, frames,
                                       accuracy, 0x42, stop);
        EXPECT_EQ(error ? std::string(error) : "", c.error ? std::string(c.error) : "");
        if (!c.error) {
            EXPECT_EQ(frames, 60u);
            continue;
        }
        EXPECT_EQ(frames, 99u);
        EXPECT_EQ(input_log.count, count);
        EXPECT_EQ(state_snapshot().sound, before.sound);
        if (c.error == refused) {
            EXPECT_EQ(game_frames_run, 0u); // no frame ran
            EXPECT_EQ(state_snapshot(), before);
        }
    }
}

// A sound image the board cannot run from is refused before any frame runs, and the game goes
// on as it was: a program counter and page register under which the translated sound program
// has no code (the crafted state of a zero program counter under the CPU's internal page
// among them), a stack or page register that leads it off its code within eight frames of
// running by itself, an FM timer deadline the board's clock has passed or that lies beyond the
// timer's longest period (4,096 x 64 FM clocks for timer B: 196,608 cycles), and a busy time
// past the 48 cycles of one data write. Each has its control row, the same state with a good
// value, which loads and runs on.
TEST_F(States, SoundStatesTheBoardCannotRunFromAreRefusedBeforeAnyFrame) {
    const std::vector<uint8_t> file = state_after_60_frames();
    const char* no_code =
        "sound CPU program counter and page register name no code of the sound program";
    const char* timer = "FM timer deadline out of range";
    const char* busy = "FM busy time out of range";
    auto at = [](uint16_t pc, int page, uint8_t mpr) {
        return [=](SoundBoard& b) {
            b.cpu.pc = pc;
            b.cpu.mpr[page] = mpr;
        };
    };
    const char* runs_off = "sound program runs into an address with no code from this state";
    // At the inline RTS of $F62E, with `to` as the return address on the stack (RTS goes on
    // at to + 1).
    auto returning_to = [](uint16_t to) {
        return [=](SoundBoard& b) {
            b.cpu.pc = 0xF62E;
            b.cpu.mpr[7] = 0x00;
            b.cpu.mpr[1] = 0xF8;
            b.ram[0x100 + uint8_t(b.cpu.s + 1)] = uint8_t(to);
            b.ram[0x100 + uint8_t(b.cpu.s + 2)] = uint8_t(to >> 8);
        };
    };
    auto timer_b = [](int64_t after_clock) {
        return [=](SoundBoard& b) { b.timer_deadline[1] = b.cycles_run + uint64_t(after_clock); };
    };
    auto busy_until = [](uint64_t after_clock) {
        return [=](SoundBoard& b) { b.fm_busy_until = b.cycles_run + after_clock; };
    };
    struct Case {
        const char* what;
        std::function<void(SoundBoard&)> spoil;
        const char* error;
    } cases[] = {
        {"as saved", [](SoundBoard&) {}, nullptr},
        {"the idle loop", at(0xE0E6, 7, 0x00), nullptr},
        {"the driver's reset entry", at(0xE000, 7, 0x00), nullptr},
        {"zero under the internal page", at(0x0000, 0, 0xFF), no_code},
        {"zero under ROM page 0", at(0x0000, 0, 0x00), no_code},
        {"inside the idle instruction", at(0xE0E7, 7, 0x00), no_code},
        {"the idle loop under page 1", at(0xE0E6, 7, 0x01), no_code},
        {"the idle loop's byte seen at $00E6", at(0x00E6, 0, 0x00), no_code},
        {"sound RAM", at(0x2000, 1, 0xF8), no_code},
        // Run on trial: the return an RTS takes from the stack, and the stack's page register
        // under the interrupts to come.
        {"an RTS back to the idle loop", returning_to(0xE0E5), nullptr},
        {"an RTS back to nowhere", returning_to(0x0000), runs_off},
        {"an RTS into the middle of an instruction", returning_to(0xE0E6), runs_off},
        {"the stack in ROM under the interrupts", at(0xE0E6, 1, 0x00), runs_off},
        {"timer B due next cycle", timer_b(1), nullptr},
        {"timer B a longest period on", timer_b(196608), nullptr},
        {"timer B due at the clock", timer_b(0), timer},
        {"timer B long past", timer_b(-1000000), timer},
        {"timer B past its longest period", timer_b(196609), timer},
        {"busy for one data write", busy_until(48), nullptr},
        {"busy past one data write", busy_until(49), busy},
        {"busy for ever", [](SoundBoard& b) { b.fm_busy_until = ~0ull; }, busy},
    };
    std::string bad = dir + "/bad.state";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundBoard image = sound_image_of(file);
        c.spoil(image);
        write_with_sound_image(bad, file, image);
        StateSnapshot before = state_snapshot();
        InputLogEntry* entries = input_log.entries;
        uint64_t count = input_log.count;
        game_frames_run = 0;
        uint64_t frames = 99;
        int32_t accuracy = 99;
        const char* error =
            state_load(bad.c_str(), input_log, host.sound_board, frames, accuracy, 0x42);
        EXPECT_EQ(error ? std::string(error) : "", c.error ? std::string(c.error) : "");
        if (c.error) {
            EXPECT_EQ(game_frames_run, 0u); // no frame ran
            EXPECT_EQ(frames, 99u);
            EXPECT_EQ(input_log.entries, entries);
            EXPECT_EQ(input_log.count, count);
            EXPECT_EQ(state_snapshot(), before);
            continue;
        }
        EXPECT_EQ(frames, 60u);
        EXPECT_EQ(host.sound_board.cpu.pc, image.cpu.pc);
        // The sound board runs on from the loaded image, through its interrupts.
        host.host_frame_counter = frames;
        for (int i = 0; i < 30; ++i) frame();
        EXPECT_GT(host.sound_board.cycles_run, image.cycles_run);
    }
}

// Where the player meets a sound state that leads the sound program off its code: the state
// files of the slots. The sound program here has the return command (0x9D) at $6600 and, at
// $6610, a byte whose command entry names no handler (0xDF: the table holds 0 there, so the
// program jumps to $0000, where MPR0 maps the device the driver read last: the second ADPCM
// chip's status, 0x98, physical 0x130000). The track waits
// its longest (some 17 frames, past the trial run), then steps from its pointer, read under the
// page registers the driver steps the tracks with: a pointer outside the sequence data (the
// device page, the sound RAM, the driver's page), or a loop or return entry outside it, is
// refused at once; a return from an empty stack (the two bytes at its base + 254 leading to
// $6610) loads, and when the program leaves its code the sound board is reset with its message
// and the game goes on, and a state saved then loads. Their control rows, tracks that play
// sequences which loop ($6000, and $6620 where a return's entry leads) or end ($4100), and an
// inactive track, play on without a word for 3,000 frames, long past any step of theirs: a
// track that read on past its sequence would reach the driver's page in that time.
// Each load runs in a child process, where a program that ends ends only the child.
TEST_F(States, ASoundStateThatLeadsTheProgramOffItsCodeNeverEndsTheProgram) {
    static const std::vector<uint8_t> program = [] {
        SyntheticSound sound;
        sound.put16(uint16_t(snd_command_table + 2 * 9), 0xEB8E);  // 0x99: the jump
        sound.put16(uint16_t(snd_command_table + 2 * 13), 0xEC13); // 0x9D: the return
        sound.put16(uint16_t(snd_command_table + 2 * 27), 0xEFAF); // 0xAB: the track's end
        sound.put(0x6600, 0x9D);
        sound.put(0x6610, 0xDF);
        // Timed sequences: a wait of 1 x 256, then a jump back to the wait, or the end.
        sound.put(0x6000, {0x01, 0x99, 0x00, 0x60});
        sound.put(0x6620, {0x01, 0x99, 0x20, 0x66});
        sound.put(0x4100, {0x01, 0xAB});
        return sound.image;
    }();
    static const std::vector<uint8_t> samples(sound_sample_rom_size, 0);
    SoundRegions regions = {program.data(), samples.data(), samples.data()};
    soundboard_init(&host.sound_board, &regions);
    host.sound_board.sample_sink = nullptr;
    const std::vector<uint8_t> file = state_after_60_frames();
    const char* pointer_refused =
        "sound track 7's sequence pointer names no sequence data of the sound ROM";
    const char* stack_refused =
        "sound track 7's loop and call stack names no sequence data of the sound ROM";
    const std::string message = "vorlane: the loaded state's sound program left its code at "
                                "$0000 (physical 0x130000): the sound board was reset\n";
    struct Case {
        const char* what;
        int track;
        uint8_t flags;    // 0x81: active and timed; 0x01: active and ticked
        uint16_t pointer; // logical
        std::vector<uint8_t> entries; // from the stack's base
        uint8_t at_base_254[2];       // the bytes at base + 254 and base + 255
        const char* error;
        bool reset;
    } cases[] = {
        {"timed, at $0000 (the device page)", 7, 0x81, 0x0000, {}, {0, 0}, pointer_refused,
         false},
        {"timed, in the sound RAM", 7, 0x81, 0x2400, {}, {0, 0}, pointer_refused, false},
        {"ticked, at $0010", 12, 0x01, 0x0010, {}, {0, 0},
         "sound track 12's sequence pointer names no sequence data of the sound ROM", false},
        {"timed, in the driver's page", 7, 0x81, 0xE2C0, {}, {0, 0}, pointer_refused, false},
        {"timed, in the sequences at $6000", 7, 0x81, 0x6000, {}, {0, 0}, nullptr, false},
        {"timed, in the sound table at $4000 (MPR2)", 7, 0x81, 0x4100, {}, {0, 0}, nullptr,
         false},
        {"inactive, at $0000", 7, 0x80, 0x0000, {}, {0, 0}, nullptr, false},
        {"a loop entry outside the sequences", 7, 0x81, 0x6600, {0xE2, 0xC0, 0x05}, {0, 0},
         stack_refused, false},
        {"a return entry outside the sequences", 7, 0x81, 0x6600, {0xE2, 0xC0}, {0, 0},
         stack_refused, false},
        {"a return from an empty stack", 7, 0x81, 0x6600, {}, {0x66, 0x10}, nullptr, true},
        {"a return to a sequence that loops", 7, 0x81, 0x6600, {0x66, 0x20}, {0, 0}, nullptr,
         false},
    };
    enum { refused_as_named = 10, played_on = 20, reset_and_played_on = 30, other = 40 };
    std::string bad = dir + "/bad.state", after = dir + "/after.state";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundBoard image = sound_image_of(file);
        // Sound RAM from $2000: the wait's low byte at $23A0 + t and high byte at $23B0 + t,
        // the flags at $2400 + t, the pointer at $2350 + t (low) and $2360 + t (high), the
        // stack's depth at $23F0 + t.
        // The track's loop/call stack: $3000 + 32 x track (the sound program's stack table).
        const int stack = synthetic_sound_stack_base - 0x2000 + 32 * c.track;
        image.ram[0x03A0 + c.track] = 0xFF;
        image.ram[0x03B0 + c.track] = 0xFF;
        image.ram[0x0400 + c.track] = c.flags;
        image.ram[0x0350 + c.track] = uint8_t(c.pointer);
        image.ram[0x0360 + c.track] = uint8_t(c.pointer >> 8);
        image.ram[0x03F0 + c.track] = uint8_t(c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) image.ram[stack + i] = c.entries[i];
        image.ram[stack + 0xFE] = c.at_base_254[0];
        image.ram[stack + 0xFF] = c.at_base_254[1];
        write_with_sound_image(bad, file, image);
        int code = run_in_bounded_child([&] {
            uint64_t frames = 0;
            int32_t accuracy = 0;
            const char* error =
                state_load(bad.c_str(), input_log, host.sound_board, frames, accuracy, 0x42);
            if (error) {
                fprintf(stderr, "refused: %s\n", error);
                return c.error && !strcmp(error, c.error) ? int(refused_as_named) : int(other);
            }
            host.host_frame_counter = frames;
            capture_stderr();
            // The step comes after some 17 frames; a track that read on would leave the code
            // within 3,000.
            for (int i = 0; i < 3000; ++i) frame();
            std::string said = captured_stderr();
            fputs(said.c_str(), stderr);
            if (said.empty()) return int(played_on);
            if (said != message) return int(other);
            // Reset at its clock, the board plays on; a state saved now loads.
            if (state_save(after.c_str(), input_log, host.sound_board, host.host_frame_counter,
                           0, 0x42))
                return int(other);
            if (state_load(after.c_str(), input_log, host.sound_board, frames, accuracy, 0x42))
                return int(other);
            host.host_frame_counter = frames;
            for (int i = 0; i < 10; ++i) frame();
            return int(reset_and_played_on);
        });
        EXPECT_EQ(code, c.error ? int(refused_as_named)
                                : c.reset ? int(reset_and_played_on) : int(played_on));
    }
    std::remove(after.c_str());
}

// A frame logs at most one change of each of the three input words: a log of more entries
// than three a frame is refused before it is read, and the game goes on as it was.
TEST_F(States, AnInputLogLongerThanItsFramesCanLogIsRefused) {
    for (int i = 0; i < 60; ++i) frame();
    struct Case {
        uint64_t entries;
        const char* error;
    } cases[] = {
        {180, nullptr},
        {181, "input log in state is longer than its frames allow"},
    };
    const uint16_t idle[3] = {0xFFFF, 0x0007, 0x00FF};
    std::string path = dir + "/long.state";
    for (const Case& c : cases) {
        input_log_restart(input_log, 0x7FFF);
        for (uint64_t i = 0; i < c.entries; ++i)
            input_log_append(input_log, uint32_t(std::min<uint64_t>(i / 3, 59)), uint16_t(i % 3),
                             idle[i % 3]);
        ASSERT_EQ(state_save(path.c_str(), input_log, host.sound_board, 60, 0, 0x42), nullptr);
        StateSnapshot before = state_snapshot();
        InputLogEntry* entries = input_log.entries;
        uint64_t frames = 99;
        int32_t accuracy = 0;
        const char* error =
            state_load(path.c_str(), input_log, host.sound_board, frames, accuracy, 0x42);
        if (!c.error) {
            EXPECT_EQ(error, nullptr);
            EXPECT_EQ(frames, 60u);
            EXPECT_EQ(input_log.count, c.entries);
            continue;
        }
        EXPECT_STREQ(error, c.error) << c.entries;
        EXPECT_EQ(frames, 99u);
        EXPECT_EQ(input_log.entries, entries);
        EXPECT_EQ(input_log.count, c.entries);
        EXPECT_EQ(state_snapshot(), before);
    }
}

TEST_F(States, SlotsShowTheirMessages) {
    snprintf(host.states_dir, sizeof host.states_dir, "%s/states", dir.c_str()); // not there yet
    host.program_rom_crc = 0x42;
    host.options.accuracy_override = -1;
    for (int i = 0; i < 30; ++i) frame();
    state_slot_save(3);
    EXPECT_STREQ(host.message_text, "STATE 3 SAVED");
    state_slot_load(4);
    EXPECT_STREQ(host.message_text, "NO STATE 4");
    std::vector<uint8_t> kept = read_all(dir + "/states/slot3.state");
    input_log.broken = true; // a lost entry or a practice start
    for (int i = 0; i < 30; ++i) frame();
    state_slot_save(3);
    EXPECT_STREQ(host.message_text, "SAVE FAILED");
    EXPECT_EQ(read_all(dir + "/states/slot3.state"), kept); // the slot keeps its old state
    input_log_restart(input_log, 0x7FFF); // the next reset allows saving again
    EXPECT_FALSE(input_log.broken);
    // A run longer than a day is not saved: its state would be refused when loaded.
    host.host_frame_counter = 58ull * 86400 + 1;
    state_slot_save(3);
    EXPECT_STREQ(host.message_text, "SAVE FAILED");
    EXPECT_EQ(read_all(dir + "/states/slot3.state"), kept);
}

// A long run forward hands its progress out every 1,024 frames to the callback it is given,
// so the host can keep its window alive; a run shorter than that hands out nothing.
std::vector<std::pair<uint64_t, uint64_t>> load_reports;

TEST_F(States, LongLoadReportsItsProgress) {
    snprintf(host.states_dir, sizeof host.states_dir, "%s", dir.c_str());
    host.program_rom_crc = 0x42;
    host.options.accuracy_override = -1;
    struct Case {
        int frames;
        std::vector<std::pair<uint64_t, uint64_t>> reports;
    } cases[] = {
        {1000, {}},
        {1024, {}},
        {1025, {{1024, 1025}}},
        {2100, {{1024, 2100}, {2048, 2100}}},
    };
    for (const Case& c : cases) {
        while (host.host_frame_counter < uint64_t(c.frames)) frame(); // on from the last load
        std::string path = dir + "/slot6.state";
        ASSERT_EQ(
            state_save(path.c_str(), input_log, host.sound_board, host.host_frame_counter, 0, 0x42),
            nullptr);
        load_reports.clear();
        auto report = [](uint64_t done, uint64_t total) {
            load_reports.emplace_back(done, total);
            return false;
        };
        uint64_t frames = 0;
        int32_t accuracy = 0;
        EXPECT_EQ(
            state_load(path.c_str(), input_log, host.sound_board, frames, accuracy, 0x42, report),
            nullptr);
        EXPECT_EQ(load_reports, c.reports) << c.frames;
        EXPECT_EQ(frames, uint64_t(c.frames));
        state_slot_load(6);
        EXPECT_STREQ(host.message_text, "STATE 6 LOADED");
    }
}

// Closing the window during a long load stops its run forward at the next time it keeps the
// window alive (frames 1,024 and 2,048 of a run of 2,100) and asks the program to quit; the
// log, the sound board, the input words, the frame count and the message bar stay as they
// were. A window closed after the last of them, or not at all, lets the slot load whole.
TEST_F(States, AQuitDuringALongLoadStopsItAndKeepsTheGame) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    snprintf(host.states_dir, sizeof host.states_dir, "%s", dir.c_str());
    host.program_rom_crc = 0x42;
    host.options.accuracy_override = -1;
    for (int i = 0; i < 2100; ++i) frame();
    state_slot_save(6);
    ASSERT_STREQ(host.message_text, "STATE 6 SAVED");
    struct Case {
        int64_t quit_at; // the frame of the run forward in which the window closes; -1 never
        uint64_t frames_run; // frames the run forward ran
        bool loaded;
    } cases[] = {
        {-1, 2100, true},
        {500, 1024, false},
        {1030, 2048, false},
        {2060, 2100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quit_at);
        for (int i = 0; i < 30; ++i) frame(); // the game goes on past the saved frame
        host.quit_requested = false;
        show_message("BEFORE");
        host.message_timer = 77;
        board_state.inputs_word = 0xFE01; // words the run forward sets otherwise
        board_state.dsw3_word = 0x00AB;
        StateSnapshot before = state_snapshot();
        InputLogEntry* entries = input_log.entries;
        uint64_t count = input_log.count, frames = host.host_frame_counter;
        const uint16_t words[4] = {board_state.dsw_word, board_state.dsw3_word,
                                   board_state.inputs_word, board_state.system_word};
        quit_at_game_frame = c.quit_at;
        state_slot_load(6);
        quit_at_game_frame = -1;
        EXPECT_EQ(game_frames_run, c.frames_run);
        EXPECT_EQ(board_state.sound_command_hook, forward_to_sound_board);
        EXPECT_EQ(SDL_HasEvent(SDL_QUIT), c.quit_at >= 0 ? SDL_TRUE : SDL_FALSE); // left queued
        SDL_FlushEvent(SDL_QUIT);
        EXPECT_EQ(host.quit_requested, !c.loaded);
        if (c.loaded) {
            EXPECT_STREQ(host.message_text, "STATE 6 LOADED");
            EXPECT_EQ(host.host_frame_counter, 2100u);
            continue;
        }
        EXPECT_STREQ(host.message_text, "BEFORE");
        EXPECT_EQ(host.message_timer, 77);
        EXPECT_EQ(host.host_frame_counter, frames);
        EXPECT_EQ(input_log.entries, entries);
        EXPECT_EQ(input_log.count, count);
        EXPECT_EQ(state_snapshot().sound, before.sound);
        const uint16_t after[4] = {board_state.dsw_word, board_state.dsw3_word,
                                   board_state.inputs_word, board_state.system_word};
        EXPECT_TRUE(std::equal(words, words + 4, after));
    }
    host.quit_requested = false;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A slot that holds a damaged file shows "NO STATE n" and names the file and what is wrong with
// it on standard error; a sound file loads and says nothing there.
TEST_F(States, DamagedSlotNamesItsReasonOnStandardError) {
    snprintf(host.states_dir, sizeof host.states_dir, "%s", dir.c_str());
    host.program_rom_crc = 0x42;
    host.options.accuracy_override = -1;
    for (int i = 0; i < 30; ++i) frame();
    std::string path = dir + "/slot2.state";
    ASSERT_EQ(
        state_save(path.c_str(), input_log, host.sound_board, host.host_frame_counter, 0, 0x42),
        nullptr);
    const std::vector<uint8_t> file = read_all(path);
    auto changed = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> f = file;
        memcpy(&f[at], bytes.data(), bytes.size());
        return f;
    };
    struct Case {
        std::vector<uint8_t> data;
        std::string message, reason; // reason empty: nothing on standard error
    } cases[] = {
        {file, "STATE 2 LOADED", ""},
        {std::vector<uint8_t>(file.begin(), file.begin() + 20), "NO STATE 2",
         "truncated state header"},
        {changed(0, {'V', 'L', 'S', 'Y'}), "NO STATE 2", "unsupported state file format"},
        {changed(20, {0x00, 0x00, 0x01, 0x00}), "NO STATE 2", "truncated input log in state"},
        {changed(24, {0x01, 0x77, 0x4C, 0, 0, 0, 0, 0}), "NO STATE 2",
         "state frame count out of range"},
        {changed(24, {0xC0, 0x27, 0x09, 0}), "NO STATE 2",
         "sound state does not agree with the frame count"},
        // The sound CPU's program counter (the image's bytes 0x2008-0x2009) made 0.
        {changed(state_header_size + 0x2008, {0, 0}), "NO STATE 2",
         "sound CPU program counter and page register name no code of the sound program"},
        // The sound CPU's status (the image's byte 0x2010) with its T flag set.
        {changed(state_header_size + 0x2010, {uint8_t(file[state_header_size + 0x2010] | 0x20)}),
         "NO STATE 2", "sound CPU T flag out of range"},
    };
    for (const Case& c : cases) {
        write_all(path, c.data);
        capture_stderr();
        state_slot_load(2);
        std::string said = captured_stderr();
        EXPECT_STREQ(host.message_text, c.message.c_str()) << c.reason;
        EXPECT_EQ(said, c.reason.empty()
                            ? ""
                            : "vorlane: cannot load state 2 from " + path + ": " + c.reason + "\n");
    }
}

// A save the run cannot take shows "SAVE FAILED" and says why on standard error; a save it
// can take says nothing there.
TEST_F(States, RefusedSaveNamesItsReasonOnStandardError) {
    snprintf(host.states_dir, sizeof host.states_dir, "%s", dir.c_str());
    host.program_rom_crc = 0x42;
    host.options.accuracy_override = -1;
    for (int i = 0; i < 30; ++i) frame();
    struct Case {
        bool broken;
        uint64_t frames;
        const char* message;
        std::string said;
    } cases[] = {
        {false, 30, "STATE 5 SAVED", ""},
        {true, 30, "SAVE FAILED",
         "vorlane: cannot save state 5: this game cannot be re-run from its inputs "
         "(a practice start or a lost input changed it); a board reset allows saving again\n"},
        {false, 58ull * 86400 + 1, "SAVE FAILED",
         "vorlane: cannot save state 5: the run is longer than a day of play (5011200 frames)\n"},
        {false, 58ull * 86400, "STATE 5 SAVED", ""},
    };
    for (const Case& c : cases) {
        input_log.broken = c.broken;
        host.host_frame_counter = c.frames;
        capture_stderr();
        state_slot_save(5);
        std::string said = captured_stderr();
        EXPECT_STREQ(host.message_text, c.message) << c.frames;
        EXPECT_EQ(said, c.said);
    }
    input_log.broken = false;
}

// A states folder that cannot be made loses the save with the failed step named on standard
// error beside the message: its parent is a plain file (which holds for every user), or a
// folder the player may not write (the unprivileged user 65534's run, in a child process, as
// permissions do not stop the superuser); a file stands at its name. The control: a folder
// that can be made holds the slot.
TEST_F(States, FailedSaveIsNamedOnStandardError) {
    host.program_rom_crc = 0x42;
    host.options.accuracy_override = -1;
    for (int i = 0; i < 30; ++i) frame();
    struct Case {
        const char* what;
        const char* folder; // the states folder, from the test's folder
        bool unprivileged;
        const char* said; // after "cannot write <folder>/slot1.state: ", empty when saved
    } cases[] = {
        {"below a plain file", "plain/states", false,
         "the folder plain/states cannot be made: Not a directory"},
        {"in a folder the player may not write", "locked/states", true,
         "the folder locked/states cannot be made: Permission denied"},
        {"a file at its name", "taken", false,
         "the folder taken cannot be made: something that is not a folder stands at its name"},
        {"in a folder the player may write", "open/states", true, ""},
    };
    write_all(dir + "/plain", {1, 2, 3});
    write_all(dir + "/taken", {1, 2, 3});
    ASSERT_EQ(mkdir((dir + "/locked").c_str(), 0555), 0);
    ASSERT_EQ(mkdir((dir + "/open").c_str(), 0755), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown((dir + "/locked").c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown((dir + "/open").c_str(), 65534, 65534), 0);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string said_path = dir + "/said.txt";
        int code = run_in_bounded_child([&] {
            if (chdir(dir.c_str()) != 0) return 90;
            // What the save says goes to the file, then the message after it.
            FILE* out = fopen("said.txt", "w");
            if (!out || dup2(fileno(out), 2) < 0) return 92;
            if (c.unprivileged && !become_unprivileged()) return 91;
            snprintf(host.states_dir, sizeof host.states_dir, "%s", c.folder);
            state_slot_save(1);
            fflush(stderr);
            fprintf(out, "%s\n", host.message_text);
            fclose(out);
            return 0;
        });
        ASSERT_EQ(code, 0);
        std::vector<uint8_t> text = read_all(said_path);
        std::string expected =
            *c.said ? "vorlane: cannot write " + std::string(c.folder) + "/slot1.state: " +
                          c.said + "\nSAVE FAILED\n"
                    : std::string("STATE 1 SAVED\n");
        EXPECT_EQ(std::string(text.begin(), text.end()), expected);
        remove(said_path.c_str());
    }
    EXPECT_GT(read_all(dir + "/open/states/slot1.state").size(), 0u);
}

TEST(InputLog, RecordsChangesAndGrows) {
    InputLog log;
    input_log_init(log);
    EXPECT_EQ(log.dip_word, 0x7FFF);
    input_log_record(log, 0, 0xFFFF, 0x0007, 0x00FF); // idle: nothing
    input_log_record(log, 1, 0xFFFF, 0x000F, 0x00FF); // bit 3 alone: nothing
    input_log_record(log, 2, 0xFFFE, 0x0006, 0x00FE);
    ASSERT_EQ(log.count, 3u);
    EXPECT_EQ(log.entries[0].kind, log_kind_inputs);
    EXPECT_EQ(log.entries[1].value, 0x0006);
    EXPECT_EQ(log.entries[2].frame, 2u);
    for (uint32_t f = 3; f < 1000; ++f) input_log_record(log, f, uint16_t(f), 0x0007, 0x00FE);
    EXPECT_EQ(log.count, 3u + 997u + 1u);
    EXPECT_EQ(log.capacity, 1024u);
    input_log_restart(log, 0x1234);
    EXPECT_EQ(log.count, 0u);
    EXPECT_EQ(log.dip_word, 0x1234);
    input_log_free(log);
    EXPECT_EQ(log.entries, nullptr);
}
