/*
 * Checks how map tiles are copied into tilemap layers of 32 by 32 cells as the playfield position
 * changes. A map is a table of block pointers, 16 to a block row, and a block is 16 by 16 tile
 * words; y picks the block column and x the block row. The helpers build a map whose tile words
 * encode their own position, fill the layers with a marker and count the cells that lost it. The
 * tests then call the scrolling, redraw and single-tile routines and compare the layers with the
 * map and the stored positions with the new ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t map = 0x0C0000;

// A map of 4 block rows (x) by 16 block columns (y); each tile word names its world square.
uint16_t tile_of(uint16_t y, uint16_t x) {
    // The high byte is the block number and the low byte the tile within it: y 0x0210, x 0x0130
    // gives block 1 * 16 + 2 = 0x12 and tile 0x31, so 0x1231. From y 4096 on, the block number
    // would run into the next block row.
    return uint16_t(((x >> 8) * 16 + (y >> 8)) << 8 | ((x >> 4) & 15) << 4 | ((y >> 4) & 15));
}
SyntheticRom map_rom() {
    SyntheticRom rom;
    for (uint32_t br = 0; br < 4; ++br)
        for (uint32_t bc = 0; bc < 16; ++bc) {
            // The 64 blocks of 0x200 bytes end at 0x0D7FFF, which leaves 0x0E0000 free for the
            // extra block in MapTileAddressing.
            uint32_t block = 0x0D0000 + (br * 16 + bc) * 0x200;
            rom.put32(map + br * 64 + bc * 4, block);
            // r runs along x and c along y, so a step of 16 in x moves 32 bytes and a step of 16
            // in y moves 2.
            for (uint32_t r = 0; r < 16; ++r)
                for (uint32_t c = 0; c < 16; ++c)
                    rom.put16(block + r * 32 + c * 2,
                              tile_of(uint16_t(bc * 256 + c * 16), uint16_t(br * 256 + r * 16)));
        }
    return rom;
}

uint32_t cell_offset(uint16_t y, uint16_t x) {
    // A layer repeats every 512 pixels on both axes. For y 0x0210, x 0x0130 the masked tiles are 1
    // and 19, so the offset is 19 * 64 + 2 = 0x4C2.
    return ((x >> 4) & 31) * 64 + ((y >> 4) & 31) * 2;
}
uint16_t layer_cell(uint32_t base, uint16_t y, uint16_t x) {
    return bus_read16(base + cell_offset(y, x));
}
void fill_layers(uint16_t v) {
    for (uint32_t base : {0x202000u, 0x208000u, 0x20A000u})
        for (uint32_t i = 0; i < 0x800; i += 2)
            bus_write16(base + i, v);
}
// Counts distinct cells, not writes. Tiles from map_rom have a high byte of at most 0x3F, so none
// can be mistaken for the 0xEEEE marker.
uint32_t written_cells(uint32_t base) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < 0x800; i += 2)
        n += bus_read16(base + i) != 0xEEEE;
    return n;
}

// A column strip has a fixed y and runs along x; a row strip has a fixed x and runs along y. The
// signs tell which edge of the window is drawn.
struct Change {
    const char* what;
    uint16_t prev_y, prev_x, y, x;
    int column; // 0 none, -1 low, +1 high
    int row;
};

// Positions are compared by 16-pixel tile, so 0x480 to 0x48F draws nothing. The window is 32 tiles
// from position - 128 to position + 368, and a change draws the edge it moves towards. A jump over
// several tiles still draws a single strip: 0x480 to 0x4A8 crosses two tile borders but fills 32
// cells.
TEST(PlayfieldTilemap, StripsForAPositionChange) {
    const Change cases[] = {
        {"same cell", 0x480, 0x140, 0x48F, 0x14F, 0, 0},
        {"y up one tile", 0x480, 0x140, 0x490, 0x140, +1, 0},
        {"y down one tile", 0x480, 0x140, 0x470, 0x140, -1, 0},
        {"x up", 0x480, 0x140, 0x480, 0x150, 0, +1},
        {"x down", 0x480, 0x140, 0x480, 0x130, 0, -1},
        {"y by 40: the new edge only", 0x480, 0x140, 0x4A8, 0x140, +1, 0},
        {"both", 0x480, 0x140, 0x490, 0x130, +1, -1},
        {"increase of 0x8000", 0x0480, 0x140, 0x8480, 0x140, +1, 0},
        {"increase of 0x8010 counts as a decrease", 0x0480, 0x140, 0x8490, 0x140, -1, 0},
    };
    for (const Change& c : cases) {
        SyntheticRom rom = map_rom();
        RoutineHarness h(rom, false);
        fill_layers(0xEEEE);
        // Bit 3 lets scrolling run and bit 0 selects the layer at 0x202000, so the layer at
        // 0x208000 must stay untouched.
        h.ram.w8(tilemap_stream::playfield_scroll_flags, 9);
        h.ram.w32(tilemap_stream::bg_map_ptr_a, map);
        h.ram.w16(tilemap_stream::layer_a_streamed_y, c.prev_y);
        h.ram.w16(tilemap_stream::layer_a_streamed_x, c.prev_x);
        h.ram.w16(tilemap_stream::layer2_stream_pos, c.y);
        h.ram.w16(tilemap_stream::layer2_stream_pos + 2, c.x);
        scroll_playfield_layers();
        EXPECT_EQ(h.ram.r16(tilemap_stream::layer_a_streamed_y), c.y) << c.what;
        EXPECT_EQ(h.ram.r16(tilemap_stream::layer_a_streamed_x), c.x) << c.what;
        uint32_t expected = 0;
        if (c.column) {
            uint16_t y = uint16_t(c.y + (c.column > 0 ? 368 : -128));
            for (int i = 0; i < 32; ++i) {
                uint16_t x = uint16_t(c.x - 128 + 16 * i);
                // The two large jumps put y beyond the 4096 pixels that the map covers, where
                // tile_of names no real tile. Those cases rely on the count of written cells
                // alone.
                if (y < 4096 && x < 1024) {
                    EXPECT_EQ(layer_cell(0x202000, y, x), tile_of(y, x)) << c.what;
                }
            }
            expected += 32;
        }
        if (c.row) {
            uint16_t x = uint16_t(c.x + (c.row > 0 ? 368 : -128));
            for (int i = 0; i < 32; ++i) {
                uint16_t y = uint16_t(c.y - 128 + 16 * i);
                EXPECT_EQ(layer_cell(0x202000, y, x), tile_of(y, x)) << c.what;
            }
            // When both strips are drawn they cross in one cell, so the total is 32 + 31 = 63.
            expected += c.column ? 31 : 32;
        }
        EXPECT_EQ(written_cells(0x202000), expected) << c.what;
        EXPECT_EQ(written_cells(0x208000), 0u) << c.what;
    }
}

TEST(PlayfieldTilemap, FlagsChooseTheLayers) {
    struct Case {
        uint8_t flags;
        bool a, b;
    };
    // Bit 3 is needed in addition to a layer bit: 0x01 and 0x08 alone draw nothing. Bit 1 selects
    // the pair at 0x208000 and 0x20A000, which receive the same tiles.
    const Case cases[] = {{0x01, false, false},
                          {0x08, false, false},
                          {0x09, true, false},
                          {0x0A, false, true},
                          {0x0B, true, true}};
    for (const Case& c : cases) {
        SyntheticRom rom = map_rom();
        RoutineHarness h(rom, false);
        fill_layers(0xEEEE);
        h.ram.w8(tilemap_stream::playfield_scroll_flags, c.flags);
        h.ram.w32(tilemap_stream::bg_map_ptr_a, map);
        h.ram.w32(tilemap_stream::bg_map_ptr_b, map);
        for (uint32_t p : {tilemap_stream::layer_a_streamed_y, tilemap_stream::layer_b_streamed_y})
            h.ram.w16(p, 0x300);
        for (uint32_t p : {tilemap_stream::layer_a_streamed_x, tilemap_stream::layer_b_streamed_x})
            h.ram.w16(p, 0x180);
        // y goes from 0x300 to 0x310 while x stays, so a layer that takes part gets exactly one
        // column strip of 32 cells. One that does not must keep its streamed position too.
        for (uint32_t p : {tilemap_stream::layer2_stream_pos, tilemap_stream::layer34_stream_pos}) {
            h.ram.w16(p, 0x310);
            h.ram.w16(p + 2, 0x180);
        }
        scroll_playfield_layers();
        EXPECT_EQ(written_cells(0x202000), c.a ? 32u : 0u) << int(c.flags);
        EXPECT_EQ(written_cells(0x208000), c.b ? 32u : 0u) << int(c.flags);
        EXPECT_EQ(written_cells(0x20A000), c.b ? 32u : 0u) << int(c.flags);
        EXPECT_EQ(h.ram.r16(tilemap_stream::layer_a_streamed_y), c.a ? 0x310 : 0x300)
            << int(c.flags);
        EXPECT_EQ(h.ram.r16(tilemap_stream::layer_b_streamed_y), c.b ? 0x310 : 0x300)
            << int(c.flags);
        for (uint32_t i = 0; i < 0x800; i += 2)
            ASSERT_EQ(bus_read16(0x208000 + i), bus_read16(0x20A000 + i));
    }
}

TEST(PlayfieldTilemap, WholeLayerRedraw) {
    SyntheticRom rom = map_rom();
    RoutineHarness h(rom, false);
    fill_layers(0xEEEE);
    h.ram.w8(tilemap_stream::playfield_scroll_flags, 0x02); // layer 2 does not take part
    h.ram.w32(tilemap_stream::bg_map_ptr_a, map);
    h.ram.w16(tilemap_stream::layer_a_map_y, 0x300);
    h.ram.w16(tilemap_stream::layer_a_map_x, 0x080);
    redraw_playfield_layer_a();
    EXPECT_EQ(written_cells(0x202000), 0u);
    // Bit 0 is enough here; unlike scrolling, the redraw works without bit 3.
    h.ram.w8(tilemap_stream::playfield_scroll_flags, 0x01);
    redraw_playfield_layer_a();
    // The redraw makes 32 steps of 16 pixels downwards in y. The streamed position is that of the
    // last strip drawn, 31 steps down, while the map position has already moved one step further.
    EXPECT_EQ(h.ram.r16(tilemap_stream::layer_a_map_y), 0x300 - 512);
    EXPECT_EQ(h.ram.r16(tilemap_stream::layer_a_streamed_y), 0x300 - 496);
    EXPECT_EQ(h.ram.r16(tilemap_stream::layer_a_streamed_x), 0x080);
    EXPECT_EQ(h.ram.r8(tilemap_stream::redraw_strip_count), 0);
    // every ring cell from the strips at 0x300 - 128 down to 0x300 - 624, x from 0 to 496
    for (uint16_t y = 0x300 - 624; y <= 0x300 - 128; y += 16)
        for (uint16_t x = 0; x < 512; x += 16)
            ASSERT_EQ(layer_cell(0x202000, y, x), tile_of(y, x));
}

TEST(PlayfieldTilemap, MapTileAddressing) {
    SyntheticRom rom = map_rom();
    const uint32_t before = 0x0E0000; // the block of the long before the table
    rom.put32(map - 4, before);
    // For y -16, x 0x30 the tile is row 3, column 15 of the block, at byte 3 * 32 + 30 = 126.
    rom.put16(before + ((0x30 >> 4) & 15) * 32 + 15 * 2, 0x5A5A);
    RoutineHarness h(rom, false);
    fill_layers(0xEEEE);
    draw_map_tile(0x0210, 0x0130, map, 0x208000, 0x20A000);
    EXPECT_EQ(layer_cell(0x208000, 0x0210, 0x0130), tile_of(0x0210, 0x0130));
    EXPECT_EQ(layer_cell(0x20A000, 0x0210, 0x0130), tile_of(0x0210, 0x0130));
    // y = -16: block column -1 of block row 0, the long before the table
    draw_map_tile(0xFFF0, 0x0030, map, 0x202000, 0x202000);
    EXPECT_EQ(layer_cell(0x202000, 0xFFF0, 0x0030), 0x5A5A);
    // bit 9 of y reaches the same cell through the mirror
    EXPECT_EQ(bus_read16(0x202000 + cell_offset(0x0210, 0x0130) + 0x800), 0xEEEE);
    // Both destinations of the second call are the same layer, so its tile counts once.
    EXPECT_EQ(written_cells(0x202000), 1u);
}

TEST(PlayfieldTilemap, ColumnStripBeforeRowStrip) {
    // A map in work RAM whose destination overlaps one of its own tile words: the column strip's
    // first tile lands on the word that the row strip reads for y 80 and y 336, so the row
    // strip shows the column strip's tile only when it runs second.
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    // The column strip's first tile goes to cell offset 31 * 2 = 62, and 428 + 62 = 490 = 15 * 32
    // + 5 * 2. That is the block's word for x tile 15, y tile 5, which the row strip at x 496
    // reads.
    const uint32_t table = 0xFF8100, block = 0xFF8200, dest = block + 428;
    // The window spans 0 to 496 on both axes, so it needs block columns 0 and 1 of block rows 0
    // and 1. All four entries share one block, which is why y 80 and y 336 read the same word.
    for (uint32_t e : {0u, 4u, 64u, 68u})
        h.ram.w32(table + e, block);
    for (uint32_t i = 0; i < 512; i += 2)
        h.ram.w16(block + i, uint16_t(0x1000 + i));
    // Both positions cross from tile 7 to tile 8, so a column strip at y 496 and a row strip at x
    // 496 are due in the same call.
    h.ram.w16(tilemap_stream::stream_y, 128);
    h.ram.w16(tilemap_stream::stream_prev_y, 112);
    h.ram.w16(tilemap_stream::stream_x, 128);
    h.ram.w16(tilemap_stream::stream_prev_x, 112);
    stream_changed_strips(table, dest, dest);
    const uint16_t column_first_tile = 0x1000 + 30; // the tile of (y 496, x 0)
    EXPECT_EQ(h.ram.r16(block + 490), column_first_tile);
    EXPECT_EQ(h.ram.r16(dest + 31 * 64 + 5 * 2), column_first_tile);
    EXPECT_EQ(h.ram.r16(dest + 31 * 64 + 21 * 2), column_first_tile);
    // The neighbouring tile, y 96, still has its original word: only the column strip's first tile
    // lands inside the 512-byte block, as the next is 64 bytes on, at 554.
    EXPECT_EQ(h.ram.r16(dest + 31 * 64 + 6 * 2), 0x1000 + 480 + 12);
}

TEST(PlayfieldTilemapDeathTest, MapReadPastTheProgramRomStops) {
    SyntheticRom rom;
    rom.put32(0x0FFF00, 0x000FFFF0); // a block whose tiles run past the end of the ROM
    auto run = [&] {
        RoutineHarness h(rom, false);
        // x 0xF0 is tile row 15, so the read is at 0x0FFFF0 + 15 * 32 = 0x1001D0, the address in
        // the expected message.
        draw_map_tile(0x0000, 0x00F0, 0x0FFF00, 0x202000, 0x202000);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(3),
                "the program read data where it has none, at 1001D0");
}

} // namespace
