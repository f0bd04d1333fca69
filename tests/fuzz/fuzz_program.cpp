// The board of the fuzz targets that run frames (tests/fuzz/fuzz_program.h): its set-up, reset
// and frames, whichever game runs on it.
#include "tests/fuzz/fuzz_program.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/m68k.h"
#include "board/runtime.h"
#include "host/host.h"
#include "host/replays.h"
#include "platform/process.h"
#include "tests/support/synthetic_sound.h"

namespace {

// A fatal stop of either program (the sound program's unreached address among them) is a
// finding: it aborts, so that libFuzzer keeps the input that led to it.
void fatal_stop_is_a_finding() { abort(); }

} // namespace

std::vector<uint8_t> fuzz_sound_program(bool ending_sound) {
    SyntheticSound rom;
    plant_driver_tables(rom);
    plant_voice_data(rom);
    const uint16_t tune = 0x6280, sub = 0x6240;
    rom.put(sub, {cmd_loop, 0x02, cmd_instrument, 0x80, 0x01, 0x74, cmd_loop_end, cmd_return});
    rom.put(tune, {cmd_call, uint8_t(sub), uint8_t(sub >> 8), cmd_jump, uint8_t(tune),
                   uint8_t(tune >> 8)});
    plant_sound(rom, 1, 0x6000, 0x08, 0x00, 0x01, 0x6100, {tune});
    rom.put(0x6100, 0x01);
    if (ending_sound) {
        const uint16_t ending = 0x6300;
        // 0xDF: the command of entry 0x4F, past the program's command table.
        rom.put(ending, {cmd_loop, fuzz_ending_sound_notes, cmd_instrument, 0x80, 0x01, 0x74,
                         cmd_loop_end, 0xDF});
        plant_sound(rom, 2, 0x6010, 0x08, 0x00, 0x01, 0x6100, {ending});
    }
    return rom.image;
}

void fuzz_program_setup(bool ending_sound) {
    static bool done = false;
    if (done) return;
    done = true;
    static std::vector<uint8_t> sound = fuzz_sound_program(ending_sound);
    static std::vector<uint8_t> samples(sound_sample_rom_size, 0);
    SoundRegions regions = {sound.data(), samples.data(), samples.data()};
    soundboard_init(&host.sound_board, &regions);
    host.sound_board.sample_sink = nullptr;
    board_state.sound_command_hook = forward_sound_command;
    if (const char* error = m68k_runtime_init(fuzz_program_rom().data())) {
        fprintf(stderr, "fuzz: %s\n", error);
        abort();
    }
    set_fatal_stop_cleanup(fatal_stop_is_a_finding);
    input_log_init(input_log);
    fuzz_program_reset();
}

void fuzz_program_reset() {
    request_board_reset();
    soundboard_reset(&host.sound_board);
    set_reset_input_words(0x7FFF);
    host.host_frame_counter = 0;
    input_log_restart(input_log, board_state.dsw_word);
}

void fuzz_program_frames(uint64_t n, void (*before_frame)()) {
    for (uint64_t i = 0; i < n; ++i) {
        if (before_frame) before_frame();
        input_log_record(input_log, host.host_frame_counter, board_state.inputs_word,
                         board_state.system_word, board_state.dsw3_word);
        run_game_frame();
        soundboard_run_until(&host.sound_board, sound_clock_at_frame(host.host_frame_counter + 1));
        host.host_frame_counter += 1;
    }
}
