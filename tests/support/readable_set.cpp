#include "tests/support/readable_set.h"

#include <cstring>

#include "game/core/core.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "romset/romset.h"
#include "tests/support/synthetic_rom.h"

namespace readable {
const char* const boot_lines[5] = {"VORLANE TEST SET", "", "A PLANTED FONT", "", "NO GAME DATA"};
const char* const title_lines[2] = {"TITLE SCREEN", "SYNTHETIC ROMS"};
const char* const blink_text_a = "INSERT COIN";
const char* const blink_text_b = "PRESS START";
} // namespace readable

namespace {

// 5x7 letters: seven rows of five columns, '#' for ink.
struct Glyph {
    char c;
    const char* rows[7];
};

constexpr Glyph glyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'$', {"  #  ", " ####", "# #  ", " ### ", "  # #", "#### ", "  #  "}},
};

const Glyph* glyph_of(char c) {
    for (const Glyph& g : glyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// Character numbers: the plain cell, and the tall letter's upper and lower cells.
constexpr uint32_t tall_upper = 0x100, tall_lower = 0x200;

// Sets pen 15 of pixel (x, y) of the portrait picture of character n, the pen the board's own
// font inks with. A tilemap row is a screen column and a tilemap column a screen line counted
// from the bottom, so the cell's raster line is the screen x and its pixel along the line is
// 7 - y. Planes 0 and 1 are the even and odd byte of the low half, planes 2 and 3 the same
// bytes of the high half.
void ink(std::vector<uint8_t>& plain, uint32_t n, int x, int y) {
    int line = x, along = 7 - y;
    size_t at = n * 16 + size_t(line) * 2, high = plain.size() / 2;
    for (size_t byte : {at, at + 1, high + at, high + at + 1})
        plain[byte] |= uint8_t(0x80 >> along);
}

void put_string(SyntheticRom& rom, uint32_t address, const char* text, uint32_t colour) {
    for (const char* p = text; *p; ++p, address += 2)
        rom.put16(address, uint16_t(colour << 12 | readable_code(*p)));
    rom.put16(address, 0);
}

// The inverse of the board's descrambling of one region: the image that descrambles into
// `plain` (big-endian words, blocks of 2,048 words).
std::vector<uint8_t> scrambled(const std::vector<uint8_t>& plain, const DescrambleTables& t) {
    std::vector<uint8_t> out(plain.size());
    size_t words = plain.size() / 2;
    for (size_t i = 0; i < words; ++i) {
        size_t s = (i & ~size_t(0x7FF)) | (t.address_permutation[i & 0x7FF] & 0x7FFu);
        uint16_t want = uint16_t(plain[2 * i] << 8 | plain[2 * i + 1]);
        const uint8_t* r = t.bit_orders[t.bit_order_select[i & 0x7FF] & 7];
        uint16_t w = 0;
        for (int k = 0; k < 16; ++k) // result bit 15 - k came from source bit r[k]
            w |= uint16_t(((want >> (15 - k)) & 1) << (r[k] & 15));
        w ^= t.xor_values[t.xor_select[s & 0x7FF] & 15];
        out[2 * s] = uint8_t(w >> 8);
        out[2 * s + 1] = uint8_t(w);
    }
    return out;
}

} // namespace

uint16_t readable_code(char c) {
    if (c >= 'A' && c <= 'Z') return uint16_t(0x01 + (c - 'A'));
    return uint16_t(static_cast<unsigned char>(c));
}

bool readable_glyph_pixel(char c, int x, int y) {
    const Glyph* g = glyph_of(c);
    if (!g || x < 1 || x > 5 || y < 0 || y > 6) return false;
    return g->rows[y][x - 1] == '#';
}

std::vector<uint8_t> readable_characters(const DescrambleTables& tables, bool scramble) {
    std::vector<uint8_t> plain(rom_region_sizes[rom_region_characters], 0);
    for (const Glyph& g : glyphs) {
        uint32_t n = static_cast<unsigned char>(g.c);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                if (!readable_glyph_pixel(g.c, x, y)) continue;
                ink(plain, n, x, y);
                // Twice as tall: rows 2y and 2y + 1 of 16, the upper cell holding rows 0-7.
                for (int t = 2 * y; t <= 2 * y + 1; ++t)
                    ink(plain, (t < 8 ? tall_upper : tall_lower) + n, x, t & 7);
            }
    }
    return scramble ? scrambled(plain, tables) : plain;
}

std::vector<uint8_t> readable_program() {
    using namespace readable;
    SyntheticRom rom;
    // The attract cycle: the vertical-blank handler, one coin one credit, and demo input
    // streams that last.
    rom.vblank_vector(0x00015A);
    for (uint32_t i = 0; i < 8; ++i) {
        rom.put16(core::coinage_table + 4 * i, 1);
        rom.put16(core::coinage_table + 4 * i + 2, 1);
    }
    rom.put32(0x067BAC, 0x067BE2).put32(0x067BB0, 0x067BFE);
    rom.put32(0x067BB4, 0x067C1A).put32(0x067BB8, 0x067C36);
    for (uint32_t stream : {0x07C000u, 0x07D000u, 0x07E000u, 0x07F000u})
        rom.put32(stream, 0x00000010).put32(stream + 4, 0x7FFFFFFF);

    // The line wipe's routine tables: the task's states 0 (set-up), 4 and 8 (run) and 12
    // (nothing), and a line's states 0 (still), 4 (moving) and 8 (reset). The set-up leads
    // straight to the run: the start would clear the page that the boot page and the title
    // print between the set-up and the next frame, and reset the lines they set moving.
    rom.put32(0x0063A0, 0x0063B2).put32(0x0063A4, 0x006494).put32(0x0063A8, 0x006494);
    rom.put32(0x0063AC, 0x0063B0);
    rom.put32(0x006514, 0x0063B0).put32(0x006518, 0x006550).put32(0x00651C, 0x006524);

    // Text palette (the boot palette, also the first block of the default palette): pen 15 of
    // every colour, entry bytes 0, blue, green, red.
    uint32_t bgr = (text_rgb & 0xFF) << 16 | (text_rgb & 0xFF00) | text_rgb >> 16;
    for (uint32_t colour = 0; colour < 16; ++colour)
        rom.put32(core::boot_palette + 4 * (colour * 16 + 15), bgr);

    // Boot page: plain cells in colour 1 from (boot_row, boot_column) of the line wipe's page,
    // lines one column lower; the wipe slides them onto the text layer.
    uint32_t first_cell = line_wipe::line_wipe_image + boot_row * 128 + boot_column * 2;
    rom.put32(0x07BC92, first_cell).put16(0x07BC96, uint16_t(text_colour << 4));
    rom.put32(0x07BC98, boot_text);
    std::vector<uint8_t> page;
    for (size_t i = 0; i < 5; ++i) {
        if (i) page.push_back(0x01);
        for (const char* p = boot_lines[i]; *p; ++p) page.push_back(uint8_t(*p));
        if (!*boot_lines[i]) page.push_back(' ');
    }
    page.push_back(0x02);
    rom.put_bytes(boot_text, page);

    // Title page: 32 rows of 9 tile words copied to columns 22-30; plain cells.
    constexpr uint32_t title_text_page = 0x07BA52, first_page_column = 22;
    for (size_t l = 0; l < 2; ++l) {
        uint32_t column = title_column - uint32_t(l) - first_page_column;
        const char* text = title_lines[l];
        for (uint32_t i = 0; text[i]; ++i)
            rom.put16(title_text_page + ((title_row + i) * 9 + column) * 2,
                      uint16_t(text_colour << 12 | static_cast<unsigned char>(text[i])));
    }
    // The blinking message in the small font: each code's two tile words, lower cell first.
    for (const Glyph& g : glyphs) {
        uint32_t n = static_cast<unsigned char>(g.c);
        uint32_t entry = text::font_small_a + 4 * readable_code(g.c);
        rom.put16(entry, uint16_t(tall_lower + n)).put16(entry + 2, uint16_t(tall_upper + n));
    }
    put_string(rom, text::blink_text_a, blink_text_a, text_colour);
    put_string(rom, text::blink_text_b, blink_text_b, text_colour);
    return rom.image;
}

std::vector<uint8_t> readable_game_end_program() {
    SyntheticRom rom;
    rom.image = readable_program();
    constexpr uint32_t player_state_table = 0x00B252;
    rom.put32(player_state_table + 4 * 7, 0x00C352);  // down: the life-lost mark, then state 9
    rom.put32(player_state_table + 4 * 9, 0x00C2A8);  // countdown: removal, state 11
    rom.put32(player_state_table + 4 * 11, 0x00C2E8); // nothing
    return rom.image;
}
