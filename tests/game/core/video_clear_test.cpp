#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/core/core.h"
#include "tests/support/harness.h"

using namespace core;

namespace {

TEST(CoreVideoClear, ClearsAreExact4KBlocks) {
    struct Case {
        void (*clear)();
        uint32_t base;
    };
    const Case cases[] = {{clear_text_tilemap, 0x200000}, {clear_tile_ram_1, 0x202000},
                          {clear_tile_ram_2, 0x208000}, {clear_tile_ram_3, 0x20A000}};
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        for (uint32_t a : {0x200000u, 0x202000u, 0x208000u, 0x20A000u})
            for (uint32_t o = 0; o < 0x800; o += 2) bus_write16(a + o, 0x5555);
        h.mark();
        c.clear();
        for (uint32_t a : {0x200000u, 0x202000u, 0x208000u, 0x20A000u}) {
            uint16_t expect = a == c.base ? 0 : 0x5555;
            EXPECT_EQ(bus_read16(a), expect) << std::hex << c.base << " " << a;
            EXPECT_EQ(bus_read16(a + 0x7FE), expect) << std::hex << c.base << " " << a;
        }
        // lea, count, 1024 x (clr.l 20 + dbf), the last dbf 14, rts
        EXPECT_EQ(h.cycles(), 12u + 8 + 1024 * 30 + 4 + 16);
    }
}

TEST(CoreVideoClear, PlayfieldClearLeavesTheTextLayer) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    bus_write16(0x200100, 0x1234);
    for (uint32_t a : {0x202000u, 0x208000u, 0x20A000u}) bus_write16(a + 0x100, 0x1234);
    clear_playfield_tilemaps();
    EXPECT_EQ(bus_read16(0x200100), 0x1234);
    for (uint32_t a : {0x202000u, 0x208000u, 0x20A000u}) EXPECT_EQ(bus_read16(a + 0x100), 0);
}

TEST(CoreVideoClear, CopyTileBlockSkips32BytesPerRow) {
    SyntheticRom rom;
    for (uint32_t i = 0; i < 16; ++i) rom.put32(0x0C1E00 + 4 * i, 0x11110000u + i);
    RoutineHarness h(rom);
    struct Case {
        uint32_t rows, longs, dest_end;
    };
    const Case cases[] = {{0, 0, 0x202000 + 36}, {1, 1, 0x202000 + 2 * (8 + 32)}};
    for (const Case& c : cases) {
        uint32_t a0 = 0x0C1E00, a1 = 0x202000;
        copy_tile_block(c.rows, c.longs, a0, a1);
        EXPECT_EQ(a1, c.dest_end);
        EXPECT_EQ(a0, 0x0C1E00 + 4 * (c.rows + 1) * (c.longs + 1));
        EXPECT_EQ(bus_read32(0x202000), 0x11110000u);
    }
    // The second row of the 2 x 2 case starts 8 + 32 bytes after the first.
    EXPECT_EQ(bus_read32(0x202000 + 40), 0x11110002u);
    EXPECT_EQ(bus_read32(0x202000 + 44), 0x11110003u);
}

TEST(CoreVideoClear, LongListSkipsAndStopsAtTheMark) {
    struct Case {
        std::vector<uint32_t> list;
        uint32_t src_end, dest_end;
        std::vector<std::pair<uint32_t, uint32_t>> written; // offset, long
    };
    const Case cases[] = {
        {{0x80000000u}, 0, 0, {}},
        {{0x02123456u, 0xFF000000u}, 4, 12, {{8, 0x02123456u}}},
        {{0x00000001u, 0x01000002u, 0x80000000u}, 8, 12, {{0, 1}, {8, 0x01000002u}}},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        for (size_t i = 0; i < c.list.size(); ++i) rom.put32(0x050000 + 4 * uint32_t(i), c.list[i]);
        RoutineHarness h(rom);
        uint32_t d0 = 0, a0 = 0x050000, a1 = 0x380100;
        copy_long_list(d0, a0, a1);
        EXPECT_EQ(d0, 0xFFFFFFFFu);
        EXPECT_EQ(a0, 0x050000 + c.src_end);
        EXPECT_EQ(a1, 0x380100 + c.dest_end);
        for (auto [o, v] : c.written) EXPECT_EQ(bus_read32(0x380100 + o), v);
        if (c.written.empty()) {
            EXPECT_EQ(bus_read32(0x380100), 0u);
        }
    }
}

TEST(CoreVideoClear, Copy1KMovesBothRegisters) {
    SyntheticRom rom;
    for (uint32_t i = 0; i < 256; ++i) rom.put32(0x0EB000 + 4 * i, 0x00010203u * i);
    RoutineHarness h(rom);
    uint32_t a0 = 0x0EB000, a1 = 0x380400;
    copy_1k_block(a0, a1);
    EXPECT_EQ(a0, 0x0EB400u);
    EXPECT_EQ(a1, 0x380800u);
    EXPECT_EQ(bus_read32(0x380400 + 4 * 255), 0x00010203u * 255);
}

} // namespace
