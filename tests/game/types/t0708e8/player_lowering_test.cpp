// The player lowering 0x074A7C and the players-out countdown 0x074D9E.
#include "game/flow/flow.h"
#include "tests/game/types/t0708e8/exit_fixture.h"

using namespace t0708e8_test;

namespace {

// Players at these whole y: each frame the ones above 0x860 move 4 down; the lowering ends in
// the frame in which none is left above the line (absent slots count as done).
TEST(PlayerLowering, PushesPlayersDownToTheLineAndEndsWhenNoneIsAbove) {
    struct Case {
        bool here[3];
        uint16_t y[3];
        int frames; // the frame that frees the object
    } cases[] = {
        {{false, false, false}, {0, 0, 0}, 1},
        {{true, false, false}, {0x860, 0, 0}, 1},        // exactly on the line is done
        {{true, false, false}, {0x85F, 0, 0}, 2},        // one above: moved once, then done
        {{true, true, false}, {0x850, 0x860, 0}, 5},     // 0x850 .. 0x860 in four pushes
        {{true, true, true}, {0x900, 0x84E, 0x7FF}, 26}, // 0x7FF needs 25 pushes to 0x863
        {{false, true, false}, {0x100, 0x85C, 0}, 2},    // an absent slot's y is not looked at
    };
    FamilyRom rom;
    for (const Case& c : cases) {
        FamilyTest t(rom);
        put_object(object);
        for (uint32_t i = 0; i < 3; ++i) put_player(i, c.here[i], 100, c.y[i]);
        int frame = 0;
        while (t.h.ram.r16(object) != 0 && frame < 100) {
            ++frame;
            uint16_t before[3];
            for (uint32_t i = 0; i < 3; ++i) before[i] = t.h.ram.r16(player(i) + slot::y);
            object_074A7C_update(object);
            for (uint32_t i = 0; i < 3; ++i) {
                bool above = c.here[i] && int16_t(before[i] - 0x860) < 0;
                EXPECT_EQ(t.h.ram.r16(player(i) + slot::y), above ? before[i] + 4 : before[i])
                    << frame << " " << i;
            }
        }
        EXPECT_EQ(frame, c.frames) << c.y[0] << " " << c.y[1] << " " << c.y[2];
    }
}

// With a start value N the flag is set in the (N + 1)-th frame that has a present player in
// play, and again in every later such frame; frames with every present player out of play (or
// none present) do not count.
TEST(PlayersOutCountdown, SetsTheFlagInFrameNPlusOneOfFramesWithAPlayerInPlay) {
    for (uint16_t start : {0, 1, 5}) {
        FamilyRom rom;
        FamilyTest t(rom);
        put_object(object, start);
        put_player(0, true, 0, 0, false);
        put_player(1, false);
        put_player(2, true, 0, 0, true);
        t.h.ram.w16(flow::players_out_flag, 0);
        for (int frame = 1; frame <= start + 1; ++frame) {
            players_out_test_update(object);
            EXPECT_EQ(t.h.ram.r16(flow::players_out_flag), frame == start + 1 ? 0xFFFF : 0)
                << start << " " << frame;
        }
        t.h.ram.w16(flow::players_out_flag, 0);
        players_out_test_update(object);
        EXPECT_EQ(t.h.ram.r16(flow::players_out_flag), 0xFFFF) << "set again";
        EXPECT_EQ(t.h.ram.r16(object), own_type) << "never ends itself";
    }
}

TEST(PlayersOutCountdown, FramesWithoutAPlayerInPlayDoNotCount) {
    FamilyRom rom;
    FamilyTest t(rom);
    put_object(object, 2);
    t.h.ram.w16(flow::players_out_flag, 0);
    // Frame kinds: 0 none present, 1 present but out of play, 2 in play.
    const int kinds[] = {0, 2, 1, 1, 0, 2, 1, 2};
    int counted = 0;
    for (int kind : kinds) {
        put_player(0, kind != 0, 0, 0, kind == 1);
        put_player(1, false);
        put_player(2, false);
        players_out_test_update(object);
        counted += kind == 2;
        EXPECT_EQ(t.h.ram.r16(flow::players_out_flag), counted >= 3 ? 0xFFFF : 0) << counted;
        EXPECT_EQ(int16_t(t.h.ram.r16(object + slot::state)), 2 - counted);
    }
}

} // namespace
