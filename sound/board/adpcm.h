// The ADPCM chip: an MSM6295-type player of four 4-bit ADPCM voices from a banked sample
// ROM. The record is stored raw inside save states (ROM pointer zeroed), so its layout is
// fixed (64-bit builds).
#pragma once

#include <cstddef>
#include <cstdint>

struct AdpcmVoice {
    uint32_t playing;  // 0x00 0/1
    uint32_t start;    // 0x04 byte address in the bank, 18 bits
    uint32_t position; // 0x08 nibbles played
    uint32_t length;   // 0x0C nibbles to play
    int32_t signal;    // 0x10 -2048..2047
    int32_t step;      // 0x14 0-48
    uint8_t gain;      // 0x18 multiplier from the volume table
    uint8_t pad[3];    // 0x19
};

struct AdpcmChip {
    const uint8_t* sample_rom; // 0x00
    uint64_t rom_size;         // 0x08
    uint32_t bank_offset;      // 0x10 0 or 0x40000
    int32_t pending_phrase;    // 0x14 waiting for its second byte, -1 = none
    AdpcmVoice voice[4];       // 0x18
};

static_assert(sizeof(AdpcmVoice) == 28);
static_assert(offsetof(AdpcmVoice, gain) == 0x18);
static_assert(sizeof(AdpcmChip) == 136);
static_assert(offsetof(AdpcmChip, voice) == 0x18);

constexpr int adpcm_step_count = 49;
extern const int8_t adpcm_step_adjust[8];
extern const uint8_t adpcm_volume_table[16];
// 49 steps x 16 codes of signed differences.
const int32_t (*adpcm_diff_table())[16];

void adpcm_init(AdpcmChip* chip, const uint8_t* rom, uint64_t size);
void adpcm_stop_all(AdpcmChip* chip);
void adpcm_set_bank(AdpcmChip* chip, uint32_t bank);
void adpcm_write_command(AdpcmChip* chip, uint8_t value);
uint8_t adpcm_status(const AdpcmChip* chip);
// Advances every playing voice by one code; the sum of the voices' outputs.
double adpcm_next_sample(AdpcmChip* chip);
