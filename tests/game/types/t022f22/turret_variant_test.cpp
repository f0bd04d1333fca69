// The turret variant 0x025210 run by the real group runner: its set-up and the round's turret
// phase, the hit classes and the sign test, the flash, immunity and the companion's reaction,
// the removal on the sixteenth call with the one surviving drop, and its script steps.
#include "game/core/core.h"
#include "game/text/text.h"
#include "tests/game/types/t022f22/fixture.h"
#include "tests/support/registered_call.h"

using namespace t022f22_test;

namespace {

constexpr uint32_t turret = own_slot(0);
constexpr uint32_t phase_table = 0x02523A;
constexpr uint32_t script = 0x0252D6;
constexpr uint32_t muzzle_table = 0x025BD2;
constexpr uint32_t drop_table = 0x025682;
constexpr uint32_t facing_table = 0x0224D6;
constexpr uint32_t turret_phase = 0xFF2A18;
constexpr uint16_t companion_record = 0x3C90;
constexpr uint16_t shot_record = 0x3C80;
constexpr uint16_t wreck_record = 0x2720;
constexpr uint16_t drop_record = 0x2540;

struct TurretRom : FamilyRom {
    explicit TurretRom(uint16_t companion_type = reacting_type) {
        entry(phase_table, 0, 0x025246);
        entry(phase_table, 1, 0x0252C0);
        entry(phase_table, 2, 0x025432);
        for (uint32_t s = 0; s < 8; ++s) entry(script, s, nothing);
        record(companion_record, 0, 0, companion_type);
        record(shot_record, 3, 4);
        record(wreck_record);
        record(drop_record);
        for (uint16_t n = 0; n < 8; ++n) rom.put16(drop_table + 2 * n, uint16_t(0x0D00 + n));
        for (uint16_t f = 0; f < 16; ++f) {
            rom.put16(muzzle_table + 4 * f, uint16_t(f * 2));           // dx
            rom.put16(muzzle_table + 4 * f + 2, uint16_t(-int(f) * 3)); // dy
        }
        for (uint32_t i = 0; i < 32; ++i) rom.put8(facing_table + i, uint8_t(i / 2));
    }
};

// A turret in slot n with its number and hit points, at (0x100, 0x200), drawn, its sprite code's
// low nibble the facing 9.
uint32_t put_turret(FamilyTest& t, uint32_t n, uint16_t number, uint8_t hit_points = 10) {
    uint32_t a = t.object(n, turret_type, number);
    t.h.ram.w8(a + slot::hit_points, hit_points);
    t.h.ram.w16(a + slot::x, 0x0100);
    t.h.ram.w16(a + slot::y, 0x0200);
    t.h.ram.w16(a + slot::sprite_code, 0x0449);
    t.h.ram.w8(a + slot::sprite_attr, 0x21);
    t.h.ram.w8(a + slot::flags, slot_flag::drawn);
    return a;
}

// A turret set up by its first frame; its companion's slot.
uint32_t set_up(FamilyTest& t, uint32_t n = 0, uint16_t number = 1, uint8_t hit_points = 10) {
    uint32_t a = put_turret(t, n, number, hit_points);
    t.frame();
    return t.h.ram.r32(a + 0x48);
}

TEST(TurretVariant, SetUpStampsItsFootprintSpawnsItsCompanionAndFixesTheRoundPhaseOnce) {
    TurretRom r;
    FamilyTest t(r);
    t.h.ram.w16(0xFEC000, 0x0105); // vblank_count: phase 1
    uint32_t c = set_up(t);
    EXPECT_EQ(t.h.ram.r8(turret + 0x38), 1);
    EXPECT_EQ(t.h.ram.r8(turret + 0x32), 9);
    EXPECT_EQ(t.h.ram.r8(turret + slot::flags), 0x61);
    EXPECT_EQ(t.h.ram.r8(turret + 0x37), 0x14);
    EXPECT_EQ(t.h.ram.r8(turret + 0x3F), 4);
    EXPECT_EQ(t.h.ram.r16(turret + slot::draw_key), 0x2200) << "band bits of attribute 0x21";
    ASSERT_NE(c, 0u);
    EXPECT_EQ(t.h.ram.r16(c), reacting_type);
    EXPECT_EQ(t.h.ram.r16(c + slot::draw_key), 0x21FF) << "the turret's key minus 1";
    EXPECT_EQ(t.h.ram.r16(turret_phase), 0x8001);
    // A later turret in another frame keeps the round's phase.
    t.h.ram.w16(0xFEC000, 0x0002);
    put_turret(t, 1, 2);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(own_slot(1) + 0x38), 1);
    EXPECT_EQ(t.h.ram.r16(turret_phase), 0x8001);
    // The round start clears it; the next first set-up picks again.
    clear_turret_phase();
    put_turret(t, 2, 3);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(turret_phase), 0x8002);
}

TEST(TurretVariant, WithAFullPoolTheSetUpRunsAgainButTheRoundPhaseIsFixedAllTheSame) {
    TurretRom r(child_type);
    FamilyTest t(r);
    for (uint32_t i = 0; i < 32; ++i) t.h.ram.w16(child_slot(i), child_type);
    t.h.ram.w16(0xFEC000, 3);
    put_turret(t, 0, 1);
    t.frames(2);
    EXPECT_EQ(t.h.ram.r8(turret + 0x38), 0);
    EXPECT_EQ(t.h.ram.r16(turret_phase), 0x8003);
    t.h.ram.w16(child_slot(5), 0);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + 0x38), 1);
    EXPECT_EQ(t.h.ram.r32(turret + 0x48), child_slot(5));
}

TEST(TurretVariant, HitClassesAndTheSignOfTheHitPointsLeftDecide) {
    TurretRom r;
    struct Case {
        uint8_t hit_class, hit_points, damage;
        bool hurts, destroyed;
    } cases[] = {{0x00, 10, 1, false, false}, {0x08, 10, 1, false, false},
                 {0x87, 10, 1, false, false}, {0x01, 10, 1, true, false},
                 {0x07, 10, 1, true, false},  {0x88, 10, 1, true, false},
                 {0xFF, 10, 1, true, false},  {0x01, 5, 5, true, false},
                 {0x01, 0, 1, true, true},    {0x01, 0xC8, 0x10, true, true},
                 {0x01, 0x80, 1, true, false}};
    for (const Case& c : cases) {
        FamilyTest t(r);
        set_up(t, 0, 1, c.hit_points);
        uint32_t score = score_of_player_1();
        link_hitter(turret, c.hit_class, c.damage);
        t.frame();
        uint8_t left = uint8_t(c.hit_points - (c.hurts ? c.damage : 0));
        EXPECT_EQ(t.h.ram.r8(turret + slot::hit_points), left) << int(c.hit_class);
        if ((c.hit_class & 3) == 1) { // the hitter's own player is paid
            EXPECT_EQ(score_of_player_1() != score, c.hurts) << int(c.hit_class);
        }
        EXPECT_EQ(t.h.ram.r8(turret + 0x35), c.destroyed ? 0xF1 : 0) << int(c.hit_points);
        EXPECT_EQ(t.h.ram.r8(turret + 0x38), c.destroyed ? 2 : 1);
        EXPECT_EQ(children(wreck_record), c.destroyed ? 1u : 0u);
        EXPECT_EQ(t.h.ram.r8(turret + slot::flags) & slot_flag::hit_checks,
                  c.destroyed ? 0 : slot_flag::hit_checks);
        // The partner stays unless a hit was survived.
        EXPECT_EQ(t.h.ram.r16(turret + slot::hit_partner) != 0, !c.hurts || c.destroyed);
        EXPECT_EQ(sounds(0x61), c.hurts && !c.destroyed ? 1u : 0u);
    }
}

TEST(TurretVariant, ASurvivedHitFlashesOneFrameMakesTheCompanionReactAndGivesFourFramesOfImmunity) {
    TurretRom r;
    FamilyTest t(r);
    uint32_t c = set_up(t, 0, 1, 50);
    t.h.ram.w8(c + 0x4E, 7);
    t.h.ram.w8(c + 0x4F, 6);
    link_hitter(turret, 1, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + slot::sprite_attr), 0x14);
    EXPECT_EQ(t.h.ram.r8(turret + 0x37), 0x21);
    EXPECT_EQ(t.h.ram.r8(turret + 0x36) & 0x40, 0x40);
    EXPECT_EQ(t.h.ram.r8(turret + 0x34), 0xFC);
    // The companion runs after the turret in the same walk: its first fast frame is done.
    EXPECT_EQ(t.h.ram.r8(c + 0x36), 0x02);
    EXPECT_EQ(t.h.ram.r8(c + 0x31), 0x24);
    EXPECT_EQ(t.h.ram.r8(c + slot::anim_timer), 0);
    for (int i = 0; i < 4; ++i) {
        link_hitter(turret, 1, 1);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(turret + slot::hit_points), 49) << "immune, frame " << i;
        EXPECT_EQ(t.h.ram.r8(turret + slot::sprite_attr), 0x21) << "flash over";
    }
    link_hitter(turret, 1, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + slot::hit_points), 48);
    EXPECT_EQ(sounds(0x61), 2u);
}

TEST(TurretVariant, ACompanionSlotTakenByAnotherTypeIsNeitherPokedNorFreed) {
    TurretRom r;
    FamilyTest t(r);
    uint32_t c = set_up(t, 0, 1, 10);
    t.h.ram.w16(c, child_type); // freed and reused meanwhile
    link_hitter(turret, 1, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(c + 0x36), 0);
    EXPECT_EQ(t.h.ram.r8(c + 0x31), 0);
    t.frames(4);
    link_hitter(turret, 1, 20);
    t.frame();
    t.h.ram.w32(turret + slot::hit_partner, 0);
    t.frames(15);
    EXPECT_EQ(t.h.ram.r16(turret), 0);
    EXPECT_EQ(t.h.ram.r16(c), child_type) << "not freed";
}

// The handler in a call with a survived hit, phase 2, the removal not started: moveq #0,d0 4,
// move.b $38(a0),d0 12, lsl.w #2,d0 10, lea table,a1 12, movea.l (a1,d0.w),a1 18, jsr (a1) 16
// to the bare return 0x025432; jsr tick_hit_timer 20; jsr restore_flash_attribute 20 (112 so
// far); bsr.w 18, tst.w $18(a0) 12, beq.s 8, movea.l $18(a0),a1 16, move.b 6(a1),d0 12, beq.s
// 8, subq.b #8,d0 4, bpl.s 8, move.b $11(a1),d1 12, sub.b d1,$11(a0) 16, bpl.s taken 10,
// move.b #$FC,$34(a0) 16, move.b $14(a0),d0 12, move.b $37(a0),$14(a0) 20, move.b d0,$37(a0)
// 12, bset #6,$36(a0) 20, jsr award_object_score 20, move.w #0,$18(a0) 16, moveq #$61,d0 4, jsr
// request_sound 20, movea.l $48(a0),a1 16, then the companion's pokes bset #1,$36(a1) 20,
// move.w #0,$4E(a1) 16 and move.b #$25,$31(a1) 16, rts 16 (348); bsr.w 18, move.b $35(a0),d0
// 12, beq.s taken 10, rts 16; rts 16 = 532. The callees are timed alone on a board set up the
// same. The board runs the pokes whatever the companion's slot holds: a slot of another type is
// left as it is at the same time, the look at its type charging nothing.
TEST(TurretVariant, ASurvivedHitTakesTheBoardsTimeWhateverTheCompanionSlotHolds) {
    for (bool held : {true, false}) {
        SCOPED_TRACE(held);
        TurretRom r;
        auto board = [&](FamilyTest& t) {
            uint32_t c = set_up(t, 0, 1, 10);
            if (!held) t.h.ram.w16(c, child_type);
            t.h.ram.w8(turret + 0x38, 2);
            t.h.ram.w8(turret + 0x35, 0);
            link_hitter(turret, 1, 1);
            return c;
        };
        uint64_t callees = 0;
        {
            FamilyTest t(r);
            board(t);
            uint32_t d0 = 0, z = 0;
            t.h.mark();
            call_registered(0x025432, turret);
            tick_hit_timer(turret, z);
            restore_flash_attribute(d0, turret);
            award_object_score(turret);
            d0 = 0x61;
            request_sound(d0);
            callees = t.h.cycles();
        }
        FamilyTest t(r);
        const uint32_t c = board(t);
        t.h.mark();
        call_registered(0x025210, turret);
        // 112 + 18 + 12 + 8 + 16 + 12 + 8 + 4 + 8 + 12 + 16 + 10 + 16 + 12 + 20 + 12 + 20 + 20
        // + 16 + 4 + 20 + 16 + 20 + 16 + 16 + 16 + 18 + 12 + 10 + 16 + 16 = 532
        EXPECT_EQ(t.h.cycles(), 532 + callees);
        EXPECT_EQ(t.h.ram.r8(turret + slot::hit_points), 9);
        EXPECT_EQ(t.h.ram.r8(c + 0x36), held ? 0x02 : 0);
        EXPECT_EQ(t.h.ram.r8(c + 0x31), held ? 0x25 : 0);
    }
}

// The handler in the removing call, phase 2, no partner, the drop's pool full: moveq #0,d0 4,
// move.b $38(a0),d0 12, lsl.w #2,d0 10; lea table,a1 12; movea.l (a1,d0.w),a1 18; jsr (a1) 16
// to the bare return 0x025432; jsr tick_hit_timer 20; jsr restore_flash_attribute 20; bsr.w
// 18, tst.w $18(a0) 12, beq.s taken 10, rts 16; bsr.w 18, move.b $35(a0),d0 12, beq.s 8,
// addq.b #1,$35(a0) 16, bne.s 8, jsr grid_remove_object 20, movea.l $48(a0),a1 16, clr.w (a1)
// 12, clr.w (a0) 12, move.w #$2540,d0 8, jsr spawn_child_object 20, beq.s taken 10, rts 16;
// rts 16 = 360, whatever the companion's slot holds. The callees are timed alone on a board set
// up the same. Which type the companion's slot holds is the port's own test and costs nothing;
// a slot of another type is left as it is and still costs the clr.w (a1).
TEST(TurretVariant, TheRemovalTakesTheBoardsTimeWhateverTheCompanionSlotHolds) {
    for (bool held : {true, false}) {
        SCOPED_TRACE(held);
        TurretRom r;
        auto board = [&](FamilyTest& t) {
            uint32_t c = set_up(t, 0, 1, 10);
            if (!held) t.h.ram.w16(c, child_type);
            t.h.ram.w8(turret + 0x38, 2);
            t.h.ram.w8(turret + 0x35, 0xFF);
            t.h.ram.w32(turret + slot::hit_partner, 0);
            for (uint32_t i = 0; i < 32; ++i)
                if (t.h.ram.r16(child_slot(i)) == 0) t.h.ram.w16(child_slot(i), child_type);
            return c;
        };
        uint64_t callees = 0;
        {
            FamilyTest t(r);
            board(t);
            uint32_t d0 = 0, z = 0, d1 = 0, a1 = 0, a2 = 0, a3 = 0;
            t.h.mark();
            call_registered(0x025432, turret);
            tick_hit_timer(turret, z);
            restore_flash_attribute(d0, turret);
            grid_remove_object(turret);
            d0 = 0x2540;
            spawn_child_object(d0, d1, turret, a1, a2, a3, z);
            callees = t.h.cycles();
        }
        FamilyTest t(r);
        const uint32_t c = board(t);
        t.h.mark();
        call_registered(0x025210, turret);
        // 4 + 12 + 10 + 12 + 18 + 16 + 20 + 20 + 18 + 12 + 10 + 16 + 18 + 12 + 8 + 16 + 8 + 20
        // + 16 + 12 + 12 + 8 + 20 + 10 + 16 + 16 = 360
        EXPECT_EQ(t.h.cycles(), 360 + callees);
        EXPECT_EQ(t.h.ram.r16(turret), 0);
        EXPECT_EQ(t.h.ram.r16(c), held ? 0 : child_type);
    }
}

TEST(TurretVariant, RemovalOnTheSixteenthCallKeepsOnlyTheDropOfTheTurretThePhaseNames) {
    TurretRom r;
    FamilyTest t(r);
    t.h.ram.w16(0xFEC000, 0x0006); // phase 2: turret number 3
    uint32_t companions[5];
    for (uint16_t n = 0; n < 5; ++n) companions[n] = set_up(t, n, n, 1);
    EXPECT_EQ(t.h.ram.r16(turret_phase), 0x8002);
    for (uint16_t n = 0; n < 5; ++n) link_hitter(own_slot(n), 1, 2);
    t.frame();
    for (uint16_t n = 0; n < 5; ++n) t.h.ram.w32(own_slot(n) + slot::hit_partner, 0);
    t.frames(14);
    for (uint16_t n = 0; n < 5; ++n) {
        EXPECT_NE(t.h.ram.r16(own_slot(n)), 0) << n;
        EXPECT_EQ(t.h.ram.r8(own_slot(n) + 0x35), 0xFF);
    }
    EXPECT_EQ(children(drop_record), 0u);
    t.frame();
    for (uint16_t n = 0; n < 5; ++n) {
        EXPECT_EQ(t.h.ram.r16(own_slot(n)), 0) << n;
        EXPECT_EQ(t.h.ram.r16(companions[n]), 0) << "companion of " << n;
    }
    ASSERT_EQ(children(drop_record), 1u);
    EXPECT_EQ(t.h.ram.r16(child_of(drop_record) + 0x30), 0x0D03);
}

TEST(TurretVariant, TheDestroyingPartnerLeftSetIsTakenAgainAndRestartsTheRemoval) {
    TurretRom r;
    FamilyTest t(r);
    set_up(t, 0, 1, 1);
    link_hitter(turret, 1, 2);
    t.frames(3);
    EXPECT_EQ(t.h.ram.r8(turret + slot::hit_points), 0xFB);
    EXPECT_EQ(t.h.ram.r8(turret + 0x35), 0xF1);
    EXPECT_EQ(children(wreck_record), 3u);
}

TEST(TurretVariant, ScriptFiresOnlyWhileDrawnAndPlacesTheShotAtTheMuzzleOfItsFacing) {
    TurretRom r;
    r.entry(script, 0, 0x025366);
    FamilyTest t(r);
    set_up(t);
    t.h.ram.w8(turret + slot::flags, 0x60); // not drawn
    t.h.ram.w8(turret + 0x45, 0x77);
    t.h.ram.w8(turret + 0x46, 0x0B);
    t.frames(3);
    EXPECT_EQ(t.h.ram.r8(turret + 0x3A), 0) << "held at the fire step";
    EXPECT_EQ(children(shot_record), 0u);
    t.h.ram.w8(turret + slot::flags, 0x61);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + 0x3A), 1);
    uint32_t s = child_of(shot_record);
    ASSERT_NE(s, 0u);
    EXPECT_EQ(t.h.ram.r16(s + slot::x), 0x0100 + 18);
    EXPECT_EQ(t.h.ram.r16(s + slot::y), 0x0200 - 27);
    EXPECT_EQ(t.h.ram.r8(s + 0x45), 0x77);
    EXPECT_EQ(t.h.ram.r8(s + 0x46), 0x0B);
    EXPECT_EQ(t.h.ram.r8(s + 0x32), 9);
    EXPECT_EQ(t.h.ram.r8(s + slot::heading), 0x90);
}

TEST(TurretVariant, ScriptWaitsForAPlayerThenTurnsOneFacingAFrameUntilAligned) {
    TurretRom r;
    r.entry(script, 0, 0x025348);
    r.entry(script, 1, 0x025322);
    FamilyTest t(r);
    set_up(t);
    t.h.ram.w8(players::active_players_mask, 0);
    t.frames(2);
    EXPECT_EQ(t.h.ram.r8(turret + 0x3A), 0) << "no player: the pick repeats";
    EXPECT_EQ(t.h.ram.r32(turret + slot::link), 0xFEC42Eu);
    // Player 1 straight below: with the empty arctangent and quadrant tables the angle is
    // 255 - 63 (the index of the largest ratio), 0xC0, and the planted table's facing 12.
    t.h.ram.w8(players::active_players_mask, 1);
    t.h.ram.w16(0xFEC620, 4);
    t.h.ram.w16(0xFEC620 + slot::x, 0x0100);
    t.h.ram.w16(0xFEC620 + slot::y, 0x0280);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + 0x3A), 1);
    EXPECT_EQ(t.h.ram.r8(turret + 0x44), 4);
    EXPECT_EQ(t.h.ram.r32(turret + slot::link), 0xFEC620u);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + 0x45), 0xC0);
    EXPECT_EQ(t.h.ram.r8(turret + 0x46), 12);
    int turns = 0;
    while (t.h.ram.r8(turret + 0x3A) == 1 && turns < 20) {
        t.frame();
        ++turns;
    }
    EXPECT_EQ(t.h.ram.r8(turret + 0x32), 12);
    EXPECT_EQ(t.h.ram.r8(turret + slot::sprite_code + 1) & 0x0F, 12);
    // One facing up a frame, 9 to 12: the third frame after the first turn finds it aligned.
    EXPECT_EQ(turns, 3);
}

TEST(TurretVariant, ScriptWaitsOf36And48AimAndTurnWhileTheyCountAndTheSecondPicksTheTarget) {
    TurretRom r;
    r.entry(script, 0, 0x025398);
    r.entry(script, 1, 0x0253AE);
    r.entry(script, 2, 0x0253E2);
    r.entry(script, 3, 0x0253F8);
    FamilyTest t(r);
    set_up(t);
    // Player 1 straight below: with the empty arctangent and quadrant tables the angle is
    // 255 - 63 (the index of the largest ratio), 0xC0, and the planted table's facing 12.
    t.h.ram.w8(players::active_players_mask, 1);
    t.h.ram.w16(0xFEC620, 4);
    t.h.ram.w16(0xFEC620 + slot::x, 0x0100);
    t.h.ram.w16(0xFEC620 + slot::y, 0x0280);
    t.h.ram.w32(turret + slot::link, 0xFEC620);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + 0x31), 36);
    EXPECT_EQ(t.h.ram.r8(turret + 0x3A), 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + 0x45), 0xC0) << "aimed while waiting";
    EXPECT_EQ(t.h.ram.r8(turret + 0x46), 12);
    EXPECT_EQ(t.h.ram.r8(turret + 0x32), 10) << "one facing turned, from 9 toward 12";
    t.frames(34);
    EXPECT_EQ(t.h.ram.r8(turret + 0x3A), 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + 0x3A), 2) << "the 36th frame of the wait";
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + 0x31), 48);
    EXPECT_EQ(t.h.ram.r8(turret + 0x3A), 3);
    t.h.ram.w32(turret + slot::link, 0);
    t.h.ram.w8(turret + 0x46, 0);
    t.frame();
    EXPECT_EQ(t.h.ram.r32(turret + slot::link), 0xFEC620u) << "the target chosen again";
    EXPECT_EQ(t.h.ram.r8(turret + 0x46), 12);
    t.frames(46);
    EXPECT_EQ(t.h.ram.r8(turret + 0x3A), 3);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(turret + 0x3A), 0) << "the 48th frame starts the script again";
}

} // namespace
