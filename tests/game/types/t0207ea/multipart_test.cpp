// The multi-part enemy and its parts: the strength steps and the set-up, the damage phases, the
// run sides and the clamps at the band edges, the dive path by the angle, the fan of three
// shots, the column's end and the round's end by the part that follows the wreck.
#include "tests/game/types/t0207ea/fixture.h"

#include "board/registry.h"

#include "game/flow/flow.h"

using namespace t0207ea_test;

namespace {

constexpr uint32_t body = own_slot(0);
constexpr uint32_t player_1 = 0xFEC620;
// Fields of the body.
constexpr uint32_t body_state = 0x30, step_timer = 0x32, path_select = 0x34, damage_phase = 0x3A;
constexpr uint32_t phase_threshold = 0x3D, flash_count = 0x40, full_hit_points = 0x45;
constexpr uint32_t part_signals = 0x4F;
constexpr uint32_t multipart_flags = 0xFF299A, end_flags = 0xFF2A0C, big_hit_points = 0xFEC070;
constexpr uint32_t left_run = 0x020924, right_run = 0x020942;

struct BodyRom : FamilyRom {
    BodyRom() {
        rom.put8(0x020824, 200); // hit points at difficulty 0
        record(0x26D0, 0, 0, part_02100C_type, 0);
        record(0x3990, 0, 0, part_021728_type, 0);
        record(0x2570, 0, 0, drop_type, 0);
        record(0x2450);
        record(0x3900);
        // Angles: the arctan table of the angle tests; quadrant bases set per test.
        for (uint32_t i = 0; i < 64; ++i)
            rom.put16(services::arctan_table + 2 * i,
                      (i % 2 == 0 && i > 0) ? uint16_t(i * 256) : 0x7777);
        // Run tables: every frame lasts 3 calls and steps 4 pixels (left table -4).
        for (uint32_t f = 0; f < 6; ++f) {
            rom.put16(left_run + 4 * f, 3).put16(left_run + 4 * f + 2, uint16_t(-4));
            rom.put16(right_run + 4 * f, 3).put16(right_run + 4 * f + 2, 4);
        }
    }
};

void put_body(RamView ram, uint16_t state, uint8_t hit_points = 200, uint16_t x = 500) {
    ram.fill(body, 0x60, 0);
    ram.w16(body + slot::handler_id, multipart_type);
    ram.w16(body + body_state, state);
    ram.w8(body + slot::hit_points, hit_points);
    ram.w8(body + full_hit_points, hit_points);
    ram.w8(body + phase_threshold, hit_points >> 1);
    ram.w16(body + slot::x, x);
    ram.w16(body + slot::y, 0x600);
}

void put_player(RamView ram, uint16_t x, uint16_t y) {
    ram.w8(players::active_players_mask, 1);
    ram.w16(player_1 + slot::handler_id, 4);
    ram.w16(player_1 + slot::x, x);
    ram.w16(player_1 + slot::y, y);
}

// The first slot of the own pool holding `type`, or 0.
uint32_t own_of(uint16_t type, uint32_t from = 0) {
    for (uint32_t i = from; i < 24; ++i)
        if (ram_read16(own_slot(i)) == type) return own_slot(i);
    return 0;
}

TEST(MultipartEnemy, StrengthStepsByPlayerCountAndTheFivePartsOfTheSetUp) {
    BodyRom r;
    FamilyTest t(r);
    struct Case {
        uint16_t players;
        uint8_t hit_points;
    } cases[] = {{0, 255}, {1, 200}, {2, 250}, {3, 44}};
    for (const Case& c : cases) {
        t.h.ram.fill(own_first, 24 * 0x60, 0);
        put_body(t.h.ram, 0, 0);
        t.h.ram.w16(players::active_player_count, c.players);
        t.h.ram.w8(multipart_flags, 0xFF);
        t.h.ram.w8(end_flags, 0xFF);
        t.h.ram.w8(body + slot::flags, 0xFF);
        t.frame();
        SCOPED_TRACE(c.players);
        EXPECT_EQ(t.h.ram.r8(body + slot::hit_points), c.hit_points);
        EXPECT_EQ(t.h.ram.r8(body + full_hit_points), c.hit_points);
        EXPECT_EQ(t.h.ram.r8(body + phase_threshold), c.hit_points >> 1);
        EXPECT_EQ(t.h.ram.r8(big_hit_points), c.hit_points);
        EXPECT_EQ(t.h.ram.r16(body + body_state), 4);
        EXPECT_EQ(t.h.ram.r8(body + slot::sprite_attr), 0x8D);
        EXPECT_EQ(t.h.ram.r8(body + slot::flags) & slot_flag::hit_checks, 0);
        EXPECT_EQ(t.h.ram.r8(multipart_flags), 0);
        EXPECT_EQ(t.h.ram.r8(end_flags), 0);
    }
    uint32_t first = own_of(part_02100C_type);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(t.h.ram.r16(first + slot::x), 500 - 16);
    EXPECT_EQ(t.h.ram.r32(first + slot::link), body);
    // The four parts of record 0x3990, spawned from the pool's last slot backwards.
    uint32_t striker = own_slot(23), follower = own_slot(22), trail_a = own_slot(21),
             trail_b = own_slot(20);
    for (uint32_t p : {striker, follower, trail_a, trail_b}) {
        EXPECT_EQ(t.h.ram.r16(p), part_021728_type);
        EXPECT_EQ(t.h.ram.r32(p + slot::link), body);
    }
    EXPECT_EQ(t.h.ram.r8(striker + slot::hit_points), 7);
    EXPECT_EQ(t.h.ram.r8(striker + slot::owner_players), 0x0C);
    EXPECT_EQ(t.h.ram.r16(follower + 0x30), 12);
    EXPECT_EQ(t.h.ram.r16(follower + slot::sprite_code), 0x0DBF);
    EXPECT_EQ(t.h.ram.r16(trail_a + 0x30), 4);
    EXPECT_EQ(t.h.ram.r16(trail_b + 0x32), 2);
    EXPECT_EQ(t.h.ram.r8(trail_b + slot::sprite_attr), 0x8D);
}

TEST(MultipartEnemy, ThresholdsAtHalfThenAQuarterAndTheLastHitDestroys) {
    BodyRom r;
    FamilyTest t(r);
    put_body(t.h.ram, 124);
    t.h.ram.w16(player_1 + slot::handler_id, 4);
    t.h.ram.w8(player_1 + slot::flags, 0x69);
    auto hit = [&](uint8_t damage) {
        t.h.ram.w8(body + flash_count, 0);
        t.h.ram.w16(body + body_state, 124);
        link_hitter(body, 1, damage);
        t.frame();
    };
    hit(100); // 100 left: not below half
    EXPECT_EQ(t.h.ram.r16(body + damage_phase), 0);
    EXPECT_EQ(t.h.ram.r8(body + flash_count), 0x20);
    EXPECT_EQ(sounds(0x5B), 1u);
    EXPECT_EQ(score_of_player_1(), 0x100u);
    hit(1); // 99
    EXPECT_EQ(t.h.ram.r16(body + damage_phase), 4);
    EXPECT_EQ(t.h.ram.r8(body + phase_threshold), 50);
    EXPECT_EQ(t.h.ram.r16(body + step_timer), 16);
    ASSERT_NE(child_of(0x2450), 0u);
    EXPECT_EQ(t.h.ram.r16(child_of(0x2450) + slot::y), 0x600 + 48);
    hit(49); // 50 left: not below a quarter
    EXPECT_EQ(t.h.ram.r16(body + damage_phase), 4);
    hit(1); // 49
    EXPECT_EQ(t.h.ram.r16(body + damage_phase), 8);
    EXPECT_EQ(t.h.ram.r16(body + body_state), 80);
    EXPECT_EQ(t.h.ram.r8(body + flash_count), 0x80);
    EXPECT_EQ(t.h.ram.r16(body + slot::sprite_code), 0x02D3);
    hit(48); // one point less than left: 1 hit point and nothing else
    EXPECT_EQ(t.h.ram.r8(body + slot::hit_points), 1);
    EXPECT_EQ(t.h.ram.r16(body + damage_phase), 8);
    hit(1); // equal: destroyed
    EXPECT_EQ(t.h.ram.r8(body + slot::hit_points), 0);
    EXPECT_EQ(t.h.ram.r16(body + damage_phase), 12);
    EXPECT_EQ(t.h.ram.r16(body + body_state), 112);
    EXPECT_EQ(t.h.ram.r16(body + step_timer), 64);
    EXPECT_EQ(t.h.ram.r16(body + slot::sprite_code), 0x022C);
    EXPECT_EQ(t.h.ram.r8(end_flags) & 1, 1);
    EXPECT_EQ(t.h.ram.r16(flow::timer_frame_count), 0x7FFF);
    EXPECT_EQ(t.h.ram.r8(player_1 + slot::flags), 0x49);
    EXPECT_EQ(sounds(0x53), 1u);
    EXPECT_EQ(t.h.ram.r8(big_hit_points), 0);
    // After the destruction a hit still flashes and scores, and changes no hit points.
    hit(5);
    EXPECT_EQ(t.h.ram.r8(body + slot::hit_points), 0);
    EXPECT_EQ(t.h.ram.r8(body + flash_count), 0x20);
    // A hitter of class 0 or 8 does nothing at all.
    for (uint8_t c : {0, 8}) {
        t.h.ram.w8(body + flash_count, 0);
        link_hitter(body, c, 1);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(body + flash_count), 0) << int(c);
    }
    // Classes 1 to 7 strike: the last of them flashes, the first past them does not.
    const struct {
        uint8_t hit_class, flash;
    } edges[] = {{7, 0x20}, {8, 0}};
    for (const auto& e : edges) {
        t.h.ram.w8(body + flash_count, 0);
        link_hitter(body, e.hit_class, 1);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(body + flash_count), e.flash) << int(e.hit_class);
    }
}

// A hit of no damage by the phase: tst.w d0 4, then beq.s taken 10 to the first phase's arm,
// or not taken 8 and cmpi.w #4,d0 8 with its beq.s, then cmpi.w #8,d0 8 with its beq.s; an arm
// is bsr.w 18, its phase and bra.s 10 back to the copy of the hit points. The first two
// phases: sub.b d1,$11(a0) 16; move.b $3D(a0),d0 12; cmp.b $11(a0),d0 12; bls.s taken 10; rts
// 16 (66); the last: sub.b d1,$11(a0) 16; cmp.b d1,d2 4; bcs.s taken 10; rts 16 (46). Phase 12
// is none of the three and falls through its last beq.s to the copy; the rest of the frame is
// the same for every phase.
TEST(MultipartEnemy, EachPhasesArmJumpsBackToTheCopyOfTheHitPoints) {
    struct Case {
        uint16_t phase;
        uint64_t choice;
    } cases[] = {{12, 4 + 8 + 8 + 8 + 8 + 8},
                 {0, 4 + 10 + 18 + 66 + 10},
                 {4, 4 + 8 + 8 + 10 + 18 + 66 + 10},
                 {8, 4 + 8 + 8 + 8 + 8 + 10 + 18 + 46 + 10}};
    uint64_t rest = 0;
    for (const Case& c : cases) {
        BodyRom r;
        FamilyTest t(r);
        put_body(t.h.ram, 124);
        t.h.ram.w16(body + damage_phase, c.phase);
        link_hitter(body, 1, 0);
        t.h.mark();
        t.frame();
        if (c.phase == 12) rest = t.h.cycles() - c.choice;
        EXPECT_EQ(t.h.cycles(), rest + c.choice) << c.phase;
        EXPECT_EQ(t.h.ram.r8(body + flash_count), 0x20) << c.phase;
        EXPECT_EQ(t.h.ram.r8(body + slot::hit_points), 200) << c.phase;
        EXPECT_EQ(t.h.ram.r16(body + damage_phase), c.phase) << c.phase;
    }
}

TEST(MultipartEnemy, WhileTheFlashRunsNoHitIsTaken) {
    BodyRom r;
    FamilyTest t(r);
    put_body(t.h.ram, 124);
    std::vector<int> hp;
    for (int frame = 0; frame < 35; ++frame) {
        link_hitter(body, 1, 1);
        t.frame();
        hp.push_back(t.h.ram.r8(body + slot::hit_points));
    }
    EXPECT_EQ(hp[0], 199);
    EXPECT_EQ(hp[32], 199) << "32 frames of flash";
    EXPECT_EQ(hp[33], 198);
    EXPECT_EQ(t.h.ram.r8(body + slot::sprite_attr), 0x8D ^ 0x08);
}

TEST(MultipartEnemy, RunSideByTheNearestPlayerAndTheBodysX) {
    BodyRom r;
    FamilyTest t(r);
    struct Case {
        uint16_t body_x, player_x;
        bool right;
    } cases[] = {{432, 300, true}, {433, 300, false}, {575, 600, true},
                 {576, 600, false}, {500, 500, true}, {576, 576, false}};
    for (const Case& c : cases) {
        put_body(t.h.ram, 4, 200, c.body_x);
        put_player(t.h.ram, c.player_x, 0x600);
        t.h.ram.w8(flow::script_end_flag, 0xFF);
        t.frame();
        SCOPED_TRACE(testing::Message() << c.body_x << " " << c.player_x);
        EXPECT_EQ(t.h.ram.r16(body + body_state), c.right ? 20 : 16);
        EXPECT_EQ(t.h.ram.r32(body + slot::vel_x), c.right ? 0x000A0000u : 0xFFFE0000u);
        EXPECT_EQ(t.h.ram.r8(body + slot::step_xy), c.right ? 0x20 : 0xE0);
        EXPECT_EQ(t.h.ram.r16(body + step_timer), 10);
        EXPECT_EQ(t.h.ram.r16(body + slot::sprite_code), 0x220);
        EXPECT_EQ(t.h.ram.r8(body + slot::flags) & slot_flag::hit_checks, slot_flag::hit_checks);
        EXPECT_EQ(t.h.ram.r16(core::boss_gauge_value), 200);
    }
}

TEST(MultipartEnemy, BandEdgesClampTheRunAndTheReturnRunTestsAt0x1D0ButPutsIt0x1C0) {
    struct Case {
        uint16_t state, x;
        int16_t step;
        uint16_t x_after;
        bool clamped;
    } cases[] = {{16, 0x1C0, -0x10, 0x1C0, false}, {16, 0x1C0, -0x11, 0x1B0, true},
                 {36, 0x1E0, -0x10, 0x1E0, false}, {36, 0x1E0, -0x11, 0x1C0, true},
                 {16, 0x230, 0x0F, 0x230, false},  {16, 0x230, 0x10, 0x240, true},
                 {40, 0x230, 0x10, 0x240, true}};
    for (const Case& c : cases) {
        BodyRom r;
        uint32_t table = c.state == 40 ? right_run : left_run;
        r.rom.put16(table + 8, 7).put16(table + 10, uint16_t(c.step));
        FamilyTest t(r);
        put_body(t.h.ram, c.state, 200, c.x);
        put_player(t.h.ram, 0x200, 0x600);
        t.h.ram.w16(body + slot::sprite_code, 0x221);
        t.h.ram.w16(body + path_select, 0x0104);
        t.frame();
        SCOPED_TRACE(testing::Message() << c.state << " " << c.step);
        EXPECT_EQ(t.h.ram.r16(body + slot::x), c.x_after);
        if (c.clamped) {
            EXPECT_EQ(t.h.ram.r16(body + path_select), 0);
            EXPECT_EQ(t.h.ram.r16(body + slot::sprite_code), 0x220) << "a new run";
        } else {
            EXPECT_EQ(t.h.ram.r16(body + slot::vel_x), uint16_t(c.step));
            EXPECT_EQ(t.h.ram.r16(body + step_timer), 7);
            EXPECT_EQ(t.h.ram.r16(body + slot::sprite_code), 0x222);
            EXPECT_EQ(t.h.ram.r8(body + part_signals) & 3, 3);
        }
    }
}

// The angle's tests: cmpi.b #112,d0 8 and bcs.s, taken 10 or not 8; past 112 cmpi.b #144,d0 8
// and its bcs.s. The frame's other cycles do not depend on the angle, so each case's frame
// differs from the first case's by its compares' time less the first case's.
TEST(MultipartEnemy, DivePathByTheAngleToTheNearestPlayer) {
    struct Case {
        uint8_t angle;
        uint16_t path;
        uint64_t compares;
    } cases[] = {{111, 4, 8 + 10},         {112, 2, 8 + 8 + 8 + 10}, {143, 2, 8 + 8 + 8 + 10},
                 {144, 0, 8 + 8 + 8 + 8}, {0, 4, 8 + 10},            {255, 0, 8 + 8 + 8 + 8}};
    uint64_t first = 0;
    for (const Case& c : cases) {
        BodyRom r;
        // A player level with the body and to its right: the direction is quadrant base 0 - 1.
        r.rom.put8(services::quadrant_base_table, uint8_t(c.angle + 1));
        FamilyTest t(r);
        put_body(t.h.ram, 64);
        put_player(t.h.ram, 560, 0x600);
        uint64_t before = t.h.cycles();
        t.frame(); // the attack choice fires at once and aims the dive (phase 0)
        uint64_t spent = t.h.cycles() - before;
        if (&c == &cases[0]) first = spent;
        EXPECT_EQ(spent - first, c.compares - cases[0].compares) << int(c.angle);
        EXPECT_EQ(t.h.ram.r16(body + path_select), c.path) << int(c.angle);
        EXPECT_EQ(t.h.ram.r16(body + body_state), 24);
        EXPECT_EQ(t.h.ram.r16(body + step_timer), 8);
    }
}

TEST(MultipartDrops, TheFanReleasesShotsAtBaseMinus32Minus16AndZero) {
    for (uint16_t slots : {24, 2}) {
        BodyRom r;
        put_pool(r.rom, own_pool, own_first, slots, 0x60);
        FamilyTest t(r);
        t.h.ram.w16(body + slot::handler_id, drop_type);
        t.h.ram.w8(body + 0x3F, 0x50);
        int calls = 0;
        while (t.h.ram.r16(body) == drop_type && calls < 40) {
            t.frame();
            ++calls;
        }
        SCOPED_TRACE(slots);
        EXPECT_EQ(calls, 21);
        std::vector<uint16_t> directions;
        for (uint32_t i = 1; i < slots; ++i)
            if (t.h.ram.r16(own_slot(i)) == drop_type)
                directions.push_back(t.h.ram.r16(own_slot(i) + 0x34));
        if (slots == 24) {
            EXPECT_EQ(directions, (std::vector<uint16_t>{0x30, 0x40, 0x50}));
        } else {
            EXPECT_EQ(directions, (std::vector<uint16_t>{0x30})) << "a full pool ends the fan";
        }
        EXPECT_EQ(sounds(0x52), 1u);
        EXPECT_EQ(sounds(0x50), 1u);
    }
}

// The slot the base's +0x44 names is freed whatever it holds now: its own head, another type,
// or a head of the type linked to another base.
TEST(MultipartDrops, TheRiseFreesTheSlotItsHeadWordNamesWhateverItHolds) {
    BodyRom r;
    FamilyTest t(r);
    const uint32_t base = own_slot(0), head = child_slot(5); // the head is not walked here
    for (int k = 0; k < 3; ++k) {
        t.h.ram.fill(own_first, 24 * 0x60, 0);
        t.h.ram.w16(base + slot::handler_id, drop_type);
        t.h.ram.w16(base + 0x30, 32);
        t.h.ram.w16(base + slot::y, 0x5E7);
        t.h.ram.w32(base + 0x44, head);
        t.h.ram.w16(head + slot::handler_id, k == 1 ? 0x0070 : drop_type);
        t.h.ram.w16(head + 0x30, 44);
        t.h.ram.w32(head + slot::link, k == 2 ? own_slot(9) : base);
        t.frame(); // the pulse countdown starts at 0: y goes to 0x5DF, below the top
        EXPECT_EQ(t.h.ram.r16(base), 0) << k;
        EXPECT_EQ(t.h.ram.r16(head), 0) << k;
    }
}

// The following part compares its state with 16 (cmpi.w #16,d0) and branches past its jump
// table with bhi.s when it is above (unsigned); at 16 it runs the table (move.w 6(pc,d0.w),d0;
// jmp 2(pc,d0.w)) to the end of round, whose countdown still runs (subq.w #1,$48(a0); bcc.s;
// rts). The rest of the call is the same in every case.
TEST(MultipartParts, TheFollowingPartsStateAbove16SkipsItsJumpTable) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk update = m68k_registry_lookup(0x02100C);
    ASSERT_NE(update, nullptr);
    struct Case {
        uint16_t state;
        uint32_t branch_and_case;
    };
    const Case cases[] = {
        {20, 10},
        {0x8000, 10}, // above 16 unsigned
        {16, 8 + 14 + 14 + 18 + 16 + 10 + 16},
    };
    // Common to every case: movea.l $40(a0),a1 16; move.w $30(a0),d0 12; cmpi.w #16,d0 8; then
    // jsr set_draw_key_from_y 20 (move.w $C(a0),d6 12; andi.w #$FFF,d6 8; move.w $14(a0),d7 12;
    // andi.w #$6000,d7 8; or.w d6,d7 4; move.w d7,$12(a0) 12; rts 16) and the rts 16.
    const uint64_t rest = 16 + 12 + 8 + (20 + 12 + 8 + 12 + 8 + 4 + 12 + 16) + 16;
    for (const Case& c : cases) {
        BodyRom r;
        FamilyTest t(r);
        const uint32_t part = own_slot(0);
        t.h.ram.w16(part + slot::handler_id, part_02100C_type);
        t.h.ram.w16(part + 0x30, c.state);
        t.h.ram.w16(part + 0x48, 5); // the end of round's countdown, not run out
        t.h.ram.w32(part + slot::link, child_slot(0));
        M68kRegs regs{};
        regs.a[0] = part;
        t.h.mark();
        update(regs);
        uint64_t took = t.h.cycles();
        EXPECT_EQ(t.h.ram.r16(part + 0x48), c.state == 16 ? 4 : 5) << c.state;
        EXPECT_EQ(took, rest + c.branch_and_case) << c.state;
    }
}

TEST(MultipartParts, TheFollowingPartEndsTheRoundOnThe17thCallAfterTheWreckEnds) {
    for (bool full : {false, true}) {
        BodyRom r;
        if (full) put_pool(r.rom, child_pool, child_first, 1, 0x60);
        FamilyTest t(r);
        const uint32_t wreck = child_slot(0); // not walked; fills a one-slot pool
        t.h.ram.w16(wreck + slot::handler_id, multipart_type);
        t.h.ram.w16(wreck + damage_phase, 12);
        t.h.ram.w16(wreck + slot::sprite_code, 0x22F);
        const uint32_t part = own_slot(0);
        t.h.ram.w16(part + slot::handler_id, part_02100C_type);
        t.h.ram.w16(part + 0x30, 4);
        t.h.ram.w32(part + slot::link, wreck);
        t.frame(); // phase 12: the wreck is followed from now on
        EXPECT_EQ(t.h.ram.r16(part + 0x30), 12);
        t.h.ram.w8(wreck + part_signals, 0x80);
        t.frame(); // sees bit 7
        EXPECT_EQ(t.h.ram.r16(part + 0x30), 16);
        t.frames(16);
        EXPECT_EQ(t.h.ram.r8(flow::round_flags) & 1, 0) << full;
        t.frame(); // the 17th call
        EXPECT_EQ(t.h.ram.r8(flow::round_flags) & 1, 1) << full;
        EXPECT_EQ(t.h.ram.r16(part + slot::sprite_code), 0x0252);
        EXPECT_EQ(child_of(0x3900) != 0, !full);
    }
}

TEST(MultipartParts, TrailImagesShowEverySecondCallAndHideAtAnEmptyRecord) {
    BodyRom r;
    r.rom.put16(0x0217F0, 12); // lag of selector 0: record 2
    FamilyTest t(r);
    const uint32_t image = own_slot(0), enemy = child_slot(0);
    t.h.ram.w16(image + slot::handler_id, part_021728_type);
    t.h.ram.w16(image + 0x30, 4);
    t.h.ram.w32(image + slot::link, enemy);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(image + 0x30), 4) << "no trail recorded";
    t.h.ram.w8(multipart_flags, 0x08);
    for (uint32_t k = 0; k < 16; ++k) {
        t.h.ram.w16(0xFF299C + 6 * k, uint16_t(100 + k));
        t.h.ram.w16(0xFF299E + 6 * k, 200);
        t.h.ram.w16(0xFF29A0 + 6 * k, uint16_t(0x500 + k));
    }
    t.frame(); // takes its lag
    EXPECT_EQ(t.h.ram.r16(image + 0x30), 8);
    std::vector<uint16_t> shown;
    for (int i = 0; i < 4; ++i) {
        t.frame();
        shown.push_back(t.h.ram.r16(image + slot::sprite_code));
    }
    EXPECT_EQ(shown, (std::vector<uint16_t>{0x502, 0, 0x502, 0}));
    EXPECT_EQ(t.h.ram.r16(image + slot::x), 102);
    t.h.ram.w16(0xFF299C + 12, 0);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(image + 0x30), 4);
    EXPECT_EQ(t.h.ram.r16(image + slot::sprite_code), 0);
}

} // namespace
