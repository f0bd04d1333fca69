// Sprite chips: placement, flips, multi-tile blocks, wrap at 512, tile numbering, blink and
// overlap within one chip.
#include "tests/board/video_fixture.h"

namespace {

// Where one block of an entry must land: column a at x_base + x_step * a, row d at
// y_base + y_step * d, its tiles mirrored as given.
struct Placement {
    // The steps are 0 for a single tile and 16 or -16 for a block. With a negative step the block
    // grows left or up from its base: base 132 and step -16 put column 2 at 100.
    int x_base, x_step, y_base, y_step;
    // True is the plain state. An entry without flip bits on an unflipped screen shows its decoded
    // tile mirrored both ways; a flip bit undoes that on its axis, the screen flip on both, and a
    // flip bit under a screen flip restores it.
    bool mirror_x, mirror_y;
};

// A test writes entries into chip A's latched list, draw() renders them into the line buffer,
// place() builds the same lines pixel by pixel from the decoded tiles, and expect_buffer()
// compares the two, so pixels that must stay empty are checked too.
class VideoSpriteTest : public VideoTest {
protected:
    using Buffer = uint16_t[board_lines][picture_width];
    struct Lines {
        // Zeroed, because a pixel that no entry covers must read 0 after a draw.
        uint16_t at[board_lines][picture_width] = {};
        uint16_t* operator[](int line) { return at[line]; }
        const uint16_t* operator[](int line) const { return at[line]; }
    };
    Buffer& buffer() { return video->sprite_buffer_a; }

    // The default frame 0 is even, so an entry with the blink bit shows unless a test passes an
    // odd frame.
    void draw(bool flip, uint64_t frame = 0) {
        draw_sprite_list(&buffer()[0][0], video->sprites_a, sprites_a_count,
                         board_state.sprite_latched_a, flip, frame, 8, 247, video->wide_vectors);
    }
    // The expected line buffer of one entry: tile first + a * down + d per block.
    void place(Lines& out, const Placement& p, int across, int down, uint32_t first,
               uint8_t attribute) {
        for (int a = 0; a < across; ++a)
            for (int d = 0; d < down; ++d) {
                // The sum is taken in 32 bits before the modulo, so a block that runs past the
                // chip's last tile goes on at tile 0.
                uint32_t tile = (first + static_cast<uint32_t>(a * down + d)) % sprites_a_count;
                int x0 = p.x_base + p.x_step * a, y0 = p.y_base + p.y_step * d;
                for (int py = 0; py < 16; ++py)
                    for (int px = 0; px < 16; ++px) {
                        int x = x0 + px, line = y0 + py;
                        if (x < 0 || x > 319 || line < 8 || line > 247) continue;
                        uint8_t pen = pen_at(video->sprites_a, 16, tile, p.mirror_x ? 15 - px : px,
                                             p.mirror_y ? 15 - py : py);
                        // Pen 0 leaves the pixel as it is. Otherwise the attribute sits above the
                        // four pen bits: attribute 0x5A with pen 3 gives 0x5A3.
                        if (pen) out[line][x] = static_cast<uint16_t>(pen | attribute << 4);
                    }
            }
    }
    // ASSERT_EQ leaves this helper at the first wrong pixel but not the calling test, so a loop
    // over cases still goes on to the next one.
    void expect_buffer(const Lines& want) {
        for (int line = 8; line <= 247; ++line)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(buffer()[line][x], want[line][x]) << "x " << x << " line " << line;
    }
    // The lines take more than 150 KB, so they live on the heap and not on the test's stack.
    static std::unique_ptr<Lines> blank() { return std::make_unique<Lines>(); }
};

TEST_F(VideoSpriteTest, PlacementAndFlipsOfOneTile) {
    struct Case {
        const char* name;
        uint16_t w0, w1;
        bool flip;
        bool visible;
        Placement at;
    };
    // X and Y are nine bits. Values above 384 count as negative (500 - 512 = -12), while 384
    // itself stays positive. A screen flip places a tile at 304 - X and 240 - Y, so X 10, Y 100
    // lands at 294, 140, and X 384 lands at -80.
    const Case cases[] = {
        {"top left", 8, 0, false, true, {0, 0, 8, 0, true, true}},
        {"top left, screen flip", 8, 0, true, true, {304, 0, 232, 0, false, false}},
        {"X flip bit", 0x4000 | 8, 0, false, true, {0, 0, 8, 0, false, true}},
        {"Y flip bit", 0x8000 | 8, 0, false, true, {0, 0, 8, 0, true, false}},
        {"both bits", 0xC000 | 8, 0, false, true, {0, 0, 8, 0, false, false}},
        {"X flip bit, screen flip", 0x4000 | 8, 0, true, true, {304, 0, 232, 0, true, false}},
        {"right edge clipped", 100, 310, false, true, {310, 0, 100, 0, true, true}},
        {"left edge: X 500 is -12", 100, 500, false, true, {-12, 0, 100, 0, true, true}},
        {"bottom edge: Y 240", 240, 50, false, true, {50, 0, 240, 0, true, true}},
        {"top: Y 500 is -12", 500, 50, false, true, {50, 0, -12, 0, true, true}},
        {"screen flip of X 10, Y 100", 100, 10, true, true, {294, 0, 140, 0, false, false}},
        {"unused bits ignored", 0x1E00 | 100, 0xFE00 | 10, false, true,
         {10, 0, 100, 0, true, true}},
        {"X 380 is off screen", 100, 380, false, false, {}},
        {"X 384 is off screen", 100, 384, false, false, {}},
        {"X 385 is -127", 100, 385, false, false, {}},
        {"X 384 flipped is -80", 100, 384, true, false, {}},
        {"Y 256", 256, 10, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest calls SetUp once per test, not per pass of this loop, so each case calls it
        // again for itself.
        SetUp();
        put_sprite(board_state.sprite_latched_a, 7, c.w0, c.w1, 0x11, 0x5A, 0x0321);
        draw(c.flip);
        auto want = blank();
        // For a case that must not show, the expected lines stay blank and its empty Placement is
        // never used.
        if (c.visible) place(*want, c.at, 1, 1, 0x0321, 0x5A);
        expect_buffer(*want);
    }
}

TEST_F(VideoSpriteTest, MultiTileBlocksGoDownEachColumnFirst) {
    struct Case {
        const char* name;
        uint16_t flip_bits;
        bool flip;
        // The X bit starts the block at its far column, 100 + 2 * 16 = 132, and the Y bit at its
        // far row, 50 + 16 = 66. The screen flip then mirrors that base and turns the step round:
        // 304 - 132 = 172 and 240 - 66 = 174, growing right and down again.
        Placement at;
    };
    // 3 across, 2 down at X 100, Y 50; flipped the block sits at 204, 190 and grows left and up.
    const Case cases[] = {
        {"no bits", 0x0000, false, {100, 16, 50, 16, true, true}},
        {"X bit", 0x4000, false, {132, -16, 50, 16, false, true}},
        {"Y bit", 0x8000, false, {100, 16, 66, -16, true, false}},
        {"both bits", 0xC000, false, {132, -16, 66, -16, false, false}},
        {"screen flip", 0x0000, true, {204, -16, 190, -16, false, false}},
        {"screen flip, both bits", 0xC000, true, {172, 16, 174, 16, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // In the size byte the low digit counts tiles across and the high digit tiles down, so
        // 0x23 is 3 across and 2 down.
        put_sprite(board_state.sprite_latched_a, 0, static_cast<uint16_t>(c.flip_bits | 50), 100,
                   0x23, 0x01, 0x100);
        draw(c.flip);
        auto want = blank();
        place(*want, c.at, 3, 2, 0x100, 0x01);
        expect_buffer(*want);
    }
    // The column contents named directly: column 1 holds tiles 0x102 and 0x103.
    SetUp();
    put_sprite(board_state.sprite_latched_a, 0, 50, 100, 0x23, 0x00, 0x100);
    draw(false);
    // Column 1 starts at X 116 and its first tile is 0x100 + 1 * 2. The block has no flip bits, so
    // its top left pixel is the decoded tile's bottom right one, 15, 15.
    EXPECT_EQ(buffer()[50][116], pen_at(video->sprites_a, 16, 0x102, 15, 15));
    EXPECT_EQ(buffer()[66][116], pen_at(video->sprites_a, 16, 0x103, 15, 15));
}

TEST_F(VideoSpriteTest, RowsWrapAt512) {
    struct Case {
        const char* name;
        uint16_t w0;
        uint8_t size;
        std::vector<std::pair<int, int>> rows; // (d, line) of each row that shows
    };
    const Case cases[] = {
        // Rows from 256 down wrap to -256 and beyond: nothing on lines 8-247.
        {"Y 256, 15 x 15", 0x0100, 0xFF, {}},
        // Rows 300 + 16d: d 13 at 508 shows at -4, d 14 at 12.
        {"Y 300, 15 down", 300, 0xF1, {{13, -4}, {14, 12}}},
        // Y 500 is -12: the first row (lines -12 to 3) is hidden, the second shows on 8-19.
        {"Y 500, 2 down", 500, 0x21, {{1, 4}}},
        // Y 384 stays 384; its rows 448 and beyond come round to -64 and on.
        {"Y 384, 15 down", 384, 0xF1,
         {{8, 0}, {9, 16}, {10, 32}, {11, 48}, {12, 64}, {13, 80}, {14, 96}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        put_sprite(board_state.sprite_latched_a, 0, c.w0, 10, c.size, 0x03, 0x40);
        draw(false);
        auto want = blank();
        // The block is one tile across, so row d holds tile 0x40 + d. Placing single tiles at
        // lines written out by hand keeps the wrap rule out of place() itself.
        for (auto [d, line] : c.rows)
            place(*want, {10, 0, line, 0, true, true}, 1, 1, 0x40u + d, 0x03);
        expect_buffer(*want);
    }
}

TEST_F(VideoSpriteTest, TileNumbersWrapRoundTheChipsCount) {
    put_sprite(board_state.sprite_latched_a, 0, 100, 100, 0x21, 0x00, 0xFFFF); // 1 across, 2 down
    draw(false);
    // 0xFFFF modulo 24,576 is 16,383. The pixel 15, 15 into the tile shows decoded 0, 0, because
    // the tile is mirrored.
    EXPECT_EQ(buffer()[100 + 15][100 + 15], pen_at(video->sprites_a, 16, 0xFFFF % 24576, 0, 0));
    // The second tile's number must not be cut to 16 bits first: 0x10000 modulo 24,576 is 16,384,
    // while a cut number would give tile 0.
    EXPECT_EQ(buffer()[116 + 15][100 + 15], pen_at(video->sprites_a, 16, 0x10000 % 24576, 0, 0));
    // Chip B has 4,096 tiles.
    put_sprite(board_state.sprite_latched_b, 0, 100, 100, 0x11, 0x00, 0x1005);
    draw_sprite_list(&video->sprite_buffer_b[0][0], video->sprites_b, sprites_b_count,
                     board_state.sprite_latched_b, false, 0, 8, 247, video->wide_vectors);
    EXPECT_EQ(video->sprite_buffer_b[100][100], pen_at(video->sprites_b, 16, 5, 15, 15));
}

TEST_F(VideoSpriteTest, BlinkShowsInEvenFramesOnly) {
    put_sprite(board_state.sprite_latched_a, 0, 0x2000 | 100, 100, 0x11, 0x00, 0x22);
    put_sprite(board_state.sprite_latched_a, 1, 100, 200, 0x11, 0x00, 0x22); // no blink bit
    // The two frames around 1 << 40 show that parity is taken from the low bit of the full 64-bit
    // count.
    const std::pair<uint64_t, bool> frames[] = {{0, true}, {1, false}, {2, true}, {3, false},
                                                {(1ull << 40) + 1, false}, {1ull << 40, true}};
    for (auto [frame, shown] : frames) {
        // No reset lies between the frames, so the 0 expected in an odd frame also needs the draw
        // to clear what the even frame left.
        draw(false, frame);
        EXPECT_EQ(buffer()[100][100] != 0, shown) << frame;
        EXPECT_NE(buffer()[100][200], 0) << frame;
    }
}

TEST_F(VideoSpriteTest, HigherEntryWinsWherePenIsSet) {
    // Decoded columns 0-7 are transparent and 8-15 have pen 4. Mirrored on the screen, entry 9
    // covers the left half and lets entry 2 through on the right.
    poke_cell(video->sprites_a, 16, 0x31, [](int x, int) { return x < 8 ? 0 : 4; });
    put_sprite(board_state.sprite_latched_a, 2, 100, 100, 0x11, 0x10, 0x30);
    put_sprite(board_state.sprite_latched_a, 9, 100, 100, 0x11, 0xFF, 0x31);
    draw(false);
    for (int px = 0; px < 16; ++px) {
        // Without flip bits the tile is mirrored: screen column px shows decoded 15 - px.
        uint16_t want =
            15 - px < 8
                ? static_cast<uint16_t>(pen_at(video->sprites_a, 16, 0x30, 15 - px, 15) | 0x100)
                : static_cast<uint16_t>(4 | 0xFF0);
        EXPECT_EQ(buffer()[100][100 + px], want) << px;
    }
}

TEST_F(VideoSpriteTest, EmptyBlocksDrawNothingAndLinesAreCleared) {
    // With the buffer full of 0xFFFF, a pixel that the draw fails to clear shows up as a
    // difference from the blank lines.
    for (auto& line : buffer())
        for (uint16_t& v : line) v = 0xFFFF;
    put_sprite(board_state.sprite_latched_a, 0, 100, 100, 0x01, 0x00, 0x22); // 1 across, 0 down
    put_sprite(board_state.sprite_latched_a, 1, 100, 100, 0x10, 0x00, 0x22); // 0 across
    draw(false);
    expect_buffer(*blank());
    EXPECT_EQ(buffer()[7][0], 0xFFFF); // outside the drawn lines nothing is touched
    EXPECT_EQ(buffer()[248][0], 0xFFFF);
}

} // namespace
