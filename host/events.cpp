// The window's events: quit, controllers, the hotkeys, and the menu's events and actions.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/audio.h"
#include "host/menu.h"
#include "host/program.h"
#include "host/replays.h"

namespace {

// The hotkey the key `code` is bound to in `settings`, as hotkey_binding.
int hotkey_binding_in(const Settings& settings, int32_t code) {
    for (int k = key_menu; k <= key_quit; ++k)
        for (int32_t c : settings.keys[k].scancodes)
            if (c != 0 && c == code) return k;
    return -1;
}

void open_menu_now() {
    replay_list_refresh();
    open_menu();
    host.menu_open = true;
    audio_pause(true);
}

void resume_audio_to_match() { audio_pause(host.paused); }

void reset_from_user() {
    replay_discard_live();
    replay_drop_loaded();
    host.reset_pending = true;
}

// The file of a listed replay, by its name in the list.
void listed_replay_path(char (&path)[1200], const char* name) {
    snprintf(path, sizeof path, "%.1023s/%.160s.inp", host.replays_dir, name);
}

void apply_fullscreen() {
    SDL_SetWindowFullscreen(host.window,
                            host.settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void hotkey(SDL_Scancode code) {
    HostState& h = host;
    int binding = hotkey_binding(code);
    char text[64];
    switch (binding) { // the menu and quit keys are the event's turn (poll_events)
    case key_pause:
        h.paused = !h.paused;
        audio_pause(h.paused);
        break;
    case key_save_state: state_slot_save(h.settings.state_slot); break;
    case key_load_state:
        state_slot_load(h.settings.state_slot);
        loop_goes_on_from_now();
        break;
    case key_state_slot:
        h.settings.state_slot = h.settings.state_slot % 8 + 1;
        snprintf(text, sizeof text, "STATE SLOT %d", h.settings.state_slot);
        show_message(text);
        break;
    case key_reset:
        reset_from_user();
        show_message("BOARD RESET");
        break;
    case key_fullscreen:
        h.settings.fullscreen = !h.settings.fullscreen;
        apply_fullscreen();
        break;
    case key_record: toggle_recording(); break;
    default: break;
    }
}

void close_menu_running() {
    host.menu_open = false;
    host.paused = false;
    audio_pause(false);
    loop_goes_on_from_now();
}

void menu_event(const SDL_Event& event) {
    HostState& h = host;
    int changes = 0;
    int action = menu_handle_event(event, h.settings, changes);
    if (changes & menu_changed_fullscreen) apply_fullscreen();
    if (changes & menu_changed_volume) audio_set_volume(h.settings.volume);
    if (changes & menu_changed_accuracy) {
        draw_due_picture();
        set_mix_mode(h.video, h.settings.accuracy);
    }
    switch (action) {
    case menu_action_resume:
        h.menu_open = false;
        resume_audio_to_match();
        save_settings(h);
        break;
    case menu_action_reset:
        h.menu_open = false;
        h.paused = false;
        audio_pause(false);
        save_settings(h);
        reset_from_user();
        break;
    case menu_action_quit:
        save_settings(h);
        h.quit_requested = true;
        break;
    case menu_action_save_state:
        state_slot_save(h.settings.state_slot);
        h.menu_open = false;
        resume_audio_to_match();
        break;
    case menu_action_load_state:
        state_slot_load(h.settings.state_slot);
        close_menu_running();
        break;
    case menu_action_practice: {
        PracticeChoice c = menu_practice_choice();
        practice_start(c.stage, c.lives, c.balls);
        close_menu_running();
        break;
    }
    case menu_action_play_replay: {
        int index = menu_selected_replay();
        if (index < 0 || index >= replay_count()) break;
        char path[1200];
        listed_replay_path(path, replay_list_name(index));
        if (replay_read(path)) break;
        h.replay_playing = true;
        h.menu_open = false;
        h.paused = false;
        audio_pause(false);
        h.reset_pending = true;
        show_message("PLAYING REPLAY");
        break;
    }
    case menu_action_delete_replay: {
        int index = menu_selected_replay();
        if (index < 0 || index >= replay_count()) break;
        replay_delete_selected(index);
        replay_list_refresh();
        menu_select_replay(index > 0 ? index - 1 : 0);
        break;
    }
    case menu_action_keep_replay:
        replay_keep_live();
        h.menu_open = false;
        audio_pause(false);
        break;
    case menu_action_discard_replay:
        replay_discard_live();
        h.menu_open = false;
        audio_pause(false);
        break;
    default: break;
    }
}

} // namespace

int hotkey_binding(int32_t code) { return hotkey_binding_in(host.settings, code); }

EventTurn event_turn(const SDL_Event& e, bool menu_open, const Settings& settings) {
    if (e.type == SDL_QUIT) return EventTurn::quits;
    if (menu_open) return EventTurn::none; // the menu takes it (its own quit is an action)
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        int binding = hotkey_binding_in(settings, e.key.keysym.scancode);
        return binding == key_quit   ? EventTurn::quits
               : binding == key_menu ? EventTurn::opens_menu
                                     : EventTurn::none;
    }
    if (e.type == SDL_CONTROLLERBUTTONDOWN)
        for (const PadInput& in : settings.menu_pad.inputs)
            if (in.kind == 1 && in.code == e.cbutton.button) return EventTurn::opens_menu;
    return EventTurn::none;
}

EventTurn event_turn(const SDL_Event& e, bool menu_open) {
    return event_turn(e, menu_open, host.settings);
}

namespace {

// The updater as the menu's trial sees it: what it reports, with nothing started.
const MenuUpdater* reporting_updater;
int trial_updater_state() { return reporting_updater->state(); }
int trial_updater_progress() { return reporting_updater->progress(); }
const char* trial_release_version() { return reporting_updater->release_version(); }
void nothing_started() {}
const MenuUpdater trial_updater = {trial_updater_state, trial_updater_progress,
                                   trial_release_version, nothing_started, nothing_started};

// The replay list as the trial meets it: the menu's own, and once the trial opens the menu,
// the folder's as the frame loop lists it then. A replay deleted in the trial is left out of
// it (its file stays), as the frame loop's list leaves it out once the file is gone.
struct TrialReplays {
    char names[replay_list_max][replay_name_size];
    int count;
};

void trial_replays_of_menu(TrialReplays& list) {
    list.count = replay_count();
    for (int i = 0; i < list.count; ++i)
        snprintf(list.names[i], replay_name_size, "%s", replay_list_name(i));
}

// The menu is opened on the trial's record, with the list of the folder.
void trial_menu_opened(TrialReplays& list) {
    list.count = replay_list_scan(host.replays_dir, list.names, replay_list_max);
    replay_list_show(list.names, list.count);
    open_menu();
}

// Whether the listed replay plays: its file reads as menu_event reads it, nothing of the
// loaded replay changed.
bool trial_replay_plays(const TrialReplays& list, int index) {
    if (index < 0 || index >= list.count) return false;
    char path[1200];
    listed_replay_path(path, list.names[index]);
    ReplayEvents read = {};
    const char* error = replay_file_read(path, read);
    free(read.events);
    return !error;
}

// The listed replay deleted on the trial's record: its page rebuilt without it and the cursor
// put where menu_event puts it.
void trial_replay_deleted(TrialReplays& list, int index) {
    if (index < 0 || index >= list.count) return;
    memmove(list.names[index], list.names[index + 1],
            size_t(list.count - index - 1) * replay_name_size);
    list.count -= 1;
    replay_list_show(list.names, list.count);
    menu_select_replay(index > 0 ? index - 1 : 0);
}

// What the menu's action leaves, as menu_event carries it out: the menu open, closed, or the
// program quitting. A replay chosen to play closes the menu only when it can be read: else
// the keys after it are taken as the menu's.
enum class MenuLeaves { open, closed, quit };
MenuLeaves trial_action(int action, TrialReplays& replays) {
    switch (action) {
    case menu_action_quit: return MenuLeaves::quit;
    case menu_action_play_replay:
        return trial_replay_plays(replays, menu_selected_replay()) ? MenuLeaves::closed
                                                                    : MenuLeaves::open;
    case menu_action_delete_replay:
        trial_replay_deleted(replays, menu_selected_replay());
        return MenuLeaves::open;
    case menu_action_resume:
    case menu_action_reset:
    case menu_action_save_state:
    case menu_action_load_state:
    case menu_action_practice:
    case menu_action_keep_replay:
    case menu_action_discard_replay: return MenuLeaves::closed;
    default: return MenuLeaves::open;
    }
}

} // namespace

bool queued_events_quit(MenuAhead menu) {
    SDL_PumpEvents();
    if (SDL_HasEvent(SDL_QUIT)) return true;
    // The whole queue, however long it is: a buffer the queue fills is grown and the queue
    // read again (the queue holds at most 65,535 events).
    std::vector<SDL_Event> events(256);
    int n;
    while ((n = SDL_PeepEvents(events.data(), int(events.size()), SDL_PEEKEVENT, SDL_FIRSTEVENT,
                               SDL_LASTEVENT)) == int(events.size()))
        events.resize(events.size() * 2);
    // The menu is tried on its own record and a copy of the settings; the record is put back
    // after, and its updater starts nothing meanwhile. Every event is judged with the copy:
    // the bindings the queued keys changed in the menu (a key captured, ALL TO DEFAULTS) are
    // those the frame loop will judge the keys after them with.
    MenuState kept = menu_state;
    Settings settings = host.settings;
    reporting_updater = &menu_updater();
    menu_state.updater = &trial_updater;
    bool menu_open = menu != MenuAhead::closed;
    if (menu == MenuAhead::game_over) open_game_over_page();
    TrialReplays replays;
    trial_replays_of_menu(replays);
    bool quits = false;
    for (int i = 0; i < n && !quits; i++) {
        const SDL_Event& e = events[size_t(i)];
        // The controllers' own events go before the menu's, as in poll_events.
        if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED)
            continue;
        EventTurn turn = event_turn(e, menu_open, settings);
        if (turn == EventTurn::quits) {
            quits = true;
        } else if (menu_open) {
            int changes = 0;
            MenuLeaves leaves = trial_action(menu_handle_event(e, settings, changes), replays);
            quits = leaves == MenuLeaves::quit;
            menu_open = leaves == MenuLeaves::open;
        } else if (turn == EventTurn::opens_menu) {
            trial_menu_opened(replays);
            menu_open = true;
        }
    }
    menu_state = kept;
    return quits;
}

void poll_events() {
    HostState& h = host;
    // Taken away for a quit the recorder saw coming: nothing more of the window is handled.
    if (h.closed_for_player) {
        h.quit_requested = true;
        return;
    }
    SDL_Event e;
    // A window that is shown, or uncovered, holds no picture until one is presented into it:
    // what was presented before the window manager put it on the screen is lost.
    bool uncovered = false;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            h.quit_requested = true;
            return;
        }
        if (window_shown_or_exposed(e)) uncovered = true;
        if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) {
            refresh_controllers();
            continue;
        }
        EventTurn turn = event_turn(e, h.menu_open);
        if (h.menu_open) {
            menu_event(e);
        } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            note_key_tap(e.key.keysym.scancode);
            if (turn == EventTurn::quits) h.quit_requested = true;
            else if (turn == EventTurn::opens_menu) open_menu_now();
            else hotkey(e.key.keysym.scancode);
        } else if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            note_button_tap(e.cbutton.which, e.cbutton.button);
            if (turn == EventTurn::opens_menu) open_menu_now();
        }
        // A quit ends the pass: no event after it acts. One the recorder saw coming while it
        // waited (in a stop of the recording) asked for the quit and took the window away,
        // saving the player's files: those left queued would act on what was saved already.
        if (h.quit_requested) return;
    }
    if (uncovered && !h.options.hidden && h.renderer) present_frame(nullptr);
}

// The "--menu" frame: the menu is built and fed its keys; it shows on this frame only.
void menu_shot_frame() {
    HostState& h = host;
    replay_list_refresh();
    open_menu();
    if (!h.options.menu_keys) return;
    for (const auto& [name, code] : menu_key_list(h.options.menu_keys)) {
        if (code == SDL_SCANCODE_UNKNOWN) continue; // named by the command line
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        int changes = 0;
        menu_handle_event(e, h.settings, changes);
    }
}
