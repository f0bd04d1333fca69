// The carrier 0x05D94C on a planted state table: the drive-in, the run with its blocked turn,
// the turning steps and the carrier's scored hits.
#include "tests/game/types/t05887a/carrier_fixture.h"

using namespace carrier_test;

namespace {

// The drive-in entry: count 0x1F, margin 0x40, state 0x0C; heading, velocity, sprite kept. The
// drive-in moves 32 frames, then turns grid probing on and starts the pair.
TEST(Carrier05D94C, DriveInLastsThirtyTwoFramesThenStartsThePair) {
    FamilyRom rom = carrier_rom({{0x04, 0x05DCE8}, {0x0C, 0x05DCFC}});
    FamilyTest t(rom);
    put_pair_object(carrier, 0x04, 0x40);
    put_pair_object(turret, 0x5C);
    link_pair();
    t.h.ram.w16(carrier + slot::sprite_code, 0x0777);
    t.h.ram.w32(carrier + slot::vel_x, 0x1234);
    update(carrier);
    EXPECT_EQ(t.h.ram.r8(carrier + 0x4C), 0x1F);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::cull_margin), 0x40);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::state), 0x0C);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::heading), 0x40);
    EXPECT_EQ(t.h.ram.r32(carrier + slot::vel_x), 0x1234u);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::sprite_code), 0x0777);
    for (int frame = 1; frame <= 31; ++frame) {
        update(carrier);
        EXPECT_EQ(t.h.ram.r16(carrier + slot::state), 0x0C) << frame;
    }
    EXPECT_EQ(t.h.ram.r32(carrier + slot::vel_x), 0x8000u);
    EXPECT_EQ(t.h.ram.r32(carrier + slot::vel_y), 0xC000u);
    EXPECT_EQ(t.h.ram.r8(carrier + 0x1C), 8);
    EXPECT_EQ(t.h.ram.r8(carrier + 0x1D), 12);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::draw_key), 200);
    EXPECT_EQ(t.h.ram.r16(turret + 0x30), 3);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::sprite_code) & 0xFFF0, 0x0A20);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::flags) & 0x40, 0);
    update(carrier);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::state), 0x14);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::flags) & 0x40, 0x40);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::sprite_attr), 0x12);
    EXPECT_EQ(t.h.ram.r8(turret + slot::sprite_attr), 0x12);
    EXPECT_EQ(t.h.ram.r16(turret + slot::state), 0x40);
}

// A blocked run stops the carrier and turns it at random to either main direction at right
// angles: heading 0x2F to 0x40 or 0xC0, heading 0x30 to 0x80 or 0x00.
TEST(Carrier05D94C, BlockedRunTurnsToARightAngleAtRandom) {
    struct Case {
        uint8_t heading;
        uint16_t random;
        uint16_t turn_state;
    } cases[] = {{0x2F, 0x0000, 0x24}, {0x2F, 0x0008, 0x2C}, {0x30, 0x0000, 0x28},
                 {0x30, 0x0008, 0x20}};
    for (const Case& c : cases) {
        FamilyRom rom = carrier_rom({{0x10, 0x05DD52}});
        FamilyTest t(rom);
        put_pair_object(carrier, 0x10, c.heading);
        put_pair_object(turret, 0x40);
        link_pair();
        t.h.ram.w16(carrier + 0x4E, 0x0306);
        update(carrier);
        EXPECT_EQ(t.h.ram.r16(carrier + slot::state), 0x10);
        t.h.ram.w8(carrier + 0x1F, 0x01);
        t.h.ram.w16(carrier + 0x4E, 0x0306);
        next_random(c.random);
        update(carrier);
        EXPECT_EQ(t.h.ram.r16(carrier + slot::state), c.turn_state) << int(c.heading);
        EXPECT_EQ(t.h.ram.r32(carrier + slot::vel_x), 0u);
        EXPECT_EQ(t.h.ram.r32(carrier + slot::vel_y), 0u);
        EXPECT_EQ(t.h.ram.r16(carrier + 0x4E), 0);
        EXPECT_EQ(t.h.ram.r16(turret + 0x30), 3);
    }
}

// The turn to 0x80 from 0x30 in steps of 0x10: the heading reaches 0x80 in the fifth call, the
// run state 0x18 comes in the sixth; the draw key is not renewed while turning.
TEST(Carrier05D94C, TurnStepsOnePerCallThenRunsOn) {
    FamilyRom rom = carrier_rom({{0x28, 0x05DDFC}});
    for (uint32_t i = 0; i < 0x100; ++i) rom.rom.put8(services::turn_table + i, 0x10);
    rom.rom.put8(services::turn_table + 0x90 + 9, 0);
    FamilyTest t(rom);
    put_pair_object(carrier, 0x28, 0x30);
    put_pair_object(turret, 0x40);
    link_pair();
    t.h.ram.w16(carrier + slot::draw_key, 0x0123);
    for (uint8_t h : {0x40, 0x50, 0x60, 0x70, 0x80}) {
        update(carrier);
        EXPECT_EQ(t.h.ram.r8(carrier + slot::heading), h);
        EXPECT_EQ(t.h.ram.r16(carrier + slot::state), 0x28);
    }
    update(carrier);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::heading), 0x80);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::state), 0x18);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::draw_key), 0x0123);
    EXPECT_EQ(t.h.ram.r16(turret + 0x30), 3);
}

// Each of the four turns on an empty turn table (every entry 0, so one step covers the whole
// difference): the first call brings the heading onto its main direction, the next finds it
// there and sets the run state of that direction; the turret is kept alive on every call.
//
// The cycles, with the animation timer +0x4E running (5) and the hit count +0x4C held (2): the
// state jump 50 (move.w $20(a0),d0 12, lea table,a1 12, movea.l (a1,d0.w),a1 18, jmp (a1) 8);
// animate_carrier 322 (bsr.w 18, move.b $25(a0),d0 12, addi.b 8, andi.w 8, lsr.w #3 12,
// lea 12, movea.l (a1,d0.w) 18, lea list 12, moveq #3,d1 4, jsr 20, animate_object 182, rts 16;
// animate_object: moveq 4, subq.b #1,$4E(a0) 16 and bcc.s taken 10, bsr.w 18 to tst.w $22(a0)
// 12, beq.s taken 10, rts 16, bsr.w 18 to subq.b 16, bcc.s taken 10, clr.w $22(a0) 16, rts 16,
// move.b d0,d1 4, rts 16); move.b $25(a0),d0 12; the target into d1: moveq 4 for 0x00 and
// 0x40, move.l #T,d1 12 for 0x80 and 0xC0; jsr 20 to turn_toward_dir16 150 (move.b 4, lea 12,
// addi.b 8, andi.l 14, adda.w 8, addi.b 8, andi.l 14, lsr.w #4 14, move.b d1,d2 4, moveq 4,
// move.b (a1,d1.w),d4 14, bne.s falling through 8, sub.b 4, moveq 4, move.b 4, bra.s 10,
// rts 16); add.b d0,$25(a0) 16; beq.s falling through 8, or taken 10 and move.w #N,$20(a0) 16;
// carrier_hit_check 108 (bsr.w 18, movea.l $40(a0),a1 16, move.w #3,$30(a1) 16,
// move.b #$12,$14(a0) 16, subq.b #1,$4C(a0) 16, bcc.s taken 10, rts 16); rts 16.
TEST(Carrier05D94C, EachTurnReachesItsDirectionThenRunsThatWay) {
    const uint64_t quick_target = 50 + 322 + 12 + 4 + 20 + 150 + 16 + 8 + 108 + 16;
    const uint64_t long_target = quick_target - 4 + 12, aligned = 10 + 16 - 8;
    struct Case {
        uint16_t state;
        uint32_t routine;
        uint8_t target;
        uint16_t run_state;
        uint64_t step_cycles, aligned_cycles;
    } cases[] = {{0x20, 0x05DDA4, 0x00, 0x10, quick_target, quick_target + aligned},
                 {0x24, 0x05DDD0, 0x40, 0x14, quick_target, quick_target + aligned},
                 {0x28, 0x05DDFC, 0x80, 0x18, long_target, long_target + aligned},
                 {0x2C, 0x05DE28, 0xC0, 0x1C, long_target, long_target + aligned}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine);
        FamilyRom rom = carrier_rom({{c.state, c.routine}});
        FamilyTest t(rom);
        put_pair_object(carrier, c.state, uint8_t(c.target + 0x30));
        put_pair_object(turret, 0x40);
        link_pair();
        t.h.ram.w8(carrier + 0x4E, 5);
        t.h.ram.w8(carrier + 0x4C, 2);
        t.h.mark();
        update(carrier);
        EXPECT_EQ(t.h.cycles(), c.step_cycles);
        EXPECT_EQ(t.h.ram.r8(carrier + slot::heading), c.target);
        EXPECT_EQ(t.h.ram.r16(carrier + slot::state), c.state);
        EXPECT_EQ(t.h.ram.r16(turret + 0x30), 3);
        t.h.ram.w16(turret + 0x30, 0);
        t.h.mark();
        update(carrier);
        EXPECT_EQ(t.h.cycles(), c.aligned_cycles);
        EXPECT_EQ(t.h.ram.r8(carrier + slot::heading), c.target);
        EXPECT_EQ(t.h.ram.r16(carrier + slot::state), c.run_state);
        EXPECT_EQ(t.h.ram.r16(turret + 0x30), 3);
    }
}

// A player's hitter scores on the carrier: sound 0x3C and attribute 0x0D in that frame, 0x12
// from the next, and the next score six frames later; class 4 and class 12 never score.
TEST(Carrier05D94C, PlayersHitsScoreEverySixthFrameAtMost) {
    for (uint8_t cls : {0x01, 0x05, 0x04, 0x0C}) {
        bool scores = cls == 0x01 || cls == 0x05;
        FamilyRom rom = carrier_rom({{0x20, 0x05DDA4}, {0x10, 0x05DDA4}});
        FamilyTest t(rom);
        put_pair_object(carrier, 0x20, 0x00);
        put_pair_object(turret, 0x40);
        link_pair();
        link_hitter(carrier, cls);
        std::vector<int> scored;
        for (int frame = 0; frame < 13; ++frame) {
            uint32_t before = sounds(0x3C);
            update(carrier);
            bool now = sounds(0x3C) != before;
            if (now) scored.push_back(frame);
            EXPECT_EQ(t.h.ram.r8(carrier + slot::sprite_attr), now ? 0x0D : 0x12);
        }
        EXPECT_EQ(scored, scores ? std::vector<int>({0, 6, 12}) : std::vector<int>()) << int(cls);
        EXPECT_EQ(score_of_player_1(), scores ? 3 * points : 0u) << int(cls);
        EXPECT_EQ(t.h.ram.r8(turret + slot::hit_points), 0);
    }
}

} // namespace
