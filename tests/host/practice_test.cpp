// Practice starts through "--practice" on a test game that keeps the game's round variables.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "board/m68k.h"
#include "host/host.h"
#include "host/replays.h"
#include "tests/host/replays_support.h"
#include "tests/support/capture.h"

namespace {

uint32_t practice_game_frames;
int64_t quit_at_frame = -1; // the game frame at which the window is closed; -1 never
int64_t save_at_frame = 1190; // the game frame at which F5 is pressed; -1 never

// Coin then start 1 begins a game at the first round; a cleared round moves on when shot is
// pressed.
void practice_entry(M68kRegs&) {
    for (uint32_t a = 0xFEC000; a < 0xFEC800; a += 4) ram_write32(a, 0);
    for (uint32_t a = 0xFF2800; a < 0xFF2900; a += 4) ram_write32(a, 0);
    ram_write32(0xFF9060, 0);
    ram_write16(0xFF9DDE, 0);
    m68k_write_sr(0x2700);
    for (uint32_t frame = 0;; ++frame) {
        practice_game_frames = frame + 1;
        uint16_t inputs = bus_read16(0xFF4582), system = bus_read16(0xFF404C) & 7;
        if (!(system & 1)) ram_write16(0xFEC030, 1);
        if (ram_read16(0xFEC54A) == 0 && ram_read16(0xFEC030) && !(inputs & 0x80)) {
            ram_write16(0xFEC54A, 0xFFFF);
            ram_write32(0xFF9060, 0x0000E48E);
            ram_write16(0xFEC57E, 0);
            ram_write8(0xFF2803, 2);
            ram_write8(0xFF2827, 3);
            ram_write16(0xFEC666, 3);
            ram_write32(0xFF284C, 0x1234);
        }
        if (ram_read16(0xFEC54A) && ram_read16(0xFEC55E) == 1 && !(inputs & 0x10)) {
            ram_write16(0xFEC57E, uint16_t(ram_read16(0xFEC57E) + 4));
            ram_write16(0xFEC55E, 0);
        }
        if (int64_t(frame) == quit_at_frame) {
            SDL_Event e = {};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        if (int64_t(frame) == save_at_frame) { // a state saved in practice cannot be re-run
            SDL_Event e = {};
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.scancode = SDL_SCANCODE_F5;
            SDL_PushEvent(&e);
        }
        uint64_t now = board_state.board_frame_number;
        while (board_state.board_frame_number == now) cycle_charge_fixed(4, 0);
    }
}

} // namespace

using Practice = ProgramRunTest;

TEST_F(Practice, StartsAtTheChosenStage) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string dir = tmp.path, roms = replay_test::rom_folder();
    ASSERT_FALSE(roms.empty());
    stand_in_reset_entry(practice_entry);
    struct Case {
        const char* option;
        uint16_t round_index;
        uint64_t frames; // frames of the start, then the shot 10 frames later
    } cases[] = {
        {"1", 0, 1052 + 50 + 11},          // coin and start, 50 idle frames
        {"3", 8, 1052 + 2 + 81 + 50 + 11}, // steered through one cleared round
    };
    for (const Case& c : cases) {
        int code = replay_test::run_program({"vorlane", "--hidden", "--no-sound", "--settings",
                                             dir + "/x.ini", "--practice", c.option, "--shot", "10",
                                             dir + "/p.bmp", roms});
        ASSERT_EQ(code, 0) << c.option;
        EXPECT_EQ(host.host_frame_counter, c.frames) << c.option;
        EXPECT_EQ(practice_game_frames, c.frames) << c.option; // every frame ran from one reset
        EXPECT_EQ(ram_read16(0xFEC57E), c.round_index) << c.option;
        EXPECT_EQ(ram_read16(0xFEC55E), 0) << c.option;
        EXPECT_EQ(ram_read32(0xFF284C), 0u) << c.option;  // the score starts from 0
        EXPECT_EQ(ram_read8(0xFF2803), 2) << c.option;    // lives and balls as the game set them
        EXPECT_EQ(ram_read16(0xFEC666), 3) << c.option;
    }
    EXPECT_STREQ(host.message_text, "SAVE FAILED"); // the F5 of frame 1190 in the stage 3 run
}

// Closing the window during the unseen start stops it at its next progress report, the
// 1,024th frame: nothing of the practice game is set up (the score stays as the game set it),
// no frame is played after it and the program ends as after any quit. The start of 1,102
// frames reports no more after that one: a window closed later ends the program only once
// the practice game is set up.
TEST_F(Practice, AQuitDuringTheStartStopsItAndEndsTheProgram) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string roms = replay_test::rom_folder();
    ASSERT_FALSE(roms.empty());
    stand_in_reset_entry(practice_entry);
    struct Case {
        int64_t quit_at;
        uint64_t frames;
        uint32_t score;
        bool shot;
    } cases[] = {
        {-1, 1052 + 50 + 11, 0, true},
        {500, 1024, 0x1234, false},
        {1030, 1052 + 50, 0, false},
    };
    for (const Case& c : cases) {
        quit_at_frame = c.quit_at;
        std::string shot = tmp / "p.bmp";
        std::remove(shot.c_str());
        int code = replay_test::run_program({"vorlane", "--hidden", "--no-sound", "--settings",
                                             tmp / "x.ini", "--practice", "1", "--shot", "10", shot,
                                             roms});
        quit_at_frame = -1;
        EXPECT_EQ(code, 0) << c.quit_at;
        EXPECT_EQ(host.host_frame_counter, c.frames) << c.quit_at;
        EXPECT_EQ(practice_game_frames, c.frames) << c.quit_at;
        EXPECT_EQ(ram_read32(0xFF284C), c.score) << c.quit_at;
        EXPECT_EQ(access(shot.c_str(), F_OK) == 0, c.shot) << c.quit_at;
    }
}

TEST_F(Practice, AShotAfterTheLastFrameIsRefused) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string roms = replay_test::rom_folder();
    ASSERT_FALSE(roms.empty());
    stand_in_reset_entry(practice_entry);
    // The start takes 1,102 frames: "--frames 1000" ends the run after its first frame of play.
    capture_stderr();
    int code = replay_test::run_program({"vorlane", "--hidden", "--no-sound", "--settings",
                                         tmp / "x.ini", "--practice", "1", "--frames", "1000",
                                         "--shot", "1", tmp / "p.bmp", roms});
    std::string err = captured_stderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("vorlane: --shot 1 is never reached: --frames 1000 ends the run first\n"),
              std::string::npos) << err;
    EXPECT_EQ(access((tmp / "p.bmp").c_str(), F_OK), -1);
}

namespace {

// Reads an AVI file's chunks: the number of video frames and of audio sample pairs.
struct AviCounts {
    uint32_t frames = 0;
    uint64_t pairs = 0;
};
AviCounts count_avi_chunks(const std::string& path) {
    AviCounts c;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return c;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    for (size_t n; (n = fread(block, 1, sizeof block, f)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    fclose(f);
    auto le32 = [&](size_t i) {
        return uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
               uint32_t(bytes[i + 3]) << 24;
    };
    // The chunks of the "movi" list lie one after another; each is padded to an even size.
    for (size_t i = 0; i + 12 <= bytes.size(); ++i) {
        if (memcmp(&bytes[i], "movi", 4) != 0) continue;
        for (size_t p = i + 4; p + 8 <= bytes.size();) {
            uint32_t size = le32(p + 4);
            if (memcmp(&bytes[p], "00dc", 4) == 0) c.frames += 1;
            else if (memcmp(&bytes[p], "01wb", 4) == 0) c.pairs += size / 4;
            else break;
            p += 8 + size + (size & 1);
        }
        break;
    }
    return c;
}

} // namespace

// "--record" begins before the practice start: the sound of the start's unseen frames is in
// the recording, ahead of the pictures of the frames played after it.
TEST_F(Practice, TheRecordingHoldsTheStartsSound) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string roms = replay_test::rom_folder();
    ASSERT_FALSE(roms.empty());
    stand_in_reset_entry(practice_entry);
    std::string avi = tmp / "r.avi";
    // The start of stage 1 takes 1,102 frames; three more are played and recorded.
    int code = replay_test::run_program({"vorlane", "--hidden", "--no-sound", "--settings",
                                         tmp / "x.ini", "--practice", "1", "--frames", "1105",
                                         "--record", avi, roms});
    ASSERT_EQ(code, 0);
    ASSERT_EQ(host.host_frame_counter, 1105u);
    AviCounts c = count_avi_chunks(avi);
    EXPECT_EQ(c.frames, 3u);
    // 55,937 pairs a second at 58 frames a second: about 964 pairs a frame, for all 1,105.
    EXPECT_GT(c.pairs, uint64_t(1100) * 950) << c.pairs;
    EXPECT_LT(c.pairs, uint64_t(1106) * 970) << c.pairs;
}

// The start's message, "PRACTICE STAGE 1", is shown for 120 frames: show_message sets its timer
// to 120 as the start ends, and each frame takes one from it before its picture is presented,
// which draws the message while the timer is above 0. So the frames played after the start
// show it from the first (timer 119) to the 119th (timer 1), and the 120th (timer 0) no more.
TEST_F(Practice, TheStartsMessageIsShownUntilItsTimerRunsOut) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string roms = replay_test::rom_folder();
    ASSERT_FALSE(roms.empty());
    stand_in_reset_entry(practice_entry);
    save_at_frame = -1; // no other message
    struct SaveAgain {
        ~SaveAgain() { save_at_frame = 1190; }
    } save_again;
    // The test game draws nothing: any lit pixel of the picture is the message's.
    replay_test::write_text(tmp / "x.ini", "[video]\npanels = off\ncrt = off\n[window]\n"
                                           "scale = 1\n");
    struct Case {
        int shot;      // the frame after the start whose picture is saved
        int32_t timer; // the message timer after that frame
        bool shown;
    } cases[] = {{0, 120 - 1, true}, {118, 120 - 119, true}, {119, 0, false}, {130, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        std::string shot = tmp / "p.bmp";
        int code = replay_test::run_program({"vorlane", "--hidden", "--no-sound", "--settings",
                                             tmp / "x.ini", "--practice", "1", "--shot",
                                             std::to_string(c.shot), shot, roms});
        ASSERT_EQ(code, 0);
        EXPECT_STREQ(host.message_text, "PRACTICE STAGE 1");
        EXPECT_EQ(host.message_timer, c.timer);
        Bmp bmp;
        ASSERT_TRUE(read_bmp(shot, bmp));
        int lit = 0;
        for (int y = 0; y < bmp.height; ++y)
            for (int x = 0; x < bmp.width; ++x) lit += bmp.pixel(x, y) != 0;
        EXPECT_EQ(lit > 0, c.shown) << lit << " lit pixels";
    }
}
