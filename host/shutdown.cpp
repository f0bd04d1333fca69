// Shutdown, also after a failed start-up and before a fatal stop.
#include "board/m68k.h"
#include "host/audio.h"
#include "host/program.h"
#include "platform/process.h"

// A fatal stop of the game or sound program ends the process at once, as closing the window
// ends it: the top score the game holds is taken first, as the end of its frame would have
// taken it (the stop may come in the middle of one; a value the game could not have written is
// not taken); then the live replay log goes and the settings and a top score not yet written
// are saved, as the window goes; then the recording is finished so that it plays.
void finish_before_fatal_stop() {
    top_score_update();
    take_window_away();
    stop_recording(nullptr, nullptr);
}

// The controllers, textures, renderer, window, video state and ROM set, in reverse order of
// creation, then SDL itself.
void release_board_and_window() {
    HostState& h = host;
    set_fatal_stop_cleanup(nullptr);
    close_controllers();
    present_release();
    if (h.renderer) SDL_DestroyRenderer(h.renderer);
    if (h.window) SDL_DestroyWindow(h.window);
    h.renderer = nullptr;
    h.window = nullptr;
    video_free(h.video);
    rom_set_free(h.rom_set);
    run_files_free(h.files);
    updater_shutdown();
    restore_hang_up(); // SDL lets the terminate signal go
    SDL_Quit();
}

void take_window_away() {
    HostState& h = host;
    if (h.window) SDL_HideWindow(h.window);
    audio_pause(true);
    if (h.closed_for_player) return;
    h.closed_for_player = true;
    replay_discard_live();
    save_settings(h);
    top_score_save();
}

void shut_down(char** argv) {
    HostState& h = host;
    take_window_away();
    stop_recording(nullptr, nullptr);
    audio_output_close();
    settings_kept_free(h.settings_kept);
    input_log_free();
    replay_drop_loaded();
    release_board_and_window();
    if (h.relaunch_pending) relaunch_program(argv);
}
