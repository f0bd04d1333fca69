#include <gtest/gtest.h>

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/settings.h"
#include "tests/host/file_state.h"
#include "tests/support/bounded_child.h"
#include "tests/support/capture.h"
#include "tests/support/temp_folder.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The names in a folder other than "." and "..".
int entry_count(const std::string& folder) {
    int entries = 0;
    for (DIR* d = opendir(folder.c_str()); d;) {
        dirent* e = readdir(d);
        if (!e) {
            closedir(d);
            break;
        }
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) ++entries;
    }
    return entries;
}

Settings defaults() {
    Settings s;
    settings_defaults(s);
    return s;
}

// Loads `text` as a whole file over the defaults.
Settings load_text(const std::string& text) {
    Settings s = defaults();
    TempFolder tmp;
    if (tmp.path.empty()) return s;
    std::string path = tmp / "v.ini";
    write_file(path, text);
    EXPECT_EQ(settings_load(s, path.c_str(), nullptr), nullptr);
    return s;
}

const char* const default_file =
    "; Vorlane Trevik settings\n"
    "\n"
    "[game]\n"
    "accuracy = mame\n"
    "lives = 3\n"
    "difficulty = normal\n"
    "players = 2\n"
    "coin_a = 1 coin 1 credit\n"
    "coin_b = 1 coin 1 credit\n"
    "two_credits = off\n"
    "split_chutes = off\n"
    "shot_to_start = off\n"
    "demo_sounds = on\n"
    "flip_screen = off\n"
    "keep_high_scores = on\n"
    "keep_replays = on\n"
    "check_updates = on\n"
    "speedrun_timer = on\n"
    "\n"
    "[window]\n"
    "scale = 3\n"
    "fullscreen = off\n"
    "\n"
    "[video]\n"
    "aspect = 3:4\n"
    "scaling = fit\n"
    "smooth = off\n"
    "crt = off\n"
    "recording = 1080p\n"
    "vsync = on\n"
    "panels = on\n"
    "sync = board\n"
    "\n"
    "[sound]\n"
    "enabled = on\n"
    "volume = 100\n"
    "latency = 50\n"
    "\n"
    "[files]\n"
    "rom = \n"
    "\n"
    "[keyboard]\n"
    "p1_up = Up\n"
    "p1_down = Down\n"
    "p1_left = Left\n"
    "p1_right = Right\n"
    "p1_shot = Left Ctrl, Z\n"
    "p1_ball = Left Alt, X\n"
    "start1 = 1\n"
    "coin1 = 5\n"
    "p2_up = R\n"
    "p2_down = F\n"
    "p2_left = D\n"
    "p2_right = G\n"
    "p2_shot = A\n"
    "p2_ball = S\n"
    "start2 = 2\n"
    "coin2 = 6\n"
    "p3_up = I\n"
    "p3_down = K\n"
    "p3_left = J\n"
    "p3_right = L\n"
    "p3_shot = U\n"
    "p3_ball = O\n"
    "coin3 = 7\n"
    "service = 9\n"
    "menu = Escape, F1\n"
    "pause = P, Pause\n"
    "save_state = F5\n"
    "load_state = F7\n"
    "state_slot = F6\n"
    "reset = F3\n"
    "fullscreen = F11\n"
    "record = F12\n"
    "quit = \n"
    "\n"
    "[gamepad]\n"
    "left_stick = on\n"
    "stick_deadzone = 30\n"
    "menu = guide, leftshoulder\n"
    "p1_up = dpup\n"
    "p1_down = dpdown\n"
    "p1_left = dpleft\n"
    "p1_right = dpright\n"
    "p1_shot = x, b\n"
    "p1_ball = a\n"
    "start1 = start\n"
    "coin1 = back\n"
    "p2_up = dpup\n"
    "p2_down = dpdown\n"
    "p2_left = dpleft\n"
    "p2_right = dpright\n"
    "p2_shot = x, b\n"
    "p2_ball = a\n"
    "start2 = start\n"
    "coin2 = back\n"
    "p3_up = dpup\n"
    "p3_down = dpdown\n"
    "p3_left = dpleft\n"
    "p3_right = dpright\n"
    "p3_shot = x, b\n"
    "p3_ball = a\n"
    "coin3 = back, start\n"
    "service = \n";

} // namespace

TEST(Settings, MissingFileIsCreatedWithTheDefaultsByteForByte) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string path = tmp / "vorlane.ini";
    Settings s = defaults();
    bool created = false;
    EXPECT_EQ(settings_load(s, path.c_str(), &created), nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(read_file(path), default_file);
}

TEST(Settings, UnwritableMissingFileReportsAndKeepsDefaults) {
    Settings s = defaults();
    bool created = true;
    EXPECT_STREQ(settings_load(s, "/nonexistent-folder/x/vorlane.ini", &created),
                 "cannot write settings file");
    EXPECT_FALSE(created);
    Settings d = defaults();
    EXPECT_EQ(memcmp(&s, &d, sizeof s), 0);
}

TEST(Settings, EveryFieldReadsBackAsSaved) {
    Settings s = defaults();
    s.dip_word = 0x0000 | 0x0200 | 0x0400 | 0x0005 | 0x0018 | 0x1000; // some of every switch
    s.accuracy = 1;
    s.keep_high_scores = false;
    s.keep_replays = false;
    s.check_updates = false;
    s.speedrun_timer = false;
    s.scale = 8;
    s.fullscreen = true;
    s.aspect = 1;
    s.scaling = 2;
    s.smooth = true;
    s.crt = 3;
    s.recording = 2;
    s.vsync = false;
    s.panels = false;
    s.sync = 1;
    s.sound_enabled = false;
    s.volume = 0;
    s.latency = 200;
    // A long folder: its "rom = " line is longer than any fixed line buffer of 512 bytes.
    memset(s.rom_folder, 'f', sizeof s.rom_folder - 1);
    s.rom_folder[0] = '/';
    s.rom_folder[sizeof s.rom_folder - 1] = 0;
    s.keys[4] = {{SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_5, SDL_SCANCODE_F9}};
    s.keys[key_quit] = {{SDL_SCANCODE_Q, 0, 0, 0}};
    s.keys[0] = {};
    s.pads[5] = {{{2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}, {1, SDL_CONTROLLER_BUTTON_Y}, {}, {}}};
    s.menu_pad = {{{2, SDL_CONTROLLER_AXIS_TRIGGERLEFT}, {}, {}, {}}};
    s.left_stick = false;
    s.stick_deadzone = 80;
    s.state_slot = 1;

    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string path = tmp / "v.ini";
    ASSERT_EQ(settings_save(s, path.c_str()), nullptr);
    Settings back = defaults();
    ASSERT_EQ(settings_load(back, path.c_str(), nullptr), nullptr);
    EXPECT_EQ(back.dip_word, s.dip_word);
    EXPECT_EQ(back.accuracy, 1);
    EXPECT_FALSE(back.keep_high_scores || back.keep_replays || back.check_updates ||
                 back.speedrun_timer);
    EXPECT_EQ(back.scale, 8);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ(back.aspect, 1);
    EXPECT_EQ(back.scaling, 2);
    EXPECT_TRUE(back.smooth);
    EXPECT_EQ(back.crt, 3);
    EXPECT_EQ(back.recording, 2);
    EXPECT_FALSE(back.vsync || back.panels || back.sound_enabled || back.left_stick);
    EXPECT_EQ(back.sync, 1);
    EXPECT_EQ(back.volume, 0);
    EXPECT_EQ(back.latency, 200);
    EXPECT_STREQ(back.rom_folder, s.rom_folder);
    EXPECT_EQ(back.stick_deadzone, 80);
    EXPECT_EQ(memcmp(back.keys, s.keys, sizeof s.keys), 0);
    EXPECT_EQ(memcmp(back.pads, s.pads, sizeof s.pads), 0);
    EXPECT_EQ(memcmp(&back.menu_pad, &s.menu_pad, sizeof s.menu_pad), 0);
    EXPECT_EQ(memcmp(&back, &s, sizeof s), 0);
}

TEST(Settings, OutOfRangeAndMalformedValuesLeaveFieldsAsTheyWere) {
    struct Case {
        const char* text;
        int32_t Settings::*field;
        int32_t expected;
    } cases[] = {
        {"[window]\nscale = 0\n", &Settings::scale, 3},
        {"[window]\nscale = 9\n", &Settings::scale, 3},
        {"[window]\nscale = 8\n", &Settings::scale, 8},
        {"[window]\nscale = 4294967297\n", &Settings::scale, 3}, // would wrap to 1
        {"[window]\nscale = -4294967295\n", &Settings::scale, 3},
        {"[window]\nscale = 5x\n", &Settings::scale, 5}, // leading digits
        {"[sound]\nvolume = loud\n", &Settings::volume, 0}, // no digits read as 0
        {"[sound]\nlatency = soon\n", &Settings::latency, 50},
        {"[sound]\nlatency = 14\n", &Settings::latency, 50},
        {"[sound]\nlatency = 15\n", &Settings::latency, 15},
        {"[gamepad]\nstick_deadzone = 81\n", &Settings::stick_deadzone, 30},
        {"[gamepad]\nstick_deadzone = 5\n", &Settings::stick_deadzone, 5},
        {"[video]\ncrt = PVM\n", &Settings::crt, 3},
        {"[video]\ncrt = tv\n", &Settings::crt, 0},
        {"[video]\nscaling = Integer\n", &Settings::scaling, 1},
        {"[video]\nsync = display\n", &Settings::sync, 1},
        {"[game]\naccuracy = exact\n", &Settings::accuracy, 0},
        {"volume = 10\n[sound]\n", &Settings::volume, 100},          // before any section
        {"[sound\nvolume = 10\n", &Settings::volume, 100},           // no closing bracket
        {"[sound]\nvolume 10\n", &Settings::volume, 100},            // no equals sign
        {"[window]\nvolume = 10\n", &Settings::volume, 100},         // wrong section
        {"[sound]\n; volume = 10\n# volume = 10\n", &Settings::volume, 100},
        {"  [ SOUND ] trailing\n  VOLUME   =   40  \n", &Settings::volume, 40},
        {"[window]\nstate_slot = 5\n[game]\nstate_slot = 5\n", &Settings::state_slot, 1},
    };
    for (const Case& c : cases) {
        Settings s = load_text(c.text);
        EXPECT_EQ(s.*c.field, c.expected) << c.text;
    }
}

TEST(Settings, AFileWithOneLineChangesOnlyThatField) {
    Settings s = load_text("[sound]\nvolume = 40\n");
    Settings d = defaults();
    d.volume = 40;
    EXPECT_EQ(memcmp(&s, &d, sizeof s), 0);
}

TEST(Settings, BooleansAndDipSwitches) {
    struct Case {
        const char* text;
        uint16_t dip;
        bool smooth;
    } cases[] = {
        {"[GAME]\nLIVES = 4\n", 0x7EFF, false},
        {"[game]\nlives = 5\n", 0x7FFF, false},
        {"[game]\ndifficulty = HARDEST\n", 0x73FF, false},
        {"[game]\ncoin_a = 3 coins 1 credit\n", 0x7FF8, false},
        {"[game]\ndemo_sounds = off\nflip_screen = on\n", 0xFFBF, false},
        {"[game]\nplayers = 3\n", 0x5FFF, false},
        {"[video]\nsmooth = YES\n", 0x7FFF, true},
        {"[video]\nsmooth = maybe\n", 0x7FFF, false},
        {"[video]\nsmooth = true\nsmooth = 0\n", 0x7FFF, false},
    };
    for (const Case& c : cases) {
        Settings s = load_text(c.text);
        EXPECT_EQ(s.dip_word, c.dip) << c.text;
        EXPECT_EQ(s.smooth, c.smooth) << c.text;
    }
}

TEST(Settings, AnyDipWordReadsBackUnchanged) {
    for (uint16_t word : {0x0000, 0x1234, 0x7FFF, 0x8001, 0xA5A5, 0xFFFF}) {
        Settings s = defaults();
        s.dip_word = word;
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "v.ini";
        ASSERT_EQ(settings_save(s, path.c_str()), nullptr);
        Settings back = defaults();
        back.dip_word = uint16_t(~word);
        settings_load(back, path.c_str(), nullptr);
        EXPECT_EQ(back.dip_word, word);
    }
}

TEST(Settings, DipSwitchStepWrapsThroughTheOptionsInTableOrder) {
    Settings s = defaults(); // lives 3
    const char* expected_up[] = {"4", "1", "2", "3"};
    for (const char* text : expected_up) {
        dip_switch_step(s, 0, +1);
        EXPECT_STREQ(dip_switch_value_text(s, 0), text);
    }
    dip_switch_step(s, 3, -1); // coin_a from 1 coin 1 credit back to 2 coins 1 credit
    EXPECT_STREQ(dip_switch_value_text(s, 3), "2 coins 1 credit");
    EXPECT_EQ(s.dip_word & 0x0007, 1);
    EXPECT_EQ(dip_switch_count(), 10);
    EXPECT_STREQ(dip_switch_help(8), "SOUND DURING ATTRACT MODE DEMO.");
}

TEST(Settings, KeyAndPadLists) {
    struct KeyCase {
        const char* text;
        KeyBinding expected;
    } keys[] = {
        {"Left Ctrl, Nonsense, Z", {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_Z, 0, 0}}},
        {"A, B, C, D, E", {{SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D}}},
        {"", {{0, 0, 0, 0}}},
        {" , ,Space ,", {{SDL_SCANCODE_SPACE, 0, 0, 0}}},
    };
    for (const KeyCase& c : keys) {
        KeyBinding b = {{9, 9, 9, 9}};
        parse_key_list(c.text, b);
        EXPECT_EQ(memcmp(&b, &c.expected, sizeof b), 0) << c.text;
    }
    struct PadCase {
        const char* text;
        PadBinding expected;
    } pads[] = {
        {"leftx", {}},
        {"lefttrigger", {{{2, SDL_CONTROLLER_AXIS_TRIGGERLEFT}, {}, {}, {}}}},
        {"a, righty, righttrigger, b, x, y",
         {{{1, SDL_CONTROLLER_BUTTON_A}, {2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
           {1, SDL_CONTROLLER_BUTTON_B}, {1, SDL_CONTROLLER_BUTTON_X}}}},
    };
    for (const PadCase& c : pads) {
        PadBinding b;
        memset(&b, 7, sizeof b);
        parse_pad_list(c.text, b);
        EXPECT_EQ(memcmp(&b, &c.expected, sizeof b), 0) << c.text;
    }
    // An empty line clears the default keys of the action.
    Settings s = load_text("[keyboard]\np1_shot =\n[gamepad]\nmenu = leftx\npause = a\n");
    EXPECT_EQ(s.keys[4].scancodes[0], 0);
    EXPECT_EQ(s.menu_pad.inputs[0].kind, 0);
    EXPECT_EQ(s.keys[key_pause].scancodes[0], SDL_SCANCODE_P); // window keys not in [gamepad]
}

TEST(Settings, ControlCharactersNeverReachTheFile) {
    // A folder name with a line break must not add an ini line of its own.
    Settings s = defaults();
    snprintf(s.rom_folder, sizeof s.rom_folder, "/roms\n[sound]\nvolume = 1");
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string path = tmp / "v.ini";
    ASSERT_EQ(settings_save(s, path.c_str()), nullptr);
    Settings back = defaults();
    settings_load(back, path.c_str(), nullptr);
    EXPECT_EQ(back.volume, 100);
    EXPECT_STREQ(back.rom_folder, "");
    // A value with a tab inside is not stored.
    Settings t = load_text("[files]\nrom = a\tb\n");
    EXPECT_STREQ(t.rom_folder, "");
    Settings u = load_text("[files]\nrom =  /my roms/set  \r\n");
    EXPECT_STREQ(u.rom_folder, "/my roms/set");
}

// A rom folder of 511 characters is taken whole; one of 512 or more (also one whose line is
// longer than other lines may be) does not fit and is refused with a message naming the file
// and line: the field keeps what it held (a folder cut to fit would be another one), the lines
// after it are still read, and the file written then reads back as the same file. The value
// of 517 characters is the one the round trip once lost: its cut ended in a space, which the
// next read trimmed.
TEST(Settings, ARomFolderTooLongForItsFieldIsRefusedWithAMessage) {
    struct Case {
        std::string value;
        bool taken;
    };
    const Case cases[] = {
        {std::string(511, 'r'), true},
        {"/" + std::string(509, 'r') + "k", true},
        {std::string(512, 'r'), false},
        {"/" + std::string(508, 'r') + "k " + std::string(6, 'r'), false}, // 517, cut: "k "
        {std::string(4096, 'r'), false}, // its line is beyond the limit of other lines
        {std::string(9000, 'r'), false},
    };
    for (const Case& c : cases) {
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "v.ini";
        write_file(path, "[files]\nrom = " + c.value + "\n[sound]\nvolume = 40\n");
        Settings s = defaults();
        snprintf(s.rom_folder, sizeof s.rom_folder, "/earlier");
        capture_stderr();
        EXPECT_EQ(settings_load(s, path.c_str(), nullptr), nullptr);
        std::string said = captured_stderr();
        EXPECT_EQ(std::string(s.rom_folder), c.taken ? c.value : "/earlier") << c.value.size();
        EXPECT_EQ(said, c.taken ? "" : "vorlane: " + path + ":2: the rom folder is longer than "
                                      "511 characters and is not used\n")
            << c.value.size();
        EXPECT_EQ(s.volume, 40) << c.value.size();

        ASSERT_EQ(settings_save(s, path.c_str()), nullptr);
        std::string first = read_file(path);
        Settings back = defaults();
        EXPECT_EQ(settings_load(back, path.c_str(), nullptr), nullptr);
        EXPECT_STREQ(back.rom_folder, s.rom_folder) << c.value.size();
        ASSERT_EQ(settings_save(back, path.c_str()), nullptr);
        EXPECT_EQ(read_file(path), first) << c.value.size();
    }
}

TEST(Settings, FailedSaveLeavesNoTraceAndReportsIt) {
    // The target is a folder that holds a file, so the final rename cannot succeed.
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    const std::string& dir = tmp.path;
    std::string path = dir + "/v.ini";
    mkdir(path.c_str(), 0700);
    write_file(path + "/keep", "old");
    Settings s = defaults();
    EXPECT_STREQ(settings_save(s, path.c_str()), "cannot write settings file");
    EXPECT_EQ(read_file(path + "/keep"), "old");
    EXPECT_EQ(entry_count(dir), 1); // no temporary file left behind
}

TEST(Settings, PadBindingPressed) {
    PadSnapshot pad = {};
    pad.buttons[SDL_CONTROLLER_BUTTON_A] = 1;
    pad.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 10001;
    pad.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 10000;
    pad.axes[SDL_CONTROLLER_AXIS_LEFTY] = -32768;
    struct Case {
        const PadSnapshot* pad;
        PadInput input;
        bool pressed;
    } cases[] = {
        {&pad, {1, SDL_CONTROLLER_BUTTON_A}, true},
        {&pad, {1, SDL_CONTROLLER_BUTTON_B}, false},
        {nullptr, {1, SDL_CONTROLLER_BUTTON_A}, false},
        {&pad, {0, SDL_CONTROLLER_BUTTON_A}, false},
        {&pad, {2, SDL_CONTROLLER_AXIS_TRIGGERLEFT}, true},
        {&pad, {2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}, false},
        {&pad, {2, SDL_CONTROLLER_AXIS_LEFTY}, false}, // only the positive half counts
        {&pad, {1, 99}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(pad_binding_pressed(c.pad, c.input), c.pressed);
}

TEST(Settings, OnlyARegularFileIsReadOrReplaced) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string fifo = tmp / "pipe.ini", folder = tmp / "folder.ini", link = tmp / "zero.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo, folder, link}) {
        Settings s = defaults();
        s.volume = 55;
        bool created = true;
        // Neither waits for a writer nor reads without end.
        EXPECT_EQ(settings_load(s, path.c_str(), &created), settings_not_regular) << path;
        EXPECT_FALSE(created);
        EXPECT_EQ(s.volume, 55) << path;
    }
    Settings s = defaults();
    for (const std::string& path : {fifo, folder, link})
        EXPECT_STREQ(settings_save(s, path.c_str()), "cannot write settings file") << path;
    struct stat info;
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(entry_count(tmp.path), 3); // no temporary file beside them
}

TEST(Settings, LinesAndFilesBeyondTheirLimitsAreRefused) {
    // A line of 4,096 characters is read; one of 4,097 is skipped whole, the next line is read.
    std::string at_limit = "volume = 7" + std::string(4096 - 10, ' ');
    std::string over_limit = "volume = 8" + std::string(4097 - 10, ' ');
    Settings a = load_text("[sound]\n" + at_limit + "\nlatency = 80\n");
    EXPECT_EQ(a.volume, 7);
    EXPECT_EQ(a.latency, 80);
    Settings b = load_text("[sound]\n" + over_limit + "\nlatency = 80\n");
    EXPECT_EQ(b.volume, 100);
    EXPECT_EQ(b.latency, 80);
    Settings c = load_text("[sound]\n" + over_limit); // the last line, without a line end
    EXPECT_EQ(c.volume, 100);

    // A file of 1 MB (1,048,576 bytes) is read; one byte more and it is refused as a whole.
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string head = "[sound]\nvolume = 9\n";
    std::string comment = ";" + std::string(1022, 'x') + "\n"; // 1,024 bytes
    std::string file = head;
    while (file.size() + comment.size() <= size_t(1 << 20)) file += comment;
    file += std::string((1 << 20) - file.size() - 1, ';') + "\n";
    ASSERT_EQ(file.size(), 1048576u);
    std::string path = tmp / "v.ini";
    write_file(path, file);
    Settings d = defaults();
    EXPECT_EQ(settings_load(d, path.c_str(), nullptr), nullptr);
    EXPECT_EQ(d.volume, 9);
    write_file(path, file + "\n");
    Settings e = defaults();
    EXPECT_EQ(settings_load(e, path.c_str(), nullptr), settings_too_large);
    EXPECT_EQ(e.volume, 100);
}

namespace {

// Runs `body` in a child process working in `folder`, as the unprivileged user when the tests
// run as the superuser. Gives the body's exit code.
template <class Body> int run_unprivileged(const std::string& folder, Body body) {
    return run_in_bounded_child([&] {
        if (chdir(folder.c_str()) != 0) return 90;
        if (!become_unprivileged()) return 91;
        return body();
    });
}

} // namespace

// A file that is there but cannot be opened is neither read nor written over: the load names
// the system's reason and the record keeps the defaults. Only a missing file is made.
TEST(Settings, AFileThatCannotBeOpenedIsNeitherReadNorReplaced) {
    enum Kind { file, loop, none };
    struct Case {
        const char* what;
        Kind kind;        // a file, a link that leads back to itself, or nothing
        mode_t mode;      // of the file
        const char* said; // the load's text; null when it reads or makes the file
        int32_t volume;
        bool created;
    } cases[] = {
        {"unreadable", file, 0000, "settings file cannot be read (Permission denied)", 100,
         false},
        {"a link that leads round", loop, 0,
         "settings file cannot be read (Too many levels of symbolic links)", 100, false},
        {"readable", file, 0644, nullptr, 40, false},
        {"missing", none, 0, nullptr, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "vorlane.ini";
        if (c.kind == file) {
            write_file(path, "[sound]\nvolume = 40\n");
            ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        }
        if (c.kind == loop) {
            ASSERT_EQ(symlink("vorlane.ini", path.c_str()), 0);
        }
        FileState before = file_state(path);
        std::string said = tmp / "said";
        int code = run_unprivileged(tmp.path, [&] {
            Settings s = defaults();
            bool created = false;
            const char* error = settings_load(s, "vorlane.ini", &created);
            write_file("said", std::string(error ? error : "") + "\n" +
                                   std::to_string(s.volume) + (created ? " created" : ""));
            return 0;
        });
        ASSERT_EQ(code, 0);
        EXPECT_EQ(read_file(said), std::string(c.said ? c.said : "") + "\n" +
                                       std::to_string(c.volume) + (c.created ? " created" : ""));
        remove(said.c_str());
        if (c.created) {
            EXPECT_EQ(read_file(path), default_file);
            continue;
        }
        EXPECT_TRUE(file_state(path) == before);
        EXPECT_EQ(entry_count(tmp.path), 1); // nothing beside it
    }
}

// A save through a symbolic link replaces the file the link leads to, in that file's folder
// and with its mode; the link stays as it was. A link to a missing file makes that file.
TEST(Settings, ALinkIsWrittenThroughToItsFile) {
    struct Case {
        const char* what;
        std::vector<std::string> links; // from the path: each link's text, in order
        bool target_exists;
    } cases[] = {
        {"a plain file", {}, true},
        {"an absolute link", {"@/real.ini"}, true},
        {"a relative link", {"../files/real.ini"}, true},
        {"two links", {"second.ini", "../files/real.ini"}, true},
        {"a link to a missing file", {"../files/real.ini"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string links = tmp / "links", files = tmp / "files";
        ASSERT_EQ(mkdir(links.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(files.c_str(), 0700), 0);
        std::string path = links + "/vorlane.ini", target = files + "/real.ini";
        if (c.links.empty()) target = path;
        if (c.target_exists) {
            write_file(target, "[sound]\nvolume = 40\n");
            ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        }
        std::string at = path;
        std::vector<std::string> texts;
        for (std::string text : c.links) {
            if (text[0] == '@') text = files + text.substr(1);
            ASSERT_EQ(symlink(text.c_str(), at.c_str()), 0);
            texts.push_back(text);
            at = links + "/" + text; // the next link, when this one names one in the same folder
        }
        Settings s = defaults();
        ASSERT_EQ(settings_save(s, path.c_str()), nullptr);
        EXPECT_EQ(read_file(target), default_file);
        struct stat info;
        ASSERT_EQ(lstat(target.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        if (c.target_exists) {
            EXPECT_EQ(info.st_mode & 07777, 0640u);
        }
        at = path;
        for (const std::string& text : texts) {
            char back[4096] = {};
            ASSERT_EQ(lstat(at.c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode));
            EXPECT_GT(readlink(at.c_str(), back, sizeof back - 1), 0);
            EXPECT_EQ(std::string(back), text);
            at = links + "/" + text;
        }
        // No temporary file is left, nor anything made beside the links.
        EXPECT_EQ(entry_count(links), c.links.empty() ? 1 : int(c.links.size()));
        EXPECT_EQ(entry_count(files), c.links.empty() ? 0 : 1);
    }
}

// A file the player made read-only is never replaced, also not through a link, and also not
// by the superuser; a writable one is.
TEST(Settings, AReadOnlyFileIsLeftAsItIs) {
    struct Case {
        mode_t mode;
        bool through_link;
        bool read_only;
    } cases[] = {
        {0444, false, true}, {0400, false, true}, {0444, true, true},
        {0644, false, false}, {0600, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.through_link ? " through a link" : ""));
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string file = tmp / "real.ini", path = file;
        write_file(file, "[sound]\nvolume = 40\n");
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        if (c.through_link) {
            path = tmp / "vorlane.ini";
            ASSERT_EQ(symlink("real.ini", path.c_str()), 0);
        }
        FileState before = file_state(file);
        EXPECT_EQ(settings_file_read_only(path.c_str()), c.read_only);
        Settings s = defaults();
        errno = 0;
        const char* error = settings_save(s, path.c_str());
        if (!c.read_only) {
            EXPECT_EQ(error, nullptr);
            EXPECT_EQ(read_file(file), default_file);
            continue;
        }
        EXPECT_EQ(error, settings_read_only);
        EXPECT_EQ(errno, EACCES);
        EXPECT_TRUE(file_state(file) == before);
        EXPECT_EQ(entry_count(tmp.path), c.through_link ? 2 : 1);
    }
}

// A rom line whose folder the record cannot hold is named at every load and kept in the file:
// a save with nothing changed leaves the file as it is, a changed setting writes the file with
// that line's folder, and a new folder takes its place. A folder the record holds is written
// from the record, and the file is rewritten at every save.
TEST(Settings, ARefusedRomFolderSurvivesEveryRewrite) {
    struct Case {
        size_t length;
        bool refused;
    } cases[] = {{511, false}, {512, true}, {4095, true}, {4096, true}, {70000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "vorlane.ini", folder = "/" + std::string(c.length - 1, 'f');
        std::string message = "vorlane: " + path + ":3: the rom folder is longer than 511 "
                              "characters and is not used\n";
        write_file(path, "[files]\n; the set\nROM=" + folder + "\n[sound]\nvolume = 40\n");
        SettingsKept kept = {};
        Settings s = defaults();
        capture_stderr();
        EXPECT_EQ(settings_load(s, path.c_str(), nullptr, &kept), nullptr);
        EXPECT_EQ(captured_stderr(), c.refused ? message : "");
        EXPECT_EQ(std::string(s.rom_folder), c.refused ? "" : folder);
        EXPECT_EQ(s.volume, 40);

        FileState before = file_state(path);
        ASSERT_EQ(settings_save(s, path.c_str(), &kept), nullptr);
        EXPECT_EQ(file_state(path) == before, c.refused);

        s.volume = 41;
        ASSERT_EQ(settings_save(s, path.c_str(), &kept), nullptr);
        std::string written = read_file(path);
        EXPECT_NE(written.find("\n[files]\nrom = " + folder + "\n"), std::string::npos);
        EXPECT_NE(written.find("\nvolume = 41\n"), std::string::npos);
        s.volume = 40; // back as the file first had it: a change from what is there now
        ASSERT_EQ(settings_save(s, path.c_str(), &kept), nullptr);
        EXPECT_NE(read_file(path).find("\nvolume = 40\n"), std::string::npos);

        Settings back = defaults();
        SettingsKept again = {};
        capture_stderr();
        EXPECT_EQ(settings_load(back, path.c_str(), nullptr, &again), nullptr);
        std::string said = captured_stderr();
        EXPECT_EQ(said.empty(), !c.refused) << said;
        EXPECT_EQ(back.volume, 40);
        settings_kept_free(again);

        snprintf(s.rom_folder, sizeof s.rom_folder, "/new");
        ASSERT_EQ(settings_save(s, path.c_str(), &kept), nullptr);
        EXPECT_NE(read_file(path).find("\nrom = /new\n"), std::string::npos);
        EXPECT_EQ(kept.refused_rom, nullptr);
        settings_kept_free(kept);
    }
}

// The last rom line is the one the file names: a folder taken after a refused one is written
// from the record, and a refused one after a taken one is kept.
TEST(Settings, TheLastRomLineIsTheOneKept) {
    std::string long_folder = "/" + std::string(600, 'f');
    struct Case {
        std::string lines;
        std::string written;
    } cases[] = {
        {"rom = " + long_folder + "\nrom = /short\n", "/short"},
        {"rom = /short\nrom = " + long_folder + "\n", long_folder},
    };
    for (const Case& c : cases) {
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "vorlane.ini";
        write_file(path, "[files]\n" + c.lines);
        SettingsKept kept = {};
        Settings s = defaults();
        capture_stderr();
        EXPECT_EQ(settings_load(s, path.c_str(), nullptr, &kept), nullptr);
        captured_stderr();
        s.volume = 41;
        ASSERT_EQ(settings_save(s, path.c_str(), &kept), nullptr);
        EXPECT_NE(read_file(path).find("\nrom = " + c.written + "\n"), std::string::npos)
            << c.written.size();
        settings_kept_free(kept);
    }
}

namespace {

// A file that gives its first `good` bytes and then fails to read with `reason` (never, when
// `reason` is 0), as a disk with a bad block does.
struct FailingRead {
    std::string text;
    size_t good, at;
    int reason;
};

ssize_t failing_read(void* cookie, char* out, size_t size) {
    FailingRead& f = *static_cast<FailingRead*>(cookie);
    size_t end = f.reason ? f.good : f.text.size();
    if (f.at >= end) {
        if (!f.reason) return 0;
        errno = f.reason;
        return -1;
    }
    size_t n = std::min(size, end - f.at);
    memcpy(out, f.text.data() + f.at, n);
    f.at += n;
    return ssize_t(n);
}

} // namespace

// A read that fails part-way refuses the whole file with the system's reason: the record keeps
// what it held, and the host writes nothing over the file then. The same file read to its end
// is taken. The program's own memory, read from its start, is a real file whose first read
// fails.
TEST(Settings, AReadErrorRefusesTheWholeFile) {
    const std::string text = "[sound]\nvolume = 40\n[video]\ncrt = pvm\n";
    struct Case {
        const char* what;
        int reason;
        const char* said;
        int32_t volume, crt;
    } cases[] = {
        {"read to the end", 0, nullptr, 40, 3},
        {"a read error after the volume", EIO, "settings file cannot be read (Input/output error)",
         100, 0},
        {"a folder's read error", EISDIR, "settings file cannot be read (Is a directory)", 100,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingRead source = {text, text.find("[video]"), 0, c.reason};
        cookie_io_functions_t calls = {failing_read, nullptr, nullptr, nullptr};
        FILE* file = fopencookie(&source, "r", calls);
        ASSERT_NE(file, nullptr);
        Settings s = defaults();
        const char* said = settings_read(s, file, "v.ini");
        fclose(file);
        EXPECT_STREQ(said, c.said);
        EXPECT_EQ(s.volume, c.volume);
        EXPECT_EQ(s.crt, c.crt);
    }
    Settings s = defaults();
    s.volume = 7;
    EXPECT_STREQ(settings_load(s, "/proc/self/mem", nullptr),
                 "settings file cannot be read (Input/output error)");
    EXPECT_EQ(s.volume, 7);
}

// A writable file in a folder that cannot be written: no temporary file can be made beside it,
// so no save could replace it. The folder and its reason are named; a writable folder, and a
// missing file (which the load makes or names itself), are not.
TEST(Settings, AFolderThatCannotBeWrittenIsNamed) {
    struct Case {
        const char* what;
        bool file;
        mode_t folder_mode;
        const char* said;
    } cases[] = {
        {"a writable folder", true, 0755, ""},
        {"a folder it cannot write", true, 0555,
         "settings folder cannot be written (Permission denied): files"},
        {"no file in a folder it cannot write", false, 0555, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string folder = tmp / "files";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        std::string file = folder + "/vorlane.ini";
        if (c.file) write_file(file, "[sound]\nvolume = 40\n");
        if (geteuid() == 0) { // the unprivileged user's own, as a player's files are
            ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
            ASSERT_TRUE(!c.file || chown(file.c_str(), 65534, 65534) == 0);
        }
        std::string said = tmp / "said";
        int code = run_unprivileged(tmp.path, [&] {
            if (chmod("files", c.folder_mode) != 0) return 82;
            char place[1024] = "";
            const char* reason = settings_folder_unwritable("files/vorlane.ini", place,
                                                            sizeof place);
            write_file("said", reason ? std::string(reason) + ": " + place : "");
            return 0;
        });
        chmod(folder.c_str(), 0755);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(read_file(said), c.said);
    }
}
