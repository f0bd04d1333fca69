// The paths of the program's files, saving the settings to theirs and naming a file that
// could not be written.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/program.h"

// Saves the settings; a failure is named on standard error. A settings file that was refused
// at start-up (no path left) is not written.
void save_settings(HostState& h) {
    if (!h.settings_path[0]) return;
    errno = 0;
    if (settings_save(h.settings, h.settings_path, &h.settings_kept)) report_settings_failure(h);
    else h.settings_failure_reported = false;
}

void report_settings_failure(HostState& h) {
    if (!h.settings_failure_reported) report_write_failure(h.settings_path);
    h.settings_failure_reported = true;
}

void report_write_failure(const char* path) {
    int reason = errno;
    fprintf(stderr, "vorlane: cannot write %s: %s\n", path, strerror(reason ? reason : EIO));
}

const char* derive_paths(HostState& h, const char* program_folder) {
    static char error[1200];
    bool fits = build_path(h.base_path, "%s", program_folder);
    size_t n = strlen(h.base_path);
    while (n > 1 && (h.base_path[n - 1] == '/' || h.base_path[n - 1] == '\\')) h.base_path[--n] = 0;
    if (!n) snprintf(h.base_path, sizeof h.base_path, ".");
    fits = fits && build_path(h.base_path_slash, "%s/", h.base_path) &&
           build_path(h.replays_dir, "%s/replays", h.base_path) &&
           build_path(h.states_dir, "%s/states", h.base_path) &&
           build_path(h.top_score_path, "%s/vorlane.hi", h.base_path) &&
           (h.options.settings_path || build_path(h.settings_path, "%s/vorlane.ini", h.base_path));
    if (!fits) {
        snprintf(error, sizeof error,
                 "the program folder's path is too long for its files: %.1100s", program_folder);
        return error;
    }
    if (h.options.settings_path && !build_path(h.settings_path, "%s", h.options.settings_path)) {
        snprintf(error, sizeof error, "the settings file's path is too long: %.1100s",
                 h.options.settings_path);
        return error;
    }
    return nullptr;
}
