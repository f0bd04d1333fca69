/*
 * Checks the text printers by planting tile words and strings in a synthetic program image,
 * running one printer and reading back the cells it wrote. Strings run down the screen: each
 * character moves the cursor row on by its height, and the column stays. The printers take the
 * string address and the cell address by reference, so the tests also check where both end up.
 * Cells are often filled with 0xEEEE first, so that counting the others shows that nothing else
 * was written.
 */
#include <gtest/gtest.h>

#include "game/text/text.h"
#include "tests/game/text_support.h"

using namespace text_test;

namespace {

constexpr uint32_t string_at = 0x042000;

// The top four bits of a word are its colour, the rest its code: 0x1041 is colour 1 and code 0x41,
// printed as 0x1441 and 0x1541 side by side. Two characters take the cursor from row 5 to row 7,
// and a0 stops on the end word instead of passing it.
TEST(TextFonts, SmallStringCarriesEachWordsColour) {
    SyntheticRom rom;
    plant_small_a(rom, {0x41, 0x42});
    put_words(rom, string_at, {0x1041, 0x2042, 0x0000});
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    set_cursor(h, 5, 10);
    uint32_t a0 = string_at, a1 = 0;
    text_print(a0, a1);
    EXPECT_EQ(cell(5, 10), 0x1441);
    EXPECT_EQ(cell(5, 11), 0x1541);
    EXPECT_EQ(cell(6, 10), 0x2442);
    EXPECT_EQ(cell(6, 11), 0x2542);
    EXPECT_EQ(cells_not(0xEEEE), 4);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 7u);
    EXPECT_EQ(h.ram.r16(text::text_cursor_col), 10u);
    EXPECT_EQ(a0, string_at + 4);
    EXPECT_EQ(a1, text_cell_address(7, 10));
}

// The first word prints without an end test, so even 0x0000 gives one character. After that the
// small font ends on a zero low byte, as in 0x3100, while the big font looks at the low 12 bits:
// 0x0100 prints and 0x5000 ends. Rows differ from characters because a wide big character is two
// rows high and a narrow one a single row.
TEST(TextFonts, StringEnds) {
    struct Case {
        const char* what;
        std::initializer_list<uint16_t> words;
        bool big; // text_print_big (12-bit end field) instead of text_print
        uint32_t printed;
        uint32_t rows;
    } cases[] = {
        {"a zero first word prints", {0x0000, 0x0000}, false, 1, 1},
        {"a zero low byte ends", {0x0041, 0x3100, 0x0041}, false, 1, 1},
        {"the big font goes on at 0x0100", {0x0F02, 0x0100, 0x5000}, true, 2, 3},
        {"the big font ends at 0x5000", {0x0F02, 0x5000}, true, 1, 1},
        {"wide then narrow", {0x0008, 0x0F04, 0x0000}, true, 2, 3},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        put_words(rom, string_at, c.words);
        RoutineHarness h(rom, false);
        set_cursor(h, 3, 30);
        uint32_t a0 = string_at, a1 = 0;
        if (c.big) text_print_big(a0, a1);
        else text_print(a0, a1);
        EXPECT_EQ(a0, string_at + 2 * c.printed) << c.what;
        EXPECT_EQ(h.ram.r16(text::text_cursor_row), 3 + c.rows) << c.what;
        EXPECT_EQ(a1, text_cell_address(3 + c.rows, 30)) << c.what;
    }
}

TEST(TextFonts, BigFontsPlaceTwoByTwo) {
    SyntheticRom rom;
    // font_big_a: the code is the byte offset; 0x0008 wide, 0x0F04 narrow.
    put_words(rom, text::font_big_a + 0x0008, {0x0601, 0x0602, 0x0603, 0x0604});
    put_words(rom, text::font_big_a + 0x0F04, {0x0605, 0x0606});
    // Colour 1 with the wide glyph at offset 0x0008, then colour 2 with the narrow one at 0x0F04.
    // Starting at row 2 they fill rows 2 to 3 and row 4, which leaves the cursor at row 5.
    put_words(rom, string_at, {0x1008, 0x2F04, 0x0000});
    // font_big_b and font_big_c: eight bytes per code.
    put_words(rom, text::font_big_b + 8 * 0x12, {0x0701, 0x0702, 0x0703, 0x0704});
    put_words(rom, text::font_big_c + 8 * 0x13, {0x0801, 0x0802, 0x0803, 0x0804});
    put_words(rom, string_at + 0x10, {0x3012, 0x0000});
    // A big_c string in work RAM prints as from ROM.
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    set_cursor(h, 2, 40);
    uint32_t a0 = string_at, a1 = 0;
    text_print_big(a0, a1);
    EXPECT_EQ(cell(2, 40), 0x1601);
    EXPECT_EQ(cell(2, 41), 0x1602);
    EXPECT_EQ(cell(3, 40), 0x1603);
    EXPECT_EQ(cell(3, 41), 0x1604);
    EXPECT_EQ(cell(4, 40), 0x2605);
    EXPECT_EQ(cell(4, 41), 0x2606);
    EXPECT_EQ(cells_not(0xEEEE), 6);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 5u);

    set_cursor(h, 10, 20);
    a0 = string_at + 0x10;
    text_print_big_b(a0, a1);
    EXPECT_EQ(cell(10, 20), 0x3701);
    EXPECT_EQ(cell(10, 21), 0x3702);
    EXPECT_EQ(cell(11, 20), 0x3703);
    EXPECT_EQ(cell(11, 21), 0x3704);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 12u);

    h.ram.w16(0xFF9100, 0x4013);
    // The same code as the word before, now in colour 5: the word is 0x5013, and its low 12 bits
    // are not zero, so it prints.
    h.ram.w16(0xFF9102, 0x0013 | 0x5000);
    h.ram.w16(0xFF9104, 0x0000);
    set_cursor(h, 0, 0);
    a0 = 0xFF9100;
    // The cell given here decides where the text goes, while the cursor stands at row 0 and still
    // counts the four rows printed.
    a1 = text_cell_address(20, 50);
    text_print_big_c_at(a0, a1);
    EXPECT_EQ(cell(20, 50), 0x4801);
    EXPECT_EQ(cell(21, 51), 0x4804);
    EXPECT_EQ(cell(22, 50), 0x5801);
    EXPECT_EQ(cell(23, 51), 0x5804);
    EXPECT_EQ(a1, text_cell_address(24, 50));
    EXPECT_EQ(a0, 0xFF9104u);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 4u); // counted from the cursor, not the cell
}

TEST(TextFonts, SingleCharactersAndTheOneCellFont) {
    SyntheticRom rom;
    plant_small_b(rom, {0x33});
    plant_small_a(rom, {0x34});
    // This font has one tile word per code, so a character fills a single cell and the code is
    // scaled by 2 instead of 8.
    put_words(rom, text::font_big_d + 2 * 0x123, {0x0901});
    put_words(rom, text::font_big_d + 2 * 0x045, {0x0902});
    put_words(rom, string_at, {0x1123, 0x2045, 0x0000});
    RoutineHarness h(rom, false);
    fill_cells(0xEEEE);
    set_cursor(h, 8, 8);
    uint32_t a1 = text_cell_address(1, 1);
    text_put_char_small_b(0x0033, 0x3000, a1);
    EXPECT_EQ(cell(1, 1), 0x3233);
    EXPECT_EQ(cell(1, 2), 0x3333);
    EXPECT_EQ(a1, text_cell_address(2, 1));
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 9u);

    fill_cells(0xEEEE);
    set_cursor(h, 12, 5);
    uint32_t a0 = string_at;
    // a1 still holds cell (2, 1) from the call above, but printing starts at the cursor, (12, 5).
    text_print_big_d(a0, a1);
    EXPECT_EQ(cell(12, 5), 0x1901);
    EXPECT_EQ(cell(13, 5), 0x2902);
    EXPECT_EQ(cells_not(0xEEEE), 2);
    EXPECT_EQ(h.ram.r16(text::text_cursor_row), 14u);
    EXPECT_EQ(a0, string_at + 4);
}

// Each single-character printer on its own: the tile words at the cell (the cursor cell for
// the at-cursor forms), the cell address handed back and the cursor row after it. The colour
// comes from the argument alone, not from the code word's bits 12-15.
TEST(TextFonts, SingleCharacterPrinters) {
    SyntheticRom rom;
    plant_small_a(rom, {0x34});
    // font_big_a: the code is the byte offset; below 0xF00 four words, from 0xF00 on two.
    put_words(rom, text::font_big_a + 0x0010, {0x0611, 0x0612, 0x0613, 0x0614});
    put_words(rom, text::font_big_a + 0x0F06, {0x0615, 0x0616});
    put_words(rom, text::font_big_b + 8 * 0x21, {0x0721, 0x0722, 0x0723, 0x0724});
    // Code words with extra high bits show what is ignored: 0xF034 prints code 0x34 in the
    // argument's colour, 0xF010 counts as 0x010 and so is wide, and for the second big font 0x2F21
    // selects glyph 0x21.
    struct Case {
        const char* what;
        void (*put)(uint32_t, uint32_t, uint32_t&);
        bool at_cursor;
        uint16_t code;
        std::vector<uint16_t> cells; // row r: columns k, k+1; row r+1: columns k, k+1
    } cases[] = {
        {"small a at the cursor", text_put_char_at_cursor, true, 0xF034, {0x1434, 0x1534}},
        {"small a at a cell", text_put_char, false, 0x0034, {0x1434, 0x1534}},
        {"big a, wide", text_put_big_char, false, 0x0010, {0x1611, 0x1612, 0x1613, 0x1614}},
        {"big a, wide below 0xF00", text_put_big_char, false, 0xF010,
         {0x1611, 0x1612, 0x1613, 0x1614}},
        {"big a, narrow from 0xF00", text_put_big_char, false, 0x0F06, {0x1615, 0x1616}},
        {"big b", text_put_big_char_b, false, 0x2F21, {0x1721, 0x1722, 0x1723, 0x1724}},
    };
    for (const Case& c : cases) {
        RoutineHarness h(rom, false);
        fill_cells(0xEEEE);
        set_cursor(h, 9, 8);
        uint32_t row = c.at_cursor ? 9 : 4, column = c.at_cursor ? 8 : 6;
        uint32_t a1 = c.at_cursor ? 0 : text_cell_address(row, column);
        c.put(c.code, 0x1000, a1);
        // Each row is two cells wide, so four words make two rows and two words make one.
        uint32_t rows = uint32_t(c.cells.size() / 2);
        for (uint32_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(cell(row + i / 2, column + i % 2), c.cells[i]) << c.what << " word " << i;
        EXPECT_EQ(cells_not(0xEEEE), int(c.cells.size())) << c.what;
        EXPECT_EQ(a1, text_cell_address(row + rows, column)) << c.what;
        // The cursor row moves on from 9 even when the character went to the cell at (4, 6).
        EXPECT_EQ(h.ram.r16(text::text_cursor_row), 9 + rows) << c.what;
    }
}

} // namespace
