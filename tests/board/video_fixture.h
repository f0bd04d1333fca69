// Shared set-up of the video tests: one decoded video state whose graphics are a known pattern,
// a board whose palette entry i has the colour i (so a picture pixel names its entry), and
// writers for tile words, scroll tables, control words and sprite entries.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "board/board.h"
#include "board/m68k.h"
#include "board/video.h"

// Pen of the pattern every decoded cell starts with: cell 0 is all transparent, every other
// cell is opaque with pens that differ by position and cell.
inline uint8_t pattern_pen(uint32_t cell, int x, int y) {
    return cell == 0 ? 0
                     : static_cast<uint8_t>(1 + (cell * 5 + static_cast<uint32_t>(x + 3 * y)) % 15);
}

inline uint32_t opaque(uint32_t entry) { return 0xFF000000u | entry; }

// A ROM region in the bit-plane layout from a grid of pens: pens[cell * size * size + row *
// size + column], `size` 8 or 16.
inline std::vector<uint8_t> encode_cells(const std::vector<uint8_t>& pens, int size) {
    size_t cells = pens.size() / static_cast<size_t>(size * size);
    size_t half = cells * static_cast<size_t>(size == 8 ? 16 : 64);
    std::vector<uint8_t> region(half * 2, 0);
    auto put_row = [&](size_t offset, const uint8_t* eight) {
        for (int x = 0; x < 8; ++x) {
            uint8_t bit = static_cast<uint8_t>(0x80 >> x);
            if (eight[x] & 1) region[offset] |= bit;
            if (eight[x] & 2) region[offset + 1] |= bit;
            if (eight[x] & 4) region[half + offset] |= bit;
            if (eight[x] & 8) region[half + offset + 1] |= bit;
        }
    };
    for (size_t c = 0; c < cells; ++c) {
        for (int r = 0; r < size; ++r) {
            const uint8_t* row = pens.data() + c * size * size + r * size;
            if (size == 8) {
                put_row(c * 16 + r * 2, row);
            } else {
                put_row(c * 64 + 32 + r * 2, row); // left half in the upper 32 bytes
                put_row(c * 64 + r * 2, row + 8);
            }
        }
    }
    return region;
}

class VideoTest : public testing::Test {
protected:
    static inline VideoState* video = nullptr;

    static void fill_pattern(uint8_t* cells, uint32_t count, int size) {
        for (uint32_t c = 0; c < count; ++c)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    cells[(c * size + y) * size + x] = pattern_pen(c, x, y);
    }

    static void SetUpTestSuite() {
        if (video) return;
        video = new VideoState;
        ASSERT_EQ(video_init(*video, VideoRegions{}), 0);
        fill_pattern(video->characters, character_count, 8);
        fill_pattern(video->tiles_a, tiles_a_count, 16);
        fill_pattern(video->tiles_b, tiles_b_count, 16);
        fill_pattern(video->sprites_a, sprites_a_count, 16);
        fill_pattern(video->sprites_b, sprites_b_count, 16);
        video_mirror_graphics(*video);
    }

    static void TearDownTestSuite() {
        if (!video) return;
        video_free(*video);
        delete video;
        video = nullptr;
    }

    void SetUp() override {
        board_init(nullptr);
        for (uint32_t i = 0; i < 2048; ++i) board_state.palette_colours[i] = i;
        video->priority_prom = nullptr;
        set_mix_mode(*video, mix_mode_mame);
        picture.assign(picture_width * picture_height, 0);
    }

    void TearDown() override {
        for (const Poked& p : poked) {
            for (int y = 0; y < p.size; ++y)
                for (int x = 0; x < p.size; ++x)
                    p.cells[(p.cell * p.size + y) * p.size + x] = pattern_pen(p.cell, x, y);
        }
        if (!poked.empty()) video_mirror_graphics(*video);
        poked.clear();
    }

    // Gives cell `cell` of a decoded source the pens pen(x, y); restored after the test.
    template <class PenOf> void poke_cell(uint8_t* cells, int size, uint32_t cell, PenOf pen) {
        poked.push_back({cells, size, cell});
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                cells[(cell * size + y) * size + x] = static_cast<uint8_t>(pen(x, y));
        video_mirror_graphics(*video);
    }

    static uint8_t pen_at(const uint8_t* cells, int size, uint32_t cell, int x, int y) {
        return cells[(cell * size + y) * size + x];
    }

    // Video memory and control words as the game writes them.
    static void put_word(uint32_t address, uint16_t value) { bus_write16(address, value); }
    static void put_ctrl_a(int n, uint16_t value) { bus_write16(0x300000 + 2 * n, value); }
    static void put_ctrl_b(int n, uint16_t value) { bus_write16(0x310000 + 2 * n, value); }
    // Fills a scroll table: row entry k = 7k + 1, column entry k = 11k + 2.
    static void fill_scroll(uint32_t base) {
        for (uint32_t k = 0; k < 512; ++k) {
            put_word(base + 2 * k, static_cast<uint16_t>(7 * k + 1));
            put_word(base + 0x400 + 2 * k, static_cast<uint16_t>(11 * k + 2));
        }
    }
    static void put_sprite(uint8_t* list, int index, uint16_t w0, uint16_t w1, uint8_t size,
                           uint8_t attribute, uint16_t tile) {
        uint8_t* e = list + 8 * index;
        e[0] = static_cast<uint8_t>(w0 >> 8);
        e[1] = static_cast<uint8_t>(w0);
        e[2] = static_cast<uint8_t>(w1 >> 8);
        e[3] = static_cast<uint8_t>(w1);
        e[4] = size;
        e[5] = attribute;
        e[6] = static_cast<uint8_t>(tile >> 8);
        e[7] = static_cast<uint8_t>(tile);
    }
    // Parks every entry of both latched lists where it draws nothing.
    static void clear_sprites() {
        memset(board_state.sprite_latched_a, 0, sizeof board_state.sprite_latched_a);
        memset(board_state.sprite_latched_b, 0, sizeof board_state.sprite_latched_b);
    }

    void render(uint64_t frame = 0) { render_frame(*video, picture.data(), frame); }
    uint32_t pixel(int i, int line) const {
        return picture[static_cast<size_t>(line - first_board_line) * picture_width + i];
    }

    std::vector<uint32_t> picture;

private:
    struct Poked {
        uint8_t* cells;
        int size;
        uint32_t cell;
    };
    std::vector<Poked> poked;
};
