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
