// Practice start: a one-player game begun at any of the five stages by driving the real game
// unseen and unpaced, with scripted coins and presses, then steering its round variables.
#include <cstdio>
#include <cstring>

#include "board/m68k.h"
#include "board/runtime.h"
#include "game/host_interface.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/services.h"

namespace {

constexpr uint32_t first_round_script = 0x0000E48E;
// Player 1's record in the player table, and the ball stock of its object slot, which the
// per-frame player update copies over the record. The lives and balls are set through the low
// bytes of their words.
constexpr uint32_t player1_record = game_host::player_records;
constexpr uint32_t player1_slot = game_host::player1_slot;

constexpr int coin_phase_frames = 2200;
constexpr int steer_phase_frames = 3200;
constexpr int settle_frames = 50;

// Frames the start runs at most (the coin and start phase, the steering and the idle frames),
// and those run so far: the window is kept alive and shows how far the start is. Closing the
// window stops the start.
uint64_t practice_frames_most, practice_frames_run;

// One frame of the start: the given words, the game and the sound board, counted. False, with
// no frame run, when the start is to stop.
bool practice_frame(uint16_t inputs, uint16_t system) {
    HostState& h = host;
    if (practice_frames_run && practice_frames_run % progress_interval_frames == 0) {
        char text[64];
        snprintf(text, sizeof text, "STARTING PRACTICE %d%%",
                 int(practice_frames_run * 100 / practice_frames_most));
        if (show_progress(text)) return false;
    }
    practice_frames_run += 1;
    board_state.dsw3_word = 0x00FF;
    board_state.inputs_word = inputs;
    board_state.system_word = system;
    run_game_frame();
    soundboard_run_until(&h.sound_board, sound_clock_at_frame(h.host_frame_counter + 1));
    h.host_frame_counter += 1;
    return true;
}

bool in_range(int i, int first, int last) { return i >= first && i <= last; }

// The unseen run from the board reset to the stage's round and its idle frames; false when it
// was stopped on the way.
bool run_to_stage(int stage) {
    // Two coins and the start button, until the first round has begun.
    for (int i = 0; i < coin_phase_frames; ++i) {
        bool coin = in_range(i, 900, 905) || in_range(i, 920, 925);
        if (!practice_frame(in_range(i, 1000, 1005) ? 0xFF6F : 0xFFFF, coin ? 0x0006 : 0x0007))
            return false;
        if (i > 1050 && ram_read16(game_host::game_active) != 0 &&
            ram_read32(game_host::stage_script_base) == first_round_script)
            break;
    }
    board_state.dsw3_word = 0x00FF;
    board_state.inputs_word = 0xFFFF;
    board_state.system_word = 0x0007;

    if (stage > 0) {
        // End the round as cleared, with the round index of the stage before, and press shot
        // through the screens between the rounds.
        if (!practice_frame(0xFFFF, 0x0007) || !practice_frame(0xFFFF, 0x0007)) return false;
        ram_write16(game_host::round_cleared_flag, 1);
        ram_write16(game_host::round_index, uint16_t(stage * 4 - 4));
        for (int i = 0; i < steer_phase_frames; ++i) {
            bool shot = i >= 80 && i % 40 < 6;
            if (!practice_frame(shot ? 0xFFEF : 0xFFFF, 0x0007)) return false;
            if (ram_read16(game_host::round_index) == stage * 4 &&
                ram_read16(game_host::round_cleared_flag) == 0)
                break;
        }
        board_state.inputs_word = 0xFFFF;
    }
    for (int i = 0; i < settle_frames; ++i)
        if (!practice_frame(0xFFFF, 0x0007)) return false;
    return true;
}

} // namespace

void practice_start(int stage, int lives, int balls) {
    HostState& h = host;
    if (stage < 0) stage = 0;
    if (stage > 4) stage = 4;
    replay_drop_loaded();
    replay_discard_live();
    draw_due_picture(); // the picture shown while the start runs
    practice_frames_run = 0;
    practice_frames_most =
        coin_phase_frames + (stage > 0 ? 2 + steer_phase_frames : 0) + settle_frames;
    bool audio_was_open = h.audio_open;
    h.audio_open = false; // the start's samples are not played (a recording still takes them)
    board_reset_host();
    bool reached = run_to_stage(stage);
    h.audio_open = audio_was_open;
    // The run was changed outside its inputs: no state saved in it could re-run into it.
    input_log.broken = true;
    if (!reached) {
        // Stopped by a quit: the program ends, with no practice game set up.
        h.quit_requested = true;
        return;
    }

    ram_write32(player1_record + game_host::record_round_points_a, 0);
    ram_write32(player1_record + game_host::record_score, 0);
    if (lives > 0) ram_write8(player1_record + game_host::record_lives + 1, uint8_t(lives - 1));
    if (balls > 0) {
        ram_write8(player1_record + game_host::record_balls + 1, uint8_t(balls));
        ram_write16(player1_slot + game_host::slot_ball_stock, uint16_t(uint8_t(balls)));
    }
    memset(h.lost_frame_ring, 0, sizeof h.lost_frame_ring);
    h.lost_frame_total = 0;
    speedrun_reset();
    h.game_was_in_progress = true;
    draw_picture(h.host_frame_counter ? h.host_frame_counter - 1 : 0);
    char text[64];
    snprintf(text, sizeof text, "PRACTICE STAGE %d", stage + 1);
    show_message(text);
}
