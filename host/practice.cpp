// Practice start: a one-player game begun at any of the five stages by driving the real game
// unseen and unpaced, with scripted coins and presses, then steering its round variables.
#include <cstdio>
#include <cstring>

#include "board/m68k.h"
#include "board/runtime.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/services.h"

namespace {

constexpr uint32_t game_active_address = 0xFEC54A;
constexpr uint32_t stage_script_base_address = 0xFF9060;
constexpr uint32_t round_cleared_flag_address = 0xFEC55E;
constexpr uint32_t round_index_address = 0xFEC57E;
constexpr uint32_t first_round_script = 0x0000E48E;
// Player 1's record in the player table, and the ball stock of its object slot, which the
// per-frame player update copies over the record.
constexpr uint32_t player1_lives_low = 0xFF2803;
constexpr uint32_t player1_round_points_a = 0xFF2810;
constexpr uint32_t player1_balls_low = 0xFF2827;
constexpr uint32_t player1_score = 0xFF284C;
constexpr uint32_t player1_ball_stock = 0xFEC666;

constexpr int coin_phase_frames = 2200;
constexpr int steer_phase_frames = 3200;
constexpr int settle_frames = 50;

// One frame of the start: the given words, the game and the sound board, counted.
void practice_frame(uint16_t inputs, uint16_t system) {
    HostState& h = host;
    board_state.dsw3_word = 0x00FF;
    board_state.inputs_word = inputs;
    board_state.system_word = system;
    run_game_frame();
    soundboard_run_until(&h.sound_board, frame_start_cycle(h.host_frame_counter + 1) * 537 / 2800);
    h.host_frame_counter += 1;
}

bool in_range(int i, int first, int last) { return i >= first && i <= last; }

} // namespace

void practice_start(int stage, int lives, int balls) {
    HostState& h = host;
    if (stage < 0) stage = 0;
    if (stage > 4) stage = 4;
    replay_drop_loaded();
    replay_discard_live();
    bool audio_was_open = h.audio_open;
    h.audio_open = false; // the start's samples are not played (a recording still takes them)
    board_reset_host();

    // Two coins and the start button, until the first round has begun.
    for (int i = 0; i < coin_phase_frames; ++i) {
        bool coin = in_range(i, 900, 905) || in_range(i, 920, 925);
        practice_frame(in_range(i, 1000, 1005) ? 0xFF6F : 0xFFFF, coin ? 0x0006 : 0x0007);
        if (i > 1050 && ram_read16(game_active_address) != 0 &&
            ram_read32(stage_script_base_address) == first_round_script)
            break;
    }
    board_state.dsw3_word = 0x00FF;
    board_state.inputs_word = 0xFFFF;
    board_state.system_word = 0x0007;

    if (stage > 0) {
        // End the round as cleared, with the round index of the stage before, and press shot
        // through the screens between the rounds.
        practice_frame(0xFFFF, 0x0007);
        practice_frame(0xFFFF, 0x0007);
        ram_write16(round_cleared_flag_address, 1);
        ram_write16(round_index_address, uint16_t(stage * 4 - 4));
        for (int i = 0; i < steer_phase_frames; ++i) {
            bool shot = i >= 80 && i % 40 < 6;
            practice_frame(shot ? 0xFFEF : 0xFFFF, 0x0007);
            if (ram_read16(round_index_address) == stage * 4 &&
                ram_read16(round_cleared_flag_address) == 0)
                break;
        }
        board_state.inputs_word = 0xFFFF;
    }
    for (int i = 0; i < settle_frames; ++i) practice_frame(0xFFFF, 0x0007);

    ram_write32(player1_round_points_a, 0);
    ram_write32(player1_score, 0);
    if (lives > 0) ram_write8(player1_lives_low, uint8_t(lives - 1));
    if (balls > 0) {
        ram_write8(player1_balls_low, uint8_t(balls));
        ram_write16(player1_ball_stock, uint16_t(uint8_t(balls)));
    }
    // The run was changed outside its inputs: no state saved in it could re-run into it.
    input_log.broken = true;

    h.audio_open = audio_was_open;
    memset(h.lost_frame_ring, 0, sizeof h.lost_frame_ring);
    h.lost_frame_total = 0;
    speedrun_reset();
    h.game_was_in_progress = true;
    render_frame(h.video, h.board_picture, h.host_frame_counter ? h.host_frame_counter - 1 : 0);
    rotate_picture();
    char text[64];
    snprintf(text, sizeof text, "PRACTICE STAGE %d", stage + 1);
    show_message(text);
}
