// What stands at a path (a regular file's bytes read, nothing else opened), for tests that a
// player's file survives a run as it was, and the unprivileged user such a test runs as where
// permissions must stop it.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

struct FileState {
    bool exists = false;
    bool link = false; // a symbolic link: `text` is what it names
    ino_t inode = 0;   // a file replaced by a rename has another
    mode_t mode = 0;
    std::string text;
    bool operator==(const FileState&) const = default;
};

inline FileState file_state(const std::string& path) {
    FileState f;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return f;
    f.exists = true;
    f.link = S_ISLNK(info.st_mode);
    if (f.link) {
        char text[4096] = {};
        if (readlink(path.c_str(), text, sizeof text - 1) > 0) f.text = text;
        return f;
    }
    f.inode = info.st_ino;
    f.mode = info.st_mode & 07777;
    if (!S_ISREG(info.st_mode)) return f; // a fifo or a device is never opened
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    f.text = s.str();
    return f;
}

// In a child process working in the folder it may write: as the superuser, whom permissions
// do not stop, gives that folder to the unprivileged user 65534 and becomes that user; as any
// other user, stays that user. False when that failed.
inline bool become_unprivileged() {
    if (geteuid() != 0) return true;
    return chown(".", 65534, 65534) == 0 && setgroups(0, nullptr) == 0 && setgid(65534) == 0 &&
           setuid(65534) == 0 && geteuid() != 0;
}
