#include "platform/files.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <dirent.h>
#include <sys/file.h>
#include <sys/random.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/directory.h"

namespace {

// Twelve hexadecimal digits nobody can guess in advance.
void unpredictable_suffix(char (&out)[13]) {
    uint8_t bytes[6];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        // No entropy yet (early boot): the clock and the process still differ per attempt;
        // the exclusive create below keeps a guessed name from being used anyway.
        timespec now = {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t mixed = uint64_t(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^ uint64_t(getpid()) << 32;
        memcpy(bytes, &mixed, sizeof bytes);
    }
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 6; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    out[12] = 0;
}

} // namespace

void folder_of(const char* path, char* folder, size_t size) {
    const char* slash = strrchr(path, '/');
    if (!slash) snprintf(folder, size, ".");
    else if (slash == path) snprintf(folder, size, "/");
    else snprintf(folder, size, "%.*s", int(slash - path), path);
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool file_read_only(const char* path, const struct stat& info) {
    return (info.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0;
}

FILE* file_replace_open(FileReplace& replace, const char* path) {
    replace.file = nullptr;
    replace.path[0] = 0;
    replace.temp_path[0] = 0;
    size_t length = strlen(path);
    if (length == 0 || length >= sizeof replace.path) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    memcpy(replace.path, path, length + 1);
    // A short name of its own in the target's folder, so that a target whose name is as long
    // as the file system allows still has one; never a file or link that stood there before.
    const char* slash = strrchr(path, '/');
    int folder = slash ? int(slash - path) + 1 : 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[13];
        unpredictable_suffix(suffix);
        snprintf(replace.temp_path, sizeof replace.temp_path, "%.*svorlane-%s.tmp", folder, path,
                 suffix);
        int fd = open(replace.temp_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            replace.temp_path[0] = 0;
            return nullptr;
        }
        // New, so nobody else holds it: the lock marks it as a live program's.
        flock(fd, LOCK_EX | LOCK_NB);
        replace.file = fdopen(fd, "wb");
        if (!replace.file) {
            int reason = errno;
            close(fd);
            unlink(replace.temp_path);
            replace.temp_path[0] = 0;
            errno = reason;
        }
        return replace.file;
    }
    replace.temp_path[0] = 0;
    return nullptr;
}

void (*file_replace_put_hook)(const char* target) = nullptr;

namespace {

// Flushes the temporary to the disk and closes it, checking every step; false with errno the
// reason when one failed.
bool close_temporary(FileReplace& replace) {
    bool ok = fflush(replace.file) == 0 && !ferror(replace.file);
    if (ok) ok = fsync(fileno(replace.file)) == 0 || errno == EINVAL;
    int reason = errno;
    if (fclose(replace.file) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    replace.file = nullptr;
    errno = reason;
    return ok;
}

// The end of a commit: a failed one removes the temporary, errno the reason it failed (not
// what tidying up gives).
bool commit_ended(FileReplace& replace, bool ok) {
    if (!ok) {
        int reason = errno;
        unlink(replace.temp_path);
        errno = reason;
    }
    return ok;
}

// Whether the file at `name` (`info` its status) is the regular file judged (`device` and
// `inode`) and still passes `still_judged`.
bool is_judged(const char* name, const struct stat& info, uint64_t device, uint64_t inode,
               bool (*still_judged)(const char* taken_out, void* data), void* data) {
    return S_ISREG(info.st_mode) && uint64_t(info.st_dev) == device &&
           uint64_t(info.st_ino) == inode && still_judged(name, data);
}

} // namespace

bool file_replace_commit(FileReplace& replace, bool replace_target) {
    if (!replace.file) return false;
    bool ok = close_temporary(replace);
    if (ok && file_replace_put_hook) file_replace_put_hook(replace.path);
    if (ok)
        ok = replace_target ? rename(replace.temp_path, replace.path) == 0
                            : rename_no_replace(replace.temp_path, replace.path);
    return commit_ended(replace, ok);
}

bool file_replace_commit_over(FileReplace& replace, uint64_t device, uint64_t inode,
                              bool (*still_judged)(const char* taken_out, void* data),
                              void* data, bool& put_there) {
    put_there = false;
    if (!replace.file) return false;
    if (!close_temporary(replace)) return commit_ended(replace, false);
    if (file_replace_put_hook) file_replace_put_hook(replace.path);
    if (!rename_exchange(replace.temp_path, replace.path)) {
        if (errno == ENOENT) // nothing stands there now: only the free name is taken
            return commit_ended(replace, rename_no_replace(replace.temp_path, replace.path));
        if (!call_not_here(errno)) return commit_ended(replace, false);
        // The exchange is not there: the target is judged again at its own name just before
        // the temporary is renamed over it, so only an edit that lands between that look and
        // the rename is lost.
        struct stat there;
        if (lstat(replace.path, &there) != 0)
            return commit_ended(replace, errno == ENOENT && rename_no_replace(replace.temp_path,
                                                                              replace.path));
        if (is_judged(replace.path, there, device, inode, still_judged, data))
            return commit_ended(replace, rename(replace.temp_path, replace.path) == 0);
        put_there = true;
        errno = EEXIST;
        return commit_ended(replace, false);
    }
    // The temporary's name holds what stood at the target: the file judged, or one put there.
    struct stat out;
    if (lstat(replace.temp_path, &out) == 0 &&
        is_judged(replace.temp_path, out, device, inode, still_judged, data)) {
        unlink(replace.temp_path);
        return true;
    }
    // Put back; the new file, at the temporary's name again, goes. Should the exchange back
    // fail, what was put there takes its name again over the new file.
    put_there = true;
    if (rename_exchange(replace.temp_path, replace.path)) unlink(replace.temp_path);
    else rename(replace.temp_path, replace.path);
    errno = EEXIST;
    return false;
}

void file_replace_abort(FileReplace& replace) {
    if (!replace.file) return;
    int reason = errno;
    fclose(replace.file);
    replace.file = nullptr;
    unlink(replace.temp_path);
    errno = reason;
}

bool write_file_replace(const char* path, const void* data, size_t size) {
    FileReplace replace;
    FILE* file = file_replace_open(replace, path);
    if (!file) return false;
    if (size && fwrite(data, 1, size, file) != size) {
        file_replace_abort(replace);
        return false;
    }
    return file_replace_commit(replace);
}

namespace {

// Whether `name` is one that file_replace_open gives its temporaries.
bool replace_temporary_name(const char* name) {
    if (strncmp(name, "vorlane-", 8) != 0 || strlen(name) != 8 + 12 + 4) return false;
    for (int i = 8; i < 20; ++i)
        if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f')))
            return false;
    return strcmp(name + 20, ".tmp") == 0;
}

// Removes the temporary `name` of the folder open as `dir` when it is abandoned (see
// remove_abandoned_temporaries); true when it was removed.
bool remove_when_abandoned(int dir, const char* name, time_t now) {
    int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat mine, there;
    bool removed = false;
    if (fstat(fd, &mine) == 0 && S_ISREG(mine.st_mode) && mine.st_uid == geteuid() &&
        mine.st_mtime <= now - abandoned_temporary_seconds && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dir, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == mine.st_dev &&
        there.st_ino == mine.st_ino)
        removed = unlinkat(dir, name, 0) == 0;
    close(fd);
    return removed;
}

} // namespace

int remove_abandoned_temporaries(const char* folder, time_t now) {
    int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return 0;
    int listed = dup(dir);
    DIR* list = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!list && listed >= 0) close(listed);
    int removed = 0;
    if (list) {
        while (dirent* entry = readdir(list))
            if (replace_temporary_name(entry->d_name) &&
                remove_when_abandoned(dir, entry->d_name, now))
                removed++;
        closedir(list);
    }
    close(dir);
    return removed;
}

bool make_directory(const char* path) {
    if (mkdir(path, 0777) == 0) return true;
    struct stat info;
    return errno == EEXIST && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

FILE* open_regular_file(const char* path) {
    // Opened without waiting: a fifo with no writer, or a device, would otherwise hold the
    // caller for good. What it names is checked on the open descriptor, so it cannot change
    // between the look and the read.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    FILE* file = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb")
                                                                             : nullptr;
    if (!file) close(fd);
    return file;
}

bool link_target(const char* path, std::string& target) {
    target = path;
    // The links met, by device and inode: one met again leads round in a loop, found before
    // its names grow past what the system can name (each round adds the link's text).
    struct Met {
        dev_t device;
        ino_t inode;
    } met[41];
    for (int step = 0; step <= 40; ++step) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        for (int i = 0; i < step; ++i)
            if (met[i].device == info.st_dev && met[i].inode == info.st_ino) {
                errno = ELOOP;
                return false;
            }
        met[step] = {info.st_dev, info.st_ino};
        char text[4096];
        ssize_t n = readlink(target.c_str(), text, sizeof text);
        if (n <= 0 || size_t(n) >= sizeof text) return false;
        std::string next(text, size_t(n));
        size_t slash = target.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = target.substr(0, slash + 1) + next;
        target = next;
    }
    errno = ELOOP;
    return false;
}

const char* trailing_slash_refusal(const char* path, char* reason, size_t size) {
    size_t n = strlen(path);
    if (n < 2 || path[n - 1] != '/') return nullptr;
    std::string name(path, n);
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    struct stat there;
    if (stat(name.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) return nullptr;
    if (lstat(name.c_str(), &there) == 0)
        snprintf(reason, size, "it is not a folder");
    else
        snprintf(reason, size, "no folder at %s", name.c_str());
    return reason;
}
