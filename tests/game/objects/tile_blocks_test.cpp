#include <utility>

#include "tests/game/objects_fixture.h"

using namespace objects_test;

namespace {

constexpr uint32_t source = 0x32000;
constexpr uint32_t layer2 = 0x202000, layer3 = 0x208000, layer4 = 0x20A000;

// Block 4: w x h tiles at `start`; source word at row i, column j is 0x1000 + 32 i + j.
SyntheticRom block_rom(uint8_t w, uint8_t h, uint16_t start) {
    SyntheticRom rom;
    rom.put32(tile_block_table + 4, 0x33000);
    rom.put8(0x33000, w).put8(0x33001, h).put32(0x33002, source).put16(0x33006, start);
    for (uint32_t i = 0; i < 40; ++i)
        for (uint32_t j = 0; j < 16; ++j)
            rom.put16(source + 32 * i + 2 * j, uint16_t(0x1000 + 32 * i + j));
    return rom;
}

uint16_t tile(uint32_t base, uint32_t row, uint32_t column) {
    return bus_read16(base + row * 64 + column * 2);
}

TEST(ObjectsTileBlocks, WrapsWithinRowsAndColumns) {
    struct Case {
        const char* name;
        uint8_t w, h;
        uint32_t row, column;                // start cell
        uint32_t check_row, check_column;    // a cell that must hold the block's (i, j) tile
        uint32_t i, j;
    };
    const Case cases[] = {
        {"column wraps in its row", 4, 1, 5, 30, 5, 1, 0, 3},
        {"row wraps to row 0", 2, 3, 31, 0, 1, 1, 2, 1},
        {"row length 20: tile 17 of row 0 is source row 1, tile 1", 20, 2, 0, 0, 0, 17, 1, 1},
        {"first cell", 1, 1, 7, 9, 7, 9, 0, 0},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = block_rom(c.w, c.h, uint16_t(c.row * 64 + c.column * 2));
        RoutineHarness h(rom);
        uint32_t a3 = 0;
        draw_tile_block_pf2(4, a3);
        EXPECT_EQ(a3, 0x33008u) << c.name;
        uint16_t expect = uint16_t(0x1000 + 32 * c.i + c.j);
        EXPECT_EQ(tile(layer3, c.check_row, c.check_column), expect) << c.name;
        EXPECT_EQ(tile(layer4, c.check_row, c.check_column), expect) << c.name;
    }
    // Exactly w tiles per row and h rows are written.
    SyntheticRom rom = block_rom(3, 2, 0);
    RoutineHarness h(rom);
    uint32_t a3 = 0;
    draw_tile_block_pf1(4, a3);
    EXPECT_EQ(tile(layer2, 0, 2), 0x1002);
    EXPECT_EQ(tile(layer2, 0, 3), 0);
    EXPECT_EQ(tile(layer2, 1, 2), 0x1022);
    EXPECT_EQ(tile(layer2, 2, 0), 0);
}

TEST(ObjectsTileBlocks, MirroredStartOffset) {
    SyntheticRom rom = block_rom(2, 2, 0x0800 + 3 * 64);
    RoutineHarness h(rom);
    uint32_t a3 = 0;
    draw_tile_block_pf1(4, a3);
    EXPECT_EQ(tile(layer2, 3, 0), 0x1000);
    EXPECT_EQ(tile(layer2, 3, 1), 0x1001);
    EXPECT_EQ(tile(layer2, 4, 0), 0x1020);
}

// The start offset word indexes the layers as the board adds it (0(a1,d4.w)), sign-extended:
// 0x800A puts the first tile 0x7FF6 below each layer, the text layer and layer 2 for the
// playfield 2 pair; the next one is back in the row (the offset masked to its 64 cells).
TEST(ObjectsTileBlocks, StartOffsetWordOfTheSignBitReachesBelowTheLayers) {
    struct Case {
        uint16_t start;
        int32_t first; // where the first tile goes, from each layer
    };
    const Case cases[] = {{0x000A, 0x000A}, {0x800A, 0x800A - 0x10000}};
    for (const Case& c : cases) {
        SyntheticRom rom = block_rom(2, 1, c.start);
        RoutineHarness h(rom);
        uint32_t a3 = 0;
        draw_tile_block_pf2(4, a3);
        for (uint32_t base : {layer3, layer4}) {
            EXPECT_EQ(bus_read16(uint32_t(int32_t(base) + c.first)), 0x1000)
                << std::hex << c.start << " " << base;
            EXPECT_EQ(tile(base, 0, 6), 0x1001) << std::hex << c.start << " " << base;
        }
    }
}

TEST(ObjectsTileBlocks, EraseWritesZerosWithoutTheSource) {
    SyntheticRom rom = block_rom(2, 2, 0);
    rom.put32(0x33002, 0x00FF0000); // a source outside ROM and RAM is never read
    RoutineHarness h(rom);
    for (uint32_t base : {layer3, layer4})
        for (uint32_t k = 0; k < 3; ++k)
            bus_write16(base + k * 2, 0x7777), bus_write16(base + 64 + k * 2, 0x7777);
    uint32_t a3 = 0;
    erase_tile_block(4, layer3, layer4, a3);
    for (uint32_t base : {layer3, layer4}) {
        EXPECT_EQ(tile(base, 0, 0), 0);
        EXPECT_EQ(tile(base, 1, 1), 0);
        EXPECT_EQ(tile(base, 0, 2), 0x7777);
    }
    EXPECT_EQ(a3, 0x33008u);
}

TEST(ObjectsTileBlocks, ZeroCountsAreEmpty) {
    for (auto wh : {std::pair<uint8_t, uint8_t>{0, 3}, {3, 0}}) {
        SyntheticRom rom = block_rom(wh.first, wh.second, 0);
        RoutineHarness h(rom);
        uint32_t a3 = 0;
        draw_tile_block_pf1(4, a3);
        for (uint32_t k = 0; k < 0x800; k += 2) ASSERT_EQ(bus_read16(layer2 + k), 0) << k;
        EXPECT_LT(h.cycles(), 400u);
    }
}

} // namespace
