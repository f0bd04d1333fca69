// zlib as a test oracle: raw DEFLATE streams made by the reference library. Tests that include
// this link ZLIB::ZLIB; the program never does.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

// zlib's raw DEFLATE of data (windowBits -15) at a level with a strategy.
inline std::vector<uint8_t> zlib_deflate(const std::vector<uint8_t>& data, int level = 9,
                                         int strategy = Z_DEFAULT_STRATEGY) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 9, strategy), Z_OK);
    std::vector<uint8_t> out(deflateBound(&z, uLong(data.size())) + 64);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}
