// Helpers for the tests of the menu, the message bar and the side panels: a video state whose
// font can be read back from a picture and a reader for the texts drawn with it.
//
// Every character 0x21-0x7F of the test font has its code in binary on glyph row 0 (pen 15 for
// a set bit, most significant bit at glyph column 0), a full row of pen 15 on glyph row 1 and a
// full row of outline pen 3 on glyph row 2; the other rows are transparent.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/video.h"

struct TestFont {
    std::unique_ptr<VideoState> video = std::make_unique<VideoState>();
    TestFont() {
        EXPECT_EQ(video_init(*video, VideoRegions{}), 0);
        // Where font_pixel finds glyph column i, row j among a character's 64 pens.
        int place[8][8] = {};
        uint8_t* glyph = video->characters + 0x41 * 64;
        for (int k = 0; k < 64; ++k) {
            glyph[k] = 15;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i)
                    if (font_pixel(video.get(), 0x41, uint32_t(i), uint32_t(j)) == 15)
                        place[i][j] = k;
            glyph[k] = 0;
        }
        for (int c = 0x21; c <= 0x7F; ++c) {
            uint8_t* g = video->characters + c * 64;
            for (int i = 0; i < 8; ++i) {
                g[place[i][0]] = (c >> (7 - i) & 1) ? 15 : 0;
                g[place[i][1]] = 15;
                g[place[i][2]] = 3;
            }
        }
    }
    ~TestFont() { video_free(*video); }
    const VideoState& state() const { return *video; }
};

// The character drawn with its top-left corner at (x, y) in `colour` (glyph pixels `size`
// wide), or ' ' when none is.
inline char read_char(const uint32_t* picture, int width, int x, int y, uint32_t colour,
                      int size = 1) {
    auto at = [&](int i, int j) { return picture[(y + j * size) * width + x + i * size]; };
    for (int i = 0; i < 8; ++i)
        if (at(i, 1) != colour) return ' ';
    int code = 0;
    for (int i = 0; i < 8; ++i) code = code << 1 | (at(i, 0) == colour ? 1 : 0);
    return char(code);
}

// `count` characters from (x, y), 8 * size pixels apart.
inline std::string read_text(const uint32_t* picture, int width, int x, int y, int count,
                             uint32_t colour, int size = 1) {
    std::string s;
    for (int k = 0; k < count; ++k)
        s += read_char(picture, width, x + 8 * size * k, y, colour, size);
    return s;
}
