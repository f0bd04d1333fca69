// The homing enemy's frame and flight: the distance test, the knock into pool 0x70, the
// flight's hitter guard, bounce, wall contacts and capture, and the captured rise.
#include "game/text/text.h"
#include "tests/game/types/t05e384/homing_enemy_fixture.h"

namespace homing_enemy_test {
namespace {

class HomingEnemyTest : public FamilyTest {};

TEST_F(HomingEnemyTest, ItLeavesAtOneHundredSixtyFromTheViewCentreOnEitherSide) {
    struct Case {
        uint16_t x;
        bool freed;
    };
    for (Case c : {Case{1159, false}, Case{841, false}, Case{1160, true}, Case{840, true},
                   Case{uint16_t(1000 + 0x8000), true}}) {
        SyntheticRom rom = enemy_rom({});
        RoutineHarness h(rom);
        enemy(h.ram, 0, c.x);
        update();
        EXPECT_EQ(h.ram.r16(own) == 0, c.freed) << c.x;
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 300); // the draw key from y on every call
    }
}

TEST_F(HomingEnemyTest, AKnockByClassOneToThreeSendsItIntoPoolSeventy) {
    for (uint8_t cls : {1, 2, 3}) {
        SyntheticRom rom = enemy_rom({{0x10, idle, knock}});
        RoutineHarness h(rom);
        start_game(h.ram);
        enemy(h.ram, 0x10);
        hit_by(h.ram, own, cls, 0x40);
        next_random(h.ram, 4); // an error of (4 & 7) - 4 = 0
        update();
        EXPECT_EQ(h.ram.r16(own), 0) << int(cls); // the old slot is free
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 300);
        uint32_t moved = flight_pool;
        EXPECT_EQ(h.ram.r16(moved), enemy_id);
        EXPECT_EQ(h.ram.r16(moved + slot::state), 0x20);
        EXPECT_EQ(h.ram.r8(moved + slot::hit_class), 2);
        EXPECT_EQ(h.ram.r8(moved + slot::hit_points), 1);
        EXPECT_EQ(h.ram.r8(moved + slot::owner_players), 0x04);
        EXPECT_EQ(h.ram.r8(moved + slot::heading), 0x40);
        EXPECT_EQ(h.ram.r8(moved + 0x30), 0x68);
        EXPECT_EQ(h.ram.r8(moved + 0x31), 0x3F);
        EXPECT_EQ(h.ram.r8(moved + 0x4C), 0x0F);
        EXPECT_EQ(h.ram.r8(moved + slot::flags) & 0x60, 0x60);
        EXPECT_EQ(h.ram.r32(moved + slot::vel_x), entry(0x10)); // direction 0x40, speed 0x68
        EXPECT_EQ(h.ram.r32(moved + slot::vel_y), entry(0x20));
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x2C});
    }
}

TEST_F(HomingEnemyTest, AKnockIntoAFullPoolLeavesItInItsSlotInStateTwenty) {
    SyntheticRom rom = enemy_rom({{0x10, idle, knock}});
    RoutineHarness h(rom);
    start_game(h.ram);
    enemy(h.ram, 0x10);
    h.ram.w16(flight_pool, 0x99);
    h.ram.w16(flight_pool + 0x60, 0x99);
    hit_by(h.ram, own, 2);
    update();
    EXPECT_EQ(h.ram.r16(own), enemy_id);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x20);
    EXPECT_EQ(h.ram.r8(own + slot::hit_class), 2);
}

TEST_F(HomingEnemyTest, AKnockByClassFourToSevenFliesStraightAwayWithoutASound) {
    SyntheticRom rom = enemy_rom({{0x10, idle, knock}, {0x20, 0x05EAB0, idle}});
    RoutineHarness h(rom);
    start_game(h.ram);
    enemy(h.ram, 0x10);
    h.ram.w8(own + 0x4C, 0x33);
    hit_by(h.ram, own, 5);
    update();
    uint32_t moved = flight_pool;
    EXPECT_EQ(h.ram.r16(moved + slot::state), 0x20);
    EXPECT_EQ(h.ram.r8(moved + 0x31), 0);
    EXPECT_EQ(h.ram.r8(moved + 0x4C), 0x33); // the hitter guard keeps its value
    EXPECT_TRUE(sounds().empty());
    update(moved); // the flight ends on its first call
    EXPECT_EQ(h.ram.r16(moved + slot::state), 0x24);
    EXPECT_EQ(h.ram.r8(moved + 0x31), 7);
}

// The knock (0x05EE56) by class 2, called as its routine: tst.w $18(a0) 12; beq.s not taken 8;
// movea.l $18(a0),a1 16; move.b 6(a1),d0 12; beq.s not taken 8; cmpi.b #8,d0 8; bcc.s not
// taken 8; cmpi.b #4,d0 8; bcc.s not taken 8; moveq #$2C,d0 4; jsr request_sound 20; jsr
// award_object_score 20; move.b $25(a1),d1 12; addi.b #$10,d1 8; andi.b #$E0,d1 8; jsr
// random 20; move.b d0,$25(a0) 12; andi.w #7,d0 8; subq.w #4,d0 4; add.b d1,d0 4;
// move.b #$F,$4C(a0) 16; move.b 7(a1),7(a0) 20; clr.w anim 16; move.b #$3F,step 16; the
// bra.s over the other arm 10; then the common end. The three services' own times are probed on
// a fresh board of the same; the common end (move.b #$68 16, clr.w $22(a0) 16, the launch into
// flight, rts 16) is the launch routine 0x05E884 on a fresh board at the same heading, less the
// three stores it makes beyond those two (16 + 16 + 16).
TEST_F(HomingEnemyTest, AKnockByClassOneToThreeJumpsOverTheOtherArm) {
    constexpr uint32_t arm = 12 + 8 + 16 + 12 + 8 + 8 + 8 + 8 + 8 + 4 + 20 + 20 + 12 + 8 + 8 + 20 +
                             12 + 8 + 4 + 4 + 16 + 20 + 16 + 16;
    ASSERT_EQ(m68k_registry_build(), nullptr);
    auto board = [](RoutineHarness& h) {
        start_game(h.ram);
        enemy(h.ram, 0x10);
        hit_by(h.ram, own, 2, 0x40);
        next_random(h.ram, 4); // an error of 0: the heading stays 0x40
    };
    uint64_t services = 0, launch = 0;
    {
        SyntheticRom rom = enemy_rom({{0x10, idle, knock}});
        RoutineHarness h(rom);
        board(h);
        h.mark();
        uint32_t d0 = 0x2C;
        request_sound(d0);
        award_object_score(own);
        random_step(d0);
        services = h.cycles();
    }
    {
        SyntheticRom rom = enemy_rom({{0x10, idle, knock}});
        RoutineHarness h(rom);
        board(h);
        h.ram.w8(own + slot::heading, 0x40);
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        m68k_registry_lookup(0x05E884)(regs);
        launch = h.cycles();
        ASSERT_EQ(h.ram.r16(flight_pool), enemy_id);
    }
    SyntheticRom rom = enemy_rom({{0x10, idle, knock}});
    RoutineHarness h(rom);
    board(h);
    M68kRegs regs{};
    regs.a[0] = own;
    h.mark();
    m68k_registry_lookup(knock)(regs);
    EXPECT_EQ(h.cycles(), arm + services + 10 + launch - (16 + 16 + 16));
    EXPECT_EQ(h.ram.r16(flight_pool), enemy_id);
    EXPECT_EQ(h.ram.r8(flight_pool + 0x4C), 0x0F);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x2C});
}

TEST_F(HomingEnemyTest, HittersOutsideClassesOneToSevenDoNotKnockIt) {
    for (uint8_t cls : {0, 8, 12}) {
        SyntheticRom rom = enemy_rom({{0x10, idle, knock}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x10);
        hit_by(h.ram, own, cls);
        update();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x10) << int(cls);
        EXPECT_EQ(h.ram.r16(flight_pool), 0);
    }
}

TEST_F(HomingEnemyTest, TheLaunchLeavesTheVacatedSlotToThePostStateAndTheDistanceTest) {
    SyntheticRom rom = enemy_rom({{0x08, 0x05E884, idle}, {0x20, idle, knock}});
    RoutineHarness h(rom);
    start_game(h.ram);
    enemy(h.ram, 0x08);
    h.ram.w8(own + slot::heading, 0x80);
    h.ram.w16(own + slot::draw_key, 0x1234);
    hit_by(h.ram, own, 1); // the post-state of state 0x20 knocks the vacated slot
    update();
    EXPECT_EQ(h.ram.r16(flight_pool + slot::draw_key), 0x1234); // the copy made at the move
    EXPECT_EQ(h.ram.r8(flight_pool + slot::owner_players), 0x0C);
    EXPECT_EQ(h.ram.r8(flight_pool + slot::heading), 0x80);
    // The knock copied the vacated slot once more, free as it was.
    EXPECT_EQ(h.ram.r16(flight_pool + 0x60), 0);
    EXPECT_EQ(h.ram.r16(flight_pool + 0x60 + slot::state), 0x20);
    EXPECT_EQ(h.ram.r8(flight_pool + 0x60 + slot::owner_players), 0x04);
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 300);
}

TEST_F(HomingEnemyTest, TheFlightLooksAtAHitterOnTheSixteenthCallAfterAKnock) {
    SyntheticRom rom = enemy_rom({{0x20, 0x05EAB0, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x20);
    h.ram.w8(own + 0x30, 0x68);
    h.ram.w8(own + 0x31, 0x3F);
    h.ram.w8(own + 0x4C, 0x0F);
    place(h.ram, hitter, 0x04, 0, 990, 200);
    h.ram.w8(hitter + slot::hit_class, 12);
    h.ram.w8(hitter + slot::heading, 0x10);
    h.ram.w32(own + slot::hit_partner, hitter);
    for (int call = 1; call <= 15; ++call) {
        update();
        ASSERT_EQ(h.ram.r16(own + slot::state), 0x20) << call;
    }
    update();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x3C); // captured
    EXPECT_EQ(h.ram.r8(hitter + slot::heading), 0x11);
    EXPECT_EQ(h.ram.r32(own + slot::target_x), 990u << 16);
    EXPECT_EQ(h.ram.r32(own + slot::target_y), 200u << 16);
    EXPECT_EQ(h.ram.r16(own + 0x46), 176);
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr) & 0x20, 0x20);
}

TEST_F(HomingEnemyTest, InFlightClassZeroBouncesAndFifteenOrSixteenLeaveItAlone) {
    struct Case {
        uint8_t cls;
        bool bounced;
    };
    for (Case c : {Case{0, true}, Case{7, true}, Case{15, false}, Case{16, false}}) {
        SyntheticRom rom = enemy_rom({{0x20, 0x05EAB0, idle}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x20);
        h.ram.w8(own + 0x30, 0x68);
        h.ram.w8(own + 0x31, 0x3F);
        h.ram.w8(own + slot::owner_players, 0x0C);
        hit_by(h.ram, own, c.cls);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x4C), c.bounced ? 7 : 0) << int(c.cls);
        EXPECT_EQ(h.ram.r8(own + slot::owner_players), c.bounced ? 0x04 : 0x0C) << int(c.cls);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x20);
    }
}

TEST_F(HomingEnemyTest, ACaptureOnTheFlightsLastCallEndsInStateTwentyFour) {
    SyntheticRom rom = enemy_rom({{0x20, 0x05EAB0, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x20);
    h.ram.w8(own + slot::heading, 0x60);
    hit_by(h.ram, own, 12);
    h.ram.w16(hitter + slot::y, 100);
    update();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x24);
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr) & 0x20, 0x20);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x07F8 + 3);
    EXPECT_EQ(h.ram.r16(own + 0x46), uint16_t(100 - 24));
}

TEST_F(HomingEnemyTest, TheCapturedRiseFreesTheSlotAtTheReleaseHeight) {
    SyntheticRom rom = enemy_rom({{0x3C, 0x05EC06, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x3C);
    h.ram.w16(own + slot::y, 300);
    h.ram.w32(own + slot::target_x, 1000u << 16);
    h.ram.w32(own + slot::target_y, 300u << 16);
    h.ram.w16(own + 0x46, 299);
    update();
    EXPECT_EQ(h.ram.r16(own), enemy_id);
    EXPECT_EQ(h.ram.r32(own + slot::target_y), 296u << 16); // four units up per call
    h.ram.w16(own + slot::y, 299);
    update();
    EXPECT_EQ(h.ram.r16(own), 0);
}

TEST_F(HomingEnemyTest, AWallContactInFlightTurnsTheHeadingAndKeepsTheVelocity) {
    for (bool contact : {true, false}) {
        SyntheticRom rom = enemy_rom({{0x20, 0x05EAB0, idle}});
        put_rebound(rom);
        RoutineHarness h(rom);
        enemy(h.ram, 0x20);
        h.ram.w8(own + slot::heading, 0x40);
        h.ram.w8(own + 0x30, 0x68);
        h.ram.w8(own + 0x31, 0x3F);
        h.ram.w8(own + 0x4C, 0x0F);
        h.ram.w8(own + 0x4D, 0);
        h.ram.w8(own + 0x1F, contact ? 1 : 0);
        h.ram.w32(own + slot::vel_x, 0x12345);
        h.ram.w32(own + slot::vel_y, 0x23456);
        update();
        EXPECT_EQ(h.ram.r8(own + slot::heading), contact ? rebound_heading : 0x40) << contact;
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x12345u) << contact;
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0x23456u) << contact;
        EXPECT_EQ(h.ram.r8(own + 0x4D), contact ? 7 : 0) << contact;
        EXPECT_EQ(h.ram.r8(own + 0x4C), contact ? 0 : 0x0E) << contact;
        // Look-ahead of direction (0xA0 + 0x10) & 0xF8 at speed 0x60: whole parts 1 and 1.
        EXPECT_EQ(h.ram.r16(own + slot::step_xy), contact ? 0x0101 : 0) << contact;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x20) << contact;
        // The contact clears the partner guard: a partner met on the next call bounces it.
        h.ram.w8(own + 0x1F, 0);
        h.ram.w8(own + slot::owner_players, 0x0C);
        hit_by(h.ram, own, 0);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x4C), contact ? 7 : 0x0D) << contact;
        EXPECT_EQ(h.ram.r8(own + slot::owner_players), contact ? 0x04 : 0x0C) << contact;
    }
}

TEST_F(HomingEnemyTest, InFlightTheNextWallContactComesEightCallsLater) {
    SyntheticRom rom = enemy_rom({{0x20, 0x05EAB0, idle}});
    put_rebound(rom);
    RoutineHarness h(rom);
    enemy(h.ram, 0x20);
    h.ram.w8(own + 0x31, 0x3F);
    h.ram.w8(own + 0x4C, 0x0F);
    h.ram.w8(own + 0x1F, 1);
    update();
    ASSERT_EQ(h.ram.r8(own + slot::heading), rebound_heading);
    for (int call = 1; call <= 8; ++call) {
        h.ram.w8(own + slot::heading, 0x40);
        update();
        EXPECT_EQ(h.ram.r8(own + slot::heading), call == 8 ? rebound_heading : 0x40) << call;
    }
}

} // namespace
} // namespace homing_enemy_test
