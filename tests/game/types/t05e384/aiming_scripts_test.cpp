// The aiming enemy's attack and sweep scripts: the turn of the barrel, the repeat counts, the
// firing steps and the sweep and end steps.
#include "tests/game/types/t05e384/aiming_enemy_fixture.h"

namespace aiming_enemy_test {
namespace {

class AimingScriptsTest : public FamilyTest {};

TEST_F(AimingScriptsTest, TheBarrelTurnsFromTwelveToFourInFourTurns) {
    SyntheticRom rom = enemy_rom({aim_turn, nothing}, {nothing}, 4);
    RoutineHarness h(rom);
    set_up(h.ram);
    in_script(h.ram, 2, 0, 12);
    for (uint8_t f : {10, 8, 6, 4}) {
        update();
        ASSERT_EQ(h.ram.r8(own + 0x32), f);
        EXPECT_EQ(h.ram.r8(own + 0x36) & 0x20, 0x20);
        EXPECT_EQ(h.ram.r8(own + 0x3A), 0);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), code(f));
    }
    update();
    EXPECT_EQ(h.ram.r8(own + 0x32), 4);
    EXPECT_EQ(h.ram.r8(own + 0x3A), 1);
}

TEST_F(AimingScriptsTest, FromZeroTowardFourteenTheBarrelClimbsTheLongWay) {
    SyntheticRom rom = enemy_rom({aim_turn, nothing}, {nothing}, 14);
    RoutineHarness h(rom);
    set_up(h.ram);
    in_script(h.ram, 2, 0, 0);
    h.ram.w8(own + 0x36, 0x22);
    for (uint8_t f : {2, 4, 6, 8, 10, 12, 14}) {
        update();
        ASSERT_EQ(h.ram.r8(own + 0x32), f);
    }
    EXPECT_EQ(h.ram.r8(own + 0x36), 0x02);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x3A), 1);
}

TEST_F(AimingScriptsTest, RepeatCountsByDifficultyAndTheLoopBackToStepOne) {
    struct Case {
        uint32_t step;
        uint8_t difficulty, count_before, count_after, step_after;
    };
    for (Case c : {Case{by_difficulty, 3, 0, 5, 6}, Case{by_difficulty, 0xFF, 0, 1, 6},
                   Case{loop_1, 0, 0, 255, 1}, Case{loop_1, 0, 1, 0, 6},
                   Case{loop_1, 0, 4, 3, 1}, Case{repeat_prev, 0, 3, 2, 4},
                   Case{repeat_prev, 0, 1, 0, 6}}) {
        bool attack = c.step != repeat_prev;
        SyntheticRom rom = enemy_rom({c.step}, {c.step});
        RoutineHarness h(rom);
        set_up(h.ram);
        h.ram.w16(core::difficulty_offset, c.difficulty);
        in_script(h.ram, attack ? 2 : 3, 5, 8);
        h.ram.w8(own + 0x3C, c.count_before);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x3C), c.count_after) << std::hex << c.step;
        EXPECT_EQ(h.ram.r8(own + 0x3A), c.step_after);
    }
}

TEST_F(AimingScriptsTest, TheFiringStepsPlaceTheShotAndWaitForASlot) {
    struct Case {
        uint32_t step;
        uint16_t players;
        bool drawn, pool_full, fires, advances;
    };
    for (Case c : {Case{fire_if, 2, true, false, true, true},
                   Case{fire_if, 1, true, false, false, true},
                   Case{fire_if, 2, false, false, false, false},
                   Case{fire_if, 2, true, true, false, false},
                   Case{fire, 1, true, false, true, true},
                   Case{fire, 1, true, true, false, false}}) {
        bool attack = c.step == fire_if;
        SyntheticRom rom = enemy_rom({c.step}, {c.step});
        RoutineHarness h(rom);
        start_game(h.ram);
        set_up(h.ram);
        h.ram.w16(players::active_player_count, c.players);
        if (c.pool_full) fill_pool(h.ram, pool);
        in_script(h.ram, attack ? 2 : 3, 3, 6);
        if (!c.drawn) h.ram.w8(own + slot::flags, 0);
        h.ram.w8(own + 0x3C, 0x21);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x3A), c.advances ? 4 : 3)
            << std::hex << c.step << " " << c.players;
        uint32_t s = child(pool, shot);
        ASSERT_EQ(s != 0, c.fires);
        EXPECT_TRUE(sounds().empty());
        if (!c.fires) continue;
        EXPECT_EQ(h.ram.r16(s + slot::x), 100 + 18);
        EXPECT_EQ(h.ram.r16(s + slot::y), 100 - 6);
        EXPECT_EQ(h.ram.r8(s + 0x32), 6);
        EXPECT_EQ(h.ram.r8(s + 0x45), 6);
        EXPECT_EQ(h.ram.r8(s + slot::heading), 6);
        EXPECT_EQ(h.ram.r8(s + 0x3C), 0x21);
        EXPECT_EQ(h.ram.r16(s + slot::sprite_code), shot); // the shooter writes no sprite code
    }
}

TEST_F(AimingScriptsTest, TheSweepToTheEndWrapsFromFourteenToZero) {
    SyntheticRom rom = enemy_rom({nothing}, {to_end, nothing});
    RoutineHarness h(rom);
    set_up(h.ram);
    in_script(h.ram, 3, 0, 14);
    for (uint8_t f : {0, 2, 4, 6, 8, 10, 12}) {
        update();
        ASSERT_EQ(h.ram.r8(own + 0x32), f);
        EXPECT_EQ(h.ram.r8(own + 0x46), 12);
    }
    EXPECT_EQ(h.ram.r8(own + 0x3A), 0);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x3A), 1);
}

TEST_F(AimingScriptsTest, SweepStepsAndTheTwoEndsOfAScript) {
    SyntheticRom rom = enemy_rom({wait_rechoose}, {sweep_step, reverse});
    RoutineHarness h(rom);
    set_up(h.ram);
    in_script(h.ram, 3, 0, 12);
    h.ram.w8(own + 0x36, 0x20);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x32), 10);
    in_script(h.ram, 3, 0, 0);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x32), 14); // (0 - 2) & 0x0E
    update();
    EXPECT_EQ(h.ram.r8(own + 0x38), 1);
    EXPECT_EQ(h.ram.r8(own + 0x3A), 0);
    EXPECT_EQ(h.ram.r8(own + 0x36), 0x00);

    in_script(h.ram, 2, 0, 8);
    h.ram.w8(own + 0x36, 0x22);
    h.ram.w8(own + 0x31, 2);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x38), 2);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x38), 1);
    EXPECT_EQ(h.ram.r8(own + 0x3A), 0);
    EXPECT_EQ(h.ram.r8(own + 0x36), 0x20);
}

} // namespace
// The pauses, the wait and the repeat count, each as step 0 of its script: the field it sets
// and the step after one call; a wait that has not run out stays on its step.
TEST_F(AimingScriptsTest, PausesWaitsAndTheRepeatCountSetTheirFieldAndStepOn) {
    struct Case {
        uint32_t routine;
        uint8_t mode;
        uint32_t field;
        uint8_t before, after, step;
    } cases[] = {
        {0x06109A, 2, 0x31, 0, 1, 1}, {0x0610A6, 2, 0x31, 0, 3, 1}, {0x0610D0, 2, 0x31, 1, 0, 1},
        {0x0610D0, 2, 0x31, 2, 1, 0}, {0x060F72, 3, 0x3C, 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        SyntheticRom rom = enemy_rom({c.routine}, {c.routine});
        RoutineHarness h(rom);
        set_up(h.ram);
        in_script(h.ram, c.mode, 0, 8);
        h.ram.w8(own + c.field, c.before);
        update();
        EXPECT_EQ(h.ram.r8(own + c.field), c.after);
        EXPECT_EQ(h.ram.r8(own + 0x3A), c.step);
        EXPECT_EQ(h.ram.r8(own + 0x38), c.mode);
    }
}

} // namespace
