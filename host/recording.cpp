// The host's side of recording: the options from the settings, "--record" and the hotkey.
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

#include "host/program.h"

namespace {

int recording_height() { return host.settings.recording == 1 ? 1440 : 1080; }

// While the recorder waits on ffmpeg: whether the program is quitting, or the player closed the
// window, pressed the quit key, or the program was told to end (SDL makes the interrupt and
// terminate signals a quit). The window's events are looked at and left for the frame loop.
bool quit_seen_while_waiting() {
    if (host.quit_requested) return true;
    SDL_PumpEvents();
    SDL_Event events[64];
    if (SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
    if (host.menu_open) return false;
    int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    for (int i = 0; i < n; i++)
        if (!events[i].key.repeat && hotkey_binding(events[i].key.keysym.scancode) == key_quit)
            return true;
    return false;
}

// The recorder's hook: a quit seen takes the window away at once; the recorder finishes what
// it can out of sight.
bool quit_while_waiting(void*) {
    if (!quit_seen_while_waiting()) return false;
    take_window_away();
    return true;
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
    RecordingOptions o = recording_options();
    const RecordingHooks hooks = {quit_while_waiting, nullptr};
    recorder_set_hooks(&hooks);
    error[0] = 0;
    return recorder_start(path, recording_height(), &o, recording_limits, error, size) != 0;
}

void toggle_recording() {
    if (recorder_is_active()) {
        show_message(recorder_stop() ? "RECORDING STOPPED" : "RECORDING ERROR");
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
