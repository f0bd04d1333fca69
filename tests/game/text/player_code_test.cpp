// The player's three-letter code in the big font: the cursor from the cabinet's table by the
// player id, the letters through the code table as 0x2000 + letter words.
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "game/text/text.h"
#include "tests/game/text_support.h"

using namespace text_test;

namespace {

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
        for (uint32_t k = 0; k < 4; ++k) rom.put16(text::font_big_c + 8 * letters[i] + 2 * k, font_word(letters[i], k));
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
            EXPECT_EQ(h.ram.r16(record + 0x44 + 2 * i), 0x2000 + letters[i]) << c.what << " letter " << i;
        EXPECT_EQ(h.ram.r16(record + 0x4A), 0u) << c.what << ": the text ends";
        // Each letter two by two, one below the other, from the cursor of the table.
        for (uint32_t i = 0; i < 3; ++i) {
            uint32_t r = c.row + 2 * i;
            EXPECT_EQ(cell(r, c.column), 0x2000 | font_word(letters[i], 0)) << c.what << " letter " << i;
            EXPECT_EQ(cell(r, c.column + 1), 0x2000 | font_word(letters[i], 1)) << c.what;
            EXPECT_EQ(cell(r + 1, c.column), 0x2000 | font_word(letters[i], 2)) << c.what;
            EXPECT_EQ(cell(r + 1, c.column + 1), 0x2000 | font_word(letters[i], 3)) << c.what;
        }
        EXPECT_EQ(cells_not(0xEEEE), 12) << c.what;
    }
}

} // namespace
