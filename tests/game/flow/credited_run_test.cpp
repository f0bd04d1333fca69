// The whole program on a synthetic set with one coin one credit: a replay that drops a coin
// and presses start 1 plays through the credit screen into the first intro scene, with no
// fatal stop, and the host counts the game as running from the start press on.
#include <gtest/gtest.h>

#include <string>

#include "board/m68k.h"
#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/players/players.h"
#include "host/host.h"
#include "tests/host/program_support.h"

namespace {

// The run keeps nothing in the program's folder: it plays a replay, with replays and the top
// score off.
using CreditedRun = BoardHooksTest;

TEST_F(CreditedRun, CoinAndStartFromAReplayReachTheFirstIntroScene) {
    TempFolder tmp("credited_run");
    ASSERT_FALSE(tmp.path.empty());
    SyntheticSetOptions options;
    options.readable = true; // its program counts one coin as one credit
    ASSERT_EQ(write_synthetic_set(tmp / "set", options), "");
    write_text(tmp / "x.ini", "[game]\ncheck_updates = off\nkeep_replays = off\n"
                              "keep_high_scores = off\n[video]\npanels = off\n");
    // The coin during the boot page, start 1 on the credit screen: the game starts in frame
    // 400, the 32-frame opening slide follows and the first scene lasts 160 frames from 432.
    write_text(tmp / "game.inp", "-1 DSW 7FFF\n100 SYSTEM 0006\n104 SYSTEM 0007\n"
                                 "400 INPUTS FF7F\n404 INPUTS FFFF\n");
    auto run = [&](int frames) {
        return run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", tmp / "x.ini",
                              "--inputs", tmp / "game.inp", "--frames", std::to_string(frames),
                              tmp / "set"});
    };

    ASSERT_EQ(run(390), 0);
    EXPECT_EQ(ram_read16(core::game_active), 0u) << "the credit screen waits for a start";
    EXPECT_EQ(ram_read16(core::credits), 1u);
    EXPECT_EQ(board_state.video_ctrl_a[7], 0x3101) << "the credit screen is set up";
    EXPECT_FALSE(game_in_progress());

    ASSERT_EQ(run(520), 0);
    EXPECT_EQ(ram_read16(core::game_active), 0xFFFFu);
    EXPECT_EQ(ram_read16(core::credits), 0u) << "the start took the credit";
    EXPECT_EQ(ram_read8(players::joined_players_mask), 1u);
    EXPECT_TRUE(game_in_progress());
    uint16_t left = ram_read16(attract::scene_1_frames);
    EXPECT_GT(left, 0u) << "in the first scene";
    EXPECT_LT(left, 120u);
    EXPECT_EQ(ram_read16(attract::scene_2_frames), 120u) << "the second scene has not begun";
    EXPECT_EQ(ram_read8(core::scene_abort), 0u);
}

} // namespace
