// The turret 0x05D94C on a planted state table: the aim at the nearest player with its bursts at
// middle range, and the carrier's hits (hit points and cooldown, the knock loose into pool 0x70).
#include "tests/support/registered_call.h"
#include "tests/game/types/t05887a/carrier_fixture.h"

using namespace carrier_test;

namespace {

// A player straight right of the turret (direction 0x00 after rounding) at distance d: a burst
// starts at 97 to 159 when the random step's low five bits are 0 and 15 slots are free; its
// first shot leaves at once from the first muzzle; timer B, set to 7 and lowered in the same
// run, fires the second from the other muzzle on its eighth lowering. An idle timer counts too.
TEST(Turret05D94C, BurstsAtMiddleRangeStraightAhead) {
    struct Case {
        uint16_t distance, random;
        uint32_t free_slots;
        bool burst;
    } cases[] = {{128, 0x0020, 32, true},  {97, 0x0040, 32, true},  {159, 0x0000, 15, true},
                 {96, 0x0020, 32, false},  {160, 0x0020, 32, false}, {128, 0x0021, 32, false},
                 {128, 0x0020, 14, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.distance << " " << c.random << " " << c.free_slots);
        FamilyRom rom = turret_rom();
        FamilyTest t(rom);
        aiming_pair(t);
        for (uint32_t i = c.free_slots; i < 32; ++i) t.h.ram.w16(child_slot(i), child_type);
        put_player(0, uint16_t(300 + c.distance), 200);
        next_random(c.random);
        update(turret);
        EXPECT_EQ(t.h.ram.r8(turret + 0x4A), 0x00);
        EXPECT_EQ(t.h.ram.r16(turret + slot::sprite_code), 0x0E10);
        EXPECT_EQ(children(0x2560), c.burst ? 1u : 0u);
        EXPECT_EQ(t.h.ram.r16(turret + 0x36), c.burst ? 6 : 0x7FFE);
        EXPECT_EQ(sounds(0x46), c.burst ? 1u : 0u);
        if (!c.burst) continue;
        uint32_t shot = child_of(0x2560);
        EXPECT_EQ(t.h.ram.r16(shot + slot::x), 305);
        EXPECT_EQ(t.h.ram.r16(shot + slot::y), 197);
        EXPECT_EQ(t.h.ram.r8(shot + slot::heading), 0x00);
        EXPECT_EQ(t.h.ram.r16(turret + 0x34), 0x7FFF);
        for (int run = 2; run <= 7; ++run) update(turret);
        EXPECT_EQ(children(0x2560), 1u);
        update(turret);
        EXPECT_EQ(children(0x2560), 2u);
        EXPECT_EQ(sounds(0x46), 2u);
        EXPECT_EQ(t.h.ram.r16(turret + 0x36), 0x7FFF);
        bool second = false;
        for (uint32_t i = 0; i < 32; ++i)
            second |= t.h.ram.r16(child_slot(i) + slot::sprite_code) == 0x2560 &&
                      t.h.ram.r16(child_slot(i) + slot::x) == 293 &&
                      t.h.ram.r16(child_slot(i) + slot::y) == 202;
        EXPECT_TRUE(second);
    }
}

// The range test is cmpi.w #$20,d7 with a bcc.s past the in-range code. A turret already on its
// old aim (heading and aim 0x40, so the turn is 0) finds a player straight right (aim 0x00) at
// distance 140 (in range: |140 - 128| below 32) or 170 (out of range). Out of range the bcc.s
// is taken (10); in range it falls through (8) to cmp.b $25(a0),d0 12 and the bne.s past the
// burst taken (10), the heading being off the new aim.
TEST(Turret05D94C, OutOfRangeTheBccSkipsTheHeadingCompare) {
    uint64_t cycles[2] = {};
    const uint16_t distances[2] = {170, 140};
    for (int in_range = 0; in_range < 2; ++in_range) {
        FamilyRom rom = turret_rom();
        FamilyTest t(rom);
        aiming_pair(t);
        t.h.ram.w8(turret + slot::heading, 0x40);
        t.h.ram.w8(turret + 0x4A, 0x40);
        put_player(0, uint16_t(300 + distances[in_range]), 200);
        next_random(0x0020);
        t.h.mark();
        update(turret);
        cycles[in_range] = t.h.cycles();
        EXPECT_EQ(t.h.ram.r8(turret + 0x4A), 0x00);
        EXPECT_EQ(t.h.ram.r8(turret + slot::heading), 0x40);
        EXPECT_EQ(children(0x2560), 0u);
    }
    EXPECT_EQ(cycles[1] - cycles[0], uint64_t((8 + 12 + 10) - 10));
}

// The range test works on the distance that find_nearest_player leaves in d1, moved to d7
// (move.w d1,d7); the follow step then reuses d7 for the draw key it takes from the link,
// whatever the link holds, as the board's does: d7's low word ends as that key, (the word
// +0x14 & 0x6000) | ((y - 1) & 0x0FFF) of the linked slot, 0x4000 | 199 here. Only a carrier's
// key is written into the turret.
TEST(Turret05D94C, TheFollowStepLeavesTheLinksKeyInD7WhateverTheLinkHolds) {
    for (uint16_t held : {own_type, child_type}) {
        SCOPED_TRACE(held);
        FamilyRom rom = turret_rom();
        FamilyTest t(rom);
        aiming_pair(t);
        t.h.ram.w16(carrier + slot::handler_id, held);
        t.h.ram.w8(carrier + slot::sprite_attr, 0x40);
        t.h.ram.w16(turret + slot::draw_key, 0x0123);
        t.h.ram.w8(turret + slot::heading, 0x40);
        t.h.ram.w8(turret + 0x4A, 0x40);
        put_player(0, 300 + 170, 200);
        M68kRegs in{};
        in.d[7] = 0xABCD0000;
        const M68kRegs regs = call_registered(0x05DE54, turret, in);
        EXPECT_EQ(regs.d[7], 0xABCD0000u | 0x4000u | 199u);
        EXPECT_EQ(t.h.ram.r16(turret + slot::draw_key), held == own_type ? 0x4000 | 199 : 0x0123);
        EXPECT_EQ(t.h.ram.r8(turret + 0x4A), 0x00);
    }
}

// With no active player the distance is 0: the turret aims at the view centre and no burst
// starts; it takes the carrier's place and attribute on every run.
TEST(Turret05D94C, WithoutPlayersItAimsAtTheViewCentre) {
    FamilyRom rom = turret_rom();
    FamilyTest t(rom);
    aiming_pair(t);
    no_players();
    t.h.ram.w16(camera::view_centre_x, 420);
    t.h.ram.w16(camera::view_centre_y, 200);
    t.h.ram.w32(carrier + slot::y, 0x00D28000);
    t.h.ram.w8(carrier + slot::sprite_attr, 0x12);
    next_random(0x0020);
    update(turret);
    EXPECT_EQ(t.h.ram.r8(turret + 0x4A), 0x00);
    EXPECT_EQ(children(0x2560), 0u);
    EXPECT_EQ(t.h.ram.r32(turret + slot::y), 0x00D28000u);
    EXPECT_EQ(t.h.ram.r8(turret + slot::sprite_attr), 0x12);
    EXPECT_EQ(t.h.ram.r16(turret + slot::draw_key), 0x0D1);
}

// Hits of class 1-3 on the carrier: a cooldown of five runs, then tested again; with 2 hit
// points and damage 1 the third hit destroys the turret: class 2, the burst child, the hitter's
// heading, no flash, the release state. Class 0 and 8 change nothing.
TEST(Turret05D94C, CarrierHitsCostTheTurretItsHitPoints) {
    for (uint8_t cls : {0x01, 0x03, 0x00, 0x08}) {
        bool counts = cls == 0x01 || cls == 0x03;
        FamilyRom rom = turret_rom();
        FamilyTest t(rom);
        aiming_pair(t, 2);
        no_players();
        link_hitter(carrier, cls, 1);
        t.h.ram.w8(hitter + slot::heading, 0x66);
        t.h.ram.w16(turret + slot::flash_code, 0x0999);
        std::vector<int> hits;
        for (int run = 1; run <= 20 && t.h.ram.r16(turret + slot::state) == 0x40; ++run) {
            uint8_t before = t.h.ram.r8(turret + slot::hit_points);
            update(turret);
            if (t.h.ram.r8(turret + slot::hit_points) != before) hits.push_back(run);
        }
        if (!counts) {
            EXPECT_TRUE(hits.empty()) << int(cls);
            EXPECT_EQ(t.h.ram.r8(turret + 0x4C), 0);
            EXPECT_EQ(t.h.ram.r16(turret + slot::state), 0x40);
            continue;
        }
        EXPECT_EQ(hits, std::vector<int>({1, 7, 13})) << int(cls);
        EXPECT_EQ(t.h.ram.r16(turret + slot::state), 0x44);
        EXPECT_EQ(t.h.ram.r8(turret + slot::hit_class), 2);
        EXPECT_EQ(t.h.ram.r8(turret + slot::heading), 0x66);
        EXPECT_EQ(t.h.ram.r16(turret + slot::flash_code), 0);
        EXPECT_EQ(children(0x2720), 1u);
        EXPECT_EQ(t.h.ram.r16(carrier + slot::handler_id), own_type);
    }
}

// The carrier's hit partner is tested (tst.w $18(a1)) before it is read: a carrier without a
// hitter leaves at the test, one with a hitter of class 0 goes on through beq.s not taken,
// movea.l $18(a1),a2 and move.b 6(a2),d0 to leave at the class test.
TEST(Turret05D94C, TheCarriersHitterIsTestedBeforeItIsRead) {
    uint64_t cycles[2] = {};
    for (int linked = 0; linked < 2; ++linked) {
        FamilyRom rom = turret_rom();
        FamilyTest t(rom);
        aiming_pair(t, 2);
        no_players();
        if (linked) link_hitter(carrier, 0x00, 1);
        else unlink_hitter(carrier);
        t.h.mark();
        update(turret);
        cycles[linked] = t.h.cycles();
        EXPECT_EQ(t.h.ram.r16(turret + slot::state), 0x40);
    }
    EXPECT_EQ(cycles[1], cycles[0] + 8 + 16 + 12);
}

// A hitter of class 4-7 knocks the turret loose with hit points left: the carrier leaves at
// once, the turret heads away from the hitter and moves into pool 0x70 set for the slide; the
// follow that ends the run acts on the slot it has left. (Class 3 costs hit points, above.)
TEST(Turret05D94C, ClassFourToSevenKnocksTheTurretLoose) {
    for (uint8_t cls : {0x04, 0x05, 0x07}) {
        SCOPED_TRACE(int(cls));
        FamilyRom rom = turret_rom();
        FamilyTest t(rom);
        aiming_pair(t, 9);
        no_players();
        link_hitter(carrier, cls, 1, 200);
        t.h.ram.w16(hitter + slot::x, 350);
        t.h.ram.w16(turret + 0x30, 3);
        update(turret);
        EXPECT_EQ(t.h.ram.r16(carrier + slot::handler_id), 0);
        EXPECT_EQ(children(0x2720), 1u);
        EXPECT_EQ(t.h.ram.r16(turret + slot::handler_id), 0);
        EXPECT_EQ(t.h.ram.r16(turret + 0x30), 6);
        uint32_t loose = loose_pool;
        ASSERT_EQ(t.h.ram.r16(loose + slot::handler_id), own_type);
        EXPECT_EQ(t.h.ram.r8(loose + slot::heading), 0x7F); // direction 0xFF + 0x80
        EXPECT_EQ(t.h.ram.r16(loose + slot::sprite_code), 0x0F7C);
        EXPECT_EQ(t.h.ram.r16(loose + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r8(loose + slot::sprite_attr), 0x12);
        EXPECT_EQ(t.h.ram.r16(loose + 0x30), 7);
        EXPECT_EQ(t.h.ram.r16(loose + slot::state), 0x50);
        EXPECT_EQ(t.h.ram.r8(loose + slot::hit_class), 2);
        EXPECT_EQ(t.h.ram.r8(loose + slot::hit_points), 9);
        EXPECT_EQ(t.h.ram.r32(loose + slot::vel_x), 0x00030000u);
        EXPECT_EQ(t.h.ram.r32(loose + slot::vel_y), 0x00050000u);
        EXPECT_EQ(t.h.ram.r8(loose + 0x1C), 12);
        EXPECT_EQ(t.h.ram.r8(loose + 0x1D), 20);
    }
}

} // namespace

namespace {

// The aim rides on the carrier: its x and y longs and its attribute. Through a stale link the
// turret keeps its own place and attribute, and the slot's object is left as it stands; the
// board's copies still run (through the address 0), so the routine takes the same time either
// way. The hit step waits on its cooldown here (count 3).
TEST(Turret05D94C, ThroughAStaleLinkTheAimKeepsItsPlaceInTheBoardsTime) {
    uint64_t cycles[2] = {};
    for (int stale = 0; stale < 2; ++stale) {
        SCOPED_TRACE(stale);
        FamilyRom rom = turret_rom();
        FamilyTest t(rom);
        aiming_pair(t);
        no_players();
        put_link_holder(t, stale != 0);
        t.h.ram.w8(turret + 0x4C, 3);
        t.h.mark();
        call_registered(0x05DE54, turret);
        cycles[stale] = t.h.cycles();
        EXPECT_EQ(t.h.ram.r32(turret + slot::x), stale ? 300u << 16 : 0x01A08000u);
        EXPECT_EQ(t.h.ram.r8(turret + slot::sprite_attr), stale ? 0x00 : 0x12);
        EXPECT_EQ(t.h.ram.r32(carrier + slot::x), 0x01A08000u);
        EXPECT_EQ(t.h.ram.r8(turret + 0x4C), 2);
    }
    EXPECT_EQ(cycles[1], cycles[0]);
}

// The hit step takes the carrier's hitter; through a stale link it takes none from what the slot
// now holds, though that object has a hitter too: no hit points lost, no cooldown set.
TEST(Turret05D94C, ThroughAStaleLinkTheHitStepTakesNoHit) {
    for (bool stale : {false, true}) {
        SCOPED_TRACE(stale);
        FamilyRom rom = turret_rom();
        FamilyTest t(rom);
        aiming_pair(t, 9);
        no_players();
        put_link_holder(t, stale);
        link_hitter(carrier, 0x01, 1);
        call_registered(0x05DE54, turret);
        EXPECT_EQ(t.h.ram.r8(turret + slot::hit_points), stale ? 9 : 8);
        EXPECT_EQ(t.h.ram.r8(turret + 0x4C), stale ? 0 : 5);
        EXPECT_EQ(t.h.ram.r16(turret + slot::state), 0x40);
    }
}

} // namespace
