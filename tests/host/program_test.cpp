// Whole-program runs of host_main on a synthetic ROM set, with a small test game in place of
// the reset entry, under SDL's dummy video and audio drivers.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "board/m68k.h"
#include "host/host.h"
#include "host/program.h"
#include "host/services.h"
#include "platform/files.h"
#include "updater/internal.h"
#include "tests/host/file_state.h"
#include "tests/support/bounded_child.h"
#include "tests/support/capture.h"
#include "tests/support/replacements/romset.h"
#include "tests/support/replacements/updater.h"
#include "tests/host/file_state.h"
#include "tests/host/program_game.h"
#include "tests/host/program_support.h"
#include "media/recorder.h"

TEST_F(Program, FramesLimitRunsExactlyThatManyFrames) {
    for (auto [limit, frames] : {std::pair{100, 100u}, {1, 1u}, {0, 1u}}) {
        game = TestGame{};
        EXPECT_EQ(run({"--frames", std::to_string(limit)}), 0);
        EXPECT_EQ(game.frames, frames) << limit;
        EXPECT_EQ(host.host_frame_counter, frames) << limit;
        EXPECT_EQ(game.resets, 1u);
    }
}

TEST_F(Program, ShotWritesTheWindowAsBmpAndQuits) {
    struct Case {
        const char* settings;
        int width, height;
    } cases[] = {
        {"", 1280, 720},                               // panels on: the wide window
        {"[video]\npanels = off\n[window]\nscale = 1\n", 240, 320},
    };
    for (const Case& c : cases) {
        game = TestGame{};
        write_text(dir + "/x.ini", c.settings);
        std::string shot = dir + "/s.bmp";
        remove(shot.c_str());
        EXPECT_EQ(run({"--shot", "10", shot, "--frames", "50"}), 0);
        EXPECT_EQ(game.frames, 11u); // frames 0-10; the program quits after the shot
        Bmp bmp;
        ASSERT_TRUE(read_bmp(shot, bmp)) << shot;
        EXPECT_EQ(bmp.width, c.width);
        EXPECT_EQ(bmp.height, c.height);
        if (c.width == 1280) {
            EXPECT_EQ(bmp.pixel(5, 5), 0x060912u); // the dark background in the margin
        }
    }
}

namespace {

// What each frame of a run saw of the audio: SDL's audio subsystem started, a device open.
bool audio_started_in_a_frame = false, audio_open_in_a_frame = false;

void note_audio(uint32_t) {
    audio_started_in_a_frame = audio_started_in_a_frame || SDL_WasInit(SDL_INIT_AUDIO) != 0;
    audio_open_in_a_frame = audio_open_in_a_frame || host.audio_open;
}

} // namespace

// A hidden run has no sound: it starts none of SDL's audio, so no sound server is asked (one
// that cannot be reached would print its error). "--no-sound" starts none either; a shown run
// with the sound setting on opens its device (the control), one with it off starts the
// subsystem but opens no device.
TEST_F(Program, AHiddenRunStartsNoAudio) {
    const std::string shot = dir + "/s.bmp";
    struct Case {
        const char* what;
        std::vector<std::string> options;
        const char* settings;
        bool started, open;
    } cases[] = {
        {"hidden", {"--hidden"}, "", false, false},
        {"a shot", {"--shot", "3", shot}, "", false, false},
        {"hidden with the sound setting off", {"--hidden"}, "[sound]\nenabled = off\n", false,
         false},
        {"hidden, no sound", {"--hidden", "--no-sound"}, "", false, false},
        {"shown", {}, "", true, true},
        {"shown with the sound setting off", {}, "[sound]\nenabled = off\n", true, false},
        {"shown, no sound", {"--no-sound"}, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        game.script = note_audio;
        audio_started_in_a_frame = audio_open_in_a_frame = false;
        write_text(dir + "/x.ini", c.settings);
        std::vector<std::string> args = {"vorlane", "--settings", dir + "/x.ini", "--frames", "5"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(roms);
        std::string err;
        capture_stderr();
        int code = run_host_main(args);
        err = sanitizer_lines_removed(captured_stderr());
        EXPECT_EQ(code, 0) << err;
        EXPECT_GT(game.frames, 2u);
        EXPECT_EQ(audio_started_in_a_frame, c.started);
        EXPECT_EQ(audio_open_in_a_frame, c.open);
        remove(shot.c_str());
    }
}

namespace {

// Frame 2 of the run: the sound board takes the mark of a loaded state (whose data leads it
// until its first run is over: no track plays) and, with `fault`, its program counter is put
// at $2100, the sound RAM (MPR1 0xF8 from the driver's reset), where no code is.
bool plant_fault = false, fault_planted = false;

void load_mark_at_frame_2(uint32_t frame) {
    if (frame != 2) return;
    SoundBoard& board = host.sound_board;
    soundboard_note_loaded(&board);
    if (!plant_fault) return;
    board.cpu.pc = 0x2100;
    fault_planted = board.cpu.mpr[1] == 0xF8 && !h6280_runs_at(&board.cpu);
}

} // namespace

// A reset of the sound board that a loaded state's data led to is said on standard error with
// its address and in the message bar, plain or under a CRT look, as the sound stops: the shot
// of the next frame holds the bar. Marked but with nothing leading the program off its code,
// the run says nothing (the control).
TEST_F(Program, TheSoundBoardsResetAfterALoadIsInTheMessageBar) {
    const std::string shot = dir + "/s.bmp";
    const std::string said = "vorlane: the loaded state's sound program left its code at $2100 "
                             "(physical 0x1F0100): the sound board was reset\n";
    struct Case {
        const char* what;
        bool fault;
        std::vector<std::string> look;
    } cases[] = {
        {"a fault", true, {}},
        {"a fault under the CRT look", true, {"--crt", "arcade"}},
        {"no fault", false, {}},
        {"no fault under the CRT look", false, {"--crt", "arcade"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        game.script = load_mark_at_frame_2;
        plant_fault = c.fault;
        fault_planted = false;
        write_text(dir + "/x.ini", "[video]\npanels = off\n");
        std::vector<std::string> extra = c.look;
        extra.insert(extra.end(), {"--frames", "5", "--shot", "3", shot});
        std::string err;
        EXPECT_EQ(run_capturing_stderr(extra, err), 0) << err;
        EXPECT_EQ(fault_planted, c.fault);
        EXPECT_EQ(err, c.fault ? said : "");
        EXPECT_STREQ(host.message_text, c.fault ? "SOUND BOARD RESET" : "");
        EXPECT_FALSE(soundboard_led_by_state(&host.sound_board));
        EXPECT_EQ(shot_shows_message_bar(shot), c.fault);
        remove(shot.c_str());
    }
}

// A hidden window shows nobody its frames: only the shot and the menu frame are drawn.
TEST_F(Program, HiddenRunPresentsOnlyTheShotAndTheMenuFrame) {
    EXPECT_EQ(run({"--frames", "30"}), 0);
    EXPECT_EQ(host.host_frame_counter, 30u);
    EXPECT_EQ(host.frames_presented, 0u);
    EXPECT_EQ(run({"--menu", "5", "--frames", "30"}), 0);
    EXPECT_EQ(host.frames_presented, 1u);
    std::string shot = dir + "/s.bmp";
    EXPECT_EQ(run({"--menu", "5", "--shot", "12", shot, "--frames", "30"}), 0);
    EXPECT_EQ(host.frames_presented, 2u);
    Bmp bmp;
    EXPECT_TRUE(read_bmp(shot, bmp));
    remove(shot.c_str());
}

TEST_F(Program, StartUpFailuresPrintTheirMessageAndExitWithOne) {
    std::filesystem::create_directory(dir + "/folder.bmp"); // a picture cannot replace it
    std::string missing_set = dir + "/partial";
    SyntheticSetOptions partial;
    partial.omit_rows = 1u << 0 | 1u << 21;
    ASSERT_EQ(write_host_test_set(missing_set, partial), "");
    std::string expected_missing = std::string("vorlane: missing ROM files: ") +
                                   rom_image_table[0].member + ", " +
                                   rom_image_table[21].member + "\n";
    // The program archive cut short: it is named beside the images it held.
    std::string cut_set = dir + "/cut";
    ASSERT_EQ(write_host_test_set(cut_set), "");
    std::string cut_archive = cut_set + "/vorlane.zip";
    struct stat whole;
    ASSERT_EQ(stat(cut_archive.c_str(), &whole), 0);
    ASSERT_EQ(truncate(cut_archive.c_str(), whole.st_size / 2), 0);
    std::string expected_cut = "vorlane: the archive " + cut_archive +
                               " is damaged (cut short or corrupt)\nvorlane: missing ROM files: ";
    for (int row = 0; row < 6; ++row)
        expected_cut += std::string(row ? ", " : "") + rom_image_table[row].member;
    expected_cut += "\n";
    // A folder whose archive paths would pass 1,023 characters: named, not searched (its one
    // name, longer than a name may be, cannot be looked at either).
    std::string deep = dir + "/" + std::string(1020 - dir.size() - 1, 'd');
    std::string expected_deep = "vorlane: cannot look at " + deep + ": File name too long (the "
                                "ROM set is searched for elsewhere)\nvorlane: the paths in " +
                                deep + " are too long to search (at most 1023 characters)\n"
                                "vorlane: missing ROM files: ";
    for (int row = 0; row < rom_image_count; ++row)
        expected_deep += std::string(row ? ", " : "") + rom_image_table[row].member;
    expected_deep = expected_deep.substr(0, expected_deep.find("files: ") + 7 + 511) + "\n";
    // Program images packed by methods the reader cannot unpack: each member is named with its
    // method, by its common name or else by its number.
    std::string packed_set = dir + "/packed";
    ASSERT_EQ(write_host_test_set(packed_set), "");
    std::array<std::vector<uint8_t>, 22> images;
    ASSERT_EQ(synthetic_images(SyntheticSetOptions{}, images), "");
    std::vector<ZipMember> program_members(6);
    for (int row = 0; row < 6; ++row) {
        program_members[row].name = rom_image_table[row].member;
        program_members[row].data = images[row];
    }
    program_members[0].name = "packed/first.bin";
    program_members[0].method = 12;
    program_members[1].method = 3;
    ASSERT_EQ(write_file(packed_set + "/vorlane.zip", zip_archive(program_members)), "");
    std::string holds = "vorlane: the archive " + packed_set + "/vorlane.zip holds ";
    std::string expected_packed =
        holds + "packed/first.bin packed by bzip2, which this program cannot unpack\n" + holds +
        rom_image_table[1].member + " packed by method 3, which this program cannot unpack\n" +
        "vorlane: missing ROM files: " + rom_image_table[0].member + ", " +
        rom_image_table[1].member + "\n";
    // Program images whose members are stored with a packed size other than their size (the
    // second one deflated, called stored): each member is named as damaged.
    std::string sizes_set = dir + "/sizes";
    ASSERT_EQ(write_host_test_set(sizes_set), "");
    program_members[0].method = program_members[1].method = 0;
    program_members[0].compressed_size = uint32_t(images[0].size() - 1);
    program_members[1].payload = deflate_fixed(images[1].data(), images[1].size());
    ASSERT_EQ(write_file(sizes_set + "/vorlane.zip", zip_archive(program_members)), "");
    std::string damaged = "vorlane: the archive " + sizes_set + "/vorlane.zip is damaged: its "
                          "member ";
    std::string expected_sizes =
        damaged + "packed/first.bin is stored with a packed size other than its size\n" +
        damaged + rom_image_table[1].member +
        " is stored with a packed size other than its size\n" +
        "vorlane: missing ROM files: " + rom_image_table[0].member + ", " +
        rom_image_table[1].member + "\n";
    struct Case {
        std::vector<std::string> args;
        bool with_roms;
        std::string message;
    } cases[] = {
        {{missing_set}, false, expected_missing},
        {{cut_set}, false, expected_cut},
        {{packed_set}, false, expected_packed},
        {{sizes_set}, false, expected_sizes},
        {{deep}, false, expected_deep},
        {{"--inputs", dir + "/none.inp"}, true,
         "vorlane: cannot read " + dir + "/none.inp: No such file or directory\n"},
        {{"--inputs", ""}, true, "vorlane: cannot read \"\": the path is empty\n"},
        {{"--shot", "2", dir + "/no/such/folder/s.bmp"}, true,
         "vorlane: cannot write " + dir + "/no/such/folder/s.bmp: No such file or directory\n"},
        {{"--shot", "2", dir + "/folder.bmp"}, true,
         "vorlane: cannot write " + dir + "/folder.bmp: Is a directory\n"},
        {{"--frames", "-5"}, true,
         "vorlane: --frames needs a frame number of 0 or more (at most 2147483647), not \"-5\"\n"},
        {{"--menu", "x"}, true,
         "vorlane: --menu needs a frame number of 0 or more (at most 2147483647), not \"x\"\n"},
        {{"--shot", "50", dir + "/s.bmp", "--frames", "50"}, true,
         "vorlane: --shot 50 is never reached: --frames 50 ends the run first\n"},
        {{"--frames", "0", "--shot", "1", dir + "/s.bmp"}, true,
         "vorlane: --shot 1 is never reached: --frames 0 ends the run first\n"},
    };
    for (const Case& c : cases) {
        std::string err;
        int code = run_capturing_stderr(c.args, err, c.with_roms);
        EXPECT_EQ(code, 1) << c.message;
        EXPECT_EQ(err, c.message);
    }
}

// A ROM path on the command line that names nothing, or is empty, is said so, and the set is
// found in the next place of the search (here the settings' ROM folder); a path that is there
// says nothing.
TEST_F(Program, AMissingRomPathIsNamedAndTheSearchGoesOn) {
    write_text(dir + "/x.ini", "[files]\nrom = " + roms + "\n");
    std::string long_name = dir + "/" + std::string(300, 'n') + ".zip";
    struct Case {
        std::string path, said;
    };
    const Case cases[] = {
        {dir + "/nowhere.zip", "vorlane: no file or folder at " + dir +
                                   "/nowhere.zip (the ROM set is searched for elsewhere)\n"},
        {dir + "/nowhere", "vorlane: no file or folder at " + dir +
                               "/nowhere (the ROM set is searched for elsewhere)\n"},
        {long_name, "vorlane: cannot look at " + long_name +
                        ": File name too long (the ROM set is searched for elsewhere)\n"},
        {"", "vorlane: cannot look at \"\": the path is empty (the ROM set is searched for "
             "elsewhere)\n"},
        {roms, ""},
        {dir, ""}, // there, though it holds no set
    };
    for (const Case& c : cases) {
        game = TestGame{};
        std::string err;
        EXPECT_EQ(run_capturing_stderr({"--frames", "1", c.path}, err, false), 0) << c.path;
        EXPECT_EQ(err, c.said);
        EXPECT_EQ(game.frames, 1u) << c.path;
    }
}

TEST_F(Program, ShotOnTheLastFrameOfTheRunIsTaken) {
    for (auto [shot, limit, frames] : {std::tuple{49, 50, 50u}, {0, 0, 1u}, {0, 1, 1u}}) {
        game = TestGame{};
        std::string path = dir + "/s" + std::to_string(shot) + ".bmp";
        EXPECT_EQ(run({"--shot", std::to_string(shot), path, "--frames", std::to_string(limit)}),
                  0);
        EXPECT_EQ(game.frames, frames) << shot << " " << limit;
        Bmp bmp;
        EXPECT_TRUE(read_bmp(path, bmp)) << shot << " " << limit;
    }
}

// A run whose screenshot cannot be written ends with code 1 through the shutdown of any quit,
// as one whose screenshot is written ends with 0: the unkept live replay log is removed and
// the settings are saved (here a fullscreen toggle the menu never saw).
TEST_F(Program, AShotThatCannotBeWrittenLeavesThroughTheShutDown) {
    struct Case {
        std::string shot;
        int code;
    } cases[] = {
        {dir + "/s.bmp", 0},
        {dir + "/no/such/folder/s.bmp", 1},
    };
    std::string active = base_folder() + "/replays/_active.tmp";
    for (const Case& c : cases) {
        game = TestGame{};
        game.script = [](uint32_t frame) {
            if (frame != 2) return;
            host.settings.fullscreen = true;
            host.settings.keep_replays = true;
            replay_game_started();
            if (!replay_live_file_open()) ADD_FAILURE() << "no live replay log to leave behind";
        };
        std::remove((dir + "/x.ini").c_str());
        std::string err;
        EXPECT_EQ(run_capturing_stderr({"--shot", "5", c.shot}, err), c.code) << c.shot << err;
        EXPECT_EQ(game.frames, 6u) << c.shot;
        EXPECT_FALSE(std::filesystem::exists(active)) << c.shot;
        EXPECT_NE(read_file(dir + "/x.ini").find("fullscreen = on"), std::string::npos) << c.shot;
    }
}

// The frame rate is measured over running frames only: after the loop stood still (a pause,
// the menu) or ran a long unseen run in a pass (a state load), the measurement starts again
// from the pass that goes on; a pass that runs on counts into the measurement it is in.
TEST_F(Program, TheFrameRateIsMeasuredAfreshWhenTheLoopGoesOn) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> args = {"vorlane", "--hidden", "--no-sound", "--settings",
                                     dir + "/x.ini", roms};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(start_up(int(args.size()), argv.data()), 0);
    // Counter ticks of a second as the loop is told them, so many that half a second never
    // passes during the case: a measurement is begun afresh only when the loop goes on after
    // standing still, however slowly the passes run.
    double frequency = 1e18;
    struct Case {
        const char* what;
        bool* stood_still; // set for two passes, then cleared
        bool load;
        bool afresh;
    } cases[] = {
        {"running on", nullptr, false, false},
        {"a pause ends", &host.paused, false, true},
        {"the menu closes", &host.menu_open, false, true},
        {"a state load", nullptr, true, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(run_frame(frequency)) << c.what;
        int32_t frames = host.fps_frames;
        uint64_t start = host.fps_start, since = SDL_GetPerformanceCounter();
        if (c.stood_still) {
            *c.stood_still = true;
            ASSERT_TRUE(run_frame(frequency)) << c.what;
            since = SDL_GetPerformanceCounter(); // the last pass that stands still
            ASSERT_TRUE(run_frame(frequency)) << c.what;
            *c.stood_still = false;
        }
        if (c.load) push_key(SDL_SCANCODE_F7); // loaded or refused, slot 1
        capture_stderr();
        ASSERT_TRUE(run_frame(frequency)) << c.what;
        captured_stderr();
        if (c.afresh) {
            EXPECT_EQ(host.fps_frames, 1) << c.what;
            EXPECT_GE(host.fps_start, since) << c.what;
        } else {
            EXPECT_EQ(host.fps_frames, frames + 1) << c.what;
            EXPECT_EQ(host.fps_start, start) << c.what;
        }
    }
    shut_down(argv.data());
}

TEST_F(Program, UnknownOptionsAndRefusedSettingsAreNamedAndTheRunGoesOn) {
    // The settings file a link to a device: neither read (it never ends) nor replaced.
    std::string zero = dir + "/zero.ini";
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    std::string err;
    std::vector<std::string> args = {"vorlane", "--hidden", "--no-sound", "--settings", zero,
                                     "--help", "--frames", "3", roms, "--record"};
    capture_stderr();
    int code = run_host_main(args);
    err = sanitizer_lines_removed(captured_stderr());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(err, "vorlane: ignoring unknown option --help\n"
                   "vorlane: ignoring option --record without its value\n"
                   "vorlane: settings file is not a regular file: " + zero +
                   " (the default settings are used and not saved)\n");
    EXPECT_EQ(game.frames, 3u);
    EXPECT_EQ(host.settings.volume, 100); // the defaults
    struct stat info;
    ASSERT_EQ(lstat(zero.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat("/dev/zero", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// A start removes what a killed run left half-written where the program saves: a temporary
// of a save unchanged for the age limit, in the settings file's folder and in the replays
// folder, goes; one just made (a running program's) stays.
TEST_F(Program, TemporariesAKilledRunLeftGoAtTheStart) {
    std::string replays = base_folder() + "/replays";
    std::filesystem::create_directories(replays);
    const time_t old = time(nullptr) - abandoned_temporary_seconds - 60;
    struct Case {
        std::string path;
        bool made_old, removed;
    };
    const Case cases[] = {{dir + "/vorlane-00000000abcd.tmp", true, true},
                          {dir + "/vorlane-00000000abce.tmp", false, false},
                          {replays + "/vorlane-00000000abcf.tmp", true, true}};
    for (const Case& c : cases) {
        write_text(c.path, "half");
        timespec times[2] = {{old, 0}, {old, 0}};
        if (c.made_old) {
            ASSERT_EQ(utimensat(AT_FDCWD, c.path.c_str(), times, 0), 0);
        }
    }
    EXPECT_EQ(run({"--frames", "1"}), 0);
    for (const Case& c : cases) {
        EXPECT_EQ(std::filesystem::exists(c.path), !c.removed) << c.path;
        std::filesystem::remove(c.path);
    }
}

TEST_F(Program, TopScoreIsRestoredAndKept) {
    std::string path = base_folder() + "/vorlane.hi";
    struct Case {
        bool file_present;
        std::string file;
        uint32_t reached;  // the top score the game reaches at frame 5
        uint32_t in_ram;   // the game's top score after the run
        std::string after; // the file after the run
    } cases[] = {
        {false, "", 0x00250000, 0x00250000, std::string("\x00\x25\x00\x00", 4)},
        {true, std::string("\x00\x99\x00", 3), 0x00120000, 0x00120000,
         std::string("\x00\x12\x00\x00", 4)}, // a short file counts as none
        {true, std::string("\x00\x30\x00\x00", 4), 0x00200000, 0x00300000,
         std::string("\x00\x30\x00\x00", 4)}, // restored; a lower game score never overwrites it
        {true, std::string("\x00\x30\x00\x00", 4), 0x00400000, 0x00400000,
         std::string("\x00\x40\x00\x00", 4)},
        {true, std::string("\x00\x05\x00\x00", 4), 0x00100000, 0x00100000,
         std::string("\x00\x05\x00\x00", 4)}, // not above the default: never restored
        {true, std::string("\x09\x99\x99\x99", 4), 0x00200000, 0x09999999,
         std::string("\x09\x99\x99\x99", 4)}, // the score cap itself is restored
        // Values the game could never write count as no file: ignored, then replaced.
        {true, std::string("\x10\x00\x00\x00", 4), 0x00200000, 0x00200000,
         std::string("\x00\x20\x00\x00", 4)}, // packed BCD above the cap
        {true, std::string("\x00\x3A\x00\x00", 4), 0x00200000, 0x00200000,
         std::string("\x00\x20\x00\x00", 4)}, // a digit above 9
        {true, std::string("\xFF\xFF\xFF\xFF", 4), 0x00100000, 0x00100000,
         std::string("\xFF\xFF\xFF\xFF", 4)}, // nothing above the default to keep
    };
    static uint32_t reached;
    for (const Case& c : cases) {
        game = TestGame{};
        remove(path.c_str());
        if (c.file_present) write_text(path, c.file);
        reached = c.reached;
        game.script = [](uint32_t frame) {
            if (frame == 0) write_top_score(0x00100000); // the game's power-on value
            if (frame == 5 && reached > read_top_score()) write_top_score(reached);
        };
        EXPECT_EQ(run({"--frames", "10"}), 0);
        EXPECT_EQ(read_top_score(), c.in_ram) << c.reached;
        EXPECT_EQ(read_file(path), c.after) << c.reached;
    }
    remove(path.c_str());
}

TEST_F(Program, HotkeysBoardResetAndStateSlot) {
    game.script = [](uint32_t frame) {
        if (game.resets == 1 && frame == 5) push_key(SDL_SCANCODE_F3);
        if (game.resets == 2 && frame == 2) {
            for (int i = 0; i < 8; ++i) push_key(SDL_SCANCODE_F6); // eight steps come back to 1
            push_key(SDL_SCANCODE_F6);
        }
    };
    EXPECT_EQ(run({"--frames", "20"}), 0);
    EXPECT_EQ(game.resets, 2u);
    EXPECT_EQ(game.frames, 20u); // the counter restarted at the reset
    EXPECT_GT(game.total_frames, 20u);
    EXPECT_EQ(host.settings.state_slot, 2);
    EXPECT_STREQ(host.message_text, "STATE SLOT 2");
}

// Closing the window, or the quit key, during a long state load: the run forward stops at its
// report of frame 1,024, and the program ends without playing another frame, its frame count as
// before. The quit key is decided as the frame loop will meet it, with the menu closed: behind
// a menu key the menu opens, and a second Escape closes it again before the quit key.
TEST_F(Program, AQuitDuringALongLoadEndsTheProgramWithoutAnotherFrame) {
    struct Case {
        const char* what;
        std::vector<SDL_Scancode> keys; // none: the window is closed
    };
    const Case cases[] = {
        {"the window is closed", {}},
        {"the quit key", {SDL_SCANCODE_F10}},
        {"the menu opened and closed, then the quit key",
         {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_F10}},
    };
    static const Case* now;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now = &c;
        game = TestGame{};
        write_text(dir + "/x.ini", "[keyboard]\nquit = F10\n");
        game.script = [](uint32_t frame) {
            if (game.resets == 1 && frame == 1100) push_key(SDL_SCANCODE_F5);
            if (game.resets == 1 && frame == 1200) push_key(SDL_SCANCODE_F7);
            if (game.resets == 2 && frame == 500) {
                if (now->keys.empty()) push_quit();
                for (SDL_Scancode key : now->keys) push_key(key);
            }
        };
        EXPECT_EQ(run({"--frames", "3000"}), 0);
        EXPECT_EQ(game.resets, 2u);
        EXPECT_EQ(game.frames, 1024u);
        EXPECT_EQ(game.total_frames, 1201u + 1024u);
        EXPECT_EQ(host.host_frame_counter, 1201u);
    }
}

// A key that goes down and up between two frames is never seen held in SDL's keyboard state;
// it counts as pressed for the next frame, and the input log of a state saved later holds
// that frame's press and the next frame's release.
uint16_t tap_seen[16];
SDL_Scancode tap_key;

TEST_F(Program, AKeyTappedBetweenFramesPressesTheNextFrame) {
    struct Case {
        SDL_Scancode key; // SDL_SCANCODE_UNKNOWN: no tap
        uint16_t pressed;  // the inputs word of frame 4
    } cases[] = {
        {SDL_SCANCODE_LCTRL, 0xFFEF},
        {SDL_SCANCODE_1, 0xFF7F},
        {SDL_SCANCODE_UNKNOWN, 0xFFFF},
    };
    std::string slot = base_folder() + "/states/slot1.state";
    for (const Case& c : cases) {
        game = TestGame{};
        memset(tap_seen, 0, sizeof tap_seen);
        tap_key = c.key;
        game.script = [](uint32_t frame) {
            if (frame < 16) tap_seen[frame] = game.inputs_seen;
            if (frame == 3 && tap_key != SDL_SCANCODE_UNKNOWN) {
                push_key(tap_key);
                push_key_up(tap_key);
            }
            if (frame == 8) push_key(SDL_SCANCODE_F5);
        };
        std::remove(slot.c_str());
        ASSERT_EQ(run({"--frames", "12"}), 0);
        for (int f = 0; f < 12; ++f)
            EXPECT_EQ(tap_seen[f], f == 4 ? c.pressed : 0xFFFF) << c.key << " " << f;
        std::string state = read_file(slot);
        ASSERT_GE(state.size(), 12896u) << c.key;
        std::vector<std::tuple<uint32_t, uint16_t, uint16_t>> log;
        for (size_t at = 12896; at + 8 <= state.size(); at += 8) {
            auto byte = [&](size_t i) { return uint32_t(uint8_t(state[at + i])); };
            log.emplace_back(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24,
                             uint16_t(byte(4) | byte(5) << 8), uint16_t(byte(6) | byte(7) << 8));
        }
        std::vector<std::tuple<uint32_t, uint16_t, uint16_t>> expected;
        if (c.pressed != 0xFFFF) expected = {{4, 0, c.pressed}, {5, 0, 0xFFFF}};
        EXPECT_EQ(log, expected) << c.key;
    }
    std::remove(slot.c_str());
}

// Without XDG_RUNTIME_DIR and without a display a hidden run starts and says nothing: no line
// from a display library the player can do nothing about.
TEST_F(Program, NoRuntimeFolderAndNoDisplayPrintNothing) {
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    } saved[] = {{"XDG_RUNTIME_DIR", "", false}, {"DISPLAY", "", false},
                 {"WAYLAND_DISPLAY", "", false}, {"SDL_VIDEODRIVER", "", false},
                 {"SDL_AUDIODRIVER", "", false}};
    for (Saved& s : saved) {
        const char* v = getenv(s.name);
        s.set = v != nullptr;
        if (v) s.value = v;
        unsetenv(s.name);
    }
    capture_stderr();
    std::vector<std::string> args = {"vorlane", "--hidden", "--no-sound", "--settings",
                                     dir + "/x.ini", "--frames", "2", roms};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // In a child of its own: SDL's probe of the display libraries, which find no display here,
    // leaves allocations of libraries it unloads again, which the leak check at the end of the
    // test program would report against no module at all.
    int code = run_in_bounded_child([&] { return host_main(int(args.size()), argv.data()); });
    std::string err = sanitizer_lines_removed(captured_stderr());
    for (const Saved& s : saved)
        if (s.set) setenv(s.name, s.value.c_str(), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(err, "");
}

namespace {

// The listening socket of a release service that takes the connection and never answers.
int silent_service = -1;
int taken_connection = -1;
bool service_was_reached = false;

// In place of the ROM set's first allocation, the start-up's step after the release check
// starts: once the check has connected to the silent service (or has ended without it), the
// allocation fails and the start-up ends there. No clock decides when: the check is caught
// waiting for an answer however slowly it got there.
void* fail_once_the_check_waits(size_t) {
    while (!service_was_reached && updater_state() == updater_checking) {
        pollfd ready = {silent_service, POLLIN, 0};
        if (poll(&ready, 1, 5) == 1) {
            // Taken and then left unanswered: the check stands in its secure handshake.
            taken_connection = accept4(silent_service, nullptr, nullptr, SOCK_CLOEXEC);
            pollfd hello = {taken_connection, POLLIN, 0};
            while (taken_connection >= 0 && poll(&hello, 1, -1) < 0) {
            }
            service_was_reached = taken_connection >= 0;
        }
    }
    return nullptr;
}

} // namespace

// A start-up that ends early stops the release check first, even when the release service
// takes the connection and never answers: the check thread has ended when the program returns.
TEST_F(Program, EarlyExitStopsTheReleaseCheck) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::string service = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    updater_reset();
    updater_set_service_address(service.c_str());
    silent_service = listener;
    service_was_reached = false;
    romset_allocate_stand_in = fail_once_the_check_waits;
    std::string err;
    // Shown (not hidden), so the check starts; the failed allocation ends the start-up.
    capture_stderr();
    int code = run_host_main({"vorlane", "--no-sound", "--update-test", "--settings",
                              dir + "/x.ini", roms});
    err = sanitizer_lines_removed(captured_stderr());
    romset_allocate_stand_in = nullptr;
    EXPECT_TRUE(service_was_reached) << "the check never connected";
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, ""); // a failed allocation of the ROM set ends the start-up silently
    EXPECT_EQ(updater_record.check_thread, nullptr); // joined
    EXPECT_EQ(updater_state(), updater_error);       // it ended, cut off, before the return
    updater_set_service_address(nullptr);
    updater_reset();
    if (taken_connection >= 0) close(taken_connection);
    taken_connection = -1;
    close(listener);
}

TEST_F(Program, BoardSeesSettingsAndIdleInputs) {
    write_text(dir + "/x.ini", "[game]\nlives = 4\n");
    EXPECT_EQ(run({"--frames", "3"}), 0);
    EXPECT_EQ(game.dsw_seen, 0x7EFF);
    EXPECT_EQ(game.inputs_seen, 0xFFFF);
    EXPECT_EQ(game.system_seen, 0x0007);
}

TEST_F(Program, LostFramesSpeedrunAndSoundCommands) {
    game.script = [](uint32_t frame) {
        if (frame == 10) ram_write16(0xFEC54A, 0xFFFF); // a game starts
        if (frame == 10) ram_write8(0xFEC5A9, 1);       // with player 1 in it
        if (frame == 20) ram_write16(0xFF9DDE, 0xFFFF); // demo play does not count
        if (frame == 25) ram_write16(0xFF9DDE, 0);
        if (frame == 40) ram_write16(0xFEC54A, 0);      // the game ends
        if (frame == 30) bus_write16(0xFF4260, 0x0012); // a sound command
        if (frame == 50) {
            // The interrupt masked into frame 53: frames 51 and 52 take none.
            m68k_write_sr(0x2700);
            uint64_t end = frame_start_cycle(board_state.board_frame_number + 3) + 8;
            while (board_runtime.cycle_counter < end) cycle_charge_fixed(4, 0);
            m68k_write_sr(0x2000);
        }
    };
    EXPECT_EQ(run({"--frames", "60"}), 0);
    EXPECT_EQ(host.sound_board.latch, 0x12);
    SpeedrunReading r = speedrun_get();
    EXPECT_EQ(r.state, 2);
    EXPECT_EQ(r.elapsed, 14u); // frames 25-39 in game, ended at 40
    EXPECT_EQ(host.lost_frame_total, 2);
    EXPECT_EQ(host.lost_frame_ring[51], 1);
    EXPECT_EQ(host.lost_frame_ring[52], 1);
    EXPECT_EQ(host.lost_frame_ring[0], 0); // no interrupt yet, but nothing lost before the first
}

// F11 switches the open window to desktop full screen and back, and the setting it leaves is
// the one written at the end; a run that starts with it on opens the window full screen.
TEST_F(Program, FullscreenKeySwitchesTheOpenWindow) {
    struct Case {
        bool before, after;
    };
    static bool seen[2];
    for (Case c : {Case{false, true}, Case{true, false}}) {
        game = TestGame{};
        seen[0] = seen[1] = !c.before;
        game.script = [](uint32_t frame) {
            bool full = (SDL_GetWindowFlags(host.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                        SDL_WINDOW_FULLSCREEN_DESKTOP;
            if (frame == 2) seen[0] = full;
            if (frame == 5) push_key(SDL_SCANCODE_F11);
            if (frame == 8) seen[1] = full;
        };
        EXPECT_EQ(run_host_main({"vorlane", "--no-sound", "--settings", dir + "/x.ini", "--frames",
                                 "10", roms}),
                  0);
        EXPECT_EQ(seen[0], c.before) << c.before;
        EXPECT_EQ(seen[1], c.after) << c.before;
        EXPECT_EQ(host.settings.fullscreen, c.after) << c.before;
        std::string written = read_file(dir + "/x.ini");
        EXPECT_NE(written.find(c.after ? "\nfullscreen = on\n" : "\nfullscreen = off\n"),
                  std::string::npos)
            << written;
    }
}

// The archives the player cannot read, reached by the name given on the command line and again
// by the absolute one the settings hold, are each named once. The run is the unprivileged user
// 65534's, in a child process working in the test's folder.
TEST_F(Program, AnUnreadableArchiveReachedByTwoNamesIsNamedOnce) {
    std::string all;
    for (int row = 0; row < rom_image_count; ++row)
        all += std::string(row ? ", " : "") + rom_image_table[row].member;
    TempFolder run("vorlane_two_names");
    ASSERT_FALSE(run.path.empty());
    SyntheticSetOptions options;
    options.layout = SyntheticLayout::archives;
    ASSERT_EQ(write_host_test_set(run / "set", options), "");
    for (const char* name : {"set/vorlane.zip", "set/skyrondo.zip"})
        ASSERT_EQ(chmod((run / name).c_str(), 0000), 0) << name;
    write_text(run / "x.ini", "[files]\nrom = " + run.path + "/set\n");
    ASSERT_EQ(chmod((run / "x.ini").c_str(), 0666), 0); // the player's to save
    std::string said = run / "said.txt";
    int code = run_in_bounded_child([&] {
        int fd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 2) < 0) return 90;
        close(fd);
        if (chdir(run.path.c_str()) != 0) return 91;
        if (!become_unprivileged()) return 92;
        return run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", "x.ini",
                              "--frames", "1", "set"});
    });
    std::string text = sanitizer_lines_removed(read_file(said));
    EXPECT_EQ(code, 1) << text;
    EXPECT_EQ(text, "vorlane: cannot read set/vorlane.zip: Permission denied\n"
                    "vorlane: cannot read set/skyrondo.zip: Permission denied\n"
                    "vorlane: missing ROM files: " + all.substr(0, 511) + "\n");
}

// A ROM set the player cannot read is missing, and each place of the search that stands there
// but cannot be opened or entered is named with its reason before the list: archives closed to
// everyone (mode 000 stops their owner too), in a folder or named on the command line, and a
// set folder nobody may enter. The control: the same set readable is played. Each run is in a
// child process working in the test's folder, as the unprivileged user 65534 where the test
// runs as the superuser, whom permissions do not stop (become_unprivileged).
TEST_F(Program, ARomSetThePlayerCannotReadIsNamedAndMissing) {
    std::string all;
    for (int row = 0; row < rom_image_count; ++row)
        all += std::string(row ? ", " : "") + rom_image_table[row].member;
    all = all.substr(0, 511);
    std::string program;
    for (int row = 0; row < 6; ++row)
        program += std::string(row ? ", " : "") + rom_image_table[row].member;
    struct Case {
        const char* what;
        SyntheticLayout layout;
        const char* closed; // from the set's folder
        mode_t mode;
        const char* given; // the place on the command line
        int code;
        std::string said;
    } cases[] = {
        {"archives beside each other", SyntheticLayout::archives, "vorlane.zip skyrondo.zip",
         0000, "set", 1,
         "vorlane: cannot read set/vorlane.zip: Permission denied\n"
         "vorlane: cannot read set/skyrondo.zip: Permission denied\n"
         "vorlane: missing ROM files: " + all + "\n"},
        {"an archive named on the command line", SyntheticLayout::archives, "vorlane.zip", 0000,
         "set/vorlane.zip", 1,
         "vorlane: cannot read set/vorlane.zip: Permission denied\n"
         "vorlane: missing ROM files: " + all + "\n"},
        {"a set folder", SyntheticLayout::set_folders, "vorlane", 0000, "set", 1,
         "vorlane: cannot enter the folder set/vorlane: Permission denied\n"
         "vorlane: missing ROM files: " + program + "\n"},
        {"all readable", SyntheticLayout::archives, "vorlane.zip skyrondo.zip", 0644, "set", 0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder run("vorlane_closed_set");
        ASSERT_FALSE(run.path.empty());
        SyntheticSetOptions options;
        options.layout = c.layout;
        ASSERT_EQ(write_host_test_set(run / "set", options), "");
        std::istringstream names(c.closed);
        for (std::string name; names >> name;)
            ASSERT_EQ(chmod((run / "set/" + name).c_str(), c.mode), 0) << name;
        std::string said = run / "said.txt";
        int code = run_in_bounded_child([&] {
            int fd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0) return 90;
            close(fd);
            if (chdir(run.path.c_str()) != 0) return 91;
            if (!become_unprivileged()) return 92;
            return run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", "x.ini",
                                  "--frames", "1", c.given});
        });
        std::string text = sanitizer_lines_removed(read_file(said));
        EXPECT_EQ(code, c.code) << text;
        EXPECT_EQ(text, c.said);
        chmod((run / "set/vorlane").c_str(), 0755);
    }
}
