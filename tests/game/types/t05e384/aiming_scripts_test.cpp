// The aiming enemy's attack and sweep scripts: the turn of the barrel, the repeat counts, the
// firing steps and the sweep and end steps.
#include "game/types/t05e384/target_local.h"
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

// The sweep steps called as their routines, each path written out. The end step: btst #5,$36(a0)
// 16; beq.s to the other end (not taken 8, move.b #4,$46(a0) 16, bra.s 10; taken 10,
// move.b #12,$46(a0) 16); move.b $32(a0),d0 12; cmp.b $46(a0),d0 12; bne.s (not taken 8,
// addq.b #1,$3A(a0) 16, bra.s 10 over the facing step; taken 10, bsr.w 18 and the facing
// step); rts 16. The facing step: move.b $32(a0),d0 12; btst #5,$36(a0) 16; bne.s to the
// falling arm; rising: bne.s not taken 8, cmpi.b #14,d0 8, then bne.s taken 10 and
// addq.b #2,d0 4, or not taken 8 and moveq #0,d0 4, and bra.s 10 to the store; falling:
// bne.s taken 10, tst.b d0 4, then bne.s taken 10 and subq.b #2,d0 4, or not taken 8,
// moveq #14,d0 4 and bra.s 10 over the subq; move.b d0,$32(a0) 12; rts 16. The sweep step:
// move.b $32(a0),d0 12; btst #5,$36(a0) 16; beq.s (not taken 8, subq.b #2,d0 4, bra.s 10;
// taken 10, addq.b #2,d0 4); andi.b #$E,d0 8; move.b d0,$32(a0) 12; addq.b #1,$3A(a0) 16;
// rts 16.
TEST_F(AimingScriptsTest, TheSweepStepsArmLaidFirstJumpsOverTheOther) {
    constexpr uint32_t face = 12 + 16, store = 12 + 16;
    constexpr uint32_t rise = face + 8 + 8 + 10 + 4 + 10 + store;
    constexpr uint32_t rise_wrap = face + 8 + 8 + 8 + 4 + 10 + store;
    constexpr uint32_t fall = face + 10 + 4 + 10 + 4 + store;
    constexpr uint32_t fall_wrap = face + 10 + 4 + 8 + 4 + 10 + store;
    constexpr uint32_t set_end = 16 + 8 + 16 + 10, clear_end = 16 + 10 + 16;
    constexpr uint32_t turning = 12 + 12 + 10 + 18;
    struct Case {
        uint32_t routine;
        uint8_t flags, facing, facing_after, step_after;
        uint32_t cycles;
    };
    const Case cases[] = {
        {to_end, 0x00, 6, 8, 5, clear_end + turning + rise + 16},
        {to_end, 0x00, 14, 0, 5, clear_end + turning + rise_wrap + 16},
        {to_end, 0x20, 8, 6, 5, set_end + turning + fall + 16},
        {to_end, 0x20, 0, 14, 5, set_end + turning + fall_wrap + 16},
        {to_end, 0x00, 12, 12, 6, clear_end + 12 + 12 + 8 + 16 + 10 + 16},
        {sweep_step, 0x20, 8, 6, 6, 12 + 16 + 8 + 4 + 10 + 8 + 12 + 16 + 16},
        {sweep_step, 0x00, 8, 10, 6, 12 + 16 + 10 + 4 + 8 + 12 + 16 + 16},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        SyntheticRom rom = enemy_rom({nothing}, {nothing});
        RoutineHarness h(rom);
        set_up(h.ram);
        in_script(h.ram, 3, 5, c.facing);
        h.ram.w8(own + 0x36, c.flags);
        const M68kThunk routine = m68k_registry_lookup(c.routine);
        ASSERT_NE(routine, nullptr);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        routine(r);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << int(c.flags) << " "
                                        << std::dec << int(c.facing));
        EXPECT_EQ(h.cycles(), c.cycles);
        EXPECT_EQ(h.ram.r8(own + 0x32), c.facing_after);
        EXPECT_EQ(h.ram.r8(own + 0x3A), c.step_after);
    }
}

// The aim and turn called as its routine: bsr.w 18 to the aim (its time taken by the aim alone
// on the same board); bsr.w 18 to the turn: move.b $32(a0),d0 12; sub.b $46(a0),d0 12; bne.s
// taken 10; bpl.s (a negative difference: not taken 8, bclr #5,$36(a0) 20, bra.s 10 over the
// bset; else taken 10 and bset #5,$36(a0) 20); bsr.w 18 and the facing step (rising or
// falling by 2, as above); rts 16; and the rts 16 of the aim and turn.
TEST_F(AimingScriptsTest, TheTurnsNegativeArmJumpsOverTheBset) {
    constexpr uint32_t rise = 12 + 16 + 8 + 8 + 10 + 4 + 10 + 12 + 16;
    constexpr uint32_t fall = 12 + 16 + 10 + 4 + 10 + 4 + 12 + 16;
    struct Case {
        uint8_t facing, facing_after, flags_after;
        uint32_t turn;
    };
    const Case cases[] = {{6, 8, 0x00, 8 + 20 + 10 + 18 + rise},
                          {10, 8, 0x20, 10 + 20 + 18 + fall}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        SyntheticRom rom = enemy_rom({aim_turn}, {nothing}, 8);
        RoutineHarness h(rom);
        set_up(h.ram);
        player_at(h.ram, 0, 300, 100);
        in_script(h.ram, 2, 0, c.facing);
        h.ram.w32(own + slot::link, player_slots[0]);
        h.mark();
        t05e384_steps::aiming_enemy_aim_at_link(own);
        const uint64_t aim = h.cycles();
        ASSERT_EQ(h.ram.r8(own + 0x46), 8);
        h.ram.w8(own + 0x36, c.facing < 8 ? 0x20 : 0x00);
        const M68kThunk routine = m68k_registry_lookup(aim_turn);
        ASSERT_NE(routine, nullptr);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        routine(r);
        EXPECT_EQ(h.cycles(), 18 + aim + 18 + 12 + 12 + 10 + c.turn + 16 + 16) << int(c.facing);
        EXPECT_EQ(h.ram.r8(own + 0x32), c.facing_after);
        EXPECT_EQ(h.ram.r8(own + 0x36) & 0x20, c.flags_after);
    }
}

} // namespace
