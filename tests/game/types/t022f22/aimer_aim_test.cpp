// How the multi-mode aimer chooses its target: the rotating aim with the shared position byte,
// the sweeps and their fallback.
#include "tests/game/types/t022f22/aimer_fixture.h"

using namespace aimer_test;

namespace {

TEST(MultiModeAimer, RotationWithNoActivePlayerSetsTheDefaultFacingAndLeavesThePositionAround) {
    AimerRom r;
    FamilyTest t(r);
    put_gun(t, 5);
    t.h.ram.w8(players::active_players_mask, 0);
    t.h.ram.w32(gun + slot::link, player_2);
    t.h.ram.w8(gun + 0x45, 0x33);
    t.h.ram.w8(group_hit_index, 7);
    t.h.ram.w8(gun + 0x3A, 0);
    run(t, 0x02356C);
    EXPECT_EQ(t.h.ram.r32(gun + slot::link), 0u);
    EXPECT_EQ(t.h.ram.r8(gun + 0x46), 11);
    EXPECT_EQ(t.h.ram.r8(gun + 0x45), 0x33);
    EXPECT_EQ(t.h.ram.r8(group_hit_index), 7);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 1);
}

// The same rotation's time, from position 7: bsr.w 18; move.l #0,$40(a0) 24; move.b $21(a0),d6
// 12; move.b group_hit_index,d1 16; moveq #11,d7 4; moveq #0,d5 4; twelve passes of move.b
// d1,d2 4, add.b d2,d2 4, add.b d2,d2 4, lea rotation_test_table,a1 12, movea.l (a1,d2.w),a1
// 18, jsr (a1) 16 to btst #n,active_players_mask 20 and rts 16, beq.s taken 10 (no player in
// play), addq.b #1,d1 4, cmpi.b #12,d1 8, bne.s taken 10 (at the wrap not taken 8 and
// moveq #0,d1 4), move.b d1,group_hit_index 16 and dbf d7 (10 looping, 14 at the end); then
// tst.b d5 4, bne.s not taken 8, lea default_facing_table,a2 12, move.b (a2,d6.w),d0 14,
// move.b d0,$46(a0) 12, rts 16; addq.b #1,$3A(a0) 16; rts 16.
TEST(MultiModeAimer, TheRotationsPlayerTestsEachTakeTheirBeqWhenNoPlayerIsInPlay) {
    constexpr uint32_t pass = 4 + 4 + 4 + 12 + 18 + 16 + 20 + 16 + 10 + 4 + 8 + 16;
    constexpr uint32_t passes = 12 * pass + 11 * 10 + (8 + 4) + 11 * 10 + 14;
    AimerRom r;
    FamilyTest t(r);
    put_gun(t, 5);
    t.h.ram.w8(players::active_players_mask, 0);
    t.h.ram.w8(group_hit_index, 7);
    t.h.ram.w8(gun + 0x3A, 0);
    t.h.mark();
    run(t, 0x02356C);
    EXPECT_EQ(t.h.cycles(),
              18u + 24 + 12 + 16 + 4 + 4 + passes + 4 + 8 + 12 + 14 + 12 + 16 + 16 + 16);
    EXPECT_EQ(t.h.ram.r8(gun + 0x46), 11);
}

TEST(MultiModeAimer, RotationTakesTheFirstQualifyingPlayerFromTheSharedPosition) {
    struct Case {
        uint8_t low, high, start, index_after;
        uint32_t link;
        uint8_t target;
    } cases[] = {
        {6, 7, 3, 4, player_1, 6},   // position 3 names player 1, whose facing 6 qualifies
        {0, 6, 1, 1, player_1, 11},  // equal to the high bound: none; the last active stays
        {7, 9, 1, 1, player_1, 11},  // below the low bound: none
        {6, 7, 20, 22, player_1, 6}, // 20 reads position 8 (player 3), 21 position 9
    };
    for (const Case& c : cases) {
        AimerRom r;
        r.window(c.low, c.high);
        FamilyTest t(r);
        put_gun(t, 5);
        put_player(t, player_1, 0x0100, 0x0300);
        t.h.ram.w8(group_hit_index, c.start);
        run(t, 0x02356C);
        EXPECT_EQ(t.h.ram.r32(gun + slot::link), c.link) << int(c.start);
        EXPECT_EQ(t.h.ram.r8(gun + 0x46), c.target) << int(c.start);
        EXPECT_EQ(t.h.ram.r8(group_hit_index), c.index_after) << int(c.start);
    }
}

TEST(MultiModeAimer, SweepTakesAnAcceptedPlayerInItsOrderOrFallsBackAndMarksTheAim) {
    struct Case {
        uint8_t facing_from_table;
        uint32_t link;
        uint8_t facing, flags;
    } cases[] = {{12, player_2, 9, 0}, {10, player_2, 10, 0x01}};
    for (const Case& c : cases) {
        AimerRom r;
        for (uint32_t i = 0; i < 32; ++i) r.rom.put8(sweep_a_facing_table + i, c.facing_from_table);
        FamilyTest t(r);
        put_gun(t, 7);
        put_player(t, player_2, 0x0100, 0x0300);
        t.h.ram.w8(players::active_players_mask, 0x02); // player 1 is not in play
        t.h.ram.w8(gun + 0x32, 9);
        run(t, 0x023582);
        EXPECT_EQ(t.h.ram.r32(gun + slot::link), c.link) << int(c.facing_from_table);
        EXPECT_EQ(t.h.ram.r8(gun + 0x46), c.facing_from_table);
        EXPECT_EQ(t.h.ram.r8(gun + 0x32), c.facing);
        EXPECT_EQ(t.h.ram.r8(gun + 0x36), c.flags);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 1);
    }
}

TEST(MultiModeAimer, SweepsBAndCTryThePlayersInTheirOwnOrderWithTheirOwnFacings) {
    constexpr uint32_t player_3 = 0xFEC6E0;
    struct Case {
        uint32_t routine, facing_table;
        uint8_t facing_from_table;
        uint32_t link; // 0: the fallback
    } cases[] = {{0x023598, 0x023FF4, 8, player_2},  {0x023598, 0x023FF4, 4, player_2},
                 {0x023598, 0x023FF4, 12, 0},        {0x0235AE, 0x024080, 12, player_3},
                 {0x0235AE, 0x024080, 4, player_3},  {0x0235AE, 0x024080, 10, 0}};
    for (const Case& c : cases) {
        AimerRom r;
        for (uint32_t i = 0; i < 32; ++i) r.rom.put8(c.facing_table + i, c.facing_from_table);
        FamilyTest t(r);
        put_gun(t, 7);
        put_player(t, player_1, 0x0100, 0x0300);
        put_player(t, player_2, 0x0100, 0x0300);
        put_player(t, player_3, 0x0100, 0x0300);
        t.h.ram.w8(gun + 0x32, 9);
        t.h.ram.w8(gun + 0x3A, 0);
        run(t, c.routine);
        bool fell_back = c.link == 0;
        if (!fell_back) {
            EXPECT_EQ(t.h.ram.r32(gun + slot::link), c.link) << std::hex << c.routine;
        }
        EXPECT_EQ(t.h.ram.r8(gun + 0x46), c.facing_from_table) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x32), fell_back ? c.facing_from_table : 9)
            << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x36), fell_back ? 0x01 : 0) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 1) << std::hex << c.routine;
    }
}

TEST(MultiModeAimer, AfterASweepFallbackTheBurstFiresNothingUntilItsEnd) {
    AimerRom r;
    for (uint32_t i = 0; i < 32; ++i) r.rom.put8(sweep_a_facing_table + i, 10);
    FamilyTest t(r);
    put_gun(t, 7);
    put_player(t, player_1, 0x0100, 0x0300);
    t.frame(); // set-up
    t.h.ram.w8(gun + 0x34, 0);
    t.frame(); // the sweep falls back
    EXPECT_EQ(t.h.ram.r8(gun + 0x36) & 0x01, 0x01);
    EXPECT_EQ(t.h.ram.r8(gun + 0x32), 10);
    t.frames(2); // turn, check
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 2);
    int frames = 0;
    while ((t.h.ram.r8(gun + 0x36) & 0x01) != 0 && frames < 20) {
        t.frame();
        ++frames;
        EXPECT_EQ(children(shot_record), 0u);
    }
    EXPECT_EQ(frames, 7) << "start, then three shots and three countdowns";
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 3);
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 6);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 0);
    EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0);
    EXPECT_EQ(sounds(0x46), 0u);
}

} // namespace
