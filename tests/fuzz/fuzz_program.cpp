#include "tests/fuzz/fuzz_program.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/m68k.h"
#include "board/registry.h"
#include "board/runtime.h"
#include "host/host.h"
#include "host/replays.h"
#include "platform/process.h"
#include "tests/support/synthetic_rom.h"
#include "tests/support/synthetic_sound.h"

namespace {

void fuzz_vblank(M68kRegs&) {
    bus_write16(irq_ack, 0);
    cycle_charge_fixed(20, 16);
}

void fuzz_game_entry(M68kRegs&) {
    m68k_write_sr(0x2000);
    uint16_t last = 0xFFFF;
    for (;;) {
        uint16_t inputs = bus_read16(inputs_port), system = bus_read16(system_port) & 7;
        uint16_t dsw3 = bus_read16(dsw3_port);
        uint16_t command = uint16_t(inputs ^ (system << 5) ^ (dsw3 << 3) ^ (inputs >> 8));
        if (command != last) {
            bus_write16(sound_command_port, uint16_t(command & 0xFF));
            last = command;
        }
        m68k_stop(0x2000);
    }
}

// A fatal stop of either program (the sound program's unreached address among them) is a
// finding: it aborts, so that libFuzzer keeps the input that led to it.
void fatal_stop_is_a_finding() { abort(); }

} // namespace

M68K_ROUTINE(0x000100, fuzz_vblank);
M68K_ROUTINE(0x077C90, fuzz_game_entry);

void fuzz_program_setup() {
    static bool done = false;
    if (done) return;
    done = true;
    static SyntheticRom program;
    program.vblank_vector(0x000100);
    static std::vector<uint8_t> sound = synthetic_sound_program();
    static std::vector<uint8_t> samples(sound_sample_rom_size, 0);
    SoundRegions regions = {sound.data(), samples.data(), samples.data()};
    soundboard_init(&host.sound_board, &regions);
    host.sound_board.sample_sink = nullptr;
    board_state.sound_command_hook = forward_sound_command;
    if (const char* error = m68k_runtime_init(program.data())) {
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
    board_state.dsw_word = 0x7FFF;
    board_state.dsw3_word = 0x00FF;
    board_state.inputs_word = 0xFFFF;
    board_state.system_word = 0x0007;
    host.host_frame_counter = 0;
    input_log_restart(input_log, board_state.dsw_word);
}

void fuzz_program_frames(uint64_t n, void (*before_frame)()) {
    for (uint64_t i = 0; i < n; ++i) {
        if (before_frame) before_frame();
        input_log_record(input_log, host.host_frame_counter, board_state.inputs_word,
                         board_state.system_word, board_state.dsw3_word);
        run_game_frame();
        soundboard_run_until(&host.sound_board,
                             frame_start_cycle(host.host_frame_counter + 1) * 537 / 2800);
        host.host_frame_counter += 1;
    }
}
