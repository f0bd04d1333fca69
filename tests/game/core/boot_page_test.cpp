// The boot page printer and lines.
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t header = 0x070000, text = 0x070100;

struct PageCase {
    const char* name;
    std::vector<uint8_t> bytes;
    // Expected tile words at (row, column) cells of the text layer; 0 for none.
    std::vector<std::pair<uint32_t, uint16_t>> cells;
};

TEST(Core2Screens, TextPagePrintsAndBreaksLines) {
    // The page starts at row 2, column 10 (0x200000 + 2 x 128 + 10 x 2), attribute 0x31.
    const PageCase cases[] = {
        {"ends after a character", {'A', 'B', 0x02, 'C'},
         {{0x200114, 0x3141}, {0x200194, 0x3142}, {0x200214, 0}}},
        {"0x02 after a break is printed", {'A', 0x01, 0x02, 'B', 0x02},
         {{0x200114, 0x3141}, {0x200112, 0x3102}, {0x200192, 0x3142}}},
        {"two breaks step two columns back", {'A', 0x01, 0x01, 'B', 0x02},
         {{0x200114, 0x3141}, {0x200110, 0x3142}}},
    };
    for (const PageCase& c : cases) {
        SyntheticRom rom;
        rom.put32(header, 0x200114).put16(header + 4, 0x0031).put32(header + 6, text);
        rom.put_bytes(text, c.bytes);
        RoutineHarness h(rom);
        print_text_page(0, header);
        for (auto [address, tile] : c.cells) EXPECT_EQ(bus_read16(address), tile) << c.name;
    }
}

TEST(Core2Screens, BootLinesStartInTurnAndStay) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    setup_boot_lines();
    EXPECT_EQ(h.ram.r16(0xFEC3DE), 0xFFF8u);
    EXPECT_EQ(h.ram.r32(0xFEC1D6), 0xFF040000u);
    EXPECT_EQ(h.ram.r32(0xFEC1DA), 0x00FC0000u);
    EXPECT_EQ(h.ram.r32(0xFEC27A), 0xFFFA0000u);
    for (int call = 1; call <= 257; ++call) {
        step_boot_lines();
        for (int i = 4; i < 40; ++i)
            EXPECT_EQ(h.ram.r8(0xFEC3B6 + i) == 4, call >= 2 * i - 7) << call << " line " << i;
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(h.ram.r8(0xFEC3B6 + i), 0) << "line " << i;
    // A line that arrived at 0 has its speed and position cleared and stays.
    h.ram.w32(0xFEC1D6 + 4 * 7, 0x0000'8000);
    h.ram.w32(0xFEC276 + 4 * 7, 0x0006'0000);
    step_boot_lines();
    step_boot_lines();
    EXPECT_EQ(h.ram.r32(0xFEC1D6 + 4 * 7), 0u);
    EXPECT_EQ(h.ram.r32(0xFEC276 + 4 * 7), 0u);
}

} // namespace
