#include "platform/process.h"

#include <spawn.h>
#include <unistd.h>

extern char** environ;

bool program_own_path(char* path, size_t size) {
    if (size == 0) return false;
    path[0] = 0;
    ssize_t n = readlink("/proc/self/exe", path, size);
    if (n <= 0 || size_t(n) >= size) {
        path[0] = 0;
        return false;
    }
    path[n] = 0;
    return true;
}

pid_t spawn_program(const char* path, char* const* argv) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    pid_t pid = -1;
    if (posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0 ||
        posix_spawn(&pid, path, &actions, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}
