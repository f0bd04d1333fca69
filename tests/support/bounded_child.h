// Running a step of a test in a child process: a body that ends the process (a fatal stop)
// ends only the child, and a body that stands waiting to open a fifo that nobody will open at
// the other end is found so and ended, never waited on. No clock gives the body a verdict: on
// a slow machine it takes longer, and its verdict is the same. Only a backstop of minutes ends
// a body that waits where the look at its wait cannot see it (the system names no wait, or a
// process the body started waits): it is killed, and the case fails saying that the step did
// not end, instead of standing until CTest's timeout.
#pragma once

#include <gtest/gtest.h>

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
// What it gives for a body that had not ended at the backstop.
constexpr int child_did_not_end = -1002;
// The backstop: far beyond what any step takes on the slowest machine.
constexpr int bounded_child_backstop_seconds = 300;

// True when process `pid` stands in the kernel's wait for a fifo's other end to be opened,
// which is where an open of a fifo without O_NONBLOCK waits for good when nobody opens it.
inline bool waits_to_open_a_fifo(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    std::getline(in, where);
    return where == "wait_for_partner";
}

// Waits for child `pid` of the test process as run_in_bounded_child does, with the same ends:
// its exit code, -N for signal N, child_waited_on_fifo or child_did_not_end. It is killed when it
// waits on a fifo or has not ended at the backstop.
inline int wait_bounded_child(pid_t pid, int backstop_seconds = bounded_child_backstop_seconds) {
    int status = 0;
    const auto backstop =
        std::chrono::steady_clock::now() + std::chrono::seconds(backstop_seconds);
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1000;
        bool on_fifo = done == 0 && waits_to_open_a_fifo(pid);
        if (on_fifo || (done == 0 && std::chrono::steady_clock::now() >= backstop)) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (on_fifo) return child_waited_on_fifo;
            ADD_FAILURE() << "the step in a child process did not end within "
                          << backstop_seconds << " s; it was killed (no verdict)";
            return child_did_not_end;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Starts `body` in a child process, which exits with the body's return value and is killed
// when the test process ends first; the child's number, or -1 when it could not be started.
template <class Body>
pid_t start_bounded_child(Body body) {
    fflush(stdout);
    fflush(stderr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(125);
        int code = body();
        fflush(stdout);
        fflush(stderr);
        _exit(code);
    }
    return pid < 0 ? -1 : pid;
}

// The body's exit code (its return value, or the code it exits with); -N when signal N ended
// it; child_waited_on_fifo when it stood waiting to open a fifo (it is killed then);
// child_did_not_end, with a failure saying so, when it had not ended after `backstop_seconds`
// (it is killed then). The child is killed too when the test process ends first.
template <class Body>
int run_in_bounded_child(Body body, int backstop_seconds = bounded_child_backstop_seconds) {
    pid_t pid = start_bounded_child(body);
    if (pid < 0) return -1000;
    return wait_bounded_child(pid, backstop_seconds);
}
