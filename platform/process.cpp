#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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

pid_t start_detached_program(const char* path, char* const* argv) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    // The broken-pipe signal this program ignores begins at its default in the new program:
    // an exec keeps an ignored signal ignored.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    pid_t pid = -1;
    if (posix_spawnattr_setsigdefault(&attributes, &defaults) != 0 ||
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF) != 0 ||
        posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0 ||
        posix_spawn(&pid, path, &actions, &attributes, argv, environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool find_program(const char* name, char* path, size_t size) {
    if (strchr(name, '/')) {
        int n = snprintf(path, size, "%s", name);
        if (n < 0 || size_t(n) >= size) {
            errno = ENAMETOOLONG;
            return false;
        }
        return access(path, X_OK) == 0;
    }
    const char* search = getenv("PATH");
    if (!search || !*search) search = "/usr/local/bin:/usr/bin:/bin";
    for (const char* at = search; *at;) {
        const char* end = strchr(at, ':');
        size_t length = end ? size_t(end - at) : strlen(at);
        int n = length ? snprintf(path, size, "%.*s/%s", int(length), at, name)
                       : snprintf(path, size, "%s", name);
        struct stat info;
        if (n > 0 && size_t(n) < size && stat(path, &info) == 0 && S_ISREG(info.st_mode) &&
            access(path, X_OK) == 0)
            return true;
        at += length;
        if (*at == ':') at++;
    }
    return false;
}

bool start_child(char* const* argv, const ChildFiles& files, ChildProcess& child) {
    child = {0, -1};
    char path[4096];
    int told[2]; // the child's reason, should the start fail after the fork
    if (!find_program(argv[0], path, sizeof path) || pipe2(told, O_CLOEXEC) != 0) return false;
    const pid_t starter = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe after a fork in a program with threads.
        int why = 0;
        int in = files.input >= 0 ? files.input : open("/dev/null", O_RDONLY | O_CLOEXEC);
        // A process group of its own: what it starts (a wrapper's ffmpeg) is signalled with it.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != starter) why = ESRCH;
        else if (setpgid(0, 0) != 0) why = errno;
        else if (in < 0 || dup2(in, 0) < 0) why = errno;
        else if (files.messages >= 0 && dup2(files.messages, 2) < 0) why = errno;
        for (int i = 0; i < files.passed_count && !why; i++)
            if (fcntl(files.passed[i], F_SETFD, 0) != 0) why = errno;
        if (!why) {
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            struct sigaction standard = {};
            standard.sa_handler = SIG_DFL;
            sigaction(SIGPIPE, &standard, nullptr); // kept ignored through the exec else
            execve(path, argv, environ);
            why = errno;
        }
        ssize_t sent = write(told[1], &why, sizeof why);
        _exit(sent == ssize_t(sizeof why) ? 127 : 126);
    }
    close(told[1]);
    int why = 0;
    ssize_t n = -1;
    if (pid > 0)
        while ((n = read(told[0], &why, sizeof why)) < 0 && errno == EINTR) {
        }
    close(told[0]);
    if (pid <= 0) return false;
    // Not waited for yet, the number is still this child's: the handle is made for it.
    child = {pid, open_process_handle(pid)};
    if (n != 0) { // the child said why it could not start, or could not be heard
        int status = 0;
        wait_for_child(child, status);
        release_child(child);
        return false;
    }
    return true;
}

namespace {

// Whether the child is not yet waited for: it keeps its number then, ended or not, and so its
// process group's, which is its own (start_child), never another's.
bool not_waited_for(const ChildProcess& child) {
    siginfo_t info = {};
    const int any = WEXITED | WSTOPPED | WCONTINUED | WNOHANG | WNOWAIT;
    return waitid(P_PID, id_t(child.pid), &info, any) == 0;
}

// Waits for the child to end (with WNOHANG in `options`, only looks whether it has) without
// taking it away: ended, it still holds its number and with it its group's. What is left of
// the group is killed then, so the kill reaches that group and no other, and only after it the
// child is waited for, its status into `status`. 1 when it ended and was waited for, 0 when it
// has not ended, -1 when it cannot be waited for (nothing is sent then).
int end_group_and_wait(const ChildProcess& child, int options, int& status) {
    status = 0;
    if (child.pid <= 0) return -1;
    siginfo_t info = {};
    while (waitid(P_PID, id_t(child.pid), &info, WEXITED | WNOWAIT | options) != 0)
        if (errno != EINTR) return -1;
    if (info.si_pid != child.pid) return 0; // looked, and it has not ended
    kill(-child.pid, SIGKILL);
    while (waitpid(child.pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return 1;
}

} // namespace

bool signal_child(const ChildProcess& child, int signal) {
    if (child.pid <= 0) return false;
    // The group holds the child (unless it left it): the signal goes once to each.
    if (not_waited_for(child) && kill(-child.pid, signal) == 0) return true;
    if (child.handle >= 0)
        return syscall(SYS_pidfd_send_signal, child.handle, signal, nullptr, 0) == 0;
    // Without a handle: only to a child that still holds its number.
    return not_waited_for(child) && kill(child.pid, signal) == 0;
}

bool wait_for_child(const ChildProcess& child, int& status) {
    return end_group_and_wait(child, 0, status) == 1;
}

bool look_for_child_end(const ChildProcess& child, bool& ended, int& status) {
    int found = end_group_and_wait(child, WNOHANG, status);
    ended = found == 1;
    return found >= 0;
}

void release_child(ChildProcess& child) {
    if (child.pid > 0 && not_waited_for(child)) {
        // Still this program's child, so its number is its own: it is ended and waited for.
        kill(child.pid, SIGKILL);
        int status = 0;
        wait_for_child(child, status);
    }
    if (child.handle >= 0) close(child.handle);
    child = {0, -1};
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
