/*
 * Lists the plain files of a folder, and renames, exchanges or removes names through Linux system
 * calls. Failures come back as false, and no state is kept between calls. The exclusive rename
 * consults call_not_here to choose between giving up and its hard link fallback, while the
 * exchange has no fallback and leaves that choice to its caller.
 */
#include "platform/directory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool directory_list_files(const char* folder, bool (*visit)(const char* name, void* user),
                          void* user) {
    DIR* dir = opendir(folder);
    if (!dir) return false;
    while (dirent* entry = readdir(dir)) {
        bool plain = entry->d_type == DT_REG;
        // Some file systems report no type, so the file is looked up; links are followed, and one
        // to a plain file counts.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info;
            plain = fstatat(dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (plain && !visit(entry->d_name, user)) break;
    }
    closedir(dir);
    return true;
}

bool call_not_here(int error) {
    return error == EINVAL || error == EOPNOTSUPP || error == ENOSYS || error == EPERM;
}

bool rename_no_replace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (!call_not_here(errno)) return false;
    // A file system without the exclusive rename, a kernel without the call or a filter that
    // refuses it: a hard link is exclusive as well.
    if (link(from, to) != 0) return false;
    // Both names exist at this point; taking the new one away again restores the start.
    if (unlink(from) != 0) {
        unlink(to);
        return false;
    }
    return true;
}

bool rename_exchange(const char* a, const char* b) {
    return renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) == 0;
}

bool remove_plain_file(const char* folder, const char* name) {
    if (!name[0] || strchr(name, '/') || !strcmp(name, ".") || !strcmp(name, "..")) return false;
    int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    struct stat info;
    bool plain = fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
    bool removed = plain && unlinkat(dir, name, 0) == 0;
    close(dir);
    return removed;
}
