// The homing enemy: the distance test and keep-alive of the handler, the set-ups and their
// anchor, the hover, the damage step with its gate, knock-back and wreck, the stalk's hit count
// and the flights' touch reactions.
#include <cstring>

#include "board/registry.h"
#include "game/types/t027cac/t027cac.h"
#include "tests/support/routine_stand_ins.h"
#include "game/types/t004302/homing_local.h"
#include "tests/game/types/t004302/fixture.h"

using namespace t004302_test;

namespace {

constexpr uint32_t table = 0x069024;
constexpr uint16_t enemy_id = 0x40;
constexpr uint32_t anchor = 0xFEC860;
constexpr uint32_t wreck_pool = 0xFF1AE0; // group 9

SyntheticRom enemy_rom(std::initializer_list<std::pair<uint16_t, uint32_t>> states) {
    SyntheticRom rom = family_rom();
    for (auto [state, routine] : states) put_state(rom, table, state, routine);
    put_pool(rom, 0x70, wreck_pool, 2, 0x60);
    return rom;
}

// An enemy at (400, 300) with its anchor 24 above, the view centred on it.
void enemy(RamView ram, uint16_t state, uint8_t hp = 3) {
    place(ram, own, enemy_id, state, 400, 300);
    ram.w8(own + slot::hit_points, hp);
    ram.w32(own + slot::link, anchor);
    ram.w32(own + 0x34, 0x00180000);
    place(ram, anchor, 0x0044, 0x58, 400, 276);
    ram.w32(anchor + slot::target_x, 400u << 16);
    ram.w32(anchor + slot::target_y, 276u << 16);
    ram.w16(camera::view_centre_x, 400);
    ram.w16(camera::view_centre_y, 300);
}

class HomingTest : public FamilyTest {};

TEST_F(HomingTest, TheHandlerFreesAt192OnEitherAxisAndKeepsTheAnchorAlive) {
    struct Case {
        uint16_t cx, cy;
        bool freed;
    };
    for (Case c : {Case{592, 300, true}, Case{591, 300, false}, Case{208, 300, true},
                   Case{400, 492, true}, Case{400, 491, false}, Case{400, 108, true},
                   Case{uint16_t(400 + 0x8000), 300, true}}) {
        SyntheticRom rom = enemy_rom({{0, 0x06900E}});
        RoutineHarness h(rom);
        enemy(h.ram, 0);
        h.ram.w16(camera::view_centre_x, c.cx);
        h.ram.w16(camera::view_centre_y, c.cy);
        run<homing_enemy_068FC6_update>(own);
        EXPECT_EQ(h.ram.r16(own) == 0, c.freed) << c.cx << "," << c.cy;
        EXPECT_EQ(h.ram.r16(anchor + 0x30), 31);
    }
}

TEST_F(HomingTest, WithoutALinkTheKeepAliveTouchesNothing) {
    for (bool linked : {true, false}) {
        SyntheticRom rom = enemy_rom({{0, 0x06900E}});
        RoutineHarness h(rom);
        enemy(h.ram, 0);
        if (!linked) h.ram.w32(own + slot::link, 0);
        h.ram.w16(anchor + 0x30, 5);
        run<homing_enemy_068FC6_update>(own);
        EXPECT_EQ(h.ram.r16(anchor + 0x30), linked ? 31 : 5) << linked;
    }
}

TEST_F(HomingTest, SetUpsFreeWhileWithdrawingExceptTheViewCentreOne) {
    struct Case {
        uint32_t routine;
        uint16_t next;
        bool withdraw_frees;
    };
    for (Case c : {Case{0x0692A6, 0x2C, true}, Case{0x069108, 0x10, true},
                   Case{0x069222, 0x20, true}, Case{0x069084, 0x4C, false},
                   Case{0x06916C, 0x4C, true}}) {
        for (bool withdrawing : {false, true}) {
            SyntheticRom rom = enemy_rom({{0, c.routine}});
            RoutineHarness h(rom);
            place(h.ram, own, enemy_id, 0, 400, 300);
            h.ram.w16(camera::view_centre_x, 400);
            h.ram.w16(camera::view_centre_y, 300);
            h.ram.w16(homing::homing_withdraw_flag, withdrawing ? 0xFFFF : 0);
            run<homing_enemy_068FC6_update>(own);
            bool freed = withdrawing && c.withdraw_frees;
            EXPECT_EQ(h.ram.r16(own) == 0, freed) << std::hex << c.routine << " " << withdrawing;
            if (freed) {
                EXPECT_EQ(children(16), 0u);
                continue;
            }
            EXPECT_EQ(h.ram.r16(own + slot::state), c.next);
            uint32_t l = h.ram.r32(own + slot::link);
            ASSERT_EQ(l, child(16, 0x0CDC));
            EXPECT_EQ(h.ram.r16(l + slot::state), 0x58);
            EXPECT_EQ(h.ram.r16(l + 0x30), 31);
            EXPECT_EQ(h.ram.r8(l + slot::spawn_param), 0x20);
            EXPECT_EQ(h.ram.r32(own + 0x34), 0x00180000u);
        }
    }
}

// The two set-ups at the view centre move the enemy's whole pixels there (the second then
// steps 0xC2 out along d = (random & 0x7F) - 0x40) and aim the anchor's target 0xC0 from the
// centre: along the byte +0x51, or back across the view along d + 0x80. Speed 0xC0 and 0xC2
// scale the table entries by 64.
TEST_F(HomingTest, TheViewCentreSetUpsPlaceTheEnemyAndAimTheAnchorFromTheCentre) {
    struct Case {
        uint32_t routine;
        uint8_t d;              // the direction the enemy steps out along (none: 0)
        uint8_t anchor_heading; // the direction of the anchor's target, the enemy's heading
    };
    for (Case c : {Case{0x069084, 0, 0x30}, Case{0x06916C, 0x10, 0x90}}) {
        SyntheticRom rom = enemy_rom({{0, c.routine}});
        RoutineHarness h(rom);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine);
        place(h.ram, own, enemy_id, 0, 350, 260);
        h.ram.w8(own + 0x51, 0x30);
        h.ram.w16(camera::view_centre_x, 400);
        h.ram.w16(camera::view_centre_y, 300);
        h.ram.w16(core::random_seed, uint16_t(0x0050 - 0x9E29)); // the next draw is 0x0050
        run<homing_enemy_068FC6_update>(own);
        uint32_t x = 400u << 16, y = 300u << 16;
        if (c.d != 0) {
            x += 64 * x_of(c.d);
            y += 64 * y_of(c.d);
        }
        EXPECT_EQ(h.ram.r32(own + slot::x), x);
        EXPECT_EQ(h.ram.r32(own + slot::y), y);
        EXPECT_EQ(h.ram.r8(own + slot::heading), c.anchor_heading);
        EXPECT_EQ(h.ram.r8(own + 0x44), c.anchor_heading);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x4C);
        uint32_t l = child(16, 0x0CDC);
        ASSERT_NE(l, 0u);
        EXPECT_EQ(h.ram.r16(l + slot::x), x >> 16);
        EXPECT_EQ(h.ram.r16(l + slot::y), (y >> 16) - 24);
        EXPECT_EQ(h.ram.r32(l + slot::target_x), (400u << 16) + 64 * x_of(c.anchor_heading));
        EXPECT_EQ(h.ram.r32(l + slot::target_y), (300u << 16) + 64 * y_of(c.anchor_heading));
    }
}

// Each animation by heading plays the list of its table at 8 x sector(heading): heading 0x60
// is sector 3. The states that run them: the recoil (a), the glide and the plain flight (b),
// the orbit (c), the turn (d).
TEST_F(HomingTest, EachStateAnimatesFromItsListOfTheHeadingsSector) {
    const uint32_t lists[] = {0x069CB8, 0x069D18, 0x069D78, 0x069DD8};
    struct Case {
        uint32_t routine;
        int list; // 0-3: the lists of animate_a to animate_d
    };
    for (Case c : {Case{0x06978A, 0}, Case{0x069580, 1}, Case{0x06956A, 1}, Case{0x069922, 2},
                   Case{0x0695C4, 3}}) {
        SyntheticRom rom = enemy_rom({{0x08, c.routine}});
        for (uint32_t k = 0; k < 4; ++k)
            for (uint32_t s = 0; s < 8; ++s)
                rom.put16(lists[k] + 8 * s, uint16_t(0x0D00 + 0x10 * k + s));
        RoutineHarness h(rom);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine);
        enemy(h.ram, 0x08);
        h.ram.w8(own + slot::heading, 0x60);
        h.ram.w8(own + 0x44, 0x60); // aimed where it heads: the turn keeps the heading
        h.ram.w8(own + 0x30, 50);   // no recoil end, no retarget
        h.ram.w8(own + 0x31, 50);   // no turn end, no orbit step
        h.ram.w8(own + 0x32, 50);   // no orbit end
        run<homing_enemy_068FC6_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0D00 + 0x10 * c.list + 3);
    }
}

TEST_F(HomingTest, ASetUpRetriesWhileTheAnchorPoolIsFull) {
    SyntheticRom rom = enemy_rom({{0, 0x069108}});
    RoutineHarness h(rom);
    fill_pool(h.ram, 16);
    place(h.ram, own, enemy_id, 0, 400, 300);
    h.ram.w16(camera::view_centre_x, 400);
    h.ram.w16(camera::view_centre_y, 300);
    run<homing_enemy_068FC6_update>(own, 3);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    EXPECT_EQ(h.ram.r32(own + slot::link), 0u);
    // One slot frees up: the next run finishes the set-up in it.
    h.ram.w16(pool_slot(5), 0);
    run<homing_enemy_068FC6_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    EXPECT_EQ(h.ram.r32(own + slot::link), pool_slot(5));
    EXPECT_EQ(h.ram.r16(pool_slot(5) + slot::state), 0x58);
    EXPECT_EQ(h.ram.r16(pool_slot(5) + 0x30), 31);
    EXPECT_EQ(h.ram.r16(pool_slot(5) + slot::sprite_code), 0x0CDC);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x80);
    EXPECT_EQ(h.ram.r32(own + 0x34), 0x00180000u);
}

TEST_F(HomingTest, EqualDamageSurvivesTheNextHitWrecksAndThreeRunsIgnoreHits) {
    SyntheticRom rom = enemy_rom({{0x10, 0x069740}, {0x54, 0x06900E}});
    RoutineHarness h(rom);
    start_game(h.ram);
    enemy(h.ram, 0x10, 2);
    h.ram.w8(own + 0x30, 50); // no dash step meanwhile
    hit_by(h.ram, own, 1, 2, 0x40);
    run<homing_enemy_068FC6_update>(own);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    EXPECT_EQ(h.ram.r8(own + 0x45), 1);
    EXPECT_EQ(h.ram.r8(own + 0x4C), 3);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x6A});
    // The anchor's target knocked along the shot: vector(0x40, 0x88) is 4 x the entry.
    EXPECT_EQ(h.ram.r32(anchor + slot::target_x), (400u << 16) + 4 * x_of(0x40));
    h.ram.w8(hitter + slot::hit_points, 1);
    run<homing_enemy_068FC6_update>(own, 3); // the gate of 3 ignores three runs
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0);
    EXPECT_EQ(sounds().size(), 1u);
    run<homing_enemy_068FC6_update>(own);
    EXPECT_EQ(sounds().size(), 2u);
    EXPECT_EQ(h.ram.r16(own), 0); // moved into pool 0x70
    EXPECT_EQ(h.ram.r16(wreck_pool), enemy_id);
    EXPECT_EQ(h.ram.r16(wreck_pool + slot::state), 0x54);
    EXPECT_EQ(h.ram.r8(wreck_pool + slot::hit_class), 2);
    EXPECT_EQ(h.ram.r8(wreck_pool + 0x30), 0x40);
    EXPECT_EQ(h.ram.r8(wreck_pool + 0x31), 0x10);
    EXPECT_EQ(h.ram.r8(wreck_pool + slot::heading), 0x40);
    EXPECT_NE(h.ram.r8(wreck_pool + slot::flags) & slot_flag::probe_grid, 0);
    EXPECT_EQ(h.ram.r32(wreck_pool + slot::vel_x), 2 * x_of(0x40)); // speed byte 0x70
    EXPECT_EQ(h.ram.r16(anchor + slot::sprite_code), 0);
}

TEST_F(HomingTest, AWreckWithAFullPoolFreesItself) {
    SyntheticRom rom = enemy_rom({{0x10, 0x069740}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x10, 0);
    h.ram.w16(wreck_pool, 0x99);
    h.ram.w16(wreck_pool + 0x60, 0x99);
    h.ram.w8(own + 0x30, 50);
    hit_by(h.ram, own, 2, 1);
    run<homing_enemy_068FC6_update>(own);
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(h.ram.r16(wreck_pool), 0x99);
}

TEST_F(HomingTest, HitsOfClassFourToSevenHideTheAnchorWithoutPoints) {
    SyntheticRom rom = enemy_rom({{0x10, 0x069740}});
    for (uint32_t i = 0; i < 64; ++i) rom.put16(services::arctan_table + 2 * i, 0xFFFF);
    rom.put8(services::quadrant_base_table, 0x31); // down-right: 0x30
    RoutineHarness h(rom);
    start_game(h.ram);
    enemy(h.ram, 0x10, 3);
    h.ram.w8(own + 0x30, 50);
    h.ram.w16(anchor + slot::sprite_code, 0x0CDC);
    hit_by(h.ram, own, 5, 9);
    h.ram.w16(hitter + slot::x, 500);
    h.ram.w16(hitter + slot::y, 400);
    run<homing_enemy_068FC6_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x44);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 3);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x30);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0BAA); // 0x30 rounds to sector 2
    EXPECT_EQ(h.ram.r16(anchor + slot::sprite_code), 0);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(HomingTest, TheStalkCountsTheThirdHitAndSwitchesToTheOrbitNextFrame) {
    SyntheticRom rom = enemy_rom({{0x10, 0x0695F2}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x10, 50);
    h.ram.w8(own + 0x31, 100); // no player-ahead check
    h.ram.w8(own + 0x30, 100);
    h.ram.w8(own + 0x45, 2);
    h.ram.w16(core::random_seed, 0);
    h.ram.w8(core::vblank_count + 1, 0);
    hit_by(h.ram, own, 1, 1);
    run<homing_enemy_068FC6_update>(own);
    EXPECT_EQ(h.ram.r8(own + 0x45), 3);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    run<homing_enemy_068FC6_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x28);
    // Bit 1 of the frame count clear: +4; the first draw from seed 0, 0x9E29: 0x29 + 0x40.
    EXPECT_EQ(h.ram.r8(own + 0x33), 4);
    EXPECT_EQ(h.ram.r8(own + 0x32), 0x69);
}

TEST_F(HomingTest, WhileWithdrawingTheStalkOrbitsAtOnce) {
    SyntheticRom rom = enemy_rom({{0x10, 0x0695F2}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x10, 50);
    h.ram.w8(own + 0x31, 100);
    h.ram.w16(homing::homing_withdraw_flag, 1);
    run<homing_enemy_068FC6_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x28);
}

TEST_F(HomingTest, TouchesSteerTheFlightExceptByClasses12And15AndAbove16) {
    struct Case {
        uint8_t cls;
        bool reacts;
    };
    for (Case c : {Case{0, true}, Case{3, true}, Case{11, true}, Case{12, false}, Case{13, true},
                   Case{15, false}, Case{16, false}, Case{0xFF, false}}) {
        SyntheticRom rom = enemy_rom({{0x54, 0x06951E}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x54, 0);
        h.ram.w32(own + slot::link, 0);
        h.ram.w8(own + 0x31, 50);
        hit_by(h.ram, own, c.cls);
        h.ram.w8(hitter + slot::owner_players, 0x08);
        run<homing_enemy_068FC6_update>(own);
        EXPECT_EQ(h.ram.r8(own + 0x4C), c.reacts ? 7 : 0) << int(c.cls);
        EXPECT_EQ(h.ram.r8(own + slot::owner_players), c.reacts ? 0x08 : 0);
    }
}

// The three arms of the flight step, each run whole through the handler (state 0x54) and less
// its callees run alone on the same board and the velocity of its final heading: what is left
// is the arm's own instructions and a rest that the three arms share. After move.b $1F(a0),d0
// and its beq.s (taken 10 to the touch reaction) and btst #4,d0 10 with bne.s (taken 10 to the
// zone bounce):
// - no bit 4 (beq.s 8, btst 10, bne.s 8): jsr rebuild_velocity_from_heading 20; clr.w $2(a0)
//   16; clr.b $4C(a0) 16; move.b #7,$4D(a0) 16; bra.s 10 past the other two arms.
// - touch (beq.s 10): subq.b #1,$4C(a0) 16; bcc.s 8; clr.b $4C(a0) 16; tst.w $18(a0) 12; beq.s
//   8; movea.l $18(a0),a1 16; move.b 6(a1),d0 12; cmpi.b #12, #15 and #16,d0 8 each with beq.s,
//   beq.s and bcc.s 8; move.b 7(a1),7(a0) 20; move.b #7,$4C(a0) 16; jsr
//   bounce_heading_off_object 20; jsr random 20; andi.b #$0F,d0 8; subq.b #4,d0 4; add.b
//   d0,$25(a0) 16; move.b $25(a0),d0 12; moveq #$70,d1 4; jsr velocity_from_direction 20; two
//   move.l 16 each; bra.s 10 past the zone bounce.
// - bit 4 (beq.s 8, btst 10, bne.s 10): jsr bounce_object_by_zone 20; move.b #7,$4C(a0) 16; clr.b
//   $4D(a0) 16; falls into the join.
TEST_F(HomingTest, TheFlightArmsLaidFirstJumpPastTheOthers) {
    struct Case {
        const char* what;
        uint8_t probe;
        int64_t arm;
    };
    const Case cases[] = {
        {"heading re-derived", 0x01, 8 + 10 + 8 + 20 + 16 + 16 + 16 + 10},
        {"touch", 0x00,
         10 + (16 + 8) + 16 + (12 + 8) + 16 + 12 + 3 * (8 + 8) + 20 + 16 + 20 + 20 + (8 + 4) + 16 +
             (12 + 4 + 20 + 16 + 16) + 10},
        {"zone bounce", 0x10, 8 + 10 + 10 + 20 + 16 + 16},
    };
    auto board = [](RamView ram, uint8_t probe) {
        enemy(ram, 0x54, 0);
        ram.w32(own + slot::link, 0);
        ram.w8(own + 0x31, 50);
        ram.w8(own + 0x4C, 0);
        ram.w8(own + 0x4D, 0);
        ram.w8(own + 0x1F, probe);
        ram.w32(own + slot::hit_partner, 0);
        if (probe == 0) hit_by(ram, own, 3);
    };
    int64_t shared = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticRom rom = enemy_rom({{0x54, 0x06951E}});
        int64_t alone = 0;
        {
            RoutineHarness h(rom);
            board(h.ram, c.probe);
            uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0,
                     a3 = 0, x = 0;
            h.mark();
            if (c.probe == 0x10) {
                bounce_object_by_zone(own);
            } else if (c.probe == 0) {
                a1 = hitter;
                bounce_heading_off_object(d0, d1, d2, d3, d4, d5, d6, own, a1, x);
                d0 = 0;
                random_step(d0);
            } else {
                rebuild_velocity_from_heading(d0, d1, d2, d3, d4, d5, d6, own, a1, a2, a3, x);
            }
            alone = int64_t(h.cycles());
        }
        RoutineHarness h(rom);
        board(h.ram, c.probe);
        h.mark();
        run<homing_enemy_068FC6_update>(own);
        const int64_t whole = int64_t(h.cycles());
        EXPECT_EQ(h.ram.r8(own + 0x4C), c.probe == 0x01 ? 0 : 7);
        EXPECT_EQ(h.ram.r8(own + 0x4D), c.probe == 0x01 ? 7 : 0);
        // The velocity of the final heading, at 0x58 for the probe offsets (and at 0x70 on the
        // touch), each run alone.
        const uint8_t heading = h.ram.r8(own + slot::heading);
        auto vector = [&](uint32_t speed) {
            uint32_t d0 = heading, d1 = speed, d2 = 0, d3 = 0, a1 = 0, x = 0;
            h.mark();
            velocity_from_direction(d0, d1, d2, d3, a1, x);
            return int64_t(h.cycles());
        };
        const int64_t vectors = vector(0x58) + (c.probe == 0 ? vector(0x70) : 0);
        const int64_t rest = whole - alone - vectors - c.arm;
        if (shared < 0) shared = rest;
        EXPECT_EQ(rest, shared);
    }
}

TEST_F(HomingTest, AHeadingReDerivationSleepsSevenRunsAndOpensTheTouchTest) {
    SyntheticRom rom = enemy_rom({{0x54, 0x06951E}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x54, 0);
    h.ram.w32(own + slot::link, 0);
    h.ram.w8(own + 0x31, 50);
    h.ram.w8(own + 0x4C, 4);
    h.ram.w8(own + 0x1F, 0x01); // a wall kind without the zone bit
    run<homing_enemy_068FC6_update>(own);
    EXPECT_EQ(h.ram.r8(own + 0x4D), 7);
    EXPECT_EQ(h.ram.r8(own + 0x4C), 0);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0BA8);
}

TEST_F(HomingTest, ALaunchFliesAlongItsHitPointsAtTheBoostedSpeed) {
    SyntheticRom rom = enemy_rom({{0, 0x069286}});
    RoutineHarness h(rom);
    enemy(h.ram, 0, 0x40);
    h.ram.w8(core::difficulty_offset + 1, 0x01); // 0x68 raised twice: 0x6A
    run<homing_enemy_068FC6_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x34);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x40);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), x_of(0x40) * 1); // scale 6 keeps the entry
}

// The flight choice leaves at once by the probe result +0x1F; the plain flight moves by its
// velocity every update and never leaves its state.
TEST_F(HomingTest, TheFlightChoiceGoesBy0x1FAndThePlainFlightMovesByItsVelocity) {
    struct Case {
        uint32_t routine;
        uint8_t probe;
        uint16_t state;
        uint32_t x, y;
    } cases[] = {{0x069356, 0, 0x40, 400u << 16, 300u << 16},
                 {0x069356, 0x10, 0x44, 400u << 16, 300u << 16},
                 {0x06956A, 0, 0x08, (400u << 16) + 2 * 0x18000u, (298u << 16)}};
    for (const Case& c : cases) {
        SyntheticRom rom = enemy_rom({{0x08, c.routine}});
        RoutineHarness h(rom);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << int(c.probe));
        enemy(h.ram, 0x08);
        h.ram.w8(own + 0x1F, c.probe);
        h.ram.w32(own + slot::vel_x, 0x00018000);
        h.ram.w32(own + slot::vel_y, 0xFFFF0000);
        run<homing_enemy_068FC6_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state);
        if (c.routine == 0x06956A) run<homing_enemy_068FC6_update>(own);
        EXPECT_EQ(h.ram.r32(own + slot::x), c.x);
        EXPECT_EQ(h.ram.r32(own + slot::y), c.y);
    }
}

// The plain flight adds each velocity long to the position from a register (move.l $28(a0),d0;
// add.l d0,8(a0)), so it takes as long with a velocity beyond addq's range as with one inside it.
TEST_F(HomingTest, ThePlainFlightTakesTheSameTimeForAnyVelocity) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk fly = m68k_registry_lookup(0x06956A);
    ASSERT_NE(fly, nullptr);
    for (uint32_t v : {0x00000001u, 0x00018000u}) {
        SyntheticRom rom = enemy_rom({{0x08, 0x06956A}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x08);
        h.ram.w32(own + slot::vel_x, v);
        h.ram.w32(own + slot::vel_y, v);
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        fly(regs);
        EXPECT_EQ(h.cycles(), 474u) << std::hex << v;
        EXPECT_EQ(h.ram.r32(own + slot::x), (400u << 16) + v);
    }
}

// The recoil, the turn and the orbit each count a byte down and leave their state in the
// update that finds it at 0: the third from 2.
TEST_F(HomingTest, RecoilTurnAndOrbitLeaveWhenTheirCountRunsOut) {
    struct Case {
        uint32_t routine, counter;
        uint16_t state;
    } cases[] = {{0x06978A, 0x30, 0x10}, {0x0695C4, 0x31, 0x0C}, {0x069922, 0x32, 0x0C}};
    for (const Case& c : cases) {
        SyntheticRom rom = enemy_rom({{0x08, c.routine}});
        RoutineHarness h(rom);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine);
        enemy(h.ram, 0x08);
        h.ram.w16(own + 0x30, 0x5555);
        h.ram.w16(own + 0x32, 0x5555);
        h.ram.w8(own + 0x45, 0x77);
        h.ram.w8(own + c.counter, 2);
        run<homing_enemy_068FC6_update>(own, 2);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
        EXPECT_EQ(h.ram.r8(own + c.counter), 0);
        run<homing_enemy_068FC6_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state);
        if (c.routine == 0x06978A) { // words +0x30 and +0x32 cleared
            EXPECT_EQ(h.ram.r16(own + 0x30), 0);
            EXPECT_EQ(h.ram.r16(own + 0x32), 0);
        }
        if (c.routine == 0x0695C4) {
            EXPECT_EQ(h.ram.r8(own + 0x31), 15) << "reloaded";
        }
        if (c.routine == 0x069922) { // the orbit angle and word +0x30 cleared
            EXPECT_EQ(h.ram.r8(own + 0x45), 0);
            EXPECT_EQ(h.ram.r16(own + 0x30), 0);
        }
    }
}

// The turn animations leave when their list (heading 0: its first) starts over in this
// update: the first one state on, the second for 0x10 from orbit angle 0.
TEST_F(HomingTest, TurnAnimationsLeaveWhenTheirListStartsOver) {
    struct Case {
        uint32_t routine, list;
        bool ends;
        uint16_t state;
        uint8_t angle;
    } cases[] = {{0x0697BC, 0x0697EC, true, 0x0C, 0x77}, {0x0697BC, 0x0697EC, false, 0x08, 0x77},
                 {0x06986C, 0x0698A2, true, 0x10, 0x00}, {0x06986C, 0x0698A2, false, 0x08, 0x77}};
    for (const Case& c : cases) {
        SyntheticRom rom = enemy_rom({{0x08, c.routine}});
        rom.put16(c.list, 0x0C01).put16(c.list + 2, 0x0C02).put16(c.list + 4, 0);
        RoutineHarness h(rom);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.ends);
        enemy(h.ram, 0x08);
        h.ram.w8(own + slot::heading, 0);
        h.ram.w8(own + 0x45, 0x77);
        h.ram.w8(own + 0x4E, 0);
        h.ram.w8(own + 0x4F, c.ends ? 4 : 2);
        run<homing_enemy_068FC6_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state);
        EXPECT_EQ(h.ram.r8(own + 0x45), c.angle);
    }
}

// The glide ends (state 0x10) once the anchor is within 31 of its target on both axes, after
// the slow hover has eased it by 1/32 of its distance: 32 pixels become 31, 33 stay 32.
TEST_F(HomingTest, TheGlideEndsWithTheAnchorWithin31OfItsTarget) {
    struct Case {
        uint16_t target_x, target_y;
        bool ends;
    } cases[] = {{432, 276, true}, {400, 308, true}, {433, 276, false}, {400, 309, false}};
    for (const Case& c : cases) {
        SyntheticRom rom = enemy_rom({{0x08, 0x069580}});
        RoutineHarness h(rom);
        SCOPED_TRACE(testing::Message() << c.target_x << " " << c.target_y);
        enemy(h.ram, 0x08);
        h.ram.w32(anchor + slot::target_x, uint32_t(c.target_x) << 16);
        h.ram.w32(anchor + slot::target_y, uint32_t(c.target_y) << 16);
        run<homing_enemy_068FC6_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.ends ? 0x10 : 0x08);
    }
}

// The two fire states leave when their list (the one named for heading 0) starts over: the
// first for 0x20 with its draw key cleared, the second for 0x10 keyed from y (where the hover
// left it).
TEST_F(HomingTest, FireStatesLeaveWhenTheirListStartsOver) {
    struct Case {
        uint32_t routine;
        bool ends;
        uint16_t state;
        bool keyed;
    } cases[] = {{0x06971E, true, 0x20, false}, {0x06971E, false, 0x08, false},
                 {0x0696FC, true, 0x10, true}, {0x0696FC, false, 0x08, true}};
    for (const Case& c : cases) {
        SyntheticRom rom = enemy_rom({{0x08, c.routine}});
        rom.put32(0x069E64, 0x0B8000);
        rom.put16(0x0B8000, 0x0C01).put16(0x0B8002, 0x0C02).put16(0x0B8004, 0);
        RoutineHarness h(rom);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.ends);
        enemy(h.ram, 0x08);
        h.ram.w8(own + slot::heading, 0);
        h.ram.w16(own + slot::draw_key, 0x0FFF);
        h.ram.w8(own + 0x4E, 0);
        h.ram.w8(own + 0x4F, c.ends ? 4 : 2);
        run<homing_enemy_068FC6_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state);
        // The hover hangs the enemy at y 276 + 24 + X of vector(6, 0x60): 301 and a fraction.
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), c.keyed ? 301 : 0);
    }
}

// The animated flight counts byte +0x30 down and, in the update that finds it at 0, shows
// the wreck sprite of its heading (0xBA8 for heading 0) and moves one state on.
TEST_F(HomingTest, TheAnimatedFlightEndsWithTheWreckSpriteWhenItsCountRunsOut) {
    SyntheticRom rom = enemy_rom({{0x08, 0x06936A}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x08);
    h.ram.w8(own + slot::heading, 0);
    h.ram.w8(own + 0x30, 1);
    run<homing_enemy_068FC6_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
    EXPECT_NE(h.ram.r16(own + slot::sprite_code), 0x0BA8);
    run<homing_enemy_068FC6_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x0C);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0BA8);
}

TEST_F(HomingTest, TheExpiryFreesWhenItsCountRunsOut) {
    SyntheticRom rom = enemy_rom({{0x58, 0x06955E}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x58);
    h.ram.w8(own + 0x30, 7);
    run<homing_enemy_068FC6_update>(own, 7);
    EXPECT_EQ(h.ram.r16(own), enemy_id);
    run<homing_enemy_068FC6_update>(own);
    EXPECT_EQ(h.ram.r16(own), 0);
}

TEST_F(HomingTest, TheHoverHangsTheEnemyBelowItsEasingAnchor) {
    SyntheticRom rom = enemy_rom({{0x10, 0x069740}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x10);
    h.ram.w8(own + 0x30, 50);
    h.ram.w8(core::vblank_count + 1, 0x02); // no trail
    h.ram.w32(anchor + slot::target_x, 432u << 16);
    run<homing_enemy_068FC6_update>(own);
    // The anchor eases 1/16 of 32 pixels, then sways by X of vector(4, 0x40) (a quarter).
    uint32_t anchor_x = (402u << 16) + x_of(4) / 4;
    EXPECT_EQ(h.ram.r32(anchor + slot::x), anchor_x);
    EXPECT_EQ(h.ram.r32(own + slot::x), anchor_x);
    // y: the anchor's y + 24 + X of vector(6, 0x60).
    EXPECT_EQ(h.ram.r32(own + slot::y), (300u << 16) + x_of(6));
    EXPECT_EQ(children(16), 0u);
}

// The hover leaves a trail image (record 0x3690, state 4, sprite + 0x120) when the anchor's
// step, 1/16 of the way to its target, has whole parts (signed, so -2.0625 counts as -3) that
// add up to 3 or more, except in frames 2 and 3 of every 4 and while the sprite is 0xBA0 or
// above.
TEST_F(HomingTest, TheHoverTrailsFromAStepOfThreeWholePixels) {
    struct Case {
        int16_t dx, dy; // the anchor's target from the anchor, in pixels
        uint8_t vblank;
        uint16_t sprite;
        bool trail;
    };
    for (Case c : {Case{47, 0, 0, 0x0100, false}, Case{48, 0, 0, 0x0100, true},
                   Case{32, 15, 0, 0x0100, false}, Case{32, 16, 0, 0x0100, true},
                   Case{-32, 0, 0, 0x0100, false}, Case{-33, 0, 0, 0x0100, true},
                   Case{48, 0, 0x02, 0x0100, false}, Case{48, 0, 0x01, 0x0100, true},
                   Case{48, 0, 0, 0x0BA0, false}, Case{48, 0, 0, 0x0B9F, true}}) {
        SyntheticRom rom = enemy_rom({{0x10, 0x069740}});
        RoutineHarness h(rom);
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " " << int(c.vblank) << " "
                                        << std::hex << c.sprite);
        enemy(h.ram, 0x10);
        h.ram.w8(own + 0x30, 50); // no dash step
        h.ram.w16(own + slot::sprite_code, c.sprite);
        h.ram.w8(core::vblank_count + 1, c.vblank);
        h.ram.w32(anchor + slot::target_x, uint32_t(400 + c.dx) << 16);
        h.ram.w32(anchor + slot::target_y, uint32_t(276 + c.dy) << 16);
        run<homing_enemy_068FC6_update>(own);
        uint32_t t = child(16, uint16_t(c.sprite + 0x120));
        EXPECT_EQ(children(16), c.trail ? 1u : 0u);
        EXPECT_EQ(t != 0, c.trail);
        if (t != 0) {
            EXPECT_EQ(h.ram.r16(t + slot::state), 4);
        }
    }
}

// The trail's test takes the whole-pixel word of each step as a signed number (swap, then a
// tst.w of its own, since swap's N is the fraction's top bit). Steps of 2.9375 (fraction 0xF000,
// whole word positive) with 0.25 and with -2.75 (0xFFFD4000: whole word negative, fraction
// 0x4000): 2 + 0 passes no trail, 2 + 3 does. The hover called alone, the two sway vectors and
// the spawn timed alone on a board set up the same: movea.l $40(a0),a1 16; per axis move.l,
// sub.l, asr.l #4, add.l 16 + 18 + 16 + 24; btst #1,vblank_count+1 20; bne.s 8; move.w
// $26(a0),d0 12; cmpi.w #$BA0,d0 8; bcc.s 8; swap d2 4; tst.w d2 4; bpl.s taken 10; swap d3 4;
// tst.w d3 4; bpl.s (taken 10, or 8 and neg.w d3 4); add.w d3,d2 4; cmpi.w #3,d2 8; bcs.s
// (taken 10; or 8, then move.w #$3690,d0 8, jsr spawn_child_object 20, beq.s 8, move.w
// #4,$20(a1) 16, move.w $26(a0),d0 12, addi.w #$120,d0 8, move.w d0,$26(a1) 12); addq.b
// #4,$46(a0) 16; move.b $46(a0),d0 12, moveq #$40,d1 4, jsr velocity_from_direction 20;
// movea.l $40(a0),a1 16; add.l d2,8(a1) 24; move.l 8(a1),8(a0) 28; addq.b #6,$47(a0) 16;
// move.b $47(a0),d0 12, moveq #$60,d1 4 and the jsr 20; move.l $C(a1),d0 16, add.l
// $34(a0),d0 18, add.l d2,d0 8, move.l d0,$C(a0) 16; rts 16.
TEST_F(HomingTest, TheTrailTestTakesEachWholeWordsOwnSign) {
    struct Case {
        int16_t dy;
        bool trail;
        uint64_t own;
    };
    // 238, the step of x included
    const uint64_t head = 16 + 2 * (16 + 18 + 16 + 24) + (20 + 8) + (12 + 8 + 8) + (4 + 4 + 10);
    // 246, from the first sway on
    const uint64_t tail = 16 + (12 + 4 + 20) + (16 + 24 + 28) + 16 + (12 + 4 + 20) +
                          (16 + 18 + 8 + 16) + 16;
    const Case cases[] = {
        // 238 + (4 + 4 + 10) + (4 + 8 + 10) + 246 = 524: 0.25 adds 0, no trail
        {4, false, head + (4 + 4 + 10) + (4 + 8 + 10) + tail},
        // 238 + (4 + 4 + 8 + 4) + (4 + 8 + 8) + (8 + 20 + 8) + (16 + 12 + 8 + 12) + 246 = 608:
        // -2.75 adds 3, a trail
        {-44, true,
         head + (4 + 4 + 8 + 4) + (4 + 8 + 8) + (8 + 20 + 8) + (16 + 12 + 8 + 12) + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        SyntheticRom rom = enemy_rom({{0x10, 0x069740}});
        auto board = [&](RamView ram) {
            enemy(ram, 0x10);
            ram.w16(own + slot::sprite_code, 0x0100);
            ram.w8(core::vblank_count + 1, 0);
            ram.w32(anchor + slot::target_x, uint32_t(400 + 47) << 16);
            ram.w32(anchor + slot::target_y, uint32_t(276 + c.dy) << 16);
        };
        uint64_t alone = 0;
        {
            RoutineHarness h(rom);
            board(h.ram);
            for (uint32_t step : {0x0440u, 0x0660u}) {
                uint32_t d0 = step >> 8, d1 = step & 0xFF, d2 = 0, d3 = 0, a1 = 0, x = 0;
                h.mark();
                velocity_from_direction(d0, d1, d2, d3, a1, x);
                alone += h.cycles();
            }
            if (c.trail) {
                uint32_t d0 = 0x3690, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
                h.mark();
                spawn_child_object(d0, d1, own, a1, a2, a3, z);
                alone += h.cycles();
            }
        }
        RoutineHarness h(rom);
        board(h.ram);
        h.mark();
        t004302_steps::homing_enemy_068FC6_hover(own);
        EXPECT_EQ(h.cycles(), c.own + alone);
        EXPECT_EQ(children(16), c.trail ? 1u : 0u);
    }
}

// Every address of the handler's state table runs the routine named for it; the set-ups, the
// two turn animations and the two fire states are copies of one routine each, told apart by
// their constants.
TEST(HomingStateRoutines, EveryStateAddressRunsItsRoutine) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const std::pair<uint32_t, const char*> cases[] = {
        {0x0016F6, "clear_draw_key_thunk"},
        {0x06900E, "object_idle_update"},
        {0x069084, "t004302_steps::homing_enemy_068FC6_setup_at_view_centre"},
        {0x069108, "t004302_steps::homing_enemy_068FC6_setup_down_a"},
        {0x06916C, "t004302_steps::homing_enemy_068FC6_setup_across_view"},
        {0x069222, "t004302_steps::homing_enemy_068FC6_setup_down_b"},
        {0x069286, "t004302_steps::homing_enemy_068FC6_launch"},
        {0x0692A6, "t004302_steps::homing_enemy_068FC6_setup_aim"},
        {0x069356, "t004302_steps::homing_enemy_068FC6_choose_flight"},
        {0x06936A, "t004302_steps::homing_enemy_068FC6_fly_animated"},
        {0x06951E, "t004302_steps::homing_enemy_068FC6_fly_and_stop"},
        {0x06955E, "t004302_steps::homing_enemy_068FC6_expire"},
        {0x06956A, "t004302_steps::homing_enemy_068FC6_fly"},
        {0x069580, "t004302_steps::homing_enemy_068FC6_glide_to_target"},
        {0x0695C4, "t004302_steps::homing_enemy_068FC6_turn"},
        {0x0695F2, "t004302_steps::homing_enemy_068FC6_stalk"},
        {0x0696FC, "t004302_steps::homing_enemy_068FC6_fire_b"},
        {0x06971E, "t004302_steps::homing_enemy_068FC6_fire_a"},
        {0x069740, "t004302_steps::homing_enemy_068FC6_dash"},
        {0x06978A, "t004302_steps::homing_enemy_068FC6_recoil"},
        {0x0697BC, "t004302_steps::homing_enemy_068FC6_turn_animation_a"},
        {0x06986C, "t004302_steps::homing_enemy_068FC6_turn_animation_b"},
        {0x069922, "t004302_steps::homing_enemy_068FC6_orbit"},
    };
    for (auto [address, name] : cases) {
        const char* registered = m68k_registry_name(address);
        ASSERT_NE(registered, nullptr) << std::hex << address;
        EXPECT_STREQ(registered, name) << std::hex << address;
    }
}

} // namespace

// The flight step's test of the probe's bit 4, its gate run out: subq.b #1,$4D(a0) 16; bcc.s
// not taken 8; move.b #0,$4D(a0) 16; move.b $1F(a0),d0 12; beq.s not taken 8; btst #4,d0 10;
// bne.s: not taken 8 without the bit, then jsr rebuild_velocity_from_heading 20, move.w
// #0,$2(a0) 16, move.b #0,$4C(a0) 16, move.b #7,$4D(a0) 16 and bra.s 10; taken 10 with it,
// then jsr bounce_object_by_zone 20, move.b #7,$4C(a0) 16 and move.b #0,$4D(a0) 16. Then the
// probe offsets: move.b $25(a0),d0 12; moveq #$58,d1 4; jsr velocity_from_direction 20; swap
// d2 4; move.b d2,$1C(a0) 12; swap d3 4; move.b d3,$1D(a0) 12; rts 16. The callees' own times
// are probed alone on a board of the same.
TEST_F(HomingTest, TheFlightStepTestsBitFourOfTheProbeWithBtst) {
    struct Case {
        const char* what;
        uint8_t probe;
        uint64_t arm;
    };
    const Case cases[] = {
        {"no bit 4", 0x01, 8 + 20 + 16 + 16 + 16 + 10},
        {"bit 4", 0x11, 10 + 20 + 16 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticRom rom = enemy_rom({{0x54, 0x06951E}});
        auto board = [&c](RamView ram) {
            enemy(ram, 0x54, 0);
            ram.w8(own + 0x4C, 0);
            ram.w8(own + 0x4D, 0);
            ram.w8(own + 0x1F, c.probe);
        };
        uint64_t callee = 0;
        {
            RoutineHarness h(rom);
            board(h.ram);
            uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0,
                     a3 = 0, x = 0;
            h.mark();
            if (c.probe & 0x10) bounce_object_by_zone(own);
            else rebuild_velocity_from_heading(d0, d1, d2, d3, d4, d5, d6, own, a1, a2, a3, x);
            callee = h.cycles();
        }
        RoutineHarness h(rom);
        board(h.ram);
        h.mark();
        t004302_steps::homing_enemy_068FC6_flight_step(own);
        const uint64_t whole = h.cycles();
        uint32_t d0 = h.ram.r8(own + slot::heading), d1 = 0x58, d2 = 0, d3 = 0, a1 = 0, x = 0;
        h.mark();
        velocity_from_direction(d0, d1, d2, d3, a1, x);
        const uint64_t vector = h.cycles();
        EXPECT_EQ(whole, (16 + 8) + 16 + (12 + 8) + 10 + c.arm + callee +
                             (12 + 4 + 20 + vector + 4 + 12 + 4 + 12) + 16);
        EXPECT_EQ(h.ram.r8(own + 0x4C), c.probe & 0x10 ? 7 : 0);
    }
}
