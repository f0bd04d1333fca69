#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "board/registry.h"
#include "game/core/core.h"
#include "tests/support/harness.h"

using namespace core;

namespace {

// Each clear called by its 68000 address through the computed-call registry: the 4 KB from
// each of its bases cleared and nothing else, a0 handed back 0x1000 beyond its last base, the
// low word of d0 at 0xFFFF with its high word kept, the other registers as they were.
TEST(CoreVideoClear, ClearsByAddressHandBackTheirRegisters) {
    // lea, count, 1024 x (clr.l 20 + dbf 10), the last dbf 14, rts
    const uint64_t one = 12 + 8 + 1024 * (20 + 10) + 4 + 16;
    struct Case {
        uint32_t address;
        std::vector<uint32_t> bases;
        uint64_t cycles;
    };
    const Case cases[] = {
        {0x0008CA, {0x200000}, one},
        {0x0008D4, {0x202000}, one},
        {0x0008DE, {0x208000}, one},
        {0x0008E8, {0x20A000}, one},
        // bsr.s 18 to each of the first two, then on into the third, whose rts returns
        {0x0008BE, {0x202000, 0x208000, 0x20A000}, 18 + one + 18 + one + one},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        for (uint32_t a : {0x200000u, 0x202000u, 0x208000u, 0x20A000u})
            for (uint32_t o = 0; o < 0x1000; o += 2) bus_write16(a + o, 0x5555);
        M68kThunk thunk = m68k_registry_lookup(c.address);
        ASSERT_NE(thunk, nullptr) << std::hex << c.address;
        M68kRegs r{};
        for (int i = 0; i < 8; ++i) {
            r.d[i] = 0x12340000u + uint32_t(i);
            r.a[i] = 0x00560000u + uint32_t(i);
        }
        const M68kRegs before = r;
        h.mark();
        thunk(r);
        EXPECT_EQ(h.cycles(), c.cycles) << std::hex << c.address;
        EXPECT_EQ(r.a[0], c.bases.back() + 0x1000) << std::hex << c.address;
        EXPECT_EQ(r.d[0], 0x1234FFFFu) << std::hex << c.address;
        for (int i = 1; i < 8; ++i) {
            EXPECT_EQ(r.d[i], before.d[i]) << std::hex << c.address << " d" << i;
            EXPECT_EQ(r.a[i], before.a[i]) << std::hex << c.address << " a" << i;
        }
        for (uint32_t a : {0x200000u, 0x202000u, 0x208000u, 0x20A000u}) {
            bool cleared = std::find(c.bases.begin(), c.bases.end(), a) != c.bases.end();
            uint16_t expect = cleared ? 0 : 0x5555;
            EXPECT_EQ(bus_read16(a), expect) << std::hex << c.address << " " << a;
            EXPECT_EQ(bus_read16(a + 0xFFE), expect) << std::hex << c.address << " " << a;
        }
    }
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
