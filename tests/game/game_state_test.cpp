// Save states on the translated game itself: a state saved during the attract cycle, after a
// coin, loads back to the same work RAM, video memory, colours and sound board, and both runs
// go on alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/runtime.h"
#include "host/host.h"
#include "host/replays.h"
#include "tests/game/attract_rom.h"
#include "tests/host/state_snapshot.h"
#include "tests/support/harness.h"
#include "tests/support/temp_folder.h"

namespace {

class GameStates : public testing::Test {
protected:
    void SetUp() override {
        idle_sound_board_init();
        ASSERT_EQ(frame_harness_setup(rom, nullptr), nullptr); // the game's own reset entry
        board_state.sound_command_hook = forward_to_sound_board;
        input_log_init(input_log);
        input_log_restart(input_log, 0x7FFF);
        host.host_frame_counter = 0;
        ASSERT_FALSE(tmp.path.empty());
        dir = tmp.path;
    }
    void TearDown() override {
        board_state.sound_command_hook = nullptr;
        input_log_free(input_log);
    }
    // One frame as the frame loop runs it: a coin at frame 600, a start press a little later.
    void frame() {
        uint64_t f = host.host_frame_counter;
        board_state.system_word = (f >= 600 && f < 604) ? 0x0006 : 0x0007;
        board_state.inputs_word = (f >= 700 && f < 704) ? 0xFF7F : 0xFFFF;
        input_log_record(input_log, f, board_state.inputs_word, board_state.system_word,
                         board_state.dsw3_word);
        run_game_frame();
        soundboard_run_until(&host.sound_board, frame_start_cycle(f + 1) * 537 / 2800);
        host.host_frame_counter += 1;
    }
    SyntheticRom rom = attract_rom();
    TempFolder tmp;
    std::string dir;
};

TEST_F(GameStates, AStateOfTheGameLoadsBackExactly) {
    for (int i = 0; i < 650; ++i) frame();
    EXPECT_NE(ram_read16(0xFFA1B0), 0); // the coin became a credit
    for (int i = 650; i < 900; ++i) frame();
    std::string path = dir + "/slot1.state";
    ASSERT_EQ(state_save(path.c_str(), input_log, host.sound_board, host.host_frame_counter, 0, 7),
              nullptr);
    StateSnapshot saved = state_snapshot();
    for (int i = 0; i < 300; ++i) frame();
    StateSnapshot later = state_snapshot();
    ASSERT_NE(later.ram, saved.ram);

    uint64_t frames = 0;
    int32_t accuracy = -1;
    ASSERT_EQ(state_load(path.c_str(), input_log, host.sound_board, frames, accuracy, 7), nullptr);
    EXPECT_EQ(frames, 900u);
    EXPECT_TRUE(state_snapshot() == saved);

    // From the loaded state the game goes on as it did the first time.
    host.host_frame_counter = frames;
    for (int i = 0; i < 300; ++i) frame();
    EXPECT_TRUE(state_snapshot() == later);
}

} // namespace
