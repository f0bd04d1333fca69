// Board reset, the three board callbacks, the in-game test, lost frames and the top score.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "board/m68k.h"
#include "board/runtime.h"
#include "game/host_interface.h"
#include "host/audio.h"
#include "host/host.h"
#include "host/services.h"
#include "platform/files.h"

namespace {

constexpr uint8_t top_score_default[4] = {0x00, 0x10, 0x00, 0x00}; // 100,000 points

uint32_t big_endian(const uint8_t b[4]) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

} // namespace

bool top_score_value_valid(const uint8_t score[4]) {
    for (int i = 0; i < 4; ++i)
        if ((score[i] >> 4) > 9 || (score[i] & 0x0F) > 9) return false;
    return big_endian(score) <= 0x09999999u;
}

void board_reset_host() {
    HostState& h = host;
    top_score_save(); // the reset starts the game's top score again
    draw_due_picture(); // drawn in the mixing mode of its frame
    request_board_reset();
    soundboard_reset(&h.sound_board);
    set_reset_input_words(h.settings.dip_word);
    set_mix_mode(h.video, h.options.accuracy_override >= 0 ? h.options.accuracy_override
                                                           : h.settings.accuracy);
    h.host_frame_counter = 0;
    memset(h.lost_frame_ring, 0, sizeof h.lost_frame_ring);
    h.lost_frame_total = 0;
    h.interrupts_this_frame = 0;
    h.interrupts_seen = false;
    speedrun_reset();
    h.top_score_restored = false;
    h.game_was_in_progress = false;
    if (h.replay_loaded) replay_apply_leading_events();
    input_log_restart(board_state.dsw_word);
}

void set_reset_input_words(uint16_t dip_word) {
    board_state.dsw_word = dip_word;
    board_state.dsw3_word = 0x00FF;
    board_state.inputs_word = 0xFFFF;
    board_state.system_word = 0x0007;
}

void count_game_interrupt(uint32_t, uint64_t) {
    host.interrupts_this_frame += 1;
    host.interrupts_seen = true;
}

void forward_sound_command(uint8_t command, uint64_t cycle) {
    soundboard_write_latch(&host.sound_board, command, cycle);
}

void sample_sink(void*, int16_t left, int16_t right) {
    if (host.audio_open) audio_push_sample(left, right);
    if (recorder_is_active()) recorder_push_audio(left, right);
}

const char* const sound_board_reset_message = "SOUND BOARD RESET";

void say_sound_board_reset() { show_message(sound_board_reset_message); }

// A credited game runs: game_active set outside the demo, with a player in the game. The mask
// keeps a game over from reading as the end of one game and the start of another: the round
// end clears game_active for one wait and the ranking screen sets it again, but the players
// have left by then.
bool game_in_progress() {
    return host_read_ram16(game_host::game_active) != 0 &&
           host_read_ram16(game_host::demo_mode) == 0 &&
           ram_read8(game_host::joined_players_mask) != 0;
}

void record_lost_frame() {
    HostState& h = host;
    bool lost = h.interrupts_seen && h.interrupts_this_frame == 0;
    h.lost_frame_ring[h.host_frame_counter % 60] = lost;
    h.lost_frame_total += lost;
}

void top_score_update() {
    HostState& h = host;
    if (h.settings.keep_high_scores && !h.replay_loaded && !h.replay_playing) {
        uint8_t score[4];
        for (int i = 0; i < 4; ++i) score[i] = ram_read8(game_host::top_score + i);
        uint32_t value = big_endian(score), standard = big_endian(top_score_default);
        if (!h.top_score_restored) {
            if (value != standard) return;
            h.top_score_restored = true;
            if (h.top_score_file_loaded && big_endian(h.top_score_file_value) > standard)
                for (int i = 0; i < 4; ++i)
                    ram_write8(game_host::top_score + i, h.top_score_file_value[i]);
            return;
        }
        bool above_file = !h.top_score_file_loaded || value > big_endian(h.top_score_file_value);
        bool above_unsaved =
            !h.top_score_unsaved || value > big_endian(h.top_score_unsaved_value);
        // Four bytes the game could never have written (not packed decimal, or above its
        // seven digits: a game program that has just left its code) are no top score: the
        // file would read them as none.
        if (value > standard && above_file && above_unsaved && top_score_value_valid(score)) {
            memcpy(h.top_score_unsaved_value, score, 4);
            h.top_score_unsaved = true;
        }
    }
    // The disk's wait comes once a game is over, not in the frames of play.
    if (h.game_was_in_progress && !game_in_progress()) top_score_save();
}

void top_score_save() {
    HostState& h = host;
    if (!h.top_score_unsaved || !h.settings.keep_high_scores) return;
    // A failed write is named once and tried again later; the old file stays whole.
    errno = 0;
    if (!write_file_replace(h.top_score_path, h.top_score_unsaved_value, 4)) {
        if (!h.top_score_failure_reported) report_write_failure(h.top_score_path);
        h.top_score_failure_reported = true;
        return;
    }
    memcpy(h.top_score_file_value, h.top_score_unsaved_value, 4);
    h.top_score_file_loaded = true;
    h.top_score_unsaved = false;
}
