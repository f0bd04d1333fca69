// The hands (0x04A534) of the layer enemy's arms with their gated hits, swing, shot ring,
// cable and fade; the cable segments (0x04A9CE).
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

constexpr uint16_t arm_id = 0x0078, hand_id = 0x007C, segment_id = 0x0080;
constexpr uint32_t body = 0xFEC800, arm = 0xFEC860, hand = 0xFEC8C0;
constexpr uint32_t other_arm = 0xFEC920, other_hand = 0xFEC980;
constexpr uint32_t hitter = 0xFEC680;

class HandTest : public BoardHooksTest {};

void place_hand(RamView ram, uint16_t state, uint16_t body_state) {
    place(ram, body, 0x70, body_state);
    place(ram, arm, arm_id, 0);
    place(ram, other_arm, arm_id, 0);
    place(ram, own, hand_id, state);
    place(ram, other_hand, hand_id, 16);
    ram.w32(own + slot::link, arm);
    ram.w32(arm + slot::link, body);
    ram.w32(arm + 0x3C, other_arm);
    ram.w32(other_arm + 0x48, other_hand);
}

// While swinging down (bit 1) the frame goes up and wraps from 8 to 0; the wrap jumps past the
// frame-down arm with bra.s, the other frames take the bne.s straight to the join. State 60
// (the flight back) with its sound and flight timers running, no flash and no partner:
// move.w $30(a0),d0 12; fifteen cmpi.w #n,d0 8 with beq.w not taken 12; the sixteenth with
// beq.w taken 10; bsr.w 18; subq.b #1,$3E(a0) 16; bcc.s taken 10; subq.w #1,$38(a0) 16; bcc.s
// taken 10; bsr.w 18 to the frame step (btst #1,$4F(a0) 16; beq.s 8; addq.b #1,$3B(a0) 16;
// cmpi.b #8,$3B(a0) 16; the bne.s; move.w #$1050,d0 8; btst #2,$4F(a0) 16; beq.s taken 10;
// moveq #0,d1 4; move.b $3B(a0),d1 12; add.w d1,d0 4; move.w d0,$26(a0) 12; rts 16); rts 16;
// bra.s 10 out of the dispatch; jsr set_draw_key_from_y 20 (move.w $C(a0),d6 12; andi.w
// #$0FFF,d6 8; move.w $14(a1),d7 12; andi.w #$6000,d7 8; or.w d6,d7 4; move.w d7,$12(a0) 12;
// rts 16); tst.b $4E(a0) 12; beq.s taken 10; move.b #$14,$F(a0) 16; tst.w $18(a0) 12; bne.s
// 8; rts 16.
TEST_F(HandTest, TheFrameUpWrapsPastTheFrameDownArm) {
    struct Case {
        uint8_t frame, want_frame;
        uint32_t wrap; // the bne.s, and on the wrap clr.b $3B(a0) 16 and bra.s 10
    };
    for (Case c : {Case{3, 4, 10}, Case{7, 0, 8 + 16 + 10}}) {
        SCOPED_TRACE(int(c.frame));
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        place_hand(h.ram, 60, 32);
        h.ram.w8(own + 0x3E, 5);
        h.ram.w16(own + 0x38, 5);
        h.ram.w8(own + 0x4F, 0x02);
        h.ram.w8(own + 0x3B, c.frame);
        h.mark();
        run<large_enemy_04A534_update>(own);
        EXPECT_EQ(h.ram.r8(own + 0x3B), c.want_frame);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1050 + c.want_frame);
        const uint32_t frame_step = (16 + 8) + (16 + 16) + c.wrap + 8 + (16 + 10) +
                                    (4 + 12 + 4 + 12) + 16;
        EXPECT_EQ(h.cycles(), (12 + 15 * (8 + 12) + (8 + 10) + 18) + (16 + 10) + (16 + 10) +
                                  (18 + frame_step) + 16 + 10 +
                                  (20 + (12 + 8) + (12 + 8 + 4) + 12 + 16) + (12 + 10) + 16 +
                                  (12 + 8) + 16);
    }
}

TEST_F(HandTest, NoHitWhileTheObjectTwoLinksUpIsAtStateThirtyOne) {
    struct Case {
        uint16_t body_state;
        uint8_t damage;
        uint8_t want_hp;
        uint16_t want_state;
        uint8_t want_arm_bits;
    };
    for (Case c : {Case{31, 5, 20, 4, 0}, Case{32, 5, 15, 4, 0}, Case{32, 20, 0, 96, 0x10},
                   Case{32, 25, 251, 96, 0x10}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        place_hand(h.ram, 4, c.body_state);
        h.ram.w8(own + 0x35, 1); // no swing step this frame
        h.ram.w8(own + slot::hit_points, 20);
        hit_by(h.ram, own, hitter, 1, c.damage);
        run<large_enemy_04A534_update>(own);
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), c.want_hp) << c.body_state;
        EXPECT_EQ(h.ram.r16(own + state_word), c.want_state) << c.body_state;
        EXPECT_EQ(h.ram.r8(arm + 0x4F), c.want_arm_bits) << c.body_state;
        EXPECT_EQ(h.ram.r8(own + 0x4E), c.body_state >= 32 ? 0x10 : 0);
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x14);
    }
}

TEST_F(HandTest, StatesThatWouldRerunTheHandlerRunNothing) {
    for (uint16_t s : {104, 108}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place_hand(h.ram, s, 0);
        h.ram.w16(own + slot::sprite_code, 0x1234);
        h.ram.w16(own + slot::y, 0x0345);
        run<large_enemy_04A534_update>(own);
        EXPECT_EQ(h.ram.r16(own + state_word), s);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1234);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0345);
    }
}

TEST_F(HandTest, SwingMovesEverySecondFrameAndTurnsExactlyAtTheEnd) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place_hand(h.ram, 16, 0);
    h.ram.w8(own + 0x32, 0x85);
    h.ram.w8(own + 0x33, 0x88);
    h.ram.w8(own + 0x34, 0x68);
    std::vector<uint8_t> angles;
    for (int f = 0; f < 8; ++f) {
        run<large_enemy_04A534_update>(own);
        angles.push_back(h.ram.r8(own + 0x32));
    }
    EXPECT_EQ(angles, (std::vector<uint8_t>{0x86, 0x86, 0x87, 0x87, 0x88, 0x88, 0x87, 0x87}));
    EXPECT_EQ(h.ram.r8(own + 0x4F) & 0x02, 0x02);
    EXPECT_EQ(h.ram.r16(own + state_word), 32);
}

TEST_F(HandTest, TheTargetLaunchesUnlessTheOtherHandIsOut) {
    struct Case {
        uint16_t other_state;
        uint16_t want_state;
    };
    for (Case c : {Case{16, 48}, Case{47, 48}, Case{48, 16}, Case{63, 16}, Case{64, 48}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place_hand(h.ram, 16, 0);
        h.ram.w16(other_hand + state_word, c.other_state);
        h.ram.w8(own + 0x32, 0x6F);
        h.ram.w8(own + 0x33, 0x88);
        h.ram.w8(own + 0x34, 0x68);
        h.ram.w8(own + 0x36, 0x70);
        run<large_enemy_04A534_update>(own);
        EXPECT_EQ(h.ram.r16(own + state_word), c.want_state) << c.other_state;
        EXPECT_EQ(h.ram.r8(own + 0x36), 0x70) << c.other_state;
    }
}

TEST_F(HandTest, ATargetOutsideItsSideIsPulledToTheMiddle) {
    // The first arm's hand (bit 0 clear) swinging down with a target on the other side.
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place_hand(h.ram, 32, 0);
    h.ram.w8(own + 0x32, 0x81);
    h.ram.w8(own + 0x33, 0x88);
    h.ram.w8(own + 0x34, 0x68);
    h.ram.w8(own + 0x36, 0x90);
    run<large_enemy_04A534_update>(own);
    EXPECT_EQ(h.ram.r8(own + 0x36), 0x80);
    EXPECT_EQ(h.ram.r16(own + state_word), 48);
}

// Swinging down, the first arm's hand keeps a target of 0x7F and pulls 0x80 or more to 0x80; the
// launch comes when the new angle meets the target so held.
TEST_F(HandTest, SwingingDownTheFirstHandPullsOnlyTargetsFrom0x80) {
    struct Case {
        uint8_t angle, target;
        uint16_t want_state;
        uint8_t want_target;
    };
    const Case cases[] = {
        {0x80, 0x7F, 48, 0x7F}, // the angle goes to 0x7F and meets the kept target
        {0x81, 0x7F, 32, 0x7F}, // the angle goes to 0x80: no meeting
        {0x81, 0x80, 48, 0x80},
        {0x81, 0x81, 48, 0x80},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place_hand(h.ram, 32, 0);
        h.ram.w8(own + 0x32, c.angle);
        h.ram.w8(own + 0x33, 0x88);
        h.ram.w8(own + 0x34, 0x68);
        h.ram.w8(own + 0x36, c.target);
        run<large_enemy_04A534_update>(own);
        SCOPED_TRACE(testing::Message() << int(c.angle) << " " << int(c.target));
        EXPECT_EQ(h.ram.r16(own + state_word), c.want_state);
        EXPECT_EQ(h.ram.r8(own + 0x36), c.want_target);
    }
}

TEST_F(HandTest, TheSecondHandsTargetBelowTheMiddleIsPulledToTheMiddle) {
    // Bit 0 set: a target below 0x80 becomes 0x80, in both swing directions.
    struct Case {
        uint16_t state;
        uint8_t target, want;
    };
    for (Case c : {Case{16, 0x7F, 0x80}, Case{16, 0x80, 0x80}, Case{16, 0x81, 0x81},
                   Case{32, 0x7F, 0x80}, Case{32, 0x80, 0x80}, Case{32, 0x81, 0x81}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place_hand(h.ram, c.state, 0);
        h.ram.w8(own + 0x4F, 0x01);
        h.ram.w8(own + 0x32, 0x78);
        h.ram.w8(own + 0x33, 0x88);
        h.ram.w8(own + 0x34, 0x68);
        h.ram.w8(own + 0x36, c.target);
        run<large_enemy_04A534_update>(own);
        EXPECT_EQ(h.ram.r8(own + 0x36), c.want) << c.state << " " << int(c.target);
        EXPECT_EQ(h.ram.r16(own + state_word), c.state) << c.state << " " << int(c.target);
    }
}

// The flight out's limits, one frame each with no sound and no new cable piece, bit 2 of +0x4F
// already set so that the animation runs alike. After cmpi.w #$958,d1 8: y below it, bcc.s 8,
// move.w #$958,$C(a0) 16 and bra.s 10 to the stop; x below 0x18A0, bcc.s 10, cmpi.w 8, bcc.s 8,
// move.w #$18A0,8(a0) 16 and bra.s 10; x above 0x195F, bcc.s 10, cmpi.w 8, bcc.s 10, cmpi.w 8,
// bls.s 8 and move.w #$1960,8(a0) 16, laid before the stop. The stop: move.l $28(a0),d0 16;
// move.l d0,$44(a0) 16; the same for $2C and $48; clr.l $28(a0) and $2C(a0) 24 each; move.w
// #$FFFF,piece_flags 20; bset #2,$4F(a0) 20; move.b #16,$37(a0) 16; move.b #$80,$3A(a0) 16;
// move.w #56,$30(a0) 16; bra.s 10 past the flight count. Within the limits: bcc.s 10, cmpi.w 8,
// bcc.s 10, cmpi.w 8, bls.s taken 10 past the stop and addq.w #1,$38(a0) 16. Each frame less
// its path leaves the same rest.
TEST_F(HandTest, TheFlightLimitsJumpToTheStopAndTheStopPastTheFlightCount) {
    const int64_t stop = (16 + 16) * 2 + 24 + 24 + 20 + 20 + 16 + 16 + 16 + 10;
    const struct {
        const char* what;
        uint16_t x, y, want_state;
        int64_t path;
    } cases[] = {
        {"above the upper limit", 0x1900, 0x0900, 56, 8 + 16 + 10 + stop},
        {"left of the left limit", 0x1800, 0x1000, 56, 10 + 8 + 8 + 16 + 10 + stop},
        {"right of the right limit", 0x1A00, 0x1000, 56, 10 + 8 + 10 + 8 + 8 + 16 + stop},
        {"within the limits", 0x1900, 0x1000, 52, 10 + 8 + 10 + 8 + 10 + 16},
    };
    int64_t shared = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticRom rom = family_rom(32);
        RoutineHarness h(rom);
        start_game(h.ram);
        place_hand(h.ram, 52, 0);
        h.ram.w16(own + slot::x, c.x);
        h.ram.w16(own + slot::y, c.y);
        h.ram.w8(own + 0x3E, 5);
        h.ram.w32(own + 0x44, other_hand);
        h.ram.w8(own + 0x4F, 0x04);
        h.mark();
        run<large_enemy_04A534_update>(own);
        EXPECT_EQ(h.ram.r16(own + state_word), c.want_state);
        const int64_t rest = int64_t(h.cycles()) - c.path;
        if (shared < 0) shared = rest;
        EXPECT_EQ(rest, shared);
    }
}

TEST_F(HandTest, AFlightStartingBeyondALimitStopsAtOnceAndTheRingHasSixteenShots) {
    SyntheticRom rom = family_rom(32);
    RoutineHarness h(rom);
    start_game(h.ram);
    place_hand(h.ram, 48, 0);
    h.ram.w16(own + slot::x, 0x1900);
    h.ram.w16(own + slot::y, 0x0900); // above the upper limit 0x958
    h.ram.w8(own + 0x36, 0x40);
    run<large_enemy_04A534_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 52);
    run<large_enemy_04A534_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 56);
    EXPECT_EQ(h.ram.r16(own + slot::y), 0x958);
    EXPECT_EQ(h.ram.r16(own + 0x38), 0);
    EXPECT_EQ(h.ram.r16(0xFEC612), 0xFFFF);
    EXPECT_EQ(h.ram.r8(own + 0x4F) & 0x04, 0x04);
    std::vector<int> shots;
    for (int f = 1; f <= 120 && h.ram.r16(own + state_word) == 56; ++f) {
        uint32_t before = children(32, 0x10C0);
        run<large_enemy_04A534_update>(own);
        if (children(32, 0x10C0) != before) shots.push_back(f);
    }
    ASSERT_EQ(shots.size(), 16u);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(shots[i], int(17 + 5 * i));
    EXPECT_EQ(h.ram.r16(own + state_word), 60);
    EXPECT_EQ(h.ram.r8(own + 0x4F) & 0x04, 0);
    run<large_enemy_04A534_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 16); // bit 1 clear: back to swinging up
}

TEST_F(HandTest, AHandDestroyedWithNoSegmentsFadesFor256Ticks) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place_hand(h.ram, 96, 0);
    h.ram.w8(arm + 0x4F, 0x08);
    h.ram.w8(own + 0x3D, 0);
    run<large_enemy_04A534_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 100);
    EXPECT_EQ(h.ram.r8(own + 0x4F) & 0x80, 0x80);
    EXPECT_EQ(children(16, 0x2740), 1u);
    int freed = 0;
    for (int f = 1; f <= 3000 && freed == 0; ++f) {
        run<large_enemy_04A534_update>(own);
        if (f == 9) {
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
        }
        if (h.ram.r16(own + slot::handler_id) == 0) freed = f;
    }
    EXPECT_EQ(freed, 9 * 256);
    EXPECT_EQ(h.ram.r8(arm + 0x4F), 0);
}

TEST_F(HandTest, CollapseBurstsTheSegmentsFromTheLaunchEndThenTheHand) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place_hand(h.ram, 80, 0);
    h.ram.w8(own + 0x3D, 2);
    h.ram.w8(arm + 0x4F, 0x08);
    const uint32_t p1 = 0xFECA40, p2 = 0xFECAA0;
    for (uint32_t p : {p1, p2}) {
        place(h.ram, p, segment_id, 0);
        h.ram.w32(p + slot::link, own);
        h.ram.w8(p + 0x4F, 0x01);
    }
    h.ram.w8(p1 + 0x32, 1);
    h.ram.w8(p2 + 0x32, 2);
    run<large_enemy_04A534_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 84);
    run<object_04A9CE_update>(p1);
    run<object_04A9CE_update>(p2);
    EXPECT_EQ(h.ram.r16(p1 + slot::handler_id), 0);
    EXPECT_EQ(h.ram.r16(p2 + slot::handler_id), segment_id);
    run<large_enemy_04A534_update>(own, 9);
    EXPECT_EQ(h.ram.r8(own + 0x3C), 2);
    run<object_04A9CE_update>(p2);
    EXPECT_EQ(h.ram.r16(p2 + slot::handler_id), 0);
    EXPECT_EQ(children(16, 0x3AB0), 2u);
    run<large_enemy_04A534_update>(own, 9);
    EXPECT_EQ(h.ram.r16(own + state_word), 88);
    EXPECT_EQ(h.ram.r8(arm + 0x4F), 0);
    run<large_enemy_04A534_update>(own, 16);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), hand_id);
    run<large_enemy_04A534_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
}

TEST_F(HandTest, ALaunchWithAFullPoolKeepsSlotZeroAsItsNewestSegmentAndFliesOn) {
    SyntheticRom rom = family_rom(1);
    RoutineHarness h(rom);
    place(h.ram, pool_slot(0), 0x99);
    place_hand(h.ram, 48, 0);
    h.ram.w16(own + slot::x, 0x1900);
    h.ram.w16(own + slot::y, 0x0A00);
    h.ram.w8(own + 0x36, 0x40);
    run<large_enemy_04A534_update>(own);
    EXPECT_EQ(h.ram.r32(own + 0x44), 0u);
    EXPECT_EQ(h.ram.r8(own + 0x3D), 1);
    EXPECT_EQ(h.ram.r16(own + state_word), 52);
    EXPECT_EQ(h.ram.r8(own + 0x36), 0);
    // Slot 0 reads ROM: its y word (0) less 14 wraps above the hand, so a segment is tried
    // again each frame; none comes, and nothing is written to slot 0.
    run<large_enemy_04A534_update>(own, 3);
    EXPECT_EQ(h.ram.r32(own + 0x44), 0u);
    EXPECT_EQ(h.ram.r8(own + 0x3D), 4);
    EXPECT_EQ(h.ram.r16(own + 0x38), 3);
    EXPECT_EQ(rom_read16(0x000026), 0);
}

TEST_F(HandTest, ACableSegmentFreesItselfOnceTheHandIsBackAtItsHeight) {
    struct Case {
        uint16_t hand_y;
        bool freed;
    };
    for (Case c : {Case{0x0600, false}, Case{0x0700, true}, Case{0x0701, true}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place(h.ram, own, segment_id, 0);
        place(h.ram, hand, hand_id, 60);
        h.ram.w32(own + slot::link, hand);
        h.ram.w16(own + slot::y, 0x0700);
        h.ram.w16(hand + slot::y, c.hand_y);
        h.ram.w8(hand + 0x3D, 5);
        run<object_04A9CE_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), segment_id); // the first frame: key only
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0700);
        run<object_04A9CE_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), c.freed ? 0 : segment_id) << c.hand_y;
        EXPECT_EQ(h.ram.r8(hand + 0x3D), c.freed ? 4 : 5) << c.hand_y;
    }
}

} // namespace
