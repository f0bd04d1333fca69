/*
 * Checks the text tilemap's fills, block copies, tile lists and frames by running each against a
 * tilemap preset to one marker value. Every test checks the cells that should be written, and most
 * also count the cells that no longer hold the marker, so a stray write outside the block fails
 * too. The at-cursor calls take their start from the cursor words in work RAM, so the cursor is
 * set before them. Fills, copies and frames leave the cursor alone, while tile lists move its row.
 */
#include <gtest/gtest.h>

#include "game/text/text.h"
#include "tests/game/text_support.h"

using namespace text_test;

namespace {

TEST(TextTilemap, FillsWriteTheirBlockOnly) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    set_cursor(h, 9, 20);
    uint32_t a0 = 0;
    // Row and column arguments are counts less one, so 0, 0 fills a single cell. The address
    // handed back is the first column of the row below the block.
    text_fill_at_cursor(0, 0, 0x1234, a0);
    EXPECT_EQ(cell(9, 20), 0x1234);
    EXPECT_EQ(cells_not(0xEEEE), 1);
    EXPECT_EQ(a0, text_cell_address(10, 20));

    fill_cells(0xEEEE);
    text_fill_at_cursor(2, 3, 0x0020, a0); // 3 rows x 4 columns
    for (uint32_t r = 9; r < 12; ++r)
        for (uint32_t k = 20; k < 24; ++k) EXPECT_EQ(cell(r, k), 0x0020) << r << "," << k;
    EXPECT_EQ(cells_not(0xEEEE), 12);
    EXPECT_EQ(a0, text_cell_address(12, 20));

    // The rectangle form starts at the address passed in, not at the cursor. 32 rows of 64
    // two-byte cells take 0x1000 bytes, hence the end at 0x201000.
    a0 = 0x200000;
    text_fill_rect(31, 63, 0x0B0B, a0);
    EXPECT_EQ(cells_not(0x0B0B), 0);
    EXPECT_EQ(a0, 0x201000u);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 9u);
    EXPECT_EQ(h.ram.r16(text::text_cursor_col), 20u);
}

TEST(TextTilemap, CopyTakesTheSourceInRowOrder) {
    SyntheticRom rom;
    // Six words fill the 2 x 3 block; the seventh, 0x0909, must not reach the tilemap.
    put_words(rom, 0x040000, {0x0101, 0x0102, 0x0103, 0x0201, 0x0202, 0x0203, 0x0909});
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    set_cursor(h, 4, 6);
    text_copy_block_at_cursor(1, 2, 0x040000);
    EXPECT_EQ(cell(4, 6), 0x0101);
    EXPECT_EQ(cell(4, 7), 0x0102);
    EXPECT_EQ(cell(4, 8), 0x0103);
    EXPECT_EQ(cell(5, 6), 0x0201);
    EXPECT_EQ(cell(5, 7), 0x0202);
    EXPECT_EQ(cell(5, 8), 0x0203);
    EXPECT_EQ(cells_not(0xEEEE), 6);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 4u);

    // From work RAM into a work RAM page laid out as the tilemap.
    for (uint32_t i = 0; i < 4; ++i) h.ram.w16(0xFF9000 + 2 * i, uint16_t(0x0A00 + i));
    // Source words are consecutive, but destination rows lie 0x80 bytes apart, so the third word
    // lands at 0xFF8180.
    text_copy_block(1, 1, 0xFF9000, 0xFF8100);
    EXPECT_EQ(h.ram.r16(0xFF8100), 0x0A00u);
    EXPECT_EQ(h.ram.r16(0xFF8102), 0x0A01u);
    EXPECT_EQ(h.ram.r16(0xFF8180), 0x0A02u);
    EXPECT_EQ(h.ram.r16(0xFF8182), 0x0A03u);
}

// The first word is written untested; after that, a word whose low byte is 0 ends the list,
// whatever its high byte.
TEST(TextTilemap, TileListsEndAtAZeroLowByte) {
    struct Case {
        const char* what;
        std::initializer_list<uint16_t> list;
        uint32_t written;
    } cases[] = {
        {"second word ends it", {0x1234, 0x0100, 0x5555}, 1},
        {"a zero first word is written", {0x0000, 0x0000}, 1},
        {"a high byte alone ends it", {0x0041, 0x2100}, 1},
        {"a low byte alone goes on", {0x0041, 0x0021, 0x0000}, 2},
        {"three tiles", {0x3001, 0x3002, 0x3003, 0x3000}, 3},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        put_words(rom, 0x041000, c.list);
        RoutineHarness h(rom, false);
        fill_cells(0xEEEE);
        set_cursor(h, 2, 30);
        uint32_t a0 = 0x041000, a1 = 0;
        text_put_tiles_at_cursor(a0, a1);
        uint32_t i = 0;
        // Only the written words are compared here; the count below catches a terminator that was
        // drawn.
        for (uint16_t w : c.list) {
            if (i == c.written) break;
            EXPECT_EQ(cell(2 + i, 30), w) << c.what << " tile " << i;
            ++i;
        }
        EXPECT_EQ(cells_not(0xEEEE), int(c.written)) << c.what;
        // The source pointer stops on the terminator, not past it: one tile leaves it at 0x041002.
        EXPECT_EQ(a0, 0x041000 + 2 * c.written) << c.what;
        EXPECT_EQ(a1, text_cell_address(2 + c.written, 30)) << c.what;
        EXPECT_EQ(h.ram.r16(text::text_cursor_row), 2 + c.written) << c.what;
        EXPECT_EQ(h.ram.r16(text::text_cursor_col), 30u) << c.what;
    }
    // From an explicit cell the cursor row still counts the tiles.
    SyntheticRom rom;
    put_words(rom, 0x041000, {0x0007, 0x0008, 0x0000});
    RoutineHarness h(rom, false);
    set_cursor(h, 20, 1);
    uint32_t a0 = 0x041000, a1 = text_cell_address(3, 3);
    text_put_tiles(a0, a1);
    EXPECT_EQ(cell(3, 3), 0x0007);
    EXPECT_EQ(cell(4, 3), 0x0008);
    // Two tiles move the row from 20 to 22, although they were drawn at rows 3 and 4.
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 22u);
}

TEST(TextTilemap, SmallestFrame) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    set_cursor(h, 0, 0);
    // Arguments are again last offsets: 5 rows by 4 columns. At this size the top and bottom runs
    // are empty and one middle row remains.
    text_draw_frame(4, 3);
    const uint16_t expected[5][4] = {
        {0xC38A, 0xC389, 0xC382, 0xC380},
        {0xC38B, 0xEEEE, 0xEEEE, 0xC381},
        {0xC38C, 0xEEEE, 0xEEEE, 0xC383},
        {0xC38E, 0xEEEE, 0xEEEE, 0xC384},
        {0xC38F, 0xC38D, 0xC386, 0xC385},
    };
    for (uint32_t r = 0; r < 5; ++r)
        for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(cell(r, k), expected[r][k]) << r << "," << k;
    // Two edges of 4 cells plus two sides of 3 rows; the 3 x 2 interior keeps the marker.
    EXPECT_EQ(cells_not(0xEEEE), 14);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 0u);
    EXPECT_EQ(h.ram.r16(text::text_cursor_col), 0u);
}

TEST(TextTilemap, LargerFrameHasRunsAndMiddleRows) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    set_cursor(h, 10, 40);
    text_draw_frame(7, 5); // rows 10-17, columns 40-45
    const uint16_t first[6] = {0xC38A, 0xC389, 0xC387, 0xC387, 0xC382, 0xC380};
    const uint16_t last[6] = {0xC38F, 0xC38D, 0xC388, 0xC388, 0xC386, 0xC385};
    for (uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(cell(10, 40 + k), first[k]) << k;
        EXPECT_EQ(cell(17, 40 + k), last[k]) << k;
    }
    EXPECT_EQ(cell(11, 40), 0xC38B);
    EXPECT_EQ(cell(11, 45), 0xC381);
    // Eight rows less the two at each end leave four middle rows, which repeat one tile per side.
    for (uint32_t r = 12; r <= 15; ++r) {
        EXPECT_EQ(cell(r, 40), 0xC38C) << r;
        EXPECT_EQ(cell(r, 45), 0xC383) << r;
    }
    EXPECT_EQ(cell(16, 40), 0xC38E);
    EXPECT_EQ(cell(16, 45), 0xC384);
    EXPECT_EQ(cells_not(0xEEEE), 6 + 6 + 2 * 6);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 10u);
}

} // namespace
