// What the host calls of the front end (menu, message bar, side panels, CRT look), the
// recorder (media/recording.h), the updater and its own replay, state and practice features.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/video.h"
#include "host/settings.h"
#include "media/recording.h"
#include "updater/updater.h"

union SDL_Event;

// ---------------------------------------------------------------------------------------------
// Front end (host/)
// ---------------------------------------------------------------------------------------------

enum MenuAction : int {
    menu_action_none = 0,
    menu_action_resume,
    menu_action_reset,
    menu_action_quit,
    menu_action_save_state,
    menu_action_load_state,
    menu_action_practice,
    menu_action_play_replay,
    menu_action_delete_replay,
    menu_action_keep_replay,
    menu_action_discard_replay,
};

enum MenuChange : int {
    menu_changed_fullscreen = 1,
    menu_changed_volume = 2,
    menu_changed_accuracy = 4,
};

struct PracticeChoice {
    int32_t stage; // 0-4
    int32_t lives;
    int32_t balls;
};

void open_menu();
int menu_handle_event(const SDL_Event& event, Settings& settings, int& changes);
PracticeChoice menu_practice_choice();
int menu_selected_replay();
void menu_select_replay(int index);
// Builds the REPLAYS page from the list: at most 20 items of a label and a detail text.
void menu_build_replays_page(int count, const char (*labels)[16], const char (*details)[16]);
void open_game_over_page();
void menu_draw(VideoState& video, uint32_t* picture, const Settings& settings);
void message_draw(VideoState& video, uint32_t* picture, const char* text);
void panels_render(bool for_recording);

// ---------------------------------------------------------------------------------------------
// Replays, save states and practice starts (host/)
// ---------------------------------------------------------------------------------------------

void replay_list_refresh();
// Reads a replay file for playback; null on success, else an error text.
const char* replay_read(const char* path);
// Applies the loaded replay's events due in this frame to the input words.
void replay_apply_due_events();
// Leading events before frame 0, applied at a board reset.
void replay_apply_leading_events();
// Logs changed input words to the live replay file, when one is open.
void replay_log_inputs();
// At the first in-game frame: starts the automatic replay log when its conditions hold.
void replay_game_started();
bool replay_live_file_open();
// Closes and deletes the live replay file.
void replay_discard_live();
void replay_keep_live();
void replay_drop_loaded();
void replay_delete_selected(int index);
int replay_count();
// File name (without folder and extension) of an entry of the replay list.
const char* replay_list_name(int index);
// The file of state slot `slot` (1-8) in the folder `states_dir`.
void state_slot_path(char* out, size_t size, const char* states_dir, int slot);
void state_slot_save(int slot);
void state_slot_load(int slot);
void practice_start(int stage, int lives, int balls);
void input_log_init();
void input_log_free();
void input_log_restart(uint16_t dsw_word);
void input_log_record(uint64_t frame, uint16_t inputs, uint16_t system, uint16_t dsw3);
