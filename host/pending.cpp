// Placeholders for the front end (menu, message bar, side panels, CRT look) and for replays,
// save states and practice starts, whose own code is not written yet. One line each.
#include <cstdio>

#include "host/host.h"
#include "host/services.h"

// Front end: the menu opens nothing and takes no action.
void open_menu() {}
int menu_handle_event(const SDL_Event&, Settings&, int& changes) { return changes = 0, menu_action_none; }
PracticeChoice menu_practice_choice() { return {0, 0, 0}; }
int menu_selected_replay() { return -1; }
void menu_select_replay(int) {}
void open_game_over_page() {}
void menu_draw(VideoState&, uint32_t*, const Settings&) {}
void message_draw(VideoState&, uint32_t*, const char*) {}
void panels_render(bool) {}
void crt_filter_display(const uint32_t*, int, int, uint32_t*, int, int, int) {}

// Replays: nothing is recorded or played; reading checks only that the file can be read, so a
// wrong "--inputs" path still ends start-up with its message.
void replay_list_refresh() {}
const char* replay_read(const char* path) { FILE* f = fopen(path, "rb"); return f ? (fclose(f), nullptr) : "cannot read"; }
void replay_apply_due_events() {}
void replay_apply_leading_events() {}
void replay_log_inputs() {}
void replay_game_started() {}
bool replay_live_file_open() { return false; }
void replay_discard_live() {}
void replay_keep_live() {}
void replay_drop_loaded() { host.replay_loaded = false; host.replay_playing = false; }
void replay_delete_selected(int) {}
int replay_count() { return 0; }
const char* replay_list_name(int) { return ""; }

// Save states and practice starts: nothing is saved, loaded or started.
void state_slot_save(int) {}
void state_slot_load(int) {}
void practice_start(int, int, int) {}
void input_log_init() {}
void input_log_free() {}
void input_log_restart(uint16_t) {}
void input_log_record(uint64_t, uint16_t, uint16_t, uint16_t) {}
