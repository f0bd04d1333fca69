// The live log of a game, kept as a replay at its end: a log whose writes failed (a full disk,
// made by a file size limit) is reported and never kept.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/services.h"
#include "tests/support/capture.h"
#include "tests/support/temp_folder.h"

namespace {

class ReplayLive : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path.empty());
        folder = tmp / "replays";
        snprintf(host.replays_dir, sizeof host.replays_dir, "%s", folder.c_str());
        host.settings.keep_replays = true;
        host.settings.accuracy = 1;
        host.replay_loaded = host.replay_playing = false;
        host.message_text[0] = 0;
        input_log_init(input_log);
        input_log_restart(input_log, 0x7EFF);
        input_log_record(input_log, 3, 0xFFFE, 0x0007, 0x00FF);
        board_state.inputs_word = 0xFFFE;
        board_state.system_word = 0x0007;
        board_state.dsw3_word = 0x00FF;
        host.host_frame_counter = 10;
    }
    void TearDown() override {
        replay_discard_live();
        input_log_free(input_log);
        host.replays_dir[0] = 0;
    }
    // A game from frame 10 whose inputs change on each of `frames` frames, then kept.
    void play_and_keep(int frames) {
        replay_game_started();
        ASSERT_TRUE(replay_live_file_open());
        for (int i = 0; i < frames; ++i) {
            host.host_frame_counter += 1;
            board_state.inputs_word = uint16_t(0xFF00 | (i & 0xFF));
            replay_log_inputs();
        }
        replay_keep_live();
        EXPECT_FALSE(replay_live_file_open());
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            found.push_back(e.path().filename());
        return found;
    }
    TempFolder tmp;
    std::string folder;
};

TEST_F(ReplayLive, AWrittenLogIsKeptWithEveryLine) {
    play_and_keep(2);
    EXPECT_STREQ(host.message_text, "REPLAY SAVED");
    std::vector<std::string> kept = names();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("-board-0001.inp"), std::string::npos) << kept[0];
    std::ifstream in(folder + "/" + kept[0]);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "-1 DSW 7EFF\n3 INPUTS FFFE\n11 INPUTS FF00\n12 INPUTS FF01\n");
}

// A replay already standing at the kept name (the same second, board and length) is never
// replaced: the save fails and the earlier replay keeps its lines. Without it the log is kept.
TEST_F(ReplayLive, AKeptLogNeverReplacesAReplayOfTheSameName) {
    for (bool taken : {true, false}) {
        // Every name the keep can give within the seconds planted: two lines make one second.
        // A keep that took longer than those seconds (a slow machine) may have named a second
        // past them; it is tried again with twice as many seconds planted.
        std::vector<std::string> planted;
        std::string said;
        for (time_t seconds = 6;; seconds *= 2) {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            planted.clear();
            time_t now = time(nullptr);
            for (time_t t = now - 1; taken && t <= now + seconds; ++t) {
                tm local = {};
                localtime_r(&t, &local);
                char name[1200];
                ASSERT_TRUE(replay_kept_name(name, sizeof name, folder.c_str(), local, 1, 2));
                std::ofstream(name) << "earlier game\n";
                planted.push_back(name);
            }
            capture_stderr();
            play_and_keep(2);
            said = captured_stderr();
            if (!taken || time(nullptr) <= now + seconds) break;
            host.message_text[0] = 0;
        }
        EXPECT_STREQ(host.message_text, taken ? "SAVE FAILED" : "REPLAY SAVED");
        for (const std::string& name : planted) {
            std::ifstream in(name);
            std::string line;
            std::getline(in, line);
            EXPECT_EQ(line, "earlier game") << name;
        }
        EXPECT_EQ(said.find("File exists") != std::string::npos, taken) << said;
        EXPECT_EQ(names().size(), taken ? planted.size() + 1 : 1u); // + the unkept live log
        std::filesystem::remove_all(folder);
        host.message_text[0] = 0;
    }
}

TEST_F(ReplayLive, ALogOnAFullDiskIsReportedAndNotKept) {
    // Few lines fail when the close writes them out; many fail while the game goes on. The
    // disk is full for the log's writes: no file may grow past 40 bytes meanwhile (the log
    // never follows a link, so it cannot be pointed at /dev/full).
    for (int frames : {2, 5000}) {
        std::filesystem::create_directories(folder);
        host.message_text[0] = 0;
        rlimit saved = {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit full = saved;
        full.rlim_cur = 40;
        void (*old_action)(int) = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        play_and_keep(frames);
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, old_action);
        EXPECT_STREQ(host.message_text, "SAVE FAILED") << frames;
        EXPECT_TRUE(names().empty()) << frames; // neither a kept replay nor the broken log
    }
}

} // namespace
