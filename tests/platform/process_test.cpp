// Children started without a shell, signalled through their process handle, and the bounded
// child step of the tests.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/support/bounded_child.h"
#include "tests/support/replacements/process.h"
#include "tests/support/temp_folder.h"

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

// Whether this process may set the last number given (it takes CAP_SYS_ADMIN over the process
// numbers, so root's): it writes back the number it read, which changes nothing.
bool last_pid_can_be_set() {
    pid_t last = 0;
    if (!(std::ifstream("/proc/sys/kernel/ns_last_pid") >> last)) return false;
    std::ofstream out("/proc/sys/kernel/ns_last_pid");
    return out && (out << last).flush().good();
}

// Another process that takes the number of a child waited for, not a child of this one (a
// grandchild that outlives its parent) and leads a process group of its own, so the group's
// number is that number too: a signal by number, or to the group of that number, would end it.
// It answers each byte sent on `link` with one while it lives; once it has gone, the link's end
// is read. It is killed when the case ends.
struct Taker {
    pid_t pid = -1; // -1 when the system gave the number to another process
    int link = -1;
    // Whether it answered, so lives: no clock, the answer or the link's end comes.
    bool answers() const {
        char c = '?';
        if (send(link, &c, 1, MSG_NOSIGNAL) != 1) return false;
        return recv(link, &c, 1, 0) == 1;
    }
    ~Taker() {
        if (pid > 0) kill(pid, SIGKILL);
        if (link >= 0) close(link);
    }
};

void take_number(pid_t pid, Taker& taker) {
    int told[2], link[2];
    if (pipe(told) != 0) return;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, link) != 0) {
        close(told[0]), close(told[1]);
        return;
    }
    pid_t middle = fork();
    if (middle == 0) {
        close(told[0]), close(link[0]);
        pid_t got = next_pid_is(pid) ? fork() : -1;
        if (got == 0) {
            close(told[1]);
            if (setpgid(0, 0) != 0) _exit(1); // before its first answer
            char c;
            while (recv(link[1], &c, 1, 0) == 1)
                if (send(link[1], &c, 1, MSG_NOSIGNAL) != 1) break;
            _exit(0);
        }
        ssize_t n = write(told[1], &got, sizeof got);
        _exit(n == ssize_t(sizeof got) ? 0 : 1);
    }
    close(told[1]), close(link[1]);
    taker.link = link[0];
    pid_t other = -1;
    ssize_t n = middle > 0 ? read(told[0], &other, sizeof other) : -1;
    close(told[0]);
    int status = 0;
    if (middle > 0) waitpid(middle, &status, 0);
    if (n == ssize_t(sizeof other) && other > 0) taker.pid = other;
}

} // namespace

// A child is signalled while it is there; once it was waited for, a signal to it goes nowhere,
// also when another process took its number since and leads a group of that number: that one
// is never hit, neither by a signal nor by the release. Each row runs through the child's
// handle, and through the fallback by id that signals only a child not yet waited for: with the
// handle closed by the case, and started with no handle at all, as on a system without process
// handles. The child is waited for by wait_for_child, by look_for_child_end once it ended (a
// look before that finds it running), or elsewhere (by the case itself), after which the wait
// finds nothing and nothing is sent.
TEST(ChildProcess, ASignalNeverReachesAProcessThatTookTheNumberOfAChildWaitedFor) {
    if (!last_pid_can_be_set())
        GTEST_SKIP() << "/proc/sys/kernel/ns_last_pid cannot be written by this user (setting "
                     << "it takes CAP_SYS_ADMIN), so no process can be given the number of a "
                     << "child waited for";
    enum Handle { kept, closed, never_made };
    enum Waiter { waiting, looking, elsewhere };
    int rows = 0, untaken = 0; // untaken: rows whose number went to no process of the case
    for (Handle handle : {kept, closed, never_made})
        for (Waiter waiter : {waiting, looking, elsewhere}) {
            SCOPED_TRACE(handle == kept     ? "through the handle"
                         : handle == closed ? "with the handle closed"
                                            : "started without a handle");
            SCOPED_TRACE(waiter == waiting   ? "waited for by wait_for_child"
                         : waiter == looking ? "waited for by a look once it ended"
                                             : "waited for elsewhere");
            rows++;
            // Another process of the machine may take the number first: the row is tried
            // again with a new child, a few times.
            bool taken = false;
            for (int attempt = 0; attempt < 8 && !taken; ++attempt) {
                children_without_handles = handle == never_made;
                ChildProcess child = start_sleeper();
                children_without_handles = false;
                ASSERT_GT(child.pid, 0);
                if (handle == closed && child.handle >= 0) close(child.handle), child.handle = -1;
                if (handle != kept) {
                    EXPECT_EQ(child.handle, -1);
                }
                EXPECT_TRUE(signal_child(child, 0));
                int status = 0;
                bool ended = true;
                if (waiter == looking) {
                    EXPECT_TRUE(look_for_child_end(child, ended, status));
                    EXPECT_FALSE(ended); // it runs
                }
                EXPECT_TRUE(signal_child(child, SIGKILL));
                if (waiter == waiting) {
                    ASSERT_TRUE(wait_for_child(child, status));
                } else if (waiter == looking) {
                    siginfo_t info = {};
                    while (waitid(P_PID, id_t(child.pid), &info, WEXITED | WNOWAIT) != 0)
                        ASSERT_EQ(errno, EINTR);
                    ASSERT_TRUE(look_for_child_end(child, ended, status));
                    EXPECT_TRUE(ended);
                } else {
                    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
                }
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
                EXPECT_FALSE(signal_child(child, SIGKILL)); // waited for: gone
                EXPECT_FALSE(wait_for_child(child, status));
                EXPECT_FALSE(look_for_child_end(child, ended, status));
                Taker other;
                take_number(child.pid, other);
                if (other.pid != child.pid) {
                    release_child(child);
                    continue;
                }
                taken = true;
                ASSERT_TRUE(other.answers()); // the one with the number is there
                EXPECT_EQ(getpgid(other.pid), other.pid); // and leads the group of that number
                EXPECT_FALSE(signal_child(child, SIGKILL));
                EXPECT_TRUE(other.answers()) << "the signal reached the process with the number";
                EXPECT_FALSE(wait_for_child(child, status));
                EXPECT_FALSE(look_for_child_end(child, ended, status));
                EXPECT_TRUE(other.answers()) << "the wait reached the process with the number";
                release_child(child);
                EXPECT_TRUE(other.answers()) << "the release reached the process with the number";
            }
            if (!taken) untaken++;
        }
    if (untaken) {
        GTEST_SKIP() << "in " << untaken << " of " << rows << " rows the system gave the "
                     << "number to no process made for the case";
    }
}

namespace {

// Reads from `from` up to a newline or its end; the text without the newline.
std::string read_line(int from) {
    std::string line;
    char c;
    while (read(from, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

} // namespace

// Each signal reaches the child once, with its process group or without: a child counts the
// real-time signals it is sent (each one is kept), once told that no more come.
TEST(ChildProcess, EachSignalReachesTheChildOnce) {
    for (bool with_handle : {true, false}) {
        SCOPED_TRACE(with_handle ? "through the handle" : "started without a handle");
        const int counted = SIGRTMIN + 1;
        for (int sent : {1, 3}) {
            SCOPED_TRACE(sent);
            int input[2], told[2];
            ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
            ASSERT_EQ(pipe2(told, O_CLOEXEC), 0);
            char program[] = COUNT_SIGNALS_PROGRAM;
            std::string number = std::to_string(counted);
            char* argv[] = {program, number.data(), nullptr};
            children_without_handles = !with_handle;
            ChildProcess child = {0, -1};
            bool started = start_child(argv, ChildFiles{input[0], told[1], nullptr, 0}, child);
            children_without_handles = false;
            close(input[0]), close(told[1]);
            EXPECT_TRUE(started);
            EXPECT_EQ(child.handle >= 0, with_handle);
            char ready = 0;
            EXPECT_EQ(read(told[0], &ready, 1), 1); // it holds the signal back from here on
            for (int i = 0; i < sent && started; i++) EXPECT_TRUE(signal_child(child, counted));
            close(input[1]); // no more come
            EXPECT_EQ(read_line(told[0]), std::to_string(sent));
            close(told[0]);
            int status = -1;
            if (started) {
                EXPECT_TRUE(wait_for_child(child, status));
            }
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            release_child(child);
        }
    }
}

namespace {

// How the wrapper's child was found to end by the wrapper's step in a child process.
enum WrapperEnd { by_stop = 0, by_kill, left_running, not_started, no_number, wrapper_not_ended };

// Starts a wrapper (a shell) whose child says its number and then ignores the request to stop
// or not, asks the wrapper to stop, waits for it (by wait_for_child, or by a look once it
// ended) and releases it. The step's process takes in what the wrapper leaves behind, so it can
// see how the wrapper's child ended: stopped, a child that lives says so at once, and one that
// ended is never stopped but gives the signal that ended it.
int release_a_wrapper(bool child_ignores_stop, bool by_look) {
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return not_started;
    int told[2];
    if (pipe2(told, O_CLOEXEC) != 0) return not_started;
    char shell[] = "/bin/sh", command[] = "-c",
         ignoring[] = "sh -c 'trap \"\" TERM; echo $$ >&2; exec sleep 600' & wait",
         ending[] = "sh -c 'echo $$ >&2; exec sleep 600' & wait";
    char* argv[] = {shell, command, child_ignores_stop ? ignoring : ending, nullptr};
    ChildProcess wrapper = {0, -1};
    bool started = start_child(argv, ChildFiles{-1, told[1], nullptr, 0}, wrapper);
    close(told[1]);
    if (!started) return not_started;
    pid_t inner = atoi(read_line(told[0]).c_str()); // it ignores the stop from here on, or not
    close(told[0]);
    if (inner <= 0) {
        signal_child(wrapper, SIGKILL);
        int status = 0;
        wait_for_child(wrapper, status);
        release_child(wrapper);
        return no_number;
    }
    signal_child(wrapper, SIGTERM);
    int status = 0;
    bool waited = false;
    if (by_look) {
        siginfo_t info = {};
        while (waitid(P_PID, id_t(wrapper.pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
        bool ended = false;
        waited = look_for_child_end(wrapper, ended, status) && ended;
    } else {
        waited = wait_for_child(wrapper, status);
    }
    release_child(wrapper);
    if (!waited || !WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM) return wrapper_not_ended;
    kill(inner, SIGSTOP);
    siginfo_t info = {};
    while (waitid(P_PID, id_t(inner), &info, WEXITED | WSTOPPED) != 0 && errno == EINTR) {
    }
    if (info.si_code == CLD_KILLED && info.si_status == SIGTERM) return by_stop;
    if (info.si_code == CLD_KILLED && info.si_status == SIGKILL) return by_kill;
    kill(inner, SIGKILL);
    while (waitid(P_PID, id_t(inner), &info, WEXITED) != 0 && errno == EINTR) {
    }
    return left_running;
}

const char* wrapper_end_text(int end) {
    return end == by_stop             ? "ended by the stop"
           : end == by_kill           ? "killed with the wrapper's group"
           : end == left_running      ? "still ran"
           : end == wrapper_not_ended ? "(the wrapper did not stop)"
           : end == no_number         ? "(it said no number)"
                                      : "(the wrapper did not start)";
}

} // namespace

// A wrapper ends with what it started. The request to stop reaches the wrapper's child with it
// (their process group is signalled): a child that ends on it ends by it. A child that ignores
// it and outlives the wrapper is killed with the wrapper's group once the wrapper is waited
// for, whether by wait_for_child or by a look once it ended.
TEST(ChildProcess, AWrappersChildEndsByTheStopOrWithTheWrappersGroup) {
    struct Case {
        bool ignores;
        bool by_look;
        int end;
    };
    const Case cases[] = {
        {false, false, by_stop},
        {false, true, by_stop},
        {true, false, by_kill},
        {true, true, by_kill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ignores ? "a child that ignores the stop" : "a child that ends on it");
        SCOPED_TRACE(c.by_look ? "waited for by a look" : "waited for by wait_for_child");
        int end = run_in_bounded_child([&] { return release_a_wrapper(c.ignores, c.by_look); });
        EXPECT_EQ(end, c.end) << "the wrapper's child " << wrapper_end_text(end);
    }
}

// A child released before it was waited for is killed and waited for by the release: nothing
// of it is left to wait for, the handle is closed and the child is none. The control: a child
// not yet released is there to be waited for.
TEST(ChildProcess, AReleaseEndsAndWaitsForAChildNotWaitedFor) {
    for (bool released : {false, true}) {
        SCOPED_TRACE(released ? "released" : "not released");
        ChildProcess child = start_sleeper();
        ASSERT_GT(child.pid, 0);
        const pid_t pid = child.pid;
        if (released) {
            release_child(child);
            EXPECT_EQ(child.pid, 0);
            EXPECT_EQ(child.handle, -1);
        } else {
            signal_child(child, SIGKILL);
        }
        siginfo_t info = {};
        errno = 0;
        bool left = waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) == 0;
        EXPECT_EQ(left, !released);
        EXPECT_EQ(errno, released ? ECHILD : 0);
        int status = 0;
        if (!released) {
            EXPECT_TRUE(wait_for_child(child, status));
            release_child(child);
        } else if (left) {
            waitpid(pid, &status, 0); // what the release left
        }
    }
}

// A child that ended but was not yet waited for keeps its status through a signal sent to it
// then: the signal takes nothing away, and the wait that follows gives the status it ended
// with. The control: a child still running when it is signalled ends by the signal. Each row
// runs through the child's handle and without one.
TEST(ChildProcess, AnEndedChildKeepsItsStatusThroughASignalUntilWaitedFor) {
    struct Case {
        const char* what;
        const char* command;
        bool ended_first; // it has ended (not waited for) before it is signalled
        bool signalled;   // its status: ended by SIGTERM, else exited with 3
    };
    const Case cases[] = {
        {"ended with 3 before the signal", "exit 3", true, false},
        {"running when signalled", "exec sleep 600", false, true},
    };
    for (const Case& c : cases)
        for (bool with_handle : {true, false}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(with_handle ? "through the handle" : "started without a handle");
            char shell[] = "/bin/sh", flag[] = "-c";
            std::string command = c.command;
            char* argv[] = {shell, flag, command.data(), nullptr};
            children_without_handles = !with_handle;
            ChildProcess child = {0, -1};
            bool started = start_child(argv, ChildFiles{-1, -1, nullptr, 0}, child);
            children_without_handles = false;
            ASSERT_TRUE(started);
            if (c.ended_first) {
                siginfo_t info = {};
                while (waitid(P_PID, id_t(child.pid), &info, WEXITED | WNOWAIT) != 0)
                    ASSERT_EQ(errno, EINTR);
            }
            EXPECT_TRUE(signal_child(child, SIGTERM));
            int status = -1;
            EXPECT_TRUE(wait_for_child(child, status));
            if (c.signalled) {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
            } else {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
            }
            release_child(child);
        }
}

namespace {

// The path of /bin/true padded with "/." steps to `length` characters, then `tail`.
std::string padded_true(size_t length, const std::string& tail) {
    std::string path = "/bin";
    while (path.size() + 5 < length) path += "/.";
    return path + "/true" + tail;
}

} // namespace

// A program that is not there, or cannot be run, starts no child; nor does a name with a
// slash longer than a path may be (4,095 characters), also where the first 4,095 of them
// name a program (a cut name would run it). A name of 4,095 characters is run.
TEST(ChildProcess, AProgramThatCannotRunStartsNothing) {
    struct Case {
        const char* what;
        std::string program;
        bool started;
    };
    const Case cases[] = {
        {"a program", "/bin/true", true},
        {"a program named in 4,095 characters", padded_true(4095, ""), true},
        {"not there", "/nonexistent/vorlane-no-program", false},
        {"not a program", "/etc/hostname", false},
        {"a longer name whose first 4,095 characters name a program", padded_true(4095, "x"),
         false},
        {"a name of 8,000 characters whose first 4,095 name a program",
         padded_true(4095, "/" + std::string(7904, 'x')), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string program = c.program;
        char* argv[] = {program.data(), nullptr};
        ChildProcess child = {123, 4};
        EXPECT_EQ(start_child(argv, ChildFiles{-1, -1, nullptr, 0}, child), c.started);
        EXPECT_EQ(child.pid != 0, c.started);
        if (child.pid == 0) {
            EXPECT_EQ(child.handle, -1);
            continue;
        }
        int status = -1;
        EXPECT_TRUE(wait_for_child(child, status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        release_child(child);
    }
}

namespace {

// The signals set ignored in the SigIgn line of a /proc status file (a hexadecimal mask, bit
// N - 1 for signal N); 0 when there is no such line.
unsigned long long ignored_in(const std::string& status) {
    size_t at = status.find("SigIgn:");
    return at == std::string::npos ? 0 : std::stoull(status.substr(at + 7), nullptr, 16);
}

bool ignores(unsigned long long mask, int signal) { return mask >> (signal - 1) & 1; }

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// A program started by one that ignores the broken-pipe signal (the program itself, so that a
// closed standard error ends nothing) begins with that signal at its default, as a child and
// as a program of its own (the relaunch); the file-size signal, also ignored by the program,
// stays ignored in both, which shows an ignored signal reaching the child. Each child is a
// shell that writes its own status line of ignored signals into a file.
TEST(ChildProcess, AChildBeginsWithTheBrokenPipeSignalAtItsDefault) {
    TempFolder folder("vorlane_child_signals");
    ASSERT_FALSE(folder.path.empty());
    // Both signals ignored while the case runs, as before it once it ends.
    struct Ignored {
        int signal;
        struct sigaction before;
        explicit Ignored(int s) : signal(s) {
            struct sigaction ignore = {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            sigaction(signal, &ignore, &before);
        }
        ~Ignored() { sigaction(signal, &before, nullptr); }
    } broken_pipe(SIGPIPE), file_size(SIGXFSZ);
    unsigned long long parent = ignored_in(read_text("/proc/self/status"));
    for (bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "a program of its own" : "a child");
        std::string out = folder / (detached ? "detached" : "child");
        char shell[] = "/bin/sh", dash_c[] = "-c";
        char script[] = "grep SigIgn: /proc/$$/status > \"$0\"";
        std::vector<char> file(out.begin(), out.end());
        file.push_back(0);
        char* argv[] = {shell, dash_c, script, file.data(), nullptr};
        int status = -1;
        if (detached) {
            pid_t pid = start_detached_program(shell, argv);
            ASSERT_GT(pid, 0);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
        } else {
            ChildProcess child = {0, -1};
            ASSERT_TRUE(start_child(argv, ChildFiles{-1, -1, nullptr, 0}, child));
            EXPECT_TRUE(wait_for_child(child, status));
            release_child(child);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        unsigned long long ignored = ignored_in(read_text(out));
        EXPECT_TRUE(ignores(parent, SIGPIPE));
        EXPECT_FALSE(ignores(ignored, SIGPIPE)) << std::hex << ignored;
        EXPECT_TRUE(ignores(parent, SIGXFSZ));
        EXPECT_TRUE(ignores(ignored, SIGXFSZ)) << std::hex << ignored;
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

// The program's own path is given whole or not at all: a buffer it fills to the last byte, with
// no room for the end of the text, or one it would overrun, gets an empty text and false, and
// nothing past its end is written; a buffer one byte longer than the path gets it whole.
TEST(ProgramOwnPath, IsGivenWholeOrNotAtAll) {
    std::error_code error;
    const std::string own = std::filesystem::read_symlink("/proc/self/exe", error).string();
    ASSERT_FALSE(error) << error.message();
    ASSERT_GT(own.size(), 2u);
    struct Case {
        const char* what;
        size_t size;
        bool given;
    };
    const Case cases[] = {
        {"one byte longer than the path", own.size() + 1, true},
        {"as long as the path", own.size(), false},
        {"a byte shorter than the path", own.size() - 1, false},
        {"one byte", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> buffer(c.size + 1, '#'); // the last byte lies past the buffer given
        EXPECT_EQ(program_own_path(buffer.data(), c.size), c.given);
        EXPECT_EQ(std::string(buffer.data(), strnlen(buffer.data(), buffer.size())),
                  c.given ? own : "");
        EXPECT_EQ(buffer[c.size], '#');
    }
}
