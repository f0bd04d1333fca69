// Save states: the DIP word, the input log since the last board reset, the frame count and the
// sound board's image. A load checks the whole file, then re-runs the board from its reset to
// the saved frame and puts the sound board's image back.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/m68k.h"
#include "board/runtime.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/services.h"
#include "platform/files.h"

namespace {

// The sound board's image read from a state file, held outside the stack (12,856 bytes).
SoundBoard sound_image;

int32_t accuracy_in_effect() {
    return host.options.accuracy_override >= 0 ? host.options.accuracy_override
                                               : host.settings.accuracy;
}

// How far past that instant a saved sound board may have run: its last block, at most a frame.
constexpr uint64_t sound_clock_slack = sound_cpu_hz / 58 + 1;

// The sound board ran with the game to the saved frame. A sound clock that is not there
// belongs to another frame count (an edited file): loading it would leave the sound board to
// run the whole gap in one go in the next frame.
bool sound_clock_agrees(const SoundBoard& image, uint64_t frames) {
    uint64_t due = sound_clock_at_frame(frames);
    return image.cycles_run >= due && image.cycles_run - due <= sound_clock_slack;
}

// A count of samples at `rate` a second taken up to sound-CPU time t (the mixer's rounding up).
uint64_t samples_by(uint64_t t, uint64_t rate) {
    return (t * rate + sound_cpu_hz - 1) / sound_cpu_hz;
}

// The mixer and the CPU keep to the clock: the CPU's own clock is the board's, and the mixer
// has made the output pairs and taken the ADPCM samples up to an instant between the saved
// frame's start and the clock (the CPU may mix up to where it ran). Counters left behind (an
// edited file) would have the next frame's mix make every pair of the gap in one go.
bool sound_counters_agree(const SoundBoard& image, uint64_t frames) {
    uint64_t due = sound_clock_at_frame(frames), clock = image.cycles_run;
    auto within = [&](uint64_t count, uint64_t rate) {
        return count >= samples_by(due, rate) && count <= samples_by(clock, rate);
    };
    return image.cpu.clock == clock && within(image.out_samples, sound_output_hz) &&
           within(image.adpcm_samples[0], sound_adpcm1_hz) &&
           within(image.adpcm_samples[1], sound_adpcm2_hz);
}

// A loaded sound board must run on by itself this long (eight frames) without leaving the
// translated sound program's code: its stack, page registers and data lead the program past
// the interrupt handler it stands in, its next interrupts and the tracks it plays. An image
// that leaves it (an edited file) would stop the program a moment after the load.
constexpr uint64_t sound_trial_cycles = 8 * sound_cpu_hz / 58;

// The slot being loaded, for the text of its progress.
int loading_slot;

bool show_load_progress(uint64_t done, uint64_t total) {
    char text[64];
    snprintf(text, sizeof text, "LOADING STATE %d %d%%", loading_slot, int(done * 100 / total));
    return show_progress(text);
}

} // namespace

void state_slot_path(char* out, size_t size, const char* states_dir, int slot) {
    snprintf(out, size, "%s/slot%d.state", states_dir, slot);
}

const char* const state_load_stopped = "state load stopped before the saved frame";

const char* state_load(const char* path, InputLog& log, SoundBoard& board, uint64_t& frames,
                       int32_t& accuracy, uint32_t rom_crc, StateLoadProgress progress) {
    StateFile state;
    if (const char* error = state_file_read(path, rom_crc, sound_image, state)) return error;
    if (!sound_clock_agrees(sound_image, state.frames)) {
        free(state.entries);
        return "sound state does not agree with the frame count";
    }
    if (!sound_counters_agree(sound_image, state.frames)) {
        free(state.entries);
        return "sound state's sample counters do not agree with its clock";
    }
    if (const char* error = soundboard_trial_run(&board, &sound_image, sound_trial_cycles)) {
        free(state.entries);
        return error;
    }

    // Everything is checked: re-run the board from its reset, unheard and unseen.
    auto sound_hook = board_state.sound_command_hook;
    auto irq_hook = board_runtime.irq_hook;
    const uint16_t words[4] = {board_state.dsw_word, board_state.dsw3_word,
                               board_state.inputs_word, board_state.system_word};
    board_state.sound_command_hook = nullptr;
    board_runtime.irq_hook = nullptr;
    request_board_reset();
    set_reset_input_words(state.dip_word);
    uint64_t next = 0;
    for (uint64_t f = 0; f < state.frames; ++f) {
        bool report = progress && f && f % progress_interval_frames == 0;
        if (report && progress(f, state.frames)) {
            board_state.sound_command_hook = sound_hook;
            board_runtime.irq_hook = irq_hook;
            board_state.dsw_word = words[0];
            board_state.dsw3_word = words[1];
            board_state.inputs_word = words[2];
            board_state.system_word = words[3];
            free(state.entries);
            return state_load_stopped;
        }
        while (next < state.count && state.entries[next].frame <= f)
            input_log_apply(state.entries[next++]);
        run_game_frame();
    }
    soundboard_load_image(&board, &sound_image); // validated above
    board_state.sound_command_hook = sound_hook;
    board_runtime.irq_hook = irq_hook;

    free(log.entries);
    log.entries = state.entries;
    log.count = log.capacity = state.count;
    log.dip_word = state.dip_word;
    log.last_inputs = board_state.inputs_word;
    log.last_system = board_state.system_word & uint16_t(~0x0008u);
    log.last_dsw3 = board_state.dsw3_word;
    log.broken = false;
    frames = state.frames;
    accuracy = state.accuracy;
    return nullptr;
}

void state_slot_save(int slot) {
    HostState& h = host;
    // A log that lost entries, or a run changed outside its inputs, would re-run into another
    // game; such states are refused until the next board reset. So is a run longer than a day,
    // which a load takes for a damaged file.
    bool ok = false;
    if (input_log.broken) {
        fprintf(stderr,
                "vorlane: cannot save state %d: this game cannot be re-run from its inputs (a "
                "practice start or a lost input changed it); a board reset allows saving again\n",
                slot);
    } else if (h.host_frame_counter > state_frame_limit) {
        fprintf(stderr,
                "vorlane: cannot save state %d: the run is longer than a day of play "
                "(%llu frames)\n",
                slot, static_cast<unsigned long long>(state_frame_limit));
    } else {
        char path[1200];
        state_slot_path(path, sizeof path, host.states_dir, slot);
        errno = 0;
        if (!make_directory(h.states_dir)) {
            // The step that failed is named with its reason: the file's own would only say
            // that its folder is not there.
            int reason = errno;
            fprintf(stderr, "vorlane: cannot write %s: the folder %s cannot be made: %s\n", path,
                    h.states_dir,
                    reason == EEXIST ? "something that is not a folder stands at its name"
                                     : strerror(reason ? reason : EIO));
        } else {
            errno = 0;
            ok = state_save(path, input_log, h.sound_board, h.host_frame_counter,
                            accuracy_in_effect(), h.program_rom_crc) == nullptr;
            if (!ok) report_write_failure(path);
        }
    }
    char text[64];
    if (ok) snprintf(text, sizeof text, "STATE %d SAVED", slot);
    else snprintf(text, sizeof text, "SAVE FAILED");
    show_message(text);
}

void state_slot_load(int slot) {
    HostState& h = host;
    draw_due_picture(); // a refused load leaves the last picture as it was
    char path[1200], text[64];
    state_slot_path(path, sizeof path, host.states_dir, slot);
    uint64_t frames = 0;
    int32_t accuracy = 0;
    // A long run forward keeps the window alive and shows how far it is; closing the window
    // stops it, and the program ends with the game as it was (the message bar included).
    loading_slot = slot;
    char message[sizeof h.message_text];
    memcpy(message, h.message_text, sizeof message);
    int32_t message_timer = h.message_timer;
    const char* error = state_load(path, input_log, h.sound_board, frames, accuracy,
                                   h.program_rom_crc, show_load_progress);
    if (error == state_load_stopped) {
        memcpy(h.message_text, message, sizeof message);
        h.message_timer = message_timer;
        h.quit_requested = true;
        return;
    }
    if (error) {
        fprintf(stderr, "vorlane: cannot load state %d from %s: %s\n", slot, path, error);
        snprintf(text, sizeof text, "NO STATE %d", slot);
        show_message(text);
        return;
    }
    h.host_frame_counter = frames;
    memset(h.lost_frame_ring, 0, sizeof h.lost_frame_ring);
    h.lost_frame_total = 0;
    speedrun_reset();
    replay_drop_loaded();
    replay_discard_live();
    draw_picture(frames ? frames - 1 : 0);
    snprintf(text, sizeof text, "STATE %d LOADED", slot);
    show_message(text);
}
