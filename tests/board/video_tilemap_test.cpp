// Tilemap layers: cell placement, tile words, banks, scroll modes, flips, enable bits and the
// back pair of layers 3 and 4.
#include "tests/board/video_fixture.h"

namespace {

// One hand-worked point of a scroll case, so that the expected mapping is not computed by a second
// copy of the scroll rules.
struct Probe {
    int i, line; // screen column and board line
    uint32_t X, Y; // the map point that must show there
};

// A test fills map words, scroll tables and control words, then draws a single layer or the back
// pair straight into the picture, or renders the whole screen. Because the maps name their own
// word index, a pixel's palette entry tells which map point was fetched, and expected() and
// expected_back() work that entry out from X and Y.
class VideoTilemapTest : public VideoTest {
protected:
    // Every tile word of layer 1 or 2 names its own word index: colour = index & 15,
    // tile = 1 + index, so each map point has a known pen.
    static void fill_layer(int layer) {
        // Layer 1 has 2,048 words, for 64 x 32 cells of either size. Layer 2 has 1,024, for 32 x
        // 32 cells.
        uint32_t base = layer == 1 ? 0x200000 : 0x202000;
        int words = layer == 1 ? 2048 : 1024;
        for (int a = 0; a < words; ++a)
            put_word(base + 2 * a, static_cast<uint16_t>((a & 15) << 12 | (1 + a)));
    }
    static uint32_t word_index(int layer, bool cells8, uint32_t X, uint32_t Y) {
        // Cells of 8x8 lie row after row: on layer 1 the point X 32, Y 18 is row 2, column 4, so
        // word 2 * 64 + 4 = 132.
        if (cells8) return (Y >> 3) * (layer == 1 ? 64 : 32) + (X >> 3);
        uint32_t row = Y >> 4, column = X >> 4;
        // Cells of 16x16 lie in pages of 32 x 32 words, with the page to the right 1,024 words on.
        // X 1000, Y 508 is column 62, row 31, so word 1024 + 31 * 32 + 30 = 2046.
        return (row & 0x20) << 6 | (column & 0x20) << 5 | (row & 31) << 5 | (column & 31);
    }
    static uint32_t expected(int layer, bool cells8, uint32_t X, uint32_t Y) {
        uint32_t a = word_index(layer, cells8, X, Y);
        int mask = cells8 ? 7 : 15;
        uint32_t bank = layer == 2 ? 16 : 0;
        // Layer 2's colours start at 16, so its entries run from 256 and layer 1's from 0. This
        // holds while the flip bits in the layer's control byte are clear; with one set, bit 15 of
        // the word stops being a colour bit.
        return opaque(((a & 15) + bank) * 16 + pattern_pen(1 + a, X & mask, Y & mask));
    }
    // Layer 3 word index c: tile 1 + c; layer 4: tile 3000 + c.
    static void fill_back_pair() {
        // The colour bits differ from cell to cell although expected_back() takes no account of
        // them, so a pair that used them would fail. Tile 3000 + 1023 = 4023 still fits the word's
        // 12 bits.
        for (int c = 0; c < 1024; ++c) {
            put_word(0x208000 + 2 * c, static_cast<uint16_t>((c & 7) << 12 | (1 + c)));
            put_word(0x20A000 + 2 * c, static_cast<uint16_t>((c & 7) << 12 | (3000 + c)));
        }
    }
    static uint32_t expected_back(uint32_t X, uint32_t Y) {
        uint32_t c = (Y >> 4) * 32 + (X >> 4);
        // The two pens form one 8-bit number above 512: layer 4's pen is the high digit and layer
        // 3's the low one, so pens 9 and 3 give 512 + 147 = 659.
        return opaque(512 + pattern_pen(3000 + c, X & 15, Y & 15) * 16 +
                      pattern_pen(1 + c, X & 15, Y & 15));
    }
    // The mark is ORed into the priority buffer where the layer is opaque. The default 0 therefore
    // changes nothing there.
    void draw_layer(int layer, bool flip, uint8_t mark = 0) {
        draw_tile_layer(tile_layer_view(board_state, *video, layer), board_state.palette_colours,
                        picture.data(), &video->priority_buffer[0][0], flip, mark, 8, 247);
    }
    void draw_pair(bool flip) {
        draw_back_pair(tile_layer_view(board_state, *video, 3),
                       tile_layer_view(board_state, *video, 4), board_state.palette_colours,
                       picture.data(), flip, 8, 247);
    }
};

TEST_F(VideoTilemapTest, TextCellsSitAtTheirRowAndColumn) {
    // In control words 5 to 7 of this chip the low byte belongs to layer 1 and the high byte to
    // layer 2. Bit 7 of word 5's byte enables the layer.
    put_ctrl_a(5, 0x0080);
    put_ctrl_a(6, 0x0080); // 8x8 cells
    // Row 1 is the first drawn line, 8, and row 30 the last eight lines. Column 63 starts at X
    // 504, so it lies beyond the picture.
    const std::pair<int, int> cells[] = {{1, 0}, {5, 39}, {30, 12}, {1, 63}};
    for (auto [row, column] : cells)
        put_word(0x200000 + row * 128 + column * 2,
                 static_cast<uint16_t>(0x3000 | (row * 64 + column)));
    draw_layer(1, false);
    for (auto [row, column] : cells) {
        uint32_t ch = static_cast<uint32_t>(row * 64 + column);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                int i = column * 8 + x, line = row * 8 + y;
                // Leaves out the cell in column 63, which has no pixels on the screen.
                if (i >= 320) continue;
                EXPECT_EQ(pixel(i, line), opaque(3 * 16 + pattern_pen(ch, x, y)))
                    << i << "," << line;
            }
    }
    EXPECT_EQ(pixel(8, 8), 0u); // word 0: character 0, all pen 0
}

TEST_F(VideoTilemapTest, ScrollModesMapScreenToMap) {
    struct Case {
        const char* name;
        int layer;
        // Bit 7 of ctrl1 enables the layer, bits 3-6 are r and the low bits m. In ctrl2, bit 7
        // picks 8x8 cells, bit 6 row scroll and bit 5 column scroll.
        uint8_t ctrl1, ctrl2;
        uint16_t sx, sy;
        bool flip;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"16x16 wrap", 2, 0x80, 0x00, 500, 3, false,
         {{0, 8, 500, 11}, {12, 8, 0, 11}, {319, 247, 307, 250}}},
        {"16x16 flip mirrors the screen", 2, 0x80, 0x00, 500, 3, true,
         {{0, 8, 307, 250}, {319, 247, 500, 11}, {307, 8, 0, 250}}},
        {"8x8 wrap 512 x 256", 1, 0x80, 0x80, 504, 250, false,
         {{0, 8, 504, 2}, {8, 8, 0, 2}, {40, 24, 32, 18}}},
        {"text 16x16 is 1024 x 512", 1, 0x80, 0x00, 1000, 500, false,
         {{0, 8, 1000, 508}, {30, 20, 6, 8}, {100, 100, 76, 88}}},
        {"row scroll r 0", 2, 0x80, 0x40, 0, 0, false, {{0, 100, 189, 100}, {5, 101, 201, 101}}},
        {"row scroll r 3: 8 map rows share", 2, 0x98, 0x40, 0, 0, false,
         {{0, 100, 85, 100}, {0, 103, 85, 103}, {0, 104, 92, 104}}},
        {"row scroll 8x8 r 1", 1, 0x88, 0xC0, 0, 0, false,
         {{0, 100, 351, 100}, {0, 101, 351, 101}}},
        {"row scroll 8x8 r 1 scrolled", 1, 0x88, 0xC0, 0, 200, false, {{0, 100, 155, 44}}},
        {"row scroll r 9: one entry", 1, 0xC8, 0xC0, 0, 0, false,
         {{0, 100, 1, 100}, {10, 200, 11, 200}}},
        {"row scroll flip", 2, 0x80, 0x40, 0, 0, true,
         {{319, 155, 189, 100}, {0, 247, 57 + 319, 8}}},
        {"column scroll m 0", 2, 0x80, 0x20, 0, 0, false,
         {{0, 100, 0, 102}, {7, 100, 7, 113}, {300, 100, 300, 223}}},
        {"column scroll m 0 scrolled", 2, 0x80, 0x20, 0, 300, false, {{0, 247, 0, 37}}},
        {"column scroll m 3", 2, 0x83, 0x20, 0, 0, false,
         {{40, 100, 40, 113}, {300, 100, 300, 113}, {260, 100, 260, 102}}},
        {"column scroll m 7: one entry", 2, 0x87, 0x20, 0, 0, false, {{300, 100, 300, 102}}},
        {"column scroll 8x8 m 1", 2, 0x81, 0xA0, 0, 0, false,
         {{17, 100, 17, 124}, {260, 100, 4, 102}}},
        {"column scroll 8x8 flip", 2, 0x81, 0xA0, 0, 0, true, {{0, 8, 63, 70}}},
        {"row and column", 2, 0x80, 0x60, 0, 0, false,
         {{0, 8, 57, 87}, {10, 8, 67, 98}, {0, 100, 189, 355}}},
        {"row and column flip mirrors the map", 2, 0x80, 0x60, 0, 0, true,
         {{0, 8, 454, 424}, {10, 8, 444, 413}}},
        {"row and column 8x8 steps", 1, 0x92, 0xE0, 20, 10, false,
         {{0, 8, 49, 31}, {100, 200, 485, 121}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fill_layer(c.layer);
        fill_scroll(c.layer == 1 ? 0x204000 : 0x206000);
        // Layer 2's control bytes are the high halves of words 5 and 6.
        int high = c.layer == 2 ? 8 : 0;
        put_ctrl_a(c.layer == 1 ? 1 : 3, c.sx);
        put_ctrl_a(c.layer == 1 ? 2 : 4, c.sy);
        put_ctrl_a(5, static_cast<uint16_t>(c.ctrl1 << high));
        put_ctrl_a(6, static_cast<uint16_t>(c.ctrl2 << high));
        draw_layer(c.layer, c.flip);
        bool cells8 = c.ctrl2 & 0x80;
        for (const Probe& p : c.probes)
            EXPECT_EQ(pixel(p.i, p.line), expected(c.layer, cells8, p.X, p.Y))
                << "screen " << p.i << "," << p.line << " map " << p.X << "," << p.Y;
    }
}

// Every pixel of a scrolled line, against the map it must show.
TEST_F(VideoTilemapTest, WholeLinesFollowTheScroll) {
    // Layer 2 with 16x16 cells is 512 x 512, hence the masks of 511 below.
    fill_layer(2);
    put_ctrl_a(3, 0x1F5);
    put_ctrl_a(4, 0x0C7);
    put_ctrl_a(5, 0x8000);
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        // Cleared between the passes, so that the flipped pass cannot match on pixels left by the
        // plain one.
        picture.assign(picture.size(), 0);
        draw_layer(2, flip);
        // The step of 13 is odd, so the 19 lines checked meet all 16 rows of a tile.
        for (int line = 8; line <= 247; line += 13)
            for (int i = 0; i < 320; ++i) {
                int li = flip ? 255 - line : line, ii = flip ? 319 - i : i;
                ASSERT_EQ(pixel(i, line), expected(2, false, (ii + 0x1F5) & 511, (li + 0xC7) & 511))
                    << i << "," << line;
            }
    }
}

TEST_F(VideoTilemapTest, TileWordsFlipsColoursAndBanks) {
    struct Case {
        uint16_t word;
        uint8_t ctrl2, ctrl3;
        uint32_t tile, colour;
        bool mirror_x, mirror_y;
    };
    // Bits 0 and 1 of ctrl2 make bit 15 of the word mirror x and y. It then no longer counts as
    // colour, so 0xF123 has colour 15 without them and 7 with them. Bits 4 and 5 of ctrl3 are the
    // bank, put above the 12 tile bits: 0x30 gives 0x3123, which wraps to 0x1123. The other bits
    // of ctrl3 change nothing.
    const Case cases[] = {
        {0x0123, 0x00, 0x00, 0x123, 0, false, false},
        {0x8123, 0x00, 0x00, 0x123, 8, false, false},
        {0x8123, 0x01, 0x00, 0x123, 0, true, false},
        {0x8123, 0x02, 0x00, 0x123, 0, false, true},
        {0x8123, 0x03, 0x00, 0x123, 0, true, true},
        {0xF123, 0x03, 0x00, 0x123, 7, true, true},
        {0x7FFF, 0x03, 0x00, 0xFFF, 7, false, false},
        {0x0123, 0x00, 0x10, 0x1123, 0, false, false},
        {0x0123, 0x00, 0x20, 0x0123, 0, false, false}, // 0x2123 wraps round 8,192 tiles
        {0x0123, 0x00, 0x30, 0x1123, 0, false, false},
        {0x0123, 0x00, 0xCF, 0x0123, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.word << " " << int(c.ctrl2) << " " << int(c.ctrl3));
        SetUp();
        put_word(0x202000 + (1 * 32 + 2) * 2, c.word); // cell row 1, column 2
        put_ctrl_a(5, 0x8000);
        put_ctrl_a(6, static_cast<uint16_t>(c.ctrl2 << 8));
        put_ctrl_a(7, static_cast<uint16_t>(c.ctrl3 << 8));
        draw_layer(2, false);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                int sx = c.mirror_x ? 15 - x : x, sy = c.mirror_y ? 15 - y : y;
                ASSERT_EQ(pixel(32 + x, 16 + y),
                          opaque((c.colour + 16) * 16 + pattern_pen(c.tile, sx, sy)))
                    << x << "," << y;
            }
    }
}

TEST_F(VideoTilemapTest, CharacterTilesIgnoreTheBankBeyondTheirCount) {
    put_word(0x200000 + 2 * 64 + 2, 0x0123); // row 1, column 1
    put_ctrl_a(5, 0x0080);
    put_ctrl_a(6, 0x0080);
    put_ctrl_a(7, 0x0010); // 0x1123 wraps round 4,096 characters
    draw_layer(1, false);
    EXPECT_EQ(pixel(9, 10), opaque(pattern_pen(0x123, 1, 2)));
}

TEST_F(VideoTilemapTest, MarksOnlyWhereTheLayerIsOpaque) {
    put_word(0x202000 + (1 * 32 + 0) * 2, 0x0005); // opaque tile at cell (1, 0); the rest tile 0
    put_ctrl_a(5, 0x8000);
    memset(video->priority_buffer, 0, sizeof video->priority_buffer);
    // A mark already there must survive: 0x40 with 8 ORed in gives 0x48.
    video->priority_buffer[20][3] = 0x40;
    draw_layer(2, false, 8);
    EXPECT_EQ(video->priority_buffer[20][3], 0x48);
    EXPECT_EQ(video->priority_buffer[20][4], 8);
    EXPECT_EQ(video->priority_buffer[20][16], 0); // tile 0: transparent
    EXPECT_EQ(video->priority_buffer[8][0], 0);
    EXPECT_EQ(pixel(16, 20), 0u);
}

TEST_F(VideoTilemapTest, DisabledLayerDrawsNothingAndLeavesNoMarks) {
    fill_layer(1);
    fill_layer(2);
    // All modes, the scroll bits and the 8x8 bit's neighbours aside, depend on word 5 here: every
    // bit but bit 7 of each byte is set, and neither layer may draw.
    put_ctrl_a(5, 0x7F7F); // everything but the enable bits
    memset(video->priority_buffer, 0, sizeof video->priority_buffer);
    draw_layer(1, false, 8);
    draw_layer(2, false, 8);
    for (uint32_t p : picture) ASSERT_EQ(p, 0u);
    for (auto& line : video->priority_buffer)
        for (uint8_t m : line) ASSERT_EQ(m, 0);
}

TEST_F(VideoTilemapTest, BackPairGeometry) {
    struct Case {
        const char* name;
        uint8_t ctrl1, ctrl2;
        uint16_t sx, sy;
        bool flip;
        std::vector<Probe> probes;
    };
    // The plain flip differs from the one of layers 1 and 2: the map point itself is mirrored, X
    // to 511 - X and Y to 511 - Y, so 0, 8 shows 511, 503. With column scroll alone, X 10 takes
    // entry 1 here.
    const Case cases[] = {
        {"plain", 0x80, 0x00, 100, 500, false, {{0, 8, 100, 508}, {319, 20, 419, 8}}},
        {"row scroll", 0x80, 0x40, 0, 0, false, {{0, 100, 189, 100}, {5, 8, 62, 8}}},
        {"column scroll", 0x80, 0x20, 0, 0, false, {{10, 100, 10, 113}, {0, 8, 0, 10}}},
        {"both", 0x80, 0x60, 0, 0, false, {{0, 8, 57, 87}, {0, 100, 189, 355}}},
        {"flip mirrors the map", 0x80, 0x00, 0, 0, true, {{0, 8, 511, 503}, {319, 247, 192, 264}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fill_back_pair();
        fill_scroll(0x20C000);
        put_ctrl_b(1, c.sx);
        put_ctrl_b(2, c.sy);
        // The pair moves by layer 3's scroll words alone. Layer 4's words hold other values, so
        // using them would shift the probes.
        put_ctrl_b(3, 0x0123); // layer 4's own scroll words move nothing
        put_ctrl_b(4, 0x0045);
        // The high bytes, which are layer 4's, stay 0, so layer 3's mode bits also decide how
        // layer 4 is scrolled.
        put_ctrl_b(5, c.ctrl1);
        put_ctrl_b(6, c.ctrl2);
        draw_pair(c.flip);
        for (const Probe& p : c.probes)
            EXPECT_EQ(pixel(p.i, p.line), expected_back(p.X, p.Y))
                << "screen " << p.i << "," << p.line << " map " << p.X << "," << p.Y;
    }
}

TEST_F(VideoTilemapTest, BackPairUsesEachLayersOwnFlipsAndBank) {
    put_word(0x208000 + (1 * 32 + 1) * 2, 0x8005);
    put_word(0x20A000 + (1 * 32 + 1) * 2, 0x8005);
    put_ctrl_b(5, 0x0080);
    put_ctrl_b(6, 0x0201); // layer 3: bit 15 mirrors x; layer 4: mirrors y
    // Tile 5 becomes 0x2005 in layer 4. Here bank 2 does not wrap to 0 as it does on layer 2.
    put_ctrl_b(7, 0x2000); // layer 4 bank 2
    draw_pair(false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(pixel(16 + x, 16 + y),
                      opaque(512 + pattern_pen(0x2005, x, 15 - y) * 16 + pattern_pen(5, 15 - x, y)))
                << x << "," << y;
}

TEST_F(VideoTilemapTest, BackPairWritesPenZeroToo) {
    // Both layers of the pair take their tiles from this set, so the one poked tile serves for
    // each in turn.
    poke_cell(video->tiles_b, 16, 7, [](int x, int) { return x < 8 ? 0 : 9; });
    put_word(0x208000 + (1 * 32 + 0) * 2, 0x0007); // layer 3: half transparent
    put_word(0x20A000 + (1 * 32 + 1) * 2, 0x0007); // layer 4 at the next cell
    put_ctrl_b(5, 0x0080);
    draw_pair(false);
    // A pixel with pen 0 in both layers is written as entry 512 and not left as it was.
    EXPECT_EQ(pixel(0, 16), opaque(512));
    EXPECT_EQ(pixel(8, 16), opaque(512 + 9));
    EXPECT_EQ(pixel(16, 16), opaque(512 + 0 * 16));
    // Layer 4's pen 9 counts sixteenfold: 512 + 144 = 656.
    EXPECT_EQ(pixel(24, 16), opaque(512 + 9 * 16));
    EXPECT_EQ(pixel(100, 100), opaque(512)); // tile 0 in both layers
}

TEST_F(VideoTilemapTest, LayerEnableBits) {
    struct Case {
        uint16_t ctrl_a5, ctrl_b5, ctrl_b6;
        uint32_t low, high; // the entry range the probe pixel must fall in
    };
    // The ranges do not overlap, so an entry tells which layer won. The back pair starts at 513
    // because 512 is also the bare background; this needs a pen other than 0 in at least one of
    // its layers at the probes.
    const Case cases[] = {
        {0x8080, 0x0080, 0x0000, 0, 255},     // text on top
        {0x8000, 0x0080, 0x0000, 256, 511},   // layer 2
        {0x0000, 0x0080, 0x0000, 513, 767},   // back pair
        {0x0000, 0x0000, 0x0000, 512, 512},   // background only
        {0x0000, 0x0080, 0x0080, 512, 512},   // 8x8 bit turns the back pair off
        {0x0000, 0x8000, 0x0000, 512, 512},   // layer 4's enable bit counts for nothing
        {0x0080, 0x0000, 0x0000, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.ctrl_a5 << " " << c.ctrl_b5 << " " << c.ctrl_b6);
        SetUp();
        fill_layer(1);
        fill_layer(2);
        fill_back_pair();
        put_ctrl_a(5, c.ctrl_a5);
        put_ctrl_b(5, c.ctrl_b5);
        put_ctrl_b(6, c.ctrl_b6);
        render();
        // One point inside the picture and its two opposite corners, on the first and last drawn
        // lines.
        for (auto [i, line] : {std::pair{100, 100}, std::pair{0, 8}, std::pair{319, 247}}) {
            uint32_t p = pixel(i, line);
            EXPECT_EQ(p >> 24, 0xFFu);
            EXPECT_GE(p & 0xFFFFFF, c.low) << i << "," << line;
            EXPECT_LE(p & 0xFFFFFF, c.high) << i << "," << line;
        }
    }
}

TEST_F(VideoTilemapTest, TextCoversEverythingWhereItsPenIsSet) {
    // The left half of the character is transparent and the right half has pen 3. With colour 2
    // from the word 0x2001 that is entry 35.
    poke_cell(video->characters, 8, 1, [](int x, int) { return x < 4 ? 0 : 3; });
    // text cell (12, 12): screen 96-103, lines 96-103
    put_word(0x200000 + 12 * 128 + 12 * 2, 0x2001);
    put_ctrl_a(5, 0x8080);
    put_ctrl_a(6, 0x0080);
    fill_layer(2);
    // The sprites of both chips cover 90-105 in X and Y, so the text cell at 96-103 lies wholly
    // over them, with layer 2 filled behind.
    put_sprite(board_state.sprite_latched_a, 0, 90, 90, 0x11, 0x00, 5);
    put_sprite(board_state.sprite_latched_b, 0, 90, 90, 0x11, 0x00, 5);
    render();
    for (int x = 0; x < 8; ++x) {
        uint32_t p = pixel(96 + x, 98);
        if (x < 4)
            EXPECT_GE(p & 0xFFFFFF, 1024u) << x; // a sprite shows through the text's pen 0
        else
            EXPECT_EQ(p, opaque(2 * 16 + 3)) << x;
    }
}

} // namespace
