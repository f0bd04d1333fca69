// The stand-in game of the fuzz targets (tests/fuzz/fuzz_program.h): its reset entry and
// vertical-blank handler, on a program ROM of zeros.
#include "board/m68k.h"
#include "board/registry.h"
#include "board/runtime.h"
#include "tests/fuzz/fuzz_program.h"
#include "tests/support/synthetic_rom.h"

const uint64_t fuzz_frames_after_load = 3;
// This caps the whole replay run: one whose last event is at frame 2 asks for 6 frames and gets 3.
const uint64_t fuzz_replay_frames_most = 3;
const uint64_t fuzz_state_frames_loaded = 16;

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
        // Inputs 0xFFE6, system 7 and dsw3 0x00FF give 0xF801, which sends 1. All 16 bits are
        // compared with the last command, so a change in the high byte alone sends the same low
        // byte again.
        uint16_t command = uint16_t(inputs ^ (system << 5) ^ (dsw3 << 3) ^ (inputs >> 8));
        if (command != last) {
            bus_write16(sound_command_port, uint16_t(command & 0xFF));
            last = command;
        }
        m68k_stop(0x2000);
    }
}

} // namespace

M68K_ROUTINE(0x000100, fuzz_vblank);
M68K_ROUTINE(0x077C90, fuzz_game_entry);

const std::vector<uint8_t>& fuzz_program_rom() {
    static const std::vector<uint8_t> program = [] {
        SyntheticRom rom;
        // The vector must hold the address fuzz_vblank is registered at, or the interrupt would
        // not reach it.
        rom.vblank_vector(0x000100);
        return rom.image;
    }();
    return program;
}
