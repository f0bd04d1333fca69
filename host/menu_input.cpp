// The menu's input: key and controller events move the cursor, step values, capture bindings
// and open pages; what needs the host comes back as an action.
#include <SDL.h>

#include "host/menu.h"

namespace {

// Turns SDL key and controller presses into changes of menu_state and of the settings, or into an
// action code for the caller to carry out. menu_handle_event is the way in: while a binding is
// being captured each press goes to capture, otherwise map_event reduces it to a Command and a
// delta, so that keyboard and controller share one path. The command then acts on the item under
// the cursor, which current_item looks up anew. Sub-pages hang off the main page, whose cursor is
// kept so that going back lands on the item that was left.
enum Command {
    command_none,
    command_activate,
    command_back,
    command_delete,
    command_step,
    command_move
};

struct Mapped {
    Command command;
    int delta;
};

// Key repeats are not filtered out here, so holding an arrow key keeps moving the cursor or
// stepping the value. The controller sends one event for each press.
Mapped map_event(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) {
        switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_KP_ENTER: return {command_activate, 0};
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_BACKSPACE: return {command_back, 0};
        case SDL_SCANCODE_DELETE: return {command_delete, 0};
        case SDL_SCANCODE_RIGHT: return {command_step, 1};
        case SDL_SCANCODE_LEFT: return {command_step, -1};
        case SDL_SCANCODE_DOWN: return {command_move, 1};
        case SDL_SCANCODE_UP: return {command_move, -1};
        default: return {command_none, 0};
        }
    }
    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: return {command_activate, 0};
        case SDL_CONTROLLER_BUTTON_B: return {command_back, 0};
        case SDL_CONTROLLER_BUTTON_X: return {command_delete, 0};
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return {command_move, -1};
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return {command_move, 1};
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return {command_step, -1};
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return {command_step, 1};
        default: return {command_none, 0};
        }
    }
    return {command_none, 0};
}

const MenuItem* current_item() {
    const MenuState& m = menu_state;
    // The cursor can point at nothing when no page is open or the page is empty; callers must
    // handle null.
    if (!m.items || m.cursor < 0 || m.cursor >= m.count) return nullptr;
    return &m.items[m.cursor];
}

// The `keys` entry of a key item, or -1.
int key_entry(const MenuItem& item) {
    // Window keys share the keys array with the game keys and start at key_menu, so their param is
    // an offset from there, while a game key's param is the index itself.
    int entry = item.kind == menu_game_key     ? item.param
                : item.kind == menu_window_key ? key_menu + item.param
                                               : -1;
    return entry >= 0 && entry < key_binding_count ? entry : -1;
}

void capture(const SDL_Event& e, Settings& s) {
    MenuState& m = menu_state;
    const MenuItem* item = current_item();
    if (!item) {
        m.capturing = false;
        return;
    }
    if (e.type == SDL_KEYDOWN) {
        // The key that began the capture may still be held down; without this test its repeat
        // would be bound at once.
        if (e.key.repeat) return;
        if (e.key.keysym.scancode != SDL_SCANCODE_ESCAPE) {
            int entry = key_entry(*item);
            // The whole entry is replaced: the new key takes the first slot and the other three
            // are cleared.
            if (entry >= 0) s.keys[entry] = {{int32_t(e.key.keysym.scancode), 0, 0, 0}};
        }
        m.capturing = false;
    } else if (e.type == SDL_CONTROLLERBUTTONDOWN && item->kind == menu_game_key) {
        if (item->param >= 0 && item->param < game_action_count)
            s.pads[item->param] = {{{1, int32_t(e.cbutton.button)}, {0, 0}, {0, 0}, {0, 0}}};
        m.capturing = false;
    }
}

void open_main_page() {
    MenuState& m = menu_state;
    menu_open_page(m.main_items, m.main_count, m.main_cursor);
}

void open_sub_page(const MenuItem* items, int count) {
    MenuState& m = menu_state;
    // This must come before menu_open_page, which moves to another page and cursor; open_main_page
    // restores the saved value.
    m.main_cursor = m.cursor;
    menu_open_page(items, count, 0);
}

int activate(Settings& s, int& changes) {
    MenuState& m = menu_state;
    const MenuItem* item = current_item();
    if (!item) return menu_action_none;
    switch (item->kind) {
    case menu_resume: return menu_action_resume;
    case menu_save_state: return menu_action_save_state;
    case menu_load_state: return menu_action_load_state;
    // The counts here repeat the array sizes in MenuState and must change with them. The replay
    // page alone has a variable count.
    case menu_practice: open_sub_page(m.practice_items, 8); break;
    case menu_game_options: open_sub_page(m.options_items, 19); break;
    case menu_picture_sound: open_sub_page(m.picture_items, 12); break;
    case menu_controls: open_sub_page(m.controls_items, 40); break;
    case menu_replays: open_sub_page(m.replays_items, m.replays_count); break;
    case menu_practice_start: return menu_action_practice;
    case menu_update: {
        // The state is read once, so both tests see the same value. In states other than 3 and 6
        // activating the item does nothing.
        int state = menu_updater().state();
        if (state == 3) menu_updater().start_download();
        else if (state == 6) menu_updater().retry();
        break;
    }
    case menu_reset_board: return menu_action_reset;
    case menu_quit: return menu_action_quit;
    case menu_back: open_main_page(); break;
    case menu_game_key:
    case menu_window_key: m.capturing = true; break;
    case menu_all_defaults: {
        Settings defaults;
        settings_defaults(defaults);
        // Game and window keys are both covered, since they share one array. The other settings in
        // s stay as they are.
        for (int k = 0; k < key_binding_count; ++k) s.keys[k] = defaults.keys[k];
        for (int a = 0; a < game_action_count; ++a) s.pads[a] = defaults.pads[a];
        break;
    }
    case menu_replay:
        // The returned action carries no replay number, so the choice is left in selected_replay
        // for whoever handles it.
        m.selected_replay = item->param;
        // Deleting takes two steps: delete_item marks the replay, and activating that same replay
        // then deletes it instead of playing it. The mark is cleared first so that it cannot apply
        // to another replay later.
        if (item->param == m.pending_delete) {
            m.pending_delete = -1;
            return menu_action_delete_replay;
        }
        return menu_action_play_replay;
    case menu_keep_replay: return menu_action_keep_replay;
    case menu_discard_replay: return menu_action_discard_replay;
    case menu_practice_stage:
    case menu_practice_lives:
    case menu_practice_balls:
        menu_step_value(s, 1, changes);
        break;
    default:
        // This relies on the order of MenuItemKind: a kind placed between menu_dip_switch and
        // menu_volume is stepped forward when activated. The practice kinds lie outside that range
        // and so have their own case.
        if (item->kind >= menu_dip_switch && item->kind <= menu_volume) {
            menu_step_value(s, 1, changes);
        }
        break;
    }
    return menu_action_none;
}

int go_back() {
    MenuState& m = menu_state;
    // The game-over page has no main page behind it to return to, so backing out of it counts as
    // discarding the replay.
    if (m.items == m.game_over_items) return menu_action_discard_replay;
    if (m.items == m.main_items) return menu_action_resume;
    open_main_page();
    return menu_action_none;
}

void delete_item(Settings& s) {
    MenuState& m = menu_state;
    const MenuItem* item = current_item();
    if (!item) return;
    if (item->kind == menu_game_key || item->kind == menu_window_key) {
        int entry = key_entry(*item);
        if (entry < 0) return;
        Settings defaults;
        settings_defaults(defaults);
        s.keys[entry] = defaults.keys[entry];
        if (item->kind == menu_game_key) s.pads[entry] = defaults.pads[entry];
    } else if (item->kind == menu_replay) {
        m.pending_delete = item->param;
    }
}

} // namespace

int menu_handle_event(const SDL_Event& event, Settings& settings, int& changes) {
    changes = 0;
    if (event.type != SDL_KEYDOWN && event.type != SDL_CONTROLLERBUTTONDOWN) {
        return menu_action_none;
    }
    // This test comes before map_event so that keys with a menu meaning, such as Return or the
    // arrows, can be bound too.
    if (menu_state.capturing) {
        capture(event, settings);
        return menu_action_none;
    }
    Mapped mapped = map_event(event);
    switch (mapped.command) {
    case command_activate: return activate(settings, changes);
    case command_back: return go_back();
    case command_delete: delete_item(settings); break;
    case command_step: menu_step_value(settings, mapped.delta, changes); break;
    case command_move: menu_move_cursor(mapped.delta); break;
    default: break;
    }
    return menu_action_none;
}
