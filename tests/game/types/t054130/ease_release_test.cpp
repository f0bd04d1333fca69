// The ease-and-release objects 0x058428 on a planted state table: the hop kind's set-up in state
// 4 or 8 and its freeze while not drawn, the release on hit n + 1 in every kind, the children,
// the knocks and the end 17 runs after the release.
#include "tests/game/types/t054130/fixture.h"

using namespace pods_test;

namespace {

constexpr uint32_t table = 0x05843E;

// 0x00 idle; 0x04 and 0x08 hop set-up, 0x20 hop hits, 0x24 hop vanish; 0x30-0x38 toss right,
// 0x40-0x48 toss left, 0x50-0x58 push.
FamilyRom ease_rom() {
    FamilyRom r = pods_rom();
    r.state(table, 0x00, 0x05849E).state(table, 0x04, 0x0584A0).state(table, 0x08, 0x0584A0);
    r.state(table, 0x20, 0x05850C).state(table, 0x24, 0x0585A4);
    r.state(table, 0x30, 0x0585CE).state(table, 0x34, 0x0585EC).state(table, 0x38, 0x058650);
    r.state(table, 0x40, 0x05866C).state(table, 0x44, 0x05868A).state(table, 0x48, 0x0586EE);
    r.state(table, 0x50, 0x058716).state(table, 0x54, 0x058764).state(table, 0x58, 0x058818);
    r.rom.put16(0x058508, 0x0021).put16(0x05850A, 0x0022);
    r.rom.put16(0x058760, 0x4031).put16(0x058762, 0x4032);
    r.rom.put16(0x058814, 0x8031).put16(0x058816, 0x8032);
    r.record(0x2710, 0, 4).record(0x2920, 0, 8).record(0x2930, 0, 12);
    // Footprints 0x0270 and 0x00F0: one cell, mask bit 0, byte 0x5A.
    for (uint32_t f : {0x0270u, 0x00F0u}) {
        uint32_t a = services::footprint_table + f;
        r.rom.put16(a + 8, 1).put32(a + 0x0C, 0x0A0000);
    }
    // Tile block 0x14: one tile 0x0ABC at offset 0.
    r.rom.put32(services::tile_block_table + 0x14, 0x0A3000);
    r.rom.put8(0x0A3000, 1).put8(0x0A3001, 1).put32(0x0A3002, 0x0A3100).put16(0x0A3006, 0);
    r.rom.put16(0x0A3100, 0x0ABC);
    return r;
}

void run(int n = 1) {
    for (int i = 0; i < n; ++i) ease_release_058428_update(object);
}

TEST(EaseRelease058428, HopSetUpWaitsUntilDrawnAndTakesItsColourByState) {
    struct Case {
        uint8_t state;
        uint16_t colour;
    } cases[] = {{0x04, 0x0021}, {0x08, 0x0022}};
    for (const Case& c : cases) {
        FamilyRom rom = ease_rom();
        FamilyTest t(rom);
        put_byte_state_object(object, c.state, 0, 1, 200, 100);
        t.h.ram.w8(object + slot::flags, 0);
        run(3);
        EXPECT_EQ(state_byte_of(object), c.state);
        EXPECT_EQ(t.h.ram.r8(object + slot::flags), 0);
        t.h.ram.w8(object + slot::flags, slot_flag::drawn);
        t.h.ram.w16(object + 0x48, 0x1111);
        run();
        EXPECT_EQ(state_byte_of(object), 0x20);
        EXPECT_EQ(t.h.ram.r8(object + slot::flags), 0x81);
        EXPECT_EQ(t.h.ram.r16(object + 0x30), c.colour);
        EXPECT_TRUE(palette_lo_shows(uint16_t(0x4000 | c.colour)));
        EXPECT_EQ(t.h.ram.r16(object + 0x36), 0xAAAA);
        EXPECT_EQ(t.h.ram.r16(object + 0x32), 0x30);
        EXPECT_EQ(t.h.ram.r16(object + 0x48), 0);
        EXPECT_EQ(t.h.ram.r32(object + slot::target_x), 200u << 16);
        EXPECT_EQ(t.h.ram.r32(object + slot::target_y), 100u << 16);
        // The second level of the cell holds the footprint byte.
        EXPECT_EQ(t.h.ram.r8(grid_cell_of(200, 100) + 3), 0x5A);
    }
}

// With n hit points every kind releases on its (n + 1)-th accepted hit, hits six runs apart;
// the end comes on the 17th run of the end routine.
TEST(EaseRelease058428, ReleasesOnHitNPlusOneAndEndsSeventeenRunsLater) {
    struct Case {
        uint8_t setup;
        uint8_t hit_points;
        uint16_t first_child, second_child;
        uint32_t vel_x, vel_y;
        uint8_t sound;
    } cases[] = {{0x04, 3, 0x2920, 0x2710, 0, 0xFFFC0000u, 0x3D},
                 {0x04, 0, 0x2920, 0x2710, 0, 0xFFFC0000u, 0x3D},
                 {0x30, 3, 0x2710, 0x2930, 0x00020000u, 0xFFFE0000u, 0x3C},
                 {0x40, 1, 0x2710, 0x2930, 0xFFFE0000u, 0xFFFE0000u, 0x3C}};
    for (const Case& c : cases) {
        FamilyRom rom = ease_rom();
        FamilyTest t(rom);
        put_byte_state_object(object, c.setup, 0, c.hit_points, 200, 100);
        run(); // set-up
        uint8_t hits_state = state_byte_of(object);
        link_hitter(object, 1, 1);
        int hits = 0, call = 0, last = -100;
        while (state_byte_of(object) == hits_state && call < 100) {
            uint32_t before = sounds(c.sound);
            run();
            ++call;
            if (sounds(c.sound) != before) {
                ++hits;
                if (hits > 1) {
                    EXPECT_EQ(call - last, 6);
                }
                last = call;
                EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), c.vel_x);
                EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), c.vel_y);
            }
        }
        EXPECT_EQ(hits, c.hit_points + 1) << int(c.setup);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 0xFF);
        EXPECT_EQ(score_of_player_1(), points * (c.hit_points + 1));
        EXPECT_EQ(t.h.ram.r16(object + 0x30), 16);
        EXPECT_NE(child_of(c.first_child), 0u);
        EXPECT_NE(child_of(c.second_child), 0u);
        EXPECT_EQ(t.h.ram.r16(child_of(0x2710) + slot::y), 104); // the record alone places it
        unlink_hitter(object);
        run(16);
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), own_type);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), 0) << int(c.setup);
    }
}

// A hop object that is not drawn during its hit phase freezes: no hit, no cooldown count, no
// rotation of the flash pattern, no colour load.
TEST(EaseRelease058428, HopHitPhaseFreezesWhileNotDrawn) {
    FamilyRom rom = ease_rom();
    FamilyTest t(rom);
    put_byte_state_object(object, 0x04, 0, 2);
    run();
    t.h.ram.w8(object + slot::flags, 0x80);
    t.h.ram.w16(object + slot::hit_cooldown, 2);
    link_hitter(object);
    clear_palette();
    run(10);
    EXPECT_EQ(t.h.ram.r16(object + 0x36), 0xAAAA);
    EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 2);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 2);
    EXPECT_FALSE(palette_lo_shows(0x4021));
    EXPECT_FALSE(palette_lo_shows(0x8021));
    t.h.ram.w8(object + slot::flags, 0x81);
    run(); // rotated 0x5555: bit 8 set, cooldown 2: list 2
    EXPECT_EQ(t.h.ram.r16(object + 0x36), 0x5555);
    EXPECT_TRUE(palette_lo_shows(0x8021));
    run(); // 0xAAAA: bit 8 clear: list 1
    EXPECT_TRUE(palette_lo_shows(0x4021));
}

// The push kind: variant 4 takes the second words; the flash colours on odd cooldowns; the
// 0x2920 child gets the hit points of the set-up; the 0x2710 child lies 0x20 further in y;
// after the end the slot stays with state 0, sprite 0 and flags 0, and the tile is drawn.
TEST(EaseRelease058428, PushKindHandsItsSetUpPointsOnAndStaysBehind) {
    struct Case {
        uint8_t variant;
        uint16_t normal, flash;
    } cases[] = {{0, 0x4031, 0x8031}, {4, 0x4032, 0x8032}};
    for (const Case& c : cases) {
        FamilyRom rom = ease_rom();
        FamilyTest t(rom);
        put_byte_state_object(object, 0x50, c.variant, 1, 200, 100);
        run();
        EXPECT_EQ(state_byte_of(object), 0x54);
        EXPECT_EQ(t.h.ram.r8(object + 0x4C), 1);
        EXPECT_TRUE(palette_lo_shows(c.normal));
        EXPECT_TRUE(stamped_at(200, 100));
        link_hitter(object, 1, 1);
        run(); // first hit: cooldown 5
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 0);
        unlink_hitter(object);
        clear_palette();
        run(); // cooldown 5 before the step: flash colours
        EXPECT_TRUE(palette_lo_shows(c.flash));
        run(); // cooldown 4: normal
        EXPECT_TRUE(palette_lo_shows(c.normal));
        run(4);
        link_hitter(object, 1, 1);
        run(); // release
        EXPECT_EQ(state_byte_of(object), 0x58);
        uint32_t spared = child_of(0x2920);
        ASSERT_NE(spared, 0u);
        EXPECT_EQ(t.h.ram.r8(spared + slot::hit_points), 1);
        EXPECT_EQ(t.h.ram.r16(child_of(0x2710) + slot::y), 100 + 4 + 0x20);
        unlink_hitter(object);
        run(17);
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), own_type);
        EXPECT_EQ(state_byte_of(object), 0);
        EXPECT_EQ(t.h.ram.r8(object + 0x20), c.variant);
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0);
        EXPECT_EQ(t.h.ram.r8(object + slot::flags), 0);
        EXPECT_FALSE(stamped_at(200, 100));
        EXPECT_EQ(bus_read16(0x202000), 0x0ABC);
    }
}

// A full pool skips the 0x2920 child and its points; the release goes on.
TEST(EaseRelease058428, PushReleaseWithAFullPool) {
    FamilyRom rom = ease_rom();
    FamilyTest t(rom);
    put_byte_state_object(object, 0x50, 0, 0);
    run();
    fill_child_pool();
    link_hitter(object);
    run();
    EXPECT_EQ(state_byte_of(object), 0x58);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 16);
    EXPECT_EQ(children(0x2920), 0u);
}

// The hop's hit phase (0x05850C) with no hit, by its flash: the flash's load follows both tests
// and jumps past the plain one with bra.s. ease_to_target_y, the palette load and
// check_link_timer are timed alone on a board set up the same. The row: btst #0,$24(a0) 16,
// beq.s not taken 8; jsr ease_to_target_y 20; rol.w $36(a0) 16; move.w $36(a0),d0 12; btst
// #8,d0 10; the tests; move.w $30(a0),d0 12; ori.w #bits,d0 8; jsr apply_palette_group_lo 20;
// jsr check_link_timer 20; beq.s taken 10; rts 16.
TEST(EaseRelease058428, TheHopsFlashLoadJumpsPastThePlainOne) {
    struct Case {
        uint16_t pattern, cooldown, group;
        uint64_t tests;
    } cases[] = {
        // Bit 8 clear after the rotation: beq.s taken 10.
        {0x5555, 2, 0x4021, 10},
        // Bit 8 set, no cooldown: beq.s not taken 8; tst.w $4A(a0) 12; beq.s taken 10.
        {0xAAAA, 0, 0x4021, 8 + 12 + 10},
        // Bit 8 set and a cooldown: beq.s not taken 8; tst.w 12; beq.s not taken 8; bra.s 10.
        {0xAAAA, 2, 0x8021, 8 + 12 + 8 + 10},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk hop_hits = m68k_registry_lookup(0x05850C);
    ASSERT_NE(hop_hits, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pattern << " " << c.cooldown);
        auto board = [&c](RamView ram) {
            put_byte_state_object(object, 0x20, 0, 2);
            ram.w8(object + slot::flags, 0x81);
            ram.w16(object + 0x36, c.pattern);
            ram.w16(object + 0x30, 0x0021);
            ram.w16(object + slot::hit_cooldown, c.cooldown);
        };
        uint64_t alone = 0;
        {
            FamilyRom rom = ease_rom();
            FamilyTest t(rom);
            board(t.h.ram);
            M68kRegs r{};
            r.a[0] = object;
            uint32_t x = 0, z = 0;
            t.h.mark();
            ease_to_target_y(r.d[0], r.d[1], r.d[6], r.d[7], r.a[0], x);
            apply_palette_group_lo(c.group);
            check_link_timer(r.d[0], r.a[0], r.a[1], z);
            alone = t.h.cycles();
        }
        FamilyRom rom = ease_rom();
        FamilyTest t(rom);
        board(t.h.ram);
        clear_palette();
        M68kRegs r{};
        r.a[0] = object;
        t.h.mark();
        hop_hits(r);
        EXPECT_EQ(t.h.cycles(), 16 + 8 + 20 + 16 + 12 + 10 + c.tests + 12 + 8 + 20 + 20 + 10 + 16 +
                                    alone);
        EXPECT_TRUE(palette_lo_shows(c.group));
        EXPECT_EQ(state_byte_of(object), 0x20);
    }
}

} // namespace
