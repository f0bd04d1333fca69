// Children started without a shell, signalled through their process handle, and the bounded
// child step of the tests.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>

#include "platform/process.h"
#include "tests/support/bounded_child.h"

namespace {

char sleep_program[] = "sleep", long_time[] = "600";

// Starts a sleeping child; it is killed and waited for by the case.
ChildProcess start_sleeper() {
    char* argv[] = {sleep_program, long_time, nullptr};
    ChildProcess child = {0, -1};
    EXPECT_TRUE(start_child(argv, ChildFiles{-1, -1, nullptr, 0}, child));
    return child;
}

// Makes the next process this one forks take the number `pid` (the system's last number set
// to the one before it). False when the system does not let it be set.
bool next_pid_is(pid_t pid) {
    std::ofstream last("/proc/sys/kernel/ns_last_pid");
    return last && (last << pid - 1).flush().good();
}

} // namespace

// A child is signalled while it is there; once it was waited for, a signal to it goes nowhere,
// also when another process took its number since: that one is never hit.
TEST(ChildProcess, ASignalNeverReachesAProcessThatTookTheNumberOfAChildWaitedFor) {
    for (bool with_handle : {true, false}) {
        SCOPED_TRACE(with_handle ? "through the handle" : "without a handle");
        ChildProcess child = start_sleeper();
        ASSERT_GT(child.pid, 0);
        if (!with_handle && child.handle >= 0) close(child.handle), child.handle = -1;
        EXPECT_TRUE(signal_child(child, 0));
        EXPECT_TRUE(signal_child(child, SIGKILL));
        int status = 0;
        ASSERT_TRUE(wait_for_child(child, status));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_FALSE(signal_child(child, SIGKILL)); // waited for: gone
        EXPECT_FALSE(wait_for_child(child, status));
        if (!with_handle) {
            release_child(child);
            continue;
        }
        // Another process with the old number, not a child of this one (a grandchild that
        // outlives its parent): a signal by number would end it.
        int told[2];
        ASSERT_EQ(pipe(told), 0);
        pid_t middle = fork();
        if (middle == 0) {
            close(told[0]);
            pid_t got = next_pid_is(child.pid) ? fork() : -1;
            if (got == 0) {
                close(told[1]);
                pause();
                _exit(0);
            }
            ssize_t n = write(told[1], &got, sizeof got);
            _exit(n == ssize_t(sizeof got) ? 0 : 1);
        }
        close(told[1]);
        pid_t other = -1;
        ssize_t n = read(told[0], &other, sizeof other);
        close(told[0]);
        waitpid(middle, &status, 0);
        if (n != ssize_t(sizeof other) || other != child.pid) {
            if (n == ssize_t(sizeof other) && other > 0) kill(other, SIGKILL);
            release_child(child);
            GTEST_SKIP() << "the system gave the number to no process made for the case";
        }
        EXPECT_FALSE(signal_child(child, SIGKILL));
        EXPECT_EQ(kill(other, 0), 0); // still there
        kill(other, SIGKILL);
        release_child(child);
    }
}

// A program that is not there, or cannot be run, starts no child.
TEST(ChildProcess, AProgramThatCannotRunStartsNothing) {
    char missing[] = "/nonexistent/vorlane-no-program", plain[] = "/etc/hostname";
    for (char* program : {missing, plain}) {
        char* argv[] = {program, nullptr};
        ChildProcess child = {123, 4};
        EXPECT_FALSE(start_child(argv, ChildFiles{-1, -1, nullptr, 0}, child)) << program;
        EXPECT_EQ(child.pid, 0);
        EXPECT_EQ(child.handle, -1);
    }
}

namespace {

int backstop_code;

} // namespace

// A step that waits where no look can see it is ended by the backstop, with a failure that
// says so; a step that ends is given its own code.
TEST(BoundedChild, AStepThatNeverEndsMeetsTheBackstop) {
    EXPECT_EQ(run_in_bounded_child([] { return 7; }), 7);
    EXPECT_NONFATAL_FAILURE(backstop_code = run_in_bounded_child(
                                [] {
                                    pause();
                                    return 0;
                                },
                                1),
                            "did not end within 1 s");
    EXPECT_EQ(backstop_code, child_did_not_end);
}
