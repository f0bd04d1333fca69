// The paths of the program's files, saving the settings to theirs, naming a file that could
// not be written, and keeping what the program writes off the files it reads.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "host/program.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

bool is_file(const struct stat& there, uint64_t device, uint64_t inode) {
    return (device || inode) && uint64_t(there.st_dev) == device && uint64_t(there.st_ino) == inode;
}

bool same_file(const struct stat& there, const char* path) {
    struct stat other;
    return path && *path && stat(path, &other) == 0 && other.st_dev == there.st_dev &&
           other.st_ino == there.st_ino;
}

// The absolute name `path` gives its file: the longest leading part of its folder that is
// there, with its links resolved, then the rest of the folder as written ("." left out, ".."
// taking away the part before it) and the file's own name, itself not resolved. A path that
// ends in "." or ".." names a folder, resolved whole. Empty for an empty path.
std::string name_of(const char* path) {
    if (!path || !*path) return "";
    std::string whole = path;
    char here[PATH_MAX];
    if (whole[0] != '/' && getcwd(here, sizeof here)) whole = std::string(here) + "/" + whole;
    std::vector<std::string> parts;
    for (size_t at = 0; at <= whole.size();) {
        size_t end = whole.find('/', at);
        if (end == std::string::npos) end = whole.size();
        if (end > at) parts.push_back(whole.substr(at, end - at));
        at = end + 1;
    }
    std::string own;
    if (!parts.empty() && parts.back() != "." && parts.back() != "..") {
        own = parts.back();
        parts.pop_back();
    }
    std::string name = "/";
    size_t resolved = parts.size();
    for (; resolved > 0; --resolved) {
        std::string lead;
        for (size_t i = 0; i < resolved; ++i) lead += "/" + parts[i];
        char real[PATH_MAX];
        if (realpath(lead.c_str(), real)) {
            name = real;
            break;
        }
    }
    for (size_t i = resolved; i < parts.size(); ++i) {
        if (parts[i] == ".") continue;
        if (parts[i] == "..") {
            size_t slash = name.rfind('/');
            name.resize(slash > 0 ? slash : 1);
            continue;
        }
        name += (name.back() == '/' ? "" : "/") + parts[i];
    }
    if (!own.empty()) name += (name.back() == '/' ? "" : "/") + own;
    return name;
}

// The names a path stands for: its own, and the one its symbolic links lead to (a link's
// relative text read from the link's folder), which a save that follows them writes. A picture
// or a recording replaces the link itself, the settings the file it leads to: both count.
struct Names {
    std::string own, led_to;
};

Names names_of(const char* path) {
    Names names = {name_of(path), ""};
    std::string target;
    link_target(path ? path : "", target); // past a loop or an unreadable link: the name reached
    names.led_to = name_of(target.c_str());
    return names;
}

bool names_meet(const Names& a, const Names& b) {
    if (a.own.empty() || b.own.empty()) return false;
    return a.own == b.own || a.own == b.led_to || a.led_to == b.own || a.led_to == b.led_to;
}

// Whether the output of names `output` (what stands there `there`, null when nothing) is the
// file of `path`: by name, also when that file is not there yet, or by device and inode.
bool is_named(const Names& output, const struct stat* there, const char* path) {
    if (!path || !*path) return false;
    return names_meet(output, names_of(path)) || (there && same_file(*there, path));
}

// The folder a name lies in.
std::string folder_part(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : slash ? name.substr(0, slash) : "/";
}

// Whether the output's file would lie in `folder` (resolved whole, also when it is not there).
bool lies_in(const Names& output, const char* folder) {
    if (!folder || !*folder) return false;
    std::string name = name_of((std::string(folder) + "/.").c_str());
    return folder_part(output.own) == name || folder_part(output.led_to) == name;
}

// Whether the regular file at `path` begins as a file of the output's kind: a BMP picture ("BM"
// and a header size a BMP has), an MP4 (its first box "ftyp") or an AVI ("RIFF" of "AVI ").
// Null when it does, else the reason: what it is not, or why it could not be read.
const char* kind_refusal(const char* path, ProgramOutput output) {
    FILE* file = open_regular_file(path);
    if (!file) return strerror(errno);
    unsigned char head[18] = {};
    size_t n = fread(head, 1, sizeof head, file);
    fclose(file);
    if (output == ProgramOutput::picture) {
        uint32_t header = head[14] | head[15] << 8 | head[16] << 16 | uint32_t(head[17]) << 24;
        bool bmp = n == sizeof head && head[0] == 'B' && head[1] == 'M' &&
                   (header == 12 || header == 40 || header == 52 || header == 56 ||
                    header == 108 || header == 124);
        return bmp ? nullptr : "it is not a BMP picture";
    }
    bool mp4 = n >= 8 && !memcmp(head + 4, "ftyp", 4);
    bool avi = n >= 12 && !memcmp(head, "RIFF", 4) && !memcmp(head + 8, "AVI ", 4);
    return mp4 || avi ? nullptr : "it is not an MP4 or AVI recording";
}

} // namespace

const char* output_clash(const HostState& h, const char* path, ProgramOutput output,
                         const char* settings_file) {
    if (!path) return nullptr;
    if (!*path) return "the path is empty";
    struct stat there;
    bool found = stat(path, &there) == 0;
    const struct stat* at = found ? &there : nullptr;
    const RomSource* sources = h.rom_set.sources;
    if (found && S_ISDIR(there.st_mode)) {
        for (int row = 0; row < rom_image_count; ++row)
            if (is_file(there, sources[row].folder_device, sources[row].folder_inode))
                return "it is a folder the ROM set was read from";
        // A recording and the settings refuse any other folder themselves, and the run goes on;
        // a picture is refused as its save would be.
        return output == ProgramOutput::picture ? strerror(EISDIR) : nullptr;
    }
    for (int row = 0; found && row < rom_image_count; ++row)
        if (is_file(there, sources[row].file_device, sources[row].file_inode))
            return "it is a file the ROM set was read from";
    Names names = names_of(path);
    if (is_named(names, at, h.top_score_path)) return "it is the top score file";
    if (is_named(names, at, h.options.inputs_path)) return "it is the replay given to --inputs";
    for (int slot = 1; slot <= 8; ++slot) {
        char state[1100];
        state_slot_path(state, sizeof state, h.states_dir, slot);
        if (is_named(names, at, state)) return "it is a state file";
    }
    if (lies_in(names, h.replays_dir)) return "it is in the folder of the kept replays";
    if (output != ProgramOutput::settings && is_named(names, at, settings_file))
        return "it is the settings file";
    char program[PATH_MAX];
    program_own_path(program, sizeof program);
    if (is_named(names, at, program) || (at && same_file(there, "/proc/self/exe")))
        return "it is the program's own file";
    if (output != ProgramOutput::recording && is_named(names, at, h.options.record_path))
        return "it is also the recording's path";
    if (output != ProgramOutput::picture && is_named(names, at, h.options.shot_path))
        return "it is also the picture's path";
    // What stands there may be replaced only by an output of its kind; the settings reader
    // judges a settings file, and a recording refuses what is not a regular file itself.
    if (!found || output == ProgramOutput::settings) return nullptr;
    if (!S_ISREG(there.st_mode))
        return output == ProgramOutput::picture ? "it is not a regular file" : nullptr;
    return kind_refusal(path, output);
}

// Saves the settings; a failure is named on standard error. A settings file that start-up
// found no save may write (`settings_refusal`) is not written.
void save_settings(HostState& h) {
    if (h.settings_refusal) return;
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
