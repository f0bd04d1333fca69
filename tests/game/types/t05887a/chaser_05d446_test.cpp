// The circling chaser 0x05D446: its four set-ups, the wait for a near player, the launch, the
// flight's re-aim rhythm, peer check, hits and bounces, and the exit that frees it with its
// companion. The handler takes the draw key from y after every routine.
#include "tests/game/types/t05887a/fixture.h"

using namespace family_05887a_test;

namespace {

constexpr uint32_t table = 0x05D45C;
constexpr uint16_t companion_record = 0x3D60;
constexpr uint16_t burst_record = 0x2720;
constexpr uint32_t companion = child_slot(31);
constexpr uint32_t peer_pool = object_groups[4].first;
constexpr uint16_t seed = 0x2345;

uint16_t random_value(uint32_t n) { return uint16_t(seed - 0x61D7 * n); }

struct Chaser {
    FamilyRom rom = family_rom();
    Chaser() {
        rom.record(companion_record).record(burst_record);
        rom.rom.put16(0x05D922, 0x0C01).put16(0x05D924, 0x0C02); // then 0
        rom.state(table, 0x10, 0x05D6B2).state(table, 0x14, 0x05D92A);
    }
};

// Speed tables whose long k is k whole pixels: a direction d gives x = (d + 2) / 4 and
// y = x + 16 before the speed byte's scale (high nibble 8: x 4, 5: / 2, 4: / 4).
void plant_speed_table(FamilyRom& rom) {
    for (uint32_t k = 0; k < 80; ++k) rom.rom.put32(speed_table + 4 * k, k << 16);
}

// A chaser in `state` with its companion linked, at (200, 100).
void put_chaser(RamView& ram, uint16_t state, uint8_t hit_points = 0) {
    put_object(object, state, hit_points, 200, 100);
    ram.w8(object + slot::flags, 0x61);
    ram.w16(companion + slot::handler_id, child_type);
    ram.w32(object + slot::link, companion);
    ram.w16(object + 0x3A, 0x0101);
    ram.w16(core::random_seed, seed);
    no_players();
}
void run(uint32_t n = 1) {
    for (uint32_t i = 0; i < n; ++i) object_05D446_update(object);
}
uint16_t state() { return ram_read16(object + slot::state); }

// The set-ups spawn the companion, set the flags, speed, heading and orbit radius and step
// the state; a full pool leaves everything as it was.
TEST(Chaser05D446, SetUpsPrepareTheFlight) {
    struct Case {
        uint32_t routine;
        uint16_t state_after;
        uint8_t flags_after, cooldown;
        bool random_heading;
    } cases[] = {{0x05D48C, 12, 0x61, 0x00, true},
                 {0x05D52E, 0x10, 0x61, 0x00, true},
                 {0x05D592, 4, 0x21, 0x1F, false},
                 {0x05D5FA, 12, 0x21, 0x0F, false}};
    for (const Case& c : cases) {
        Chaser ch;
        ch.rom.state(table, 8, c.routine);
        FamilyTest t(ch.rom);
        put_object(object, 8, 0, 200, 100);
        t.h.ram.w8(object + slot::cull_margin, 0x20);
        t.h.ram.w8(object + slot::heading, 0x33);
        t.h.ram.w16(core::random_seed, seed);
        t.h.ram.w16(core::difficulty_offset, 0x0103);
        run();
        EXPECT_EQ(state(), c.state_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(object + slot::flags), c.flags_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(object + 0x4A), c.cooldown);
        EXPECT_EQ(t.h.ram.r16(object + 0x3A), 0x0101);
        EXPECT_EQ(t.h.ram.r8(object + 0x47), 0x57);
        uint8_t heading = c.random_heading ? uint8_t(random_value(1)) : 0x33;
        EXPECT_EQ(t.h.ram.r8(object + slot::heading), heading);
        EXPECT_EQ(t.h.ram.r8(object + 0x45), heading);
        uint32_t calls = c.random_heading ? 2 : 1;
        EXPECT_EQ(t.h.ram.r8(object + 0x48), random_value(calls) & 0x3F);
        EXPECT_EQ(t.h.ram.r16(core::random_seed), random_value(calls));
        uint32_t comp = t.h.ram.r32(object + slot::link);
        EXPECT_EQ(comp, child_slot(31)); // the pool's last slot
        EXPECT_EQ(t.h.ram.r16(comp + slot::state), 0x58);
        EXPECT_EQ(t.h.ram.r8(comp + slot::cull_margin), 0x20);
        EXPECT_EQ(t.h.ram.r16(comp + slot::sprite_code), 0x1213);
        EXPECT_EQ(t.h.ram.r16(comp + 0x30), 0x1F);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 100);
    }
    Chaser ch;
    ch.rom.state(table, 8, 0x05D48C);
    FamilyTest t(ch.rom);
    put_object(object, 8, 0, 200, 100);
    t.h.ram.w16(core::random_seed, seed);
    fill_child_pool();
    run();
    EXPECT_EQ(state(), 8);
    EXPECT_EQ(t.h.ram.r8(object + slot::flags), 0x01);
    EXPECT_EQ(t.h.ram.r16(core::random_seed), seed);
}

// The waiting chaser tests for a player once per pass through its list: one nearer than 192
// (or none at all, distance 0) is aimed at and the flight begins. With an arctangent table
// that gives index 0 below the largest ratio, a player straight right of the chaser is at
// quadrant base 0 + 255 (0x40), the view centre (0, 0) up and left of it at base 3 + 255
// (0x10).
TEST(Chaser05D446, WaitsForAPlayerNearerThan192) {
    struct Case {
        bool player;
        uint16_t dx;
        bool pass_ends, starts;
        uint8_t heading;
    } cases[] = {{true, 191, true, true, 0x40},  {true, 192, true, false, 0},
                 {true, 10, false, false, 0},    {false, 0, true, true, 0x10}};
    for (const Case& c : cases) {
        Chaser ch;
        ch.rom.state(table, 8, 0x05D4EE);
        const uint8_t bases[] = {0x41, 0x81, 0xC1, 0x11};
        for (uint32_t q = 0; q < 4; ++q)
            ch.rom.rom.put8(services::quadrant_base_table + q, bases[q]);
        FamilyTest t(ch.rom);
        put_chaser(t.h.ram, 8);
        if (c.player) put_player(0, uint16_t(200 + c.dx), 100);
        t.h.ram.w16(object + 0x4C, 0);                     // the timer runs out now
        t.h.ram.w16(object + 0x4E, c.pass_ends ? 4 : 0);  // at the list's end, or its start
        run();
        EXPECT_EQ(state(), c.starts ? 0x10 : 8) << c.player << " " << c.dx;
        EXPECT_EQ(t.h.ram.r8(object + 0x45), c.heading) << c.player << " " << c.dx;
        EXPECT_EQ(t.h.ram.r8(object + slot::heading), c.heading);
    }
}

// The launch flies straight, carries the companion and ends on its 32nd (0x1F) or 16th (0x0F)
// run with grid probing on.
TEST(Chaser05D446, LaunchEndsAfterItsCountdown) {
    for (uint8_t countdown : {0x1F, 0x0F}) {
        Chaser ch;
        ch.rom.state(table, 8, 0x05D662);
        FamilyTest t(ch.rom);
        put_chaser(t.h.ram, 8);
        t.h.ram.w8(object + slot::flags, 0x21);
        t.h.ram.w8(object + 0x4A, countdown);
        run(countdown);
        EXPECT_EQ(state(), 8);
        EXPECT_EQ(t.h.ram.r8(object + slot::flags), 0x21);
        EXPECT_EQ(t.h.ram.r16(companion + slot::x), 200);
        EXPECT_EQ(t.h.ram.r16(companion + slot::y), 100);
        EXPECT_EQ(t.h.ram.r16(companion + 0x30), 0x1F);
        run();
        EXPECT_EQ(state(), 0x10) << int(countdown);
        EXPECT_EQ(t.h.ram.r8(object + slot::flags), 0x61);
    }
}

// A chaser with n hit points, hit by damage 1 while the hitter stays linked, loses a point at
// every sixth run and is destroyed by hit n + 1: no more hit checks, state 0x14, exit
// countdown 5 and a burst child.
TEST(Chaser05D446, NHitPointsFallOnHitNPlusOne) {
    for (uint8_t n : {0, 1, 3}) {
        Chaser ch;
        FamilyTest t(ch.rom);
        put_chaser(t.h.ram, 0x10, n);
        link_hitter(object, 0x01, 1);
        for (uint32_t hit = 1; hit <= n; ++hit) {
            run();
            EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), n - hit);
            EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0x0D);
            run(5);
            EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), n - hit);
            EXPECT_EQ(state(), 0x10);
            EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0x0C);
        }
        EXPECT_EQ(children(burst_record), 0u);
        run();
        EXPECT_EQ(state(), 0x14) << int(n);
        EXPECT_EQ(t.h.ram.r16(object + 0x30), 5);
        EXPECT_EQ(t.h.ram.r8(object + slot::flags) & 0x20, 0);
        EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0x0C);
        EXPECT_EQ(children(burst_record), 1u);
        EXPECT_EQ(score_of_player_1(), 0x0100u * (n + 1)) << int(n);
        EXPECT_EQ(sounds(0x3C), n + 1u);
    }
}

// Class 1-3 pushes along the hitter's heading with sound 0x3C, class 4-7 knocks away without
// it; both score and set the hit speed. Class 0 or 8 and above does nothing and the test runs
// again on the next run. The knock turns away from the hitter at (0, 100), straight left of
// the chaser: quadrant base 2 (0) + index 0, + 0x80.
TEST(Chaser05D446, HitClassesPushKnockOrPassOver) {
    struct Case {
        uint8_t hit_class;
        bool hit, sound;
        uint32_t score; // the type's points times 1, 2 or 4 by the hitter's low class bits
    } cases[] = {{0x01, true, true, 0x100},   {0x03, true, true, 0x400},
                 {0x04, true, false, 0},      {0x05, true, false, 0x100},
                 {0x07, true, false, 0x400},  {0x00, false, false, 0},
                 {0x08, false, false, 0},     {0x83, false, false, 0}};
    for (const Case& c : cases) {
        Chaser ch;
        FamilyTest t(ch.rom);
        put_chaser(t.h.ram, 0x10, 5);
        t.h.ram.w8(object + slot::heading, 0x10);
        t.h.ram.w8(object + 0x45, 0x10);
        t.h.ram.w8(object + 0x47, 0x54);
        link_hitter(object, c.hit_class, 1);
        t.h.ram.w8(hitter + slot::heading, 0x90);
        run();
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), c.hit ? 4 : 5) << int(c.hit_class);
        EXPECT_EQ(score_of_player_1(), c.score);
        EXPECT_EQ(sounds(0x3C), c.sound ? 1u : 0u);
        EXPECT_EQ(t.h.ram.r8(object + 0x4A), c.hit ? 5 : 0);
        EXPECT_EQ(t.h.ram.r8(object + 0x47), c.hit ? 0x60 : 0x54);
        uint8_t heading = !c.hit ? 0x10 : c.sound ? 0x90 : 0x80;
        EXPECT_EQ(t.h.ram.r8(object + 0x45), heading) << int(c.hit_class);
        EXPECT_EQ(t.h.ram.r8(object + slot::heading), heading) << int(c.hit_class);
        if (c.hit) continue;
        t.h.ram.w8(hitter + slot::hit_class, 0x01);
        run();
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 4) << int(c.hit_class);
    }
}

// The destroyed chaser flies on, animating on every run, and is freed with its companion on
// the sixth run of the exit.
TEST(Chaser05D446, FreedWithItsCompanionOnExitRunSix) {
    Chaser ch;
    FamilyTest t(ch.rom);
    put_chaser(t.h.ram, 0x14);
    t.h.ram.w16(object + 0x30, 5);
    uint16_t last = 0xFFFF;
    for (uint32_t i = 0; i < 5; ++i) {
        run();
        uint16_t code = t.h.ram.r16(object + slot::sprite_code);
        EXPECT_NE(code, last) << i;
        last = code;
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), own_type);
        EXPECT_EQ(t.h.ram.r16(companion + slot::handler_id), child_type);
    }
    t.h.ram.w16(object + slot::draw_key, 0x0999);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), 0);
    EXPECT_EQ(t.h.ram.r16(companion + slot::handler_id), 0);
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 100); // the key from y follows the free
}

// The re-aim runs on every eighth flight run: the speed back to 0x54 + difficulty and the
// orbit radius word lowered by 0x40, its high byte wrapping from 0 to 0x3F.
TEST(Chaser05D446, ReAimsEveryEighthRun) {
    Chaser ch;
    FamilyTest t(ch.rom);
    put_chaser(t.h.ram, 0x10);
    t.h.ram.w16(core::difficulty_offset, 0x0002);
    t.h.ram.w16(object + 0x48, 0x0100);
    t.h.ram.w8(object + 0x47, 0x60);
    const uint16_t radius[] = {0x00C0, 0x0080, 0x0040, 0x0000, 0x3FC0};
    for (uint16_t r : radius) {
        run(7);
        EXPECT_NE(t.h.ram.r16(object + 0x3A), 0x0101);
        EXPECT_EQ(t.h.ram.r8(object + 0x47), r == 0x00C0 ? 0x60 : 0x56);
        run();
        EXPECT_EQ(t.h.ram.r16(object + 0x3A), 0x0101);
        EXPECT_EQ(t.h.ram.r16(object + 0x48), r);
        EXPECT_EQ(t.h.ram.r8(object + 0x47), 0x56);
    }
    EXPECT_EQ(t.h.ram.r16(object + 0x32), uint16_t(40 * 0x80));
}

// A blocked probe turns heading and aim by the bounce table of the cell's kind and clears the
// probe word; the bounce test then rests for one run.
TEST(Chaser05D446, BouncesByTheCellKindThenRestsOneRun) {
    Chaser ch;
    ch.rom.rom.put32(0x07B36A + 4 * 3, 0x0A9000);
    for (uint32_t i = 0; i < 64; ++i) ch.rom.rom.put8(0x0A9000 + i, uint8_t(0x80 + i));
    FamilyTest t(ch.rom);
    put_chaser(t.h.ram, 0x10);
    t.h.ram.w8(object + slot::heading, 0x10);
    t.h.ram.w8(object + 0x45, 0x10);
    t.h.ram.w16(object + 0x1E, 0x0003);
    run();
    EXPECT_EQ(t.h.ram.r8(object + slot::heading), 0x84); // entry (0x10 + 2) >> 2
    EXPECT_EQ(t.h.ram.r8(object + 0x45), 0x84);
    EXPECT_EQ(t.h.ram.r16(object + 0x1E), 0);
    EXPECT_EQ(t.h.ram.r8(object + 0x4B), 1);
    EXPECT_EQ(t.h.ram.r16(object + 0x3A), 0x0101);
    t.h.ram.w16(object + 0x1E, 0x0003);
    run();
    EXPECT_EQ(t.h.ram.r16(object + 0x1E), 0x0003);
    EXPECT_EQ(t.h.ram.r8(object + 0x4B), 0);
    run();
    EXPECT_EQ(t.h.ram.r16(object + 0x1E), 0);
    EXPECT_EQ(t.h.ram.r8(object + slot::heading), uint8_t(0x80 + ((0x84 + 2) >> 2)));
}

// The peer check (on the re-aim run) turns away from every object of handler id 0x05DC within
// 24 in both axes, in slot order, then rests for seven checks.
TEST(Chaser05D446, TurnsAwayFromNearPeers) {
    Chaser ch;
    FamilyTest t(ch.rom);
    put_chaser(t.h.ram, 0x10);
    t.h.ram.w8(object + slot::heading, 0x20);
    t.h.ram.w8(object + 0x45, 0x20);
    t.h.ram.w16(object + 0x3A, 0x8080); // the next run re-aims and checks
    struct Peer {
        uint32_t n;
        uint16_t handler, x, y;
    } peers[] = {{0, 0x05DC, 223, 77}, {3, 0x05DC, 180, 110}, {5, 0x05DC, 224, 100},
                 {6, 0x05D8, 201, 101}};
    for (const Peer& p : peers) {
        uint32_t s = peer_pool + 0x60 * p.n;
        t.h.ram.fill(s, 0x60, 0);
        t.h.ram.w16(s + slot::handler_id, p.handler);
        t.h.ram.w16(s + slot::x, p.x);
        t.h.ram.w16(s + slot::y, p.y);
    }
    // With the quadrant bases 0 and the arctangent index 0, both peers lie at direction 0 from
    // the chaser: peer 0, 0x20 off the heading 0x20, mirrors it to 0x80 - 0x20; peer 3, 0x60
    // off the new heading, turns it straight away, to 0x80. Peer 5 is 24 off in x, peer 6 of
    // another handler.
    t.h.ram.w16(companion + slot::handler_id, child_type);
    run();
    EXPECT_EQ(t.h.ram.r8(object + 0x38), 7);
    EXPECT_EQ(t.h.ram.r8(object + slot::heading), 0x80);
    // Seven more checks only count the pause down; the eighth scans again.
    for (uint8_t check = 1; check <= 7; ++check) {
        run(8);
        EXPECT_EQ(t.h.ram.r8(object + 0x38), 7 - check) << int(check);
    }
    run(8);
    EXPECT_EQ(t.h.ram.r8(object + 0x38), 7);
}

// The exit flies on with the heading and speed byte it keeps: the velocity and the probe
// offsets (speed byte 0x44) come from the speed tables.
TEST(Chaser05D446, ExitSetsVelocityAndProbeOffsetsFromTheHeading) {
    Chaser ch;
    plant_speed_table(ch.rom);
    FamilyTest t(ch.rom);
    put_chaser(t.h.ram, 0x14);
    t.h.ram.w16(object + 0x30, 5);
    t.h.ram.w8(object + slot::heading, 0x1F); // rounds to 0x20: entry 8
    t.h.ram.w8(object + 0x47, 0x54);
    run();
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0x00040000u);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0x000C0000u);
    EXPECT_EQ(t.h.ram.r8(object + slot::step_xy), 2);
    EXPECT_EQ(t.h.ram.r8(object + slot::step_xy + 1), 6);
}

// The burst child of the destroying hit starts a step along the knock direction (speed byte
// 0x88) from where its record places it.
TEST(Chaser05D446, BurstChildStartsAlongTheKnock) {
    Chaser ch;
    plant_speed_table(ch.rom);
    FamilyTest t(ch.rom);
    put_chaser(t.h.ram, 0x10, 0);
    link_hitter(object, 0x01, 1);
    t.h.ram.w8(hitter + slot::heading, 0x20);
    run();
    uint32_t burst = child_of(burst_record);
    ASSERT_NE(burst, 0u);
    EXPECT_EQ(t.h.ram.r16(burst + slot::x), 200 + 4 * 8);
    EXPECT_EQ(t.h.ram.r16(burst + slot::y), 100 + 4 * 24);
}

// The chaser of the hit test's cases: cooldown `cooldown`, 5 hit points, heading 0x10, hit by a
// hitter of class `cls` (none for 0xFF) at (0, 100) with heading 0x90 and damage 1.
void put_hit_chaser(RamView ram, uint8_t cooldown, uint8_t cls) {
    put_chaser(ram, 0x10, 5);
    ram.w8(object + slot::heading, 0x10);
    ram.w8(object + 0x4A, cooldown);
    if (cls == 0xFF) return;
    link_hitter(object, cls, 1);
    ram.w8(hitter + slot::heading, 0x90);
}

// Each path of the hit test, the score and angle services it calls timed alone on a board set
// up the same. request_sound in a game for an id with a command: three nops 12, tst.w
// game_active 16, bne.w taken 10, tst.w sound_mute 16, bne.w 12, lea $B80.w,a0 8, nop 4, asl.w
// #1,d0 8, move.w 0(a0,d0.w),d0 14, beq.w 12, move.w d0,sound_command_port 16, rts 16: 144.
// subq.b #1,$4A(a0) 16 and bcc.s, taken 10 while the cooldown counts; else 8, clr.b $4A(a0)
// 16, move.l $18(a0),d0 16 and beq.s, taken 10 without a hitter; else 8, movea.l d0,a1 4,
// move.b 6(a1),d0 12, beq.s (taken 10 for class 0; else 8), cmpi.b #8,d0 8, bcc.s (taken 10
// for class 8 and above; else 8), cmpi.b #4,d0 8 and bcc.s. The push (class 1 to 3): bcc.s 8,
// moveq #$3C,d0 4, jsr request_sound 20, jsr award_object_score 20, move.b #$0D,$14(a0),
// move.b #5,$4A(a0), move.b #$60,$47(a0) and move.w #$0101,$3A(a0) 16 each, move.b $25(a1),d0
// 12, move.b d0,$45(a0) and move.b d0,$25(a0) 12 each, bra.s 10 over the knock. The knock
// (class 4 to 7): bcc.s taken 10, jsr award_object_score 20, the same four fields, move.w
// $C(a1),d0 12, move.w 8(a1),d1 12, move.w $C(a0),d2 12, move.w 8(a0),d3 12, jsr
// angle_to_point 20, addi.b #$80,d0 8 and the two heading moves. Then the damage: move.b
// $11(a1),d0 12, sub.b d0,$11(a0) 16, bcs.s 8 with hit points left.
TEST(Chaser05D446, EachPathOfTheHitTestTakesItsInstructionsTime) {
    const uint64_t sound = 144;
    uint64_t score = 0, angle = 0;
    {
        Chaser ch;
        FamilyTest t(ch.rom);
        put_hit_chaser(t.h.ram, 0, 1);
        t.h.mark();
        award_object_score(object);
        score = t.h.cycles();
    }
    {
        Chaser ch;
        FamilyTest t(ch.rom);
        uint32_t d0 = 100, d1 = 0, d3 = 200, d4 = 0, d5 = 0, d6 = 0, a1 = 0, x = 0;
        t.h.mark();
        angle_to_point(d0, d1, 100, d3, d4, d5, d6, a1, x);
        angle = t.h.cycles();
    }
    struct Case {
        const char* path;
        uint8_t cooldown, cls;
        uint64_t cycles;
        uint8_t heading_after;
    };
    const Case cases[] = {
        // 16 + 10
        {"the cooldown counts", 3, 1, 26, 0x10},
        // 16 + 8 + 16 + 16 + 10
        {"no hitter", 0, 0xFF, 66, 0x10},
        // 66 - 10 + 8 + 4 + 12 + 10
        {"class 0", 0, 0, 90, 0x10},
        // 90 - 10 + 8 + 8 + 10
        {"class 8", 0, 8, 106, 0x10},
        // 106 - 10 + 8 + 8 + 8 + 4 + 20 + 20 + 4 * 16 + 12 + 2 * 12 + 10 + 12 + 16 + 8
        {"a push", 0, 1, 310 + sound + score, 0x90},
        // 106 - 10 + 8 + 8 + 10 + 20 + 4 * 16 + 4 * 12 + 20 + 8 + 2 * 12 + 12 + 16 + 8
        {"a knock", 0, 5, 342 + score + angle, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Chaser ch;
        FamilyTest t(ch.rom);
        put_hit_chaser(t.h.ram, c.cooldown, c.cls);
        M68kRegs r{};
        r.a[0] = object;
        t.h.mark();
        stage_object::object_05D446_hit_test(r);
        EXPECT_EQ(t.h.cycles(), c.cycles);
        EXPECT_EQ(t.h.ram.r8(object + slot::heading), c.heading_after);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), c.heading_after == 0x10 ? 5 : 4);
    }
}

} // namespace
