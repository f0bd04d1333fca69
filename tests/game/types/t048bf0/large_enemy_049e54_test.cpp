// The layer enemy's arms (0x049E54) with their two sets of hit points, their set-up, fan,
// hold, spin and the wait for their signal.
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

constexpr uint16_t arm_id = 0x0078, hand_id = 0x007C;
constexpr uint32_t body = 0xFEC800, hand = 0xFEC8C0;
constexpr uint32_t object_a = 0xFEC9E0;
constexpr uint32_t hitter = 0xFEC680;

class ArmTest : public BoardHooksTest {};

void place_arm(RamView ram, uint16_t state, uint16_t body_state) {
    place(ram, body, 0x70, body_state);
    place(ram, own, arm_id, state);
    place(ram, object_a, 0x4C, 0);
    place(ram, hand, hand_id, 0);
    ram.w32(own + slot::link, body);
    ram.w32(own + 0x44, object_a);
    ram.w32(own + 0x48, hand);
    ram.w8(own + 0x4C, 50); // no spin step
}

TEST_F(ArmTest, DirectHitsCountOnlyOnceTheBodyIsAtStateThirtyTwo) {
    struct Case {
        uint16_t body_state;
        uint8_t cls;
        bool taken;
    };
    for (Case c : {Case{31, 1, false}, Case{32, 1, true}, Case{0xFFFF, 7, true},
                   Case{32, 0, false}, Case{32, 8, false}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        place_arm(h.ram, 36, c.body_state);
        h.ram.w8(own + slot::hit_points, 40);
        hit_by(h.ram, own, hitter, c.cls, 5);
        run<large_enemy_049E54_update>(own);
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), c.taken ? 35 : 40) << c.body_state;
        EXPECT_EQ(h.ram.r8(own + 0x4E), c.taken ? 0x10 : 0) << c.body_state;
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x19) << c.body_state;
        EXPECT_EQ(sounds(), c.taken ? std::vector<uint8_t>{0x5F} : std::vector<uint8_t>{});
    }
}

TEST_F(ArmTest, HandedInDamageIsTakenDuringTheFlashWithoutSoundAndThrownAwayWhileHeld) {
    struct Case {
        uint8_t bits, flash;
        uint8_t want_hp, want_flash;
    };
    for (Case c : {Case{0x00, 5, 32, 0x10}, Case{0x04, 5, 40, 4}, Case{0x04, 0, 40, 0}}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        place_arm(h.ram, 36, 32);
        h.ram.w8(own + slot::hit_points, 40);
        h.ram.w8(own + 0x4F, c.bits);
        h.ram.w8(own + 0x4E, c.flash);
        h.ram.w8(own + 0x38, 8);
        run<large_enemy_049E54_update>(own);
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), c.want_hp) << int(c.bits);
        EXPECT_EQ(h.ram.r8(own + 0x38), 0) << int(c.bits);
        EXPECT_TRUE(sounds().empty());
        if (c.bits == 0) {
            EXPECT_EQ(h.ram.r8(own + 0x4E), c.want_flash);
        }
    }
}

TEST_F(ArmTest, TheFirstLifeEndsIntoTheReserveAndTheSecondIntoTheWreck) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    place_arm(h.ram, 36, 32);
    h.ram.w8(own + slot::hit_points, 6);
    h.ram.w8(own + 0x50, 30);
    h.ram.w8(own + 0x38, 6);
    run<large_enemy_049E54_update>(own);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 30);
    EXPECT_EQ(h.ram.r8(own + 0x50), 0);
    EXPECT_EQ(h.ram.r8(own + 0x4F), 0x06);
    EXPECT_EQ(h.ram.r16(own + state_word), 32);
    EXPECT_EQ(h.ram.r16(object_a + state_word), 16);
    EXPECT_EQ(h.ram.r16(hand + state_word), 80);
    EXPECT_EQ(children(16, 0x2440), 1u);
    // Held: nothing counts until bit 2 is cleared (by the body's re-arm).
    h.ram.w8(own + 0x38, 50);
    run<large_enemy_049E54_update>(own);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 30);
    h.ram.w8(own + 0x4F, 0x02);
    h.ram.w16(own + state_word, 36);
    h.ram.w8(own + 0x38, 40);
    run<large_enemy_049E54_update>(own);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0);
    EXPECT_EQ(h.ram.r16(own + state_word), 96);
    EXPECT_EQ(h.ram.r8(own + 0x4F), 0x04);
    EXPECT_EQ(h.ram.r16(core::shake_sound_off), 0xFFFF);
    EXPECT_EQ(h.ram.r16(0xFEC612), 0xFFFF);
    EXPECT_EQ(children(16, 0x2710), 1u);
}

TEST_F(ArmTest, SetUpTakesTheSecondHitPointsFirst) {
    SyntheticRom rom = family_rom();
    rom.put8(0x049EA4, 20).put8(0x049EA8, 60);
    RoutineHarness h(rom);
    h.ram.w16(players::active_player_count, 1);
    place(h.ram, own, arm_id, 0);
    h.ram.w8(own + 0x4F, 0x01);
    run<large_enemy_049E54_update>(own);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 20);
    EXPECT_EQ(h.ram.r8(own + 0x50), 60);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1062);
    EXPECT_EQ(h.ram.r16(own + state_word), 4);
    const uint32_t a = pool_slot(15), b = pool_slot(14);
    EXPECT_EQ(h.ram.r32(own + 0x44), a);
    EXPECT_EQ(h.ram.r32(own + 0x48), b);
    EXPECT_EQ(h.ram.r16(a + slot::sprite_code), 0x1067);
    EXPECT_EQ(h.ram.r8(a + 0x4F), 0x01);
    EXPECT_EQ(h.ram.r8(b + 0x4F), 0x01);
    EXPECT_EQ(h.ram.r32(b + slot::link), own);
}

TEST_F(ArmTest, AFullPoolEndsTheFanEarlyButTheSoundStillPlays) {
    for (uint16_t pool : {16, 2}) {
        SyntheticRom rom = family_rom(pool);
        RoutineHarness h(rom);
        start_game(h.ram);
        place_arm(h.ram, 64, 32);
        h.ram.w8(own + 0x36, 7);
        h.ram.w8(own + 0x35, 0);
        run<large_enemy_049E54_update>(own);
        EXPECT_EQ(children(pool, 0x3BB0), pool == 16 ? 5u : 2u);
        EXPECT_EQ(h.ram.r8(own + 0x35), 0x80);
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x4C});
        // The values 11 down to 7 with base 7.
        EXPECT_EQ(h.ram.r8(pool_slot(0) + 0x32), 11);
        EXPECT_EQ(h.ram.r8(pool_slot(1) + 0x32), 10);
    }
}

TEST_F(ArmTest, TheHoldLasts129FramesAndTheSecondSpinScriptEndsOnItsTwelfthFrame) {
    SyntheticRom rom = family_rom();
    rom.put8(0x049FEC, 0);
    RoutineHarness h(rom);
    place_arm(h.ram, 48, 0);
    run<large_enemy_049E54_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 52);
    EXPECT_EQ(h.ram.r8(own + 0x34), 3);
    run<large_enemy_049E54_update>(own, 128);
    EXPECT_EQ(h.ram.r16(own + state_word), 52);
    EXPECT_EQ(h.ram.r16(object_a + state_word), 0);
    run<large_enemy_049E54_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 56);
    EXPECT_EQ(h.ram.r16(object_a + state_word), 48);
    run<large_enemy_049E54_update>(own, 11);
    EXPECT_EQ(h.ram.r16(own + state_word), 56);
    run<large_enemy_049E54_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 60);
    // 60 moves on to 64 and runs the attack in the same frame: the first fan at once.
    run<large_enemy_049E54_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 64);
    EXPECT_EQ(children(16, 0x3BB0), 0u); // the attack timer 0x80 from the set-up
}

TEST_F(ArmTest, SpinStepsEveryFiveFramesWrappingWithinItsSixFrames) {
    for (uint8_t variant : {0, 1}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place_arm(h.ram, 4, 0);
        h.ram.w8(own + 0x4C, 0);
        h.ram.w8(own + 0x34, 4);
        h.ram.w8(own + 0x4F, variant);
        h.ram.w16(own + slot::sprite_code, variant ? 0x1065 : 0x1060);
        run<large_enemy_049E54_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), variant ? 0x1060 : 0x1065);
        run<large_enemy_049E54_update>(own, 4);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), variant ? 0x1060 : 0x1065);
        run<large_enemy_049E54_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), variant ? 0x1061 : 0x1064);
    }
}

TEST_F(ArmTest, WaitingForTheSignalLeavesOnBitFour) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place_arm(h.ram, 16, 0);
    place(h.ram, 0xFECA40, arm_id, 0);
    h.ram.w32(own + 0x3C, 0xFECA40);
    run<large_enemy_049E54_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 16);
    h.ram.w8(own + 0x4F, 0x10);
    run<large_enemy_049E54_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 20);
    EXPECT_EQ(h.ram.r8(hand + 0x36), 0);
}

} // namespace

namespace {

// On the partner's signal hand B is aimed at the nearest player (the stand-by record here) with
// a lower limit of 0x68, or 0x98 with bit 0. Each variant compares in its own arm, with a bcc.s
// past its own move: bit 0 clear takes the beq.s to its arm (10, against 8), a direction at the
// limit or above takes the bcc.s past the move (10), one below falls through (8) to move.b
// #limit,d0 8, and on the bit-0 arm then jumps past the other arm with bra.s 10. The two runs
// of a row differ only in bit 0: btst #0,$4F(a0); beq.s; cmpi.b #imm,d0; bcc.s; the move.
TEST_F(ArmTest, EachVariantsAimLimitIsItsOwnCompareAndMove) {
    auto arm_cycles = [](bool clamped, bool bit0) -> int64_t {
        const int64_t beq = bit0 ? 8 : 10;
        const int64_t tail = clamped ? 8 + 8 + (bit0 ? 10 : 0) : 10;
        return beq + 8 + tail;
    };
    struct Case {
        uint16_t bx, by;
        bool clamped; // the direction is below 0x68 (else 0x98 or above)
    };
    for (Case c : {Case{0x0100, 0xFF00, true}, Case{0x0100, 0x0100, false}}) {
        SCOPED_TRACE(c.clamped);
        int64_t cycles[2] = {};
        uint8_t aimed[2] = {};
        for (int bit0 = 0; bit0 < 2; ++bit0) {
            SyntheticRom rom = family_rom();
            RoutineHarness h(rom);
            place_arm(h.ram, 16, 0);
            place(h.ram, 0xFECA40, arm_id, 0);
            h.ram.w32(own + 0x3C, 0xFECA40);
            h.ram.w8(0xFECA40 + 0x4F, 0x08);
            h.ram.w8(own + 0x4F, uint8_t(bit0));
            h.ram.w16(hand + slot::x, c.bx);
            h.ram.w16(hand + slot::y, c.by);
            h.mark();
            run<large_enemy_049E54_update>(own);
            EXPECT_EQ(h.ram.r16(own + state_word), 4);
            cycles[bit0] = int64_t(h.cycles());
            aimed[bit0] = h.ram.r8(hand + 0x36);
        }
        if (c.clamped) {
            EXPECT_EQ(aimed[0], 0x68);
            EXPECT_EQ(aimed[1], 0x98);
        } else {
            EXPECT_EQ(aimed[0], aimed[1]);
            EXPECT_GE(aimed[0], 0x98);
        }
        EXPECT_EQ(cycles[1] - cycles[0],
                  arm_cycles(c.clamped, true) - arm_cycles(c.clamped, false));
    }
}

} // namespace
