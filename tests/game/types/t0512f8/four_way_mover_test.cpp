// The four-way mover 0x053B80 on a planted state table: its launches and glide, the hits it
// takes while it stands, the slide after three survived hits and its end.
#include "tests/game/types/t0512f8/fixture.h"

using namespace hp_test;

namespace {

constexpr uint32_t table = 0x053B94;
constexpr uint16_t glide = 0x20, settle = 0x24, stand = 0x28, steer = 0x2C, expire = 0x30;

FamilyRom mover_rom() {
    FamilyRom r;
    const uint32_t routines[13] = {0x053BC8, 0x053BCA, 0x053BE6, 0x053C18, 0x053C4A,
                                   0x053C86, 0x053BC8, 0x053BC8, 0x053CB8, 0x053D16,
                                   0x053D3C, 0x053E04, 0x053EB4};
    for (uint16_t k = 0; k < 13; ++k) r.state(table, uint16_t(4 * k), routines[k]);
    r.record(0x2700, 0, 0).record(0x2920);
    r.rom.put16(0x053BDA, 0x0731).put16(0x053BDC, 0x0732);
    r.rom.put16(0x053D10, 0x0735);
    // Direction 0x40 (after the quarter step) toward a player straight to the right: d =
    // 0xB0, base 0xB1 - 1. At 0x40 the speed table holds x 2.0, y 0.
    r.rom.put8(services::quadrant_base_table, 0xB1);
    r.rom.put32(speed_table + 0x40, 0x00020000).put32(speed_table + 0x80, 0);
    return r;
}

void run(int calls) {
    for (int k = 0; k < calls; ++k) four_way_mover_053B80_update(object);
}

// The animating state: one step of the standing list with reload 3 (its first frame, the
// timer at 2 after the flash step, which ends the flash) and nothing else.
TEST(FourWayMover053B80, TheAnimatingStateStepsTheStandingListOnly) {
    FamilyRom rom = mover_rom();
    FamilyTest t(rom);
    put_object(object, 0x04, 6);
    t.h.ram.w16(object + slot::flash_code, 0x1234);
    run(1);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0731);
    EXPECT_EQ(t.h.ram.r8(object + 0x4E), 2);
    EXPECT_EQ(t.h.ram.r8(object + 0x4F), 2);
    EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x04);
}

// Standing in its recovery, called as its routine, less the animating state 0x053BCA run alone
// on the same board (lea 12, moveq 4, jsr animate_object 20, the list and rts 16): move.b
// $4C(a0),d0 12; beq.s 8; the animation; bra.s 10 past the still sprite; move.b $4C(a0),d0 12;
// beq.s 8; subq.b #1,$4C(a0) 16; rts 16. Out of recovery with no partner: move.b 12; beq.s 10;
// move.w #0,$22(a0) 16; move.w #$730,$26(a0) 16; move.b 12; beq.s 10; tst.w $18(a0) 12;
// beq.s 10; rts 16, with no animation.
TEST(FourWayMover053B80, TheRecoveringStandJumpsPastTheStillSprite) {
    const struct {
        uint8_t recovery;
        int64_t cycles;
    } cases[] = {
        {1, (12 + 8 + 10 + 12 + 8 + 16 + 16) - 16}, // less the animating state's own rts
        {0, 12 + 10 + 16 + 16 + 12 + 10 + 12 + 10 + 16},
    };
    for (const auto& c : cases) {
        FamilyRom rom = mover_rom();
        int64_t animation = 0;
        if (c.recovery != 0) {
            FamilyTest t(rom);
            ASSERT_EQ(m68k_registry_build(), nullptr);
            put_object(object, stand);
            t.h.ram.w8(object + 0x4C, c.recovery);
            M68kRegs r{};
            r.a[0] = object;
            t.h.mark();
            m68k_registry_lookup(0x053BCA)(r);
            animation = int64_t(t.h.cycles());
        }
        FamilyTest t(rom);
        ASSERT_EQ(m68k_registry_build(), nullptr);
        put_object(object, stand);
        t.h.ram.w8(object + 0x4C, c.recovery);
        M68kRegs r{};
        r.a[0] = object;
        t.h.mark();
        m68k_registry_lookup(0x053D3C)(r);
        EXPECT_EQ(int64_t(t.h.cycles()) - animation, c.cycles) << int(c.recovery);
    }
}

// A launch sets one velocity and its countdown; the glide stamps the footprint on call
// count + 1 and stops.
TEST(FourWayMover053B80, LaunchGlidesUntilItsCountRunsOutThenStampsItsFootprint) {
    struct Case {
        uint16_t state, count;
        uint32_t vel_x, vel_y;
    } cases[] = {{0x08, 39, 0x11110000, 0xFFFD0000},
                 {0x0C, 23, 0x00020000, 0x22220000},
                 {0x10, 23, 0xFFFE0000, 0x22220000},
                 {0x14, 39, 0x11110000, 0x00030000}};
    for (const Case& c : cases) {
        FamilyRom rom = mover_rom();
        FamilyTest t(rom);
        put_object(object, c.state, 6);
        t.h.ram.w32(object + slot::vel_x, 0x11110000);
        t.h.ram.w32(object + slot::vel_y, 0x22220000);
        run(1);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), glide);
        EXPECT_EQ(t.h.ram.r16(object + 0x30), c.count);
        EXPECT_EQ(t.h.ram.r16(object + 0x48), 0x30);
        EXPECT_EQ(t.h.ram.r16(object + 0x32), 0x28);
        EXPECT_EQ(t.h.ram.r8(object + 0x3C), 6);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), c.vel_x);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), c.vel_y);
        t.h.ram.w32(object + slot::vel_x, 0x00020000);
        t.h.ram.w32(object + slot::vel_y, 0xFFFD0000);
        run(1);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0x00020000u - 0x800) << "1/64 off";
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0xFFFD0000u + 0xC00);
        run(c.count - 1);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), glide);
        EXPECT_FALSE(stamped_at(200, 100));
        run(1); // glide call count + 1
        EXPECT_EQ(t.h.ram.r16(object + slot::state), settle);
        EXPECT_TRUE(stamped_at(200, 100));
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0u);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0u);
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0734);
        run(7);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), settle);
        run(1);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), stand);
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0730);
        EXPECT_EQ(t.h.ram.r16(object + 0x34), 2);
    }
}

TEST(FourWayMover053B80, OnlyHittersOfClassOneToSevenCount) {
    struct Case {
        uint8_t hit_class;
        bool counts;
    } cases[] = {{0, false}, {1, true}, {5, true}, {8, false}, {0x0C, false}}; // 5 pays once
    for (const Case& c : cases) {
        FamilyRom rom = mover_rom();
        FamilyTest t(rom);
        put_object(object, stand, 4);
        t.h.ram.w16(object + 0x34, 2);
        link_hitter(object, c.hit_class);
        run(1);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), c.counts ? 3 : 4) << int(c.hit_class);
        EXPECT_EQ(sounds(0x30), c.counts ? 1u : 0u);
        EXPECT_EQ(score_of_player_1(), c.counts ? points : 0u) << int(c.hit_class);
        EXPECT_EQ(t.h.ram.r8(object + 0x4C), c.counts ? 5 : 0);
    }
}

// After a hit the next five calls animate and take no hit; the sixth shows the still sprite
// and takes the next. Three survived hits start the steer; its countdown fires on the fourth
// call, and with the cell ahead free the mover slides and leaves the grid.
TEST(FourWayMover053B80, ThreeSurvivedHitsStartASlideTowardThePlayer) {
    FamilyRom rom = mover_rom();
    FamilyTest t(rom);
    put_object(object, stand, 9);
    t.h.ram.w16(object + 0x34, 2);
    grid_add_object(object);
    ASSERT_TRUE(stamped_at(200, 100));
    t.h.ram.w8(players::active_players_mask, 1);
    t.h.ram.w16(player_slots + slot::x, 300);
    t.h.ram.w16(player_slots + slot::y, 100);
    link_hitter(object);
    for (int hit = 1; hit <= 3; ++hit) {
        run(1);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 9 - hit);
        if (hit == 3) break;
        for (int k = 0; k < 5; ++k) {
            run(1);
            EXPECT_EQ(t.h.ram.r8(object + 0x4C), 4 - k);
        }
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 9 - hit);
    }
    EXPECT_EQ(t.h.ram.r16(object + slot::state), steer);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0734);
    unlink_hitter(object);
    run(3);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), steer);
    run(1);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), glide);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 7);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0x00010000u) << "2.0 at scale 1/2";
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0u);
    EXPECT_FALSE(stamped_at(200, 100));
}

// A taken cell 32 pixels ahead (the probe's 2.0 at scale 16) stops the slide; the mover
// stays in the grid and glides at zero speed for 8 calls.
TEST(FourWayMover053B80, BlockedProbeKeepsTheMoverInPlace) {
    FamilyRom rom = mover_rom();
    FamilyTest t(rom);
    put_object(object, steer, 9);
    grid_add_object(object);
    t.h.ram.w8(players::active_players_mask, 1);
    t.h.ram.w16(player_slots + slot::x, 300);
    t.h.ram.w16(player_slots + slot::y, 100);
    t.h.ram.w8(grid_cell_of(232, 100) + 1, 0x01);
    run(1);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), glide);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0u);
    EXPECT_TRUE(stamped_at(200, 100));
    run(8);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), settle);
}

// A mover with 0 hit points falls to its first hit: debris 32 pixels below, a child with the
// launch hit points, and 8 calls later it leaves the grid and frees itself, the draw key set
// after the free.
TEST(FourWayMover053B80, LastHitSpawnsDebrisAndExpiresEightCallsLater) {
    FamilyRom rom = mover_rom();
    FamilyTest t(rom);
    put_object(object, stand, 0);
    t.h.ram.w8(object + 0x3C, 0x21);
    grid_add_object(object);
    link_hitter(object);
    run(1);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), expire);
    uint32_t debris = child_of(0x2700);
    ASSERT_NE(debris, 0u);
    EXPECT_EQ(t.h.ram.r16(debris + slot::y), 132);
    uint32_t heir = child_of(0x2920);
    ASSERT_NE(heir, 0u);
    EXPECT_EQ(t.h.ram.r8(heir + slot::hit_points), 0x21);
    unlink_hitter(object);
    run(7);
    EXPECT_EQ(t.h.ram.r16(object), own_type);
    run(1);
    EXPECT_EQ(t.h.ram.r16(object), 0);
    EXPECT_FALSE(stamped_at(200, 100));
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 100) << "the handler's key after the free";
}

} // namespace
