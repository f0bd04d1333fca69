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

namespace {

void (*fatal_stop_cleanup)() = nullptr;
bool fatal_stop_cleanup_ran = false;

} // namespace

void set_fatal_stop_cleanup(void (*cleanup)()) {
    fatal_stop_cleanup = cleanup;
    fatal_stop_cleanup_ran = false;
}

void run_fatal_stop_cleanup() {
    if (fatal_stop_cleanup_ran || !fatal_stop_cleanup) return;
    fatal_stop_cleanup_ran = true;
    fatal_stop_cleanup();
}
