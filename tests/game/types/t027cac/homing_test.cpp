// The homing enemies: the handlers' side-distance removal and dispatch, the path-script legs,
// the steering thresholds, the firing counts, the hit routine's three outcomes, the branch
// choice, the bounce reactions and the aimed start's probe of the way ahead.
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t027cac/fixture.h"

using namespace t027cac_test;

namespace {

constexpr uint32_t state_table = 0x027CF6;
constexpr uint32_t hit_table = 0x027F5E;
constexpr uint32_t walk_list = 0x061000;

// A ROM with `routine` at state 0 and the idle routine at every other state below 0x100; the
// hit table names `hit` at state 0. The type table's walk lists all name one list.
SyntheticRom homing_rom(uint32_t routine, uint32_t hit = 0x027CF4) {
    SyntheticRom rom = family_rom();
    for (uint32_t s = 4; s < 0x100; s += 4) rom.put32(state_table + s, 0x027CF4);
    rom.put32(state_table, routine);
    rom.put32(hit_table, hit);
    for (uint32_t k = 0; k < 24; ++k) rom.put32(type_table + 4 * k, walk_list);
    rom.put16(walk_list, 0x0200).put16(walk_list + 2, 0x0201).put16(walk_list + 4, 0);
    rom.put16(type_table + 0x60, 0x0300).put16(type_table + 0x62, 0x0310);
    rom.put16(type_table + 0x64, 0x0320).put16(type_table + 0x66, 0x0222);
    return rom;
}

TEST(HomingHandlers, SideDistanceFreesAtEachTypesLimit) {
    struct Case {
        uint16_t id;
        int32_t limit; // 0: never
    } types[] = {{id_027cac, 160}, {id_06360A, 192}, {id_064544, 160}, {id_0648FC, 160},
                 {id_063196, 0}};
    SyntheticRom rom = homing_rom(0x027CF4);
    RoutineHarness h(rom);
    for (const Case& t : types) {
        int32_t edge = t.limit != 0 ? t.limit : 160;
        for (int32_t dx : {edge - 1, edge, -edge, -(edge - 1), 0x8000, 1000}) {
            put_enemy(h.ram, 0, t.id);
            h.ram.w16(own + slot::x, uint16_t(0x0100 + dx));
            h.ram.w16(own + slot::y, 0x0ABC);
            run_frame();
            bool freed = t.limit != 0 && (dx >= edge || dx <= -edge);
            EXPECT_EQ(h.ram.r16(own), freed ? 0 : t.id) << t.id << " " << dx;
            EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0ABC) << "the draw key follows y";
        }
    }
}

// A state routine that moves on to a new state below 0x100 gets the hit routine of the new
// state in the same frame; a state of 0x100 or more never reaches the hit table, even where
// the long at that offset names the hit routine.
TEST(HomingHandlers, HitTableIsReadWithTheStateTheRoutineLeft) {
    SyntheticRom rom = homing_rom(0x028446);         // pause_16_frames: state 0xA8 after 16
    rom.put32(hit_table + 0xA8, 0x028BAA);           // the hit routine in the new state only
    rom.put32(hit_table + 0xFC, 0x028BAA);
    rom.put32(hit_table + 0x100, 0x028BAA);          // the long just past the table
    RoutineHarness h(rom);
    put_enemy(h.ram);
    h.ram.w8(own + 0x31, 15); // the pause ends in this frame
    h.ram.w8(own + 0x4B, 4);  // the hit routine's delay counts down once
    run_frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0xA8);
    EXPECT_EQ(h.ram.r8(own + 0x4B), 3);
    // 0x0FC reaches the hit table; the first handler's 0x100 does not.
    for (uint16_t state : {0x0FC, 0x100}) {
        put_enemy(h.ram, state);
        h.ram.w8(own + 0x4B, 4);
        run_frame();
        EXPECT_EQ(h.ram.r8(own + 0x4B), state < 0x100 ? 3 : 4) << state;
    }
}

// The hit routine (0x028BAA) with its delay run out and no partner leaves on the beq.s of its
// tst.w $18(a0): subq.b #1,$4B(a0) 16; bcc.s 8; clr.b $4B(a0) 16; btst #0,$4C(a0) 16; bne.s
// taken 10 (the settled attribute skipped); tst.w $18(a0) 12; beq.s taken 10; rts 16. With a
// partner of class 9 it goes on and knocks the enemy away (state 0x88).
TEST(HomingHandlers, TheHitRoutineLeavesOnTheBeqOfItsPartnerTest) {
    constexpr uint32_t hitter = 0xFEC680; // player 2's slot, standing in for a hitter
    for (bool partnered : {false, true}) {
        SCOPED_TRACE(partnered);
        SyntheticRom rom = homing_rom(0x027CF4, 0x028BAA);
        put_pools(rom, 8, 2);
        RoutineHarness h(rom);
        put_enemy(h.ram, 0x20);
        h.ram.w8(own + 0x4C, 0x01);
        if (partnered) {
            h.ram.w32(own + slot::hit_partner, hitter);
            put_object(h.ram, hitter, 0x0008, 0x0100, 0x0080, 0);
            h.ram.w8(hitter + slot::hit_class, 9);
        }
        const uint32_t hit[] = {0x028BAA};
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        ASSERT_TRUE(m68k_call_known({hit, 1}, 0x028BAA, regs));
        EXPECT_EQ(h.ram.r16(own + slot::state), partnered ? 0x88 : 0x20);
        if (!partnered) {
            EXPECT_EQ(h.cycles(), 16 + 8 + 16 + (16 + 10) + (12 + 10) + 16);
        }
    }
}

// A pair's count n walks n + 1 legs of 8 pixels before the next pair is read.
TEST(HomingLegs, CountNWalksNPlusOneLegs) {
    SyntheticRom rom = homing_rom(0x028634); // follow_script_legs
    rom.put8(script, 0x08).put8(script + 1, 0x35);
    RoutineHarness h(rom);
    for (uint8_t n : {0, 2, 5}) {
        put_enemy(h.ram);
        h.ram.w8(own + 0x30, n);
        h.ram.w16(own + 0x3E, 0x0100); // mark_y on the position; the enemy stands (y axis)
        int legs = 0;
        for (int frame = 1; frame <= 40 && h.ram.r16(own + slot::state) == 0; ++frame) {
            // The movement pass: 4 pixels a frame, so a leg takes two frames.
            h.ram.w16(own + slot::y, uint16_t(h.ram.r16(own + slot::y) + 4));
            run_frame();
            if (frame % 2 == 0) ++legs;
            if (frame % 2 == 1) {
                ASSERT_EQ(h.ram.r16(own + slot::state), 0) << "half a leg";
            }
        }
        EXPECT_EQ(legs, n + 1) << int(n);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
        EXPECT_EQ(h.ram.r8(own + slot::heading), 0x30);
        EXPECT_EQ(h.ram.r8(own + 0x30), 5);
        EXPECT_EQ(h.ram.r32(own + 0x38), script + 2);
        EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x40);
        EXPECT_EQ(h.ram.r16(own + 0x3E), 0x0100 + 8 * (n + 1));
    }
}

TEST(HomingSteering, NearPlayerThresholds) {
    struct Case {
        uint32_t routine;
        uint16_t distance;
        uint16_t state;
        uint16_t shot_slots = 8; // free slots of the shot records' pool
    } cases[] = {
        {0x02805E, 95, 0xAC},  {0x02805E, 96, 0x00}, // home_on_target re-aims
        {0x028148, 127, 0xB0}, {0x028148, 128, 0xA8}, // walk_legs_then_aim_to_fire
        // walk_legs_then_aim_to_fire fires only with eight shot slots free
        {0x028148, 127, 0xA8, 7},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = homing_rom(c.routine);
        put_pools(rom, c.shot_slots);
        put_record(rom, 0x3E00);
        RoutineHarness h(rom);
        put_enemy(h.ram);
        h.ram.w16(own + 0x3E, 0x0100 - 8); // a leg is complete in this frame
        put_player(h.ram, uint16_t(0x0100 + c.distance), 0x0100);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << c.routine << " " << c.distance;
        if (c.state == 0xB0) {
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0300); // facing frame of heading 0
        }
    }
}

TEST(HomingSteering, ContactBreakOffThenThreeFramesWithoutLooking) {
    SyntheticRom rom = homing_rom(0x02805E);
    RoutineHarness h(rom);
    put_enemy(h.ram);
    h.ram.w8(own + 0x1F, 0x01);
    h.ram.w8(own + 0x30, 9);
    run_frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0xB8);
    EXPECT_EQ(h.ram.r8(own + 0x4A), 3);
    EXPECT_EQ(h.ram.r8(own + 0x30), 7);
    for (int frame = 0; frame < 3; ++frame) {
        h.ram.w16(own + slot::state, 0);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0) << frame;
    }
    run_frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0xB8) << "the fourth frame looks again";
}

// Entered with frame_count 0, each firing state fires in its own frame, once.
TEST(HomingShots, FiringFrames) {
    struct Case {
        uint32_t routine;
        int frame;
        uint16_t state;
    } cases[] = {{0x028300, 15, 0xF0}, {0x0287A0, 16, 0x04}, {0x028ABA, 7, 0xF8},
                 {0x028B14, 7, 0xE0}};
    for (const Case& c : cases) {
        SyntheticRom rom = homing_rom(c.routine);
        put_pools(rom, 8);
        for (uint32_t k = 0; k < 8; ++k) put_record(rom, 0x2780 + 16 * k);
        RoutineHarness h(rom);
        put_enemy(h.ram);
        h.ram.w8(own + slot::heading, 0x30); // index 2
        h.ram.w8(own + 0x48, 0xF8);          // shot_dir: index 0
        h.ram.w8(own + 0x30, 4);
        for (int frame = 1; frame < c.frame; ++frame) run_frame();
        EXPECT_EQ(live_in_pool(8), 0u) << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0) << c.routine;
        run_frame();
        EXPECT_EQ(live_in_pool(8), 1u) << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << c.routine;
        EXPECT_EQ(h.ram.r8(own + 0x31), 0) << c.routine;
        bool by_aim = c.routine == 0x028ABA || c.routine == 0x028B14;
        EXPECT_EQ(h.ram.r16(pool_slot(7) + slot::sprite_code), by_aim ? 0x2780 : 0x27A0);
        EXPECT_EQ(h.ram.r8(own + 0x30), c.routine == 0x028300 ? 0 : 4) << c.routine;
    }
}

// 0x0287A0 alone in the frame it fires the 0x2780 kind (type_flags bit 4 clear), on a free
// pool and on a full one: the run less its spawn replayed alone (service_calls.h) is its own
// instructions. addq.b #1,$31(a0) 16, cmpi.b #16,$31(a0) 16, bcs.s not taken 8; move.b
// #0,$31(a0) 16; btst #4,$4C(a0) 16, beq.s taken 10; move.b $25(a0),d0 12, addi.b #$10,d0 8,
// andi.w #$E0,d0 8, lsr.w #1,d0 8, addi.w #$2780,d0 8, jsr spawn_child_object 20, no branch
// after it; addq.w #4,$20(a0) 16; rts 16.
TEST(HomingShots, PlainShotTakesItsInstructionsTimeWithAndWithoutRoom) {
    constexpr int64_t own_time =
        16 + 16 + 8 + 16 + 16 + 10 + 12 + 8 + 8 + 8 + 8 + 20 + 16 + 16; // 178
    for (bool full : {false, true}) {
        SyntheticRom rom = homing_rom(0x0287A0);
        put_pools(rom, 1);
        for (uint32_t k = 0; k < 8; ++k) put_record(rom, 0x2780 + 16 * k);
        auto with_board = [&](auto run) {
            RoutineHarness h(rom);
            put_enemy(h.ram);
            h.ram.w8(own + slot::heading, 0x30); // record 0x27A0
            h.ram.w8(own + 0x31, 15);
            if (full) h.ram.w16(pool_slot(0), child_type);
            run(h);
        };
        int64_t t = service_calls::own_cycles(with_board, 0x0287A0, own,
                                              [](service_calls::Replay& c) {
            c.spawn(0x27A0, own);
        });
        EXPECT_EQ(t, own_time) << full;
    }
}

TEST(HomingShots, BurstOfNFiresNPlusOne) {
    for (uint8_t n : {0, 1, 3}) {
        SyntheticRom rom = homing_rom(0x028B14); // fire_aim_burst
        put_pools(rom, 8);
        for (uint32_t k = 0; k < 8; ++k) put_record(rom, 0x3E00 + 16 * k);
        RoutineHarness h(rom);
        put_enemy(h.ram);
        h.ram.w8(own + 0x4C, 0x10);
        h.ram.w8(own + 0x30, n);
        h.ram.w16(own + 0x52, 0x5A5A);
        int frames = 0;
        while (h.ram.r16(own + slot::state) == 0 && frames < 100) {
            run_frame();
            ++frames;
        }
        EXPECT_EQ(live_in_pool(8), n + 1u) << int(n);
        EXPECT_EQ(frames, 7 * (n + 1)) << int(n);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0xE0);
        EXPECT_EQ(h.ram.r8(own + 0x30), 0xFF);
        for (uint32_t i = 0; i <= n; ++i)
            EXPECT_EQ(h.ram.r16(pool_slot(7 - i) + 0x32), 0x5A5A) << int(n) << " " << i;
    }
}

TEST(HomingHit, DamageKnocksBackDestroysOrKnocksAway) {
    constexpr uint32_t hitter = 0xFEC680; // player 2's slot, standing in for a hitter
    struct Case {
        const char* name;
        uint8_t hit_class, damage;
        uint16_t state;  // of the enemy where it ends
        bool moved;      // into pool 0x70
        uint8_t hit_points;
    } cases[] = {
        {"damage equal to the hit points", 1, 5, 0x28, false, 0},
        {"one more", 3, 6, 0x42, true, 3},
        {"class 4 whatever the damage", 4, 0, 0x88, false, 3},
        {"class 9 knocks away too", 9, 200, 0x88, false, 3},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = homing_rom(0x027CF4, 0x028BAA);
        put_pools(rom, 8, 2);
        for (uint32_t i = 0; i < 8; ++i) rom.put8(0x028DB6 + 9 * i, 0x42); // the diagonal
        RoutineHarness h(rom);
        put_enemy(h.ram);
        h.ram.w8(own + slot::hit_points, 5);
        h.ram.w8(own + slot::heading, 0x40);
        h.ram.w8(own + slot::sprite_attr, 0x70);
        h.ram.w32(own + slot::hit_partner, hitter);
        put_object(h.ram, hitter, 0x0008, 0x0100, 0x0080, 0);
        h.ram.w8(hitter + slot::hit_class, c.hit_class);
        h.ram.w8(hitter + slot::hit_points, c.damage);
        h.ram.w8(hitter + slot::owner_players, 0x08);
        run_frame();
        uint32_t where = c.moved ? pool70_first : own;
        EXPECT_EQ(h.ram.r16(own), c.moved ? 0 : id_027cac) << c.name;
        EXPECT_EQ(h.ram.r16(where), id_027cac) << c.name;
        EXPECT_EQ(h.ram.r16(where + slot::state), c.state) << c.name;
        EXPECT_EQ(h.ram.r8(where + slot::hit_points), c.hit_points) << c.name;
        EXPECT_EQ(h.ram.r8(where + slot::owner_players), 0x08) << c.name;
        if (c.state == 0x28) {
            EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x8D) << "settled, then 0x0D";
            EXPECT_EQ(h.ram.r8(own + slot::heading), 0x40) << "the jitter goes into the flight";
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0312);
        } else {
            EXPECT_EQ(h.ram.r8(where + slot::hit_class), 2) << c.name;
            EXPECT_EQ(h.ram.r8(where + 0x30), 0x3F) << c.name;
            EXPECT_EQ(h.ram.r8(where + 0x33), 0x70) << c.name;
            EXPECT_NE(h.ram.r8(where + slot::flags) & 0x40, 0) << c.name;
        }
        if (c.moved) {
            EXPECT_EQ(h.ram.r8(where + 0x4B), 1);
        }
    }
}

// The hitter's direction rounded by adding 8: 0x18 takes the branch heading 0x20, 0x17 the
// branch 0x00; the first match wins.
TEST(HomingBranch, TowardPlayerRoundsTheDirection) {
    struct Case {
        uint8_t angle;
        uint32_t pair;
    } cases[] = {{0x18, script + 0x22}, {0x17, script + 0x20}, {0x37, script + 0x22}};
    for (const Case& c : cases) {
        SyntheticRom rom = homing_rom(0x0288A2);
        put_angle_down_right(rom, c.angle);
        rom.put32(script, script + 0x20).put32(script + 4, script + 0x22);
        rom.put32(script + 8, script + 0x24).put32(script + 12, script + 0x26);
        rom.put8(script + 0x20, 0x10).put8(script + 0x21, 0x03);
        rom.put8(script + 0x22, 0x14).put8(script + 0x23, 0x25);
        rom.put8(script + 0x24, 0x18).put8(script + 0x25, 0x27); // also 0x20: never reached
        rom.put8(script + 0x26, 0x1C).put8(script + 0x27, 0x47);
        RoutineHarness h(rom);
        put_enemy(h.ram);
        put_player(h.ram, 0x0140, 0x0140);
        run_frame();
        EXPECT_EQ(h.ram.r32(own + 0x38), c.pair + 2) << int(c.angle);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.pair == script + 0x20 ? 0x10 : 0x14);
    }
}

// The third branch is looked at too: direction 0x58 rounds to 0x60, the heading of the third
// pair only; 0x18 rounds to 0x20, the second's.
TEST(HomingBranch, TowardPlayerLooksAtThreeBranches) {
    struct Case {
        uint8_t angle;
        uint32_t pair;
        uint16_t state;
    } cases[] = {{0x58, script + 0x24, 0x18}, {0x18, script + 0x22, 0x14}};
    for (const Case& c : cases) {
        SyntheticRom rom = homing_rom(0x0288A2);
        put_angle_down_right(rom, c.angle);
        rom.put32(script, script + 0x20).put32(script + 4, script + 0x22);
        rom.put32(script + 8, script + 0x24).put32(script + 12, script + 0x26);
        rom.put8(script + 0x20, 0x10).put8(script + 0x21, 0x03);
        rom.put8(script + 0x22, 0x14).put8(script + 0x23, 0x25);
        rom.put8(script + 0x24, 0x18).put8(script + 0x25, 0x67);
        rom.put8(script + 0x26, 0x1C).put8(script + 0x27, 0x87);
        RoutineHarness h(rom);
        put_enemy(h.ram);
        put_player(h.ram, 0x0140, 0x0140);
        run_frame();
        EXPECT_EQ(h.ram.r32(own + 0x38), c.pair + 2) << int(c.angle);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << int(c.angle);
    }
}

TEST(HomingBounce, CatcherDeflectorsAndIgnoredHitters) {
    constexpr uint32_t hitter = 0xFEC680;
    struct Case {
        uint8_t hit_class;
        uint16_t state;
        uint8_t owner;
        bool caught;
    } cases[] = {{12, 0x18, 0x00, true}, {15, 0x00, 0x00, false}, {32, 0x00, 0x00, false},
                 {2, 0x84, 0x04, false},  {5, 0x84, 0x00, false}};
    for (const Case& c : cases) {
        SyntheticRom rom = homing_rom(0x028E74); // bounce_phase_a
        RoutineHarness h(rom);
        put_enemy(h.ram);
        h.ram.w8(own + 0x30, 5);
        h.ram.w8(own + slot::flags, 0x41);
        h.ram.w32(own + slot::hit_partner, hitter);
        put_object(h.ram, hitter, 0x0008, 0x0120, 0x0150, 0);
        h.ram.w16(hitter + slot::x + 2, 0x8000);
        h.ram.w8(hitter + slot::hit_class, c.hit_class);
        h.ram.w8(hitter + slot::owner_players, 0x04);
        h.ram.w8(hitter + 0x25, 7);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << int(c.hit_class);
        EXPECT_EQ(h.ram.r8(own + slot::owner_players), c.owner) << int(c.hit_class);
        EXPECT_EQ(h.ram.r8(hitter + 0x25), c.caught ? 8 : 7) << int(c.hit_class);
        if (c.caught) {
            EXPECT_EQ(h.ram.r16(own + slot::x), 0x0120);
            EXPECT_EQ(h.ram.r16(own + slot::y), 0x0150);
            EXPECT_EQ(h.ram.r32(own + 0x38), 0x01208000u);
            EXPECT_EQ(h.ram.r16(own + 0x46), 0x0150 - 24);
            EXPECT_EQ(h.ram.r8(own + slot::flags) & 0x40, 0);
            EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x4C);
        }
        EXPECT_EQ(h.ram.r8(own + 0x4B), c.state == 0x84 ? 7 : 0) << int(c.hit_class);
    }
}

TEST(HomingBounce, ContactBytes) {
    struct Case {
        uint8_t contact;
        uint16_t state;
        uint8_t contact_timer, step_count;
    } cases[] = {{0x00, 0x00, 0, 4}, {0x40, 0x00, 0, 4}, {0x50, 0x84, 0, 0x0F},
                 {0x10, 0x84, 0, 0x0F}, {0x01, 0x84, 7, 4}, {0x80, 0x84, 7, 4}};
    // Variant a reacts with state 0x84, variant b with 0x80.
    const struct {
        uint32_t routine;
        uint16_t reaction;
    } variants[] = {{0x028E74, 0x84}, {0x028FC6, 0x80}};
    for (auto v : variants)
    for (const Case& c : cases) {
        SyntheticRom rom = homing_rom(v.routine);
        RoutineHarness h(rom);
        put_enemy(h.ram);
        h.ram.w8(own + 0x30, 5);
        h.ram.w8(own + 0x1F, c.contact);
        h.ram.w8(own + 0x03, 0x33);
        run_frame();
        uint16_t state = c.state == 0x84 ? v.reaction : c.state;
        EXPECT_EQ(h.ram.r16(own + slot::state), state) << int(c.contact) << std::hex << v.routine;
        EXPECT_EQ(h.ram.r8(own + 0x4A), c.contact_timer) << int(c.contact);
        EXPECT_EQ(h.ram.r8(own + 0x30), c.step_count) << int(c.contact);
        if (c.contact & 0x10) {
            EXPECT_EQ(h.ram.r8(own + 0x03), 0x50) << "bounce speed raised";
        }
        if (c.contact_timer == 7) {
            EXPECT_EQ(h.ram.r16(own + 0x02), 0) << int(c.contact);
        }
    }
}

// A passive contact byte (0 or 0x40) leaves the step at its tests: tst.b d0 4 and beq.s, taken
// 10 for 0; for 0x40 the beq.s falls through (8), then cmpi.b #$40,d0 8 and beq.s taken 10.
// The rest of the frame is the same for both.
TEST(HomingBounce, APassiveContactChargesTheTestsItReaches) {
    const uint32_t routines[] = {0x028E74, 0x028FC6};
    for (uint32_t routine : routines) {
        uint64_t spent[2] = {};
        const uint8_t contacts[2] = {0x00, 0x40};
        for (int k = 0; k < 2; ++k) {
            SyntheticRom rom = homing_rom(routine);
            RoutineHarness h(rom);
            put_enemy(h.ram);
            h.ram.w8(own + 0x30, 5);
            h.ram.w8(own + 0x1F, contacts[k]);
            h.ram.w8(own + 0x03, 0x33);
            uint64_t before = h.cycles();
            run_frame();
            spent[k] = h.cycles() - before;
        }
        EXPECT_EQ(spent[1] - spent[0], (4 + 8 + 8 + 10) - (4 + 10)) << std::hex << routine;
    }
}

// With every probe point outside the grid window the probe writes nothing: the result is the
// quadrant flag that angle_to_point left, 1 when exactly one difference is negative.
TEST(HomingStarts, OutsideProbeBlocksExactlyOnTheQuadrantFlag) {
    struct Case {
        int16_t dx, dy;
        bool blocked;
    } cases[] = {{0x20, 0x20, false}, {-0x20, -0x20, false}, {-0x20, 0x20, true},
                 {0x20, -0x20, true}};
    for (const Case& c : cases) {
        SyntheticRom rom = homing_rom(0x027CF4);
        RoutineHarness h(rom);
        put_enemy(h.ram, 0x0200, id_0648FC);
        h.ram.w16(grid::grid_origin_x, 0x1000);
        h.ram.w16(grid::grid_origin_y, 0x1000);
        put_player(h.ram, uint16_t(0x0100 + c.dx), uint16_t(0x0100 + c.dy));
        M68kRegs regs{};
        regs.d[5] = 0x00FF00FF; // what the register held before: never read
        run_frame(regs);
        EXPECT_EQ(h.ram.r16(own), c.blocked ? 0 : id_0648FC) << c.dx << " " << c.dy;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0xFC) << c.dx << " " << c.dy;
        EXPECT_EQ(h.ram.r32(own + 0x34), 0x0786CAu);
    }
}

TEST(HomingStarts, RecordStartOfThe06360ATypeAddsTheWholeVelocity) {
    SyntheticRom rom = homing_rom(0x027CF4);
    const uint32_t rec = 0x0636BC + 4 * 0x0C; // state 0x10C (and 0x10F) selects record 3
    rom.put16(rec, 0x0200).put16(rec + 2, 0x0300).put16(rec + 4, 0x0444);
    rom.put16(rec + 6, 0x10AC).put32(rec + 8, type_table).put32(rec + 12, script);
    RoutineHarness h(rom);
    for (uint16_t state : {0x10C, 0x10F}) {
        put_enemy(h.ram, state, id_06360A);
        h.ram.w32(own + slot::vel_x, 0x00028000);
        h.ram.w32(own + slot::vel_y, 0xFFFF8000);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::x), 0x0202) << state;
        EXPECT_EQ(h.ram.r16(own + slot::y), 0x02FF) << state;
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00008000u) << state;
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0x00008000u) << state;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0xFC) << state;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0444) << state;
        EXPECT_EQ(h.ram.r16(own + 0x4C), 0x10AC) << state;
    }
}

} // namespace
