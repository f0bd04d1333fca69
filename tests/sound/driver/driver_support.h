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
    cmd_instrument, cmd_velocity, cmd_velocity_10, cmd_attack_offset, cmd_release_offset,
    cmd_pms, cmd_ams, cmd_lfo_pmd, cmd_lfo_amd, cmd_lfo_rate, cmd_lfo_wave, cmd_sync_on,
    cmd_sync_off, cmd_pan, cmd_play_adpcm_1, cmd_play_adpcm_2, cmd_stop_adpcm_1,
    cmd_stop_adpcm_2, cmd_adpcm_volume, cmd_chord, cmd_adpcm_1_bank_0, cmd_adpcm_1_bank_1,
    cmd_adpcm_2_bank_0, cmd_adpcm_2_bank_1, cmd_samples_high, cmd_samples_low, cmd_detune,
    cmd_slide, cmd_glide, cmd_report, cmd_time_signature, cmd_mixer_enable_1,
    cmd_mixer_disable_1, cmd_mixer_enable_2, cmd_mixer_disable_2, cmd_set_noise,
    cmd_add_noise, cmd_sub_noise,
};

// The test program's instrument library (bank 6): instrument 0x80 is record 0 and 0x81 the
// record index 5, out of the table's 2 records; records 0 and 1 hold `voice_record` at $4800
// and $4840. The operator offset tables of both loaders, and a sample table for each chip
// (bank bit clear) whose sample n is phrase n + 1 at volume index 2, priority 0x10, all voices.
inline constexpr uint8_t voice_record[41] = {
    0x07, 0xEE,                               // algorithm 7; not read
    0x01, 0x00, 0xDF, 0x05, 0x06, 0x1A, 0xEE, // group 0: DT1/MUL, TL, KS/AR, D1R, D2R, D1L/RR
    0x02, 0x04, 0x9F, 0x05, 0x06, 0x2A, 0xEE,
    0x03, 0x08, 0x5F, 0x05, 0x06, 0x3A, 0xEE,
    0x04, 0x0C, 0x1F, 0x05, 0x06, 0x4A, 0xEE,
    0xFF,                                     // key mask 0x0F
    0x4A, 0x80,                               // key code and fraction
    0x10, 0xEE, 0x20, 0xEE, 0x30, 0xEE, 0x40, // level scaling of the four groups
};
inline constexpr uint8_t fm_operator_offsets[4] = {0, 16, 8, 24};
inline constexpr uint8_t opn_operator_offsets[4] = {0, 8, 4, 12};
void plant_voice_data(SyntheticSound& rom);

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
    uint16_t zp16(uint8_t offset) {
        return static_cast<uint16_t>(zp(offset) | zp(offset + 1) << 8);
    }
    // Entries of a status queue (1 or 2), oldest first.
    std::vector<uint8_t> queue(int which);
    // The FM register writes of the log, in order.
    std::vector<FmRegister> fm_registers() const;
    // The second chip's register writes. The bank-0 pair ($F537/$F538) only returns, so its
    // writes are the byte in A at each entry of its address routine and its data routine,
    // paired as in fm_registers. The bank-6 pair ($43AD/$43BC) stores to the second chip's page
    // (0x80: address port at 0, data port at 1); no chip is fitted there, so its writes are what
    // those two ports received, paired the same way.
    std::vector<FmRegister> opn_registers(bool bank6) const;
    // Empties the logs of both chips.
    void clear_chip_logs();

    static void log_fm(void* user, uint64_t clock, uint32_t port, uint8_t value);
    // The sound CPU's bus writes, handed on to the board; the second chip's two ports logged.
    static void log_opn_port(void* board, uint32_t physical, uint8_t value);

    SyntheticSound rom;
    SampleRom samples1, samples2;
    SoundRegions regions{};
    SoundBoard board{};
    std::vector<FmWrite> fm_log;
    // Every instruction step that arrives at an entry of the bank-0 pair of the second chip's
    // write routines.
    struct OpnCall {
        uint16_t entry;
        uint8_t a;
    };
    std::vector<OpnCall> opn_calls;
    // Every byte the sound CPU stores to the second chip's ports, in order.
    struct OpnPortWrite {
        uint32_t port; // 0 address, 1 data
        uint8_t value;
    };
    std::vector<OpnPortWrite> opn_port_log;
};
