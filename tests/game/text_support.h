// Shared pieces of the text layer tests: cell access, planted font entries whose tile words
// name their font and code, and the decoding of printed characters.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/text/text.h"
#include "tests/support/harness.h"

namespace text_test {

inline uint32_t text_cell_address(uint32_t row, uint32_t column) {
    return 0x200000 + row * 128 + column * 2;
}
inline uint16_t cell(uint32_t row, uint32_t column) {
    return bus_read16(text_cell_address(row, column));
}
inline void fill_cells(uint16_t v) {
    for (uint32_t i = 0; i < 0x1000; i += 2) bus_write16(0x200000 + i, v);
}
// Cells that differ from `v`.
inline int cells_not(uint16_t v) {
    int n = 0;
    for (uint32_t i = 0; i < 0x1000; i += 2) n += bus_read16(0x200000 + i) != v;
    return n;
}

inline void set_cursor(const RoutineHarness& h, uint16_t row, uint16_t column) {
    h.ram.w16(text::text_cursor_row, row);
    h.ram.w16(text::text_cursor_col, column);
}

inline void put_words(SyntheticRom& rom, uint32_t address, std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) {
        rom.put16(address, w);
        address += 2;
    }
}

// Planted two-word entries: font_small_a code c holds 0x0400 + c, 0x0500 + c; font_small_b
// code c holds 0x0200 + c, 0x0300 + c.
inline void plant_small_a(SyntheticRom& rom, std::initializer_list<uint8_t> codes) {
    for (uint8_t c : codes)
        put_words(rom, text::font_small_a + 4u * c, {uint16_t(0x0400 + c), uint16_t(0x0500 + c)});
}
inline void plant_small_b(SyntheticRom& rom, std::initializer_list<uint8_t> codes) {
    for (uint8_t c : codes)
        put_words(rom, text::font_small_b + 4u * c, {uint16_t(0x0200 + c), uint16_t(0x0300 + c)});
}
// The digits, blank and mark of the small-font number printers in both fonts.
inline void plant_number_fonts(SyntheticRom& rom) {
    for (uint8_t c : {0x20, 0x24, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39}) {
        plant_small_a(rom, {c});
        plant_small_b(rom, {c});
    }
}

// The characters of a small-font line from (row, column) on: "a" or "b" for the font, then the
// code in hex, each checked for the colour and the upper cell; "?" where the cells match no
// planted entry.
inline std::vector<std::string> small_chars(uint32_t row, uint32_t column, uint32_t count,
                                            uint16_t colour) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t lower = cell(row + i, column), upper = cell(row + i, column + 1);
        char text[8] = "?";
        uint16_t body = uint16_t(lower & ~colour);
        if ((lower & colour) == colour && (upper & ~colour) == body + 0x100) {
            if ((body & 0xFF00) == 0x0400) snprintf(text, sizeof text, "a%02X", body & 0xFF);
            if ((body & 0xFF00) == 0x0200) snprintf(text, sizeof text, "b%02X", body & 0xFF);
        }
        out.push_back(text);
    }
    return out;
}

// The fonts and blink texts of the HUD jobs and the messages, and the line-wipe task's state
// table, every state a bare return.
inline SyntheticRom hud_rom() {
    SyntheticRom rom;
    for (uint32_t i = 0; i < 4; ++i) rom.put32(0x0063A0 + 4 * i, 0x0063B0);
    plant_small_a(rom, {0x41, 0x42});
    plant_number_fonts(rom);
    put_words(rom, text::blink_text_a, {0x1041, 0x1041, 0x0000});
    put_words(rom, text::blink_text_b, {0x2042, 0x0000});
    return rom;
}

} // namespace text_test
