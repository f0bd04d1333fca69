// The host's side of recording: the options from the settings, "--record" and the hotkey.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "host/program.h"

namespace {

int recording_height() { return host.settings.recording == 1 ? 1440 : 1080; }

// The text on the picture presented while the recorder waits: in a stop, that the recording is
// being finished; else, that the game waits for the encoder.
bool recording_finishing = false;

// When the recorder was last called (a frame's write, the stop), and whether the window has
// shown since that the program waits: a wait that lasts a second says so by itself.
uint64_t recorder_called_ms = 0;
bool wait_shown = false;
constexpr uint64_t wait_shown_after_ms = 1000;

void recorder_call_begins(bool shown) {
    recorder_called_ms = SDL_GetTicks64();
    wait_shown = shown;
}

// While the recorder waits on ffmpeg the frame loop does not run: once the wait has lasted a
// second, and whenever the window is uncovered meanwhile, it is given the last picture again,
// with a message of what the program waits for. The window's events that tell of an uncovering
// are handled here; all others stay queued for the frame loop.
void present_while_waiting() {
    HostState& h = host;
    if (h.options.hidden || !h.renderer || h.closed_for_player) return;
    SDL_Event events[64];
    int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    bool uncovered = false;
    for (int i = 0; i < n; i++) uncovered = uncovered || window_shown_or_exposed(events[i]);
    bool overdue = !wait_shown && SDL_GetTicks64() - recorder_called_ms >= wait_shown_after_ms;
    if (!uncovered && !overdue) return;
    if (uncovered) SDL_FlushEvent(SDL_WINDOWEVENT);
    wait_shown = true;
    show_message(recording_finishing ? "FINISHING THE RECORDING" : "WAITING FOR FFMPEG");
    present_frame(nullptr);
}

// The recorder's hook, asked while it waits on ffmpeg: whether the program is quitting, or the
// events queued end the run when the frame loop handles them (the window closed, the quit key
// pressed, the program told to end: SDL makes the interrupt and terminate signals a quit), met
// with the menu as the next pass meets it (the GAME OVER page of a frame whose game ended). Only
// a quit that will happen takes the window away, at once, and the files the shutdown writes are
// written then; the recorder finishes what it can out of sight. The window is repainted when
// the wait has lasted a second or it is uncovered meanwhile.
bool quit_while_waiting(void*) {
    if (!host.quit_requested && !queued_events_quit(menu_ahead())) {
        present_while_waiting();
        return false;
    }
    host.quit_requested = true;
    take_window_away();
    return true;
}

// The recording judged again as it is put in place (output_judged_again); a refusal is named
// as one at the start would be, and a recording "--record" asked for then ends the run with
// exit code 1.
bool refused_at_put = false;

const char* judge_put(const char*, bool* replace, void*) {
    HostState& h = host;
    bool may_replace = false;
    const char* refusal = output_judged_again(h, ProgramOutput::recording, may_replace);
    *replace = *replace && may_replace;
    if (!refusal) return nullptr;
    const OutputPlace& place = h.files.places[int(ProgramOutput::recording)];
    fprintf(stderr, "vorlane: cannot record %s: %s\n", place.given, refusal);
    refused_at_put = true;
    if (h.options.record_path && !strcmp(h.options.record_path, place.given))
        h.files.recording_refused = true;
    return refusal;
}

} // namespace

bool recording_file_name(char* path, size_t size, const char* folder, const tm& local,
                         const char* extension) {
    char stem[1100];
    int n = snprintf(stem, sizeof stem, "%s/vorlane-%04d%02d%02d-%02d%02d%02d", folder,
                     local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min, local.tm_sec);
    if (n < 0 || size_t(n) >= sizeof stem) return false;
    // Only the name itself counts: the recorder's temporaries have names of their own
    // (media/output_file.h), never made from this one.
    for (int k = 1; k <= 99; ++k) {
        int m = k == 1 ? snprintf(path, size, "%s.%s", stem, extension)
                       : snprintf(path, size, "%s-%d.%s", stem, k, extension);
        if (m < 0 || size_t(m) >= size) return false;
        struct stat there;
        if (lstat(path, &there) != 0 && errno == ENOENT) return true;
    }
    snprintf(path, size, "%s.%s", stem, extension);
    return false;
}

RecordingOptions recording_options() {
    const Settings& s = host.settings;
    return {s.aspect == 0, s.smooth,
            host.options.crt_override >= 0 ? host.options.crt_override : s.crt, s.panels};
}

bool start_recording(const char* path, char* error, size_t size) {
    // Any recording, as "--record" at the start-up: never over a file the program reads.
    const char* clash = output_judge(host, path, ProgramOutput::recording);
    if (clash) {
        snprintf(error, size, "%s", clash);
        return false;
    }
    RecordingOptions o = recording_options();
    const RecordingHooks hooks = {quit_while_waiting, nullptr, judge_put};
    recorder_set_hooks(&hooks);
    error[0] = 0;
    host.recorded_frames = host.recording_ran_ms = host.last_recorded_ms = 0;
    refused_at_put = false;
    // Written where its links lead.
    const char* target = output_target(host, ProgramOutput::recording);
    return recorder_start(target, recording_height(), &o, recording_limits, error, size) != 0;
}

bool recording_far_short(uint64_t frames, uint64_t ran_ms) {
    return ran_ms >= 1000 && frames * 1000 * 2 < ran_ms * 58;
}

namespace {

// The continues of the process counted up to the last recorded frame.
uint32_t continues_seen = 0;

} // namespace

void count_recorded_frame(uint64_t now_ms) {
    HostState& h = host;
    // Only the paced loop's time was due frames: a hidden run is not paced (it runs as fast as
    // it can), and the time from the last frame over a stop of the process is not counted.
    uint32_t continues = process_continues();
    bool stopped = continues != continues_seen;
    continues_seen = continues;
    if (h.last_recorded_ms && now_ms > h.last_recorded_ms && !h.options.hidden && !stopped)
        h.recording_ran_ms += now_ms - h.last_recorded_ms;
    h.last_recorded_ms = now_ms;
    h.recorded_frames += 1;
}

int stop_recording(const char* stopped_message, const char* failed_message) {
    HostState& h = host;
    if (!recorder_is_active()) return 1;
    // The finish may wait on ffmpeg a while: the window says so from the start.
    bool shown = !h.options.hidden && h.renderer && !h.closed_for_player;
    if (shown) {
        show_message("FINISHING THE RECORDING");
        present_frame(nullptr);
    }
    recorder_call_begins(shown);
    recording_finishing = true;
    int result = recorder_stop();
    recording_finishing = false;
    uint64_t frames = h.recorded_frames, ran = h.recording_ran_ms;
    h.recorded_frames = h.recording_ran_ms = h.last_recorded_ms = 0;
    // A failed recording says so, also when it ran short as well.
    bool far_short = recording_far_short(frames, ran);
    if (far_short)
        fprintf(stderr,
                "vorlane: the recording holds %llu frames of the %llu its %.1f s were due: the "
                "encoder did not keep up\n",
                (unsigned long long)frames, (unsigned long long)(ran * 58 / 1000), ran / 1000.0);
    const char* text = refused_at_put && failed_message ? "CANNOT RECORD"
                       : !result                        ? failed_message
                       : far_short                      ? "RECORDING SHORT OF FRAMES"
                                                        : stopped_message;
    refused_at_put = false;
    if (text) show_message(text);
    return result;
}

void record_frame() {
    HostState& h = host;
    RecordingOptions o = recording_options();
    if (recorder_is_composing() && o.panels) panels_render(true);
    recorder_call_begins(false);
    if (!recorder_write_frame(h.board_picture, h.portrait_picture,
                              o.panels ? h.panel_left : nullptr,
                              o.panels ? h.panel_right : nullptr, &o)) {
        stop_recording("RECORDING ERROR", "RECORDING ERROR");
    } else {
        count_recorded_frame(SDL_GetTicks64());
    }
}

void toggle_recording() {
    if (recorder_is_active()) {
        stop_recording("RECORDING STOPPED", "RECORDING ERROR");
        return;
    }
    time_t now = time(nullptr);
    tm local = {};
    localtime_r(&now, &local);
    char path[1200], error[160];
    bool named = recording_file_name(path, sizeof path, host.base_path, local,
                                     host.settings.recording == 2 ? "avi" : "mp4");
    if (!named) snprintf(error, sizeof error, "the file already exists");
    if (!named || !start_recording(path, error, sizeof error)) {
        fprintf(stderr, "vorlane: cannot record %s: %s\n", path, error[0] ? error : "error");
        show_message("CANNOT RECORD");
    } else if (host.settings.recording == 2) show_message("RECORDING AVI");
    else if (recording_height() >= 1440) show_message("RECORDING 1440P");
    else show_message("RECORDING 1080P");
}
