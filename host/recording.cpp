// The host's side of recording: the options from the settings, "--record" and the hotkey.
#include <cstdio>
#include <ctime>

#include "host/program.h"

namespace {

int recording_height() { return host.settings.recording == 1 ? 1440 : 1080; }

} // namespace

RecordingOptions recording_options() {
    const Settings& s = host.settings;
    return {s.aspect == 0, s.smooth, host.options.crt_override >= 0 ? host.options.crt_override : s.crt,
            s.panels};
}

bool start_recording(const char* path, char* error, size_t size) {
    RecordingOptions o = recording_options();
    error[0] = 0;
    return recorder_start(path, recording_height(), &o, error, size) != 0;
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
    snprintf(path, sizeof path, "%s/vorlane-%04d%02d%02d-%02d%02d%02d.%s", host.base_path,
             local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
             local.tm_sec, host.settings.recording == 2 ? "avi" : "mp4");
    if (!start_recording(path, error, sizeof error)) {
        fprintf(stderr, "vorlane: cannot record %s: %s\n", path, error[0] ? error : "error");
        show_message("CANNOT RECORD");
    } else if (host.settings.recording == 2) show_message("RECORDING AVI");
    else if (recording_height() >= 1440) show_message("RECORDING 1440P");
    else show_message("RECORDING 1080P");
}
