// A file-size limit (ulimit -f) makes a write fail with "File too large" instead of ending the
// program: the run goes on to its end, each save that could not be written is named with that
// reason, and no temporary file is left. The program runs in a child process whose standard
// error is a pipe, which the limit does not reach.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "board/runtime.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/services.h"
#include "tests/host/program_support.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t top_score_address = 0xFF803A;

void write_top_score(uint32_t value) {
    for (int i = 0; i < 4; ++i) ram_write8(top_score_address + i, uint8_t(value >> (24 - 8 * i)));
}

// A test game that gives the top score its power-on value and then beats it.
void scoring_game_entry(M68kRegs&) {
    m68k_write_sr(0x2000);
    for (int frame = 0;; ++frame) {
        if (frame == 0) write_top_score(0x00100000);
        if (frame == 3) write_top_score(0x00200000);
        m68k_stop(0x2000);
    }
}

// Runs `body` in a child process under a file-size limit of `limit` bytes (none when 0), with
// standard error into a pipe; its exit code (-N for signal N) and what it said.
template <class Body> int run_limited(rlim_t limit, std::string& said, Body body) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return -1000;
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) return -1000;
    if (pid == 0) {
        alarm(60);
        close(pipe_ends[0]);
        if (dup2(pipe_ends[1], 2) < 0) _exit(90);
        close(pipe_ends[1]);
        if (limit) {
            rlimit r = {limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(91);
        }
        int code = body();
        fflush(stderr);
        _exit(code);
    }
    close(pipe_ends[1]);
    said.clear();
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) != 0;)
        if (n > 0) said.append(buffer, size_t(n));
        else if (errno != EINTR) break;
    close(pipe_ends[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1000; // it cannot be waited for: no verdict is made up
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The names in a folder that are temporary files of a save.
std::vector<std::string> temporaries_in(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto e = fs::directory_iterator(folder, ec); !ec && e != fs::directory_iterator();
         e.increment(ec)) {
        std::string name = e->path().filename();
        if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") found.push_back(name);
    }
    return found;
}

} // namespace

class FileSizeLimit : public ProgramRunTest {};

// The first start makes the settings file, the game beats the top score, and the run ends with
// a screenshot: under a limit of 3 bytes each is named with its reason and the run ends with
// the shot's failure (code 1); without a limit each is written and the run ends with 0.
TEST_F(FileSizeLimit, EverySaveOfARunIsNamedAndLeavesNoTemporary) {
    std::string roms = synthetic_rom_folder();
    ASSERT_FALSE(roms.empty());
    std::string top_score = base_folder() + "/vorlane.hi";
    struct Case {
        const char* what;
        rlim_t limit;
        int code;
    } cases[] = {{"no limit", 0, 0}, {"a limit of 3 bytes", 3, 1}};
    stand_in_reset_entry(scoring_game_entry);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp("vorlane_size_limit");
        ASSERT_FALSE(tmp.path.empty());
        std::string settings = tmp / "vorlane.ini", shot = tmp / "shot.bmp";
        fs::remove(top_score);
        std::string said;
        int code = run_limited(c.limit, said, [&] {
            return run_host_main({"vorlane", "--no-sound", "--settings", settings, "--shot", "8",
                                  shot, roms});
        });
        EXPECT_EQ(code, c.code) << said;
        const std::string lines[] = {
            "vorlane: cannot write " + settings + ": File too large\n",
            "vorlane: cannot write " + top_score + ": File too large\n",
            "vorlane: cannot write " + shot + ": File too large\n",
        };
        for (const std::string& line : lines) {
            EXPECT_EQ(said.find(line) != std::string::npos, c.limit != 0) << line << said;
        }
        EXPECT_EQ(fs::exists(settings), c.limit == 0);
        EXPECT_EQ(fs::exists(shot), c.limit == 0);
        EXPECT_EQ(fs::exists(top_score), c.limit == 0);
        EXPECT_EQ(temporaries_in(tmp.path), std::vector<std::string>{});
        EXPECT_EQ(temporaries_in(base_folder()), std::vector<std::string>{});
    }
    stand_in_reset_entry(nullptr);
}

// The writers of a state and of a kept replay, under the same limit in a child that ignores the
// signal as the program does: the reason is named, the save is refused, nothing is left.
TEST_F(FileSizeLimit, AStateAndAReplayThatPassTheLimitAreNamed) {
    enum Kind { state, replay };
    struct Case {
        const char* what;
        Kind kind;
        rlim_t limit;
    } cases[] = {
        {"a state, no limit", state, 0},
        {"a state, a limit of 3 bytes", state, 3},
        {"a replay, no limit", replay, 0},
        {"a replay, a limit of 3 bytes", replay, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp("vorlane_size_limit");
        ASSERT_FALSE(tmp.path.empty());
        std::string said;
        int code = run_limited(c.limit, said, [&] {
            signal(SIGXFSZ, SIG_IGN);
            input_log_init(input_log);
            input_log_restart(input_log, 0x7FFF);
            host.host_frame_counter = 100;
            host.replay_loaded = host.replay_playing = false;
            host.settings.keep_replays = true;
            snprintf(host.states_dir, sizeof host.states_dir, "%s", tmp.path.c_str());
            snprintf(host.replays_dir, sizeof host.replays_dir, "%s", tmp.path.c_str());
            if (c.kind == state) {
                state_slot_save(3);
            } else {
                replay_game_started();
                if (!replay_live_file_open()) return 10;
                for (int frame = 0; frame < 1000; ++frame) {
                    host.host_frame_counter += 1;
                    board_state.inputs_word = uint16_t(frame & 1 ? 0xFFFF : 0xFFFE);
                    replay_log_inputs();
                }
                errno = EAGAIN; // what the frames after a failed write leave behind
                replay_finish(true);
            }
            bool saved = !strcmp(host.message_text, c.kind == state ? "STATE 3 SAVED"
                                                                     : "REPLAY SAVED");
            return saved ? 0 : strcmp(host.message_text, "SAVE FAILED") ? 12 : 11;
        });
        EXPECT_EQ(code, c.limit ? 11 : 0) << said;
        std::string start = "vorlane: cannot write " + tmp.path + "/",
                    end = ": File too large\n";
        bool named = said.size() > start.size() + end.size() && said.find(start) == 0 &&
                     said.substr(said.size() - end.size()) == end;
        EXPECT_EQ(named, c.limit != 0) << said;
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(tmp.path)) left.push_back(e.path().filename());
        EXPECT_EQ(left.size(), c.limit ? 0u : 1u);
    }
}
