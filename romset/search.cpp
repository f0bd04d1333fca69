// Searching one archive or folder and reading loose image files.
//
// On Linux file names are case-sensitive while the set's lists and users' copies are not
// consistent about case: when an archive ("vorlane.zip"), a set folder ("vorlane") or a
// member file does not exist under its exact name, the folder is scanned once more for an
// entry of the same name in any letter case (the first in byte order when several match).
#include <sys/stat.h>

#ifndef _WIN32
#include <dirent.h>
#include <strings.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "romset/internal.h"
#include "romset/romset.h"

namespace {

constexpr size_t path_capacity = 1024;
constexpr long loose_limit = 0x100000; // 1 MB

enum class Kind { file, folder };

bool exists_as(const char* path, Kind kind) {
    struct stat st;
    if (stat(path, &st) != 0) return false;
    return kind == Kind::folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// "%s/%s" of folder and name into `out`; when that names nothing of the wanted kind, the same
// with the folder's entry whose name matches in any letter case. False (and `out` empty) when
// the path does not fit: it is not searched, as a cut path would name another file, and the
// first such folder is kept in the set for the host to name.
bool resolve(RomSet& set, char* out, const char* folder, const char* name, Kind kind) {
    if (size_t(snprintf(out, path_capacity, "%s/%s", folder, name)) >= path_capacity) {
        out[0] = 0;
        if (!set.unsearched_folder[0])
            snprintf(set.unsearched_folder, sizeof set.unsearched_folder, "%s", folder);
        return false;
    }
#ifndef _WIN32
    if (exists_as(out, kind)) return true;
    DIR* dir = opendir(folder);
    if (!dir) return true;
    char best[256] = "";
    char candidate[path_capacity];
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name) != 0) continue;
        if (best[0] && strcmp(entry->d_name, best) >= 0) continue;
        if (size_t(snprintf(candidate, sizeof candidate, "%s/%s", folder, entry->d_name)) >=
            sizeof candidate)
            continue;
        if (!exists_as(candidate, kind)) continue;
        memcpy(best, entry->d_name, strlen(entry->d_name) + 1); // as long as `name`
    }
    closedir(dir);
    // The entry matches the name but for letter case, so it takes the name's place in `out`.
    size_t length = strlen(best);
    if (length) memcpy(out + strlen(out) - length, best, length);
#else
    (void)kind;
#endif
    return true;
}

bool is_archive_path(const char* path) {
    size_t n = strlen(path);
    if (n < 4) return false;
    const char* e = path + n - 4;
    return e[0] == '.' && (e[1] | 0x20) == 'z' && (e[2] | 0x20) == 'i' && (e[3] | 0x20) == 'p';
}

// One row as a loose file: the data when the file opens and holds 1 byte to 1 MB; the file is
// the row's source.
int read_loose_row(RomSet& set, int row, const char* path) {
    errno = 0;
    FILE* f = open_regular_file(path); // never a fifo, which would wait for a writer
    if (!f) {
        rom_set_note_unreadable(set, path, errno, false);
        return 0;
    }
    if (fseek(f, 0, SEEK_END) != 0) {
        fclose(f);
        return 0;
    }
    long size = ftell(f);
    int stored = 0;
    if (size >= 1 && size <= loose_limit && fseek(f, 0, SEEK_SET) == 0) {
        uint8_t* data = static_cast<uint8_t*>(romset_allocate(size_t(size)));
        if (data) {
            if (fread(data, 1, size_t(size), f) == size_t(size))
                stored = rom_set_store_image(set, row, data, size_t(size));
            if (stored) set.sources[row] = rom_source_of(fileno(f), path);
            free(data);
        }
    }
    fclose(f);
    return stored;
}

// Whether `folder` is a folder that cannot be entered; the reason is noted then.
bool folder_closed(RomSet& set, const char* folder) {
#ifndef _WIN32
    struct stat st;
    if (stat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || access(folder, X_OK) == 0) return false;
    int error = errno;
    rom_set_note_unreadable(set, folder, error, true);
    return true;
#else
    (void)set;
    (void)folder;
    return false;
#endif
}

} // namespace

void rom_set_note_unreadable(RomSet& set, const char* path, int error, bool folder) {
    if (!error || error == ENOENT || error == ENOTDIR || error == EINVAL) return;
    RomUnreadable place = {};
    snprintf(place.path, sizeof place.path, "%s", path);
    place.error = error;
    place.folder = folder ? 1 : 0;
    struct stat info;
    if (stat(path, &info) == 0) {
        place.device = uint64_t(info.st_dev);
        place.inode = uint64_t(info.st_ino);
    }
    if (!set.unreadable_of_search.path[0]) set.unreadable_of_search = place;
    int n = set.unreadable_count;
    for (int i = 0; i < n; ++i) {
        const RomUnreadable& kept = set.unreadable[i];
        bool known = (kept.device || kept.inode) && (place.device || place.inode);
        if (known ? kept.device == place.device && kept.inode == place.inode
                  : !strcmp(kept.path, path))
            return;
    }
    if (n >= rom_unreadable_kept) return;
    set.unreadable[n] = place;
    set.unreadable_count = n + 1;
}

RomSource rom_source_of(int fd, const char* path) {
    RomSource source = {};
    struct stat info;
    if (fstat(fd, &info) == 0) {
        source.file_device = uint64_t(info.st_dev);
        source.file_inode = uint64_t(info.st_ino);
    }
    // A path too long for the buffer would leave a cut name, which may be another folder: its
    // folder stays unknown (0).
    char folder[path_capacity];
    if (strlen(path) >= sizeof folder) return source;
    folder_of(path, folder, sizeof folder);
    if (stat(folder, &info) == 0) {
        source.folder_device = uint64_t(info.st_dev);
        source.folder_inode = uint64_t(info.st_ino);
    }
    return source;
}

int rom_set_read_loose(RomSet& set, const char* folder) {
    if (!folder || folder_closed(set, folder)) return 0;
    int stored = 0;
    char path[path_capacity];
    for (int row = 0; row < rom_image_count; ++row) {
        if (set.found[row]) continue;
        if (resolve(set, path, folder, rom_image_table[row].member, Kind::file))
            stored += read_loose_row(set, row, path);
    }
    return stored;
}

int rom_set_search(RomSet& set, const char* path) {
    return rom_set_search_reporting(set, path, nullptr);
}

int rom_set_search_reporting(RomSet& set, const char* path,
                             void (*report)(const char* place, int stored)) {
    set.unreadable_of_search = {};
    if (!path || !*path) return 0;
    auto reported = [report](const char* place, int stored) {
        if (report) report(place, stored);
        return stored;
    };
    if (is_archive_path(path)) {
        return reported(path, rom_set_read_zip(set, path));
    }
    // A folder that cannot be entered is named as such: nothing in it can be told to be there.
    if (folder_closed(set, path)) return 0;
    int total = 0;
    char place[path_capacity];
    char archive_name[64];
    for (const char* name : rom_set_names) {
        snprintf(archive_name, sizeof archive_name, "%s.zip", name);
        if (resolve(set, place, path, archive_name, Kind::file)) {
            total += reported(place, rom_set_read_zip(set, place));
        }
        if (resolve(set, place, path, name, Kind::folder)) {
            total += reported(place, rom_set_read_loose(set, place));
        }
    }
    return total + reported(path, rom_set_read_loose(set, path));
}
