// The host's test of a credited game in progress, which starts and ends the replay log, the
// GAME OVER page and the speedrun: game_active set, no demo, and a player in the game.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/m68k.h"
#include "host/host.h"

namespace {

class InGame : public testing::Test {
protected:
    std::vector<uint8_t> saved_ram;
    void SetUp() override {
        saved_ram.assign(board_state.work_ram_image,
                         board_state.work_ram_image + sizeof board_state.work_ram_image);
        memset(board_state.work_ram_image, 0, sizeof board_state.work_ram_image);
    }
    void TearDown() override {
        memcpy(board_state.work_ram_image, saved_ram.data(), saved_ram.size());
    }
    static void set(uint16_t game_active, uint16_t demo_mode, uint8_t joined) {
        ram_write16(0xFEC54A, game_active);
        ram_write16(0xFF9DDE, demo_mode);
        ram_write8(0xFEC5A9, joined);
    }
};

TEST_F(InGame, NeedsAGameOutsideTheDemoWithAPlayerIn) {
    struct Case {
        const char* name;
        uint16_t game_active, demo_mode;
        uint8_t joined;
        bool in_game;
    };
    const Case cases[] = {
        {"attract screens", 0, 0, 0, false},
        {"demo with its players", 0xFFFF, 0xFFFF, 3, false},
        {"credited game, player 1", 0xFFFF, 0, 1, true},
        {"credited game, player 3 alone", 0xFFFF, 0, 4, true},
        {"game over's ranking screen: game_active set again, nobody in", 0xFFFF, 0, 0, false},
        {"the one wait after the game over clears work RAM", 0, 0, 0, false},
        {"a game's players while game_active is clear", 0, 0, 7, false},
    };
    for (const Case& c : cases) {
        set(c.game_active, c.demo_mode, c.joined);
        EXPECT_EQ(game_in_progress(), c.in_game) << c.name;
    }
}

// The frames of one game from its start to the ranking screen read as one game: in game from
// the start to the game over, then never again.
TEST_F(InGame, OneGameOverEndsOneGame) {
    struct Frame {
        uint16_t game_active;
        uint8_t joined;
    };
    const Frame frames[] = {
        {0, 0},      {0xFFFF, 1}, {0xFFFF, 1}, {0xFFFF, 0}, // play, then the last player leaves
        {0, 0},                                              // work RAM cleared for one wait
        {0xFFFF, 0}, {0xFFFF, 0},                            // end_game: the ranking screen
        {0, 0},                                              // back to the attract screens
    };
    int starts = 0, ends = 0;
    bool was = false;
    for (const Frame& f : frames) {
        set(f.game_active, 0, f.joined);
        bool now = game_in_progress();
        starts += now && !was;
        ends += !now && was;
        was = now;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

} // namespace
