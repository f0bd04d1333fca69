// The settings tests' shared pieces: whole files written and read, the defaults, a text loaded
// as a file, the text of the default file, and a child run as the unprivileged user.
#pragma once

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/settings.h"
#include "tests/host/file_state.h"
#include "tests/support/bounded_child.h"
#include "tests/support/temp_folder.h"

namespace settings_support {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The names in a folder other than "." and "..".
inline int entry_count(const std::string& folder) {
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

inline Settings defaults() {
    Settings s;
    settings_defaults(s);
    return s;
}

// Loads `text` as a whole file over the defaults. The load's text goes to `said` when given;
// else the load must take the file.
inline Settings load_text(const std::string& text, const char** said = nullptr) {
    Settings s = defaults();
    TempFolder tmp;
    if (tmp.path.empty()) return s;
    std::string path = tmp / "v.ini";
    write_file(path, text);
    const char* error = settings_load(s, path.c_str(), nullptr);
    if (said) *said = error;
    else EXPECT_EQ(error, nullptr);
    return s;
}

inline const char* const default_file =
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

// Runs `body` in a child process working in `folder`, as the unprivileged user when the tests
// run as the superuser. Gives the body's exit code.
template <class Body> int run_unprivileged(const std::string& folder, Body body) {
    return run_in_bounded_child([&] {
        if (chdir(folder.c_str()) != 0) return 90;
        if (!become_unprivileged()) return 91;
        return body();
    });
}

} // namespace settings_support
