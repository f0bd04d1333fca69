/*
 * Checks how frame counts print as times, and how one shared timer, reached through free
 * functions, moves between its states as updates arrive.
 */
#include <gtest/gtest.h>

#include "host/host.h"

TEST(Speedrun, Formatting) {
    struct Case {
        // 58 frames make a second, and hundredths round to nearest: 1 / 58 = 0.0172 gives 0.02.
        uint64_t frames;
        const char* text;
    } cases[] = {
        {0, "0:00.00"},       {1, "0:00.02"},          {29, "0:00.50"},
        {58, "0:01.00"},      {3480, "1:00.00"},       {208799, "59:59.98"},
        {208800, "1:00:00.00"}, {2505600, "12:00:00.00"},
    };
    for (const Case& c : cases) {
        char text[32];
        speedrun_format(text, sizeof text, c.frames);
        EXPECT_STREQ(text, c.text) << c.frames;
    }
}

TEST(Speedrun, RunsFromTheFirstInGameFrameAndKeepsItsFinalTime) {
    speedrun_reset();
    struct Step {
        bool in_game;
        uint64_t frame;
        // 0 before any in-game frame, 1 in game, 2 after leaving it.
        int32_t state;
        // Counted from the run's first in-game frame: 40 - 10 = 30.
        uint64_t elapsed;
    } steps[] = {
        {false, 0, 0, 0},  {false, 1, 0, 0}, {true, 10, 1, 0}, {true, 11, 1, 1},
        {true, 40, 1, 30}, {false, 41, 2, 30}, {false, 90, 2, 30}, // the end keeps its time
        {true, 100, 1, 0}, {true, 105, 1, 5}, // the next game starts it again
    };
    for (const Step& s : steps) {
        speedrun_update(s.in_game, s.frame);
        SpeedrunReading r = speedrun_get();
        EXPECT_EQ(r.state, s.state) << s.frame;
        EXPECT_EQ(r.elapsed, s.elapsed) << s.frame;
    }
    // The last step leaves state 1, so this resets a running timer.
    speedrun_reset();
    EXPECT_EQ(speedrun_get().state, 0);
}
