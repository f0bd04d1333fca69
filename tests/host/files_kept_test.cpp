// Nothing a player has is lost to a fault: a fatal stop finishes the recording, saves the
// settings and removes the live replay log; the live log never follows a link and is locked
// against a second running copy; a fifo named like a replay is passed over at once; a failed
// picture save leaves the picture that was there; the replay list keeps the newest names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "board/runtime.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/services.h"
#include "sound/board/h6280.h"
#include "tests/host/program_support.h"
#include "tests/support/bounded_child.h"
#include "tests/support/capture.h"
#include "tests/support/required_tools.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string run_output(const std::vector<std::string>& args) {
    std::string command;
    for (const std::string& a : args) {
        std::string q;
        for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += "'" + q + "' ";
    }
    return command_output(command);
}

// Sends the child's standard error to a file, so that the parent can read what it said.
void stderr_to(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        dup2(fd, 2);
        close(fd);
    }
}

// The test game of the fatal stop: on its sixth frame a player has toggled fullscreen (a
// setting the menu never saw), a game with a live replay log runs, and the program stops.
int frames_before_stop = 6;
bool stop_in_sound_program = false; // else the game program stops

void stopping_game_entry(M68kRegs&) {
    m68k_write_sr(0x2000);
    for (int frame = 0;; ++frame) {
        if (frame == frames_before_stop) {
            host.settings.fullscreen = !host.settings.fullscreen;
            host.settings.keep_replays = true;
            replay_game_started();
            if (!replay_live_file_open()) _exit(40); // the test would show nothing
            // Every frame before this one was recorded whole.
            fprintf(stderr, "frames recorded: %llu\n", (unsigned long long)host.host_frame_counter);
            if (stop_in_sound_program) h6280_unreached(&host.sound_board.cpu);
            m68k_fatal("test stop", 0x001234);
        }
        m68k_stop(0x2000);
    }
}

// A test game that only waits for each frame.
void idle_game_entry(M68kRegs&) {
    m68k_write_sr(0x2000);
    for (;;) m68k_stop(0x2000);
}

} // namespace

class FatalStop : public ProgramRunTest {};

TEST_F(FatalStop, FinishesTheRecordingSavesTheSettingsAndRemovesTheLiveLog) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    std::string roms = synthetic_rom_folder();
    ASSERT_FALSE(roms.empty());
    struct Case {
        const char* recording;
        bool sound_program;
    };
    for (const Case& c :
         {Case{"take.avi", false}, Case{"take.mp4", false}, Case{"take.avi", true}}) {
        SCOPED_TRACE(std::string(c.recording) +
                     (c.sound_program ? ", sound program" : ", game program"));
        TempFolder tmp("vorlane_fatal");
        ASSERT_FALSE(tmp.path.empty());
        std::string settings = tmp / "t.ini", recording = tmp / c.recording,
                    said = tmp / "said.txt";
        int code = run_in_bounded_child([&] {
            stderr_to(said);
            stand_in_reset_entry(stopping_game_entry);
            stop_in_sound_program = c.sound_program;
            return run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", settings,
                                  "--record", recording, roms});
        });
        std::string text = file_text(said);
        EXPECT_EQ(code, 3) << text; // both programs' stops end alike
        if (c.sound_program) {
            EXPECT_NE(text.find("h6280 AOT: unreached phys="), std::string::npos) << text;
        } else {
            EXPECT_NE(text.find("68000 stopped: test stop 001234"), std::string::npos) << text;
        }
        size_t at = text.find("frames recorded: ");
        ASSERT_NE(at, std::string::npos) << text;
        unsigned long long recorded = std::stoull(text.substr(at + 17));
        EXPECT_GE(recorded, 1u);
        // The settings hold the toggle made since the menu last closed.
        EXPECT_NE(file_text(settings).find("fullscreen = on"), std::string::npos)
            << file_text(settings);
        EXPECT_FALSE(fs::exists(base_folder() + "/replays/_active.tmp"));
        ASSERT_TRUE(fs::exists(recording));
        // No temporary of the recording is left beside it.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(tmp.path)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = {"said.txt", "t.ini", c.recording};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        std::string frames = run_output({"ffprobe", "-v", "error", "-count_frames",
                                         "-select_streams", "v:0", "-show_entries",
                                         "stream=nb_read_frames", "-of",
                                         "default=noprint_wrappers=1:nokey=1", recording});
        EXPECT_EQ(frames, std::to_string(recorded) + "\n");
        if (std::string(c.recording).find(".avi") != std::string::npos) {
            std::string avi = file_text(recording);
            ASSERT_GE(avi.size(), 326u);
            EXPECT_EQ(le32_at(avi, 4), avi.size() - 8);
            EXPECT_EQ(le32_at(avi, 48), uint32_t(recorded)); // the header's frame count
        }
    }
}

namespace {

// The test game of the top score's fatal stop: the power-on top score, on its third frame the
// score of `score_before_stop` (none when 0), then on its sixth frame `score_at_stop`, a
// toggled setting, a live replay log, and the stop in the same frame.
uint32_t score_before_stop = 0;
uint32_t score_at_stop = 0x00234500; // 234,500 points, in packed decimal

void scoring_stop_entry(M68kRegs&) {
    m68k_write_sr(0x2000);
    for (int frame = 0;; ++frame) {
        if (frame == 0) ram_write32(0xFF803A, 0x00100000); // the game's power-on value
        if (frame == 3 && score_before_stop) ram_write32(0xFF803A, score_before_stop);
        if (frame == frames_before_stop) {
            ram_write32(0xFF803A, score_at_stop);
            host.settings.fullscreen = !host.settings.fullscreen;
            host.settings.keep_replays = true;
            replay_game_started();
            if (!replay_live_file_open()) _exit(40);
            if (stop_in_sound_program) h6280_unreached(&host.sound_board.cpu);
            m68k_fatal("test stop", 0x001234);
        }
        m68k_stop(0x2000);
    }
}

} // namespace

// A fatal stop ends the run as closing the window does, also in the middle of a frame: the top
// score the game made in it, the settings and the kept replays are saved and the live log goes.
// The game program that stops has just left its code: four bytes that are no score it could
// have made (not packed decimal, or above its seven digits) are never written, at the stop or
// in any frame before it, and the top score file the run started with stays.
TEST_F(FatalStop, SavesTheTopScoreOfItsFrameAsTheCloseDoes) {
    std::string roms = synthetic_rom_folder();
    ASSERT_FALSE(roms.empty());
    std::string top_score = base_folder() + "/vorlane.hi";
    std::string kept = base_folder() + "/replays/20260101-120000-exact-0-kept.inp";
    const std::string file_score("\x00\x15\x00\x00", 4), new_score("\x00\x23\x45\x00", 4);
    struct Case {
        const char* what;
        bool sound_program;  // the sound program stops, else the game program
        bool file_there;     // a top score file of 150,000 points at the start
        uint32_t before, at; // the game's top score on the third frame (0: none) and at the stop
        const std::string& file;
    } cases[] = {
        {"a new top score, the game program stops", false, false, 0, 0x00234500, new_score},
        {"a new top score, the sound program stops", true, false, 0, 0x00234500, new_score},
        {"a new top score over the file's", false, true, 0, 0x00234500, new_score},
        {"no packed decimal at the stop", false, true, 0, 0xFFFFFFFF, file_score},
        {"no packed decimal at the sound program's stop", true, true, 0, 0xFFFFFFFF,
         file_score},
        {"above seven digits at the stop", false, true, 0, 0x10000000, file_score},
        {"no packed decimal in an earlier frame", false, true, 0x0A000000, 0x00150000,
         file_score},
        {"a new top score, then no packed decimal at the stop", false, true, 0x00234500,
         0xFFFFFFFF, new_score},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp("vorlane_fatal_score");
        ASSERT_FALSE(tmp.path.empty());
        fs::remove(top_score);
        if (c.file_there) write_text(top_score, file_score);
        fs::create_directories(base_folder() + "/replays");
        write_text(kept, "a kept replay\n");
        std::string settings = tmp / "t.ini", said = tmp / "said.txt";
        int code = run_in_bounded_child([&] {
            stderr_to(said);
            stand_in_reset_entry(scoring_stop_entry);
            stop_in_sound_program = c.sound_program;
            score_before_stop = c.before;
            score_at_stop = c.at;
            return run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", settings,
                                  roms});
        });
        std::string text = file_text(said);
        EXPECT_EQ(code, 3) << text;
        EXPECT_EQ(file_text(top_score), c.file);
        EXPECT_NE(file_text(settings).find("fullscreen = on"), std::string::npos)
            << file_text(settings);
        EXPECT_FALSE(fs::exists(base_folder() + "/replays/_active.tmp"));
        EXPECT_EQ(file_text(kept), "a kept replay\n");
        fs::remove(kept);
        fs::remove(top_score);
    }
}

// ---------------------------------------------------------------------------------------------
// The live replay log
// ---------------------------------------------------------------------------------------------

class LiveLogFile : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path.empty());
        folder = tmp / "replays";
        fs::create_directories(folder);
        active = folder + "/_active.tmp";
        snprintf(host.replays_dir, sizeof host.replays_dir, "%s", folder.c_str());
        host.settings.keep_replays = true;
        host.replay_loaded = host.replay_playing = false;
        input_log_init(input_log);
        input_log_restart(input_log, 0x7EFF);
        host.host_frame_counter = 10;
    }
    void TearDown() override {
        replay_discard_live();
        input_log_free(input_log);
        host.replays_dir[0] = 0;
    }
    // Starts the log as a game start does; what it said on standard error.
    std::string start() {
        capture_stderr();
        replay_game_started();
        return captured_stderr();
    }
    TempFolder tmp{"vorlane_live"};
    std::string folder, active;
};

TEST_F(LiveLogFile, ALinkAtTheLogsNameIsNeverFollowed) {
    struct Case {
        const char* what;
        bool link;
    };
    for (const Case& c :
         {Case{"a leftover log is taken", false}, Case{"a link is refused", true}}) {
        SCOPED_TRACE(c.what);
        std::string victim = tmp / "victim.txt";
        write_text(victim, "the player's file\n");
        fs::remove(active);
        if (c.link) fs::create_symlink(victim, active);
        else write_text(active, "an old log\n");
        std::string said = start();
        EXPECT_EQ(replay_live_file_open(), !c.link);
        EXPECT_EQ(file_text(victim), "the player's file\n");
        if (c.link) {
            EXPECT_EQ(said, "vorlane: cannot open " + active +
                                ": Too many levels of symbolic links; "
                                "this game keeps no replay\n");
            EXPECT_TRUE(fs::is_symlink(active));
        } else {
            EXPECT_EQ(said, "");
            replay_discard_live();
            EXPECT_FALSE(fs::exists(active));
        }
        fs::remove(active);
    }
}

TEST_F(LiveLogFile, ASecondRunningCopyKeepsNoReplay) {
    struct Case {
        const char* what;
        bool held;
    };
    for (const Case& c : {Case{"nobody holds it", false}, Case{"another copy holds it", true}}) {
        SCOPED_TRACE(c.what);
        // The other copy's log, open and locked as a running program holds it.
        write_text(active, "-1 DSW 7FFF\n5 INPUTS FFFE\n");
        int other = open(active.c_str(), O_WRONLY);
        ASSERT_GE(other, 0);
        if (c.held) {
            ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
        }
        std::string said = start();
        EXPECT_EQ(replay_live_file_open(), !c.held);
        if (c.held) {
            EXPECT_EQ(said, "vorlane: " + active + " is in use by another running copy; this game "
                                                   "keeps no replay\n");
            EXPECT_EQ(file_text(active), "-1 DSW 7FFF\n5 INPUTS FFFE\n"); // untouched
        } else {
            EXPECT_EQ(said, "");
            EXPECT_EQ(file_text(active).substr(0, 12), "-1 DSW 7EFF\n"); // this copy's own log
        }
        replay_discard_live();
        close(other);
        fs::remove(active);
    }
}

// ---------------------------------------------------------------------------------------------
// Replay files
// ---------------------------------------------------------------------------------------------

// A replay of 64 MB, the most a replay may hold, is read whole; one byte more is refused.
TEST(ReplayFileKind, AFifoOrAHugeFileIsRefusedAtOnce) {
    TempFolder tmp("vorlane_replay_kind");
    ASSERT_FALSE(tmp.path.empty());
    std::string small = tmp / "small.inp", fifo = tmp / "fifo.inp", huge = tmp / "huge.inp",
                largest = tmp / "largest.inp";
    write_text(small, "0 INPUTS FFFE\n");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& path : {huge, largest}) {
        std::ofstream(path, std::ios::binary) << "0 INPUTS FFFE\n";
    }
    // Sparse: no disk used.
    ASSERT_EQ(truncate(huge.c_str(), off_t(64 * 1024 * 1024) + 1), 0);
    ASSERT_EQ(truncate(largest.c_str(), off_t(64 * 1024 * 1024)), 0);
    struct Case {
        std::string path;
        const char* expected; // null: read
    };
    const Case cases[] = {{small, nullptr},
                          {fifo, replay_not_regular},
                          {largest, nullptr},
                          {huge, replay_too_large}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int code = run_in_bounded_child([&] {
            ReplayEvents events;
            const char* error = replay_file_read(c.path.c_str(), events);
            bool read = c.expected || events.count == 1; // a file read gives its one event
            free(events.events);
            return error == c.expected && read ? 0 : 1;
        });
        EXPECT_EQ(code, 0);
    }
}

TEST(ReplayFileKind, InputsFromAFifoEndTheStartUpWithItsReason) {
    std::string roms = synthetic_rom_folder();
    ASSERT_FALSE(roms.empty());
    TempFolder tmp("vorlane_replay_fifo");
    ASSERT_FALSE(tmp.path.empty());
    std::string fifo = tmp / "game.inp", said = tmp / "said.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    int code = run_in_bounded_child([&] {
        stderr_to(said);
        return run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", tmp / "t.ini",
                              "--inputs", fifo, "--frames", "1", roms});
    });
    EXPECT_EQ(code, 1);
    EXPECT_NE(file_text(said).find("vorlane: cannot read " + fifo +
                                  ": replay file is not a regular file\n"),
              std::string::npos)
        << file_text(said);
}

TEST(ReplayListNewest, ThirtyReplaysListTheTwentyNewest) {
    TempFolder tmp("vorlane_replay_list");
    ASSERT_FALSE(tmp.path.empty());
    // Made in an order unlike the names' order, so the folder lists them mixed.
    std::vector<int> days;
    for (int i = 1; i <= 30; ++i) days.push_back((i * 7) % 31);
    for (int day : days) {
        char name[64];
        snprintf(name, sizeof name, "202401%02d-120000-board-0010.inp", day);
        write_text(tmp / name, "");
    }
    char names[replay_list_max][replay_name_size];
    ASSERT_EQ(replay_list_scan(tmp.path.c_str(), names, replay_list_max), 20);
    for (int i = 0; i < 20; ++i) {
        char expected[64];
        snprintf(expected, sizeof expected, "202401%02d-120000-board-0010", 30 - i);
        EXPECT_STREQ(names[i], expected) << i;
    }
}

// ---------------------------------------------------------------------------------------------
// The picture of "--shot"
// ---------------------------------------------------------------------------------------------

TEST(ShotSave, AFailedSaveLeavesThePictureThatWasThere) {
    std::string roms = synthetic_rom_folder();
    ASSERT_FALSE(roms.empty());
    struct Case {
        const char* what;
        bool disk_full;
    };
    for (const Case& c : {Case{"saved", false}, Case{"the disk is full", true}}) {
        SCOPED_TRACE(c.what);
        TempFolder tmp("vorlane_shot");
        ASSERT_FALSE(tmp.path.empty());
        std::string shot = tmp / "m.bmp";
        std::string had = one_pixel_bmp(); // the picture the player had
        write_text(shot, had);
        int code = run_in_bounded_child([&] {
            if (c.disk_full) {
                // No file may grow past 1,000 bytes: the picture's writes fail as on a full disk.
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit = {1000, 1000};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            stand_in_reset_entry(idle_game_entry);
            return run_host_main({"vorlane", "--no-sound", "--settings", tmp / "t.ini", "--shot",
                                  "1", shot, roms});
        });
        std::vector<std::string> left; // beside the settings file, which a full disk refuses too
        for (const auto& e : fs::directory_iterator(tmp.path))
            if (e.path().filename() != "t.ini") left.push_back(e.path().filename());
        if (c.disk_full) {
            EXPECT_NE(code, 0);
            EXPECT_EQ(file_text(shot), had);
        } else {
            EXPECT_EQ(code, 0);
            Bmp bmp;
            EXPECT_TRUE(read_bmp(shot, bmp));
        }
        EXPECT_EQ(left, std::vector<std::string>{"m.bmp"}); // no temporary file is left
    }
}
