// A zeroed 1 MB program image that tests fill with big-endian bytes, words and longs at
// 68000 addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SyntheticRom {
    std::vector<uint8_t> image = std::vector<uint8_t>(0x100000, 0);

    SyntheticRom& put8(uint32_t address, uint8_t value);
    SyntheticRom& put16(uint32_t address, uint16_t value);
    SyntheticRom& put32(uint32_t address, uint32_t value);
    SyntheticRom& put_bytes(uint32_t address, const std::vector<uint8_t>& bytes);
    // The level-6 interrupt vector (0x000078) pointing at `handler`.
    SyntheticRom& vblank_vector(uint32_t handler);
    const uint8_t* data() const { return image.data(); }
};
