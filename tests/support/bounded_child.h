// Running a step of a test in a child process whose time is bounded: a body that would block
// for good (on a fifo, a stalled peer) is ended by its alarm and reported, never waited on, and
// a body that ends the process (a fatal stop) ends only the child.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

// The body's exit code (its return value, or the code it exits with); -N when signal N ended
// it, so -SIGALRM (-14) when it was still running after `seconds`.
template <class Body> int run_in_bounded_child(Body body, unsigned seconds = 60) {
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) return -1000;
    if (pid == 0) {
        alarm(seconds);
        int code = body();
        fflush(stdout);
        fflush(stderr);
        _exit(code);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}
