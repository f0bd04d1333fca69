// The sound driver's tests: a sound board on the synthetic sound program running the
// translated driver, with an FM write log, single-instruction steps and routine calls.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "sound/driver/memory.h"
#include "sound/soundboard.h"
#include "tests/sound/sound_support.h"
#include "tests/support/synthetic_sound.h"

struct FmWrite {
    uint64_t clock;
    uint32_t port;
    uint8_t value;
    uint8_t phase;     // the FM chip's sample count & 15 just after the write
    uint8_t heartbeat; // the driver's heartbeat count (zp $00) at the write
};

// One FM register write: the register selected before the data write and the data.
struct FmRegister {
    uint8_t reg;
    uint8_t value;
    uint8_t heartbeat;
    bool operator==(const FmRegister& o) const { return reg == o.reg && value == o.value; }
};

// The command bytes of the test program's command table (entry byte - 0x90).
enum TestCommand : uint8_t {
    cmd_rest = 0x90, cmd_octave_up, cmd_octave_down, cmd_set_octave, cmd_volume, cmd_tie,
    cmd_gate_ratio, cmd_load_opn_voice, cmd_tempo, cmd_jump, cmd_loop, cmd_loop_end, cmd_call,
    cmd_return, cmd_set_pitch_word, cmd_add_pitch_word, cmd_sub_pitch_word, cmd_add_coarse,
    cmd_sub_coarse, cmd_set_pair, cmd_add_pair, cmd_sub_pair, cmd_add_pair_semitone,
    cmd_sub_pair_semitone, cmd_add_operator_level, cmd_sub_operator_level,
    cmd_set_operator_level, cmd_end_track,
};

// The test program's data: a command table for the commands above, the carrier and operator
// bit tables (operators 0-3 the bits 1, 2, 4, 8), the key-code tables and the second chip's
// pitch tables.
void plant_driver_tables(SyntheticSound& rom);
// A sound n with its header at `header` (logical, page 1-4 window): track masks, flags, the
// override bitmap at `bitmap`, and the sequence address of each track in ascending order;
// the sound table's highest number becomes at least n.
void plant_sound(SyntheticSound& rom, uint8_t n, uint16_t header, uint8_t mask_lo,
                 uint8_t mask_hi, uint8_t flags, uint16_t bitmap,
                 const std::vector<uint16_t>& sequences);

class DriverTest : public testing::Test {
  protected:
    // The board on `rom`, at its power-on instant (the driver's reset not yet run).
    void power_on();
    // Power on and run the reset until the driver idles.
    void reset_to_idle();
    // One instruction (or interrupt entry) of the sound CPU.
    void step();
    // Runs until pc reaches `pc` (at most `limit` instructions); false when it never does.
    bool run_to(uint16_t pc, uint32_t limit = 2000000);
    // Calls a routine with interrupts disabled, from the idle loop; returns its cycles.
    uint64_t call(uint16_t entry);
    // A latch write that reaches the board `ahead` cycles after its current time.
    void latch(uint8_t value, uint64_t ahead = 1);
    // Sound RAM by logical address or zero-page offset.
    uint8_t& ram(uint16_t logical) { return board.ram[snd_ram_index(logical)]; }
    uint8_t& zp(uint8_t offset) { return board.ram[offset]; }
    uint16_t zp16(uint8_t offset) { return static_cast<uint16_t>(zp(offset) | zp(offset + 1) << 8); }
    // Entries of a status queue (1 or 2), oldest first.
    std::vector<uint8_t> queue(int which);
    // The FM register writes of the log, in order.
    std::vector<FmRegister> fm_registers() const;

    static void log_fm(void* user, uint64_t clock, uint32_t port, uint8_t value);

    SyntheticSound rom;
    SampleRom samples1, samples2;
    SoundRegions regions{};
    SoundBoard board{};
    std::vector<FmWrite> fm_log;
};
