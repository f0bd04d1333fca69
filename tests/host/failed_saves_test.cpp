// Saves that cannot reach their folder or file are named on standard error with the path and
// the reason, beside the on-screen message, and tried again. A folder below a plain file cannot
// be written by any user, the superuser included; a read-only folder or an unreadable file
// stops every other user.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "board/m68k.h"
#include "board/runtime.h"
#include "host/host.h"
#include "host/program.h"
#include "host/replays.h"
#include "host/services.h"
#include "tests/host/file_state.h"
#include "tests/host/program_support.h"
#include "tests/support/bounded_child.h"
#include "tests/support/capture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr uint32_t top_score_address = 0xFF803A;

void write_top_score(uint32_t value) {
    for (int i = 0; i < 4; ++i) ram_write8(top_score_address + i, uint8_t(value >> (24 - 8 * i)));
}

// A folder with a plain file in it, below which nothing can be made.
struct Blocked {
    TempFolder scratch{"vorlane_saves"};
    std::string plain = scratch / "plain";
    Blocked() { write_text(plain, "not a folder"); }
};

// A test game that only waits for each frame.
void idle_game_entry(M68kRegs&) {
    m68k_write_sr(0x2000);
    for (;;) m68k_stop(0x2000);
}

} // namespace

TEST(FailedSaves, TopScoreIsNamedOnceAndTriedAgain) {
    Blocked blocked;
    ASSERT_FALSE(blocked.scratch.path.empty());
    auto saved = std::make_unique<HostState>(host); // put back at the end
    host.settings.keep_high_scores = true;
    host.replay_loaded = host.replay_playing = false;
    host.top_score_restored = true;
    host.top_score_file_loaded = false;
    host.top_score_failure_reported = false;
    host.top_score_unsaved = false;
    std::string path = blocked.plain + "/vorlane.hi";
    snprintf(host.top_score_path, sizeof host.top_score_path, "%s", path.c_str());
    write_top_score(0x00200000);
    capture_stderr();
    top_score_update(); // taken, written at the next moment for it
    top_score_save();
    top_score_save(); // tried again, said once
    std::string said = captured_stderr();
    EXPECT_EQ(said, "vorlane: cannot write " + path + ": Not a directory\n");
    EXPECT_FALSE(host.top_score_file_loaded);
    host = *saved;
}

TEST(FailedSaves, KeptReplayThatCannotBeRenamedIsNamed) {
    Blocked blocked;
    ASSERT_FALSE(blocked.scratch.path.empty());
    auto saved = std::make_unique<HostState>(host); // put back at the end
    input_log_init(input_log);
    input_log_restart(input_log, 0x7FFF);
    host.settings.keep_replays = true;
    host.replay_loaded = host.replay_playing = false;
    host.host_frame_counter = 100;
    snprintf(host.replays_dir, sizeof host.replays_dir, "%s", blocked.scratch.path.c_str());
    replay_game_started();
    ASSERT_TRUE(replay_live_file_open());
    host.host_frame_counter = 700;
    std::string folder = blocked.plain + "/replays";
    snprintf(host.replays_dir, sizeof host.replays_dir, "%s", folder.c_str());
    capture_stderr();
    replay_finish(true);
    std::string said = captured_stderr();
    EXPECT_STREQ(host.message_text, "SAVE FAILED");
    std::string start = "vorlane: cannot write " + folder + "/",
                end = "-0010.inp: Not a directory\n";
    ASSERT_GE(said.size(), start.size() + end.size()) << said;
    EXPECT_EQ(said.substr(0, start.size()), start) << said;
    EXPECT_EQ(said.substr(said.size() - end.size()), end) << said;
    input_log_free(input_log);
    host = *saved;
}

TEST(FailedSaves, SettingsThatCannotBeWrittenAreNamed) {
    Blocked blocked;
    ASSERT_FALSE(blocked.scratch.path.empty());
    std::string roms = synthetic_rom_folder();
    ASSERT_FALSE(roms.empty());
    std::string path = blocked.plain + "/x.ini";
    stand_in_reset_entry(idle_game_entry);
    capture_stderr();
    int code = run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", path, "--frames",
                              "3", roms});
    std::string said = captured_stderr();
    stand_in_reset_entry(nullptr);
    EXPECT_EQ(code, 0);
    // Named once, when the missing file is made at start-up: the save at the end of the run
    // fails the same way and says nothing more.
    std::string line = "vorlane: cannot write " + path + ": Not a directory\n";
    size_t first = said.find(line);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(line, first + line.size()), std::string::npos) << said;
}

// A failed settings save is named once; a save that works again ends the silence, so the next
// failure is named.
TEST(FailedSaves, SettingsFailureIsNamedOnceUntilASaveWorks) {
    Blocked blocked;
    ASSERT_FALSE(blocked.scratch.path.empty());
    auto saved = std::make_unique<HostState>(host); // put back at the end
    std::string bad = blocked.plain + "/x.ini", good = blocked.scratch / "x.ini";
    host.settings_failure_reported = false;
    // No run's judgement of its settings file is left over from a test before this one.
    host.settings_refusal = nullptr;
    host.files.places[int(ProgramOutput::settings)] = {};
    settings_defaults(host.settings);
    struct Step {
        const std::string* path;
        bool named;
    };
    const Step steps[] = {{&bad, true}, {&bad, false}, {&good, false}, {&bad, true}};
    for (const Step& step : steps) {
        snprintf(host.settings_path, sizeof host.settings_path, "%s", step.path->c_str());
        capture_stderr();
        save_settings(host);
        std::string said = captured_stderr();
        EXPECT_EQ(said, step.named ? "vorlane: cannot write " + bad + ": Not a directory\n" : "")
            << *step.path;
    }
    settings_kept_free(host.settings_kept); // what the saves kept of the file
    host = *saved;
}

// The states folder is a plain file, which stops every user; a read-only folder, which stops
// every user but the superuser (who is not given that row).
TEST(FailedSaves, StateIntoAFolderThatCannotBeWritten) {
    struct Case {
        const char* name;
        bool read_only; // else a plain file stands where the folder should be
        const char* reason;
    };
    std::vector<Case> cases = {
        {"plain file", false, "something that is not a folder stands at its name"}};
    if (geteuid() != 0) cases.push_back({"read-only folder", true, "Permission denied"});
    for (const Case& c : cases) {
        Blocked blocked;
        ASSERT_FALSE(blocked.scratch.path.empty());
        std::string states = blocked.plain;
        if (c.read_only) {
            states = blocked.scratch / "states";
            ASSERT_EQ(mkdir(states.c_str(), 0555), 0);
        }
        auto saved = std::make_unique<HostState>(host); // put back at the end
        input_log_init(input_log);
        input_log_restart(input_log, 0x7FFF);
        host.host_frame_counter = 0;
        snprintf(host.states_dir, sizeof host.states_dir, "%s", states.c_str());
        capture_stderr();
        state_slot_save(3);
        std::string said = captured_stderr();
        if (c.read_only) chmod(states.c_str(), 0755);
        EXPECT_STREQ(host.message_text, "SAVE FAILED") << c.name;
        // A folder that is there but refuses the file is the file's failure; one that cannot
        // be made is named as such.
        std::string step = c.read_only ? "" : "the folder " + states + " cannot be made: ";
        EXPECT_EQ(said, "vorlane: cannot write " + states + "/slot3.state: " + step + c.reason +
                            "\n")
            << c.name;
        input_log_free(input_log);
        host = *saved;
    }
}

// A settings file that cannot be read as it is judged at the save (here: made unreadable
// during the run) is a failed save: said once, with the reason, and the next save, once the
// file can be read again, writes it. Run as an unprivileged user, whom permissions stop.
TEST(FailedSaves, SettingsThatCannotBeReadAtTheSaveAreTriedAgain) {
    TempFolder tmp("vorlane_saves");
    ASSERT_FALSE(tmp.path.empty());
    std::string path = tmp / "mine.ini", said = tmp / "said.txt";
    int code = run_in_bounded_child([&] {
        if (chdir(tmp.path.c_str()) != 0) return 90;
        if (!become_unprivileged()) return 91;
        int fd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 2) < 0) return 92;
        close(fd);
        write_text(path, "[sound]\nvolume = 40\n");
        auto h = std::make_unique<HostState>();
        h->options.settings_path = path.c_str();
        if (derive_paths(*h, tmp.path.c_str()) || run_files_build(*h, nullptr) ||
            output_judge(*h, h->settings_path, ProgramOutput::settings))
            return 93;
        settings_defaults(h->settings);
        h->settings.volume = 55;
        if (chmod(path.c_str(), 0) != 0) return 94;
        save_settings(*h); // the read at the put fails
        fputs("--\n", stderr);
        if (chmod(path.c_str(), 0644) != 0) return 95;
        h->settings.volume = 60;
        save_settings(*h);
        return 0;
    });
    chmod(path.c_str(), 0644);
    std::string text = file_state(said).text;
    ASSERT_EQ(code, 0) << text;
    EXPECT_EQ(text, "vorlane: cannot write " + path +
                        ": settings file cannot be read (Permission denied)\n--\n");
    std::string saved = file_state(path).text;
    EXPECT_NE(saved.find("\nvolume = 60\n"), std::string::npos) << saved;
}
