// Whole-program pictures of the readable synthetic set: the program, run on a set with a
// planted font, texts and palette, shows the boot notice page, the title page and the title
// screen's blinking message as readable letters at their text tilemap places, and nothing
// else; the title page slides in through the line wipe; the host's menu texts are legible.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "romset/romset.h"
#include "tests/host/program_support.h"
#include "tests/support/readable_set.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

// The expected picture: black, with the texts' ink in the text colour. A text tilemap cell
// (row, column) is the portrait square from x = 8 (row - 1), y = 319 - (8 column + 7).
struct Expected {
    std::vector<uint32_t> rgb = std::vector<uint32_t>(240 * 320, 0);
    void ink(int x, int y) {
        if (x >= 0 && x < 240 && y >= 0 && y < 320) rgb[size_t(y) * 240 + x] = readable::text_rgb;
    }
    // A plain 8x8 letter.
    void cell(char c, uint32_t row, uint32_t column) {
        int x0 = 8 * (int(row) - 1), y0 = 319 - (8 * int(column) + 7);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (readable_glyph_pixel(c, x, y)) ink(x0 + x, y0 + y);
    }
    // A small-font letter: twice as tall, its upper cell in column + 1.
    void tall(char c, uint32_t row, uint32_t column) {
        int x0 = 8 * (int(row) - 1), y0 = 319 - (8 * int(column + 1) + 7);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                if (readable_glyph_pixel(c, x, y / 2)) ink(x0 + x, y0 + y);
    }
};

// The number of pixels of the shot that differ from the expected picture, in the screen lines
// y_first to y_last, or -1 when the shot could not be read.
int differences(const std::string& shot, const Expected& want, int y_first = 0, int y_last = 319) {
    Bmp bmp;
    if (!read_bmp(shot, bmp) || bmp.width != 240 || bmp.height != 320) return -1;
    int n = 0;
    for (int y = y_first; y <= y_last; ++y)
        for (int x = 0; x < 240; ++x) n += bmp.pixel(x, y) != want.rgb[size_t(y) * 240 + x];
    return n;
}

// The title page's two lines, `shift` text rows further along their columns than their place
// (the rows that the shift carries past the column's last row show nothing).
void add_title(Expected& want, uint32_t shift) {
    for (uint32_t l = 0; l < 2; ++l) {
        const char* text = readable::title_lines[l];
        for (uint32_t i = 0; text[i]; ++i)
            if (readable::title_row + i + shift < 32)
                want.cell(text[i], readable::title_row + i + shift, readable::title_column - l);
    }
}
// The screen lines of the title page's two text columns.
constexpr int title_y_first = 319 - (8 * int(readable::title_column) + 7);
constexpr int title_y_last = 319 - 8 * int(readable::title_column - 1);

class ReadablePicture : public ::testing::Test {
protected:
    TempFolder folder{"readable_picture"};
    std::string program;

    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        SyntheticSetOptions options;
        options.readable = true;
        ASSERT_EQ(write_synthetic_set(folder / "set", options), "");
        // The program runs from a folder of its own, where it keeps its top score and replays.
        std::filesystem::create_directories(folder / "program");
        program = folder / "program/vorlane";
        std::error_code ec;
        std::filesystem::copy_file(VORLANE_PROGRAM, program, ec);
        ASSERT_FALSE(ec) << ec.message();
        write_text(folder / "x.ini", "[game]\ncheck_updates = off\n[video]\npanels = off\n"
                                     "crt = off\n[window]\nscale = 1\n");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    int shot(int frame, const std::string& path, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {program, "--hidden", "--no-sound", "--settings",
                                         folder / "x.ini", "--shot", std::to_string(frame), path};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(folder / "set");
        return run_program(args);
    }
};

} // namespace

TEST_F(ReadablePicture, BootPageShowsItsLinesOneColumnApart) {
    ASSERT_EQ(shot(150, folder / "boot.bmp"), 0);
    Expected want;
    for (uint32_t line = 0; line < 5; ++line) {
        const char* text = readable::boot_lines[line];
        for (uint32_t i = 0; text[i]; ++i)
            want.cell(text[i], readable::boot_row + i, readable::boot_column - line);
    }
    EXPECT_EQ(differences(folder / "boot.bmp", want), 0);
}

TEST_F(ReadablePicture, TitleShowsTheBlinkingMessageInBothForms) {
    // Frames 560 and 590 of the title lie on either side of a slow blink flip.
    struct Case {
        int frame;
        const char* text;
    } cases[] = {{560, readable::blink_text_a}, {590, readable::blink_text_b}};
    for (const Case& c : cases) {
        std::string path = folder / ("title" + std::to_string(c.frame) + ".bmp");
        ASSERT_EQ(shot(c.frame, path), 0);
        Expected want;
        for (uint32_t i = 0; c.text[i]; ++i) want.tall(c.text[i], 7 + i, 9);
        add_title(want, 0);
        EXPECT_EQ(differences(path, want), 0) << c.frame;
    }
}

TEST_F(ReadablePicture, TitlePageSlidesInAlongItsColumns) {
    // In the title's first 32 frames its lines move 8 pixels, one text row, a frame: each shot
    // of the slide shows the page some whole rows short of its place, fewer in a later frame.
    auto shift_at = [&](int frame) {
        std::string path = folder / ("slide" + std::to_string(frame) + ".bmp");
        if (shot(frame, path) != 0) return -1;
        for (uint32_t shift = 0; shift < 32; ++shift) {
            Expected want;
            add_title(want, shift);
            if (differences(path, want, title_y_first, title_y_last) == 0) return int(shift);
        }
        return -2; // no shift of the page matches
    };
    int early = shift_at(478), later = shift_at(481);
    EXPECT_GT(early, 3);
    EXPECT_LT(early, 32);
    EXPECT_EQ(later, early - 3);
}

TEST_F(ReadablePicture, MenuTextsAreInkedInTheirColours) {
    // The menu draws the board font's pen 15 in a text's colour and its other pens as the dark
    // outline: the labels come out in the label colour.
    constexpr uint32_t label_colour = 0xF4F6FA, heading_colour = 0xF8D040;
    ASSERT_EQ(shot(200, folder / "menu.bmp", {"--menu", "200", "--menu-keys", ""}), 0);
    Bmp bmp;
    ASSERT_TRUE(read_bmp(folder / "menu.bmp", bmp));
    int labels = 0, headings = 0;
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x) {
            labels += bmp.pixel(x, y) == label_colour;
            headings += bmp.pixel(x, y) == heading_colour;
        }
    EXPECT_GT(labels, 500);
    EXPECT_GT(headings, 50);
}

// The characters survive any descrambling: the stored region is the inverse image through
// whatever tables the board uses.
TEST(ReadableSet, CharactersComeBackThroughScrambledTables) {
    static uint16_t permutation[2048];
    static uint8_t xor_select[2048], order_select[2048];
    for (uint32_t i = 0; i < 2048; ++i) {
        permutation[i] = uint16_t((i * 1237 + 11) & 2047); // odd multiplier: a permutation
        xor_select[i] = uint8_t(i * 7 & 15);
        order_select[i] = uint8_t(i * 5 & 7);
    }
    static uint16_t xors[16];
    static uint8_t orders[8][16];
    for (int k = 0; k < 16; ++k) xors[k] = uint16_t(0x1357 * k);
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 16; ++k) orders[r][k] = uint8_t((k * 3 + r) & 15);
    DescrambleTables tables = {permutation, xor_select, order_select, xors, orders};
    std::vector<uint8_t> plain = readable_characters(descramble_tables_a, false);
    std::vector<uint8_t> stored = readable_characters(tables, true);
    std::vector<uint8_t> work(stored.size());
    descramble_region(stored.data(), stored.size(), tables, work.data());
    EXPECT_EQ(stored, plain);
    // Character 'A' has ink in its plain cell, its tall cells and nowhere in character 0.
    auto cell_has_ink = [&](uint32_t n) {
        for (uint32_t b = 0; b < 16; ++b)
            if (plain[n * 16 + b] || plain[0x10000 + n * 16 + b]) return true;
        return false;
    };
    EXPECT_TRUE(cell_has_ink('A'));
    EXPECT_TRUE(cell_has_ink(0x100 + 'A'));
    EXPECT_TRUE(cell_has_ink(0x200 + 'A'));
    EXPECT_FALSE(cell_has_ink(0));
}
