// Replays: the live log of every started game, keeping or discarding it at game over, the
// list of kept replays, and playback of a replay file in place of live input.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "board/m68k.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/services.h"
#include "platform/directory.h"
#include "platform/files.h"

namespace {

constexpr const char* kind_names[3] = {"INPUTS", "SYSTEM", "DSW3"};

struct ReplayState {
    // The loaded replay.
    ReplayEvent* events;
    int32_t count, capacity, next;
    // The live log.
    FILE* file;
    int write_error; // the reason a line could not be written (0 none): the log is not kept
    char tmp_path[1100];
    uint64_t start_frame;
    uint16_t last_inputs, last_system, last_dsw3;
    // The menu's list.
    char names[replay_list_max][replay_name_size];
    int list_count;
};

ReplayState replay;

// One line of the live log; once a write has failed the log takes no more.
void write_line(uint64_t frame, int kind, uint16_t value) {
    if (replay.write_error) return;
    errno = 0;
    if (!replay_write_event(replay.file, int64_t(frame), kind_names[kind], value))
        replay.write_error = errno ? errno : EIO;
}

void clear_loaded() {
    free(replay.events);
    replay.events = nullptr;
    replay.count = replay.capacity = replay.next = 0;
    host.replay_loaded = false;
    host.replay_playing = false;
}

struct ScanList {
    char (*names)[replay_name_size];
    int count, maximum;
};

// Keeps the `maximum` newest names whatever order the folder lists them in: once the list is
// full, a newer name takes the place of the oldest one held.
bool take_replay_name(const char* name, void* user) {
    ScanList& list = *static_cast<ScanList*>(user);
    size_t length = strlen(name);
    if (length <= 4 || strcmp(name + length - 4, ".inp") != 0) return true;
    if (length - 4 >= replay_name_size) return true;
    char stem[replay_name_size];
    memcpy(stem, name, length - 4);
    stem[length - 4] = 0;
    int place = list.count;
    if (list.count == list.maximum) {
        place = 0;
        for (int i = 1; i < list.count; ++i)
            if (strcmp(list.names[i], list.names[place]) < 0) place = i;
        if (strcmp(stem, list.names[place]) <= 0) return true;
    } else {
        list.count += 1;
    }
    memcpy(list.names[place], stem, length - 3);
    return true;
}

// Opens the live log for writing, locked against other running copies of the program. The
// name is never followed as a link and must be a regular file; a second copy that finds it
// locked is told so. Null when it cannot be had.
FILE* open_live_log(const char* path) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                      0666);
        if (fd < 0) {
            fprintf(stderr, "vorlane: cannot open %s: %s; this game keeps no replay\n", path,
                    strerror(errno));
            return nullptr;
        }
        struct stat opened, named;
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            fprintf(stderr, "vorlane: %s is not a regular file; this game keeps no replay\n", path);
            close(fd);
            return nullptr;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            fprintf(stderr,
                    "vorlane: %s is in use by another running copy; this game keeps no replay\n",
                    path);
            close(fd);
            return nullptr;
        }
        // The lock is not waited for, but between the open and the lock another copy may have
        // kept or removed the file it held under this name and let go of its lock: the lock
        // counts only on the file that still has the name, else the name is opened anew.
        if (lstat(path, &named) != 0 || named.st_dev != opened.st_dev ||
            named.st_ino != opened.st_ino) {
            close(fd);
            continue;
        }
        int flags = fcntl(fd, F_GETFL);
        FILE* file = nullptr;
        if (ftruncate(fd, 0) == 0 && flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
            file = fdopen(fd, "w");
        if (!file) {
            fprintf(stderr, "vorlane: cannot write %s: %s; this game keeps no replay\n", path,
                    strerror(errno));
            close(fd);
        }
        return file;
    }
    return nullptr;
}

} // namespace

const char* replay_read(const char* path) {
    clear_loaded();
    ReplayEvents read = {};
    if (const char* error = replay_file_read(path, read)) return error;
    replay.events = read.events;
    replay.count = read.count;
    replay.capacity = read.capacity;
    host.replay_loaded = true;
    return nullptr;
}

void replay_apply_event(const ReplayEvent& event) {
    if (strcmp(event.kind, "INPUTS") == 0) board_state.inputs_word = event.value;
    else if (strcmp(event.kind, "SYSTEM") == 0) board_state.system_word = event.value;
    else if (strcmp(event.kind, "DSW") == 0) board_state.dsw_word = event.value;
    else if (strcmp(event.kind, "DSW3") == 0) board_state.dsw3_word = event.value;
}

void replay_apply_leading_events() {
    replay.next = 0;
    while (replay.next < replay.count && replay.events[replay.next].frame < 0)
        replay_apply_event(replay.events[replay.next++]);
}

void replay_apply_due_events() {
    int32_t now = int32_t(uint32_t(host.host_frame_counter));
    while (replay.next < replay.count && replay.events[replay.next].frame <= now)
        replay_apply_event(replay.events[replay.next++]);
}

void replay_drop_loaded() { clear_loaded(); }

// The live log holds everything since the board reset, so that the kept file plays back from
// the power-on reset: the input log's entries up to now, then each later change.
void replay_game_started() {
    HostState& h = host;
    if (replay.file || h.replay_loaded || h.replay_playing || !h.settings.keep_replays) return;
    if (input_log.broken) return; // this run cannot be re-run from its reset
    make_directory(h.replays_dir);
    if (size_t(snprintf(replay.tmp_path, sizeof replay.tmp_path, "%s/_active.tmp",
                        h.replays_dir)) >= sizeof replay.tmp_path)
        return;
    replay.file = open_live_log(replay.tmp_path);
    if (!replay.file) return;
    errno = 0;
    replay.write_error = fprintf(replay.file, "-1 DSW %04X\n", input_log.dip_word) < 0
                             ? (errno ? errno : EIO)
                             : 0;
    replay.start_frame = h.host_frame_counter;
    for (uint64_t i = 0; i < input_log.count; ++i) {
        const InputLogEntry& e = input_log.entries[i];
        if (e.kind <= log_kind_dsw3) write_line(e.frame, e.kind, e.value);
    }
    replay.last_inputs = input_log.last_inputs;
    replay.last_system = input_log.last_system;
    replay.last_dsw3 = input_log.last_dsw3;
}

void replay_log_inputs() {
    if (!replay.file) return;
    uint64_t frame = host.host_frame_counter;
    if (board_state.inputs_word != replay.last_inputs) {
        write_line(frame, log_kind_inputs, board_state.inputs_word);
        replay.last_inputs = board_state.inputs_word;
    }
    if ((board_state.system_word ^ replay.last_system) & ~0x0008u) {
        write_line(frame, log_kind_system, board_state.system_word & uint16_t(~0x0008u));
        replay.last_system = board_state.system_word;
    }
    if (board_state.dsw3_word != replay.last_dsw3) {
        write_line(frame, log_kind_dsw3, board_state.dsw3_word);
        replay.last_dsw3 = board_state.dsw3_word;
    }
}

bool replay_live_file_open() { return replay.file != nullptr; }

bool replay_kept_name(char* out, size_t size, const char* folder, const tm& local, int accuracy,
                      uint64_t frames) {
    int32_t seconds = int32_t(uint32_t(frames / 58));
    if (seconds <= 0) seconds = 1;
    int n = snprintf(out, size, "%s/%04d%02d%02d-%02d%02d%02d-%s-%04ld.inp", folder,
                     local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min, local.tm_sec, accuracy == 1 ? "board" : "mame", long(seconds));
    return n >= 0 && size_t(n) < size;
}

void replay_finish(bool keep) {
    HostState& h = host;
    if (!replay.file) return;
    // Every line reached the file only if no write failed and the flush wrote the rest. The
    // file keeps its lock until it has been renamed or removed, so that no other copy of the
    // program takes it over in between.
    errno = 0;
    bool written = !replay.write_error && fflush(replay.file) == 0 && !ferror(replay.file);
    if (!keep || !written) {
        // The reason of the write that failed first, which a later flush need not repeat.
        int reason = replay.write_error ? replay.write_error : errno;
        unlink(replay.tmp_path); // a log with lines missing would play back another game
        fclose(replay.file);
        replay.file = nullptr;
        errno = reason;
        if (keep) report_write_failure(replay.tmp_path);
        if (keep) show_message("SAVE FAILED");
        return;
    }
    make_directory(h.replays_dir);
    time_t now = time(nullptr);
    tm local = {};
    localtime_r(&now, &local);
    char kept[1200];
    // A name cut to fit would be another file: the log is not kept then.
    bool named = replay_kept_name(kept, sizeof kept, h.replays_dir, local, h.settings.accuracy,
                                  h.host_frame_counter - replay.start_frame);
    // Never over an existing replay; on failure the log stays as "_active.tmp" until the next
    // game's log takes its place.
    errno = named ? 0 : ENAMETOOLONG;
    bool renamed = named && rename_no_replace(replay.tmp_path, kept);
    int reason = errno;
    if (fclose(replay.file) != 0 && renamed) {
        reason = errno; // a file whose close failed may lack its last lines: it is not kept
        unlink(kept);
        renamed = false;
    }
    replay.file = nullptr;
    errno = reason;
    if (renamed) {
        show_message("REPLAY SAVED");
    } else {
        report_write_failure(kept);
        show_message("SAVE FAILED");
    }
}

void replay_discard_live() { replay_finish(false); }
void replay_keep_live() { replay_finish(true); }

int replay_name_compare(const void* a, const void* b) {
    return -strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

int replay_list_scan(const char* folder, char (*names)[replay_name_size], int maximum) {
    ScanList list = {names, 0, maximum};
    if (maximum <= 0 || !directory_list_files(folder, take_replay_name, &list)) return 0;
    if (list.count > 1) qsort(names, size_t(list.count), replay_name_size, replay_name_compare);
    return list.count;
}

void replay_describe(const char* name, char* label, size_t label_size, char* detail,
                     size_t detail_size) {
    int year, month, day, hour, minute, second, used = 0;
    char mode[16];
    int fields = sscanf(name, "%4d%2d%2d-%2d%2d%2d-%15[^-]%n", &year, &month, &day, &hour, &minute,
                        &second, mode, &used);
    if (fields < 7) {
        snprintf(label, label_size, "%.*s", int(label_size ? label_size - 1 : 0), name);
        snprintf(detail, detail_size, "REPLAY");
        return;
    }
    long seconds = 0;
    if (name[used] == '-') {
        char* end = nullptr;
        errno = 0;
        long v = strtol(name + used + 1, &end, 10);
        if (end != name + used + 1) seconds = v < 0 ? 0 : v > INT_MAX ? INT_MAX : v;
    }
    for (char* c = mode; *c; ++c) *c = char(toupper(static_cast<unsigned char>(*c)));
    snprintf(label, label_size, "%02d-%02d %02d:%02d", month, day, hour, minute);
    snprintf(detail, detail_size, "%s %02ld:%02ld", mode, seconds / 60, seconds % 60);
}

bool replay_delete(const char* folder, const char* name) {
    char file[replay_name_size + 8];
    if (size_t(snprintf(file, sizeof file, "%s.inp", name)) >= sizeof file) return false;
    return remove_plain_file(folder, file);
}

void replay_list_show(const char (*names)[replay_name_size], int count) {
    static char labels[replay_list_max][replay_text_size];
    static char details[replay_list_max][replay_text_size];
    if (count > replay_list_max) count = replay_list_max;
    for (int i = 0; i < count; ++i)
        replay_describe(names[i], labels[i], replay_text_size, details[i], replay_text_size);
    menu_build_replays_page(count, labels, details);
}

void replay_list_refresh() {
    replay.list_count = replay_list_scan(host.replays_dir, replay.names, replay_list_max);
    replay_list_show(replay.names, replay.list_count);
}

void replay_delete_selected(int index) {
    if (index < 0 || index >= replay.list_count) return;
    replay_delete(host.replays_dir, replay.names[index]);
}

int replay_count() { return replay.list_count; }

const char* replay_list_name(int index) {
    return index >= 0 && index < replay.list_count ? replay.names[index] : "";
}
