// The layer enemy 0x049864: its set-up with untested spawns, the hits handed to its arms in
// turn, the arms' commands of phase one and its destruction.
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

constexpr uint16_t body_id = 0x0070;
constexpr uint32_t arm_a = 0xFEC800, arm_b = 0xFEC860, core_slot = 0xFEC8C0, cover = 0xFEC920;
constexpr uint32_t hitter = 0xFEC680;

class LayerEnemyTest : public BoardHooksTest {};

// A body in `state` with its two arms, core and cover, and the timers out of the way.
void place_body(RamView ram, uint16_t state) {
    place(ram, own, body_id, state);
    for (uint32_t s : {arm_a, arm_b, core_slot, cover}) place(ram, s, 0x74, 0);
    ram.w32(own + 0x40, arm_a);
    ram.w32(own + 0x44, arm_b);
    ram.w32(own + 0x48, core_slot);
    ram.w32(own + 0x4C, cover);
    ram.w16(own + 0x32, 1000);
    ram.w16(own + 0x36, 1000);
}

TEST_F(LayerEnemyTest, SetUpSpawnsTheArmsCoreAndCoverAndLinksThem) {
    SyntheticRom rom = family_rom(4);
    RoutineHarness h(rom);
    place(h.ram, own, body_id, 0);
    h.ram.w16(own + slot::x, 0x1000);
    h.ram.w16(own + slot::y, 0x0800);
    h.ram.w16(0xFEC018, 0x1234);
    h.ram.w16(0xFEC01A, 0x5678);
    run<layer_enemy_049864_update>(own);
    const uint32_t a = pool_slot(0), b = pool_slot(1), c = pool_slot(3), d = pool_slot(2);
    EXPECT_EQ(h.ram.r32(own + 0x40), a);
    EXPECT_EQ(h.ram.r32(own + 0x44), b);
    EXPECT_EQ(h.ram.r32(own + 0x48), c);
    EXPECT_EQ(h.ram.r32(own + 0x4C), d);
    EXPECT_EQ(h.ram.r16(a + slot::x), 0x1000 - 80);
    EXPECT_EQ(h.ram.r16(b + slot::x), 0x1000 + 80);
    EXPECT_EQ(h.ram.r16(a + slot::y), 0x0800 + 32);
    for (uint32_t s : {a, b, c, d}) EXPECT_EQ(h.ram.r32(s + slot::link), own);
    EXPECT_EQ(h.ram.r32(a + 0x3C), b);
    EXPECT_EQ(h.ram.r32(b + 0x3C), a);
    EXPECT_EQ(h.ram.r8(a + 0x4F), 0);
    EXPECT_EQ(h.ram.r8(b + 0x4F), 1);
    EXPECT_EQ(h.ram.r16(d + slot::sprite_code), 0x106C);
    EXPECT_EQ(h.ram.r8(own + 0x3F), 0x04);
    EXPECT_EQ(h.ram.r16(own + state_word), 4);
    EXPECT_EQ(h.ram.r8(core::layer3_follows_camera), 0xFF);
    EXPECT_EQ(h.ram.r16(layer_enemy_049864_back_layer_word), 0xFFFF);
    EXPECT_EQ(h.ram.r16(0xFEC01C), 0x1234);
    EXPECT_EQ(h.ram.r16(0xFEC01E), 0x5678);
}

TEST_F(LayerEnemyTest, SetUpWithAFullPoolWritesItsMissingObjectsNowhere) {
    SyntheticRom rom = family_rom(2);
    RoutineHarness h(rom);
    place(h.ram, own, body_id, 0);
    run<layer_enemy_049864_update>(own);
    EXPECT_EQ(h.ram.r32(own + 0x48), 0u);
    EXPECT_EQ(h.ram.r32(own + 0x4C), 0u);
    EXPECT_EQ(h.ram.r16(own + state_word), 4);
    EXPECT_EQ(rom_read16(0x000026), 0); // slot 0's sprite field, which lies in ROM
    EXPECT_EQ(rom_read16(0x000040), 0);
}

TEST_F(LayerEnemyTest, TheFirstHitGoesToArmATheNextToArmB) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    place_body(h.ram, 32);
    h.ram.w8(own + slot::hit_points, 50);
    h.ram.w8(arm_a + 0x4F, 0x02); // a spent arm still takes its turn
    hit_by(h.ram, own, hitter, 1, 7);
    run<layer_enemy_049864_update>(own);
    EXPECT_EQ(h.ram.r32(arm_a + slot::hit_partner), hitter);
    EXPECT_EQ(h.ram.r8(arm_a + 0x38), 7);
    EXPECT_EQ(h.ram.r32(arm_b + slot::hit_partner), 0u);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 50);
    EXPECT_EQ(h.ram.r8(own + 0x3E), 0x10);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x5F});
    // Sixteen flash frames take no hit.
    run<layer_enemy_049864_update>(own, 16);
    EXPECT_EQ(h.ram.r32(arm_b + slot::hit_partner), 0u);
    hit_by(h.ram, own, hitter, 2, 9);
    run<layer_enemy_049864_update>(own);
    EXPECT_EQ(h.ram.r32(arm_b + slot::hit_partner), hitter);
    EXPECT_EQ(h.ram.r8(arm_b + 0x38), 9);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 50);
}

// The forwarded hit picks its arm by the old bit 0 of +0x3F (btst #0,$3F(a0); bchg; bne.s to
// the second arm): the second arm's call takes the bne.s (10), the first arm's falls through
// (8) and jumps past the second arm's load with bra.s (10); the rest of the call is the same.
TEST_F(LayerEnemyTest, TheForwardedHitBranchesToTheSecondArm) {
    struct Case {
        uint8_t mode;
        uint32_t arm;
        uint32_t branch;
    };
    const Case cases[] = {{0x00, arm_a, 8 + 10}, {0x01, arm_b, 10}};
    // The rest of the call, the same for both arms:
    const uint64_t rest =
        // state 32: move.w $30(a0),d0 12; eight cmpi.w #n,d0 8 with beq.w not taken 12; the
        // ninth with beq.w taken 10; bsr.w 18; the send step with pause and timer running
        // (move.w $36(a0),d0 12, beq.s 8, subq.w #1,$36(a0) 16, bra.s 10, subq.w #1,$32(a0) 16,
        // bcc.s taken 10, rts 16); bra.s 10 out of the dispatch
        (12 + 8 * (8 + 12) + (8 + 10) + 18 + (12 + 8 + 16 + 10 + 16 + 10 + 16) + 10) +
        // btst #5,$3F(a0) 16; beq.s taken 10
        (16 + 10) +
        // the gauge: movea.l $40(a0),a1 16; movea.l $44(a0),a2 16; five move.b/add.b d16(An)
        // 12; jsr update_boss_gauge 20; andi.l #$FF,d0 14, cmp.w boss_gauge_value,d0 16, bcc.s
        // taken 10, rts 16
        (2 * 16 + 5 * 12 + 20 + 14 + 16 + 10 + 16) +
        // btst #2,$3F(a0) 16; beq.s taken 10; tst.b $3E(a0) 12; beq.s taken 10
        (16 + 10) + (12 + 10) +
        // move.b #$15,$F(a0) 16; tst.w $18(a0) 12; bne.s taken 10; move.w $30(a0),d0 12;
        // cmpi.w #32,d0 8; bcc.s taken 10
        16 + (12 + 10) + (12 + 8 + 10) +
        // hitter: tst.w $18(a0) 12; beq.s 8; movea.l $18(a0),a1 16; move.b 6(a1),d0 12; beq.s 8;
        // cmpi.b #8,d0 8; bcc.s 8
        (12 + 8 + 16 + 12 + 8 + 8 + 8) +
        // move.w #$5F,d0 8; jsr request_sound 20; three nop 4; tst.w game_active 16; bne.w
        // taken 10; tst.w sound_mute 16; bne.w 12; lea $B80.w,a0 8; nop 4; asl.w #1,d0 8;
        // move.w 0(a0,d0.w),d0 14; beq.w 12; move.w d0,sound_command_port 16; rts 16
        (8 + 20 + 3 * 4 + 16 + 10 + 16 + 12 + 8 + 4 + 8 + 14 + 12 + 16 + 16) +
        // move.b #$10,$3E(a0) 16; move.b $11(a1),d0 12; btst #1,$3F(a0) 16; bne.s 8
        (16 + 12) + (16 + 8) +
        // btst #0,$3F(a0) 16; eori.b #1,$3F(a0) 20 (the branch below); movea.l $40/$44(a0),a1
        // 16; move.l $18(a0),d1 16; move.l d1,$18(a1) 16; move.b d0,$38(a1) 12; rts 16
        (16 + 20) + (16 + 16 + 16 + 12 + 16);
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        place_body(h.ram, 32);
        h.ram.w8(own + slot::hit_points, 50);
        h.ram.w8(own + 0x3F, c.mode);
        h.ram.w16(core::boss_gauge_value, 0);
        hit_by(h.ram, own, hitter, 1, 7);
        h.mark();
        run<layer_enemy_049864_update>(own);
        uint64_t took = h.cycles();
        EXPECT_EQ(h.ram.r32(c.arm + slot::hit_partner), hitter) << int(c.mode);
        EXPECT_EQ(took, rest + c.branch) << int(c.mode);
    }
}

// The attack step runs while mode bit 5 is set (btst #5,$3F(a0); beq.s past it): its timer
// +0x38 counts down then, and stays while the bit is clear.
TEST_F(LayerEnemyTest, TheAttackStepRunsOnlyWhileModeBitFiveIsSet) {
    struct Case {
        uint8_t mode;
        uint8_t want_timer;
    };
    for (Case c : {Case{0x20, 4}, Case{0x00, 5}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        place_body(h.ram, 96);
        h.ram.w8(own + 0x3F, c.mode);
        h.ram.w8(own + 0x38, 5);
        run<layer_enemy_049864_update>(own);
        EXPECT_EQ(h.ram.r8(own + 0x38), c.want_timer) << int(c.mode);
        EXPECT_EQ(h.ram.r8(own + 0x3F), c.mode);
    }
}

// When the attack timer runs out the pair at 0x049660 + the index is read. Its frame byte 0 ends
// the list: tst.b d1 with beq.s taken 10, move.w #255,$36(a0) 16, move.w #0,$38(a0) 16 and
// bclr #5,$3F(a0) 20. A frame byte of 5 falls through (8) to moveq #0,d2 4, move.b
// attack_table+1(pc,d0.w),d2 14, addi.w #$1070,d2 8, move.w d2,$26(a0) 12, addq.b #2,$39(a0)
// 16 and cmpi.b #8,$39(a0) 16; an index short of 8 takes the bne.s past the shots (10), and
// the arm jumps past the end of the list with bra.s 10. The two runs differ only in the frame
// byte.
TEST_F(LayerEnemyTest, AnAttackFrameJumpsPastTheEndOfTheList) {
    uint64_t cycles[2] = {};
    for (int frame = 0; frame < 2; ++frame) {
        SyntheticRom rom = family_rom();
        rom.put8(0x049660 + 2, frame ? 5 : 0).put8(0x049660 + 3, 4);
        RoutineHarness h(rom);
        start_game(h.ram);
        place_body(h.ram, 96);
        h.ram.w8(own + 0x3F, 0x20);
        h.ram.w8(own + 0x38, 0);
        h.ram.w8(own + 0x39, 2);
        h.mark();
        run<layer_enemy_049864_update>(own);
        cycles[frame] = h.cycles();
        EXPECT_EQ(h.ram.r8(own + 0x39), frame ? 4 : 0);
        EXPECT_EQ(h.ram.r8(own + 0x3F), frame ? 0x20 : 0x00);
        EXPECT_EQ(children(16, 0x3D30), 0u);
    }
    const uint64_t end = 10 + 16 + 16 + 20, next = 8 + 4 + 14 + 8 + 12 + 16 + 16 + 10 + 10;
    EXPECT_EQ(cycles[1] - cycles[0], next - end);
}

TEST_F(LayerEnemyTest, HitsBeforeTheFightOrFromHarmlessPartnersDoNothing) {
    struct Case {
        uint16_t state;
        uint8_t mode, cls;
    };
    for (Case c : {Case{20, 0x00, 1}, Case{28, 0x00, 1}, Case{32, 0x04, 1}, Case{32, 0x00, 0},
                   Case{32, 0x00, 8}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        place_body(h.ram, c.state);
        h.ram.w8(own + 0x3F, c.mode);
        hit_by(h.ram, own, hitter, c.cls, 7);
        run<layer_enemy_049864_update>(own);
        EXPECT_EQ(h.ram.r32(arm_a + slot::hit_partner), 0u) << c.state;
        EXPECT_EQ(h.ram.r8(own + 0x3E), 0) << c.state;
        EXPECT_TRUE(sounds().empty()) << c.state;
    }
}

TEST_F(LayerEnemyTest, PhaseOneSendsTheArmOfTheTurnAndEndsWhenBothAreSpent) {
    struct Case {
        uint8_t turn, bits_a, bits_b;
        uint16_t want_a, want_b, want_state, want_timer;
        uint8_t want_mode;
    };
    const Case cases[] = {
        {0, 0, 0, 16, 0, 32, 192, 0x20},
        {1, 0, 0, 0, 16, 32, 192, 0x20},
        {0, 2, 0, 0, 0, 32, 192, 0x20},
        {0, 2, 2, 0, 0, 48, 0xFFFF, 0x24},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place_body(h.ram, 32);
        h.ram.w16(own + 0x32, 0);
        h.ram.w16(own + 0x36, 0);
        h.ram.w8(own + 0x38, 9); // no attack frame this time
        h.ram.w8(own + 0x34, c.turn);
        h.ram.w8(arm_a + 0x4F, c.bits_a);
        h.ram.w8(arm_b + 0x4F, c.bits_b);
        run<layer_enemy_049864_update>(own);
        EXPECT_EQ(h.ram.r16(arm_a + state_word), c.want_a) << int(c.turn);
        EXPECT_EQ(h.ram.r16(arm_b + state_word), c.want_b) << int(c.turn);
        EXPECT_EQ(h.ram.r16(own + state_word), c.want_state);
        EXPECT_EQ(h.ram.r16(own + 0x32), c.want_timer);
        EXPECT_EQ(h.ram.r8(own + 0x3F), c.want_mode);
        EXPECT_EQ(h.ram.r8(own + 0x34), c.turn ^ 1);
    }
}

TEST_F(LayerEnemyTest, DestructionHandsTheRoundEndToItsSpinner) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    place_body(h.ram, 84);
    for (uint32_t p : {0xFEC620u, 0xFEC680u, 0xFEC6E0u}) h.ram.w8(p + slot::flags, 0xFF);
    h.ram.w8(own + 0x3F, 0x22);
    h.ram.w8(own + slot::flags, 0xFF);
    h.ram.w8(own + slot::hit_points, 10);
    h.ram.w16(own + slot::y, 0x0500);
    hit_by(h.ram, own, hitter, 1, 10);
    run<layer_enemy_049864_update>(own);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0);
    EXPECT_EQ(h.ram.r16(own + state_word), 96);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x106B);
    EXPECT_EQ(h.ram.r8(own + 0x3F), 0x02);
    EXPECT_EQ(h.ram.r8(own + slot::flags), 0xDF);
    EXPECT_EQ(h.ram.r16(cover + slot::sprite_code), 0x106D);
    EXPECT_EQ(h.ram.r16(core_slot + slot::handler_id), 0);
    EXPECT_EQ(h.ram.r16(flow::timer_frame_count), 0x7FFF);
    for (uint32_t p : {0xFEC620u, 0xFEC680u, 0xFEC6E0u}) EXPECT_EQ(h.ram.r8(p + slot::flags), 0xDF);
    EXPECT_EQ(h.ram.r8(flow::round_flags), 0);
    // The spinner (first slot forwards) and the 0x2710 object (last slot backwards).
    const uint32_t spinner = pool_slot(1), blast = pool_slot(15);
    EXPECT_EQ(h.ram.r16(pool_slot(0) + slot::sprite_code), 0x2440);
    EXPECT_EQ(h.ram.r16(spinner + state_word), 0x50);
    EXPECT_EQ(h.ram.r16(spinner + 0x32), 0x40);
    EXPECT_EQ(h.ram.r16(spinner + slot::sprite_code), 0x10F0);
    EXPECT_EQ(h.ram.r16(spinner + slot::y), 0x0500 + 48);
    EXPECT_EQ(h.ram.r16(blast + slot::sprite_code), 0x2710);
    EXPECT_EQ(h.ram.r16(blast + slot::y), 0x0500 + 32);
}

} // namespace
