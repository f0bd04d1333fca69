// CRC-32 of zip archives: reflected polynomial 0xEDB88320, table-driven.
//
// The tables are computed at compile time, so there is no first-call filling and the function
// is safe on any thread. Eight tables let the loop take eight bytes per step; the result is the
// byte-by-byte CRC.
#include "romset/inflate.h"

#include <array>

namespace {

using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables make_tables() {
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (int k = 1; k < 8; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

constexpr CrcTables tables = make_tables();
static_assert(tables[0][1] == 0x77073096u, "CRC-32 table of the reflected polynomial 0xEDB88320");

} // namespace

uint32_t crc32_update(uint32_t crc, const uint8_t* data, size_t length) {
    uint32_t c = ~crc;
    if (!data) length = 0;
    while (length >= 8) {
        uint32_t lo = (uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                       uint32_t(data[3]) << 24) ^
                      c;
        uint32_t hi = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 |
                      uint32_t(data[7]) << 24;
        c = tables[7][lo & 0xFF] ^ tables[6][(lo >> 8) & 0xFF] ^ tables[5][(lo >> 16) & 0xFF] ^
            tables[4][lo >> 24] ^ tables[3][hi & 0xFF] ^ tables[2][(hi >> 8) & 0xFF] ^
            tables[1][(hi >> 16) & 0xFF] ^ tables[0][hi >> 24];
        data += 8;
        length -= 8;
    }
    while (length--)
        c = (c >> 8) ^ tables[0][(c ^ *data++) & 0xFF];
    return ~c;
}

uint32_t crc32(const uint8_t* data, size_t length) {
    return crc32_update(0, data, length);
}
