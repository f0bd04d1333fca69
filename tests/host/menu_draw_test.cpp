// The menu and the message bar on the 240 x 320 portrait picture, read back pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <vector>

#include "host/host.h"
#include "host/menu.h"
#include "tests/host/frontend_support.h"

namespace {

// grey fills the picture before each draw, and grey_dimmed is what the menu leaves where it draws
// nothing. Whole 32-bit pixels are compared, so the alpha byte counts too.
constexpr uint32_t grey = 0xFF808080, grey_dimmed = 0xFF181818; // 128 * 3 / 16 = 24
constexpr uint32_t heading = 0xFFF8D040, label = 0xFFF4F6FA, value = 0xFF50E0F8,
                   prompt = 0xFFF85868, bar = 0xFF1E3268, footer = 0xFF8C9AB8,
                   message_bar = 0xFF0A1228;

// Each test starts from a grey picture, default settings and a fresh global menu_state, so neither
// cursor nor page carries over between tests.
class MenuDraw : public ::testing::Test {
protected:
    TestFont font;
    Settings settings;
    std::vector<uint32_t> picture = std::vector<uint32_t>(portrait_width * portrait_height, grey);
    MenuUpdater idle = {[] { return 0; }, [] { return 0; }, [] { return ""; }, [] {}, [] {}};

    void SetUp() override {
        settings_defaults(settings);
        menu_state = MenuState{};
        menu_state.pending_delete = -1;
        menu_state.updater = &idle;
    }
    void TearDown() override {
        // Also drops the pointer to idle, a member of this fixture that is destroyed with it.
        menu_state = MenuState{};
        menu_state.pending_delete = -1;
    }
    uint32_t at(int x, int y) const { return picture[y * portrait_width + x]; }
    std::string text(int x, int y, int count, uint32_t colour) const {
        return read_text(picture.data(), portrait_width, x, y, count, colour);
    }
    void draw() {
        // menu_draw dims whatever the picture holds, so a second draw without this refill would
        // dim twice: 128 to 24, then 24 * 3 / 16 = 4.
        std::fill(picture.begin(), picture.end(), grey);
        menu_draw(*font.video, picture.data(), settings);
    }
    void press(SDL_Scancode code, int times = 1) {
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        int changes;
        for (int k = 0; k < times; ++k) menu_handle_event(e, settings, changes);
    }
};

TEST_F(MenuDraw, MessageBarOfThirteenCharacters) {
    // 13 characters of 8 columns plus a margin of 6 on each side make 116, so the bar starts at
    // (240 - 116) / 2 = 62 and ends at 177.
    message_draw(*font.video, picture.data(), "STATE 1 SAVED");
    for (int y : {295, 301, 308}) {
        EXPECT_EQ(at(61, y), grey) << y;
        EXPECT_EQ(at(62, y), message_bar) << y;
        EXPECT_EQ(at(177, y), message_bar) << y;
        EXPECT_EQ(at(178, y), grey) << y;
    }
    EXPECT_EQ(at(100, 294), grey);
    EXPECT_EQ(at(100, 309), grey);
    // The outline colour is found inside the first letter's cell, while the margin beside it still
    // shows the bar.
    EXPECT_EQ(at(67, 299), message_bar);
    EXPECT_EQ(text(68, 298, 13, heading), "STATE 1 SAVED");
    EXPECT_EQ(at(68, 300), ui_outline_colour);
    // The space leaves the bar showing.
    EXPECT_EQ(at(108 + 3, 299), message_bar);
}

TEST_F(MenuDraw, MessageBarEdges) {
    // An empty text draws nothing; a long one is clipped to the picture and cut at 28.
    message_draw(*font.video, picture.data(), "");
    message_draw(*font.video, picture.data(), nullptr);
    // Checks both calls at once; ASSERT stops at the first wrong pixel instead of reporting up to
    // 76,800.
    for (uint32_t p : picture) ASSERT_EQ(p, grey);
    std::string long_text(40, 'W');
    message_draw(*font.video, picture.data(), long_text.c_str());
    // left = (228 - 320) / 2 = -46: the bar covers the whole width, the text starts at -40.
    EXPECT_EQ(at(0, 295), message_bar);
    // The bar is sized by all 40 characters, columns -46 to 285, though the 28 drawn end at column
    // 183; the 24th cell read below is therefore blank.
    EXPECT_EQ(at(239, 308), message_bar);
    // Characters 5-27 of the 28 drawn lie on the picture, from column 0.
    EXPECT_EQ(text(0, 298, 24, heading), std::string(23, 'W').append(" "));
    // A lower-case letter is drawn upper-cased.
    std::fill(picture.begin(), picture.end(), grey);
    message_draw(*font.video, picture.data(), "x");
    EXPECT_EQ(text((228 - 8) / 2 + 6, 298, 1, heading), "X");
}

TEST_F(MenuDraw, DimmingIsExact) {
    // Three runs of 256 pixels take red, green and blue through every value. Alpha starts as 00,
    // 7F or FF and must come out as FF.
    std::vector<uint32_t> all(256 * 3);
    for (uint32_t v = 0; v < 256; ++v) {
        all[v] = v << 16 | 0x00FF;         // red, alpha 0
        all[256 + v] = 0x7F000000 | v << 8;
        all[512 + v] = 0xFF000000 | v | 0x00FF0000;
    }
    menu_dim_picture(all.data(), all.size());
    for (uint32_t v = 0; v < 256; ++v) {
        // The product is divided last and truncated: 5 gives 15 / 16 = 0, 6 gives 18 / 16 = 1, and
        // 255 gives 47. The channel held at 255 shows that nothing spills into its neighbour.
        uint32_t d = v * 3 / 16;
        EXPECT_EQ(all[v], 0xFF000000 | d << 16 | (255 * 3 / 16)) << v;
        EXPECT_EQ(all[256 + v], 0xFF000000 | d << 8) << v;
        EXPECT_EQ(all[512 + v], 0xFF000000 | (255 * 3 / 16) << 16 | d) << v;
    }
    std::vector<uint32_t> one = {0xFF102030};
    menu_dim_picture(one.data(), 1);
    EXPECT_EQ(one[0], 0xFF030609u);
}

TEST_F(MenuDraw, MainPage) {
    open_menu();
    draw();
    // RESUME holds the cursor: item 2 at y = 2 * 11 + 26 = 48, the bar on rows 47-56.
    for (int y : {47, 56}) {
        EXPECT_EQ(at(4, y), bar) << y;
        EXPECT_EQ(at(235, y), bar) << y;
        EXPECT_EQ(at(3, y), grey_dimmed) << y;
        EXPECT_EQ(at(236, y), grey_dimmed) << y;
    }
    EXPECT_EQ(at(4, 46), grey_dimmed);
    EXPECT_EQ(at(4, 57), grey_dimmed);
    EXPECT_EQ(text(10, 26, 14, heading), "VORLANE V0.2.0");
    EXPECT_EQ(text(10, 48, 6, heading), "RESUME");
    EXPECT_EQ(text(10, 59, 10, label), "SAVE STATE");
    EXPECT_EQ(text(126, 59, 6, value), "SLOT 1");
    EXPECT_EQ(text(10, 26 + 12 * 11, 4, label), "QUIT");
    EXPECT_EQ(text(10, 306, 18, footer), "ARROWS  ENTER  ESC");
    // The space of SAVE STATE shows the dimmed picture; on the cursor row the bar.
    EXPECT_EQ(at(10 + 4 * 8 + 3, 60), grey_dimmed);
    press(SDL_SCANCODE_DOWN);
    draw();
    EXPECT_EQ(at(10 + 4 * 8 + 3, 60), bar);
    EXPECT_EQ(text(10, 59, 10, heading), "SAVE STATE");
    // No scroll marks on a page of 13 items.
    EXPECT_EQ(at(223, 17), grey_dimmed);
    EXPECT_EQ(at(223, 293), grey_dimmed);
}

TEST_F(MenuDraw, LabelAndValueLimits) {
    const MenuItem items[] = {
        {menu_volume, 0, "ABCDEFGHIJKLMNOPQRST"},
        {menu_resume, 0, "ABCDEFGHIJKLMNOPQRST"},
        {menu_game_key, 0, "KEY"},
    };
    settings.keys[0] = {{SDL_SCANCODE_KP_MEMSUBTRACT, 0, 0, 0}}; // "Keypad MemSubtract"
    // The cursor starts on item 1, so the middle label is in the heading colour.
    menu_open_page(items, 3, 1);
    draw();
    // A label with a value beside it stops after 14 characters, at column 10 + 14 * 8 = 122, short
    // of the value column at 126. The next item has no value and keeps all 20.
    EXPECT_EQ(text(10, 26, 15, label), "ABCDEFGHIJKLMN ");
    EXPECT_EQ(text(126, 26, 4, value), "100%");
    EXPECT_EQ(text(10, 37, 20, heading), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(text(126, 48, 13, value), "KEYPAD MEMSUB");
    EXPECT_EQ(at(126 + 13 * 8 + 1, 49), grey_dimmed); // the 14th character is not drawn
}

TEST_F(MenuDraw, CaptureAndControlsFooter) {
    open_menu();
    // Six steps from RESUME, item 2, reach CONTROLS, item 8.
    press(SDL_SCANCODE_DOWN, 6);
    press(SDL_SCANCODE_RETURN);
    draw();
    EXPECT_EQ(text(10, 306, 18, footer), "ENTER:BIND DEL:DEF");
    EXPECT_EQ(text(126, 37, 2, value), "UP");
    // The page opens with its cursor on item 1, so this second Return starts the capture there:
    // the prompt replaces the value and the footer changes with it.
    press(SDL_SCANCODE_RETURN);
    draw();
    EXPECT_EQ(text(126, 37, 12, prompt), "PRESS KEY...");
    EXPECT_EQ(text(10, 306, 13, footer), "ESC TO CANCEL");
}

TEST_F(MenuDraw, ScrolledControlsPage) {
    open_menu();
    press(SDL_SCANCODE_DOWN, 6);
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_UP); // to BACK: items 16-39 shown
    // The rows below are worked out from this: 24 items fit, so BACK, item 39, is on row 39 - 16 =
    // 23.
    ASSERT_EQ(menu_state.first_row, 16);
    draw();
    EXPECT_EQ(text(222, 16, 1, footer), "+");
    EXPECT_EQ(at(223, 293), grey_dimmed);
    EXPECT_EQ(text(10, 26 + 23 * 11, 4, heading), "BACK");
    EXPECT_EQ(text(10, 26, 8, label), "START 2P"); // item 16
    press(SDL_SCANCODE_DOWN); // wraps to the top
    draw();
    EXPECT_EQ(text(222, 292, 1, footer), "+");
    EXPECT_EQ(at(223, 17), grey_dimmed);
    // The cursor wraps to item 1, yet the page scrolls fully up, so the title above it shows
    // again.
    EXPECT_EQ(text(10, 26, 8, heading), "PLAYER 1");
}

} // namespace
