#include "tests/support/synthetic_sound.h"

#include <cstddef>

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
