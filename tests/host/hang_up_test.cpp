// A hang-up (SIGHUP: the terminal that started the program closed, a logout) ends the program
// as the terminate signal does, through its quit: the recording is finished at its path, its
// temporaries go, the settings changed in the run are saved and the exit code is 0. The
// program runs in a child process, which the case signals once its game has run a few frames
// of the recording. A terminal that closed may also leave the program's standard error a pipe
// nobody reads: the lines written there are lost, and the program runs on.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/host/program_game.h"
#include "tests/support/bounded_child.h"

namespace fs = std::filesystem;

namespace {

// The pipe on which the child's game says that it runs.
int running_sign = -1;

void say_running(uint32_t frame) {
    if (frame == 1) push_key(SDL_SCANCODE_F11); // a setting changed in the run
    if (frame == 3 && running_sign >= 0) {
        char byte = 1;
        if (write(running_sign, &byte, 1) != 1) _exit(124);
        close(running_sign);
        running_sign = -1;
    }
}

// As a program started from a shell: neither the hang-up nor the terminate signal ignored nor
// held back.
void as_started_from_a_shell() {
    std::signal(SIGHUP, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs the program with `args` in a child process, sends it `signal` once its game says that
// it runs, and gives its exit code (-N when signal N ended it); a child that has not ended at
// the backstop is killed and the case fails.
int run_signalled(std::vector<std::string> args, int signal) {
    int ends[2];
    if (pipe(ends) != 0) return -1000;
    pid_t pid = start_bounded_child([&] {
        close(ends[0]);
        as_started_from_a_shell();
        running_sign = ends[1];
        game.script = say_running;
        return run_host_main(args);
    });
    if (pid < 0) {
        close(ends[0]), close(ends[1]);
        return -1000;
    }
    close(ends[1]);
    char byte = 0;
    ssize_t got;
    while ((got = read(ends[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    close(ends[0]);
    if (got == 1) kill(pid, signal);
    else ADD_FAILURE() << "the game never said that it runs";
    // A program that never ends on the signal is killed at the backstop, and the case fails.
    return wait_bounded_child(pid);
}

std::vector<std::string> temporaries_in(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::string name = e.path().filename();
        if (name.rfind("vorlane-unfinished-", 0) == 0) found.push_back(name);
    }
    return found;
}

} // namespace

TEST_F(Program, AHangUpQuitsAsTheTerminateSignalDoes) {
    struct Case {
        const char* what;
        int signal;
        bool hidden;
    };
    const Case cases[] = {
        {"the terminate signal, hidden", SIGTERM, true},
        {"a hang-up, hidden", SIGHUP, true},
        {"the terminate signal, a window", SIGTERM, false},
        {"a hang-up, a window", SIGHUP, false},
    };
    std::string settings = dir + "/x.ini", avi = dir + "/take.avi";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        fs::remove(avi);
        for (const std::string& name : temporaries_in(dir)) fs::remove(dir + "/" + name);
        write_text(settings, "[game]\ncheck_updates = off\n[video]\npanels = off\n");
        std::vector<std::string> args = {"vorlane", "--no-sound", "--settings", settings,
                                         "--record", avi, roms};
        if (c.hidden) args.insert(args.begin() + 1, "--hidden");
        EXPECT_EQ(run_signalled(args, c.signal), 0);
        // The recording is whole at its path: its RIFF size is the file's, and it holds the
        // frames up to the quit.
        std::string bytes = read_file(avi);
        EXPECT_GE(bytes.size(), 52u) << "no recording at its path";
        if (bytes.size() >= 52) {
            EXPECT_EQ(bytes.substr(0, 4), "RIFF");
            EXPECT_EQ(le32_at(bytes, 4), bytes.size() - 8);
            EXPECT_GE(le32_at(bytes, 48), 3u);
        }
        EXPECT_EQ(temporaries_in(dir), std::vector<std::string>());
        std::string saved = read_file(settings);
        EXPECT_NE(saved.find("\nfullscreen = on\n"), std::string::npos) << saved;
    }
}

namespace {

// The hang-ups a handler of the caller's took.
volatile sig_atomic_t caller_hang_ups = 0;

void caller_hang_up(int) { caller_hang_ups = caller_hang_ups + 1; }

// The game's third frame: the terminal closes.
void hang_up_at_frame_3(uint32_t frame) {
    if (frame == 3) kill(getpid(), SIGHUP);
}

// SIGHUP's action as a run is started with it and as the run leaves it.
enum class HangUpAction { taken_by_default, ignored, callers_handler, other };

HangUpAction hang_up_action() {
    struct sigaction now = {};
    sigaction(SIGHUP, nullptr, &now);
    if (now.sa_flags & SA_SIGINFO) return HangUpAction::other;
    return now.sa_handler == SIG_DFL          ? HangUpAction::taken_by_default
           : now.sa_handler == SIG_IGN        ? HangUpAction::ignored
           : now.sa_handler == caller_hang_up ? HangUpAction::callers_handler
                                              : HangUpAction::other;
}

const char* const action_names[] = {"the default", "ignored", "the caller's handler",
                                    "another handler"};

// What a run in a child process saw.
struct HangUpRun {
    int code;
    uint64_t frames;
    HangUpAction after;
    int caller_hang_ups;
};

} // namespace

// A hang-up is taken as a quit only where it would have ended the program: started with
// SIGHUP's default action. A run under nohup (SIGHUP ignored) goes on to its last frame, and so
// does one whose caller handles SIGHUP itself, whose handler takes the hang-up. After the run
// SIGHUP's action is what it was before it. The run sends itself the hang-up in its game's third
// frame, so the quit comes at the next look at the events, long before the 30 frames end.
TEST_F(Program, AHangUpQuitsOnlyWhereItWasNotIgnoredNorHandledAndItsActionIsPutBack) {
    struct Case {
        HangUpAction before;
        bool quits;
    };
    const Case cases[] = {
        {HangUpAction::taken_by_default, true},
        {HangUpAction::ignored, false},
        {HangUpAction::callers_handler, false},
    };
    const uint64_t frames = 30;
    std::string settings = dir + "/x.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(action_names[int(c.before)]);
        write_text(settings, "[game]\ncheck_updates = off\n[video]\npanels = off\n");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        int end = run_in_bounded_child([&] {
            close(ends[0]);
            as_started_from_a_shell();
            if (c.before == HangUpAction::ignored) std::signal(SIGHUP, SIG_IGN);
            if (c.before == HangUpAction::callers_handler) std::signal(SIGHUP, caller_hang_up);
            game = TestGame{};
            game.script = hang_up_at_frame_3;
            HangUpRun run = {};
            run.code = run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", settings,
                                      "--frames", std::to_string(frames), roms});
            run.frames = host.host_frame_counter;
            run.after = hang_up_action();
            run.caller_hang_ups = caller_hang_ups;
            bool told = write(ends[1], &run, sizeof run) == ssize_t(sizeof run);
            close(ends[1]);
            return told ? 0 : 1;
        });
        close(ends[1]);
        HangUpRun run = {};
        bool heard = read(ends[0], &run, sizeof run) == ssize_t(sizeof run);
        close(ends[0]);
        EXPECT_EQ(end, 0);
        ASSERT_TRUE(heard) << "the run in the child said nothing";
        EXPECT_EQ(run.code, 0);
        if (c.quits) {
            EXPECT_LT(run.frames, frames) << "the hang-up did not quit the run";
        } else {
            EXPECT_EQ(run.frames, frames) << "the hang-up quit the run";
        }
        EXPECT_EQ(run.caller_hang_ups, c.before == HangUpAction::callers_handler ? 1 : 0);
        EXPECT_STREQ(action_names[int(run.after)], action_names[int(c.before)]);
    }
}

namespace {

// The settings folder of the run that loses it: its shutdown cannot save the settings.
std::string settings_folder_gone;

void remove_the_settings_folder(uint32_t frame) {
    if (frame == 1) fs::remove_all(settings_folder_gone);
}

// Runs the program with `args` in a child process started as from a shell (the broken-pipe
// signal at its default), with standard error into a pipe. With `read_it` false nobody reads
// that pipe: its reading end is closed before the child starts, so every line written there
// meets no reader (a `tee` that went with its terminal). Else the case reads what was written,
// into `said`. The exit code, -N when signal N ended it.
int run_into_pipe(std::vector<std::string> args, bool read_it, std::string& said) {
    said.clear();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1000;
    if (!read_it) close(ends[0]);
    pid_t pid = start_bounded_child([&] {
        if (read_it) close(ends[0]);
        std::signal(SIGPIPE, SIG_DFL);
        if (dup2(ends[1], 2) < 0) return 90;
        return run_host_main(args);
    });
    close(ends[1]);
    int code = pid < 0 ? -1000 : wait_bounded_child(pid);
    if (read_it) {
        char buffer[4096];
        for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) != 0;)
            if (n > 0) said.append(buffer, size_t(n));
            else if (errno != EINTR) break;
        close(ends[0]);
    }
    return code;
}

} // namespace

// A standard error that nobody reads any more (a pipe whose reader went) ends nothing: a line
// written at the start, in the shutdown or before a failed start is lost, and the program ends
// with the status it ends with when the line is read (each row's control, which shows the line
// written).
TEST_F(Program, AStandardErrorWithoutAReaderEndsNothing) {
    std::string conf = dir + "/conf";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        void (*script)(uint32_t);
        std::string line; // written to standard error
        int code;
    };
    const Case cases[] = {
        {"an unknown option at the start",
         {"--settings", dir + "/x.ini", "--bogus", "--frames", "3", roms},
         nullptr,
         "vorlane: ignoring unknown option --bogus\n",
         0},
        {"a settings file the shutdown cannot write",
         {"--settings", conf + "/x.ini", "--frames", "3", roms},
         remove_the_settings_folder,
         "vorlane: cannot write " + conf + "/x.ini: No such file or directory\n",
         0},
        {"a start-up that fails",
         {"--settings", dir + "/x.ini", "--frames", "3", dir + "/nowhere"},
         nullptr,
         "vorlane: missing ROM files: ",
         1},
    };
    settings_folder_gone = conf;
    for (const Case& c : cases) {
        for (bool read_it : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (read_it ? ", read" : ", nobody reads"));
            fs::create_directories(conf);
            game = TestGame{};
            game.script = c.script;
            std::vector<std::string> args = {"vorlane", "--hidden", "--no-sound"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            std::string said;
            EXPECT_EQ(run_into_pipe(args, read_it, said), c.code);
            if (read_it) {
                EXPECT_NE(said.find(c.line), std::string::npos) << said;
            }
        }
    }
}
