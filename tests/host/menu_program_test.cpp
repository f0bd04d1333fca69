// The menu screenshot option of the whole program: "--menu" opens the menu on one frame,
// "--menu-keys" feeds it keys, and the shot of that frame shows the page and its help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "host/menu.h"
#include "tests/host/frontend_support.h"
#include "tests/host/program_support.h"

namespace {

constexpr uint32_t cursor_bar = 0x1E3268;

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void idle_entry(M68kRegs&) {
    ram_write16(0xFEC000, 0);
    for (;;) m68k_stop(0x2700);
}

class MenuProgram : public ProgramRunTest {
protected:
    TempFolder folder{"vorlane_menu"};
    std::string dir, roms;
    void SetUp() override {
        stand_in_reset_entry(idle_entry);
        dir = folder.path;
        ASSERT_FALSE(dir.empty());
        roms = synthetic_rom_folder();
        ASSERT_FALSE(roms.empty());
    }
    bool shot(const std::string& settings, std::vector<std::string> extra, Bmp& bmp) {
        write_text(dir + "/x.ini", settings);
        std::vector<std::string> args = {"vorlane", "--hidden", "--no-sound",
                                         "--settings", dir + "/x.ini", "--shot", "5",
                                         dir + "/s.bmp"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(roms);
        return run_host_main(args) == 0 && read_bmp(dir + "/s.bmp", bmp);
    }
};

// `keys` padded with commas (empty names) before its last name, to `length` characters.
std::string padded_keys(const std::string& keys, size_t length) {
    size_t last = keys.rfind(',') + 1;
    std::string padding(length > keys.size() ? length - keys.size() : 0, ',');
    return keys.substr(0, last) + padding + keys.substr(last);
}

// A list is read whole at any length: its last name acts also after 4,000 characters, and a
// name is never cut to another one ("Right Alt", which the menu ignores, to "Right").
TEST_F(MenuProgram, KeysMoveTheCursorOnTheShotFrame) {
    struct Case {
        std::string keys;
        int row; // of the current item
        int state_slot;
    };
    const Case cases[] = {
        {"", 2, 1},
        {"Down,Down", 4, 1},
        {"Down,Down,Nonsense,Right", 4, 2}, // an unknown name is skipped
        {"Down,Down,Down,Return", 2, 1},    // the practice page, on STAGE
        {padded_keys("Down,Down,Right", 255), 4, 2},
        {padded_keys("Down,Down,Right", 256), 4, 2},
        {padded_keys("Down,Down,Right", 4000), 4, 2},
        {padded_keys("Down,Down,Right Alt", 259), 4, 1}, // its first 255 end in "Right"
    };
    const std::string small = "[video]\npanels = off\n[window]\nscale = 1\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size() > 40 ? std::to_string(c.keys.size()) + " characters" : c.keys);
        menu_state.main_cursor = 0; // each run opens the menu afresh, as a new process would
        Bmp bmp;
        ASSERT_TRUE(shot(small, {"--menu", "5", "--menu-keys", c.keys}, bmp));
        ASSERT_EQ(bmp.width, 240);
        ASSERT_EQ(bmp.height, 320);
        int y = c.row * 11 + 26;
        // Between the label and the value column lies only the bar: rows y - 1 to y + 8.
        for (int row : {y - 1, y + 3, y + 8})
            EXPECT_EQ(bmp.pixel(110, row), cursor_bar) << row;
        EXPECT_EQ(bmp.pixel(4, y + 3), cursor_bar);
        EXPECT_EQ(bmp.pixel(235, y + 3), cursor_bar);
        EXPECT_NE(bmp.pixel(110, y - 2), cursor_bar);
        EXPECT_NE(bmp.pixel(110, y + 9), cursor_bar);
        EXPECT_NE(bmp.pixel(3, y + 3), cursor_bar);
        EXPECT_EQ(host.settings.state_slot, c.state_slot);
    }
    // Without "--menu" no menu is drawn.
    Bmp plain;
    ASSERT_TRUE(shot(small, {"--menu-keys", "Down"}, plain));
    EXPECT_NE(plain.pixel(110, 2 * 11 + 26), cursor_bar);
}

// Keys pressed for a picture step the settings in memory only: the settings file stays byte
// for byte as it was found, and a missing one stays missing. A run without menu keys writes
// the file at its end, so a write would be seen.
TEST_F(MenuProgram, MenuKeysLeaveTheSettingsFileAsItWasFound) {
    const std::string mine = "# my settings\n[video]\npanels = off\n[window]\nscale = 1\n";
    const std::string timer_off = "Down,Down,Down,Down,Return,Down,Right";
    struct Case {
        bool file_there;
        std::vector<std::string> options;
        bool timer_after; // the setting in memory at the end of the run
        bool file_kept;   // the file as it was: the same bytes, or still missing
    };
    const Case cases[] = {
        {true, {"--menu", "5", "--menu-keys", timer_off}, false, true},
        {true, {"--menu-keys", timer_off}, true, true},
        {false, {"--menu", "5", "--menu-keys", timer_off}, false, true},
        {true, {"--menu", "5"}, true, false},
        {false, {"--menu", "5"}, true, false},
    };
    const std::string path = dir + "/mine.ini";
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        if (c.file_there) write_text(path, mine);
        menu_state.main_cursor = 0; // each run opens the menu afresh, as a new process would
        std::vector<std::string> args = {"vorlane", "--hidden", "--no-sound", "--settings", path,
                                         "--shot", "5", dir + "/s.bmp"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(roms);
        ASSERT_EQ(run_host_main(args), 0);
        std::string label = c.options.size() > 2 ? c.options[2] : c.options[0];
        EXPECT_EQ(host.settings.speedrun_timer, c.timer_after) << label;
        bool there = std::filesystem::exists(path);
        if (c.file_there) EXPECT_EQ(there && file_bytes(path) == mine, c.file_kept) << label;
        else EXPECT_EQ(!there, c.file_kept) << label;
    }
    std::filesystem::remove(path);
}

TEST_F(MenuProgram, TheRightPanelShowsTheHelpOnTheMenuFrame) {
    // 1280 x 720 with panels: the right panel is 218 x 696 at (986, 12). Its rows 111-118 lie
    // between the first two status boxes; on the help page they are inside the one box.
    const int x = 986 + 109, y = 12 + 114 * 696 / 512 + 2;
    Bmp status, help;
    ASSERT_TRUE(shot("", {}, status));
    ASSERT_TRUE(shot("", {"--menu", "5", "--menu-keys", "Down,Down"}, help));
    ASSERT_EQ(status.width, 1280);
    EXPECT_EQ(status.pixel(x, y), 0x060912u);
    EXPECT_EQ(help.pixel(x, y), 0x0B1022u);
}

} // namespace

namespace {

TEST_F(MenuProgram, TheCrtLookOfABlackBoardIsBlackInTheWindow) {
    for (const char* mode : {"scanlines", "arcade", "pvm"}) {
        Bmp bmp;
        ASSERT_TRUE(shot("[video]\npanels = off\n[window]\nscale = 2\n", {"--crt", mode}, bmp))
            << mode;
        ASSERT_EQ(bmp.width, 480);
        ASSERT_EQ(bmp.height, 640);
        size_t lit = 0;
        for (int y = 0; y < bmp.height; ++y)
            for (int x = 0; x < bmp.width; ++x) lit += bmp.pixel(x, y) != 0;
        EXPECT_EQ(lit, 0u) << mode;
    }
}

} // namespace
