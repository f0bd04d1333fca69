// The object pool move, the glow pulse, the stored-text unpacking, the fixed background and the
// player's three-letter code in the big font.
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "game/text/text.h"
#include "tests/game/text_support.h"
#include "tests/support/harness.h"

using namespace text_test;

namespace {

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
    bus_write32(0x380BE4, 0x0ABCDEF0); // the colours on both sides of the six stay
    bus_write32(0x380C00, 0x01234567);
    uint32_t d3 = 0;
    pulse_glow_colours(object, d3);
    EXPECT_EQ(h.ram.r16(object + 0x30), 0x0000u);
    EXPECT_EQ(bus_read32(0x380BE4), 0x0ABCDEF0u);
    EXPECT_EQ(bus_read32(0x380C00), 0x01234567u);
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

// The player's code: the cursor from the cabinet's table by the player id, the letters
// through the code table as 0x2000 + letter words.
constexpr uint32_t player_slot = 0xFEC680;
constexpr uint32_t record = 0xFF2860;
constexpr uint8_t codes[3] = {1, 5, 9};
constexpr uint8_t letters[3] = {0x21, 0x25, 0x29};

// The font word of big-font character `letter`, quarter `k`.
uint16_t font_word(uint8_t letter, uint32_t k) { return uint16_t(0x0100 + 4 * letter + k); }

SyntheticRom code_rom() {
    SyntheticRom rom;
    // Three-player cursors at 0x06A416, two-player ones at 0x06A422: row word, column word.
    put_words(rom, 0x06A416, {1, 10, 9, 11, 17, 12});
    put_words(rom, 0x06A422, {3, 30, 11, 31});
    for (uint32_t i = 0; i < 3; ++i) {
        rom.put8(0x06A42A + codes[i], letters[i]);
        for (uint32_t k = 0; k < 4; ++k)
            rom.put16(text::font_big_c + 8 * letters[i] + 2 * k, font_word(letters[i], k));
    }
    return rom;
}

TEST(PlayerCodeText, CursorByCabinetAndPlayerThenTheLetters) {
    struct Case {
        const char* what;
        uint8_t cabinet;
        uint16_t id;
        uint16_t row, column;
    };
    const Case cases[] = {
        {"two-player cabinet, player 1", 0x00, 4, 3, 30},
        {"two-player cabinet, player 2", 0x00, 8, 11, 31},
        {"three-player cabinet, player 1", 0xFF, 4, 1, 10},
        {"three-player cabinet, player 2", 0xFF, 8, 9, 11},
        {"three-player cabinet, player 3", 0xFF, 12, 17, 12},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = code_rom();
        RoutineHarness h(rom, false);
        fill_cells(0xEEEE);
        h.ram.w8(core::three_player_cabinet, c.cabinet);
        h.ram.w16(player_slot + 2, c.id);
        for (uint32_t i = 0; i < 3; ++i) h.ram.w8(record + 0x56 + i, codes[i]);
        h.ram.w16(record + 0x4A, 0x7777);
        set_cursor(h, 0, 0);
        print_player_code_text(player_slot, record);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(h.ram.r16(record + 0x44 + 2 * i), 0x2000 + letters[i])
                << c.what << " letter " << i;
        EXPECT_EQ(h.ram.r16(record + 0x4A), 0u) << c.what << ": the text ends";
        // Each letter two by two, one below the other, from the cursor of the table.
        for (uint32_t i = 0; i < 3; ++i) {
            uint32_t r = c.row + 2 * i;
            EXPECT_EQ(cell(r, c.column), 0x2000 | font_word(letters[i], 0))
                << c.what << " letter " << i;
            EXPECT_EQ(cell(r, c.column + 1), 0x2000 | font_word(letters[i], 1)) << c.what;
            EXPECT_EQ(cell(r + 1, c.column), 0x2000 | font_word(letters[i], 2)) << c.what;
            EXPECT_EQ(cell(r + 1, c.column + 1), 0x2000 | font_word(letters[i], 3)) << c.what;
        }
        EXPECT_EQ(cells_not(0xEEEE), 12) << c.what;
    }
}

} // namespace
