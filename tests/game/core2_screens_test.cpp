// The boot page printer and lines, the object pool move, the glow pulse, the stored-text
// unpacking and the fixed background.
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
        {"ends after a character", {'A', 'B', 0x02, 'C'}, {{0x200114, 0x3141}, {0x200194, 0x3142}, {0x200214, 0}}},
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

TEST(Core2Screens, MoveObjectToPool) {
    // Pool value 3: descriptor at 0x01004E + 6 with three slots from 0xFEE360.
    SyntheticRom rom;
    rom.put32(0x010054, 0xFEE360).put16(0x010058, 2).put16(0x01005A, 0x60);
    struct Case {
        const char* name;
        uint16_t used[3];
        uint32_t target;
    };
    const Case cases[] = {{"first free", {0, 0, 0}, 0xFEE360},
                          {"skips used slots", {8, 0, 0}, 0xFEE3C0},
                          {"last slot", {8, 8, 0}, 0xFEE420},
                          {"pool full", {8, 8, 8}, 0}};
    for (const Case& c : cases) {
        RoutineHarness h(rom);
        for (int i = 0; i < 3; ++i) h.ram.w16(0xFEE360 + 0x60 * i, c.used[i]);
        const uint32_t source = 0xFED160;
        for (uint32_t i = 0; i < 0x60; ++i) h.ram.w8(source + i, uint8_t(i + 0x40));
        uint32_t d0 = 3, a1 = 0;
        move_object_to_pool(d0, source, a1);
        if (!c.target) {
            EXPECT_EQ(d0, 0u) << c.name;
            EXPECT_EQ(a1, source) << c.name;
            EXPECT_EQ(h.ram.r16(source), 0x4041u) << c.name;
            continue;
        }
        EXPECT_EQ(d0, 0xFFFFFFFFu) << c.name;
        EXPECT_EQ(a1, c.target) << c.name;
        EXPECT_EQ(h.ram.r16(c.target), 0x4041u) << c.name; // the handler id goes along
        EXPECT_EQ(h.ram.r8(c.target + 0x5F), 0x9Fu) << c.name;
        EXPECT_EQ(h.ram.r16(source), 0u) << c.name;
    }
}

TEST(Core2Screens, GlowPulseStepsThePhase) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    const uint32_t object = 0xFED160;
    h.ram.w16(object + 0x30, 0xFE00);
    uint32_t d3 = 0;
    pulse_glow_colours(object, d3);
    EXPECT_EQ(h.ram.r16(object + 0x30), 0x0000u);
    // Six colours 8 steps apart in red, green and blue 0.
    uint32_t first = bus_read32(0x380BE8);
    EXPECT_EQ(first & 0xFFFFFF00u, 0u);
    for (uint32_t i = 1; i < 6; ++i)
        EXPECT_EQ(bus_read32(0x380BE8 + 4 * i), uint8_t(first + 8 * i)) << i;
}

TEST(Core2Screens, BothGlowPulseCopiesRunThePulseAsAStateRoutine) {
    // Speed byte 0xB8: table 8, values times 32. Direction 0x10 reads entry 4 of the table.
    struct Case {
        uint32_t address;
        uint32_t x_entry;
    };
    for (Case c : {Case{0x0612E6, 0x00030000}, Case{0x068294, 0x00030000},
                   Case{0x0612E6, 0xFFFD0000}, Case{0x068294, 0xFFFD0000}}) {
        SyntheticRom rom;
        rom.put32(0x001C56 + 4 * 8, 0x071000);
        rom.put32(0x071000 + 0x10, c.x_entry).put32(0x071000 + 0x10 + 64, 0x00010000);
        RoutineHarness h(rom);
        ASSERT_EQ(m68k_registry_build(), nullptr);
        const uint32_t object = 0xFED160;
        h.ram.w16(object + 0x30, 0x1000);
        M68kRegs regs{};
        regs.a[0] = object;
        m68k_registry_lookup(c.address)(regs);
        EXPECT_EQ(h.ram.r16(object + 0x30), 0x1200u) << std::hex << c.address;
        EXPECT_EQ(regs.d[3], 0x00200000u) << std::hex << c.address;
        // X = +-3.0 x 32: integer byte 0x60 or 0xA0, magnitude 0x60, plus 32.
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(bus_read32(0x380BE8 + 4 * i), 0x80u + 8 * i)
                << std::hex << c.address << " " << i;
    }
}

TEST(Core2Screens, StoredTextUnpacksTheCharacterAndColour) {
    // The stored words carry the text offset of the set's data file, whatever its value.
    SyntheticRom rom;
    for (uint32_t k = 0; k < 64; ++k) rom.put16(0x070200 + 2 * k, stored_text_offset);
    rom.put16(0x070200, uint16_t(0x5AB7 + stored_text_offset));
    rom.put16(0x07027E, uint16_t(0xF123 + stored_text_offset));
    RoutineHarness h(rom);
    fill_ffa000_table(0x070200);
    EXPECT_EQ(h.ram.r16(0xFFA000), 0x50ABu);
    EXPECT_EQ(h.ram.r16(0xFFA002), 0u);
    EXPECT_EQ(h.ram.r16(0xFFA07E), 0xF012u);
}

TEST(Core2Screens, FixedBackgroundLeavesStreamingOn) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    draw_background_from_fixed_map();
    EXPECT_EQ(h.ram.r8(0xFF2953), 0x0Bu);
    EXPECT_EQ(h.ram.r32(0xFF2938), 0x0C0000u);
    EXPECT_EQ(h.ram.r32(0xFF2940), 0x0C0680u);
}

} // namespace
