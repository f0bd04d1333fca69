/*
 * Stores multi-byte values by splitting them, high half first, down to single bytes, and returns
 * the object so that calls chain.
 */
#include "tests/support/synthetic_rom.h"

SyntheticRom& SyntheticRom::put8(uint32_t address, uint8_t value) {
    // The mask wraps addresses at 1 MB, so 0x100004 lands on byte 4.
    image.at(address & 0xFFFFF) = value;
    return *this;
}

SyntheticRom& SyntheticRom::put16(uint32_t address, uint16_t value) {
    put8(address, uint8_t(value >> 8));
    return put8(address + 1, uint8_t(value));
}

SyntheticRom& SyntheticRom::put32(uint32_t address, uint32_t value) {
    put16(address, uint16_t(value >> 16));
    return put16(address + 2, uint16_t(value));
}

SyntheticRom& SyntheticRom::put_bytes(uint32_t address, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) put8(address + uint32_t(i), bytes[i]);
    return *this;
}

SyntheticRom& SyntheticRom::vblank_vector(uint32_t handler) { return put32(0x000078, handler); }
