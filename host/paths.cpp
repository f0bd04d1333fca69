// The paths of the program's files, saving the settings to theirs, naming a file that could
// not be written, and keeping what the program writes off the files it reads.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "host/program.h"
#include "platform/files.h"
#include "platform/process.h"
#include "updater/updater.h"

namespace {

bool is_file(const struct stat& there, uint64_t device, uint64_t inode) {
    return (device || inode) && uint64_t(there.st_dev) == device && uint64_t(there.st_ino) == inode;
}

bool same_file(const struct stat& there, const char* path) {
    struct stat other;
    return path && *path && stat(path, &other) == 0 && other.st_dev == there.st_dev &&
           other.st_ino == there.st_ino;
}

// `path` made absolute from the current folder; false for a relative path when the current
// folder cannot be named (errno the reason).
bool absolute_of(const char* path, std::string& absolute) {
    absolute = path;
    if (path[0] == '/') return true;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return false;
    absolute = std::string(here) + "/" + path;
    return true;
}

// The absolute name `path` gives its file: the longest leading part of its folder that is
// there, with its links resolved, then the rest of the folder as written ("." left out, ".."
// taking away the part before it) and the file's own name, itself not resolved. A path that
// ends in "." or ".." names a folder, resolved whole. Empty for an empty path or a relative
// one when the current folder cannot be named.
std::string name_of(const char* path) {
    std::string whole;
    if (!path || !*path || !absolute_of(path, whole)) return "";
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

// What a name stands for, whatever text reaches it: the device and inode of the deepest folder
// of it that is there (the name itself when it is a folder), and the rest of the name below
// that folder. Another name of the same folder (a bind mount, a link) gives the same key.
struct Key {
    bool valid = false;
    uint64_t device = 0, inode = 0;
    std::string rest;
    bool operator==(const Key& o) const {
        return valid && o.valid && device == o.device && inode == o.inode && rest == o.rest;
    }
};

Key key_of(const std::string& name) {
    if (name.empty() || name[0] != '/') return {};
    std::string lead = name, rest;
    for (;;) {
        struct stat info;
        if (stat(lead.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return {true, uint64_t(info.st_dev), uint64_t(info.st_ino), rest};
        if (lead == "/") return {};
        size_t slash = lead.rfind('/');
        std::string part = lead.substr(slash + 1);
        rest = rest.empty() ? part : part + "/" + rest;
        lead = slash ? lead.substr(0, slash) : "/";
    }
}

// The folder a name lies in.
std::string folder_part(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : slash ? name.substr(0, slash) : "/";
}

// The names a path stands for: its own, and the one its symbolic links lead to (a link's
// relative text read from the link's folder), each as its name and its key.
struct Names {
    std::string own, led_to;
    Key own_key, led_key;
};

Names names_of(const char* path) {
    Names names;
    names.own = name_of(path);
    std::string target;
    link_target(path ? path : "", target); // past a loop or an unreadable link: the name reached
    names.led_to = name_of(target.c_str());
    names.own_key = key_of(names.own);
    names.led_key = names.led_to == names.own ? names.own_key : key_of(names.led_to);
    return names;
}

bool names_meet(const Names& a, const Names& b) {
    return a.own_key == b.own_key || a.own_key == b.led_key || a.led_key == b.own_key ||
           a.led_key == b.led_key;
}

// Whether a name lies in the folder of key `folder` or below it.
bool lies_below(const std::string& name, const Key& folder) {
    for (std::string lead = folder_part(name); !lead.empty(); lead = folder_part(lead)) {
        if (key_of(lead) == folder) return true;
        if (lead == "/") break;
    }
    return false;
}

// Whether the name ends in the ending of the updater's copies and lies in the folder of key
// `folder`, beside a file of its name without that ending.
bool is_old_copy(const std::string& name, const Key& folder) {
    size_t ending = strlen(updater_old_ending);
    if (name.size() <= ending || name.compare(name.size() - ending, ending, updater_old_ending))
        return false;
    struct stat info;
    std::string stem = name.substr(0, name.size() - ending);
    return key_of(folder_part(name)) == folder && lstat(stem.c_str(), &info) == 0 &&
           !S_ISDIR(info.st_mode);
}

// Whether the regular file at `path` begins as a file of the output's kind: a BMP picture ("BM"
// and a header size a BMP has), an MP4 video (its first box "ftyp" of a video brand,
// mp4_video_brands) or an AVI ("RIFF" of "AVI "). Null when it does, else the reason: what it
// is not, or why it could not be read (`failed_read` then set).
const char* kind_refusal(const char* path, ProgramOutput output, bool& failed_read) {
    FILE* file = open_regular_file(path);
    if (!file) {
        failed_read = true;
        return strerror(errno);
    }
    unsigned char head[256] = {};
    size_t n = fread(head, 1, sizeof head, file);
    fclose(file);
    if (output == ProgramOutput::picture) {
        uint32_t header = head[14] | head[15] << 8 | head[16] << 16 | uint32_t(head[17]) << 24;
        bool bmp = n >= 18 && head[0] == 'B' && head[1] == 'M' &&
                   (header == 12 || header == 40 || header == 52 || header == 56 ||
                    header == 108 || header == 124);
        return bmp ? nullptr : "it is not a BMP picture";
    }
    bool avi = n >= 12 && !memcmp(head, "RIFF", 4) && !memcmp(head + 8, "AVI ", 4);
    return avi || mp4_video_brands(head, n) ? nullptr : "it is not an MP4 or AVI recording";
}

// A path of the run's files too long for the record, named by run_files_build; empty when none.
std::string too_long;
// The record could not grow to hold an entry.
bool no_memory;

// The refusal of a path too long for the record, into `text`: a cut one would name another file.
// An output's names are held as long as the run's files are. A path of more than
// shown_path_limit characters (links can lead to one of thousands) is named by its first ones
// and "...", so that the reason is never cut off.
static_assert(sizeof RunFile::path == sizeof OutputPlace::target &&
              sizeof RunFile::path == sizeof OutputPlace::given);
constexpr int shown_path_limit = 1200;
const char* too_long_reason(char* text, size_t size, const std::string& path) {
    bool cut = path.size() > size_t(shown_path_limit);
    snprintf(text, size, "the path %.*s%s is too long (at most %zu characters)", shown_path_limit,
             path.c_str(), cut ? "..." : "", sizeof RunFile::path - 1);
    return text;
}

// A path that does not fit the record is named by run_files_build, unless it is `skippable`:
// then it is left out.
RunFile& add_file(RunFiles& files, const char* reason, RunFileMeets meets, const char* path,
                  bool skippable = false) {
    static RunFile spare; // left out of the record: never judged
    std::string absolute;
    if (*path) absolute_of(path, absolute); // as given when the current folder has no name
    if (absolute.size() >= sizeof spare.path && skippable) return spare = {};
    if (files.count == files.capacity) {
        int capacity = files.capacity ? files.capacity * 2 : 32;
        void* grown = realloc(files.files, size_t(capacity) * sizeof(RunFile));
        if (!grown) { // no output is written where the record could not hold an entry
            no_memory = true;
            return spare = {};
        }
        files.files = static_cast<RunFile*>(grown);
        files.capacity = capacity;
    }
    RunFile& f = files.files[files.count++];
    f = {};
    f.reason = reason;
    f.meets = meets;
    f.output = -1;
    if (absolute.size() >= sizeof f.path && too_long.empty()) too_long = path;
    snprintf(f.path, sizeof f.path, "%s", absolute.c_str());
    return f;
}

// One name of the updater's list: its copy further down the program folder. A copy whose
// path does not fit the record is none the updater keeps (it cannot name it either).
void add_listed_copy(const char* name, void* user) {
    HostState& h = *static_cast<HostState*>(user);
    char path[1200];
    if (snprintf(path, sizeof path, "%s/%s%s", h.base_path, name, updater_old_ending) >=
        int(sizeof path))
        return;
    add_file(h.files, "it is the updater's copy of a replaced file", RunFileMeets::file, path,
             true);
}

bool judged_against(const RunFile& f, ProgramOutput output) {
    return f.reason && f.path[0] && f.output != int8_t(output);
}

} // namespace

bool mp4_video_brands(const unsigned char* head, size_t n) {
    if (n < 16 || memcmp(head + 4, "ftyp", 4)) return false;
    uint32_t size = uint32_t(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
    if (size < 16 || size % 4 || size > n) return false;
    auto one_of = [](const unsigned char* brand, std::initializer_list<const char*> brands) {
        for (const char* b : brands)
            if (!memcmp(brand, b, 4)) return true;
        return false;
    };
    // The major brand names the file's kind; then the minor version.
    if (!one_of(head + 8, {"isom", "iso2", "iso3", "iso4", "iso5", "iso6", "iso7", "iso8", "iso9",
                           "mp41", "mp42", "avc1", "M4V "}))
        return false;
    // A still picture (HEIF, AVIF) or a sequence of them under a video brand is none.
    for (uint32_t at = 16; at < size; at += 4)
        if (one_of(head + at, {"mif1", "msf1", "heic", "heix", "avif", "avis", "miaf"}))
            return false;
    return true;
}

const char* run_files_build(HostState& h, const char* started_as,
                            bool (*own_path)(char*, size_t)) {
    RunFiles& r = h.files;
    run_files_free(r);
    r = RunFiles{};
    too_long.clear();
    no_memory = false;
    snprintf(r.settings_path, sizeof r.settings_path, "%s", h.settings_path);
    snprintf(r.program_folder, sizeof r.program_folder, "%s", h.base_path_slash);
    add_file(r, "it is the top score file", RunFileMeets::file, h.top_score_path);
    if (h.options.inputs_path)
        add_file(r, "it is the replay given to --inputs", RunFileMeets::file,
                 h.options.inputs_path);
    for (int slot = 1; slot <= 8; ++slot) {
        char state[1100];
        state_slot_path(state, sizeof state, h.states_dir, slot);
        add_file(r, "it is a state file", RunFileMeets::file, state);
    }
    add_file(r, "it is the folder of the state files", RunFileMeets::folder, h.states_dir)
        .written_in = true;
    RunFile& replays =
        add_file(r, "it is the folder of the kept replays", RunFileMeets::below, h.replays_dir);
    replays.below_reason = "it is in the folder of the kept replays";
    replays.written_in = true;
    char path[1200];
    snprintf(path, sizeof path, "%s/rom", h.base_path);
    add_file(r, "it is the folder the ROM set is installed into", RunFileMeets::folder, path);
    add_file(r, "it is the settings file", RunFileMeets::file, r.settings_path).output =
        int8_t(ProgramOutput::settings);
    char folder[1100];
    folder_of(r.settings_path, folder, sizeof folder);
    add_file(r, nullptr, RunFileMeets::folder, folder).written_in = true;
    // The program's own file: as the system names it, else from the path it was started by.
    char program[PATH_MAX] = "", found[PATH_MAX];
    if (!own_path(program, sizeof program) && started_as && *started_as &&
        find_program(started_as, found, sizeof found) && !realpath(found, program))
        program[0] = 0;
    r.program_unnamed = !program[0];
    add_file(r, "it is the program's own file", RunFileMeets::file, program);
    snprintf(path, sizeof path, "%s/%s", h.base_path, updater_list_name);
    add_file(r, "it is the updater's list of replaced files", RunFileMeets::file, path);
    snprintf(path, sizeof path, "%s/%s", h.base_path, updater_staging_name);
    add_file(r, "it is the updater's staging folder", RunFileMeets::below, path).below_reason =
        "it is in the updater's staging folder";
    // The copies of the files the last installation replaced, as its list names them, read as
    // the updater reads them.
    snprintf(path, sizeof path, "%s/%s", h.base_path, updater_list_name);
    updater_list_each(path, add_listed_copy, &h);
    // Beside the program, any other name an installation gives the copy it keeps of a file it
    // replaces (judged after the listed ones): named as such, and of which file.
    add_file(r, "it is named as the updater's copy of", RunFileMeets::old_copies, h.base_path)
        .written_in = true;
    if (h.options.record_path)
        add_file(r, "it is also the recording's path", RunFileMeets::file, h.options.record_path)
            .output = int8_t(ProgramOutput::recording);
    if (h.options.shot_path)
        add_file(r, "it is also the picture's path", RunFileMeets::file, h.options.shot_path)
            .output = int8_t(ProgramOutput::picture);
    if (no_memory) return "not enough memory for the record of the run's files";
    if (too_long.empty()) return nullptr;
    // Never judged by a part of its name: a cut one would name another file.
    static char error[PATH_MAX + 100];
    return too_long_reason(error, sizeof error, too_long);
}

void run_files_free(RunFiles& files) {
    free(files.files);
    files.files = nullptr;
    files.count = files.capacity = 0;
}

void run_files_take_rom_set(HostState& h) {
    memcpy(h.files.rom, h.rom_set.sources, sizeof h.files.rom);
    h.files.rom_known = true;
}

int run_files_written_in(const HostState& h, const char** folders, int size) {
    int n = 0;
    for (int i = 0; i < h.files.count && n < size; ++i)
        if (h.files.files[i].written_in && h.files.files[i].path[0])
            folders[n++] = h.files.files[i].path;
    return n;
}

namespace {

// As output_clash; `failed_read` tells a refusal that is a failure to read what stands there
// (the system's reason), which a later judgement may pass, from a judgement of what it is.
const char* clash(const HostState& h, const char* path, ProgramOutput output, bool& failed_read) {
    static char reason[PATH_MAX + 100];
    failed_read = false;
    if (!path) return nullptr;
    if (!*path) return "the path is empty";
    if (const char* slash = trailing_slash_refusal(path, reason, sizeof reason)) return slash;
    std::string absolute;
    if (!absolute_of(path, absolute)) {
        failed_read = true;
        snprintf(reason, sizeof reason,
                 "it is a relative name and the current folder cannot be named (%s)",
                 strerror(errno));
        return reason;
    }
    if (h.files.program_unnamed)
        return "the program's own file cannot be named, so nothing can be told apart from it";
    // A link is followed: the file it leads to is judged and written.
    std::string target;
    if (!link_target(path, target)) {
        failed_read = errno != ELOOP;
        return errno == ELOOP ? "its links go round in a loop" : strerror(errno);
    }
    // Held whole or refused: a cut name would be another file's.
    for (const std::string& name : {std::string(path), target})
        if (name.size() >= sizeof OutputPlace::target)
            return too_long_reason(reason, sizeof reason, name);
    if (target != path) {
        std::string folder = folder_of(target);
        struct stat info;
        bool folder_there = stat(folder.c_str(), &info) == 0;
        if (!folder_there && errno != ENOENT && errno != ENOTDIR) {
            failed_read = true;
            return strerror(errno);
        }
        if (!folder_there || !S_ISDIR(info.st_mode)) {
            snprintf(reason, sizeof reason, "it is a link into a folder that is not there (%s)",
                     folder.c_str());
            return reason;
        }
    }
    struct stat there;
    bool found = stat(target.c_str(), &there) == 0;
    const struct stat* at = found ? &there : nullptr;
    for (int row = 0; found && h.files.rom_known && row < rom_image_count; ++row) {
        const RomSource& source = h.files.rom[row];
        if (S_ISDIR(there.st_mode) && is_file(there, source.folder_device, source.folder_inode))
            return "it is a folder the ROM set was read from";
        if (!S_ISDIR(there.st_mode) && is_file(there, source.file_device, source.file_inode))
            return "it is a file the ROM set was read from";
    }
    Names names = names_of(path);
    for (int i = 0; i < h.files.count; ++i) {
        const RunFile& f = h.files.files[i];
        if (!judged_against(f, output)) continue;
        if (f.meets == RunFileMeets::old_copies) {
            Key folder = key_of(name_of(f.path));
            for (const std::string* name : {&names.own, &names.led_to}) {
                if (!is_old_copy(*name, folder)) continue;
                std::string stem = name->substr(0, name->size() - strlen(updater_old_ending));
                snprintf(reason, sizeof reason, "%s %s", f.reason,
                         stem.substr(stem.rfind('/') + 1).c_str());
                return reason;
            }
            continue;
        }
        if (names_meet(names, names_of(f.path)) || (at && same_file(there, f.path)))
            return f.reason;
        if (f.meets == RunFileMeets::below) {
            Key folder = key_of(name_of(f.path));
            if (lies_below(names.own, folder) || lies_below(names.led_to, folder))
                return f.below_reason;
        }
    }
    if (found && S_ISDIR(there.st_mode))
        // A recording and the settings refuse any other folder themselves, and the run goes
        // on; a picture is refused as its save would be.
        return output == ProgramOutput::picture ? strerror(EISDIR) : nullptr;
    // What stands there may be replaced only by an output of its kind, or when it holds
    // nothing; the settings reader judges a settings file, and a recording refuses what is
    // not a regular file, or is read-only, itself.
    if (!found || output == ProgramOutput::settings) return nullptr;
    if (!S_ISREG(there.st_mode))
        return output == ProgramOutput::picture ? "it is not a regular file" : nullptr;
    // A file the player made read-only is never replaced, as the settings and a recording
    // refuse it.
    if (output == ProgramOutput::picture && file_read_only(target.c_str(), there))
        return "it is read-only";
    if (there.st_size == 0) return nullptr;
    return kind_refusal(target.c_str(), output, failed_read);
}

} // namespace

const char* output_clash(const HostState& h, const char* path, ProgramOutput output) {
    bool failed_read;
    return clash(h, path, output, failed_read);
}

const char* output_judge(HostState& h, const char* path, ProgramOutput output) {
    OutputPlace& place = h.files.places[int(output)];
    place = {};
    const char* refusal = output_clash(h, path, output);
    if (refusal || !path) return refusal;
    std::string target;
    link_target(path, target);
    struct stat there;
    // Both fit whole: output_clash refuses a longer one.
    snprintf(place.given, sizeof place.given, "%s", path);
    snprintf(place.target, sizeof place.target, "%s", target.c_str());
    place.stood = lstat(place.target, &there) == 0;
    place.judged = true;
    return nullptr;
}

const char* output_target(const HostState& h, ProgramOutput output) {
    const OutputPlace& place = h.files.places[int(output)];
    return place.judged ? place.target : nullptr;
}

const char* output_judged_again(const HostState& h, ProgramOutput output, bool& replace,
                                bool* failed_read) {
    const OutputPlace& place = h.files.places[int(output)];
    replace = false;
    bool unread = false;
    if (failed_read) *failed_read = false;
    if (!place.judged) return "it was never judged";
    if (const char* refusal = clash(h, place.given, output, unread)) {
        if (failed_read) *failed_read = unread;
        return refusal;
    }
    std::string target;
    link_target(place.given, target);
    if (target != place.target) return "its link was changed during the run";
    struct stat there;
    if (!place.stood && lstat(place.target, &there) == 0)
        return "a file was put there during the run";
    replace = place.stood;
    return nullptr;
}

// Saves the settings; a failure is named on standard error. A settings file that start-up
// found no save may write (`settings_refusal`) is not written. Just before the file is put in
// place it is judged again: by name and identity as the start-up judged it (a file put where
// nothing stood is kept), and by what it holds now (no file but the program's own settings
// text is written over); the file is put in place by an exchange that puts back a file put
// there in that moment. A file a save of the run made is judged as one that stood there. Such
// a refusal is said once, its text kept in the record, and no later save of the run writes. A
// file that cannot be read then, or is read-only, is a failed save: said once until a save
// works, and tried again at the next save.
void save_settings(HostState& h) {
    if (h.settings_refusal) return;
    bool replace = true, failed_read = false;
    SettingsSaveJudge judge = {!h.options.settings_path, nullptr, false, false};
    // A save outside a run's start-up (no judgement made) is judged by what it holds only.
    const char* refusal =
        h.files.places[int(ProgramOutput::settings)].judged
            ? output_judged_again(h, ProgramOutput::settings, replace, &failed_read)
            : nullptr;
    errno = 0;
    const char* error = refusal ? nullptr : settings_save(h.settings, h.settings_path,
                                                          &h.settings_kept, &judge);
    if (!refusal) {
        refusal = judge.refusal;
        failed_read = judge.failed_read;
    }
    if (refusal && failed_read) {
        report_settings_failure(h, refusal);
    } else if (refusal && judge.changed) {
        // The player's edit made while the program ran is kept; the run's changes go unsaved,
        // and are named where there are any (a later save judges the file again).
        if (!settings_unsaved(h.settings, h.settings_kept)) return;
        fprintf(stderr, "vorlane: %s was changed while the program ran: it is kept as it is, and "
                        "this run's setting changes are not saved there\n", h.settings_path);
        show_message(settings_bar_not_saved);
        h.settings_refusal = refusal;
    } else if (refusal) {
        fprintf(stderr, "vorlane: settings are read from %s but never saved there: %s\n",
                h.settings_path, refusal);
        snprintf(h.settings_refusal_text, sizeof h.settings_refusal_text, "%s", refusal);
        h.settings_refusal = h.settings_refusal_text;
    } else if (error) {
        report_settings_failure(h);
    } else {
        h.settings_failure_reported = false;
        // A file this save made where none stood is the program's: later saves write over it.
        OutputPlace& place = h.files.places[int(ProgramOutput::settings)];
        struct stat made;
        if (place.judged && !place.stood) place.stood = lstat(place.target, &made) == 0;
    }
}

void report_settings_failure(HostState& h, const char* reason) {
    if (h.settings_failure_reported) return;
    if (reason) fprintf(stderr, "vorlane: cannot write %s: %s\n", h.settings_path, reason);
    else report_write_failure(h.settings_path);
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
