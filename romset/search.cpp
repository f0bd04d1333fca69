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
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// "%s/%s" of folder and name into `out` (cut at path_capacity); when that names nothing of
// the wanted kind, the same with the folder's entry whose name matches in any letter case.
void resolve(char* out, const char* folder, const char* name, Kind kind) {
    snprintf(out, path_capacity, "%s/%s", folder, name);
#ifndef _WIN32
    if (exists_as(out, kind)) return;
    DIR* dir = opendir(folder);
    if (!dir) return;
    char best[256] = "";
    char candidate[path_capacity];
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name) != 0) continue;
        if (best[0] && strcmp(entry->d_name, best) >= 0) continue;
        snprintf(candidate, sizeof candidate, "%s/%s", folder, entry->d_name);
        if (!exists_as(candidate, kind)) continue;
        snprintf(best, sizeof best, "%s", entry->d_name);
    }
    closedir(dir);
    if (best[0]) snprintf(out, path_capacity, "%s/%s", folder, best);
#else
    (void)kind;
#endif
}

bool is_archive_path(const char* path) {
    size_t n = strlen(path);
    if (n < 4) return false;
    const char* e = path + n - 4;
    return e[0] == '.' && (e[1] | 0x20) == 'z' && (e[2] | 0x20) == 'i' && (e[3] | 0x20) == 'p';
}

void report(const char* place, int stored) {
    if (rom_set_search_hook) rom_set_search_hook(place, stored);
}

// One row as a loose file: the data when the file opens and holds 1 byte to 1 MB.
int read_loose_row(RomSet& set, int row, const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return 0;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || fseek(f, 0, SEEK_END) != 0) {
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
            free(data);
        }
    }
    fclose(f);
    return stored;
}

} // namespace

void (*rom_set_search_hook)(const char* place, int stored) = nullptr;

int rom_set_read_loose(RomSet& set, const char* folder) {
    if (!folder) return 0;
    int stored = 0;
    char path[path_capacity];
    for (int row = 0; row < rom_image_count; ++row) {
        if (set.found[row]) continue;
        resolve(path, folder, rom_image_table[row].member, Kind::file);
        stored += read_loose_row(set, row, path);
    }
    return stored;
}

int rom_set_search(RomSet& set, const char* path) {
    if (!path || !*path) return 0;
    if (is_archive_path(path)) {
        int n = rom_set_read_zip(set, path);
        report(path, n);
        return n;
    }
    int total = 0;
    char place[path_capacity];
    char archive_name[64];
    for (const char* name : rom_set_names) {
        snprintf(archive_name, sizeof archive_name, "%s.zip", name);
        resolve(place, path, archive_name, Kind::file);
        int n = rom_set_read_zip(set, place);
        report(place, n);
        total += n;

        resolve(place, path, name, Kind::folder);
        n = rom_set_read_loose(set, place);
        report(place, n);
        total += n;
    }
    int n = rom_set_read_loose(set, path);
    report(path, n);
    return total + n;
}
