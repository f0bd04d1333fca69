// Whole-program pictures of the readable synthetic set: the program, run on a set with a
// planted font, texts and palette, shows the boot notice page and the title screen's blinking
// message as readable letters at their text tilemap places, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "romset/romset.h"
#include "tests/host/program_support.h"
#include "tests/support/readable_set.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

std::string program_path() {
    char self[1024];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    self[n] = 0;
    std::string dir(self);
    return dir.substr(0, dir.rfind('/')) + "/../host/vorlane";
}

// The expected picture: black, with the texts' ink in the text colour. A text tilemap cell
// (row, column) is the portrait square from x = 8 (row - 1), y = 319 - (8 column + 7).
struct Expected {
    std::vector<uint32_t> rgb = std::vector<uint32_t>(240 * 320, 0);
    void ink(int x, int y) { rgb[size_t(y) * 240 + x] = readable::text_rgb; }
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

// The number of pixels of the shot that differ from the expected picture, or -1 when the
// shot could not be read.
int differences(const std::string& shot, const Expected& want) {
    Bmp bmp;
    if (!read_bmp(shot, bmp) || bmp.width != 240 || bmp.height != 320) return -1;
    int n = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) n += bmp.pixel(x, y) != want.rgb[size_t(y) * 240 + x];
    return n;
}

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
        std::filesystem::copy_file(program_path(), program, ec);
        ASSERT_FALSE(ec) << ec.message();
        write_text(folder / "x.ini", "[game]\ncheck_updates = off\n[video]\npanels = off\n"
                                     "crt = off\n[window]\nscale = 1\n");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    int shot(int frame, const std::string& path) {
        return run_program({program, "--hidden", "--no-sound", "--settings", folder / "x.ini",
                            "--shot", std::to_string(frame), path, folder / "set"});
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
        EXPECT_EQ(differences(path, want), 0) << c.frame;
    }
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
    ASSERT_EQ(descramble_region(stored.data(), stored.size(), tables), 0);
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
