// The paths of the program's files, saving the settings to theirs, naming a file that could
// not be written, and keeping what the program writes off the files it reads.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "host/program.h"

namespace {

bool is_file(const struct stat& there, uint64_t device, uint64_t inode) {
    return (device || inode) && uint64_t(there.st_dev) == device && uint64_t(there.st_ino) == inode;
}

bool same_file(const struct stat& there, const char* path) {
    struct stat other;
    return path && *path && stat(path, &other) == 0 && other.st_dev == there.st_dev &&
           other.st_ino == there.st_ino;
}

} // namespace

const char* output_clash(const HostState& h, const char* path, ProgramOutput output,
                         const char* settings_file) {
    struct stat there;
    if (!path || !*path || stat(path, &there) != 0) return nullptr;
    const RomSource* sources = h.rom_set.sources;
    if (S_ISDIR(there.st_mode)) {
        for (int row = 0; row < rom_image_count; ++row)
            if (is_file(there, sources[row].folder_device, sources[row].folder_inode))
                return "it is a folder the ROM set was read from";
        // A recording and the settings refuse any other folder themselves, and the run goes on;
        // a picture is refused as its save would be.
        return output == ProgramOutput::picture ? strerror(EISDIR) : nullptr;
    }
    for (int row = 0; row < rom_image_count; ++row)
        if (is_file(there, sources[row].file_device, sources[row].file_inode))
            return "it is a file the ROM set was read from";
    if (same_file(there, h.top_score_path)) return "it is the top score file";
    if (same_file(there, h.options.inputs_path)) return "it is the replay given to --inputs";
    for (int slot = 1; slot <= 8; ++slot) {
        char state[1100];
        state_slot_path(state, sizeof state, h.states_dir, slot);
        if (same_file(there, state)) return "it is a state file";
    }
    if (output != ProgramOutput::settings && same_file(there, settings_file))
        return "it is the settings file";
    return nullptr;
}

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
