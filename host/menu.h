// The in-game menu: its pages and items, its input and its drawing, and the message bar.
// Everything here runs on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/video.h"
#include "host/services.h"
#include "host/settings.h"

union SDL_Event;

enum MenuItemKind : int32_t {
    menu_heading = 0,
    menu_blank,
    menu_resume,
    menu_save_state,
    menu_load_state,
    menu_practice,
    menu_practice_stage,
    menu_practice_lives,
    menu_practice_balls,
    menu_practice_start,
    menu_game_options,
    menu_picture_sound,
    menu_controls,
    menu_replays,
    menu_update,
    menu_reset_board,
    menu_quit,
    menu_back,
    menu_dip_switch,
    menu_accuracy,
    menu_speedrun_timer,
    menu_keep_replays,
    menu_high_scores,
    menu_auto_updates,
    menu_shape,
    menu_scaling,
    menu_pixels,
    menu_crt,
    menu_recording,
    menu_full_screen,
    menu_side_panels,
    menu_sync,
    menu_volume,
    menu_game_key,
    menu_window_key,
    menu_all_defaults,
    menu_replay,
    menu_keep_replay,
    menu_discard_replay,
};

struct MenuItem {
    int32_t kind; // MenuItemKind
    int32_t param;
    const char* label;
};

constexpr int menu_visible_rows = 24;
constexpr int menu_replay_max = 20;
constexpr int menu_text_size = 16;

// What the menu reads of the updater, how it starts a download and how it tries again after
// a failure.
struct MenuUpdater {
    int (*state)();
    int (*progress)();
    const char* (*release_version)();
    void (*start_download)();
    void (*retry)();
};

struct MenuState {
    // The current page.
    const MenuItem* items;
    int32_t count;
    int32_t cursor;
    int32_t first_row; // item drawn in the first of the visible rows
    bool capturing;    // a key binding is being captured
    int32_t pending_delete;  // replay awaiting a confirming activation, -1 for none
    int32_t selected_replay;
    int32_t main_cursor;     // the main page's cursor when a sub-page was entered
    PracticeChoice practice;
    char replay_labels[menu_replay_max][menu_text_size];
    char replay_values[menu_replay_max][menu_text_size];
    char update_label[32];
    bool built;
    MenuItem main_items[14];
    int32_t main_count;
    MenuItem practice_items[8];
    MenuItem options_items[19];
    MenuItem picture_items[12];
    MenuItem controls_items[40];
    MenuItem replays_items[menu_replay_max + 3];
    int32_t replays_count;
    MenuItem game_over_items[4];
    const MenuUpdater* updater; // the updater the menu talks to; null: the program's own
};

extern MenuState menu_state;
// The updater the menu talks to: the record's, else the program's own.
const MenuUpdater& menu_updater();


// Pages and items.
void menu_build_pages();
void menu_open_page(const MenuItem* items, int count, int cursor);
void menu_move_cursor(int delta);
// The current item's left/right step; ORs the menu_changed_* flags of what changed.
void menu_step_value(Settings& settings, int delta, int& changes);
void menu_value_text(const MenuItem& item, const Settings& settings, char* buffer, size_t size);
void menu_help_text(const char*& title, const char*& help);
bool menu_item_selectable(const MenuItem& item);

// Drawing on the 240 x 320 portrait picture.
void menu_draw_text(const VideoState& video, uint32_t* picture, int x, int y, const char* text,
                    uint32_t colour, int max_chars);
void menu_draw_char(const VideoState& video, uint32_t* picture, int x, int y, char c,
                    uint32_t colour);
// Every red, green and blue value becomes floor(value * 3 / 16), alpha 0xFF.
void menu_dim_picture(uint32_t* picture, size_t count);

// The text rule shared by the menu and the side panels: characters upper-cased, 0x21-0x7F
// drawn from the board font (pen 15 the colour, other pens the outline), each glyph pixel a
// `size` x `size` block, the pen advancing 8 * size pixels; drawing stops at the right edge.
void draw_text_rule(const VideoState& video, uint32_t* picture, int width, int height, int x, int y,
                    const char* text, uint32_t colour, int max_chars, int size);

constexpr uint32_t ui_outline_colour = 0xFF04060E;
