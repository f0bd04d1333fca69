// A synthetic set whose pictures a person can read: a small attract program whose boot page,
// title texts and blinking message are plain words, a font of 8x8 letters and digits in the
// character graphics, and a text palette. make_synthetic_set --readable writes it, and the
// whole-program picture tests run on it.
//
// The character graphics hold, besides blank character 0:
// - characters 0x20-0x5F: the letter of that ASCII code, one 8x8 cell, pen 15 (the board's
//   own font inks with pen 15, and the host's texts draw that pen as ink);
// - characters 0x120-0x15F and 0x220-0x25F: the same letter twice as tall, upper and lower
//   cell, for the small font, whose codes are readable_code(letter).
// The region is stored scrambled through the inverse of the board's character descrambling,
// so the set's loader turns it back into these glyphs whatever the descrambling tables are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "romset/romset.h"

// Where the readable program puts its texts (text tilemap rows and columns, and ROM
// addresses the game reads them from). The boot page and the title page are printed into the
// line wipe's page and slide onto the text layer at those places.
namespace readable {
constexpr uint32_t boot_row = 4, boot_column = 30; // the boot page's first character
constexpr uint32_t boot_text = 0x07BD00;
extern const char* const boot_lines[5]; // the boot page, one text tilemap column apart

constexpr uint32_t title_row = 8, title_column = 28; // the title page's first line
extern const char* const title_lines[2];             // one column apart
extern const char* const blink_text_a;               // row 7, column 9, small font
extern const char* const blink_text_b;
constexpr uint32_t text_colour = 1; // every text: colour 1, pen 15 (yellow on black)
constexpr uint32_t text_rgb = 0xFFFF00;
} // namespace readable

// The small font's code of a character (letters A-Z at 0x01-0x1A, digits at 0x30-0x39, the
// space 0x20 and a few signs at their ASCII codes).
uint16_t readable_code(char c);

// Pixel (x, y) of the 8x8 glyph of `c` as the portrait screen shows it (x to the right, y
// downward): true where the letter has ink.
bool readable_glyph_pixel(char c, int x, int y);

// The 1 MB program image.
std::vector<uint8_t> readable_program();
// The same program with the player states that take a timed-out player out of the game: the
// time-out's state 7 waits out the down countdown and, with no life left, turns into state 9,
// whose countdown takes the player off the field (state 11, which does nothing). A credited
// game on it ends once the round's timer has run out and the continue countdown is over.
std::vector<uint8_t> readable_game_end_program();
// The 128 KB character region: as the ROM holds it (scrambled, so that descrambling through
// `tables` yields the glyphs), or the glyphs themselves.
std::vector<uint8_t> readable_characters(const DescrambleTables& tables = descramble_tables_a,
                                         bool scramble = true);
