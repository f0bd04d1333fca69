/*
 * Checks the number printers by planting digit tables and fonts in a synthetic ROM, printing into
 * a tile map filled with a marker value, and reading the cells back. Binary values become packed
 * BCD in RAM, and the printers take BCD from RAM or from an argument and lay it down a column, one
 * row for each digit. The cases compare the tiles, the count of changed cells and the final
 * cursor, so a stray write fails as surely as a wrong digit. The table-driven printers pick their
 * digit count by a byte offset into a table of entry addresses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/text/text.h"
#include "tests/game/text_support.h"

using namespace text_test;

namespace {

// The entry tables as the game's ROM holds them, and a three-word end list for the top digit.
SyntheticRom number_rom() {
    SyntheticRom rom;
    // Entry offsets 0, 4, 8, 12: two, four, eight and one tile digits; eight, four, two and
    // one glyph digits.
    const uint32_t digits[] = {0x005E06, 0x005DC8, 0x005C62, 0x005E26};
    // The two tables run in different orders: offset 0 means two digits in the first but eight in
    // this one, so an offset cannot be carried from one printer to the other.
    const uint32_t glyphs[] = {0x006286, 0x006306, 0x006348, 0x00636A};
    for (uint32_t i = 0; i < 4; ++i) {
        rom.put32(text::bcd_digit_entry_table + 4 * i, digits[i]);
        rom.put32(text::bcd_b_entry_table + 4 * i, glyphs[i]);
    }
    // The list stops at its third word: the top digit case expects 0x0AB1 and 0x0AB2 in the map
    // and nothing after them.
    put_words(rom, text::bcd_top_digit_tiles, {0x0AB1, 0x0AB2, 0x0A00});
    // All 16 nibble values get a tile, because the glyph printer does not restrict its digits to
    // 0-9.
    for (uint32_t d = 0; d < 16; ++d)
        rom.put16(text::bcd_b_digit_tiles + 2 * d, uint16_t(0x0C00 + d));
    plant_number_fonts(rom);
    return rom;
}

std::vector<uint16_t> column_cells(uint32_t row, uint32_t column, uint32_t count) {
    std::vector<uint16_t> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(cell(row + i, column));
    return out;
}

TEST(TextNumbers, BinaryToBcd) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0}, {9, 9}, {9999, 0x9999}, {10000, 0x10000}, {65535, 0x65535}, {40302, 0x40302}};
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    for (auto [value, bcd] : cases) {
        // The result long starts as all ones, so a conversion that left the upper digits unwritten
        // would fail on small values such as 9.
        h.ram.w32(text::bcd_print_value, 0xFFFFFFFF);
        bin_to_bcd(value);
        EXPECT_EQ(h.ram.r32(text::bcd_print_value), bcd) << value;
    }
}

TEST(TextNumbers, TileDigitEntries) {
    // With a zero top digit, offset 8 prints the seven digits below it and then a 0: 0x01234567
    // gives 1 to 7, then 0. With a nonzero one, 0x12345678 gives 1 to 6, then tile 0x28D plus the
    // attribute, then the ROM's list, whose words do not get the attribute. The shorter entries
    // print the lowest digits only, so 0x47 at offset 12 prints 7.
    struct Case {
        const char* what;
        uint32_t entry_offset;
        uint32_t value;
        std::vector<uint16_t> tiles; // from the cursor cell on
    } cases[] = {
        {"eight places", 8, 0x01234567,
         {0x1031, 0x1032, 0x1033, 0x1034, 0x1035, 0x1036, 0x1037, 0x1030}},
        {"nothing suppressed", 8, 0x00000000,
         {0x1030, 0x1030, 0x1030, 0x1030, 0x1030, 0x1030, 0x1030, 0x1030}},
        {"a top digit ends in the ROM's tiles", 8, 0x12345678,
         {0x1031, 0x1032, 0x1033, 0x1034, 0x1035, 0x1036, 0x128D, 0x0AB1, 0x0AB2}},
        {"four digits", 4, 0x00005678, {0x1035, 0x1036, 0x1037, 0x1038}},
        {"two digits", 0, 0x00000042, {0x1034, 0x1032}},
        {"one digit", 12, 0x00000047, {0x1037}},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = number_rom();
        RoutineHarness h(rom, false);
        fill_cells(0xEEEE);
        set_cursor(h, 4, 33);
        h.ram.w32(text::bcd_print_value, c.value);
        // The address is an output: it starts at 0 and must end at the cell below the last tile,
        // in step with the cursor row.
        uint32_t a1 = 0;
        print_bcd_digits_at_cursor(c.entry_offset, 0x1000, a1);
        uint32_t n = uint32_t(c.tiles.size());
        EXPECT_EQ(column_cells(4, 33, n), c.tiles) << c.what;
        EXPECT_EQ(cells_not(0xEEEE), int(n)) << c.what;
        EXPECT_EQ(h.ram.r16(text::text_cursor_row), 4 + n) << c.what;
        EXPECT_EQ(a1, text_cell_address(4 + n, 33)) << c.what;
    }
}

TEST(TextNumbers, UnknownEntryPrintsNothing) {
    SyntheticRom rom = number_rom();
    // The address is two bytes past the known eight-digit entry, so a near match must not be
    // accepted. The offsets replaced here and below are the ones the two calls use.
    rom.put32(text::bcd_digit_entry_table + 8, 0x005C64);
    rom.put32(text::bcd_b_entry_table + 4, 0x000000);
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    set_cursor(h, 1, 1);
    uint32_t a1 = 0;
    print_bcd_digits_at_cursor(8, 0, a1);
    text_print_bcd_b(0, 4);
    EXPECT_EQ(cells_not(0xEEEE), 0);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 1u);
}

TEST(TextNumbers, GlyphTableDigits) {
    SyntheticRom rom = number_rom();
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    set_cursor(h, 6, 2);
    // A nibble indexes the glyph table directly: 0xA reads 0x0C0A, and attribute 0x2000 makes it
    // 0x2C0A.
    h.ram.w32(text::bcd_print_value_b, 0x0000A3F1); // digits above 9 use the table as it stands
    text_print_bcd_b(0x2000, 4); // offset 4: four digits
    EXPECT_EQ(column_cells(6, 2, 4), (std::vector<uint16_t>{0x2C0A, 0x2C03, 0x2C0F, 0x2C01}));
    EXPECT_EQ(cells_not(0xEEEE), 4);
    // The value is not written again, so this call also shows that the first print left it intact.
    // The upper four digits are zero and are printed, not blanked.
    set_cursor(h, 6, 3);
    text_print_bcd_b(0, 0); // offset 0: eight digits
    EXPECT_EQ(column_cells(6, 3, 8), (std::vector<uint16_t>{0x0C00, 0x0C00, 0x0C00, 0x0C00, 0x0C0A,
                                                            0x0C03, 0x0C0F, 0x0C01}));
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 14u);
}

TEST(TextNumbers, GlyphTableEntries) {
    // Each step of 4 in the offset selects a shorter entry, and the digits kept are the low ones:
    // 0x12345678 at offset 8 prints 7 and 8.
    struct Case {
        uint32_t entry_offset;
        std::vector<uint16_t> tiles; // from the cursor cell on
    } cases[] = {
        {0, {0x1C01, 0x1C02, 0x1C03, 0x1C04, 0x1C05, 0x1C06, 0x1C07, 0x1C08}},
        {4, {0x1C05, 0x1C06, 0x1C07, 0x1C08}},
        {8, {0x1C07, 0x1C08}},
        {12, {0x1C08}},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = number_rom();
        RoutineHarness h(rom, false);
        fill_cells(0xEEEE);
        set_cursor(h, 3, 9);
        h.ram.w32(text::bcd_print_value_b, 0x12345678);
        text_print_bcd_b(0x1000, c.entry_offset);
        uint32_t n = uint32_t(c.tiles.size());
        EXPECT_EQ(column_cells(3, 9, n), c.tiles) << c.entry_offset;
        EXPECT_EQ(cells_not(0xEEEE), int(n)) << c.entry_offset;
        EXPECT_EQ(h.ram.r16(text::text_cursor_row), 3 + n) << c.entry_offset;
    }
}

TEST(TextNumbers, SmallFontNumbers) {
    using V = std::vector<std::string>;
    // Leading zeros become character 0x20, but the lowest digit is printed even when it is zero. A
    // value of 0 therefore shows six blanks, its own 0 and the 0 that is added at the end.
    const V blank6 = {"b20", "b20", "b20", "b20", "b20", "b20"};
    auto join = [](std::initializer_list<V> parts) {
        V out;
        for (const V& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    struct Case {
        const char* what;
        int printer; // 0 bcd_small, 1 bcd_pairs, 2 score_small, 3 bcd8, 4 digit
        uint32_t value;
        V chars;
    } cases[] = {
        {"five", 0, 0x00000005, join({{"a24"}, blank6, {"b35", "b30"}})},
        {"zero", 0, 0x00000000, join({{"a24"}, blank6, {"b30", "b30"}})},
        {"100000", 0, 0x00100000, {"a24", "b20", "b31", "b30", "b30", "b30", "b30", "b30", "b30"}},
        {"d7 ignored", 0, 0x90000203,
         {"a24", "b20", "b20", "b20", "b20", "b32", "b30", "b33", "b30"}},
        {"pairs of zero", 1, 0, {"a24", "b30", "b30", "b30", "b30", "b30", "b30", "b30", "b30"}},
        {"pairs", 1, 0x12345678, {"a24", "b31", "b32", "b33", "b34", "b35", "b36", "b37", "b38"}},
        {"score", 2, 0x91234567, {"a24", "a31", "a32", "a33", "a34", "a35", "a36", "a37", "a30"}},
        {"eight digits", 3, 0x00012340, {"a30", "a30", "a30", "a31", "a32", "a33", "a34", "a30"}},
        {"one digit", 4, 0x0000001B, {"a3B"}},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = number_rom();
        // The one-digit case adds its nibble to 0x30 without a decimal limit: 0x1B keeps 0xB and
        // gives character 0x3B, which needs a glyph of its own here.
        plant_small_a(rom, {0x3B});
        RoutineHarness h(rom, false);
        fill_cells(0xEEEE);
        // The cursor starts far from the printing place. Printers 0, 1 and 4 must move it to the
        // row and column they are given, while printer 3 writes at the address in a1.
        set_cursor(h, 20, 60);
        uint32_t a1 = text_cell_address(3, 50);
        switch (c.printer) {
        case 0: text_print_bcd_small(c.value, 0x3000, 3, 50); break;
        case 1: text_print_bcd_pairs(c.value, 0x3000, 3, 50); break;
        case 2:
            set_cursor(h, 3, 50);
            h.ram.w32(text::bcd_print_value, c.value);
            print_score_small(0x3000);
            break;
        case 3: text_print_bcd8(c.value, 0x3000, a1); break;
        case 4: text_print_digit(c.value, 0x3000, 3, 50); break;
        }
        uint32_t n = uint32_t(c.chars.size());
        EXPECT_EQ(small_chars(3, 50, n, 0x3000), c.chars) << c.what;
        // A small character is two cells wide and one row high, hence two changed cells for each
        // one.
        EXPECT_EQ(cells_not(0xEEEE), int(2 * n)) << c.what;
        if (c.printer != 3) {
            EXPECT_EQ(h.ram.r16(text::text_cursor_row), 3 + n) << c.what;
            EXPECT_EQ(h.ram.r16(text::text_cursor_col), 50u) << c.what;
        } else {
            EXPECT_EQ(a1, text_cell_address(3 + n, 50)) << c.what;
            // Printer 3 advances the cursor row from where it stood, 20 + 8 = 28, although its
            // cells went to rows 3 to 10.
            EXPECT_EQ(h.ram.r16(text::text_cursor_row), 20 + n) << c.what;
        }
        // Printers 0, 1 and 3 leave their argument whole in the shared RAM long, even the top
        // digit that printer 0 does not show. Printer 2 is left out because the test itself stored
        // its value there.
        if (c.printer != 2 && c.printer != 4) {
            EXPECT_EQ(h.ram.r32(text::bcd_print_value), c.value) << c.what;
        }
    }
}

} // namespace
