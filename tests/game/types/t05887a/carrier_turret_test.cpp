// The carrier 0x05D94C and its turret's keep-alive on a planted state table: the turret's
// following step (draw key, cull margin, the free on the fourth count after a refresh), its
// test that the link still holds a carrier, and the set-ups, park and start.
#include "tests/support/registered_call.h"
#include "tests/game/types/t05887a/carrier_fixture.h"

using namespace carrier_test;

namespace {

// The turret frees itself on the fourth follow after the last refresh to 3, on the 32nd after
// 31; meanwhile its draw key is the carrier's y - 1 with the carrier's flip bits, and its cull
// margin the carrier's.
TEST(Carrier05D94C, TurretIsFreedByTheFourthFollowAfterARefresh) {
    for (uint16_t alive : {3, 31}) {
        FamilyRom rom = carrier_rom({{0x08, 0x05DA7A}, {0x0C, 0x05DA6E}});
        FamilyTest t(rom);
        put_pair_object(carrier, 0x0C, 0, 300, 200);
        put_pair_object(turret, 0x08, 0, 300, 200);
        link_pair();
        t.h.ram.w8(carrier + slot::sprite_attr, 0x20);
        t.h.ram.w8(carrier + slot::cull_margin, 0x33);
        t.h.ram.w16(turret + 0x30, 5);
        update(carrier); // the refresh
        EXPECT_EQ(t.h.ram.r16(turret + 0x30), 3);
        t.h.ram.w16(turret + 0x30, alive);
        for (int call = 1; call <= alive; ++call) {
            update(turret);
            EXPECT_EQ(t.h.ram.r16(turret + slot::handler_id), own_type) << call;
            EXPECT_EQ(t.h.ram.r16(turret + slot::draw_key), 0x2000 | 199);
            EXPECT_EQ(t.h.ram.r8(turret + slot::cull_margin), 0x33);
        }
        update(turret);
        EXPECT_EQ(t.h.ram.r16(turret + slot::handler_id), 0) << alive;
    }
}

// Riding (0x05DA52) alone, keep-alive 200: bsr.w follow_link 18; movea.l $40(a0),a1 16;
// moveq #-1,d0 4; jsr set_draw_key_from_object_y 20, whose move.w $C(a1),d6 12, add.w d0,d6 4,
// andi.w #$0FFF,d6 8, move.w $14(a1),d7 12, andi.w #$6000,d7 8, or.w d6,d7 4, move.w d7,$12(a0)
// 12 and rts 16 make 76; move.b $15(a1),$15(a0) 20; subq.w #1,$30(a0) 16; bcc.s taken 10; rts
// 16; movea.l $40(a0),a1 16; move.l 8(a1),8(a0) 28, move.l $C(a1),$C(a0) 28, move.b
// $14(a1),$14(a0) 20; rts 16. The board runs every one of them whatever the link holds; whether
// it holds a carrier is the port's own test and costs nothing, and a link to another type is
// left alone at the same time.
TEST(Carrier05D94C, RidingTakesTheBoardsTimeWhateverTheLinkHolds) {
    struct Case {
        const char* what;
        uint16_t held;
    };
    const Case cases[] = {{"a carrier", own_type}, {"another type", child_type}};
    // 18 + 16 + 4 + 20 + 76 + 20 + 16 + 10 + 16 + 16 + 28 + 28 + 20 + 16 = 304
    const uint64_t cycles =
        18 + 16 + 4 + 20 + 76 + 20 + (16 + 10) + 16 + 16 + (28 + 28 + 20) + 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FamilyRom rom = carrier_rom({{0x08, 0x05DA52}});
        FamilyTest t(rom);
        put_pair_object(carrier, 0x00, 0, 410, 220);
        put_pair_object(turret, 0x08, 0, 300, 200);
        link_pair();
        t.h.ram.w16(carrier + slot::handler_id, c.held);
        t.h.ram.w8(carrier + slot::sprite_attr, 0x12);
        t.h.ram.w16(turret + 0x30, 200);
        t.h.mark();
        call_registered(0x05DA52, turret);
        EXPECT_EQ(t.h.cycles(), cycles);
        EXPECT_EQ(t.h.ram.r16(turret + slot::y), c.held == own_type ? 220 : 200);
    }
}

// A link that does not hold a carrier (freed, another type, or none) is left alone: no draw
// key, cull margin, place or attribute is taken from it, the release frees nothing through it,
// and the keep-alive ends the turret.
TEST(Carrier05D94C, TurretLeavesALinkThatHoldsNoCarrierAlone) {
    for (uint32_t routine : {0x05DA7Au, 0x05DA52u, 0x05E10Cu}) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(::testing::Message() << std::hex << routine << " kind " << kind);
            FamilyRom rom = carrier_rom({{0x08, routine}});
            FamilyTest t(rom);
            uint32_t other = child_slot(3);
            put_object(other, 0x0C, 0, 700, 600);
            t.h.ram.w16(other + slot::handler_id, kind == 0 ? 0 : child_type);
            t.h.ram.w8(other + slot::sprite_attr, 0x45);
            t.h.ram.w8(other + slot::cull_margin, 0x33);
            put_pair_object(turret, 0x08, 0, 300, 200);
            t.h.ram.w32(turret + slot::link, kind == 2 ? 0 : other);
            t.h.ram.w16(turret + slot::draw_key, 0x0123);
            t.h.ram.w8(turret + 0x4C, 10); // the release still rides on
            t.h.ram.w16(turret + 0x30, 3);
            for (int call = 0; call < 3; ++call) update(turret);
            EXPECT_EQ(t.h.ram.r16(turret + slot::handler_id), own_type);
            update(turret);
            EXPECT_EQ(t.h.ram.r16(turret + slot::handler_id), 0);
            EXPECT_EQ(t.h.ram.r16(turret + slot::draw_key), 0x0123);
            EXPECT_EQ(t.h.ram.r8(turret + slot::cull_margin), 0);
            EXPECT_EQ(t.h.ram.r16(turret + slot::x), 300);
            EXPECT_EQ(t.h.ram.r8(turret + slot::sprite_attr), 0);
            if (kind == 1) {
                EXPECT_EQ(t.h.ram.r16(other + slot::handler_id), child_type);
            }
        }
    }
}

// 0x05D9C0 with heading 0x40: the first code of the 0x40 list, heading 0x80, a parked turret
// showing 0x0E1C with the carrier's hit points; with a full pool nothing changes until a slot
// is free.
TEST(Carrier05D94C, ParkedSetUpFacesEightyAndWaitsForASlot) {
    FamilyRom rom = carrier_rom({{0x04, 0x05D9C0}}, 32, 2);
    FamilyTest t(rom);
    put_pair_object(carrier, 0x04, 0x40, 300, 200, 9);
    t.h.ram.w8(carrier + slot::flags, 0x41);
    t.h.ram.w8(carrier + slot::cull_margin, 0x20);
    t.h.ram.w16(own_slot(1), child_type);
    update(carrier);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::state), 0x04);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::heading), 0x40);
    t.h.ram.w16(own_slot(1), 0);
    update(carrier);
    uint32_t s = t.h.ram.r32(carrier + slot::link);
    ASSERT_EQ(s, own_slot(1));
    EXPECT_EQ(t.h.ram.r32(s + slot::link), carrier);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::sprite_code), 0x0A20);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::sprite_attr), 0x12);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::heading), 0x80);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::cull_margin), 0);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::state), 0x3C);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::flags), 0x01);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::draw_key), 200);
    EXPECT_EQ(t.h.ram.r16(s + 0x30), 3);
    EXPECT_EQ(t.h.ram.r8(s + slot::cull_margin), 0);
    EXPECT_EQ(t.h.ram.r16(s + slot::state), 0x5C);
    EXPECT_EQ(t.h.ram.r8(s + slot::heading), 0x80);
    EXPECT_EQ(t.h.ram.r8(s + 0x4A), 0x80);
    EXPECT_EQ(t.h.ram.r16(s + slot::sprite_code), 0x0E1C);
    EXPECT_EQ(t.h.ram.r16(s + 0x34), 0x7FFF);
    EXPECT_EQ(t.h.ram.r16(s + 0x36), 0x7FFF);
    EXPECT_EQ(t.h.ram.r8(s + slot::hit_points), 9);
}

// 0x05DBC4: keep-alive 31, carrier state 0, turret 0x5C with its spawned look. 0x05DC72: the
// heading from +0x51, the run state of its quadrant, an aiming turret; with a full pool the
// carrier frees itself.
TEST(Carrier05D94C, KeptAndRunningSetUps) {
    {
        FamilyRom rom = carrier_rom({{0x04, 0x05DBC4}});
        FamilyTest t(rom);
        put_pair_object(carrier, 0x04, 0x40, 300, 200, 9);
        update(carrier);
        uint32_t s = t.h.ram.r32(carrier + slot::link);
        ASSERT_NE(s, 0u);
        EXPECT_EQ(t.h.ram.r16(s + 0x30), 31);
        EXPECT_EQ(t.h.ram.r16(carrier + slot::state), 0x00);
        EXPECT_EQ(t.h.ram.r16(s + slot::state), 0x5C);
        EXPECT_EQ(t.h.ram.r16(s + slot::sprite_code), 0x2550);
        EXPECT_EQ(t.h.ram.r8(s + slot::hit_points), 0);
        EXPECT_EQ(t.h.ram.r16(carrier + slot::draw_key), 200);
    }
    struct Case {
        uint8_t b;
        uint16_t run_state, turret_sprite;
    } cases[] = {{0x2F, 0x10, 0x0E11}, {0x30, 0x14, 0x0E12}, {0xF0, 0x10, 0x0E10},
                 {0xA0, 0x18, 0x0E15}};
    for (const Case& c : cases) {
        FamilyRom rom = carrier_rom({{0x04, 0x05DC72}});
        FamilyTest t(rom);
        put_pair_object(carrier, 0x04, 0x00, 300, 200, 9);
        t.h.ram.w8(carrier + 0x51, c.b);
        update(carrier);
        uint32_t s = t.h.ram.r32(carrier + slot::link);
        ASSERT_NE(s, 0u);
        EXPECT_EQ(t.h.ram.r32(s + slot::link), carrier);
        EXPECT_EQ(t.h.ram.r8(carrier + slot::heading), c.b);
        EXPECT_EQ(t.h.ram.r16(carrier + slot::state), c.run_state) << int(c.b);
        EXPECT_EQ(t.h.ram.r8(carrier + slot::sprite_attr), 0x12);
        EXPECT_EQ(t.h.ram.r8(s + slot::heading), c.b);
        EXPECT_EQ(t.h.ram.r8(s + 0x4A), c.b);
        EXPECT_EQ(t.h.ram.r16(s + slot::sprite_code), c.turret_sprite);
        EXPECT_EQ(t.h.ram.r16(s + slot::state), 0x40);
        EXPECT_EQ(t.h.ram.r16(s + 0x30), 3);
        EXPECT_EQ(t.h.ram.r16(s + 0x34), 0x7FFF);
        EXPECT_EQ(t.h.ram.r8(s + slot::hit_points), 9);
    }
    FamilyRom rom = carrier_rom({{0x04, 0x05DC72}}, 32, 1);
    FamilyTest t(rom);
    put_pair_object(carrier, 0x04);
    update(carrier);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::handler_id), 0);
}

// Park: the carrier's first code for its heading, the turret disarmed with the carrier's hit
// points, both state 0. Start: the run state of the quadrant, attribute 0x12, turret aiming.
TEST(Carrier05D94C, ParkAndStart) {
    FamilyRom rom = carrier_rom({{0x04, 0x05DBF2}, {0x08, 0x05DC46}});
    FamilyTest t(rom);
    put_pair_object(carrier, 0x04, 0xC0, 300, 200, 6);
    put_pair_object(turret, 0x40, 0x20);
    link_pair();
    t.h.ram.w16(turret + 0x34, 3);
    update(carrier);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::sprite_code), 0x0A60);
    EXPECT_EQ(t.h.ram.r8(turret + slot::heading), 0xC0);
    EXPECT_EQ(t.h.ram.r8(turret + 0x4A), 0xC0);
    EXPECT_EQ(t.h.ram.r16(turret + slot::sprite_code), 0x0E1E);
    EXPECT_EQ(t.h.ram.r16(turret + 0x34), 0x7FFF);
    EXPECT_EQ(t.h.ram.r16(turret + 0x36), 0x7FFF);
    EXPECT_EQ(t.h.ram.r8(turret + slot::hit_points), 6);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::state), 0);
    EXPECT_EQ(t.h.ram.r16(turret + slot::state), 0);
    t.h.ram.w16(carrier + slot::state, 0x08);
    update(carrier);
    EXPECT_EQ(t.h.ram.r16(carrier + slot::state), 0x1C);
    EXPECT_EQ(t.h.ram.r8(carrier + slot::sprite_attr), 0x12);
    EXPECT_EQ(t.h.ram.r16(turret + slot::state), 0x40);
}

} // namespace
