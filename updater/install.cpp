// Putting a staged update in place, removing the replaced files at the next start, and
// starting the installed program again.
#include <cerrno>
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

// A staged file's way in: its place below the program folder, and where it is staged.
struct InstallNames {
    char target[max_installed_path + 1]; // as installed, relative to the program folder
    char source[max_installed_path + 1]; // "update_new/" and the staged name
};

bool install_names(const char* name, InstallNames& n) {
    const UpdaterRecord& u = updater_record;
    const char* installed = name + u.strip_length;
    int a = snprintf(n.target, sizeof n.target, "%s", installed);
    int b = snprintf(n.source, sizeof n.source, "%s/%s", updater_staging_name, name);
    size_t folder = strlen(u.program_folder);
    return a >= 0 && b >= 0 && folder + size_t(a) <= max_installed_path &&
           folder + size_t(b) <= max_installed_path;
}

// Puts why the way to `relative` could not be entered (`stopped` characters of it name what
// stands in the way, `why` is the errno) into the updater's failure.
void fail_on_the_way(const char* relative, size_t stopped, int why) {
    if (why == ELOOP)
        updater_fail("cannot install %s: %.*s is a link", relative, int(stopped), relative);
    else
        updater_fail("cannot install %s: %.*s: %s", relative, int(stopped), relative,
                     strerror(why));
}

// A folder opened on the way to a file, with the file's own name in it and its ".old" name;
// closed when it goes.
struct OpenFolder {
    int fd = -1;
    const char* name = nullptr;
    char old[max_old_path + 1] = "";
    OpenFolder() = default;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() {
        if (fd >= 0) close(fd);
    }
    // Opens the folder of `relative` (see open_updater_folder); on failure the reason goes to
    // the updater's failure.
    bool open(const char* relative, bool make, int* first_made) {
        size_t stopped = 0;
        fd = open_updater_folder(relative, make, &name, first_made, &stopped);
        if (fd < 0) {
            fail_on_the_way(relative, stopped, errno);
            return false;
        }
        snprintf(old, sizeof old, "%s%s", name, updater_old_ending);
        return true;
    }
};

bool exists_in(int dir, const char* name) {
    struct stat info;
    return fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Reads one line of at most 511 characters, cut at its first CR or LF; the rest of a longer
// line is dropped with it. False at the end of the file.
bool read_list_line(FILE* f, char* line, size_t size, bool& whole) {
    if (!fgets(line, int(size), f)) return false;
    size_t n = strcspn(line, "\r\n");
    whole = line[n] != 0 || feof(f);
    if (!whole) {
        // A line that fills the buffer is whole when its end comes next.
        int c = fgetc(f);
        whole = c == EOF || c == '\n' || c == '\r';
        while (c != EOF && c != '\n') c = fgetc(f);
    }
    line[n] = 0;
    return true;
}

struct ListedName {
    const char* name;
    bool found;
};

// Whether `name` is a line of the list of replaced files: its ".old" file is then one an
// earlier update made and the next start had not removed yet.
bool listed_as_replaced(const char* list_path, const char* name) {
    ListedName l = {name, false};
    updater_list_each(
        list_path,
        [](const char* line, void* user) {
            ListedName& l = *static_cast<ListedName*>(user);
            l.found = l.found || strcmp(line, l.name) == 0;
        },
        &l);
    return l.found;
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

struct KeptNames {
    bool remove;
    char (*names)[max_kept_name + 1];
    int count;
};

// One listed name of keep_listed_old_files.
void keep_listed_name(const char* line, void* user) {
    const UpdaterRecord& u = updater_record;
    KeptNames& k = *static_cast<KeptNames*>(user);
    // A line whose way leads through a link names nothing of the program's: it is dropped.
    const char* last = nullptr;
    int dir = open_updater_folder(line, false, &last, nullptr, nullptr);
    if (dir < 0) return;
    char old[max_old_path + 1];
    int n = snprintf(old, sizeof old, "%s.old", last);
    bool gone = n < 0 || size_t(n) >= sizeof old || strlen(u.program_folder) +
                strlen(line) + 4 > max_old_path || (k.remove && unlinkat(dir, old, 0) == 0) ||
                !exists_in(dir, old);
    close(dir);
    if (gone) return;
    size_t length = strlen(line);
    if (k.count < max_kept_names && length <= max_kept_name)
        memcpy(k.names[k.count++], line, length + 1);
}

// Goes through the list of replaced files: with `remove`, each listed ".old" file is removed;
// the list then keeps only the names whose ".old" file is still there, and goes when none is.
// A name left in the list would have the next start remove a ".old" file the player makes
// later under it.
void keep_listed_old_files(const char* list_path, bool remove) {
    static char kept[max_kept_names][max_kept_name + 1];
    KeptNames k = {remove, kept, 0};
    if (!updater_list_each(list_path, keep_listed_name, &k)) return;
    int kept_count = k.count;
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

// Whether every staged file's way in is free of links: the folders on the way to where it
// goes (those that are there) and to where it is staged. The reason of the first that is not
// goes to the updater's failure; nothing is moved then.
bool ways_are_free() {
    const UpdaterRecord& u = updater_record;
    for (int i = 0; i < u.staged_count; ++i) {
        InstallNames n;
        if (!install_names(u.staged_names[i], n)) {
            updater_fail("cannot install %s: the path is too long", u.staged_names[i]);
            return false;
        }
        const char* last = nullptr;
        size_t stopped = 0;
        int dir = open_updater_folder(n.target, false, &last, nullptr, &stopped);
        if (dir >= 0) close(dir);
        else if (errno != ENOENT) { // a folder that is not there yet is made on the way
            fail_on_the_way(n.target, stopped, errno);
            return false;
        }
        OpenFolder staged;
        if (!staged.open(n.source, false, nullptr)) return false;
    }
    return true;
}

} // namespace

bool updater_install() {
    UpdaterRecord& u = updater_record;
    if (SDL_AtomicGet(&u.state) != updater_ready) return false;
    // Taken before anything is renamed, so it names the installed program afterwards.
    program_own_path(u.module_path, sizeof u.module_path);
    // Every way in is looked at before anything moves; the moves themselves go through the
    // folders opened on the way, so a link put there meanwhile is not followed either.
    if (!ways_are_free()) return false;
    char list_path[1200];
    FILE* list = compose_updater_path(list_path, sizeof list_path, updater_list_name, "", "")
                     ? open_list_for_appending(list_path)
                     : nullptr;
    if (!list) {
        updater_fail("cannot open %s: %s", list_path, strerror(errno));
        return false;
    }
    // Which of the files moved so far did not exist before, and how many folders on the way
    // to each were there before the first one made for it: a roll-back removes them again.
    bool added[updater_max_staged] = {};
    int first_made[updater_max_staged] = {};
    int done = 0;
    bool ok = true;
    for (; done < u.staged_count; ++done) {
        const char* name = u.staged_names[done];
        first_made[done] = -1;
        InstallNames n;
        OpenFolder target, source;
        if (!install_names(name, n) ||
            !target.open(n.target, true, &first_made[done]) ||
            !source.open(n.source, false, nullptr)) {
            ok = false;
            break;
        }
        added[done] = !exists_in(target.fd, target.name);
        // A ".old" file beside a file to replace goes only when an earlier update left it
        // there; any other is the player's own, which the rename would destroy and a roll-back
        // could not bring back: the installation stops before this file.
        bool listed = !added[done] && exists_in(target.fd, target.old) &&
                      listed_as_replaced(list_path, n.target);
        if (!added[done] && !listed && exists_in(target.fd, target.old)) {
            updater_fail("cannot move %s aside: %s.old is in the way", n.target, n.target);
            ok = false;
            break;
        }
        if (listed) unlinkat(target.fd, target.old, 0);
        if (!added[done]) {
            if (renameat(target.fd, target.name, target.fd, target.old) != 0) {
                updater_fail("cannot move %s aside: %s", n.target, strerror(errno));
                ok = false;
                break;
            }
            // A replaced file that is not listed would never be removed: without its line the
            // file goes back and the installation stops. A name listed already is not repeated.
            if (!listed && (fprintf(list, "%s\n", n.target) < 0 || fflush(list) != 0)) {
                updater_fail("cannot list %s in %s: %s", n.target, list_path, strerror(errno));
                renameat(target.fd, target.old, target.fd, target.name);
                ok = false;
                break;
            }
        }
        if (renameat(source.fd, source.name, target.fd, target.name) != 0) {
            updater_fail("cannot put %s in place: %s", n.target, strerror(errno));
            if (!added[done]) renameat(target.fd, target.old, target.fd, target.name);
            ok = false;
            break;
        }
    }
    if (fclose(list) != 0 && ok) { // the list may lack a line: undo it all
        updater_fail("cannot write %s: %s", list_path, strerror(errno));
        ok = false;
    }
    if (ok) {
        updater_remove_staged();
        u.installed = true;
        return true;
    }
    // Back to the files as they were: a replaced file returns from its ".old" copy, an added
    // one goes, and so do the folders made for it (also for the file that failed, which is
    // back as it was already). Nothing of it follows a link.
    for (int i = done < u.staged_count ? done : done - 1; i >= 0; --i) {
        InstallNames n;
        if (!install_names(u.staged_names[i], n)) continue;
        const char* last = nullptr;
        int dir = open_updater_folder(n.target, false, &last, nullptr, nullptr);
        if (dir >= 0) {
            char old[max_old_path + 1];
            snprintf(old, sizeof old, "%s.old", last);
            if (i < done && added[i]) unlinkat(dir, last, 0);
            else if (i < done && exists_in(dir, old)) renameat(dir, old, dir, last);
            close(dir);
        }
        if (first_made[i] >= 0) remove_updater_folders(n.target, first_made[i]);
    }
    // The files moved aside are back under their names: the list keeps only what is still
    // to be removed, the ".old" files of earlier updates this installation did not reach.
    keep_listed_old_files(list_path, false);
    SDL_AtomicSet(&u.state, updater_error);
    return false;
}

bool updater_list_each(const char* list_path, void (*each)(const char* name, void* user),
                       void* user) {
    FILE* list = open_regular_file(list_path); // a fifo would hold the start-up
    if (!list) return false;
    char line[512];
    bool whole = true;
    while (read_list_line(list, line, sizeof line, whole))
        if (whole && !relative_name_refused(line)) each(line, user);
    fclose(list);
    return true;
}

void updater_cleanup_old(const char* program_folder) {
    UpdaterRecord& u = updater_record;
    snprintf(u.program_folder, sizeof u.program_folder, "%s", program_folder);
    char list_path[1200];
    if (!compose_updater_path(list_path, sizeof list_path, updater_list_name, "", "")) return;
    keep_listed_old_files(list_path, true);
}

pid_t relaunch_program_process(char** argv) {
    const UpdaterRecord& u = updater_record;
    if (!u.installed || !u.module_path[0]) return -1;
    return start_detached_program(u.module_path, argv);
}

bool relaunch_program(char** argv) { return relaunch_program_process(argv) >= 0; }
