// A synthetic sound program for tests: only the data the translated driver reads from the
// sound ROM (the vectors, the page-register bytes, the track stack, bit, ticks-per-beat and
// command tables and the sound table), none of the code, which is translated.
//
// Its page registers map ROM page 6 at $4000 (the sound table), pages 1-4 at $6000-$DFFF
// (headers, sequences and other data) and page 0 at $E000; `put` takes those logical addresses.
#pragma once

#include <cstdint>
#include <vector>

struct SyntheticSound {
    SyntheticSound();
    std::vector<uint8_t> image; // 64 KB

    // The physical ROM offset of a logical address under the program's page registers.
    static uint32_t physical(uint16_t logical);
    SyntheticSound& put(uint16_t logical, uint8_t value);
    SyntheticSound& put16(uint16_t logical, uint16_t value); // low byte first
    SyntheticSound& put(uint16_t logical, const std::vector<uint8_t>& bytes);
};

// The program's page registers (MPR0-MPR7) after its reset.
constexpr uint8_t synthetic_sound_mpr[8] = {0xFF, 0xF8, 0x06, 0x01, 0x02, 0x03, 0x04, 0x00};
// Each track's loop/call stack: 32 bytes from $3000 + 32 x track.
constexpr uint16_t synthetic_sound_stack_base = 0x3000;
// Ticks per beat by the signature's low nibble (index 4: 24 ticks).
constexpr uint8_t synthetic_sound_ticks_per_beat[16] = {0, 96, 48, 0, 24, 0, 0, 0,
                                                        12, 0, 0, 0, 0, 0, 0, 6};

// The image of a default SyntheticSound.
std::vector<uint8_t> synthetic_sound_program();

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

