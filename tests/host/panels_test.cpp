// The side panels: box stacking, the game values read from work RAM, the controls display,
// the timer, the status boxes and the help page, read back from the 160 x 512 pictures.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstring>
#include <vector>

#include "board/m68k.h"
#include "host/host.h"
#include "host/menu.h"
#include "host/panels.h"
#include "tests/host/frontend_support.h"

namespace {

// The test's own copy of the colour the panels use for PRESS START, MAME 1:1 and REPLAY, so the
// two have to change together.
constexpr uint32_t cyan = 0xFF50E0F8;

// Each test sets up work RAM and `info`, draws both panels into plain pixel buffers and reads
// colours and text back from them. Positions are absolute, so a change to one box's base height
// moves the expected rows of the other boxes in that panel, because the spare height is shared out
// again.
class Panels : public ::testing::Test {
protected:
    TestFont font;
    // Work RAM belongs to the global board state, which outlives a test, so its bytes are kept
    // here from SetUp to TearDown.
    std::vector<uint8_t> saved_ram;
    std::vector<uint32_t> left = std::vector<uint32_t>(panel_width * panel_height, 0);
    std::vector<uint32_t> right = std::vector<uint32_t>(panel_width * panel_height, 0);
    PanelInfo info = {};

    void SetUp() override {
        saved_ram.assign(board_state.work_ram_image,
                         board_state.work_ram_image + sizeof board_state.work_ram_image);
        // Cleared so that a test sees only the values it writes: a score nobody set reads as 0,
        // and no game is in progress.
        memset(board_state.work_ram_image, 0, sizeof board_state.work_ram_image);
        info.fps = 57.25;
        // Inputs are low when pressed, so all ones here, with the values given to `system` and
        // `dsw3` below, is nobody touching the controls: COIN and START are then drawn dim.
        info.inputs = 0xFFFF;
        info.system = 0x0007;
        info.dsw3 = 0x00FF;
        info.state_slot = 3;
        const char* names[7] = {"ESCAPE", "P", "F5", "F7", "F6", "F3", "F12"};
        // A name field holds 8 bytes with its terminator, so at most 7 characters fit.
        for (int k = 0; k < 7; ++k) snprintf(info.key_names[k], 8, "%s", names[k]);
    }
    void TearDown() override {
        memcpy(board_state.work_ram_image, saved_ram.data(), saved_ram.size());
    }
    // The buffers are not cleared between draws. A test that draws twice therefore also checks
    // that the second draw paints over what the first one left.
    void draw() { panels_draw(*font.video, left.data(), right.data(), info); }
    static uint32_t at(const std::vector<uint32_t>& p, int x, int y) {
        // Rows follow one another without padding: column 8 of row 136 is element 136 * 160 + 8 =
        // 21768. Nothing checks the range, so x must stay below 160 and y below 512.
        return p[y * panel_width + x];
    }
    static std::string text(const std::vector<uint32_t>& p, int x, int y, int n, uint32_t colour,
                            int size = 1) {
        return read_text(p.data(), panel_width, x, y, n, colour, size);
    }
    // A box's outline: top and bottom rows and both side columns in the border colour.
    static void expect_box(const std::vector<uint32_t>& p, int y, int height, const char* name) {
        // Both corners and a middle column are sampled, which catches a row that is too short as
        // well as one at the wrong height.
        for (int x : {0, 80, 159}) {
            EXPECT_EQ(at(p, x, y), panel_border_colour) << name << " top " << y;
            EXPECT_EQ(at(p, x, y + height - 1), panel_border_colour)
                << name << " bottom " << y + height - 1;
        }
        EXPECT_EQ(at(p, 0, y + height / 2), panel_border_colour) << name;
        EXPECT_EQ(at(p, 159, y + height / 2), panel_border_colour) << name;
        // The title strip reaches down to row 19 of the box, row 20 is a rule in the border
        // colour, and the box's own fill starts at row 21. These offsets are the same for a box of
        // any height.
        EXPECT_EQ(at(p, 3, y + 3), panel_strip_colour) << name;
        EXPECT_EQ(at(p, 158, y + 19), panel_strip_colour) << name;
        EXPECT_EQ(at(p, 1, y + 20), panel_border_colour) << name;
        EXPECT_EQ(at(p, 158, y + 20), panel_border_colour) << name;
        EXPECT_EQ(at(p, 1, y + 21), panel_box_colour) << name;
    }
    // game_active set and player 1 in the game.
    void game_in_progress() {
        ram_write16(0xFEC54A, 1);
        ram_write8(0xFEC5A9, 1);
    }
};

// The spare is 512 less the base heights and 8 rows between neighbours, and box k of n ends its
// share at spare * (k + 1) / n, rounded down. For 218 over three boxes the shares end at 72, 145
// and 218, giving 72, 73 and 73. Content starts 25 rows below the box's top plus half its share:
// the second box is at 136, so 136 + 25 + 36 = 197. Bases that overfill the panel keep their
// heights, with a spare of 0.
TEST_F(Panels, BoxStacking) {
    struct Case {
        std::vector<int> base;
        std::vector<int> y, height, content;
    };
    const Case cases[] = {
        // Timer off, two players, no game: a spare of 218 shared as 72, 73 and 73.
        {{56, 72, 150}, {0, 136, 289}, {128, 145, 223}, {61, 197, 350}},
        // Timer on, three players in a game: 74 shared as 18, 19, 18 and 19.
        {{56, 126, 48, 184}, {0, 82, 235, 309}, {74, 145, 66, 203}, {34, 116, 269, 343}},
        // The status page.
        {{69, 78, 56, 114}, {0, 119, 248, 355}, {111, 121, 99, 157}, {46, 165, 294, 401}},
        // No spare at all.
        {{300, 300}, {0, 308}, {300, 300}, {25, 333}},
    };
    for (const Case& c : cases) {
        PanelStack s = panel_stack(c.base.data(), int(c.base.size()));
        // An ASSERT, since the loop below indexes the expected vectors by `s.count` and would run
        // past their ends if the count were larger.
        ASSERT_EQ(s.count, int(c.base.size()));
        for (int k = 0; k < s.count; ++k) {
            EXPECT_EQ(s.y[k], c.y[k]) << c.base[0] << " box " << k;
            EXPECT_EQ(s.height[k], c.height[k]) << c.base[0] << " box " << k;
            EXPECT_EQ(s.content[k], c.content[k]) << c.base[0] << " box " << k;
        }
    }
}

TEST_F(Panels, LeftPanelOutsideAGame) {
    // Four BCD bytes hold the high score without its last digit: 00 10 00 00 is 100000, shown with
    // a 0 after it as 1000000.
    ram_write8(0xFF803A, 0x00);
    ram_write8(0xFF803B, 0x10);
    ram_write8(0xFF803C, 0x00);
    ram_write8(0xFF803D, 0x00);
    // More than two digits can show, so the readout stops at 99.
    ram_write8(0xFEC1C7, 150);
    draw();
    expect_box(left, 0, 128, "title");
    expect_box(left, 136, 145, "players");
    expect_box(left, 289, 223, "controls");
    EXPECT_EQ(at(left, 50, 128), panel_background_colour);
    EXPECT_EQ(at(left, 50, 135), panel_background_colour);
    EXPECT_EQ(text(left, 8, 6, 7, panel_title_colour), "VORLANE");
    EXPECT_EQ(text(left, 8, 61, 2, panel_label_colour), "HI");
    // Values are right-aligned to end before column 152: seven characters of 8 pixels start at 152
    // - 56 = 96, and the two of the credits at 136.
    EXPECT_EQ(text(left, 96, 61, 7, panel_title_colour), "1000000");
    EXPECT_EQ(text(left, 8, 74, 7, panel_label_colour), "CREDITS");
    EXPECT_EQ(text(left, 136, 74, 2, panel_value_colour), "99");
    EXPECT_EQ(text(left, 8, 142, 9, panel_title_colour), "DEMO MODE");
    EXPECT_EQ(text(left, 8, 203, 11, panel_label_colour), "INSERT COIN");
    EXPECT_EQ(text(left, 8, 219, 11, cyan), "PRESS START");
    EXPECT_EQ(text(left, 8, 295, 8, panel_title_colour), "CONTROLS");
    EXPECT_EQ(text(left, 8, 350, 2, panel_player_colours[0]), "P1");
    // With two players the control blocks are 52 rows apart, 350 and 402, and the COIN and START
    // line comes 2 rows below where a third would start: 350 + 104 + 2 = 456.
    EXPECT_EQ(text(left, 8, 402, 2, panel_player_colours[1]), "P2");
    EXPECT_EQ(text(left, 8, 456, 4, panel_dim_colour), "COIN");
    EXPECT_EQ(text(left, 112, 456, 5, panel_dim_colour), "START");
    // A game while the demo flag is set is still the demo.
    ram_write16(0xFEC54A, 1);
    ram_write16(0xFF9DDE, 1);
    draw();
    EXPECT_EQ(text(left, 8, 142, 9, panel_title_colour), "DEMO MODE");
}

// Eight BCD digits are printed without leading zeros and with a 0 appended, so 00 00 00 01 gives
// 10, while a score of zero is a single 0. One nibble above 9, whether in the first byte or the
// last, turns the whole readout into a dash.
TEST_F(Panels, BcdReadouts) {
    struct Case {
        uint8_t bytes[4];
        const char* text;
    };
    const Case cases[] = {
        {{0x00, 0x10, 0x00, 0x00}, "1000000"}, {{0x00, 0x00, 0x00, 0x00}, "0"},
        {{0x12, 0x34, 0x56, 0x78}, "123456780"}, {{0xA0, 0x00, 0x00, 0x00}, "-"},
        {{0x00, 0x00, 0x00, 0x0A}, "-"},       {{0x00, 0x00, 0x00, 0x01}, "10"},
    };
    char buffer[16];
    for (const Case& c : cases) {
        for (int k = 0; k < 4; ++k) ram_write8(0xFF2810 + uint32_t(k), c.bytes[k]);
        format_bcd_score(buffer, sizeof buffer, 0xFF2810);
        EXPECT_STREQ(buffer, c.text);
    }
    // Bytes outside work RAM read as 0.
    format_bcd_score(buffer, sizeof buffer, 0xFF4000);
    EXPECT_STREQ(buffer, "0");
    // This read covers 0xFF3FFE to 0xFF4001, so it crosses the address tested above instead of
    // starting at it.
    format_bcd_score(buffer, sizeof buffer, 0xFF3FFE);
    EXPECT_STREQ(buffer, "0");
}

TEST_F(Panels, LeftPanelInAThreePlayerGame) {
    game_in_progress();
    info.three_players = true;
    info.speedrun_timer = true;
    info.timer_state = 1;
    const uint8_t score[4] = {0x12, 0x34, 0x56, 0x78};
    for (int k = 0; k < 4; ++k) ram_write8(0xFF2810 + uint32_t(k), score[k]);
    // A level above 99 is held at 99, as the credits are.
    ram_write8(0xFF2803, 150);
    ram_write8(0xFF2827, 3);
    // The players' records are 0x60 bytes apart: the scores stand at 0xFF2810, 0xFF2870 and
    // 0xFF28D0, and the third level at 0xFF2803 + 0xC0 = 0xFF28C3.
    ram_write8(0xFF2870 + 0, 0x00);
    // The high nibble is no decimal digit, so the third score must show as a dash while the same
    // player's level is still drawn.
    ram_write8(0xFF28D0, 0xA0);
    ram_write8(0xFF28C3, 7);
    // Cleared bits are presses: 0xFF7F clears bit 7 and ~0x11 clears bits 0 and 4, which leaves
    // 0xFF6E. Player 2 must still be drawn at rest.
    info.inputs = 0xFF7F & ~0x11; // player 1: up, shot and start
    info.dsw3 = 0x7F;             // coin 3
    draw();
    expect_box(left, 0, 74, "title");
    expect_box(left, 82, 145, "players");
    expect_box(left, 235, 66, "timer");
    expect_box(left, 309, 203, "controls");
    EXPECT_EQ(text(left, 8, 88, 7, panel_title_colour), "PLAYERS");
    EXPECT_EQ(text(left, 8, 116, 2, panel_player_colours[0]), "1P");
    EXPECT_EQ(text(left, 80, 116, 9, panel_value_colour), "123456780");
    EXPECT_EQ(text(left, 8, 127, 5, panel_label_colour), "LV 99");
    EXPECT_EQ(text(left, 96, 127, 7, panel_label_colour), "BALL 03");
    EXPECT_EQ(text(left, 8, 146, 2, panel_player_colours[1]), "2P");
    EXPECT_EQ(text(left, 144, 146, 1, panel_value_colour), "0");
    EXPECT_EQ(text(left, 8, 176, 2, panel_player_colours[2]), "3P");
    EXPECT_EQ(text(left, 144, 176, 1, panel_value_colour), "-");
    EXPECT_EQ(text(left, 8, 187, 5, panel_label_colour), "LV 07");
    // A divider lies 24 rows below the start of each player's block except the last: the blocks
    // start at 116, 146 and 176, so rows 140 and 170 have one and row 200 keeps the box colour.
    for (int row : {140, 170}) {
        EXPECT_EQ(at(left, 8, row), panel_dim_colour) << row;
        EXPECT_EQ(at(left, 151, row), panel_dim_colour) << row;
        EXPECT_EQ(at(left, 152, row), panel_box_colour) << row;
    }
    EXPECT_EQ(at(left, 8, 200), panel_box_colour);
    // Timer: RUN and 0:00.00 at double size from column 24, row 235 + 22 + 14.
    EXPECT_EQ(text(left, 8, 241, 5, panel_title_colour), "TIMER");
    EXPECT_EQ(text(left, 128, 241, 3, panel_green_colour), "RUN");
    EXPECT_EQ(text(left, 24, 271, 7, panel_value_colour, 2), "0:00.00");
    // Controls, 46 rows apart.
    int r = 343;
    EXPECT_EQ(text(left, 8, r, 2, panel_player_colours[0]), "P1");
    EXPECT_EQ(at(left, 24, r + 13), panel_title_colour); // up
    EXPECT_EQ(at(left, 31, r + 20), panel_title_colour);
    EXPECT_EQ(at(left, 24, r + 31), panel_dim_colour); // down
    EXPECT_EQ(at(left, 15, r + 22), panel_dim_colour); // left
    EXPECT_EQ(at(left, 33, r + 22), panel_dim_colour); // right
    // The middle of the stick takes the player's colour while a direction is held. Player 2 holds
    // none, so the same spot 46 rows lower is dim.
    EXPECT_EQ(at(left, 24, r + 22), panel_player_colours[0]);
    EXPECT_EQ(at(left, 66, r + 14), panel_red_colour);
    EXPECT_EQ(at(left, 87, r + 29), panel_red_colour);
    EXPECT_EQ(at(left, 88, r + 29), panel_box_colour);
    EXPECT_EQ(at(left, 106, r + 14), panel_dim_colour);
    // The button covers columns 66 to 87 and its three-letter label 65 to 88, so the label is
    // centred under it with one pixel over on each side.
    EXPECT_EQ(text(left, 65, r + 33, 3, panel_label_colour), "SHT");
    EXPECT_EQ(text(left, 105, r + 33, 3, panel_label_colour), "BAL");
    EXPECT_EQ(text(left, 8, r + 46, 2, panel_player_colours[1]), "P2");
    EXPECT_EQ(at(left, 24, r + 46 + 22), panel_dim_colour);
    EXPECT_EQ(text(left, 8, r + 92, 2, panel_player_colours[2]), "P3");
    EXPECT_EQ(at(left, 24, r + 92 + 13), panel_dim_colour);
    EXPECT_EQ(text(left, 8, r + 138 + 2, 4, panel_title_colour), "COIN");
    EXPECT_EQ(text(left, 112, r + 138 + 2, 5, panel_title_colour), "START");
}

// Time counts at 58 frames a second and is cut, not rounded: 208,799 frames are 3599.98 seconds,
// and one more is exactly an hour. Seven or eight characters at double size take 112 or 128 pixels
// and are centred at column 24 or 16. The ten of an hour would fill all 160, so they are drawn at
// single size, 80 pixels from column 40, and 4 rows lower to stay centred in height.
TEST_F(Panels, TimerSizes) {
    struct Case {
        int32_t state;
        uint64_t frames;
        int x, row_offset, size;
        const char* text;
        uint32_t colour;
    };
    // Box 2 at row 225, height 88 (timer on, two players, no game): time row 225 + 22 + 25.
    const Case cases[] = {
        {0, 0, 24, 0, 2, "0:00.00", panel_dim_colour},
        {2, 208799, 16, 0, 2, "59:59.98", panel_label_colour},
        {1, 208800, 40, 4, 1, "1:00:00.00", panel_value_colour},
    };
    for (const Case& c : cases) {
        info.speedrun_timer = true;
        info.timer_state = c.state;
        info.timer_frames = c.frames;
        draw();
        // The bases 56, 72, 48 and 150 leave a spare of 162, shared as 40, 41, 40 and 41. The
        // timer box is then 48 + 40 = 88 high and starts at 96 + 8 + 113 + 8 = 225.
        expect_box(left, 225, 88, "timer");
        EXPECT_EQ(text(left, c.x, 272 + c.row_offset, int(strlen(c.text)), c.colour, c.size),
                  c.text)
            << c.text;
        if (c.state == 2) {
            EXPECT_EQ(text(left, 120, 231, 4, panel_red_colour), "OVER");
        }
    }
}

TEST_F(Panels, RightPanelStatus) {
    info.lost_total = 12;
    info.lost_last_second = 2;
    // The first and last seconds of the graph have a loss and the rest none, so both ends are
    // checked and the second bar has to be dim.
    info.lost_history[0] = 1;
    info.lost_history[59] = 1;
    draw();
    expect_box(right, 0, 111, "board");
    expect_box(right, 119, 121, "slowdown");
    expect_box(right, 248, 99, "status");
    expect_box(right, 355, 157, "keys");
    EXPECT_EQ(text(right, 8, 6, 9, panel_title_colour), "THE BOARD");
    EXPECT_EQ(text(right, 8, 46, 4, panel_label_colour), "MODE");
    EXPECT_EQ(text(right, 88, 46, 8, cyan), "MAME 1:1");
    EXPECT_EQ(text(right, 112, 59, 5, panel_value_colour), "57.25");
    EXPECT_EQ(text(right, 136, 72, 2, panel_value_colour), "2P");
    EXPECT_EQ(text(right, 128, 125, 3, panel_red_colour), "NOW");
    EXPECT_EQ(text(right, 8, 165, 4, panel_label_colour), "LOST");
    EXPECT_EQ(text(right, 136, 165, 2, panel_value_colour), "12");
    EXPECT_EQ(text(right, 144, 178, 1, panel_red_colour), "2");
    // The graph: bar 0 at column 8, one pixel wide; bar 59 at 150, one wide; rule at row 210.
    EXPECT_EQ(at(right, 8, 195), panel_red_colour);
    EXPECT_EQ(at(right, 8, 208), panel_red_colour);
    EXPECT_EQ(at(right, 8, 209), panel_box_colour);
    EXPECT_EQ(at(right, 9, 195), panel_box_colour);
    EXPECT_EQ(at(right, 10, 195), panel_dim_colour);
    EXPECT_EQ(at(right, 150, 200), panel_red_colour);
    EXPECT_EQ(at(right, 151, 200), panel_box_colour);
    EXPECT_EQ(at(right, 8, 210), panel_border_colour);
    EXPECT_EQ(at(right, 151, 210), panel_border_colour);
    EXPECT_EQ(at(right, 152, 210), panel_box_colour);
    EXPECT_EQ(text(right, 8, 294, 7, panel_green_colour), "RUNNING");
    EXPECT_EQ(text(right, 8, 307, 10, panel_label_colour), "STATE SLOT");
    EXPECT_EQ(text(right, 144, 307, 1, panel_value_colour), "3");
    const char* labels[7] = {"MENU", "PAUSE", "SAVE", "LOAD", "SLOT", "RESET", "REC"};
    const char* names[7] = {"ESCAPE", "P", "F5", "F7", "F6", "F3", "F12"};
    for (int k = 0; k < 7; ++k) {
        int n = int(strlen(names[k]));
        EXPECT_EQ(text(right, 8, 401 + 12 * k, int(strlen(labels[k])), panel_label_colour),
                  labels[k]);
        // Key names end before column 152, which is character cell 19, so a name of n characters
        // starts at cell 19 - n: ESCAPE at 13 * 8 = 104.
        EXPECT_EQ(text(right, (19 - n) * 8, 401 + 12 * k, n, panel_value_colour), names[k]);
    }
    // Board mixing, three players, paused and recording; a replay under the pause.
    info.board_mixing = info.three_players = info.paused = info.recording = info.replay = true;
    info.lost_last_second = 0;
    // Slot 0 is shown as 1 although slot 3 was shown as 3: the number is raised to the lowest
    // slot, not counted from zero.
    info.state_slot = 0;
    draw();
    EXPECT_EQ(text(right, 112, 46, 5, panel_green_colour), "BOARD");
    EXPECT_EQ(text(right, 136, 72, 2, panel_value_colour), "3P");
    EXPECT_EQ(at(right, 129, 126), panel_strip_colour); // no NOW
    EXPECT_EQ(text(right, 144, 178, 1, panel_value_colour), "0");
    // Paused, recording and replay are all set here. The pause takes the state's place ahead of
    // the replay, and REC has a place of its own at the right.
    EXPECT_EQ(text(right, 8, 294, 6, panel_title_colour), "PAUSED");
    EXPECT_EQ(text(right, 128, 294, 3, panel_red_colour), "REC");
    EXPECT_EQ(text(right, 144, 307, 1, panel_value_colour), "1");
    info.paused = false;
    draw();
    EXPECT_EQ(text(right, 8, 294, 6, cyan), "REPLAY");
}

// Help text wraps at 18 characters, the width between columns 8 and 152. A line of exactly 18
// stays whole, and a longer word is cut: the 22 letters leave STUV, and the next word follows on
// the same line.
TEST_F(Panels, HelpPage) {
    struct Case {
        const char* help;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"RETURN TO THE GAME.", {"RETURN TO THE", "GAME."}},
        {"ABCDEFGHIJKLMNOPQRSTUV WXYZ", {"ABCDEFGHIJKLMNOPQR", "STUV WXYZ"}},
        {"EIGHTEEN CHARS ABC", {"EIGHTEEN CHARS ABC"}},
        {"SHOW LIVE GAME GADGETS BESIDE THE VERTICAL SCREEN IN WIDE WINDOWS.",
         {"SHOW LIVE GAME", "GADGETS BESIDE THE", "VERTICAL SCREEN IN", "WIDE WINDOWS."}},
    };
    for (const Case& c : cases) {
        info.help = true;
        info.help_title = "SIDE PANELS";
        info.help_text = c.help;
        draw();
        expect_box(right, 0, 512, "help");
        EXPECT_EQ(text(right, 8, 6, 11, panel_title_colour), "SIDE PANELS");
        // One cell more than the line is read and must be blank, so a line that runs on too far
        // fails too.
        for (size_t k = 0; k < c.lines.size(); ++k)
            EXPECT_EQ(text(right, 8, 32 + 13 * int(k), int(c.lines[k].size()) + 1,
                           panel_value_colour),
                      c.lines[k] + " ")
                << c.help;
        // The row after the last line must be empty. The one-line case follows a two-line one in
        // the same buffer, so this also fails if the earlier page is not cleared.
        EXPECT_EQ(text(right, 8, 32 + 13 * int(c.lines.size()), 1, panel_value_colour), " ")
            << c.help;
    }
}

// The host state is global and TearDown puts back only work RAM, so this test saves and restores
// what it changes. The checks in between are EXPECTs, which carry on after a failure; an ASSERT
// would return before the restoring and leave later tests with these values.
TEST_F(Panels, SnapshotOfTheHost) {
    HostState& h = host;
    double fps = h.measured_fps;
    bool paused = h.paused, menu = h.menu_open;
    uint64_t frame = h.host_frame_counter;
    uint8_t ring[60];
    memcpy(ring, h.lost_frame_ring, 60);
    int32_t lost = h.lost_frame_total, menu_frame = h.options.menu_frame,
            accuracy = h.options.accuracy_override;
    Settings saved_settings = h.settings;
    uint16_t dsw = board_state.dsw_word;

    h.measured_fps = 30.0;
    h.paused = true;
    h.menu_open = true;
    // The ring has 60 entries and the frame counter picks the newest, 5 here, so the oldest is the
    // one after it, 6. The history runs from oldest to newest: element k is entry (5 + 1 + k) %
    // 60, and element 59 is entry 65 % 60 = 5.
    h.host_frame_counter = 5;
    memset(h.lost_frame_ring, 0, 60);
    h.lost_frame_ring[6] = 1;
    h.lost_frame_ring[5] = 1;
    h.lost_frame_total = 9;
    // A value of -1 leaves both options unset, so the accuracy comes from the settings and the
    // help from the open menu.
    h.options.menu_frame = -1;
    h.options.accuracy_override = -1;
    settings_defaults(h.settings);
    h.settings.accuracy = 1;
    h.settings.keys[key_pause] = {{SDL_SCANCODE_LCTRL, 0, 0, 0}};
    h.settings.keys[key_reset] = {};
    h.settings.keys[key_state_slot] = {{100, 0, 0, 0}}; // a key SDL leaves unnamed
    board_state.dsw_word = 0x5FFF;

    PanelInfo live = panel_info(false);
    EXPECT_EQ(live.fps, 30.0);
    EXPECT_TRUE(live.paused);
    EXPECT_TRUE(live.help);
    EXPECT_TRUE(live.board_mixing);
    EXPECT_TRUE(live.three_players);
    EXPECT_EQ(live.lost_total, 9u);
    EXPECT_EQ(live.lost_last_second, 2u);
    EXPECT_EQ(live.lost_history[0], 1); // ring entry 6 is the oldest
    EXPECT_EQ(live.lost_history[59], 1); // entry 5 the newest
    EXPECT_EQ(live.lost_history[1], 0);
    EXPECT_STREQ(live.key_names[0], "ESCAPE");
    // The name is put in capitals and cut to the 7 characters that fit, so LEFT CTRL loses its
    // last two.
    EXPECT_STREQ(live.key_names[1], "LEFT CT");
    EXPECT_STREQ(live.key_names[4], "KEY 100");
    // An action with no key bound shows a dash.
    EXPECT_STREQ(live.key_names[5], "-");
    EXPECT_STREQ(live.key_names[6], "F12");
    // A recording's panels do not depend on how the host is running: the rate is the nominal 58
    // instead of the measured 30, and neither the pause nor the open menu, both still set, shows.
    PanelInfo recording = panel_info(true);
    EXPECT_EQ(recording.fps, 58.0);
    EXPECT_FALSE(recording.paused);
    EXPECT_FALSE(recording.help);
    EXPECT_FALSE(recording.recording);
    // The command line's accuracy wins; the menu screenshot frame shows the help.
    h.menu_open = false;
    h.options.accuracy_override = 0;
    h.options.menu_frame = 5;
    PanelInfo shot = panel_info(false);
    EXPECT_FALSE(shot.board_mixing);
    EXPECT_TRUE(shot.help);
    // The help shows only while the menu frame equals the frame counter, which is still 5.
    h.options.menu_frame = 6;
    EXPECT_FALSE(panel_info(false).help);

    h.measured_fps = fps;
    h.paused = paused;
    h.menu_open = menu;
    h.host_frame_counter = frame;
    memcpy(h.lost_frame_ring, ring, 60);
    h.lost_frame_total = lost;
    h.options.menu_frame = menu_frame;
    h.options.accuracy_override = accuracy;
    h.settings = saved_settings;
    board_state.dsw_word = dsw;
}

} // namespace
