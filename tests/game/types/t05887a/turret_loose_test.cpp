// The loose turret 0x05D94C on a planted state table: the release, the throw, the tumble with its
// end and kicks, the slide to rest, and the riding turret.
#include "tests/game/types/t05887a/carrier_fixture.h"
#include "tests/support/registered_call.h"

using namespace carrier_test;

namespace {

// The release rides on for its count of 5, frees the carrier in the sixth run and goes on; the
// throw then sets the tumble going in pool 0x70 (or in its own slot when that pool is full).
TEST(Turret05D94C, ReleaseThenThrow) {
    for (bool pool_full : {false, true}) {
        FamilyRom rom = turret_rom();
        FamilyTest t(rom);
        aiming_pair(t);
        t.h.ram.w16(turret + slot::state, 0x44);
        t.h.ram.w8(turret + 0x4C, 5);
        t.h.ram.w8(turret + slot::heading, 0x40);
        t.h.ram.w8(turret + slot::flags, 0x01);
        if (pool_full)
            for (uint32_t i = 0; i < 4; ++i) t.h.ram.w16(loose_pool + 0x60 * i, child_type);
        for (int run = 1; run <= 5; ++run) {
            t.h.ram.w16(carrier + slot::x, uint16_t(300 + run));
            update(turret);
            EXPECT_EQ(t.h.ram.r16(turret + slot::x), 300 + run);
            EXPECT_EQ(t.h.ram.r16(carrier + slot::handler_id), own_type);
        }
        update(turret);
        EXPECT_EQ(t.h.ram.r16(carrier + slot::handler_id), 0);
        EXPECT_EQ(t.h.ram.r16(turret + slot::state), 0x48);
        update(turret);
        uint32_t s = pool_full ? turret : loose_pool;
        EXPECT_EQ(t.h.ram.r16(turret + slot::handler_id), pool_full ? own_type : 0);
        ASSERT_EQ(t.h.ram.r16(s + slot::handler_id), own_type);
        EXPECT_EQ(t.h.ram.r16(s + slot::state), 0x4C);
        EXPECT_EQ(t.h.ram.r16(s + slot::sprite_code), 0x0B20);
        EXPECT_EQ(t.h.ram.r8(s + slot::sprite_attr), 0x92);
        EXPECT_EQ(t.h.ram.r8(s + slot::flags), 0x63);
        EXPECT_EQ(t.h.ram.r16(s + 0x30), 7);
        EXPECT_EQ(t.h.ram.r8(s + 0x4C), 7);
        EXPECT_EQ(t.h.ram.r32(s + slot::vel_x), 0x00020000u);
        EXPECT_EQ(t.h.ram.r32(s + slot::vel_y), 0x00030000u);
        EXPECT_EQ(t.h.ram.r8(s + 0x1C), 8);
        EXPECT_EQ(t.h.ram.r8(s + 0x1D), 12);
    }
}

// The tumble ends on the eighth restart of its list (two codes at frame time 3: restarts on the
// 5th call and every 4th after, so the 33rd call), with sprite 0x0F78 + d, no flash, counter 7
// and the slide state.
TEST(Turret05D94C, TumbleEndsOnTheEighthRestartOfItsAnimation) {
    FamilyRom rom = turret_rom();
    FamilyTest t(rom);
    put_pair_object(turret, 0x4C, 0x40);
    t.h.ram.w16(turret + 0x30, 7);
    t.h.ram.w8(turret + 0x4C, 200);
    for (int call = 1; call <= 32; ++call) {
        update(turret);
        EXPECT_EQ(t.h.ram.r16(turret + slot::state), 0x4C) << call;
    }
    t.h.ram.w16(turret + slot::flash_code, 0x0B21);
    update(turret);
    EXPECT_EQ(t.h.ram.r16(turret + slot::state), 0x50);
    EXPECT_EQ(t.h.ram.r16(turret + slot::sprite_code), 0x0F7A);
    EXPECT_EQ(t.h.ram.r16(turret + slot::flash_code), 0);
    EXPECT_EQ(t.h.ram.r16(turret + 0x30), 7);
}

// Kicks: the count of 7 runs out on the eighth call at the earliest; a partner straight ahead
// sends the turret straight back with a new velocity of speed 0x68; partners of class 15 or 32
// and above are ignored; a wall sets the re-check delay 3.
TEST(Turret05D94C, TumblingTurretIsKickedAwayFromItsHitter) {
    for (uint8_t cls : {0x01, 0x0F, 0x20, 0x1F}) {
        bool kicks = cls == 0x01 || cls == 0x1F;
        FamilyRom rom = turret_rom();
        FamilyTest t(rom);
        put_pair_object(turret, 0x4C, 0xFF, 300, 200);
        t.h.ram.w16(turret + 0x30, 100);
        t.h.ram.w8(turret + 0x4C, 7);
        link_hitter(turret, cls, 1, 200);
        t.h.ram.w16(hitter + slot::x, 340);
        for (int call = 1; call <= 7; ++call) update(turret);
        EXPECT_EQ(t.h.ram.r8(turret + slot::heading), 0xFF);
        update(turret);
        EXPECT_EQ(t.h.ram.r8(turret + slot::heading), kicks ? 0x7F : 0xFF) << int(cls);
        EXPECT_EQ(t.h.ram.r8(turret + 0x4C), kicks ? 5 : 0);
        if (kicks) {
            EXPECT_EQ(t.h.ram.r32(turret + slot::vel_x), 0x00030000u);
            EXPECT_EQ(t.h.ram.r32(turret + slot::vel_y), 0x00050000u);
            EXPECT_EQ(t.h.ram.r8(turret + 0x1C), 12);
            EXPECT_EQ(t.h.ram.r8(turret + 0x1D), 20);
        }
    }
    FamilyRom rom = turret_rom();
    FamilyTest t(rom);
    put_pair_object(turret, 0x4C, 0x40);
    t.h.ram.w16(turret + 0x30, 100);
    t.h.ram.w8(turret + 0x4C, 3);
    t.h.ram.w8(turret + 0x1F, 0x01);
    update(turret);
    EXPECT_EQ(t.h.ram.r8(turret + 0x4D), 3);
    EXPECT_EQ(t.h.ram.r8(turret + 0x4C), 3);
}

// The slide: v - (v >> 4) each frame (0x10000 to 0xF000, -1 to 0, -16 to -15, 15 stays), a wall
// stops it dead; after eight frames it rests: counter 15, spawn_param bit 5, no velocity.
TEST(Turret05D94C, SlideSlowsBySixteenthsToRest) {
    const std::pair<uint32_t, uint32_t> steps[] = {
        {0x00010000, 0x0000F000}, {0xFFFFFFFF, 0}, {0xFFFFFFF0, 0xFFFFFFF1}, {15, 15}};
    for (auto [v, after] : steps) {
        FamilyRom rom = turret_rom();
        FamilyTest t(rom);
        put_pair_object(turret, 0x50);
        t.h.ram.w16(turret + 0x30, 7);
        t.h.ram.w32(turret + slot::vel_x, v);
        t.h.ram.w32(turret + slot::vel_y, v);
        update(turret);
        EXPECT_EQ(t.h.ram.r32(turret + slot::vel_x), after) << std::hex << v;
        EXPECT_EQ(t.h.ram.r32(turret + slot::vel_y), after);
    }
    FamilyRom rom = turret_rom();
    FamilyTest t(rom);
    put_pair_object(turret, 0x50);
    t.h.ram.w16(turret + 0x30, 7);
    t.h.ram.w32(turret + slot::vel_x, 0x00010000);
    t.h.ram.w8(turret + 0x1F, 0x02);
    update(turret);
    EXPECT_EQ(t.h.ram.r32(turret + slot::vel_x), 0u);
    t.h.ram.w8(turret + 0x1F, 0);
    t.h.ram.w32(turret + slot::vel_x, 0x00010000);
    for (int frame = 2; frame <= 7; ++frame) update(turret);
    EXPECT_EQ(t.h.ram.r16(turret + slot::state), 0x50);
    EXPECT_NE(t.h.ram.r32(turret + slot::vel_x), 0u);
    update(turret);
    EXPECT_EQ(t.h.ram.r16(turret + slot::state), 0x54);
    EXPECT_EQ(t.h.ram.r16(turret + 0x30), 15);
    EXPECT_EQ(t.h.ram.r8(turret + slot::spawn_param) & 0x20, 0x20);
    EXPECT_EQ(t.h.ram.r32(turret + slot::vel_x), 0u);
    EXPECT_EQ(t.h.ram.r32(turret + slot::vel_y), 0u);
}

// Riding: the carrier's place (whole longs) and attribute, also in the call whose follow frees
// the turret.
TEST(Carrier05D94C, RidingTurretTakesTheCarriersPlaceEvenInTheCallThatFreesIt) {
    FamilyRom rom = carrier_rom({{0x08, 0x05DA52}});
    FamilyTest t(rom);
    put_pair_object(carrier, 0x00, 0, 410, 220);
    put_pair_object(turret, 0x08, 0, 300, 200);
    link_pair();
    t.h.ram.w32(carrier + slot::x, 0x019A8000);
    t.h.ram.w8(carrier + slot::sprite_attr, 0x12);
    t.h.ram.w16(turret + 0x30, 0);
    update(turret);
    EXPECT_EQ(t.h.ram.r16(turret + slot::handler_id), 0);
    EXPECT_EQ(t.h.ram.r32(turret + slot::x), 0x019A8000u);
    EXPECT_EQ(t.h.ram.r16(turret + slot::y), 220);
    EXPECT_EQ(t.h.ram.r8(turret + slot::sprite_attr), 0x12);
}

} // namespace

namespace {

// The release's last run rides on and frees the carrier. Through a stale link (the slot holds
// another object) it rides on nothing and frees nothing, the board's copies and its clr.w (a1)
// still run (through the address 0), so the run takes the same time either way.
TEST(Turret05D94C, ThroughAStaleLinkTheReleaseFreesNothingInTheBoardsTime) {
    uint64_t cycles[2] = {};
    for (int stale = 0; stale < 2; ++stale) {
        SCOPED_TRACE(stale);
        FamilyRom rom = turret_rom();
        FamilyTest t(rom);
        aiming_pair(t);
        t.h.ram.w16(turret + slot::state, 0x44);
        t.h.ram.w8(turret + 0x4C, 0);
        put_link_holder(t, stale != 0);
        t.h.mark();
        call_registered(0x05E10C, turret);
        cycles[stale] = t.h.cycles();
        EXPECT_EQ(t.h.ram.r16(carrier + slot::handler_id), stale ? child_type : 0);
        EXPECT_EQ(t.h.ram.r32(turret + slot::x), stale ? 300u << 16 : 0x01A08000u);
        EXPECT_EQ(t.h.ram.r8(turret + slot::sprite_attr), stale ? 0x00 : 0x12);
        EXPECT_EQ(t.h.ram.r16(turret + slot::state), 0x48);
    }
    EXPECT_EQ(cycles[1], cycles[0]);
}

} // namespace
