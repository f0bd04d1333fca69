// The test game the whole-program tests run in place of the reset entry, and their fixture:
// runs of host_main on a synthetic ROM set under SDL's dummy video and audio drivers.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdint>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "host/host.h"
#include "tests/host/program_support.h"
#include "tests/support/capture.h"

// What the test game does in each frame, and what it saw.
struct TestGame {
    void (*script)(uint32_t frame) = nullptr;
    uint32_t frames = 0; // frame bodies run since the last reset
    uint32_t total_frames = 0;
    uint32_t resets = 0;
    uint16_t inputs_seen = 0, dsw_seen = 0, system_seen = 0;
};

extern TestGame game;

// The test game's reset entry: each frame it notes the inputs, runs the script and waits for
// the next frame's interrupt.
void test_reset_entry(M68kRegs&);

void push_key(SDL_Scancode code);
void push_key_up(SDL_Scancode code);
void push_quit();
uint32_t read_top_score();
void write_top_score(uint32_t value);
std::string read_file(const std::string& path);
// A sanitizer build adds its own notice lines ("==pid==..."): they are not ours.
std::string sanitizer_lines_removed(std::string err);

// True when the picture at `shot` holds the message bar's box (0x0A1228, the menu's drawing)
// where a picture that fills the shot's height in its middle has it: picture row 296, above
// the text, at the middle column 120. A shot that cannot be read, or is narrower than the
// picture, fails the case and holds none.
inline bool shot_shows_message_bar(const std::string& shot) {
    Bmp bmp;
    if (!read_bmp(shot, bmp)) {
        ADD_FAILURE() << "cannot read the picture " << shot;
        return false;
    }
    double scale = bmp.height / 320.0;
    int left = (bmp.width - int(240 * scale)) / 2;
    if (left < 0) {
        ADD_FAILURE() << "the picture " << shot << " is narrower than the game's";
        return false;
    }
    return bmp.pixel(left + int(120.5 * scale), int(296.5 * scale)) == 0x0A1228u;
}

class Program : public ProgramRunTest {
protected:
    void SetUp() override {
        game = TestGame{};
        stand_in_reset_entry(test_reset_entry);
        ASSERT_FALSE(tmp.path.empty());
        dir = tmp.path;
        roms = synthetic_rom_folder();
        ASSERT_FALSE(roms.empty());
    }

    // Runs the program as run() does; `err` receives what it wrote to standard error.
    int run_capturing_stderr(std::vector<std::string> extra, std::string& err,
                             bool with_roms = true) {
        capture_stderr();
        int code = run(extra, with_roms);
        err = sanitizer_lines_removed(captured_stderr());
        return code;
    }

    // Runs the program; `extra` goes before the ROM folder.
    int run(std::vector<std::string> extra, bool with_roms = true) {
        std::vector<std::string> args = {"vorlane", "--hidden", "--no-sound", "--settings",
                                         dir + "/x.ini"};
        args.insert(args.end(), extra.begin(), extra.end());
        if (with_roms) args.push_back(roms);
        return run_host_main(args);
    }

    // Runs the program with its window shown (under the dummy driver), standard error into
    // `err`; `extra` goes before the ROM folder.
    int run_shown(std::vector<std::string> extra, std::string& err) {
        std::vector<std::string> args = {"vorlane", "--no-sound", "--settings", dir + "/x.ini"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(roms);
        capture_stderr();
        int code = run_host_main(args);
        err = sanitizer_lines_removed(captured_stderr());
        return code;
    }

    TempFolder tmp;
    std::string dir, roms;
};
