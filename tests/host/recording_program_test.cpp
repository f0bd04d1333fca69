// Whole-program runs that record: a recording refused at its path, the window taken away and the
// player's files written before the recording is finished at a quit, the quit seen while the
// recorder waits on its encoder, and a recording short of its frames.
#include <gtest/gtest.h>

#include <SDL.h>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/host_interface.h"
#include "host/host.h"
#include "host/program.h"
#include "media/recorder.h"
#include "tests/host/program_game.h"
#include "tests/host/recording_support.h"
#include "tests/support/bounded_child.h"
#include "tests/support/required_tools.h"

TEST_F(Program, ARecordingThatCannotEndAtItsPathIsRefusedBeforeTheFirstFrame) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    struct Case {
        const char* what;
        bool folder; // a folder stands at the path
        const char* said;
    };
    const Case cases[] = {{"a new name", false, ""},
                          {"a folder", true, "vorlane: cannot record %s: it is a folder\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        std::string path = dir + "/take.mp4";
        std::filesystem::remove_all(path);
        if (c.folder) std::filesystem::create_directory(path);
        std::string err, expected = c.said;
        if (!expected.empty()) expected.replace(expected.find("%s"), 2, path);
        EXPECT_EQ(run_capturing_stderr({"--frames", "3", "--record", path}, err), 0);
        EXPECT_EQ(err, expected); // said at the start, and nothing more at the end
        EXPECT_EQ(game.frames, 3u); // the run goes on without recording
        EXPECT_EQ(std::filesystem::is_directory(path), c.folder);
        EXPECT_EQ(std::filesystem::is_regular_file(path), !c.folder);
    }
}

namespace {

// Where the case's event watch leaves its mark once the window is hidden.
std::string hidden_mark;

int mark_hidden(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN)
        std::ofstream(hidden_mark) << "";
    return 1;
}

} // namespace

// At a quit the window goes before the recording is finished, so the player never waits on a
// closed window however long ffmpeg takes: the join's stand-in notes whether the window had
// been hidden when the join started, then runs the real join. A run that ends and a close while
// F12's stop waits on ffmpeg hide it first; F12 alone leaves it shown. Each recording is whole.
TEST_F(Program, AQuitTakesTheWindowAwayBeforeTheRecordingIsFinished) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    struct Case {
        const char* what;
        bool stop_key, close;
        const char* seen; // what the join found
    };
    const Case cases[] = {{"the run ends", false, false, "hidden\n"},
                          {"the window is closed as F12 stops", true, true, "hidden\n"},
                          {"F12 stops, the run goes on", true, false, "shown\n"}};
    static const Case* now;
    static bool watching;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now = &c;
        watching = false;
        game = TestGame{};
        std::string path = dir + "/take.mp4", seen = dir + "/seen";
        hidden_mark = dir + "/hidden";
        std::filesystem::remove(path);
        std::filesystem::remove(seen);
        std::filesystem::remove(hidden_mark);
        FfmpegStandIn stand_in(dir, "if [ -e '" + hidden_mark +
                                        "' ]; then echo hidden; else echo shown; fi >> '" + seen +
                                        "'");
        ASSERT_TRUE(stand_in.ready());
        write_text(dir + "/x.ini", "[game]\ncheck_updates = off\n"); // a shown window would ask
        game.script = [](uint32_t frame) {
            if (!watching) SDL_AddEventWatch(mark_hidden, nullptr);
            watching = true;
            if (frame != 2) return;
            if (now->stop_key) push_key(SDL_SCANCODE_F12);
            if (now->close) push_quit();
        };
        // Shown: a hidden window is never taken away.
        std::string err;
        int code = run_shown({"--frames", "6", "--record", path}, err);
        if (watching) SDL_DelEventWatch(mark_hidden, nullptr);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(without_short_recording_note(err), "");
        EXPECT_EQ(read_file(seen), c.seen);
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            EXPECT_NE(e.path().filename().string().rfind("vorlane-unfinished-", 0), 0u)
                << e.path();
        }
    }
}

// What the shutdown writes is on the disk before the recording is finished: the join's stand-in,
// which starts once the window went, notes what the settings file and the top-score file hold,
// then runs the real join. The run turned full screen on (F11) and reached a top score of
// 250000, both of which only the shutdown writes; a run that ends and a window closed alike.
TEST_F(Program, AClosedProgramHasWrittenThePlayersFilesBeforeTheJoin) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    struct Case {
        const char* what;
        bool close;
    };
    static bool close_now;
    std::string hi = base_folder() + "/vorlane.hi";
    for (Case c : {Case{"the run ends", false}, Case{"the window is closed", true}}) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        close_now = c.close;
        std::string path = dir + "/take.mp4", seen = dir + "/seen", settings = dir + "/x.ini";
        std::filesystem::remove(path);
        std::filesystem::remove(seen);
        remove(hi.c_str());
        FfmpegStandIn stand_in(dir, "{ grep -c '^fullscreen = on$' '" + settings +
                                        "'; od -An -tx1 '" + hi + "'; } > '" + seen + "' 2>&1");
        ASSERT_TRUE(stand_in.ready());
        write_text(settings, "[game]\ncheck_updates = off\n");
        game.script = [](uint32_t frame) {
            if (frame == 0) write_top_score(0x00100000); // the game's power-on value
            if (frame == 2) push_key(SDL_SCANCODE_F11);
            if (frame == 3) write_top_score(0x00250000);
            if (frame == 4 && close_now) push_quit();
        };
        std::string err;
        int code = run_shown({"--frames", "8", "--record", path}, err);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(without_short_recording_note(err), "");
        EXPECT_EQ(read_file(seen), "1\n 00 25 00 00\n");
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
    }
    remove(hi.c_str());
}

namespace {

// The case's hook in front of the host's, while the recorder waits on the first frame it cannot
// write at once (the third where the pipe holds less than a frame): it asks the host's hook and
// notes its answers and whether the window was hidden then; at its first question it lets the
// stand-in encoder go on.
HeldEncoder* held = nullptr;
uint64_t waiting_at = 0; // the frames written before the write that waits
int questions = 0, yes_answers = 0;
bool hidden_at_a_yes = false, saved_at_a_yes = false;
std::string settings_path;

bool ask_the_host(void*) {
    held->let_go();
    bool yes = ask_the_host_behind();
    if (host.recorded_frames == waiting_at) {
        questions += 1;
        yes_answers += yes;
        hidden_at_a_yes |= yes && (SDL_GetWindowFlags(host.window) & SDL_WINDOW_HIDDEN);
        // The case's settings file has no such line; the program's saved one has.
        saved_at_a_yes |= yes && read_file(settings_path).find("\nfullscreen = ") !=
                                     std::string::npos;
    }
    return yes;
}

} // namespace

// A quit key queued behind a key or button that opens the menu is the menu's, as the frame loop
// hands it, and so is one queued in the frame a game ends, which opens the GAME OVER page after
// its recording's write: while the recorder waits on the encoder, the window stays and the MP4
// writer is not told the program quits (its limits stay). The quit key alone is a quit, also in
// a frame of a game that goes on: the window goes at once, the settings are written then, the
// writer is told. The events are queued in the frame whose recording waits; the menu rows close
// the menu again with Escape after the quit key (on the GAME OVER page: DISCARD), and the run
// goes on to its end.
TEST_F(Program, AQuitKeyTheMenuTakesNeitherHidesTheWindowNorEndsTheRecording) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    enum Game { none, goes_on, ends }; // a credited game, from the first frame
    struct Case {
        const char* what;
        bool pad_menu, menu;
        Game game;
        bool quits;
    };
    const Case cases[] = {
        {"the menu key, then the quit key", false, true, none, false},
        {"the controller's menu button, then the quit key", true, true, none, false},
        {"the quit key alone", false, false, none, true},
        {"the game ends in the frame, then the quit key", false, false, ends, false},
        {"the game goes on in the frame, then the quit key", false, false, goes_on, true}};
    static const Case* now;
    static bool queued, hidden_later;
    static int quitting_later;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now = &c;
        game = TestGame{};
        queued = hidden_later = false;
        quitting_later = -1;
        questions = yes_answers = 0;
        waiting_at = 0;
        hidden_at_a_yes = saved_at_a_yes = false;
        settings_path = dir + "/x.ini";
        std::string path = dir + "/take.mp4";
        std::filesystem::remove(path);
        HeldEncoder encoder(dir, two_frames(810, 1080));
        ASSERT_TRUE(encoder.ready());
        held = &encoder;
        write_text(dir + "/x.ini", "[game]\ncheck_updates = off\n[video]\npanels = off\n"
                                   "[keyboard]\nquit = F10\n");
        game.script = [](uint32_t) {
            if (!waiting_at) waiting_at = frames_before_the_wait(2);
            if (now->game != none) {
                // Until the frame whose recording waits, or on: game_active and player 1.
                bool ended = now->game == ends && (queued || host.recorded_frames == waiting_at);
                ram_write16(game_host::game_active, ended ? 0 : 1);
                ram_write16(game_host::demo_mode, 0);
                ram_write8(game_host::joined_players_mask, 1);
            }
            if (waiting_at && host.recorded_frames == waiting_at && !queued) {
                queued = true;
                hooks_in_front(ask_the_host);
                if (now->pad_menu) {
                    SDL_Event e = {};
                    e.type = SDL_CONTROLLERBUTTONDOWN;
                    e.cbutton.button = SDL_CONTROLLER_BUTTON_GUIDE;
                    e.cbutton.state = SDL_PRESSED;
                    SDL_PushEvent(&e);
                } else if (now->menu) {
                    push_key(SDL_SCANCODE_ESCAPE);
                }
                push_key(SDL_SCANCODE_F10);
                if (now->menu || now->game == ends)
                    push_key(SDL_SCANCODE_ESCAPE); // the menu closes again
            }
            if (waiting_at && host.recorded_frames == waiting_at + 2 && quitting_later < 0) {
                hidden_later = SDL_GetWindowFlags(host.window) & SDL_WINDOW_HIDDEN;
                quitting_later = recorder.writer ? recorder.writer->quitting : -1;
            }
        };
        std::string err;
        int code = run_shown({"--frames", "8", "--record", path}, err);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(without_short_recording_note(err), "");
        EXPECT_GT(questions, 0) << "the recorder never waited on the frame after " << waiting_at;
        EXPECT_EQ(yes_answers > 0, c.quits);
        EXPECT_EQ(hidden_at_a_yes, c.quits);
        EXPECT_EQ(saved_at_a_yes, c.quits); // the settings are written as the window goes
        if (!c.quits) {
            EXPECT_FALSE(hidden_later);
            EXPECT_EQ(quitting_later, 0); // the writer keeps its limits
            EXPECT_EQ(game.total_frames >= 8, true) << game.total_frames;
        } else {
            EXPECT_EQ(quitting_later, -1); // the run ended before a fourth frame
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
    }
}

// A recording holds far fewer frames than the time it ran when it holds less than half of the
// 58 a second due, over a second or more.
TEST(RecordingFrames, FarShortIsLessThanHalfOfTheFramesDue) {
    struct Case {
        uint64_t frames, ran_ms;
        bool short_of_frames;
    };
    const Case cases[] = {
        {58, 1000, false}, // all due: 58 x 1
        {29, 1000, false}, // half: 29 x 2 = 58, not less
        {28, 1000, true},  // 28 x 2 = 56 < 58
        {0, 999, false},   // under a second
        {1, 1000, true},
        {290, 10000, false}, // 290 x 2 = 580 = 58 x 10
        {289, 10000, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recording_far_short(c.frames, c.ran_ms), c.short_of_frames)
            << c.frames << " frames in " << c.ran_ms << " ms";
}

// Only the time the paced loop ran is due frames: not the time over a stop of the process
// (SIGSTOP or SIGTSTP, then SIGCONT: the interval from the frame before to the frame after),
// nor a hidden run's, whose loop is not paced and runs as fast as it can. A paced run that
// records slowly is short; so was each of the others when their time was counted. The clock is
// the case's; the continue is the signal itself, raised between two frames.
TEST(RecordingFrames, OnlyThePacedLoopsTimeIsDue) {
    struct Case {
        const char* what;
        bool hidden;
        uint64_t step_ms; // from one recorded frame to the next
        int frames;
        int continued_before; // the frame before which the process was continued (-1: none)
        uint64_t stopped_ms;  // how long it stood stopped then
        uint64_t ran_ms;
        bool short_of_frames;
    };
    const Case cases[] = {
        {"paced, at its pace", false, 17, 100, -1, 0, 99 * 17, false},
        {"paced, stopped for 2 s", false, 17, 100, 50, 2000, 98 * 17, false},
        {"paced, slow", false, 100, 30, -1, 0, 29 * 100, true},
        {"paced, slow, stopped for 2 s", false, 100, 30, 10, 2000, 28 * 100, true},
        {"hidden, 30 frames in 1.2 s", true, 40, 30, -1, 0, 0, false},
        {"paced, 30 frames in 1.2 s", false, 40, 30, -1, 0, 29 * 40, true},
        {"hidden, stopped for 2 s", true, 40, 30, 10, 2000, 0, false},
    };
    count_continues();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.recorded_frames = host.recording_ran_ms = host.last_recorded_ms = 0;
        host.options.hidden = c.hidden;
        uint64_t now = 5000;
        for (int frame = 0; frame < c.frames; ++frame) {
            if (frame) now += c.step_ms;
            if (frame == c.continued_before) {
                now += c.stopped_ms;
                raise(SIGCONT);
            }
            count_recorded_frame(now);
        }
        EXPECT_EQ(host.recorded_frames, uint64_t(c.frames));
        EXPECT_EQ(host.recording_ran_ms, c.ran_ms);
        EXPECT_EQ(recording_far_short(host.recorded_frames, host.recording_ran_ms),
                  c.short_of_frames);
    }
    host.recorded_frames = host.recording_ran_ms = host.last_recorded_ms = 0;
    host.options.hidden = false;
}

namespace {

int64_t monotonic_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Whether the process whose /proc stat file is `stat_path` stands stopped (its state, after the
// name's ')', is 'T'). Only calls a child forked from a process with threads may make.
bool stands_stopped(const char* stat_path) {
    char text[256];
    int fd = open(stat_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return false;
    text[n] = 0;
    const char* end = strrchr(text, ')');
    return end && end[1] == ' ' && end[2] == 'T';
}

// Stops this process with `stop` (SIGSTOP or SIGTSTP) from a child of its own, which continues
// it (SIGCONT) once it has stood stopped for `ms`, counted from when the child sees it stopped.
// Gives how long it stood stopped at least, in whole ms, once it goes on, or -1 when it could
// not be stopped (the child gives up after a minute's looks: no verdict is timed). The child is
// left in `stopper` for the case to wait for.
int64_t stand_stopped(int stop, int64_t ms, pid_t& stopper) {
    int link[2];
    if (pipe2(link, O_CLOEXEC) != 0) return -1;
    pid_t parent = getpid();
    char stat_path[64];
    snprintf(stat_path, sizeof stat_path, "/proc/%d/stat", int(parent));
    fflush(stdout);
    fflush(stderr);
    stopper = fork();
    if (stopper == 0) {
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(125);
        int64_t stood = -1;
        const timespec look = {0, 1000000};
        if (kill(parent, stop) == 0) {
            int looks = 0;
            while (!stands_stopped(stat_path) && ++looks < 60000) nanosleep(&look, nullptr);
            if (looks < 60000) {
                int64_t from = monotonic_ns();
                timespec rest = {time_t(ms / 1000), long(ms % 1000) * 1000000};
                while (nanosleep(&rest, &rest) != 0) {
                }
                stood = (monotonic_ns() - from) / 1000000;
            }
        }
        kill(parent, SIGCONT);
        ssize_t written = write(link[1], &stood, sizeof stood);
        _exit(written == ssize_t(sizeof stood) ? 0 : 1);
    }
    close(link[1]);
    int64_t stood = -1;
    if (stopper > 0) {
        ssize_t got;
        while ((got = read(link[0], &stood, sizeof stood)) < 0 && errno == EINTR) {
        }
        if (got != ssize_t(sizeof stood)) stood = -1;
    }
    close(link[0]);
    return stood;
}

// While it lives, this process's group is not orphaned, however the process was started: a
// grandchild joins the group from a group of its own that its parent made, in the same session.
// The system discards a SIGTSTP sent to a process of an orphaned group, and stops one of any
// other group. Both processes end with the object.
class GroupNotOrphaned {
public:
    GroupNotOrphaned() {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        pid_t group = getpgrp(), parent = getpid();
        fflush(stdout);
        fflush(stderr);
        keeper = fork();
        if (keeper == 0) {
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(125);
            if (setpgid(0, 0) != 0) _exit(1);
            pid_t self = getpid();
            if (fork() == 0) {
                if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != self) _exit(125);
                if (setpgid(0, group) != 0 || write(ready[1], "r", 1) != 1) _exit(1);
                for (;;) pause();
            }
            close(ready[1]);
            for (;;) pause();
        }
        close(ready[1]);
        char c;
        joined = keeper > 0 && read(ready[0], &c, 1) == 1;
        close(ready[0]);
    }
    ~GroupNotOrphaned() {
        if (keeper <= 0) return;
        kill(keeper, SIGKILL); // its child goes with it
        waitpid(keeper, nullptr, 0);
    }
    GroupNotOrphaned(const GroupNotOrphaned&) = delete;
    GroupNotOrphaned& operator=(const GroupNotOrphaned&) = delete;
    bool ready() const { return joined; }

private:
    pid_t keeper = -1;
    bool joined = false;
};

} // namespace

// The time a recorded run stood stopped (SIGSTOP, or SIGTSTP as a terminal's Ctrl-Z sends it,
// then SIGCONT) is due no frames: the interval from the recorded frame before the stop to the
// one after is left out of the time the recording ran, which is shorter than the span of its
// frames by the time the process stood stopped at least. A run that is not stopped counts its
// whole span. The stop comes from a child of the test's while frame 3 runs, and lasts 300 ms
// from when the child sees the process stopped; the continue is counted by what the program
// set up itself (the signal's handling is at its default before the run).
TEST_F(Program, TheTimeARecordedRunStoodStoppedIsDueNoFrames) {
    struct Case {
        const char* what;
        int stop; // 0: the run is not stopped
    };
    const Case cases[] = {
        {"not stopped", 0},
        {"stopped by SIGSTOP", SIGSTOP},
        {"stopped by SIGTSTP", SIGTSTP},
    };
    GroupNotOrphaned group;
    ASSERT_TRUE(group.ready());
    struct sigaction continue_before, stop_before, default_action = {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ASSERT_EQ(sigaction(SIGCONT, &default_action, &continue_before), 0);
    ASSERT_EQ(sigaction(SIGTSTP, &default_action, &stop_before), 0);
    static const Case* now;
    static pid_t stopper;
    static int64_t stood_ms;
    static uint64_t first_ms, last_ms, ran_ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now = &c;
        game = TestGame{};
        stopper = -1;
        stood_ms = -1;
        first_ms = last_ms = ran_ms = 0;
        std::string path = dir + "/take.avi";
        std::filesystem::remove(path);
        write_text(dir + "/x.ini", "[game]\ncheck_updates = off\n[video]\npanels = off\n");
        sigaction(SIGCONT, &default_action, nullptr);
        game.script = [](uint32_t frame) {
            if (host.recorded_frames == 1 && !first_ms) first_ms = host.last_recorded_ms;
            if (frame == 3 && now->stop) stood_ms = stand_stopped(now->stop, 300, stopper);
            last_ms = host.last_recorded_ms;
            ran_ms = host.recording_ran_ms;
        };
        std::string err;
        EXPECT_EQ(run_shown({"--frames", "8", "--record", path}, err), 0);
        EXPECT_EQ(without_short_recording_note(err), "");
        if (stopper > 0) {
            EXPECT_EQ(wait_bounded_child(stopper), 0);
        }
        ASSERT_GT(first_ms, 0u);
        ASSERT_GE(last_ms, first_ms);
        uint64_t span = last_ms - first_ms;
        EXPECT_LE(ran_ms, span);
        if (!c.stop) {
            EXPECT_EQ(ran_ms, span);
        } else {
            ASSERT_GE(stood_ms, 300) << "the process was never seen stopped";
            // Whole ms of two clocks: the left-out interval may read a ms or two short.
            EXPECT_GE(int64_t(span - ran_ms), stood_ms - 2) << ran_ms << " of " << span;
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
    }
    sigaction(SIGCONT, &continue_before, nullptr);
    sigaction(SIGTSTP, &stop_before, nullptr);
}

namespace {

// The case's hook in front of the host's while the recorder waits on the first frame it cannot
// write at once (frames_before_the_wait): it holds the stand-in encoder until the wait has
// lasted two seconds, then lets it go on.
int64_t held_since_ms = 0;

bool hold_then_go(void*) {
    int64_t now = int64_t(SDL_GetTicks64());
    if (!held_since_ms) held_since_ms = now;
    if (now - held_since_ms >= 2000) held->let_go();
    return ask_the_host_behind();
}

} // namespace

// A recording whose encoder held the game for two seconds over one frame holds far fewer frames
// than the time it ran: F12's stop says so on standard error, and on the screen unless the
// recording failed as well (its encoder ends badly), which the screen says instead.
TEST_F(Program, ARecordingFarShortOfItsFramesIsSaidSo) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    struct Case {
        const char* what;
        const char* then; // what the stand-in does once let go
        const char* shown;
        bool kept; // the recording is at its path
    };
    const Case cases[] = {
        {"the encoder goes on", "exec ffmpeg \"$@\"", "RECORDING SHORT OF FRAMES", true},
        {"the encoder fails at the end", "cat >/dev/null; exit 1", "RECORDING ERROR", false},
    };
    static bool hooked;
    static std::string shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        hooked = false;
        shown.clear();
        held_since_ms = 0;
        waiting_at = 0;
        std::string path = dir + "/take.mp4";
        std::filesystem::remove(path);
        HeldEncoder encoder(dir, two_frames(810, 1080), c.then);
        ASSERT_TRUE(encoder.ready());
        held = &encoder;
        write_text(dir + "/x.ini", "[game]\ncheck_updates = off\n[video]\npanels = off\n");
        game.script = [](uint32_t) {
            if (!waiting_at) waiting_at = frames_before_the_wait(2);
            if (waiting_at && host.recorded_frames == waiting_at && !hooked) {
                hooked = true;
                hooks_in_front(hold_then_go);
            }
            if (waiting_at && host.recorded_frames == waiting_at + 2) push_key(SDL_SCANCODE_F12);
            if (!recorder_is_active() && hooked && shown.empty()) shown = host.message_text;
        };
        std::string err;
        int code = run_shown({"--frames", "8", "--record", path}, err);
        EXPECT_EQ(code, 0);
        std::string holds = "vorlane: the recording holds " + std::to_string(waiting_at + 3) +
                            " frames of the "; // 5 where the pipe holds less than a frame
        EXPECT_NE(err.find(holds), std::string::npos) << err;
        EXPECT_NE(err.find(" s were due: the encoder did not keep up\n"), std::string::npos)
            << err;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(std::filesystem::is_regular_file(path), c.kept);
    }
}

namespace {

// In front of the host's hook while a frame's write waits on the held encoder: once the wait has
// lasted a second since the case was first asked (the write began before that), it notes
// whether the host presented a picture in the wait, and with what message, and lets the
// encoder go on.
int64_t asked_first_ms = -1;
uint64_t presented_then = 0;
bool looked = false, presented_in_the_wait = false;
std::string message_in_the_wait;

bool look_after_a_second(void*) {
    int64_t now = int64_t(SDL_GetTicks64());
    if (asked_first_ms < 0) {
        asked_first_ms = now;
        presented_then = host.frames_presented;
    }
    bool yes = ask_the_host_behind();
    if (!looked && now - asked_first_ms >= 1000) {
        looked = true;
        presented_in_the_wait = host.frames_presented > presented_then;
        message_in_the_wait = host.message_text;
        held->let_go();
    }
    return yes;
}

} // namespace

// A write that waits on an encoder which takes nothing shows it by itself once the wait has
// lasted a second: the last picture is presented again with the message of what the program
// waits for, with no uncovering of the window.
TEST_F(Program, AWaitOnTheEncoderShowsItselfAfterASecond) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    static bool hooked;
    hooked = looked = presented_in_the_wait = false;
    asked_first_ms = -1;
    waiting_at = 0;
    message_in_the_wait.clear();
    HeldEncoder encoder(dir, two_frames(810, 1080));
    ASSERT_TRUE(encoder.ready());
    held = &encoder;
    write_text(dir + "/x.ini", "[game]\ncheck_updates = off\n[video]\npanels = off\n");
    game.script = [](uint32_t) {
        if (!waiting_at) waiting_at = frames_before_the_wait(2);
        if (waiting_at && host.recorded_frames == waiting_at && !hooked) {
            hooked = true;
            hooks_in_front(look_after_a_second);
        }
    };
    std::string err;
    // The wait makes the recording short of its frames, which its end says.
    EXPECT_EQ(run_shown({"--frames", "8", "--record", dir + "/take.mp4"}, err), 0);
    ASSERT_TRUE(looked) << "the recorder never waited a second";
    EXPECT_TRUE(presented_in_the_wait);
    EXPECT_EQ(message_in_the_wait, "WAITING FOR FFMPEG");
}

namespace {

// The case's event watch notes, when the window is first hidden, whether the AVI is at its path
// (its temporary replaces it once it is finished).
std::string avi_path;
int avi_there_when_hidden = -1;

int note_the_avi(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN &&
        avi_there_when_hidden < 0)
        avi_there_when_hidden = std::filesystem::exists(avi_path);
    return 1;
}

} // namespace

// At the end of a run the window goes before the recording is finished also when the finish
// never waits on an encoder, as an AVI's does: the AVI is not yet at its path when the window
// is hidden. An AVI that F12 finished during the run is there by then.
TEST_F(Program, AtTheEndTheWindowGoesBeforeAnAviIsFinished) {
    struct Case {
        const char* what;
        bool stop_key;
        bool there; // the AVI at its path when the window was hidden
    };
    const Case cases[] = {{"the run ends while it records", false, false},
                          {"F12 finished it in the run", true, true}};
    static const Case* now;
    static bool watching;
    avi_path = dir + "/take.avi";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now = &c;
        game = TestGame{};
        watching = false;
        avi_there_when_hidden = -1;
        std::filesystem::remove(avi_path);
        write_text(dir + "/x.ini", "[game]\ncheck_updates = off\n");
        game.script = [](uint32_t frame) {
            if (!watching) SDL_AddEventWatch(note_the_avi, nullptr);
            watching = true;
            if (frame == 2 && now->stop_key) push_key(SDL_SCANCODE_F12);
        };
        std::string err;
        EXPECT_EQ(run_shown({"--frames", "6", "--record", avi_path}, err), 0);
        if (watching) SDL_DelEventWatch(note_the_avi, nullptr);
        EXPECT_EQ(without_short_recording_note(err), "");
        EXPECT_EQ(avi_there_when_hidden, int(c.there));
        EXPECT_TRUE(std::filesystem::is_regular_file(avi_path));
    }
}
