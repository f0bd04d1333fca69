// The menu screenshot option of the whole program: "--menu" opens the menu on one frame,
// "--menu-keys" feeds it keys, and the shot of that frame shows the page and its help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "tests/host/frontend_support.h"
#include "tests/host/program_support.h"

namespace {

constexpr uint32_t cursor_bar = 0x1E3268;

void idle_entry(M68kRegs&) {
    ram_write16(0xFEC000, 0);
    for (;;) m68k_stop(0x2700);
}

class MenuProgram : public ProgramRunTest {
protected:
    TempFolder folder{"vorlane_menu"};
    std::string dir, roms;
    void SetUp() override {
        board_runtime.reset_entry_override = idle_entry;
        dir = folder.path;
        ASSERT_FALSE(dir.empty());
        roms = synthetic_rom_folder();
        ASSERT_FALSE(roms.empty());
    }
    bool shot(const std::string& settings, std::vector<std::string> extra, Bmp& bmp) {
        write_text(dir + "/x.ini", settings);
        std::vector<std::string> args = {"vorlane", "--hidden", "--no-sound", "--settings", dir + "/x.ini",
                                         "--shot", "5", dir + "/s.bmp"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(roms);
        return run_host_main(args) == 0 && read_bmp(dir + "/s.bmp", bmp);
    }
};

TEST_F(MenuProgram, KeysMoveTheCursorOnTheShotFrame) {
    struct Case {
        const char* keys;
        int row; // of the current item
        int state_slot;
    };
    const Case cases[] = {
        {"", 2, 1},
        {"Down,Down", 4, 1},
        {"Down,Down,Nonsense,Right", 4, 2}, // an unknown name is skipped
        {"Down,Down,Down,Return", 2, 1},    // the practice page, on STAGE
    };
    const std::string small = "[video]\npanels = off\n[window]\nscale = 1\n";
    for (const Case& c : cases) {
        Bmp bmp;
        ASSERT_TRUE(shot(small, {"--menu", "5", "--menu-keys", c.keys}, bmp)) << c.keys;
        ASSERT_EQ(bmp.width, 240);
        ASSERT_EQ(bmp.height, 320);
        int y = c.row * 11 + 26;
        // Between the label and the value column lies only the bar: rows y - 1 to y + 8.
        for (int row : {y - 1, y + 3, y + 8}) EXPECT_EQ(bmp.pixel(110, row), cursor_bar) << c.keys << " " << row;
        EXPECT_EQ(bmp.pixel(4, y + 3), cursor_bar) << c.keys;
        EXPECT_EQ(bmp.pixel(235, y + 3), cursor_bar) << c.keys;
        EXPECT_NE(bmp.pixel(110, y - 2), cursor_bar) << c.keys;
        EXPECT_NE(bmp.pixel(110, y + 9), cursor_bar) << c.keys;
        EXPECT_NE(bmp.pixel(3, y + 3), cursor_bar) << c.keys;
        EXPECT_EQ(host.settings.state_slot, c.state_slot) << c.keys;
    }
    // Without "--menu" no menu is drawn.
    Bmp plain;
    ASSERT_TRUE(shot(small, {"--menu-keys", "Down"}, plain));
    EXPECT_NE(plain.pixel(110, 2 * 11 + 26), cursor_bar);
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
        ASSERT_TRUE(shot("[video]\npanels = off\n[window]\nscale = 2\n", {"--crt", mode}, bmp)) << mode;
        ASSERT_EQ(bmp.width, 480);
        ASSERT_EQ(bmp.height, 640);
        size_t lit = 0;
        for (int y = 0; y < bmp.height; ++y)
            for (int x = 0; x < bmp.width; ++x) lit += bmp.pixel(x, y) != 0;
        EXPECT_EQ(lit, 0u) << mode;
    }
}

} // namespace
