// Whether the events queued end the run, judged as the frame loop will judge them: a quit
// seen wherever it stands in the queue, with the key bindings the queued keys set in the menu,
// the replays the REPLAYS page lists and the GAME OVER page a game's end opens, and the menu,
// the settings, the replay list and files and the updater left as they were. No window is
// made: the events are pushed under SDL's dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/host.h"
#include "host/menu.h"
#include "host/program.h"
#include "host/replays.h"
#include "tests/host/menu_support.h"
#include "tests/host/program_support.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace menu_feed;
using Queue = std::vector<Ev>;

const Ev f10 = key(SDL_SCANCODE_F10), f10_held = key(SDL_SCANCODE_F10, true),
         key_q = key(SDL_SCANCODE_Q), key_m = key(SDL_SCANCODE_M), key_w = key(SDL_SCANCODE_W),
         key_p = key(SDL_SCANCODE_P), f6 = key(SDL_SCANCODE_F6);
const Ev motion = pointer_motion(), closed = window_close();
const Ev guide = button(SDL_CONTROLLER_BUTTON_GUIDE), pad_y = button(SDL_CONTROLLER_BUTTON_Y),
         pad_up = button(SDL_CONTROLLER_BUTTON_DPAD_UP), pad_a = button(SDL_CONTROLLER_BUTTON_A);

// Where the open menu stands when the events are queued: the path from RESUME of a fresh
// menu, and the label of the item it ends on. Controls page rows: 1 UP of player 1, 28 MENU,
// 36 QUIT, 38 ALL TO DEFAULTS, 39 BACK.
struct Place {
    Queue path;
    const char* label;
};
const Place at_resume = {{}, "RESUME"};
const Place at_quit_binding = {to_controls + repeat(up, 3), "QUIT"};
const Place at_menu_binding = {to_controls + repeat(up, 11), "MENU"};
const Place at_all_defaults = {to_controls + repeat(up, 2), "ALL TO DEFAULTS"};
const Place at_player_up = {to_controls, "UP"};
const Place at_accuracy = {to_options, "ACCURACY"};

// What of the menu's record, and of the replay list behind its REPLAYS page, the trial may
// not change.
struct MenuRecord {
    const MenuItem* items;
    int32_t count, cursor, first_row;
    bool capturing;
    int32_t pending_delete, selected_replay, main_cursor, replays_count;
    const MenuUpdater* updater;
    bool menu_open;
    std::vector<std::string> replays; // the list's names, then the page's labels
};

MenuRecord menu_record() {
    const MenuState& s = menu_state;
    MenuRecord r = {s.items,         s.count,          s.cursor,          s.first_row,
                    s.capturing,     s.pending_delete, s.selected_replay, s.main_cursor,
                    s.replays_count, s.updater,        host.menu_open,    {}};
    for (int i = 0; i < replay_count(); ++i) r.replays.push_back(replay_list_name(i));
    for (int i = 0; i < s.replays_count; ++i) r.replays.push_back(s.replays_items[i].label);
    return r;
}

void expect_record(const MenuRecord& a, const MenuRecord& b) {
    EXPECT_EQ(a.items, b.items) << "the page";
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.cursor, b.cursor);
    EXPECT_EQ(a.first_row, b.first_row);
    EXPECT_EQ(a.capturing, b.capturing);
    EXPECT_EQ(a.pending_delete, b.pending_delete);
    EXPECT_EQ(a.selected_replay, b.selected_replay);
    EXPECT_EQ(a.main_cursor, b.main_cursor);
    EXPECT_EQ(a.replays_count, b.replays_count) << "the REPLAYS page";
    EXPECT_EQ(a.updater, b.updater) << "the menu's updater";
    EXPECT_EQ(a.menu_open, b.menu_open);
    EXPECT_EQ(a.replays, b.replays) << "the replay list and the REPLAYS page's labels";
}

// The whole settings record, byte for byte: the record the trial leaves is held against a
// byte copy of the one it met (settings_defaults zero-fills the record first, so padding and
// the unused end of the ROM folder's text are zeros in both), and so every field counts.
void expect_same_settings(const Settings& after, const Settings& before) {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(&after);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&before);
    size_t at = 0;
    while (at < sizeof(Settings) && a[at] == b[at]) at += 1;
    EXPECT_EQ(at, sizeof(Settings)) << "the settings differ from byte " << at;
}

class QueuedEventsQuit : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = getenv("SDL_VIDEODRIVER");
        had_driver = driver != nullptr;
        if (driver) saved_driver = driver;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        video = true;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        saved_settings = host.settings;
        saved_menu = menu_state;
        saved_hidden = host.options.hidden;
        saved_menu_open = host.menu_open;
        memcpy(saved_replays_dir, host.replays_dir, sizeof saved_replays_dir);
        ASSERT_FALSE(replays.path.empty());
        snprintf(host.replays_dir, sizeof host.replays_dir, "%s", replays.path.c_str());
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        memcpy(host.replays_dir, saved_replays_dir, sizeof saved_replays_dir);
        replay_list_refresh(); // the program's list again
        host.settings = saved_settings;
        menu_state = saved_menu;
        host.options.hidden = saved_hidden;
        host.menu_open = saved_menu_open;
        FakeUpdater::reset();
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (had_driver) setenv("SDL_VIDEODRIVER", saved_driver.c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }

    // The default settings with the quit key (none: unknown) and, unless unknown, the menu key
    // in place of Escape and F1; a fresh menu on the counting updater, opened as the frame loop
    // opens it (with the replay list of the case's folder) and led to `place` when one is
    // given.
    void set_up(SDL_Scancode quit_key, SDL_Scancode menu_key, int updater_state,
                const Place* place) {
        settings_defaults(host.settings);
        host.settings.keys[key_quit] = {{int32_t(quit_key), 0, 0, 0}};
        if (menu_key != SDL_SCANCODE_UNKNOWN)
            host.settings.keys[key_menu] = {{int32_t(menu_key), 0, 0, 0}};
        menu_state = MenuState{};
        menu_state.pending_delete = -1;
        menu_state.updater = &FakeUpdater::record;
        FakeUpdater::reset();
        FakeUpdater::state = updater_state;
        replay_list_refresh();
        host.menu_open = place != nullptr;
        if (!place) return;
        open_menu();
        feed_menu(place->path);
        ASSERT_STREQ(menu_state.items[menu_state.cursor].label, place->label);
    }

    // The trial of `queue` meeting the menu as `menu` says: its answer, and the menu, the
    // settings (the whole record), the replay list and the updater as they were, with the
    // events still queued for the frame loop.
    void expect_trial(MenuAhead menu, const Queue& queue, bool quits) {
        const MenuRecord before = menu_record();
        Settings settings;
        memcpy(&settings, &host.settings, sizeof settings);
        push(queue);
        if (HasFatalFailure()) return;
        const std::vector<uint32_t> types = queued_types();
        EXPECT_EQ(types.size(), queue.size());

        EXPECT_EQ(queued_events_quit(menu), quits);
        expect_record(menu_record(), before);
        expect_same_settings(host.settings, settings);
        EXPECT_EQ(FakeUpdater::downloads, 0);
        EXPECT_EQ(FakeUpdater::retries, 0);
        EXPECT_EQ(queued_types(), types) << "the events stay queued for the frame loop";
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // The events go to the open menu itself (on a copy of the settings); the last one's action.
    int feed_menu(const Queue& events) {
        Settings scratch = host.settings;
        int action = menu_action_none, changes = 0;
        for (const Ev& e : events) action = menu_handle_event(to_sdl(e), scratch, changes);
        return action;
    }

    void push(const Queue& queue) {
        for (const Ev& e : queue) {
            SDL_Event event = to_sdl(e);
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
    }

    // The events queued, in order, as their types.
    std::vector<uint32_t> queued_types() {
        std::vector<SDL_Event> events(70000);
        int n = SDL_PeepEvents(events.data(), int(events.size()), SDL_PEEKEVENT, SDL_FIRSTEVENT,
                               SDL_LASTEVENT);
        std::vector<uint32_t> types;
        for (int i = 0; i < n; i++) types.push_back(events[size_t(i)].type);
        return types;
    }

    bool video = false, had_driver = false, saved_hidden = false, saved_menu_open = false;
    std::string saved_driver;
    Settings saved_settings;
    MenuState saved_menu;
    TempFolder replays{"vorlane_replays"}; // the case's replays folder
    char saved_replays_dir[sizeof host.replays_dir];
};

// The quit key is F10 unless a row says otherwise; the menu key Escape and F1, as by default.
// Escape on the main page resumes; window keys do nothing while the menu is open; a key
// captured for a binding replaces it whole; ALL TO DEFAULTS leaves no quit key (it has none by
// default); a controller button while a window key is captured is no binding.
TEST_F(QueuedEventsQuit, AQuitIsSeenWhereverItStandsAndWithTheBindingsTheQueueSet) {
    const SDL_Scancode f10_quits = SDL_SCANCODE_F10, none = SDL_SCANCODE_UNKNOWN,
                       m_menu = SDL_SCANCODE_M;
    struct Row {
        const char* what;
        SDL_Scancode quit_key, menu_key;
        int updater_state;
        const Place* place; // null: the menu closed
        Queue queue;
        bool quits;
    } rows[] = {
        // The window closed.
        {"the window closed", f10_quits, none, 0, nullptr, {closed}, true},
        {"the window closed behind 400 pointer moves", f10_quits, none, 0, nullptr,
         repeat(motion, 400) + Queue{closed}, true},
        {"the window closed behind 400 pointer moves, the menu open", f10_quits, none, 0,
         &at_resume, repeat(motion, 400) + Queue{closed}, true},
        // The quit key with the menu closed, wherever it stands.
        {"the quit key", f10_quits, none, 0, nullptr, {f10}, true},
        {"the quit key behind 255 pointer moves", f10_quits, none, 0, nullptr,
         repeat(motion, 255) + Queue{f10}, true},
        {"the quit key behind 256 pointer moves", f10_quits, none, 0, nullptr,
         repeat(motion, 256) + Queue{f10}, true},
        {"the quit key behind 400 pointer moves", f10_quits, none, 0, nullptr,
         repeat(motion, 400) + Queue{f10}, true},
        {"the quit key behind 300 presses of an unbound key", f10_quits, none, 0, nullptr,
         repeat(key_w, 300) + Queue{f10}, true},
        {"an unbound key, the pause and state slot keys", f10_quits, none, 0, nullptr,
         {key_w, key_p, f6}, false},
        {"the quit key held: its repeat", f10_quits, none, 0, nullptr, {f10_held}, false},
        {"F10 with no quit key bound", none, none, 0, nullptr, {f10}, false},
        // The menu open, or opened by a queued key or button.
        {"the quit key with the menu open", f10_quits, none, 0, &at_resume, {f10}, false},
        {"the menu resumed, then the quit key, behind 400 pointer moves", f10_quits, none, 0,
         &at_resume, repeat(motion, 400) + Queue{esc, f10}, true},
        {"RESET BOARD chosen, then the quit key", f10_quits, none, 0, &at_resume,
         {up, up, enter, f10}, true},
        {"Escape opens the menu, then the quit key", f10_quits, none, 0, nullptr, {esc, f10},
         false},
        {"Escape, Escape, the quit key", f10_quits, none, 0, nullptr, {esc, esc, f10}, true},
        {"Escape, Escape, the quit key behind 300 presses of an unbound key", f10_quits, none, 0,
         nullptr, repeat(key_w, 300) + Queue{esc, esc, f10}, true},
        {"Escape opens the menu, QUIT chosen", f10_quits, none, 0, nullptr, {esc, up, enter},
         true},
        {"Escape opens the menu, RESUME chosen", f10_quits, none, 0, nullptr,
         {esc, up, down, enter}, false},
        {"Escape opens the menu, QUIT chosen, behind 300 presses of an unbound key", f10_quits,
         none, 0, nullptr, repeat(key_w, 300) + Queue{esc, up, enter}, true},
        {"the menu button opens the menu, QUIT chosen with the pad", f10_quits, none, 0,
         nullptr, {guide, pad_up, pad_a}, true},
        {"a button that is not the menu button, then the pad's path to QUIT", f10_quits, none,
         0, nullptr, {pad_y, pad_up, pad_a}, false},
        // The quit and menu keys rebound in the queue.
        {"the quit key rebound to Q, then F10", f10_quits, none, 0, &at_quit_binding,
         {enter, key_q, esc, esc, f10}, false},
        {"the quit key rebound to Q, then Q", f10_quits, none, 0, &at_quit_binding,
         {enter, key_q, esc, esc, key_q}, true},
        {"the quit key's capture cancelled, then F10", f10_quits, none, 0, &at_quit_binding,
         {enter, esc, esc, esc, f10}, true},
        {"the quit key's capture cancelled, then Q", f10_quits, none, 0, &at_quit_binding,
         {enter, esc, esc, esc, key_q}, false},
        {"the menu key rebound to M, then Escape and F10", f10_quits, none, 0, &at_menu_binding,
         {enter, key_m, esc, esc, esc, f10}, true},
        {"the menu key's capture cancelled, then Escape and F10", f10_quits, none, 0,
         &at_menu_binding, {enter, esc, esc, esc, esc, f10}, false},
        // A binding's default restored in the queue (the quit key has none).
        {"the quit key's default restored by Delete, then F10", f10_quits, none, 0,
         &at_quit_binding, {del, esc, esc, f10}, false},
        {"the menu key's default restored by Delete: Escape opens the menu, then F10",
         f10_quits, m_menu, 0, &at_menu_binding, {del, esc, esc, esc, f10}, false},
        {"the menu key left as M: Escape opens no menu, then F10", f10_quits, m_menu, 0,
         &at_menu_binding, {esc, esc, esc, f10}, true},
        // ALL TO DEFAULTS chosen in the queue.
        {"ALL TO DEFAULTS, then F10", f10_quits, none, 0, &at_all_defaults,
         {enter, esc, esc, f10}, false},
        {"ALL TO DEFAULTS passed over, then F10", f10_quits, none, 0, &at_all_defaults,
         {esc, esc, f10}, true},
        {"ALL TO DEFAULTS gives Escape back to the menu: QUIT chosen", f10_quits, m_menu, 0,
         &at_all_defaults, Queue{enter, esc, esc, esc} + repeat(down, 3) + Queue{enter}, true},
        {"ALL TO DEFAULTS passed over: Escape is no menu key", f10_quits, m_menu, 0,
         &at_all_defaults, Queue{esc, esc, esc} + repeat(down, 3) + Queue{enter}, false},
        // Controller buttons captured.
        {"a button while the menu key is captured, then that button and F10", f10_quits, none,
         0, &at_menu_binding, {enter, pad_y, esc, esc, esc, pad_y, f10}, true},
        {"a button while the menu key is captured, then the menu button and F10", f10_quits,
         none, 0, &at_menu_binding, {enter, pad_y, esc, esc, esc, guide, f10}, false},
        {"the menu button captured for a game key, then F10", f10_quits, none, 0,
         &at_player_up, {enter, guide, esc, esc, f10}, true},
        {"the menu button captured for a game key, then it and F10", f10_quits, none, 0,
         &at_player_up, {enter, guide, esc, esc, guide, f10}, false},
        // A setting stepped in the queue.
        {"ACCURACY stepped, then the main page's QUIT", f10_quits, none, 0, &at_accuracy,
         Queue{enter, esc} + repeat(up, 5) + Queue{enter}, true},
        // The update item chosen in the queue (an update available, a failed one) starts
        // nothing.
        {"UPDATE chosen with an update available, then QUIT", f10_quits, none, 3, &at_resume,
         {up, up, up, enter, down, down, enter}, true},
        {"UPDATE chosen after a failed update, then QUIT", f10_quits, none, 6, &at_resume,
         {up, up, up, enter, down, down, enter}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        set_up(row.quit_key, row.menu_key, row.updater_state, row.place);
        if (HasFatalFailure()) return;
        expect_trial(row.place ? MenuAhead::open : MenuAhead::closed, row.queue, row.quits);
        if (HasFatalFailure()) return;
    }
}

// The menu the trial put back talks to its own updater again: the update item the trial
// activated started nothing, and activated on the menu itself it starts the download (with
// an update available) or the retry (after a failed one).
TEST_F(QueuedEventsQuit, TheMenuPutBackStartsWhatTheTrialDidNot) {
    struct Row {
        int updater_state;
        int downloads, retries;
    } rows[] = {{3, 1, 0}, {6, 0, 1}};
    const Queue to_update = {up, up, up, enter};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.updater_state);
        set_up(SDL_SCANCODE_F10, SDL_SCANCODE_UNKNOWN, row.updater_state, &at_resume);
        if (HasFatalFailure()) return;
        push(to_update);
        if (HasFatalFailure()) return;
        EXPECT_FALSE(queued_events_quit(MenuAhead::open));
        EXPECT_EQ(FakeUpdater::downloads, 0);
        EXPECT_EQ(FakeUpdater::retries, 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        feed_menu(to_update);
        EXPECT_STREQ(menu_state.items[menu_state.cursor].label, "UPDATE V1.2.3");
        EXPECT_EQ(FakeUpdater::downloads, row.downloads);
        EXPECT_EQ(FakeUpdater::retries, row.retries);
    }
}

// In the frame a game ends, the next pass meets the GAME OVER page that frame opens, and the
// page takes the keys: the quit key is no quit there, and it ends the run once KEEP REPLAY or
// DISCARD (Escape) has closed the page. With no page ahead the quit key ends the run.
TEST_F(QueuedEventsQuit, InTheFrameAGameEndsTheQuitKeyMeetsTheGameOverPage) {
    const MenuAhead page = MenuAhead::game_over;
    struct Row {
        const char* what;
        MenuAhead menu;
        Queue queue;
        bool quits;
    } rows[] = {
        {"the GAME OVER page ahead, the quit key", page, {f10}, false},
        {"no page ahead, the quit key", MenuAhead::closed, {f10}, true},
        {"the GAME OVER page ahead, DISCARD by Escape, then the quit key", page, {esc, f10},
         true},
        {"the GAME OVER page ahead, KEEP REPLAY chosen, then the quit key", page, {enter, f10},
         true},
        {"the GAME OVER page ahead, the cursor led to DISCARD, then the quit key", page,
         {down, f10}, false},
        {"the GAME OVER page ahead, the window closed", page, {closed}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        set_up(SDL_SCANCODE_F10, SDL_SCANCODE_UNKNOWN, 0, nullptr);
        if (HasFatalFailure()) return;
        expect_trial(row.menu, row.queue, row.quits);
        if (HasFatalFailure()) return;
    }
}

// Two kept replays, the newer listed first (labelled "01-02 09:00").
const char* const newer_replay = "20260102-090000-board-0030";
const char* const older_replay = "20260101-120000-mame-0012";
const Place at_first_replay = {to_replays, "01-02 09:00"};

// The REPLAYS page lists what the frame loop lists: the folder's replays when the menu opens
// in the queue (the program's list stays as the menu last listed it), the menu's own list when
// it is open. A replay played there closes the menu when its file reads, and the quit key (Q)
// after it ends the run; a replay deleted there is gone from the page. The trial reads no
// replay into the program and deletes no file.
TEST_F(QueuedEventsQuit, BehindTheReplaysPageTheQuitIsJudgedWithTheReplaysTheMenuLists) {
    const Queue play = Queue{esc} + to_replays + Queue{enter, key_q};
    const Queue delete_then_play = Queue{esc} + to_replays + Queue{del, enter, enter, key_q};
    enum Files { listed, kept_since, listed_then_gone };
    struct Row {
        const char* what;
        std::vector<const char*> replays;
        Files files;
        bool too_large; // the replays' files beyond the size a replay is read to
        const Place* place; // null: the menu closed
        Queue queue;
        bool quits;
    } rows[] = {
        {"a replay kept since the menu listed, played, then Q", {newer_replay}, kept_since,
         false, nullptr, play, true},
        {"no kept replay, the same keys", {}, kept_since, false, nullptr, play, false},
        {"a replay kept since the menu listed, too large to read, played, then Q",
         {newer_replay}, kept_since, true, nullptr, play, false},
        {"a listed replay played, then Q", {newer_replay}, listed, false, nullptr, play, true},
        {"the only replay deleted, then Return on BACK and Q", {newer_replay}, kept_since,
         false, nullptr, delete_then_play, false},
        {"one of two replays deleted, the other played, then Q", {newer_replay, older_replay},
         kept_since, false, nullptr, delete_then_play, true},
        {"the menu open on a replay it listed, played, then Q", {newer_replay}, listed, false,
         &at_first_replay, {enter, key_q}, true},
        {"the menu open on a replay it listed that is gone since, played, then Q",
         {newer_replay}, listed_then_gone, false, &at_first_replay, {enter, key_q}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(replays.path, ec))
            std::filesystem::remove(e.path(), ec);
        auto keep = [&] {
            for (const char* name : row.replays) {
                std::string file = replays / (std::string(name) + ".inp");
                write_text(file, "-1 DSW 7FFF\n0 INPUTS FFFE\n");
                if (row.too_large) {
                    ASSERT_EQ(truncate(file.c_str(), off_t(replay_file_limit) + 1), 0);
                }
            }
        };
        if (row.files != kept_since) keep();
        if (HasFatalFailure()) return;
        set_up(SDL_SCANCODE_Q, SDL_SCANCODE_UNKNOWN, 0, row.place);
        if (HasFatalFailure()) return;
        if (row.files == kept_since) keep();
        if (row.files == listed_then_gone)
            for (const char* name : row.replays)
                std::filesystem::remove(replays / (std::string(name) + ".inp"), ec);
        if (HasFatalFailure()) return;
        const bool loaded = host.replay_loaded, playing = host.replay_playing;
        expect_trial(row.place ? MenuAhead::open : MenuAhead::closed, row.queue, row.quits);
        if (HasFatalFailure()) return;
        EXPECT_EQ(host.replay_loaded, loaded) << "no replay read into the program";
        EXPECT_EQ(host.replay_playing, playing);
        auto files = std::distance(std::filesystem::directory_iterator(replays.path, ec),
                                   std::filesystem::directory_iterator());
        EXPECT_EQ(size_t(files), row.files == listed_then_gone ? 0 : row.replays.size())
            << "the replay files";
    }
}

// A long unseen run (a state load's run forward, a practice start) stops for the quit key
// behind any number of events; an unbound key in its place lets it go on.
TEST_F(QueuedEventsQuit, AProgressRunStopsForTheQuitKeyBehindAnyNumberOfEvents) {
    struct Row {
        Queue queue;
        bool stops;
    } rows[] = {
        {repeat(motion, 400) + Queue{f10}, true},
        {repeat(motion, 400) + Queue{key_w}, false},
    };
    host.options.hidden = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stops);
        set_up(SDL_SCANCODE_F10, SDL_SCANCODE_UNKNOWN, 0, nullptr);
        push(row.queue);
        if (HasFatalFailure()) return;
        EXPECT_EQ(show_progress("LOADING"), row.stops);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

} // namespace
