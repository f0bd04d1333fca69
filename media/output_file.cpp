/*
 * Writes a recording under a temporary name and moves it to its final path once finished.
 * output_refusal checks the target by path alone, create_temporary then opens a new file in the
 * same folder, and put_in_place syncs that file and renames it. The descriptor stays the proof of
 * identity throughout: before a rename or removal, the name's device and inode are compared with
 * those of the open file. Failures travel as a text in the caller's buffer, as errno, or both.
 */
#include "media/output_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/directory.h"

const char* say_reason(char* buffer, size_t size, const char* format, ...) {
    if (!buffer || !size) return "";
    va_list values;
    va_start(values, format);
    vsnprintf(buffer, size, format, values);
    va_end(values);
    return buffer;
}

const char* output_refusal(const char* path, char* reason, size_t size) {
    size_t length = strlen(path);
    struct stat there;
    bool found = stat(path, &there) == 0;
    // Kept at once, because later calls may overwrite errno before the reason is formed.
    int missing = found ? 0 : errno;
    // A name with a slash at its end names a folder: at anything else, what is there is said.
    if (length && trailing_slash_refusal(path, reason, size)) return reason;
    if (length == 0 || path[length - 1] == '/' || (found && S_ISDIR(there.st_mode)))
        return say_reason(reason, size, "it is a folder");
    if (found && !S_ISREG(there.st_mode))
        return say_reason(reason, size, "it is not a regular file");
    // A file the player made read-only is never replaced: also not by the superuser, whom the
    // look at the permissions below passes.
    if (found && (there.st_mode & 0222) == 0) return say_reason(reason, size, "it is read-only");
    // For a missing path only ENOENT passes, since it means the name is free; ENOTDIR or EACCES,
    // for example, is refused with its own text.
    if (found ? access(path, W_OK) != 0 : missing != ENOENT)
        return say_reason(reason, size, "%s", strerror(found ? errno : missing));
    char folder[1024];
    folder_of(path, folder, sizeof folder);
    if (access(folder, W_OK | X_OK) != 0)
        return say_reason(reason, size, "cannot write in %s: %s", folder, strerror(errno));
    return nullptr;
}

int create_temporary(const char* path, const char* suffix, mode_t mode, char* name, size_t size) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    char folder[1024];
    folder_of(path, folder, sizeof folder);
    // With the folder "/" no second slash is added.
    const char* separator = folder[strlen(folder) - 1] == '/' ? "" : "/";
    for (int attempt = 0; attempt < 100; attempt++) {
        uint8_t random[8];
        if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) return -1;
        char tag[9];
        for (int i = 0; i < 8; i++) tag[i] = letters[random[i] % 62];
        tag[8] = 0;
        int n = snprintf(name, size, "%s%svorlane-unfinished-%s%s", folder, separator, tag,
                         suffix);
        // snprintf's count leaves out the closing zero, so n equal to size is already cut short:
        // "/tmp" with ".mp4" gives 4 + 1 + 27 + 4 = 36 and needs a size of 37.
        if (n < 0 || size_t(n) >= size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name already taken earns another try with a new tag; other errors go straight
        // back with open's errno.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Whether `name` is the file open as `fd`, as `mine` holds it.
static bool names_file(const char* name, const struct stat& mine) {
    struct stat there;
    // Inode numbers are unique only within one device, so both must match.
    return lstat(name, &there) == 0 && there.st_dev == mine.st_dev && there.st_ino == mine.st_ino;
}

void remove_temporary(int fd, const char* name) {
    if (names_open_file(fd, name)) unlink(name);
}

bool still_named(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && info.st_nlink > 0;
}

bool names_open_file(int fd, const char* name) {
    struct stat mine;
    return fstat(fd, &mine) == 0 && mine.st_nlink > 0 && names_file(name, mine);
}

const char* put_in_place(int fd, const char* name, const char* path, bool replace, char* reason,
                         size_t size) {
    const char* fault = nullptr;
    int why = 0;
    struct stat mine;
    // EINVAL means the descriptor does not support syncing, which does not stop the move.
    if (fsync(fd) != 0 && errno != EINVAL) {
        why = errno;
        fault = say_reason(reason, size, "cannot write it to the disk: %s", strerror(why));
    } else if (fstat(fd, &mine) != 0) {
        why = errno;
        fault = say_reason(reason, size, "%s", strerror(why));
    } else if (mine.st_nlink == 0) {
        why = ENOENT;
        fault = say_reason(reason, size, "its file was removed");
    } else if (!names_file(name, mine)) {
        why = ENOENT;
        fault = say_reason(reason, size, "%s is no longer its file", name);
    } else if (replace ? rename(name, path) != 0 : !rename_no_replace(name, path)) {
        why = errno;
        fault = say_reason(reason, size, "%s", strerror(why));
    }
    // Set last because forming the reason may change errno; on success it becomes 0.
    errno = why;
    return fault;
}
