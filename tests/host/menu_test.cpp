// The menu's pages, cursor, value steps, binding capture and actions, fed as event sequences.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstring>
#include <string>
#include <vector>

#include "host/menu.h"
#include "tests/host/menu_support.h"

namespace {

using namespace menu_feed;

// Page names let the tables state an expected page as a plain value. page_none stands for a menu
// whose current item list is not one of the seven known ones, so a test that forgot to open the
// menu fails on the page instead of matching a real one.
enum Page {
    page_none,
    page_main,
    page_practice,
    page_options,
    page_picture,
    page_controls,
    page_replays,
    page_over
};

// Tells the page by which array of menu_state the items pointer refers to, not by the labels in
// it. A new page needs a line here and a Page value, or it is reported as page_none.
Page current_page() {
    const MenuState& m = menu_state;
    if (m.items == m.main_items) return page_main;
    if (m.items == m.practice_items) return page_practice;
    if (m.items == m.options_items) return page_options;
    if (m.items == m.picture_items) return page_picture;
    if (m.items == m.controls_items) return page_controls;
    if (m.items == m.replays_items) return page_replays;
    if (m.items == m.game_over_items) return page_over;
    return page_none;
}

// menu_state is a global that outlives a test, while settings and the counters belong to the
// fixture. The table tests therefore call SetUp() again for each row, so that one row's cursor,
// marks and settings don't reach the next.
class Menu : public ::testing::Test {
protected:
    Settings settings;
    // Passed to menu_handle_event by reference and not cleared by SetUp() or feed(). Rows of
    // ValueSteps that expect 0 right after a row that expects 4 hold only if the menu writes it
    // anew on each event.
    int changes = 0;
    int action = 0;
    int all_changes = 0;

    void SetUp() override {
        menu_state = MenuState{};
        // -1 means that no replay is marked for deletion. 0 would be the index of the first
        // replay, so the value is set outright after the reset.
        menu_state.pending_delete = -1;
        // The menu reads the update state through this record. The fake is reset here too, so a
        // test that wants an update on offer has to set the fake's fields after SetUp() and before
        // opening the menu.
        menu_state.updater = &FakeUpdater::record;
        FakeUpdater::reset();
        settings_defaults(settings);
    }
    void TearDown() override {
        menu_state = MenuState{};
        menu_state.pending_delete = -1;
    }
    // Feeds the events; `action` is the last event's result, `all_changes` the flags of all.
    void feed(const std::vector<Ev>& events) {
        // Both results start over with each call, so a test that feeds a path and then its steps
        // sees the flags of the steps alone. An empty list leaves action at 0, which the row
        // "opens on RESUME" compares with menu_action_none.
        action = 0;
        all_changes = 0;
        for (const Ev& e : events) {
            action = menu_handle_event(to_sdl(e), settings, changes);
            // Flags are gathered by OR, so two events that report the same flag still give it
            // once: full screen toggled twice ends with 1, not 2.
            all_changes |= changes;
        }
    }
    // Asks for the text of an item by its row on the current page, headings and blanks counted.
    // The index is not checked against the page's count. Returning a std::string lets the text
    // outlast the local buffer.
    std::string value(int index) {
        char buffer[32];
        menu_value_text(menu_state.items[index], settings, buffer, sizeof buffer);
        return buffer;
    }
    std::string cursor_value() { return value(menu_state.cursor); }
    // From a fresh menu at RESUME.
    void open_page(const std::vector<Ev>& path) {
        // The menu comes back to the main item it remembers, so a second path in one test would be
        // counted from there. Clearing the memory makes the path start at RESUME again; unlike
        // SetUp(), this leaves the settings as the test has changed them.
        menu_state.main_cursor = 0;
        open_menu();
        feed(path);
    }
    std::string cursor_label() { return menu_state.items[menu_state.cursor].label; }
};

// Cursor values are row numbers on the page, with headings and blanks included, which is why
// RESUME is 2 and not 0. Opening or leaving a sub-page is handled inside the menu and gives
// menu_action_none; what the host has to carry out comes back as an action.
TEST_F(Menu, CursorPagesAndActions) {
    struct Case {
        const char* name;
        std::vector<Ev> events;
        Page page;
        int cursor;
        int action;
    };
    // The paths count selectable rows. Eight downs from RESUME (2) take seven steps to REPLAYS
    // (9), and the eighth passes the blank at 10 and lands on RESET BOARD (11). Escape and B mean
    // "back" on a sub-page but "resume" on the main page, and after going back the cursor stands
    // on the item that opened the sub-page.
    const Case cases[] = {
        {"opens on RESUME", {}, page_main, 2, menu_action_none},
        {"up from RESUME wraps to QUIT", {up}, page_main, 12, menu_action_none},
        {"down from QUIT wraps to RESUME", {up, down}, page_main, 2, menu_action_none},
        {"heading and blank skipped", repeat(down, 8), page_main, 11, menu_action_none},
        {"dpad moves", {button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)}, page_main, 3, menu_action_none},
        {"enter on RESUME", {enter}, page_main, 2, menu_action_resume},
        {"space activates", {space}, page_main, 2, menu_action_resume},
        {"keypad enter activates", {kp_enter}, page_main, 2, menu_action_resume},
        {"pad A activates", {button(SDL_CONTROLLER_BUTTON_A)}, page_main, 2, menu_action_resume},
        {"escape on the main page", {esc}, page_main, 2, menu_action_resume},
        {"B on the main page", {button(SDL_CONTROLLER_BUTTON_B)}, page_main, 2, menu_action_resume},
        {"save state", {down, enter}, page_main, 3, menu_action_save_state},
        {"load state", {down, down, enter}, page_main, 4, menu_action_load_state},
        {"reset board", {up, up, enter}, page_main, 11, menu_action_reset},
        {"quit", {up, enter}, page_main, 12, menu_action_quit},
        {"practice page", to_practice, page_practice, 2, menu_action_none},
        {"practice start", to_practice + repeat(down, 3) + std::vector<Ev>{enter}, page_practice, 6,
         menu_action_practice},
        {"practice back item", to_practice + repeat(down, 4) + std::vector<Ev>{enter}, page_main, 5,
         menu_action_none},
        {"practice wraps to STAGE", to_practice + repeat(down, 5), page_practice, 2,
         menu_action_none},
        {"escape from a sub-page", to_options + std::vector<Ev>{esc}, page_main, 6,
         menu_action_none},
        {"backspace from a sub-page", to_picture + std::vector<Ev>{backspace}, page_main, 7,
         menu_action_none},
        {"options opens on ACCURACY", to_options, page_options, 1, menu_action_none},
        {"picture opens on SHAPE", to_picture, page_picture, 1, menu_action_none},
        {"controls opens on UP", to_controls, page_controls, 1, menu_action_none},
        {"replays without any", to_replays, page_replays, 2, menu_action_none},
        {"other keys do nothing", {key(SDL_SCANCODE_Q), button(SDL_CONTROLLER_BUTTON_Y)},
         page_main, 2, menu_action_none},
    };
    for (const Case& c : cases) {
        // gtest has run SetUp() just once for the whole table. Without this call a row that
        // visited a sub-page would leave its main item remembered, and the next row's path would
        // start from there.
        SetUp();
        open_menu();
        feed(c.events);
        EXPECT_EQ(current_page(), c.page) << c.name;
        EXPECT_EQ(menu_state.cursor, c.cursor) << c.name;
        EXPECT_EQ(action, c.action) << c.name;
    }
}

TEST_F(Menu, PageContents) {
    open_menu();
    // Thirteen rows hold while the updater offers nothing, as after the fake's reset. An offered
    // release adds a row, which UpdateItemFollowsTheUpdater checks.
    EXPECT_EQ(menu_state.count, 13);
    EXPECT_STREQ(menu_state.main_items[0].label, "VORLANE V0.2.0");
    EXPECT_EQ(menu_state.main_items[0].kind, menu_heading);
    const char* main_labels[] = {"VORLANE V0.2.0", "", "RESUME", "SAVE STATE", "LOAD STATE",
                                 "PRACTICE", "GAME OPTIONS", "PICTURE & SOUND", "CONTROLS",
                                 "REPLAYS", "", "RESET BOARD", "QUIT"};
    for (int i = 0; i < 13; ++i) EXPECT_STREQ(menu_state.main_items[i].label, main_labels[i]) << i;
    feed(to_options);
    // The row numbers checked below are the ones other tests reach by counting steps: LIVES at 7
    // is five downs from ACCURACY at 1, because row 6 can't be selected. Adding or moving an
    // option means changing those paths as well.
    EXPECT_EQ(menu_state.count, 19);
    EXPECT_STREQ(menu_state.items[7].label, "LIVES");
    EXPECT_STREQ(menu_state.items[16].label, "FLIP SCREEN");
    EXPECT_STREQ(menu_state.items[18].label, "BACK");
    open_page(to_picture);
    EXPECT_EQ(menu_state.count, 12);
    open_page(to_controls);
    // The first game keys lie one row below their index in settings.keys, as row 0 is a heading:
    // UP in row 1 is entry 0. Later headings break that relation, so the window keys are addressed
    // by names such as key_menu.
    EXPECT_EQ(menu_state.count, 40);
    EXPECT_STREQ(menu_state.items[7].label, "START 1P");
    EXPECT_STREQ(menu_state.items[25].label, "COIN 3");
    EXPECT_STREQ(menu_state.items[36].label, "QUIT");
    EXPECT_STREQ(menu_state.items[38].label, "ALL TO DEFAULTS");
}

TEST_F(Menu, ControlsPageScrolls) {
    open_menu();
    feed(to_controls);
    ASSERT_EQ(menu_state.cursor, 1);
    EXPECT_EQ(menu_state.first_row, 0);
    // Held Down: repeats move too. Nineteen steps reach item 22 (headings 9 and 18 skipped),
    // past visible row 21: the page scrolls by one.
    feed(repeat(key(SDL_SCANCODE_DOWN, true), 18));
    // Eighteen steps from row 1 would end at 19; the two headings passed on the way make it 21.
    EXPECT_EQ(menu_state.cursor, 21);
    EXPECT_EQ(menu_state.first_row, 0);
    feed({key(SDL_SCANCODE_DOWN, true)});
    EXPECT_EQ(menu_state.cursor, 22);
    // The cursor is held at visible row 21 while the page moves under it: 22 - 1 = 21 here, and 23
    // - 2 = 21 after the next step. That leaves two of the 24 visible rows below it.
    EXPECT_EQ(menu_state.first_row, 1);
    feed({down});
    EXPECT_EQ(menu_state.cursor, 23);
    EXPECT_EQ(menu_state.first_row, 2);
    // Up from the first key wraps to BACK, the last 24 rows shown; down from BACK wraps back.
    SetUp();
    open_menu();
    feed(to_controls + std::vector<Ev>{up});
    EXPECT_EQ(menu_state.cursor, 39);
    // The last page position is 40 rows less 24 visible ones, 16. The cursor may then go below
    // visible row 21: BACK is shown on the last one, 39 - 16 = 23.
    EXPECT_EQ(menu_state.first_row, 16);
    feed({down});
    EXPECT_EQ(menu_state.cursor, 1);
    // Row 1 would be visible with the page starting at 1 as well; 0 is asked for so that the
    // heading above the first key is shown again.
    EXPECT_EQ(menu_state.first_row, 0);
}

// Each row checks a step from three sides: the text shown, the change flags reported to the host
// and the stored setting. The text alone would not show that the right bits were written, nor the
// setting that the host was told.
TEST_F(Menu, ValueSteps) {
    struct Case {
        const char* name;
        std::vector<Ev> path; // from the opened menu to the item
        // Runs on the default settings before the menu is opened, so a row states just the value
        // that it needs to differ.
        void (*prepare)(Settings&);
        std::vector<Ev> steps;
        std::string value; // the item's value text afterwards
        // The expected OR of the flags: 1 for full screen, 2 for volume, 4 for accuracy, and 0 for
        // the settings that the host isn't told about through this value.
        int changes;
        bool (*check)(const Settings&);
    };
    auto none = [](Settings&) {};
    // The DIP rows check bits whose order is not numeric. For lives, 0x7DFF & 0x0300 is 0x0100 and
    // means 1; 0x0000 means 2, 0x0200 means 4, which leaves 0x0300 for the default 3. Coin B
    // likewise steps left from 0 to 0x10. Volume clamps where the others wrap: 3 less 5 gives 0,
    // and a step at 100 changes nothing but still reports flag 2.
    const Case cases[] = {
        {"slot 8 right gives 1", {down}, [](Settings& s) { s.state_slot = 8; }, {right},
         "SLOT 1", 0, [](const Settings& s) { return s.state_slot == 1; }},
        {"slot 1 left gives 8", {down, down}, none, {left}, "SLOT 8", 0,
         [](const Settings& s) { return s.state_slot == 8; }},
        {"volume stays 100 and reports", to_picture + repeat(down, 8), none, {right}, "100%", 2,
         [](const Settings& s) { return s.volume == 100; }},
        {"enter on volume at 100", to_picture + repeat(down, 8), none, {enter}, "100%", 2,
         [](const Settings& s) { return s.volume == 100; }},
        {"volume 3 left gives 0", to_picture + repeat(down, 8), [](Settings& s) { s.volume = 3; },
         {left}, "0%", 2, [](const Settings& s) { return s.volume == 0; }},
        {"volume steps by 5", to_picture + repeat(down, 8), [](Settings& s) { s.volume = 50; },
         {left, left}, "40%", 2, [](const Settings& s) { return s.volume == 40; }},
        {"enter toggles full screen", to_picture + repeat(down, 5), none, {enter}, "ON", 1,
         [](const Settings& s) { return s.fullscreen; }},
        {"full screen toggles either way", to_picture + repeat(down, 5), none, {left, left},
         "OFF", 1, [](const Settings& s) { return !s.fullscreen; }},
        {"accuracy reports", to_options, none, {right}, "BOARD", 4,
         [](const Settings& s) { return s.accuracy == 1; }},
        {"accuracy back", to_options, none, {right, left}, "MAME 1:1", 4,
         [](const Settings& s) { return s.accuracy == 0; }},
        {"speedrun timer", to_options + std::vector<Ev>{down}, none, {enter}, "OFF", 0,
         [](const Settings& s) { return !s.speedrun_timer; }},
        {"keep replays", to_options + repeat(down, 2), none, {left}, "OFF", 0,
         [](const Settings& s) { return !s.keep_replays; }},
        {"high scores", to_options + repeat(down, 3), none, {right}, "OFF", 0,
         [](const Settings& s) { return !s.keep_high_scores; }},
        {"auto updates", to_options + repeat(down, 4), none, {right}, "OFF", 0,
         [](const Settings& s) { return !s.check_updates; }},
        {"lives 3 right gives 4", to_options + repeat(down, 5), none, {right}, "4", 0,
         [](const Settings& s) { return (s.dip_word & 0x0300) == 0x0200; }},
        {"lives 3 left gives 2", to_options + repeat(down, 5), none, {left}, "2", 0,
         [](const Settings& s) { return (s.dip_word & 0x0300) == 0x0000; }},
        {"lives 1 left wraps to 4", to_options + repeat(down, 5),
         [](Settings& s) { s.dip_word = 0x7DFF; }, {left}, "4", 0,
         [](const Settings& s) { return (s.dip_word & 0x0300) == 0x0200; }},
        {"difficulty", to_options + repeat(down, 6), none, {right}, "HARD", 0,
         [](const Settings& s) { return (s.dip_word & 0x0C00) == 0x0400; }},
        {"coin A shortened", to_options + repeat(down, 8), none, {right}, "1C/2CR", 0,
         [](const Settings& s) { return (s.dip_word & 0x0007) == 6; }},
        {"coin B wraps", to_options + repeat(down, 9), [](Settings& s) { s.dip_word &= ~0x38; },
         {left}, "1C/6CR", 0, [](const Settings& s) { return (s.dip_word & 0x0038) == 0x10; }},
        {"demo sounds", to_options + repeat(down, 13), none, {enter}, "OFF", 0,
         [](const Settings& s) { return s.dip_word == 0xFFFF; }},
        {"shape", to_picture, none, {right}, "PIXELS", 0,
         [](const Settings& s) { return s.aspect == 1; }},
        {"scaling wraps left", to_picture + repeat(down, 1), none, {left}, "STRETCH", 0,
         [](const Settings& s) { return s.scaling == 2; }},
        {"pixels", to_picture + repeat(down, 2), none, {right}, "SMOOTH", 0,
         [](const Settings& s) { return s.smooth; }},
        {"crt", to_picture + repeat(down, 3), none, {right, right}, "ARCADE", 0,
         [](const Settings& s) { return s.crt == 2; }},
        {"crt wraps", to_picture + repeat(down, 3), none, {left}, "PVM", 0,
         [](const Settings& s) { return s.crt == 3; }},
        {"recording", to_picture + repeat(down, 4), none, {right}, "1440P", 0,
         [](const Settings& s) { return s.recording == 1; }},
        {"side panels", to_picture + repeat(down, 6), none, {right}, "OFF", 0,
         [](const Settings& s) { return !s.panels; }},
        {"sync", to_picture + repeat(down, 7), none, {right}, "DISPLAY", 0,
         [](const Settings& s) { return s.sync == 1; }},
        {"sync back", to_picture + repeat(down, 7), none, {right, right}, "BOARD 58HZ", 0,
         [](const Settings& s) { return s.sync == 0; }},
        {"pad dpad steps", to_picture + repeat(down, 3), none,
         {button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)}, "SCANLINES", 0,
         [](const Settings& s) { return s.crt == 1; }},
        {"steps on RESUME do nothing", {}, none, {right, left}, "", 0,
         [](const Settings& s) {
             // Comparing the whole struct with fresh defaults catches a step on RESUME that alters
             // some setting this table doesn't think of.
             Settings d;
             settings_defaults(d);
             return memcmp(&d, &s, sizeof d) == 0;
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        // Has to follow SetUp(), which puts the defaults back and would undo it.
        c.prepare(settings);
        open_menu();
        feed(c.path);
        // Fed apart from the path, so that all_changes and action cover the steps and not the way
        // to the item.
        feed(c.steps);
        EXPECT_EQ(cursor_value(), c.value) << c.name;
        EXPECT_EQ(all_changes, c.changes) << c.name;
        EXPECT_TRUE(c.check(settings)) << c.name;
        EXPECT_EQ(action, menu_action_none) << c.name;
    }
}

TEST_F(Menu, PracticeChoice) {
    open_menu();
    feed(to_practice);
    EXPECT_EQ(cursor_value(), "1 COMBAT");
    feed({left});
    // Left from the first stage wraps to the last of the five. The text numbers stages from 1,
    // while the choice read below counts from 0, so "5 SPACE" comes back as stage 4.
    EXPECT_EQ(cursor_value(), "5 SPACE");
    feed({down});
    EXPECT_EQ(cursor_value(), "DIP");
    feed({left});
    EXPECT_EQ(cursor_value(), "9");
    // Enter on a value steps it forward as right does; it doesn't start the practice, which has an
    // item of its own.
    feed({down, enter, enter});
    EXPECT_EQ(cursor_value(), "2");
    PracticeChoice c = menu_practice_choice();
    EXPECT_EQ(c.stage, 4);
    EXPECT_EQ(c.lives, 9);
    EXPECT_EQ(c.balls, 2);
    // Kept for the next opening.
    feed({esc, enter});
    open_menu();
    // The choice must survive leaving the page and opening the menu anew, since
    // menu_practice_choice() is read without the page being open.
    EXPECT_EQ(menu_practice_choice().lives, 9);
}

TEST_F(Menu, MainCursorIsRemembered) {
    open_menu();
    feed(to_options + std::vector<Ev>{esc});
    EXPECT_EQ(menu_state.cursor, 6);
    // Four ups go from GAME OPTIONS (6) to RESUME (2), and Enter leaves the menu there. The next
    // opening still stands on 6: what is remembered is the item whose sub-page was opened, not
    // where the cursor was last.
    feed(repeat(up, 4) + std::vector<Ev>{enter});
    EXPECT_EQ(action, menu_action_resume);
    open_menu();
    EXPECT_EQ(menu_state.cursor, 6);
}

// Enter on a key starts the capture, and the next fresh press is taken as the binding, even Enter
// or Delete, which mean something else in the menu. Escape is the exception and cancels. A held
// key's repeat is passed over, or the Enter that began the capture could bind itself.
TEST_F(Menu, CaptureKeysAndButtons) {
    const int32_t delete_key = SDL_SCANCODE_DELETE, q = SDL_SCANCODE_Q, f2 = SDL_SCANCODE_F2;
    struct Case {
        const char* name;
        std::vector<Ev> path;
        std::vector<Ev> events;
        // Whether the menu is still waiting for a press after the events. True marks input that
        // was passed over without ending the capture.
        bool capturing;
        int entry; // keys entry checked
        KeyBinding keys;
    };
    Settings d;
    settings_defaults(d);
    // The first two ups reach BACK (39) and ALL TO DEFAULTS (38), row 37 is passed, and the other
    // nine go from QUIT (36) to 28.
    const std::vector<Ev> menu_key = to_controls + repeat(up, 11); // window key MENU, item 28
    const Case cases[] = {
        {"delete binds Delete", to_controls, {enter, del}, false, 0, {{delete_key, 0, 0, 0}}},
        {"escape leaves it", to_controls, {enter, esc}, false, 0, d.keys[0]},
        {"a repeat does not count", to_controls, {enter, key(SDL_SCANCODE_Q, true)}, true, 0,
         d.keys[0]},
        {"then the press binds", to_controls,
         {enter, key(SDL_SCANCODE_Q, true), key(SDL_SCANCODE_Q)}, false, 0, {{q, 0, 0, 0}}},
        {"enter binds Enter", to_controls + std::vector<Ev>{down}, {enter, enter}, false, 1,
         {{SDL_SCANCODE_RETURN, 0, 0, 0}}},
        {"window key ignores buttons", menu_key, {enter, button(SDL_CONTROLLER_BUTTON_A)}, true,
         key_menu, d.keys[key_menu]},
        {"window key takes the next key", menu_key,
         {enter, button(SDL_CONTROLLER_BUTTON_A), key(SDL_SCANCODE_F2)}, false, key_menu,
         {{f2, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SetUp();
        open_menu();
        feed(c.path);
        feed(c.events);
        // Keys pressed during a capture must not act as menu commands as well: Escape here may
        // neither close the page nor resume the game.
        EXPECT_EQ(action, menu_action_none) << c.name;
        EXPECT_EQ(menu_state.capturing, c.capturing) << c.name;
        // All four places are compared, because a capture replaces the whole list: the new key
        // comes first and the others become 0.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(settings.keys[c.entry].scancodes[k], c.keys.scancodes[k]) << c.name;
    }
    // A controller button on a game key becomes its only alternative.
    SetUp();
    open_menu();
    feed(to_controls +
         std::vector<Ev>{down, down, down, down, enter, button(SDL_CONTROLLER_BUTTON_Y)});
    EXPECT_FALSE(menu_state.capturing);
    // Kind 1 is a controller button with its number in code, and kind 0 is an empty place. Four
    // downs from UP (row 1) reach row 5, which is entry 4.
    EXPECT_EQ(settings.pads[4].inputs[0].kind, 1);
    EXPECT_EQ(settings.pads[4].inputs[0].code, SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(settings.pads[4].inputs[1].kind, 0);
    // Keyboard and controller bindings of one entry are kept apart, so capturing a button leaves
    // the key as it was.
    EXPECT_EQ(settings.keys[4].scancodes[0], d.keys[4].scancodes[0]);
    // Delete restores the key and the controller binding.
    feed({del});
    // Outside a capture Delete restores the entry, while the first row of the table shows it being
    // bound during one. The capture flag decides between the two.
    EXPECT_EQ(memcmp(&settings.pads[4], &d.pads[4], sizeof d.pads[4]), 0);
    // The value shows the first key's name.
    EXPECT_EQ(cursor_value(), "Left Ctrl");
    // A key SDL leaves unnamed shows the name the settings file gives it.
    settings.keys[4] = {{100, 0, 0, 0}};
    EXPECT_EQ(cursor_value(), "Scancode100");
    settings.keys[4] = {};
    // An entry without a key still needs something to show in the value column.
    EXPECT_EQ(cursor_value(), "-");
}

// One changed value is planted in each group before the reset: a game key, a window key, a game
// pad entry, the menu's own pad, the stick's dead zone and the DIP word. The first three must
// return to the defaults and the rest must stay.
TEST_F(Menu, AllToDefaultsKeepsTheMenuPad) {
    Settings d;
    settings_defaults(d);
    settings.keys[3] = {{SDL_SCANCODE_Q, 0, 0, 0}};
    settings.keys[key_quit] = {{SDL_SCANCODE_F10, 0, 0, 0}};
    settings.pads[0] = {};
    settings.menu_pad = {{{1, SDL_CONTROLLER_BUTTON_Y}}};
    settings.stick_deadzone = 60;
    settings.dip_word = 0x1234;
    open_menu();
    feed(to_controls + repeat(up, 2) + std::vector<Ev>{enter});
    // The page stays open with the cursor on the same item, so the player sees the bindings change
    // above it.
    EXPECT_STREQ(cursor_label().c_str(), "ALL TO DEFAULTS");
    EXPECT_EQ(memcmp(settings.keys, d.keys, sizeof d.keys), 0);
    EXPECT_EQ(memcmp(settings.pads, d.pads, sizeof d.pads), 0);
    EXPECT_EQ(settings.menu_pad.inputs[0].code, SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(settings.stick_deadzone, 60);
    EXPECT_EQ(settings.dip_word, 0x1234);
}

TEST_F(Menu, WindowKeyDeleteRestoresOnlyTheKey) {
    Settings d;
    settings_defaults(d);
    settings.keys[key_pause] = {{SDL_SCANCODE_Q, 0, 0, 0}};
    open_menu();
    feed(to_controls + repeat(up, 10) + std::vector<Ev>{del});
    // Ten ups are one fewer than the way to MENU at 28, which gives row 29. The label is checked
    // so that a shifted page fails here and not on a wrong binding.
    EXPECT_EQ(cursor_label(), "PAUSE");
    EXPECT_EQ(memcmp(&settings.keys[key_pause], &d.keys[key_pause], sizeof(KeyBinding)), 0);
    EXPECT_EQ(cursor_value(), "P");
}

// The two arrays end with this function, while the tests read the texts afterwards, so the page
// has to hold them by itself.
void three_replays() {
    const char labels[3][16] = {"12-01 10:00", "12-02 11:00", "12-03 12:00"};
    const char values[3][16] = {"MAME 01:00", "BOARD 02:00", "MAME 03:00"};
    menu_build_replays_page(3, labels, values);
}

// Deleting takes two presses: Delete or pad X marks the replay under the cursor, and Enter or A
// confirms. Moving the cursor drops the mark, so Enter then plays.
TEST_F(Menu, ReplayDeleteAndPlay) {
    struct Case {
        const char* name;
        std::vector<Ev> events;
        int action;
        int selected;
    };
    // In the last row the mark is set on replay 1, dropped by up, set on replay 0 and dropped by
    // down, so Enter plays replay 1.
    const Case cases[] = {
        {"enter plays", {enter}, menu_action_play_replay, 0},
        {"delete then enter deletes", {del, enter}, menu_action_delete_replay, 0},
        {"pad X then A deletes", {button(SDL_CONTROLLER_BUTTON_X), button(SDL_CONTROLLER_BUTTON_A)},
         menu_action_delete_replay, 0},
        {"a move drops the mark", {del, down, up, enter}, menu_action_play_replay, 0},
        {"second replay", {down, del, enter}, menu_action_delete_replay, 1},
        {"the mark is on one replay only", {down, del, up, del, down, enter},
         menu_action_play_replay, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        // Built after SetUp(), which clears menu_state and the list with it, and before the page
        // is entered.
        three_replays();
        open_menu();
        feed(to_replays);
        ASSERT_EQ(menu_state.count, 6) << c.name;
        EXPECT_STREQ(menu_state.items[0].label, "REPLAYS");
        feed(c.events);
        EXPECT_EQ(action, c.action) << c.name;
        // Replays are counted from 0 and their rows from 1, as row 0 is the heading: row 2 is
        // replay 1.
        EXPECT_EQ(menu_selected_replay(), c.selected) << c.name;
        EXPECT_EQ(menu_state.pending_delete, -1) << c.name;
    }
    SetUp();
    three_replays();
    open_menu();
    feed(to_replays);
    EXPECT_EQ(cursor_value(), "MAME 01:00");
    EXPECT_EQ(cursor_label(), "12-01 10:00");
    feed({del});
    EXPECT_EQ(cursor_value(), "DEL? ENTER");
    // The question replaces the value of the marked replay alone; row 2, the second replay, keeps
    // its own.
    EXPECT_EQ(value(2), "BOARD 02:00");
    // After a deletion the host lists the rest and selects the one before.
    const char labels[2][16] = {"12-02 11:00", "12-03 12:00"};
    const char values[2][16] = {"BOARD 02:00", "MAME 03:00"};
    // The list is rebuilt while its page is showing, and the cursor is placed by
    // menu_select_replay afterwards, since the old row may now be another replay or none.
    menu_build_replays_page(2, labels, values);
    menu_select_replay(0);
    EXPECT_EQ(current_page(), page_replays);
    EXPECT_EQ(menu_state.cursor, 1);
    EXPECT_EQ(cursor_label(), "12-02 11:00");
    menu_select_replay(5); // the last replay whose index is not above
    EXPECT_EQ(menu_state.cursor, 2);
    menu_build_replays_page(0, labels, values);
    menu_select_replay(0);
    // An empty list still has three rows, the message, a blank and BACK. With no replay to select,
    // the cursor goes to BACK, not to the message.
    EXPECT_EQ(menu_state.count, 3);
    EXPECT_STREQ(menu_state.items[0].label, "NO REPLAYS YET");
    EXPECT_EQ(cursor_label(), "BACK");
}

TEST_F(Menu, AtMostTwentyReplaysListed) {
    char labels[25][16], values[25][16];
    for (int i = 0; i < 25; ++i) {
        snprintf(labels[i], 16, "R%d", i);
        snprintf(values[i], 16, "V%d", i);
    }
    menu_build_replays_page(25, labels, values);
    open_menu();
    feed(to_replays);
    // 23 rows are the heading, twenty replays, a blank and BACK. R19 in row 20 shows that the
    // first twenty are kept and R20 to R24 left out.
    EXPECT_EQ(menu_state.count, 23);
    EXPECT_STREQ(menu_state.items[20].label, "R19");
    EXPECT_EQ(menu_state.items[21].kind, menu_blank);
    EXPECT_EQ(menu_state.items[22].kind, menu_back);
}

TEST_F(Menu, GameOverPage) {
    struct Case {
        std::vector<Ev> events;
        int action;
    };
    // Leaving with Escape or B counts as discarding, so the host gets an answer whichever way the
    // page is closed. Two downs wrap to KEEP REPLAY, as there are two items to choose from.
    const Case cases[] = {
        {{enter}, menu_action_keep_replay},
        {{down, enter}, menu_action_discard_replay},
        {{esc}, menu_action_discard_replay},
        {{button(SDL_CONTROLLER_BUTTON_B)}, menu_action_discard_replay},
        {{down, down, enter}, menu_action_keep_replay},
    };
    for (const Case& c : cases) {
        SetUp();
        open_game_over_page(); // never opened before: the pages are built first
        EXPECT_EQ(current_page(), page_over);
        EXPECT_EQ(cursor_label(), "KEEP REPLAY");
        EXPECT_EQ(menu_state.first_row, 0);
        feed(c.events);
        EXPECT_EQ(action, c.action);
    }
}

TEST_F(Menu, UpdateItemFollowsTheUpdater) {
    struct Case {
        int state;
        const char* release; // the release version the updater knows
        bool listed;
        std::string value;
        int downloads, retries; // after activating it
    };
    // The item needs both a state from 3 to 6 and a known release: state 2 with a version lists
    // nothing, nor do 3 and 6 without one. Enter starts a download in state 3 and a retry in state
    // 6; during 4 and 5 it does nothing, so a running update isn't started twice.
    const Case cases[] = {
        {0, "", false, "", 0, 0},          {1, "", false, "", 0, 0},
        {2, "1.2.3", false, "", 0, 0},     {3, "1.2.3", true, "DOWNLOAD", 1, 0},
        {4, "1.2.3", true, "42%", 0, 0},   {5, "1.2.3", true, "INSTALLING", 0, 0},
        {6, "1.2.3", true, "RETRY", 0, 1},
        {6, "", false, "", 0, 0}, // a check that failed offline knows no release: nothing to offer
        {3, "", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        FakeUpdater::state = c.state;
        FakeUpdater::release = c.release;
        // Set for every row, though just state 4 turns it into a text, "42%".
        FakeUpdater::progress = 42;
        open_menu();
        EXPECT_EQ(menu_state.count, c.listed ? 14 : 13) << c.state;
        if (!c.listed) continue;
        EXPECT_EQ(menu_state.items[10].kind, menu_update);
        EXPECT_STREQ(menu_state.items[10].label, "UPDATE V1.2.3");
        EXPECT_EQ(menu_state.items[13].kind, menu_quit);
        // The new row takes place 10, right after REPLAYS, and moves the blank to 11 and QUIT to
        // 13. Eight downs therefore stop at 10, where without an update they would pass the blank
        // and reach 11.
        feed(repeat(down, 8));
        EXPECT_EQ(menu_state.cursor, 10);
        EXPECT_EQ(cursor_value(), c.value) << c.state;
        feed({enter});
        // The menu calls the updater itself, so the host has nothing to carry out.
        EXPECT_EQ(action, menu_action_none);
        EXPECT_EQ(FakeUpdater::downloads, c.downloads) << c.state;
        EXPECT_EQ(FakeUpdater::retries, c.retries) << c.state;
        const char *title, *help;
        menu_help_text(title, help);
        EXPECT_STREQ(title, "UPDATE V1.2.3");
        EXPECT_STREQ(help, "DOWNLOAD AND INSTALL THE NEWEST GITHUB RELEASE, "
                           "KEEPING SETTINGS AND ROMS.");
    }
}

TEST_F(Menu, HelpTexts) {
    struct Case {
        std::vector<Ev> path;
        const char* title;
        const char* help;
    };
    const Case cases[] = {
        {{}, "RESUME", "RETURN TO THE GAME."},
        {{up}, "QUIT", "SAVE SETTINGS AND EXIT VORLANE TREVIK."},
        {to_options + repeat(down, 5), "LIVES",
         "STARTING LIVES PER CREDIT (1, 2, 3 OR 4). TAKES EFFECT ON RESET."},
        {to_options + repeat(down, 14), "FLIP SCREEN", "UPSIDE-DOWN CABINET SCREEN FLIP."},
        {to_practice + repeat(down, 4), "BACK",
         "USE ARROW KEYS AND ENTER TO CHOOSE, ESC TO GO BACK."},
        {to_controls, "UP", "PRESS ENTER THEN A KEY OR GAMEPAD BUTTON. DELETE RESTORES DEFAULT."},
        {to_picture + repeat(down, 3), "CRT",
         "LINEAR-LIGHT VERTICAL TATE CRT SIMULATION: SCANLINES, ARCADE OR PVM."},
    };
    // The title repeats the label under the cursor, so it also proves that the path ended on the
    // intended item. Fourteen downs from ACCURACY (1) reach FLIP SCREEN (16), with row 6 passed.
    for (const Case& c : cases) {
        SetUp();
        open_menu();
        feed(c.path);
        const char *title, *help;
        menu_help_text(title, help);
        EXPECT_STREQ(title, c.title);
        EXPECT_STREQ(help, c.help);
    }
}

TEST_F(Menu, OtherEventTypesAreIgnored) {
    open_menu();
    // Built by hand with the scancode of Enter while the cursor is on RESUME: if the type were not
    // looked at, the release of the key would resume the game.
    SDL_Event e = {};
    e.type = SDL_KEYUP;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    EXPECT_EQ(menu_handle_event(e, settings, changes), menu_action_none);
    e.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_EQ(menu_handle_event(e, settings, changes), menu_action_none);
    // The ignored events must not move the cursor from RESUME either.
    EXPECT_EQ(menu_state.cursor, 2);
}

} // namespace
