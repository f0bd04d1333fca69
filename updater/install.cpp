// Putting a staged update in place, removing the replaced files at the next start, and
// starting the installed program again.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/process.h"
#include "updater/internal.h"

namespace {

constexpr size_t max_installed_path = 1699;
constexpr size_t max_old_path = 1799;
constexpr int max_kept_names = 256;
constexpr size_t max_kept_name = 255;

bool exists(const char* path) {
    struct stat info;
    return lstat(path, &info) == 0;
}

struct InstallPaths {
    char target[max_installed_path + 1];
    char source[max_installed_path + 1];
    char old[max_old_path + 1];
};

bool install_paths(const char* name, InstallPaths& p) {
    const char* installed = name + updater_record.strip_length;
    return compose_updater_path(p.target, sizeof p.target, installed, "", "") &&
           compose_updater_path(p.source, sizeof p.source, "update_new/", name, "") &&
           compose_updater_path(p.old, sizeof p.old, installed, ".old", "");
}

// The length of the first folder on the way to `path` (below the program folder) that does not
// exist yet; 0 when every folder is there.
size_t first_missing_folder(const char* path) {
    char prefix[max_installed_path + 1];
    for (size_t i = strlen(updater_record.program_folder) + 1; path[i] && i < sizeof prefix; ++i) {
        if (path[i] != '/') continue;
        memcpy(prefix, path, i);
        prefix[i] = 0;
        if (!exists(prefix)) return i;
    }
    return 0;
}

// Removes the folders around `path` that the installation made, from the innermost out to the
// one of length `from`; a folder that still holds something stays, and so do those around it.
void remove_made_folders(const char* path, size_t from) {
    if (from == 0) return;
    char folder[max_installed_path + 1];
    snprintf(folder, sizeof folder, "%s", path);
    for (char* cut = strrchr(folder, '/'); cut && size_t(cut - folder) >= from;
         cut = strrchr(folder, '/')) {
        *cut = 0;
        if (rmdir(folder) != 0) return;
    }
}

// Reads one line of at most 511 characters, cut at its first CR or LF; the rest of a longer
// line is dropped with it. False at the end of the file.
bool read_list_line(FILE* f, char* line, size_t size, bool& whole) {
    if (!fgets(line, int(size), f)) return false;
    size_t n = strcspn(line, "\r\n");
    whole = line[n] != 0 || feof(f);
    if (!whole) {
        int c;
        while ((c = fgetc(f)) != EOF && c != '\n') {
        }
    }
    line[n] = 0;
    return true;
}

// The list of replaced files, opened for appending: never through a link standing at its name,
// so a line cannot land in a file the link points to.
FILE* open_list_for_appending(const char* path) {
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "a");
    if (!f) close(fd);
    return f;
}

} // namespace

bool updater_install() {
    UpdaterRecord& u = updater_record;
    if (SDL_AtomicGet(&u.state) != updater_ready) return false;
    // Taken before anything is renamed, so it names the installed program afterwards.
    program_own_path(u.module_path, sizeof u.module_path);
    char list_path[1200];
    FILE* list = compose_updater_path(list_path, sizeof list_path, "update_old.txt", "", "")
                     ? open_list_for_appending(list_path)
                     : nullptr;
    if (!list) {
        SDL_AtomicSet(&u.state, updater_error);
        return false;
    }
    // Which of the files moved so far did not exist before, and the first of the folders made
    // for each: a roll-back removes them again.
    bool added[updater_max_staged] = {};
    size_t made_folder[updater_max_staged] = {};
    int done = 0;
    bool ok = true;
    for (; done < u.staged_count; ++done) {
        const char* name = u.staged_names[done];
        InstallPaths p;
        if (!install_paths(name, p)) {
            ok = false;
            break;
        }
        made_folder[done] = first_missing_folder(p.target);
        make_parent_folders(p.target);
        unlink(p.old);
        added[done] = !exists(p.target);
        if (!added[done]) {
            if (rename(p.target, p.old) != 0) {
                ok = false;
                break;
            }
            // A replaced file that is not listed would never be removed: without its line the
            // file goes back and the installation stops.
            if (fprintf(list, "%s\n", name + u.strip_length) < 0 || fflush(list) != 0) {
                rename(p.old, p.target);
                ok = false;
                break;
            }
        }
        if (rename(p.source, p.target) != 0) {
            rename(p.old, p.target);
            ok = false;
            break;
        }
    }
    if (fclose(list) != 0) ok = false; // the list may lack a line: undo it all
    if (ok) {
        updater_remove_staged();
        u.installed = true;
        return true;
    }
    // Back to the files as they were: a replaced file returns from its ".old" copy, an added
    // one goes, and so do the folders made for it (also for the file that failed, which is
    // back as it was already).
    for (int i = done < u.staged_count ? done : done - 1; i >= 0; --i) {
        InstallPaths p;
        if (!install_paths(u.staged_names[i], p)) continue;
        if (i < done && added[i]) unlink(p.target);
        else if (i < done && exists(p.old)) rename(p.old, p.target);
        remove_made_folders(p.target, made_folder[i]);
    }
    SDL_AtomicSet(&u.state, updater_error);
    return false;
}

void updater_cleanup_old(const char* program_folder) {
    UpdaterRecord& u = updater_record;
    snprintf(u.program_folder, sizeof u.program_folder, "%s", program_folder);
    char list_path[1200];
    if (!compose_updater_path(list_path, sizeof list_path, "update_old.txt", "", "")) return;
    FILE* list = open_regular_file(list_path); // a fifo would hold the start-up
    if (!list) return;
    static char kept[max_kept_names][max_kept_name + 1];
    int kept_count = 0;
    char line[512];
    bool whole = true;
    while (read_list_line(list, line, sizeof line, whole)) {
        if (!whole || relative_name_refused(line)) continue;
        char old[max_old_path + 1];
        if (!compose_updater_path(old, sizeof old, line, ".old", "")) continue;
        if (unlink(old) == 0 || !exists(old)) continue;
        size_t length = strlen(line);
        if (kept_count < max_kept_names && length <= max_kept_name)
            memcpy(kept[kept_count++], line, length + 1);
    }
    fclose(list);
    if (kept_count == 0) {
        unlink(list_path);
        return;
    }
    // The shorter list replaces the old one whole, or not at all: the old list stays, with
    // names whose files are gone, which the next start skips.
    FileReplace replace;
    FILE* out = file_replace_open(replace, list_path);
    if (!out) return;
    for (int i = 0; i < kept_count; ++i)
        if (fprintf(out, "%s\n", kept[i]) < 0) {
            file_replace_abort(replace);
            return;
        }
    file_replace_commit(replace);
}

pid_t relaunch_program_process(char** argv) {
    const UpdaterRecord& u = updater_record;
    if (!u.installed || !u.module_path[0]) return -1;
    return spawn_program(u.module_path, argv);
}

bool relaunch_program(char** argv) { return relaunch_program_process(argv) >= 0; }
