// The menu's pages and items: their value and help texts, left/right steps and the cursor.
#include "host/menu.h"

#include <SDL.h>
#include <cctype>
#include <cstdio>
#include <cstring>

// No delete is pending at the start: this must be -1, since 0 is the index of the first replay.
MenuState menu_state = [] {
    MenuState s = {};
    s.pending_delete = -1;
    return s;
}();

namespace {
const MenuUpdater program_updater = {updater_state, updater_progress, updater_release_version,
                                     updater_start_download, updater_retry};
} // namespace

// An updater set in the menu state takes the place of the program's own, so the rest of the menu
// must ask through here and not call the updater functions directly.
const MenuUpdater& menu_updater() {
    return menu_state.updater ? *menu_state.updater : program_updater;
}

namespace {

const char* const stage_names[5] = {"1 COMBAT", "2 FOOTBALL", "3 GHOST", "4 ALIENS", "5 SPACE"};
// In the order of the DIP switch rows: the index here is the row number that the item carries as
// its param.
const char* const dip_labels[10] = {"LIVES",        "DIFFICULTY", "PLAYERS",    "COIN A",
                                    "COIN B",       "2 CREDITS",  "SPLIT CHUTES", "SHOT START",
                                    "DEMO SOUNDS",  "FLIP SCREEN"};
// Row p, column k names key binding p * 8 + k, the same numbers that the input code uses for its
// actions: COIN 3 is 2 * 8 + 6 = 22 and SERVICE is 23. Reordering a label here would rename a key
// without moving it.
const char* const key_labels[3][8] = {
    {"UP", "DOWN", "LEFT", "RIGHT", "SHOT", "BALL", "START 1P", "COIN 1"},
    {"UP", "DOWN", "LEFT", "RIGHT", "SHOT", "BALL", "START 2P", "COIN 2"},
    {"UP", "DOWN", "LEFT", "RIGHT", "SHOT", "BALL", "COIN 3", "SERVICE"},
};
// Entry k names the key binding at key_menu + k, so the order must follow that of the bindings.
const char* const window_key_labels[9] = {"MENU", "PAUSE", "SAVE STATE", "LOAD STATE",
                                          "STATE SLOT", "RESET", "FULL SCREEN", "RECORD",
                                          "QUIT"};
const char* const player_headings[3] = {"PLAYER 1", "PLAYER 2", "PLAYER 3"};

// Fills a page's array from the front. There is no bounds check, so the array in the menu state
// must have room for the rows added to it. An item keeps the pointer to its label, not a copy, so
// the text has to outlive the page.
struct PageBuilder {
    MenuItem* items;
    int count;
    void add(int32_t kind, const char* label, int32_t param = 0) {
        items[count++] = {kind, param, label};
    }
};

// Cuts the text to fit and ends it with a zero: "board" into 4 bytes gives "BOA". The cast matters
// because toupper is undefined for negative char values.
void copy_upper(char* buffer, size_t size, const char* text) {
    if (!size) return;
    size_t n = 0;
    for (; text[n] && n + 1 < size; ++n) {
        buffer[n] = char(toupper(static_cast<unsigned char>(text[n])));
    }
    buffer[n] = 0;
}

// The remainder of a negative number is negative in C++, hence the second addition: wrap(0, -1, 5)
// goes through -1 and 4 to 4. n must be above zero.
int wrap(int value, int delta, int n) { return ((value + delta) % n + n) % n; }

// Scrolls no further than needed to keep the cursor in view, starting from the wanted first row. A
// page that fits is shown from its top.
void set_first_row(MenuState& m, int first) {
    int n = m.count;
    if (n <= menu_visible_rows) {
        m.first_row = 0;
        return;
    }
    // Keeps two rows in sight above the cursor, so headings just over an item stay visible: with
    // the cursor on 5 and first on 4, first becomes 3.
    if (m.cursor < first + 2) first = m.cursor - 2;
    // The same at the lower edge: the cursor sits at most 21 rows below the first one. From first
    // 0, cursor 25 moves it to 4.
    if (m.cursor >= first + 22) first = m.cursor - 21;
    // No empty rows after the page's end; the next check catches a cursor on row 0 or 1, for which
    // the step above gave a negative first row.
    if (first > n - menu_visible_rows) first = n - menu_visible_rows;
    if (first < 0) first = 0;
    m.first_row = first;
}

// The page made current with the cursor at `cursor` or on its first selectable item.
void make_current(const MenuItem* items, int count, int cursor) {
    MenuState& m = menu_state;
    m.items = items;
    m.count = count;
    // A delete waiting for its confirmation and a key capture belong to the page being left, so
    // neither may carry over to the new one.
    m.pending_delete = -1;
    m.capturing = false;
    if (cursor >= 0 && cursor < count && menu_item_selectable(items[cursor])) {
        m.cursor = cursor;
    } else {
        for (int i = 0; i < count; ++i)
            if (menu_item_selectable(items[i])) {
                m.cursor = i;
                break;
            }
        // Without a selectable item the cursor still holds its place from the previous page, which
        // may lie past the end of this one.
        if (m.cursor >= count) m.cursor = 0;
    }
    // Starts from the top of the page and scrolls down only as far as the cursor asks.
    set_first_row(m, 0);
}

// SDL's name of a key, or for a key SDL leaves unnamed the name the settings file gives it
// ("Scancode100"); "-" for no key.
const char* key_name(int32_t scancode) {
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return "-";
    const char* name = SDL_GetScancodeName(SDL_Scancode(scancode));
    if (name && *name) return name;
    // One buffer shared by all unnamed keys: the text holds until the next such call, so callers
    // must copy it at once.
    static char own[24];
    snprintf(own, sizeof own, "Scancode%d", int(scancode));
    return own;
}

// "1 coin 2 credits" as "1C/2CR"; other option texts as they are.
void dip_value_text(const Settings& s, int row, char* buffer, size_t size) {
    const char* text = dip_switch_value_text(s, row);
    int a = 0, b = 0;
    // The skipped words (%*s) don't count in sscanf's result, so 2 means that both numbers were
    // read. A text with "coin" but without this form is copied in capitals.
    if (strstr(text, "coin") && sscanf(text, "%d %*s %d %*s", &a, &b) == 2)
        snprintf(buffer, size, "%dC/%dCR", a, b);
    else
        copy_upper(buffer, size, text);
}

const char* on_off(bool v) { return v ? "ON" : "OFF"; }

char main_heading[32]; // "VORLANE V" and the build's version

} // namespace

bool menu_item_selectable(const MenuItem& item) {
    return item.kind != menu_heading && item.kind != menu_blank;
}

// Writes the pages into the arrays of the menu state, leaving the current page pointer and its
// cursor alone. It can run again at any time to pick up a new updater state, as open_menu does on
// each opening.
void menu_build_pages() {
    MenuState& m = menu_state;
    int updater = menu_updater().state();
    PageBuilder main = {m.main_items, 0};
    snprintf(main_heading, sizeof main_heading, "VORLANE V%s", program_version());
    main.add(menu_heading, main_heading);
    main.add(menu_blank, "");
    main.add(menu_resume, "RESUME");
    main.add(menu_save_state, "SAVE STATE");
    main.add(menu_load_state, "LOAD STATE");
    main.add(menu_practice, "PRACTICE");
    main.add(menu_game_options, "GAME OPTIONS");
    main.add(menu_picture_sound, "PICTURE & SOUND");
    main.add(menu_controls, "CONTROLS");
    main.add(menu_replays, "REPLAYS");
    // Listed once a release is known: an offline check that read no version offers nothing.
    if (updater >= 3 && updater <= 6 && menu_updater().release_version()[0]) {
        // The label is printed into the menu state, because the item keeps only a pointer to it.
        snprintf(m.update_label, sizeof m.update_label, "UPDATE V%s",
                 menu_updater().release_version());
        main.add(menu_update, m.update_label);
    }
    main.add(menu_blank, "");
    main.add(menu_reset_board, "RESET BOARD");
    main.add(menu_quit, "QUIT");
    m.main_count = main.count;

    PageBuilder practice = {m.practice_items, 0};
    practice.add(menu_heading, "PRACTICE");
    practice.add(menu_blank, "");
    practice.add(menu_practice_stage, "STAGE");
    practice.add(menu_practice_lives, "LIVES");
    practice.add(menu_practice_balls, "BALLS");
    practice.add(menu_blank, "");
    practice.add(menu_practice_start, "START");
    practice.add(menu_back, "BACK");

    PageBuilder options = {m.options_items, 0};
    options.add(menu_heading, "GAME OPTIONS");
    options.add(menu_accuracy, "ACCURACY");
    options.add(menu_speedrun_timer, "SPEEDRUN TIMER");
    options.add(menu_keep_replays, "KEEP REPLAYS");
    options.add(menu_high_scores, "HIGH SCORES");
    options.add(menu_auto_updates, "AUTO UPDATES");
    options.add(menu_heading, "DIP SWITCHES");
    // Bounded by the label table as well as by the number of switches, so a switch beyond the
    // tenth gets no row instead of a label read past the table.
    for (int row = 0; row < dip_switch_count() && row < 10; ++row)
        options.add(menu_dip_switch, dip_labels[row], row);
    options.add(menu_blank, "");
    options.add(menu_back, "BACK");

    PageBuilder picture = {m.picture_items, 0};
    picture.add(menu_heading, "PICTURE & SOUND");
    picture.add(menu_shape, "SHAPE");
    picture.add(menu_scaling, "SCALING");
    picture.add(menu_pixels, "PIXELS");
    picture.add(menu_crt, "CRT");
    picture.add(menu_recording, "RECORDING");
    picture.add(menu_full_screen, "FULL SCREEN");
    picture.add(menu_side_panels, "SIDE PANELS");
    picture.add(menu_sync, "SYNC");
    picture.add(menu_volume, "VOLUME");
    picture.add(menu_blank, "");
    picture.add(menu_back, "BACK");

    PageBuilder controls = {m.controls_items, 0};
    for (int p = 0; p < 3; ++p) {
        controls.add(menu_heading, player_headings[p]);
        // The param is the key binding's index: START 2P, with p = 1 and k = 6, gets 14.
        for (int k = 0; k < 8; ++k) controls.add(menu_game_key, key_labels[p][k], p * 8 + k);
    }
    controls.add(menu_heading, "WINDOW KEYS");
    for (int k = 0; k < window_key_count; ++k) {
        controls.add(menu_window_key, window_key_labels[k], k);
    }
    controls.add(menu_blank, "");
    controls.add(menu_all_defaults, "ALL TO DEFAULTS");
    controls.add(menu_back, "BACK");

    // open_game_over_page gives this page's length as a fixed 4, so a row added or removed here
    // must be matched there.
    PageBuilder over = {m.game_over_items, 0};
    over.add(menu_heading, "GAME OVER");
    over.add(menu_blank, "");
    over.add(menu_keep_replay, "KEEP REPLAY");
    over.add(menu_discard_replay, "DISCARD");

    // Gives the replays page its empty form on the first build. Afterwards the count includes at
    // least the heading, the blank and BACK, so a rebuild leaves a filled list alone.
    if (m.replays_count == 0) menu_build_replays_page(0, nullptr, nullptr);
    m.built = true;
}

// The pages are rebuilt first, because the update row may have come or gone. If the remembered
// cursor now falls on a row that can't be chosen, the first selectable row is taken.
void open_menu() {
    menu_build_pages();
    menu_open_page(menu_state.main_items, menu_state.main_count, menu_state.main_cursor);
}

void menu_open_page(const MenuItem* items, int count, int cursor) {
    make_current(items, count, cursor);
}

// Steps over headings and blanks and wraps at both ends. On a main page of 13 rows, going up from
// RESUME (2) passes the blank (1) and the heading (0) and stops on QUIT (12).
void menu_move_cursor(int delta) {
    MenuState& m = menu_state;
    int n = m.count;
    // Moving away takes back a delete that was waiting for its confirmation.
    m.pending_delete = -1;
    if (n <= 0) return;
    // At most one round of the page, so a page without selectable items can't loop forever.
    for (int tries = 0; tries < n; ++tries) {
        m.cursor = ((m.cursor + n + delta) % n + n) % n;
        if (menu_item_selectable(m.items[m.cursor])) break;
    }
    set_first_row(m, m.first_row);
}

// Changes the settings or the practice choice in place. Accuracy, full screen and volume also set
// a bit in `changes`, which tells the caller what was touched; bits already set there are kept.
// Items without a value ignore the step.
void menu_step_value(Settings& s, int delta, int& changes) {
    MenuState& m = menu_state;
    if (!m.items || m.cursor < 0 || m.cursor >= m.count) return;
    const MenuItem& item = m.items[m.cursor];
    PracticeChoice& p = m.practice;
    switch (item.kind) {
    case menu_save_state:
    // Slots run from 1 to 8 while wrap works from 0; adding 7 equals subtracting 1 modulo 8. Slot
    // 8 stepped right: 16 % 8 + 1 = 1. Slot 1 stepped left: 7 % 8 + 1 = 8.
    case menu_load_state: s.state_slot = wrap(s.state_slot + delta + 7, 0, 8) + 1; break;
    case menu_practice_stage: p.stage = wrap(p.stage, delta, 5); break;
    // 0 stands for the DIP setting and 1 to 9 for a number, so a step left from DIP gives 9.
    case menu_practice_lives: p.lives = wrap(p.lives, delta, 10); break;
    case menu_practice_balls: p.balls = wrap(p.balls, delta, 10); break;
    case menu_dip_switch: dip_switch_step(s, item.param, delta); break;
    case menu_accuracy:
        // With two values either direction is the same step, so delta is not used; the on/off
        // items below do likewise.
        s.accuracy = s.accuracy == 1 ? 0 : 1;
        changes |= menu_changed_accuracy;
        break;
    case menu_speedrun_timer: s.speedrun_timer = !s.speedrun_timer; break;
    case menu_keep_replays: s.keep_replays = !s.keep_replays; break;
    case menu_high_scores: s.keep_high_scores = !s.keep_high_scores; break;
    case menu_auto_updates: s.check_updates = !s.check_updates; break;
    case menu_shape: s.aspect = wrap(s.aspect, delta, 2); break;
    case menu_scaling: s.scaling = wrap(s.scaling, delta, 3); break;
    case menu_pixels: s.smooth = !s.smooth; break;
    case menu_crt: s.crt = wrap(s.crt, delta, 4); break;
    case menu_recording: s.recording = wrap(s.recording, delta, 3); break;
    case menu_full_screen:
        s.fullscreen = !s.fullscreen;
        changes |= menu_changed_fullscreen;
        break;
    case menu_side_panels: s.panels = !s.panels; break;
    case menu_sync: s.sync = wrap(s.sync, delta, 2); break;
    case menu_volume: {
        int v = s.volume + 5 * delta;
        // Volume stops at its ends instead of wrapping: 98 stepped up would be 103 and becomes
        // 100. The change bit is set even when the value stays put at an end.
        s.volume = v < 0 ? 0 : v > 100 ? 100 : v;
        changes |= menu_changed_volume;
        break;
    }
    default: break;
    }
}

// The buffer is emptied first, so an item without a value, or with an index out of range, shows
// nothing. Longer texts are cut to the buffer.
void menu_value_text(const MenuItem& item, const Settings& s, char* buffer, size_t size) {
    if (!size) return;
    buffer[0] = 0;
    const MenuState& m = menu_state;
    const PracticeChoice& p = m.practice;
    // A value outside the table, as a settings structure might hold, shows as "?" instead of
    // reading past the names.
    auto enum_name = [&](const char* const* names, int count, int value) {
        copy_upper(buffer, size, value >= 0 && value < count ? names[value] : "?");
    };
    switch (item.kind) {
    case menu_save_state:
    case menu_load_state: snprintf(buffer, size, "SLOT %d", s.state_slot); break;
    // A step of 0 only folds the stage into 0 to 4, so the table is not read out of range.
    case menu_practice_stage: snprintf(buffer, size, "%s", stage_names[wrap(p.stage, 0, 5)]); break;
    case menu_practice_lives:
    case menu_practice_balls: {
        int v = item.kind == menu_practice_lives ? p.lives : p.balls;
        if (v == 0) snprintf(buffer, size, "DIP");
        else snprintf(buffer, size, "%d", v);
        break;
    }
    case menu_update: {
        // The main page lists this row for states 3 to 6: 4 shows the percentage, 5 and 6 their
        // own words, and 3 falls through to DOWNLOAD.
        int state = menu_updater().state();
        if (state == 4) snprintf(buffer, size, "%d%%", menu_updater().progress());
        else if (state == 5) snprintf(buffer, size, "INSTALLING");
        else if (state == 6) snprintf(buffer, size, "RETRY");
        else snprintf(buffer, size, "DOWNLOAD");
        break;
    }
    case menu_dip_switch: dip_value_text(s, item.param, buffer, size); break;
    case menu_accuracy: snprintf(buffer, size, "%s", s.accuracy == 1 ? "BOARD" : "MAME 1:1"); break;
    case menu_speedrun_timer: snprintf(buffer, size, "%s", on_off(s.speedrun_timer)); break;
    case menu_keep_replays: snprintf(buffer, size, "%s", on_off(s.keep_replays)); break;
    case menu_high_scores: snprintf(buffer, size, "%s", on_off(s.keep_high_scores)); break;
    case menu_auto_updates: snprintf(buffer, size, "%s", on_off(s.check_updates)); break;
    case menu_shape: enum_name(aspect_names, 2, s.aspect); break;
    case menu_scaling: enum_name(scaling_names, 3, s.scaling); break;
    case menu_pixels: snprintf(buffer, size, "%s", s.smooth ? "SMOOTH" : "SHARP"); break;
    case menu_crt: enum_name(crt_names, 4, s.crt); break;
    case menu_recording: enum_name(recording_names, 3, s.recording); break;
    case menu_full_screen: snprintf(buffer, size, "%s", on_off(s.fullscreen)); break;
    case menu_side_panels: snprintf(buffer, size, "%s", on_off(s.panels)); break;
    case menu_sync: snprintf(buffer, size, "%s", s.sync == 1 ? "DISPLAY" : "BOARD 58HZ"); break;
    case menu_volume: snprintf(buffer, size, "%d%%", s.volume); break;
    case menu_game_key:
    case menu_window_key: {
        // Game keys and window keys share one table, with the window keys starting at key_menu.
        // Only the first key of a binding is shown, though a game action can also be pressed by
        // its others.
        int entry = item.kind == menu_game_key ? item.param : key_menu + item.param;
        if (entry >= 0 && entry < key_binding_count)
            snprintf(buffer, size, "%s", key_name(s.keys[entry].scancodes[0]));
        break;
    }
    case menu_replay:
        // Compared by replay index, not by row. While a delete waits for Enter, the question takes
        // the place of the replay's own value.
        if (item.param == m.pending_delete) snprintf(buffer, size, "DEL? ENTER");
        else if (item.param >= 0 && item.param < menu_replay_max)
            snprintf(buffer, size, "%s", m.replay_values[item.param]);
        break;
    default: break;
    }
}

// Returns pointers, not copies: the title of a replay row points into the menu state and changes
// when the replays page is rebuilt. Both outputs are set before the checks, so they are valid even
// with no page open.
void menu_help_text(const char*& title, const char*& help) {
    const MenuState& m = menu_state;
    title = "MENU";
    help = "USE ARROW KEYS AND ENTER TO CHOOSE, ESC TO GO BACK.";
    if (!m.items || m.cursor < 0 || m.cursor >= m.count) return;
    const MenuItem& item = m.items[m.cursor];
    // An empty label, as blank rows have, leaves the general title in place.
    if (item.label && *item.label) title = item.label;
    switch (item.kind) {
    case menu_resume: help = "RETURN TO THE GAME."; break;
    case menu_save_state:
        help = "SAVE BOARD AND SOUND STATE TO THE CHOSEN SLOT (LEFT/RIGHT TO PICK SLOT 1-8).";
        break;
    case menu_load_state:
        help = "LOAD THE SAVED STATE FROM THE CHOSEN SLOT (LEFT/RIGHT TO PICK SLOT 1-8).";
        break;
    case menu_practice:
        help = "START A PRACTICE RUN AT ANY OF THE 5 STAGES WITH CUSTOM LIVES AND BALLS.";
        break;
    case menu_practice_stage:
        help = "CHOOSE THE STARTING STAGE: COMBAT FIELD, FOOTBALL, GHOST TOWN, ALIENS OR SPACE.";
        break;
    case menu_practice_lives:
        help = "PLAYER 1 LIVES FOR PRACTICE, OR DIP TO USE THE BOARD DIP SWITCH SETTING.";
        break;
    case menu_practice_balls:
        help = "PLAYER 1 BOMBS/BALLS FOR PRACTICE, OR DIP FOR THE DEFAULT (2).";
        break;
    case menu_practice_start:
        help = "LAUNCH IMMEDIATELY INTO THE CHOSEN STAGE ON THE LIVE BOARD.";
        break;
    case menu_game_options:
        help = "ACCURACY MODE, DIP SWITCHES, SPEEDRUN TIMER, REPLAYS AND HIGH SCORES.";
        break;
    case menu_picture_sound:
        help = "ASPECT RATIO, SCALING, CRT LOOK, SIDE PANELS, SYNC AND AUDIO VOLUME.";
        break;
    case menu_controls: help = "BIND KEYBOARD AND GAMEPAD CONTROLS FOR PLAYERS 1, 2 AND 3."; break;
    case menu_replays: help = "WATCH OR DELETE SAVED REPLAYS. REPLAYS PLAY FRAME FOR FRAME."; break;
    case menu_update:
        help = "DOWNLOAD AND INSTALL THE NEWEST GITHUB RELEASE, KEEPING SETTINGS AND ROMS.";
        break;
    case menu_reset_board: help = "POWER-CYCLE THE BOARD AND APPLY CHANGED DIP SWITCHES."; break;
    case menu_quit: help = "SAVE SETTINGS AND EXIT VORLANE TREVIK."; break;
    case menu_dip_switch:
        // The range is checked before the lookup; a row outside it keeps the general help.
        if (item.param >= 0 && item.param < dip_switch_count()) help = dip_switch_help(item.param);
        break;
    case menu_accuracy:
        help = "MAME 1:1 MATCHES MAME 0.289 EXACTLY. "
               "BOARD MODE USES THE REAL QX-07.22M PRIORITY PROM.";
        break;
    case menu_speedrun_timer:
        help = "SHOW THE BOARD-FRAME SPEEDRUN TIMER IN THE LEFT SIDE PANEL.";
        break;
    case menu_keep_replays: help = "ASK AT GAME OVER WHETHER TO KEEP THE RUN AS A REPLAY."; break;
    case menu_high_scores: help = "PERSIST TOP SCORES IN VORLANE.HI BETWEEN SESSIONS."; break;
    case menu_auto_updates: help = "CHECK GITHUB RELEASES ON STARTUP FOR NEWER VERSIONS."; break;
    case menu_shape:
        help = "3:4 FOR VERTICAL ARCADE MONITOR SHAPE, OR SQUARE 240X320 PIXELS.";
        break;
    case menu_scaling: help = "FIT TO WINDOW, INTEGER MULTIPLES ONLY, OR STRETCH TO FILL."; break;
    case menu_pixels: help = "SHARP INTEGER PRESCALE OR SMOOTH BILINEAR FILTERING."; break;
    case menu_crt:
        help = "LINEAR-LIGHT VERTICAL TATE CRT SIMULATION: SCANLINES, ARCADE OR PVM.";
        break;
    case menu_recording:
        help = "F12 FORMAT: 1080P OR 1440P MP4 (WITH PANELS/CRT), OR LOSSLESS BOARD AVI.";
        break;
    case menu_full_screen: help = "TOGGLE DESKTOP FULL SCREEN (F11)."; break;
    case menu_side_panels:
        help = "SHOW LIVE GAME GADGETS BESIDE THE VERTICAL SCREEN IN WIDE WINDOWS.";
        break;
    case menu_sync: help = "BOARD 58HZ FOR EXACT ARCADE PACE, OR DISPLAY FOR SMOOTH VSYNC."; break;
    case menu_volume: help = "MASTER AUDIO VOLUME (0 TO 100 PERCENT)."; break;
    case menu_game_key:
        help = "PRESS ENTER THEN A KEY OR GAMEPAD BUTTON. DELETE RESTORES DEFAULT.";
        break;
    case menu_window_key:
        help = "PRESS ENTER THEN A KEY TO BIND THIS WINDOW HOTKEY. DELETE FOR DEFAULT.";
        break;
    case menu_all_defaults: help = "RESTORE ALL KEYBOARD AND GAMEPAD BINDINGS TO DEFAULTS."; break;
    case menu_replay:
        help = "ENTER TO WATCH THIS REPLAY. PRESS DELETE THEN ENTER TO REMOVE IT.";
        break;
    case menu_keep_replay: help = "SAVE THIS GAME TO THE REPLAYS FOLDER."; break;
    case menu_discard_replay: help = "DISCARD THIS GAME'S RECORDING."; break;
    default: break;
    }
}

// A game can end before the menu was first opened, so the pages are built here if need be. Row 0
// is a heading, so make_current puts the cursor on KEEP REPLAY.
void open_game_over_page() {
    MenuState& m = menu_state;
    if (!m.built) menu_build_pages();
    make_current(m.game_over_items, 4, 0);
}

// Copies the texts into the menu state, so the caller's arrays need not outlive the call. A
// negative count or a missing array gives the empty page, and entries beyond menu_replay_max are
// left out.
void menu_build_replays_page(int count, const char (*labels)[16], const char (*values)[16]) {
    MenuState& m = menu_state;
    if (count < 0 || !labels || !values) count = 0;
    if (count > menu_replay_max) count = menu_replay_max;
    PageBuilder page = {m.replays_items, 0};
    page.add(menu_heading, count ? "REPLAYS" : "NO REPLAYS YET");
    for (int i = 0; i < count; ++i) {
        memcpy(m.replay_labels[i], labels[i], menu_text_size);
        memcpy(m.replay_values[i], values[i], menu_text_size);
        // The copy takes a fixed number of bytes whatever they hold, so the end of the text is set
        // here in case the source had none.
        m.replay_labels[i][menu_text_size - 1] = 0;
        m.replay_values[i][menu_text_size - 1] = 0;
        // The param is the replay's index in the list, one less than its row because of the
        // heading.
        page.add(menu_replay, m.replay_labels[i], i);
    }
    page.add(menu_blank, "");
    page.add(menu_back, "BACK");
    m.replays_count = page.count;
    // The page can be rebuilt while it is shown, for instance with fewer replays. The current
    // count is a copy and must follow, and a cursor past the new end moves to the last row, BACK.
    if (m.items == m.replays_items) { // the page changed under the cursor
        m.count = page.count;
        if (m.cursor >= m.count) m.cursor = m.count - 1;
        set_first_row(m, m.first_row);
    }
}

// Picks the last replay whose index is not above the wanted one. With three replays left, index 3
// lands on the one with index 2. If none fits, -1 makes make_current choose the first selectable
// row, which on an empty list is BACK.
void menu_select_replay(int index) {
    MenuState& m = menu_state;
    int cursor = -1;
    for (int i = 0; i < m.replays_count; ++i)
        if (m.replays_items[i].kind == menu_replay && m.replays_items[i].param <= index) cursor = i;
    make_current(m.replays_items, m.replays_count, cursor);
}

// Returned as a copy, so later steps in the menu don't change what the caller holds. The stage
// counts from 0.
PracticeChoice menu_practice_choice() { return menu_state.practice; }

int menu_selected_replay() { return menu_state.selected_replay; }
