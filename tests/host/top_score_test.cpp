// The top-score file is written when a credited game ends and at the end of the run, never in
// the frames of play in which the score rises.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/m68k.h"
#include "board/runtime.h"
#include "game/host_interface.h"
#include "host/host.h"
#include "tests/host/program_support.h"

namespace {

constexpr uint32_t top_score_address = 0xFF803A;

struct Script {
    bool credited;         // a credited game runs from frame 5, else only the demo runs
    int game_end;          // the frame it ends at (never when -1)
    std::string path;      // the top-score file
    bool written_in_play;  // the file was there in a frame of play after the score rose
    bool written_after_end; // the file was there two frames after the game's end
} script;

std::string read_file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_top_score(uint32_t value) {
    for (int i = 0; i < 4; ++i) ram_write8(top_score_address + i, uint8_t(value >> (24 - 8 * i)));
}

// From frame 5 a game (or the demo) runs and its top score rises in every frame up to 25.
void scoring_game_entry(M68kRegs&) {
    m68k_write_sr(0x2000);
    for (int frame = 0;; ++frame) {
        if (frame == 0) write_top_score(0x00100000); // the game's power-on value
        bool playing = frame >= 5 && (script.game_end < 0 || frame < script.game_end);
        ram_write16(game_host::game_active, playing ? 1 : 0);
        ram_write16(game_host::demo_mode, script.credited ? 0 : 1);
        ram_write8(game_host::joined_players_mask, playing && script.credited ? 1 : 0);
        if (frame >= 5 && frame <= 25) // 200,000 points and the frame's number in hundreds
            write_top_score(0x00200000 + uint32_t(frame / 10 << 12 | frame % 10 << 8));
        if (frame > 6 && frame <= 25 && std::filesystem::exists(script.path))
            script.written_in_play = true;
        if (script.game_end >= 0 && frame == script.game_end + 2)
            script.written_after_end = std::filesystem::exists(script.path);
        m68k_stop(0x2000);
    }
}

} // namespace

class TopScoreFile : public ProgramRunTest {};

TEST_F(TopScoreFile, WrittenWhenTheGameEndsAndAtTheEndOfTheRun) {
    struct Case {
        const char* what;
        bool credited;
        int game_end;
        bool written_after_end;
    } cases[] = {
        {"a credited game that ends after its scores", true, 26, true},
        {"a credited game still running at the end", true, -1, false},
        {"the demo", false, 26, false},
    };
    std::string path = base_folder() + "/vorlane.hi";
    // The runs read and write a settings file of their own, never one beside the test program.
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string beside = base_folder() + "/vorlane.ini";
    bool beside_there = std::filesystem::exists(beside);
    stand_in_reset_entry(scoring_game_entry);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        script = {c.credited, c.game_end, path, false, false};
        ASSERT_EQ(run_host_main({"vorlane", "--hidden", "--no-sound", "--settings",
                                 tmp / "x.ini", "--frames", "40", synthetic_rom_folder()}),
                  0);
        EXPECT_EQ(std::filesystem::exists(beside), beside_there);
        EXPECT_FALSE(script.written_in_play);
        EXPECT_EQ(script.written_after_end, c.written_after_end);
        // The last score the game reached is in the file after the run.
        EXPECT_EQ(read_file_text(path), std::string("\x00\x20\x25\x00", 4));
    }
    stand_in_reset_entry(nullptr);
    std::filesystem::remove(path);
}
