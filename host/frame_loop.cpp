// The frame loop: one pass per board frame of 1/58 second, paced to 58 Hz.
#include <cstdio>

#include "board/m68k.h"
#include "board/runtime.h"
#include "host/audio.h"
#include "host/program.h"

namespace {

void pace(double frequency) {
    PacingDecision d = pacing_decide(host.pacing_deadline, SDL_GetPerformanceCounter(), frequency);
    host.pacing_deadline = d.deadline;
    if (d.sleep_ms) SDL_Delay(d.sleep_ms);
    if (d.spin)
        while (SDL_GetPerformanceCounter() < d.deadline) {
        }
}

// Set while the recording's write of a frame whose game ended is under way: the frame opens
// the GAME OVER page after it.
bool game_over_page_ahead = false;

// Whether the frame just run opens the GAME OVER page: its game ended while the game's replay
// is logged (never in a hidden run).
bool opens_game_over_page(bool in_game) {
    const HostState& h = host;
    return !in_game && h.game_was_in_progress && replay_live_file_open() && !h.options.hidden;
}

} // namespace

MenuAhead menu_ahead() {
    return host.menu_open          ? MenuAhead::open
           : game_over_page_ahead ? MenuAhead::game_over
                                  : MenuAhead::closed;
}

void loop_goes_on_from_now() {
    uint64_t now = SDL_GetPerformanceCounter();
    host.pacing_deadline = now;
    host.last_recorded_ms = 0; // the time the loop stood still was due no recorded frame
    host.fps_frames = 0;
    host.fps_start = now;
}

// One pass of the loop. False when a screenshot could not be written.
bool run_frame(double frequency) {
    HostState& h = host;
    poll_events();
    // A quit ends the pass: the board runs no further frame, which after a state load or a
    // practice start stopped by the quit would be a frame of the unfinished run.
    if (h.quit_requested) return true;
    if (updater_state() == 5) {
        if (updater_install()) {
            h.relaunch_pending = true;
            h.quit_requested = true;
        } else {
            show_message("UPDATE FAILED");
        }
    }
    if (h.reset_pending) {
        h.reset_pending = false;
        board_reset_host();
        h.pacing_deadline = SDL_GetPerformanceCounter();
    }
    if (h.paused || h.menu_open) {
        clear_input_taps(); // a key tapped while the board stands still presses nothing
        present_frame(nullptr);
        SDL_Delay(16);
        loop_goes_on_from_now();
        return true;
    }
    if (h.replay_loaded) {
        clear_input_taps();
        replay_apply_due_events();
    } else {
        read_live_inputs();
        if (replay_live_file_open()) replay_log_inputs();
    }
    input_log_record(h.host_frame_counter, board_state.inputs_word, board_state.system_word,
                     board_state.dsw3_word);
    h.interrupts_this_frame = 0;
    run_game_frame();
    soundboard_run_until(&h.sound_board, sound_clock_at_frame(h.host_frame_counter + 1));
    // Only the shot, the menu frame and the recording take a hidden run's pictures.
    defer_picture(h.host_frame_counter);
    if (!h.options.hidden) draw_due_picture();
    // The frame's top score is taken before the recording's write: a quit the write's wait sees
    // saves the player's files at once, this frame's top score with them.
    top_score_update();
    if (recorder_is_active()) {
        draw_due_picture();
        // A quit the write's wait sees is judged as the next pass meets it: behind the GAME
        // OVER page when this frame opens it.
        game_over_page_ahead = opens_game_over_page(game_in_progress());
        record_frame();
        game_over_page_ahead = false;
        // The recorder saw a quit coming while it waited: it asked for the quit and the window
        // went, and the frame ends.
        if (h.closed_for_player) return true;
    }
    if (h.audio_open) audio_feed_frame(h.speed_factor);
    record_lost_frame();
    bool in_game = game_in_progress();
    speedrun_update(in_game, h.host_frame_counter);
    if (in_game && !h.game_was_in_progress) replay_game_started();
    if (opens_game_over_page(in_game)) {
        open_game_over_page();
        h.menu_open = true;
        audio_pause(true);
    }
    h.game_was_in_progress = in_game;
    if (h.options.menu_frame >= 0 &&
        uint32_t(h.options.menu_frame) == uint32_t(h.host_frame_counter))
        menu_shot_frame();
    if (h.message_timer > 0) h.message_timer -= 1;
    uint32_t frame = uint32_t(h.host_frame_counter);
    bool menu_frame = h.options.menu_frame >= 0 && uint32_t(h.options.menu_frame) == frame;
    if (h.options.shot_frame >= 0 && uint32_t(h.options.shot_frame) == frame) {
        if (const char* reason = present_frame(h.options.shot_path)) {
            fprintf(stderr, "vorlane: cannot write %s: %s\n", h.options.shot_path, reason);
            return false;
        }
        h.quit_requested = true;
    } else if (!h.options.hidden || menu_frame) {
        // A hidden window shows nobody its frames: only the shot and the menu frame are drawn.
        present_frame(nullptr);
    }
    h.host_frame_counter += 1;
    if (h.options.frames_limit >= 0 && int32_t(h.host_frame_counter) >= h.options.frames_limit)
        h.quit_requested = true;
    h.fps_frames += 1;
    uint64_t now = SDL_GetPerformanceCounter();
    if (double(now - h.fps_start) >= frequency / 2) {
        h.measured_fps = h.fps_frames * frequency / double(now - h.fps_start);
        h.fps_frames = 0;
        h.fps_start = now;
    }
    if (!h.options.hidden && !h.vsync_paced) pace(frequency);
    return true;
}

uint64_t sound_clock_at_frame(uint64_t n) { return soundboard_clock_at(frame_start_cycle(n)); }

void show_message(const char* text) {
    snprintf(host.message_text, sizeof host.message_text, "%.63s", text);
    host.message_timer = 120;
}
