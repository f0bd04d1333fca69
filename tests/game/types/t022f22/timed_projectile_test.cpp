// The timed projectile run by the real group runner: its flight of 24 runs or until hit.
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t022f22/fixture.h"

using namespace t022f22_test;

namespace {

constexpr uint32_t shot = own_slot(0);

// ---------------------------------------------------------------------------------------------
// The timed projectile 0x024EC0.
// ---------------------------------------------------------------------------------------------

constexpr uint32_t projectile_states = 0x024EDC;
constexpr uint32_t projectile_phases = 0x024EFA;
constexpr uint16_t projectile_end_record = 0x2DF0;

// State 0 runs the phases: launch, fly, (skipped), wait, finish.
struct ProjectileRom : FamilyRom {
    ProjectileRom() {
        entry(projectile_states, 0, 0x024EE4);
        entry(projectile_phases, 0, 0x024F0A);
        entry(projectile_phases, 1, 0x024F5E);
        entry(projectile_phases, 2, nothing);
        entry(projectile_phases, 3, 0x024F9C);
        entry(projectile_phases, 4, 0x024FBE);
        record(projectile_end_record);
    }
};

uint32_t put_projectile(FamilyTest& t, uint8_t end_flags) {
    uint32_t a = t.object(0, projectile_type);
    t.h.ram.w16(a + slot::y, 0x0300);
    t.h.ram.w16(a + slot::sprite_code, 0x0A00);
    t.h.ram.w16(a + 0x3C, 0x0B00);
    t.h.ram.w8(a + 0x36, end_flags);
    return a;
}

TEST(TimedProjectile, FliesTwentyFourRunsOrUntilHitThenWaitsEightAndEnds) {
    ProjectileRom r;
    // The flight ends in the fly run `ends` after the launch; hit_at 0: no hit.
    struct Case {
        int hit_at, ends;
        uint8_t end_flags;
        uint32_t spawned;
    } cases[] = {{0, 24, 0x01, 1}, {1, 1, 0x00, 0}, {10, 10, 0x01, 1}};
    for (const Case& c : cases) {
        FamilyTest t(r);
        put_projectile(t, c.end_flags);
        t.frame(); // the launch
        EXPECT_EQ(t.h.ram.r8(shot + 0x31), 24);
        EXPECT_EQ(t.h.ram.r8(shot + slot::flags) & slot_flag::hit_checks, slot_flag::hit_checks);
        for (int run = 1; run < c.ends; ++run) {
            if (run == c.hit_at) link_hitter(shot, 1, 1);
            t.frame();
            ASSERT_EQ(t.h.ram.r8(shot + 0x38), 1) << "fly run " << run;
        }
        if (c.ends == c.hit_at) link_hitter(shot, 1, 1);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(shot + 0x38), 3) << c.hit_at;
        EXPECT_EQ(t.h.ram.r8(shot + 0x31), 8);
        if (c.hit_at) {
            EXPECT_EQ(t.h.ram.r32(shot + slot::hit_partner), hitter) << "left set";
        }
        t.frames(7);
        EXPECT_EQ(t.h.ram.r8(shot + 0x38), 3);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(shot + 0x38), 4);
        EXPECT_NE(t.h.ram.r16(shot), 0);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(shot), 0) << "freed";
        EXPECT_EQ(children(projectile_end_record), c.spawned);
    }
}

TEST(TimedProjectile, SpriteCodesChangePlacesEveryFourthRunAndTheStateWraps) {
    ProjectileRom r;
    FamilyTest t(r);
    // State low byte 0x40: 0x40 x 4 wraps to offset 0, the phase runner.
    put_projectile(t, 0);
    t.h.ram.w16(shot + slot::state, 0x0040);
    uint16_t seen[8];
    for (uint16_t& s : seen) {
        t.frame();
        s = t.h.ram.r16(shot + slot::sprite_code);
    }
    const uint16_t expected[8] = {0x0A00, 0x0A00, 0x0A00, 0x0B00, 0x0B00, 0x0B00, 0x0B00, 0x0A00};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(seen[i], expected[i]) << "run " << i + 1;
    EXPECT_EQ(t.h.ram.r8(shot + 0x33), 8);
    EXPECT_EQ(t.h.ram.r16(shot + slot::draw_key), 0x0300) << "key from y in every run";
}

// 0x024FBE alone, with its end flag set on a free pool and on a full one, and with the flag
// clear: the run less its spawn replayed alone (service_calls.h) is its own instructions.
// bclr #0,$36(a0) 20; beq.s 8 (the bit was set) or 10 (clear, taken past the spawn); with the
// bit set move.w #$2DF0,d0 8 and jsr spawn_child_object 20, no branch after it; clr.w (a0) 12;
// rts 16.
TEST(TimedProjectile, FinishTakesItsInstructionsTimeWithAndWithoutRoomForTheEndObject) {
    ProjectileRom rom;
    struct Case {
        uint8_t end_flags;
        bool full;
        int64_t own;
    } cases[] = {
        {0x01, false, 20 + 8 + 8 + 20 + 12 + 16}, // 84
        {0x01, true, 20 + 8 + 8 + 20 + 12 + 16},  // 84
        {0x00, false, 20 + 10 + 12 + 16},         // 58
    };
    for (const Case& c : cases) {
        auto with_board = [&](auto run) {
            FamilyTest t(rom);
            put_projectile(t, c.end_flags);
            for (uint32_t n = 0; c.full && n < 32; ++n) t.h.ram.w16(child_slot(n), child_type);
            run(t.h);
        };
        int64_t own = service_calls::own_cycles(with_board, 0x024FBE, shot,
                                                [&](service_calls::Replay& calls) {
            if (c.end_flags & 0x01) calls.spawn(projectile_end_record, shot);
        });
        EXPECT_EQ(own, c.own) << int(c.end_flags) << " " << c.full;
    }
}

} // namespace
