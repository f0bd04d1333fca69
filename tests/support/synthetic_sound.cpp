/*
 * Builds a 64 KB sound ROM image for tests. Every write ends in the single-byte `put`, which turns
 * a logical address into an image offset through `physical`, so tables are given at logical
 * addresses. The constructor lays down the fixed data on a zeroed image, and the plant functions
 * add command, voice and sound data to an image the caller owns. A later write replaces an earlier
 * one at the same address.
 */
#include "tests/support/synthetic_sound.h"

#include <cstddef>

#include "sound/driver/memory.h"

SyntheticSound::SyntheticSound() : image(0x10000, 0) {
    put16(0xFFF6, 0xE171); // IRQ2: the FM chip's timer
    put16(0xFFF8, 0xE204); // IRQ1: the latch
    put16(0xFFFA, 0xE0E8); // the internal timer
    put16(0xFFFC, 0xE000); // NMI
    put16(0xFFFE, 0xE000); // reset
    for (int i = 0; i < 5; ++i) put(static_cast<uint16_t>(0xE2CE + i), synthetic_sound_mpr[i]);
    put(0xE2D3, synthetic_sound_mpr[5]); // MPR5 and MPR6 in the interrupt handlers
    put(0xE2D4, synthetic_sound_mpr[6]);
    put(0xE2DB, synthetic_sound_mpr[5]); // MPR5 and MPR6 at the reset
    put(0xE2DC, synthetic_sound_mpr[6]);
    // The low and high bytes go to two separate 16-byte tables, not to words: track 15 has its
    // stack at 0x31E0, stored as 0xE0 at 0xE2F5 and 0x31 at 0xE305.
    for (int t = 0; t < 16; ++t) {
        uint16_t stack = static_cast<uint16_t>(synthetic_sound_stack_base + 32 * t);
        put(static_cast<uint16_t>(0xE2E6 + t), static_cast<uint8_t>(stack));
        put(static_cast<uint16_t>(0xE2F6 + t), static_cast<uint8_t>(stack >> 8));
    }
    for (int b = 0; b < 8; ++b)
        put(static_cast<uint16_t>(0xE4E1 + b), static_cast<uint8_t>(1 << b));
    for (int i = 0; i < 16; ++i)
        put(static_cast<uint16_t>(0xFE0C + i), synthetic_sound_ticks_per_beat[i]);
    put(0x4000, 0); // no sounds
}

// The top three address bits pick the page register and the low 13 bits stay as the offset: 0x6800
// uses register 3, page 1, and gives 0x2800. The final mask folds high pages into the image, so
// page 0xF8 lands on page 0, and a write at 0x2000-0x3FFF changes the data seen at 0xE000-0xFFFF.
uint32_t SyntheticSound::physical(uint16_t logical) {
    return (static_cast<uint32_t>(synthetic_sound_mpr[logical >> 13]) << 13 | (logical & 0x1FFFu)) &
           0xFFFFu;
}

SyntheticSound& SyntheticSound::put(uint16_t logical, uint8_t value) {
    image[physical(logical)] = value;
    return *this;
}

SyntheticSound& SyntheticSound::put16(uint16_t logical, uint16_t value) {
    put(logical, static_cast<uint8_t>(value));
    return put(static_cast<uint16_t>(logical + 1), static_cast<uint8_t>(value >> 8));
}

SyntheticSound& SyntheticSound::put(uint16_t logical, const std::vector<uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        put(static_cast<uint16_t>(logical + i), bytes[i]);
    return *this;
}

std::vector<uint8_t> synthetic_sound_program() { return SyntheticSound().image; }

void plant_driver_tables(SyntheticSound& rom) {
    // Entry i serves command 0x90 + i, so the order must follow `TestCommand`: entry 27, 0xEFAF,
    // belongs to `cmd_end_track` (0xAB).
    const uint16_t handlers[] = {
        0xEA23, 0xEA31, 0xEA37, 0xEA3D, 0xEA56, 0xEB1A, 0xEB23, 0xEB59, 0xEB7A, 0xEB8E,
        0xEB9D, 0xEBC0, 0xEBE8, 0xEC13, 0xEC96, 0xECAC, 0xECC7, 0xECE3, 0xECF7, 0xED0B,
        0xED1E, 0xED36, 0xED4F, 0xED60, 0xED71, 0xEDB5, 0xEDF9, 0xEFAF,
        0xF1B8, 0xF17A, 0xF156, 0xF304, 0xF319, 0xF0B5, 0xF0D8, 0xF0F7, 0xF105, 0xF113,
        0xF121, 0xF13B, 0xF144, 0xF2A5, 0xF09E, 0xF08B, 0xF083, 0xF079, 0xF0AF, 0xF14D,
        0xF2E8, 0xF2F6, 0xF2CC, 0xF2DA, 0xF4FE, 0xF502, 0xF4CA, 0xF05F, 0xF06C, 0xF1A5,
        0xF1B2, 0xEFF7, 0xF000, 0xF009, 0xF01A, 0xF029, 0xF035, 0xF045,
    };
    for (size_t i = 0; i < sizeof handlers / sizeof handlers[0]; ++i)
        rom.put16(static_cast<uint16_t>(snd_command_table + 2 * i), handlers[i]);
    rom.put(snd_carrier_table, {0x08, 0x08, 0x08, 0x08, 0x0C, 0x0E, 0x0E, 0x0F});
    rom.put(snd_operator_bit_table, {0x01, 0x02, 0x04, 0x08});
    rom.put(snd_fm_note_code_table, {14, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13});
    rom.put(snd_fm_octave_adjust_table, {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    rom.put(snd_opn_operator_offset_table, {0, 8, 4, 12});
    rom.put(snd_opn_pair_register_table, {0xA4, 0xA5, 0xA6, 0xAC});
    // The pitch tables are straight lines over the twelve steps: from s = 0 to 11 the F-number
    // climbs from 616 to 1023, while the SSG period falls from 0xEEE to 0x543.
    for (int s = 0; s < 12; ++s) {
        rom.put16(static_cast<uint16_t>(snd_opn_fnum_table + 2 * s),
                  static_cast<uint16_t>(0x268 + 37 * s));
        rom.put(static_cast<uint16_t>(snd_opn_fnum_slope_table + s),
                static_cast<uint8_t>(0x24 + 2 * s));
        rom.put16(static_cast<uint16_t>(snd_ssg_period_table + 2 * s),
                  static_cast<uint16_t>(0xEEE - 0xE1 * s));
    }
}

void plant_sound(SyntheticSound& rom, uint8_t n, uint16_t header, uint8_t mask_lo,
                 uint8_t mask_hi, uint8_t flags, uint16_t bitmap,
                 const std::vector<uint16_t>& sequences) {
    rom.put16(static_cast<uint16_t>(snd_sound_headers + 2 * n), header);
    // The highest number is only ever raised, so planting sound 5 and then sound 3 leaves it at 5.
    if (rom.image[SyntheticSound::physical(snd_sound_table)] < n) rom.put(snd_sound_table, n);
    rom.put(header, {mask_lo, mask_hi, flags});
    rom.put16(static_cast<uint16_t>(header + 3), bitmap);
    // The addresses start after the five fixed header bytes, so a header with two tracks takes 9
    // bytes.
    for (size_t i = 0; i < sequences.size(); ++i)
        rom.put16(static_cast<uint16_t>(header + 5 + 2 * i), sequences[i]);
}

void plant_voice_data(SyntheticSound& rom) {
    rom.put(snd_loader_bank, 6);
    rom.put16(0x4000 + 2 * 0x80, 0);
    rom.put16(0x4000 + 2 * 0x81, 5);
    rom.put16(snd_instrument_table_address, 0x4700);
    rom.put16(0x4700, 2);
    // Two records of four bytes, their words low byte first: record 0 begins with 0x4800 and
    // record 1 with 0x4840.
    rom.put(0x4702, {0x00, 0x48, 0x00, 0x49, 0x40, 0x48, 0x10, 0x49});
    for (uint16_t at : {0x4800, 0x4840})
        rom.put(at, std::vector<uint8_t>(voice_record, voice_record + sizeof voice_record));
    rom.put(snd_fm_operator_offsets,
            std::vector<uint8_t>(fm_operator_offsets, fm_operator_offsets + 4));
    rom.put(snd_opn_operator_offsets,
            std::vector<uint8_t>(opn_operator_offsets, opn_operator_offsets + 4));
    rom.put16(snd_sample_tables, 0x6800);
    rom.put16(snd_sample_tables + 4, 0x6A00);
    for (int n = 0; n < 8; ++n) {
        rom.put(static_cast<uint16_t>(0x6800 + 4 * n), {uint8_t(n + 2), 2, 0x10, 0x0F});
        rom.put(static_cast<uint16_t>(0x6A00 + 4 * n), {uint8_t(n + 2), 2, 0x10, 0x0F});
    }
}
