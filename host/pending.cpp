// Placeholders for the front end (menu, message bar, side panels, CRT look), whose own code is
// not written yet. One line each.
#include <cstdio>

#include "host/host.h"
#include "host/services.h"

// Front end: the menu opens nothing and takes no action.
void open_menu() {}
int menu_handle_event(const SDL_Event&, Settings&, int& changes) { return changes = 0, menu_action_none; }
PracticeChoice menu_practice_choice() { return {0, 0, 0}; }
int menu_selected_replay() { return -1; }
void menu_select_replay(int) {}
void menu_build_replays_page(int, const char (*)[16], const char (*)[16]) {}
void open_game_over_page() {}
void menu_draw(VideoState&, uint32_t*, const Settings&) {}
void message_draw(VideoState&, uint32_t*, const char*) {}
void panels_render(bool) {}
void crt_filter_display(const uint32_t*, int, int, uint32_t*, int, int, int) {}
