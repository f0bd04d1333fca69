// A game recorded live and kept as a replay plays back from the power-on reset with "--inputs"
// into the same frames, bit for bit.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "board/m68k.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/services.h"
#include "platform/directory.h"
#include "tests/host/replays_support.h"

namespace {

bool playback_live; // the script presses keys (live run) or not (playback)

void press(SDL_Scancode code, bool down) {
    int count = 0;
    const uint8_t* keys = SDL_GetKeyboardState(&count);
    const_cast<uint8_t*>(keys)[code] = down ? 1 : 0; // the keyboard as the player holds it
}

// The game starts, with player 1 in it, when it has seen a coin and then start 1; its background
// colour follows every input it reads.
void playback_entry(M68kRegs&) {
    for (uint32_t a = 0xFEC000; a < 0xFEC100; a += 4) ram_write32(a, 0);
    ram_write16(0xFEC54A, 0);
    ram_write16(0xFF9DDE, 0);
    m68k_write_sr(0x2700);
    for (uint32_t frame = 0;; ++frame) {
        uint16_t inputs = bus_read16(0xFF4582), system = bus_read16(0xFF404C) & 7;
        if (!(system & 1)) ram_write16(0xFEC030, 1);
        if (ram_read16(0xFEC030) && !(inputs & 0x80)) {
            ram_write16(0xFEC54A, 0xFFFF);
            ram_write8(0xFEC5A9, 1); // player 1 joins
        }
        uint32_t sum = ram_read32(0xFEC010) * 31 + inputs + system * 7;
        ram_write32(0xFEC010, sum);
        bus_write16(0x380800, uint16_t(sum));
        bus_write16(0x380802, uint16_t(sum >> 16));
        bus_write16(0x390008, 0);
        if (playback_live) {
            press(SDL_SCANCODE_5, frame >= 20 && frame < 26);   // coin 1 before the game
            press(SDL_SCANCODE_1, frame >= 40 && frame < 46);   // start 1
            press(SDL_SCANCODE_UP, frame >= 60 && frame < 100 && frame % 7 < 3);
            press(SDL_SCANCODE_LEFT, frame >= 80 && frame < 120 && frame % 5 == 0);
            if (frame == 150) replay_keep_live();
        }
        uint64_t now = board_state.board_frame_number;
        while (board_state.board_frame_number == now) cycle_charge_fixed(4, 0);
    }
}

std::set<std::string> replay_files(const std::string& folder) {
    std::set<std::string> names;
    directory_list_files(
        folder.c_str(),
        [](const char* name, void* user) {
            static_cast<std::set<std::string>*>(user)->insert(name);
            return true;
        },
        &names);
    return names;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shot of a 720 x 960 window without its message bar (rows 295-308 of the picture at three
// times its size): the live run shows "REPLAY SAVED" there when its game ends.
std::string game_picture(const std::string& path) {
    std::string bmp = read_text(path);
    if (bmp.size() < 54) return bmp;
    auto u32 = [&](size_t o) {
        return uint32_t(uint8_t(bmp[o]) | uint8_t(bmp[o + 1]) << 8 | uint8_t(bmp[o + 2]) << 16 |
                        uint32_t(uint8_t(bmp[o + 3])) << 24);
    };
    uint32_t offset = u32(10), width = u32(18), height = u32(22);
    size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    for (uint32_t y = 295 * 3; y < 309 * 3 && y < height; ++y) {
        size_t row = offset + stride * (height - 1 - y);
        if (row + stride <= bmp.size()) bmp.replace(row, stride, stride, '\0');
    }
    return bmp;
}

} // namespace

using ReplayPlayback = ProgramRunTest;

TEST_F(ReplayPlayback, KeptReplayReproducesTheFrames) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string dir = tmp.path, roms = replay_test::rom_folder();
    ASSERT_FALSE(roms.empty());
    std::string folder = replay_test::base_folder() + "/replays";
    std::set<std::string> before = replay_files(folder);
    stand_in_reset_entry(playback_entry);
    // The side panels show the measured frame rate and the run's status: only the game is compared.
    replay_test::write_text(dir + "/x.ini", "[video]\npanels = off\n");
    auto run = [&](std::vector<std::string> extra, const std::string& shot) {
        std::vector<std::string> args = {"vorlane", "--hidden", "--no-sound", "--settings",
                                         dir + "/x.ini", "--shot", "200", shot};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(roms);
        return replay_test::run_program(args);
    };
    playback_live = true;
    ASSERT_EQ(run({}, dir + "/live.bmp"), 0);
    playback_live = false;
    EXPECT_STREQ(host.message_text, "REPLAY SAVED");
    std::set<std::string> after = replay_files(folder);
    std::string kept;
    for (const std::string& n : after)
        if (!before.count(n) && n != "_active.tmp") kept = n;
    ASSERT_FALSE(kept.empty());
    std::string text = read_text(folder + "/" + kept);
    // From the power-on reset: the DIP word, then the coin and the start that began the game.
    EXPECT_EQ(text.rfind("-1 DSW 7FFF\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n21 SYSTEM 0006\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n41 INPUTS FF7F\n"), std::string::npos) << text;
    EXPECT_NE(kept.find("-mame-0001.inp"), std::string::npos) << kept;

    ASSERT_EQ(run({"--inputs", folder + "/" + kept}, dir + "/played.bmp"), 0);
    EXPECT_EQ(game_picture(dir + "/played.bmp"), game_picture(dir + "/live.bmp"));
    // An idle run from the same reset draws another picture: the inputs made the difference.
    replay_test::write_text(dir + "/idle.inp", "# nothing\n");
    ASSERT_EQ(run({"--inputs", dir + "/idle.inp"}, dir + "/idle.bmp"), 0);
    EXPECT_NE(game_picture(dir + "/idle.bmp"), game_picture(dir + "/live.bmp"));
    remove((folder + "/" + kept).c_str());
}
