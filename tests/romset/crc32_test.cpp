// CRC-32, with zlib as the oracle.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "romset/inflate.h"

namespace {

// Checks the two-argument crc32 and crc32_update against fixed values and against zlib's
// three-argument crc32, reached through this helper. Inputs come from fixed seeds or a formula, so
// a failing case repeats exactly.
uint32_t zlib_crc(const std::vector<uint8_t>& v) {
    return uint32_t(::crc32(0L, v.data(), uInt(v.size())));
}

TEST(Crc32, EmptyInputIsZero) {
    EXPECT_EQ(crc32(nullptr, 0), 0u);
    // A valid pointer with length 0 must give the same 0 as null, whatever the byte holds.
    uint8_t byte = 0x55;
    EXPECT_EQ(crc32(&byte, 0), 0u);
}

TEST(Crc32, CheckValue) {
    const char* text = "123456789";
    EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
}

TEST(Crc32, AgreesWithZlibOnEveryLengthAndAlignment) {
    std::mt19937 rng(7);
    std::vector<uint8_t> data(4096 + 16);
    for (uint8_t& b : data)
        b = uint8_t(rng());
    for (size_t offset = 0; offset < 8; ++offset) {
        for (size_t length = 0; length <= 300; ++length) {
            // The copy gives zlib its own buffer, while the tested call reads in place at the
            // shifted address. The furthest read ends at 7 + 300 = 307, well inside data.
            std::vector<uint8_t> v(data.begin() + offset, data.begin() + offset + length);
            ASSERT_EQ(crc32(data.data() + offset, length), zlib_crc(v))
                << "offset " << offset << " length " << length;
        }
    }
}

TEST(Crc32, AgreesWithZlibOnLargeBuffers) {
    std::mt19937 rng(11);
    // The last size is 7 past a multiple of 8, so it leaves an odd tail.
    for (size_t size : {size_t(0x400), size_t(0x10000), size_t(0x100000), size_t(0x100007)}) {
        std::vector<uint8_t> v(size);
        for (uint8_t& b : v)
            b = uint8_t(rng() >> 5);
        EXPECT_EQ(crc32(v.data(), v.size()), zlib_crc(v)) << size;
        std::vector<uint8_t> zeros(size, 0), ones(size, 0xFF);
        EXPECT_EQ(crc32(zeros.data(), size), zlib_crc(zeros));
        EXPECT_EQ(crc32(ones.data(), size), zlib_crc(ones));
    }
}

TEST(Crc32, UpdateChains) {
    std::vector<uint8_t> v(1000);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = uint8_t(i * 31 + 7);
    // Cuts 0 and 1000 leave one part empty: at 0 the chain starts from crc32 of nothing, which is
    // 0, and at 1000 the update adds no bytes.
    for (size_t cut : {size_t(0), size_t(1), size_t(7), size_t(500), size_t(1000)}) {
        uint32_t c = crc32_update(crc32(v.data(), cut), v.data() + cut, v.size() - cut);
        EXPECT_EQ(c, crc32(v.data(), v.size())) << cut;
    }
}

} // namespace
