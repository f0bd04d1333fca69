// Running a step of a test in a child process: a body that ends the process (a fatal stop)
// ends only the child, and a body that stands waiting to open a fifo that nobody will open at
// the other end is found so and ended, never waited on. No clock bounds the body: on a slow
// machine it takes longer, and its verdict is the same.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

// What run_in_bounded_child gives for a body that stood waiting to open a fifo.
constexpr int child_waited_on_fifo = -1001;

// True when process `pid` stands in the kernel's wait for a fifo's other end to be opened,
// which is where an open of a fifo without O_NONBLOCK waits for good when nobody opens it.
inline bool waits_to_open_a_fifo(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    std::getline(in, where);
    return where == "wait_for_partner";
}

// The body's exit code (its return value, or the code it exits with); -N when signal N ended
// it; child_waited_on_fifo when it stood waiting to open a fifo (it is killed then). The child
// is killed too when the test process ends first.
template <class Body> int run_in_bounded_child(Body body) {
    fflush(stdout);
    fflush(stderr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) return -1000;
    if (pid == 0) {
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(125);
        int code = body();
        fflush(stdout);
        fflush(stderr);
        _exit(code);
    }
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1000;
        if (done == 0 && waits_to_open_a_fifo(pid)) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return child_waited_on_fifo;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}
