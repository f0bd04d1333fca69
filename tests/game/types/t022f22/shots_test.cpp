// The family's shots run by the real group runner: the timed projectile's flight of 24 runs or
// until hit, the directional shot's 40 frames or its impact when blocked, and the ranged shot's
// flight time, draw key and burst.
#include "tests/game/types/t022f22/fixture.h"

using namespace t022f22_test;

namespace {

// Takes three kinds of shot through their whole life, one object at a time in slot 0 of the
// runner's group 2. For each kind a ROM struct plants the handler's jump and data tables, a put
// function clears the slot and sets the starting bytes, and the tests run frames and read the slot
// back. The type word at the slot's start is the sign of life: it reads 0 once the shot is freed.
// Offsets such as 0x31, 0x36 and 0x3C change meaning with the type, so a byte known from one shot
// must not be carried over to another.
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
        // No test expects phase 2: the flight goes from 1 straight to 3. The entry still names a
        // routine that returns.
        entry(projectile_phases, 2, nothing);
        entry(projectile_phases, 3, 0x024F9C);
        entry(projectile_phases, 4, 0x024FBE);
        // The end object's record has to be in the image for the finish phase to spawn it.
        record(projectile_end_record);
    }
};

uint32_t put_projectile(FamilyTest& t, uint8_t end_flags) {
    uint32_t a = t.object(0, projectile_type);
    t.h.ram.w16(a + slot::y, 0x0300);
    t.h.ram.w16(a + slot::sprite_code, 0x0A00);
    // The second sprite code, which trades places with the one in sprite_code during the run.
    t.h.ram.w16(a + 0x3C, 0x0B00);
    // Bit 0 asks for the end object when the shot finishes; with 0 the shot ends without one.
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
        // The hitter is linked just before the frame that should end the flight, so that same run
        // has to notice it.
        if (c.ends == c.hit_at) link_hitter(shot, 1, 1);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(shot + 0x38), 3) << c.hit_at;
        EXPECT_EQ(t.h.ram.r8(shot + 0x31), 8);
        // The run that ends the flight does not clear the partner, so it can still be read in the
        // wait phase.
        if (c.hit_at) {
            EXPECT_EQ(t.h.ram.r32(shot + slot::hit_partner), hitter) << "left set";
        }
        // The wait was loaded with 8 by the run that ended the flight: seven frames leave 1, and
        // the eighth moves on to phase 4.
        t.frames(7);
        EXPECT_EQ(t.h.ram.r8(shot + 0x38), 3);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(shot + 0x38), 4);
        EXPECT_NE(t.h.ram.r16(shot), 0);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(shot), 0) << "freed";
        // Counted after the finish frame, since the end object is spawned in the same run that
        // frees the shot.
        EXPECT_EQ(children(projectile_end_record), c.spawned);
    }
}

TEST(TimedProjectile, SpriteCodesChangePlacesEveryFourthRunAndTheStateWraps) {
    ProjectileRom r;
    FamilyTest t(r);
    // State low byte 0x40: 0x40 x 4 wraps to offset 0, the phase runner.
    put_projectile(t, 0);
    // The offset is kept in a byte: 0x40 x 4 = 0x100, which leaves 0x00. Set after put_projectile,
    // which writes state 0.
    t.h.ram.w16(shot + slot::state, 0x0040);
    uint16_t seen[8];
    for (uint16_t& s : seen) {
        t.frame();
        s = t.h.ram.r16(shot + slot::sprite_code);
    }
    // The run counter at 0x33 starts at 0 and the codes trade places when it reaches a multiple of
    // 4. Run 4 therefore already shows 0x0B00, and run 8 brings 0x0A00 back.
    const uint16_t expected[8] = {0x0A00, 0x0A00, 0x0A00, 0x0B00, 0x0B00, 0x0B00, 0x0B00, 0x0A00};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(seen[i], expected[i]) << "run " << i + 1;
    EXPECT_EQ(t.h.ram.r8(shot + 0x33), 8);
    EXPECT_EQ(t.h.ram.r16(shot + slot::draw_key), 0x0300) << "key from y in every run";
}

// ---------------------------------------------------------------------------------------------
// The directional shot 0x02568C.
// ---------------------------------------------------------------------------------------------

constexpr uint32_t dshot_phases = 0x0256A8;
constexpr uint32_t ready_script = 0x0256CE;
constexpr uint32_t impact_script = 0x0259D4;
constexpr uint32_t ready_sprites = 0x0257DA;
constexpr uint32_t impact_sprites = 0x025ABE;
constexpr uint32_t probe_table = 0x025716;
constexpr uint32_t flight_lists = 0x0258C8;
constexpr uint32_t shift_table = 0x025A20;
constexpr uint8_t direction = 5;

// Ready: probe set-up (wait 1), launch; impact: shift (wait 1), expire. Sprite lists of
// direction 5 with words 0x100 + i (ready) and 0x200 + i (impact).
struct DirectionalRom : FamilyRom {
    DirectionalRom() {
        entry(dshot_phases, 0, 0x0256B4);
        entry(dshot_phases, 1, 0x02589A);
        entry(dshot_phases, 2, 0x0259B0);
        entry(ready_script, 0, 0x0256E6);
        entry(ready_script, 1, 0x02574E);
        // The launch in step 1 leaves the script, so these steps are reached only when a test
        // plants the step byte.
        for (uint32_t s = 2; s < 8; ++s) entry(ready_script, s, nothing);
        entry(impact_script, 0, 0x0259EC);
        entry(impact_script, 1, 0x025A78);
        entry(ready_sprites, direction, 0x070000);
        entry(impact_sprites, direction, 0x070100);
        for (uint16_t i = 0; i < 4; ++i) {
            rom.put16(0x070000 + 2 * i, uint16_t(0x100 + i));
            rom.put16(0x070100 + 2 * i, uint16_t(0x200 + i));
        }
        rom.put8(probe_table + 2 * direction, 3);    // y
        rom.put8(probe_table + 2 * direction + 1, 0xFB); // x: -5
        entry(flight_lists, direction, 0x070200);
        rom.put16(0x070200, 0x0300).put16(0x070202, 0x0301);
        // For direction 5 the pair is at 0x025A20 + 4 x 5 = 0x025A34, with dy in the first word
        // and dx in the second.
        rom.put16(shift_table + 4 * direction, 0xFFF8);   // dy -8
        rom.put16(shift_table + 4 * direction + 2, 12);  // dx +12
    }
};

uint32_t put_directional(FamilyTest& t) {
    uint32_t a = t.object(0, directional_shot_type);
    t.h.ram.w16(a + slot::x, 0x0100);
    t.h.ram.w16(a + slot::y, 0x0200);
    // The direction indexes each table above, with a stride of 2 bytes for the probe, 4 for the
    // shift and 4 for the list pointers.
    t.h.ram.w8(a + 0x46, direction);
    return a;
}

TEST(DirectionalShot, ReadySetsTheProbeYThenXAndLaunchesWithFortyFramesOfFlight) {
    DirectionalRom r;
    FamilyTest t(r);
    put_directional(t);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(shot + slot::step_xy), 0xFB) << "x from the second byte";
    EXPECT_EQ(t.h.ram.r8(shot + slot::step_xy + 1), 3) << "y from the first byte";
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x100);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(shot + 0x38), 1);
    EXPECT_EQ(t.h.ram.r8(shot + 0x31), 0x28);
    EXPECT_EQ(t.h.ram.r8(shot + slot::flags), 0x64);
    EXPECT_EQ(t.h.ram.r8(shot + slot::sprite_attr), 0x0F);
    // Two frames have passed, set-up and launch, so the shot is freed in frame 42 counted from its
    // placing.
    t.frames(39);
    EXPECT_NE(t.h.ram.r16(shot), 0) << "39 flight frames";
    EXPECT_EQ(t.h.ram.r8(shot + 0x31), 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot), 0) << "freed in the 40th";
}

TEST(DirectionalShot, ABlockedProbeStopsItAndTheImpactShiftsItOnceThenEnds) {
    DirectionalRom r;
    FamilyTest t(r);
    put_directional(t);
    t.frames(2);
    t.h.ram.w8(shot + 0x1F, 0x11); // the first probe was blocked
    // This run does both jobs: it counts the lifetime from 0x28 to 0x27 and, because of the block,
    // switches to impact with its script at step 0.
    t.frame();
    EXPECT_EQ(t.h.ram.r8(shot + 0x38), 2);
    EXPECT_EQ(t.h.ram.r8(shot + 0x3A), 0);
    EXPECT_EQ(t.h.ram.r32(shot + slot::vel_x), 0u);
    EXPECT_EQ(t.h.ram.r32(shot + slot::vel_y), 0u);
    EXPECT_EQ(t.h.ram.r16(shot + slot::anim_timer), 0);
    EXPECT_EQ(t.h.ram.r8(shot + 0x31), 0x27) << "one lifetime count";
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x200);
    EXPECT_EQ(t.h.ram.r16(shot + slot::y), 0x01F8);
    EXPECT_EQ(t.h.ram.r16(shot + slot::x), 0x010C);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot), 0);
    // The expire step frees the slot without touching x, so the value from the frame before is
    // still there to compare.
    EXPECT_EQ(t.h.ram.r16(shot + slot::x), 0x010C) << "shifted once";
}

TEST(DirectionalShot, ReadySpriteChangesEverySecondStep) {
    DirectionalRom r;
    FamilyTest t(r);
    const uint16_t expected[] = {0x102, 0x102, 0x103, 0x103};
    for (uint8_t s = 4; s < 8; ++s) {
        // Placing the shot again clears what the previous round left in the slot, so one test
        // object serves all four steps.
        put_directional(t);
        t.h.ram.w8(shot + 0x3A, s);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), expected[s - 4]) << int(s);
        EXPECT_EQ(t.h.ram.r8(shot + 0x3A), s) << "an empty step";
    }
}

// ---------------------------------------------------------------------------------------------
// The ranged shot 0x024256.
// ---------------------------------------------------------------------------------------------

constexpr uint32_t ranged_states = 0x024270;
constexpr uint32_t range_table = 0x0242C4;

struct RangedRom : FamilyRom {
    RangedRom() {
        entry(ranged_states, 0, 0x024280);
        entry(ranged_states, 1, 0x0242D4);
        entry(ranged_states, 2, 0x024346);
        entry(ranged_states, 3, 0x024376);
        const uint8_t times[] = {20, 150, 16, 17, 145, 144};
        // The times sit at every second byte. Around the launch and one flight frame, 17 and 16
        // leave 16 and 15, while 145 and 144 leave 144 and 143: both edges of the raised range.
        for (uint32_t i = 0; i < 6; ++i) rom.put8(range_table + 2 * i, times[i]);
    }
};

uint32_t put_ranged(FamilyTest& t, uint8_t range_index) {
    uint32_t a = t.object(0, ranged_shot_type);
    t.h.ram.w16(a + slot::y, 0x0200);
    t.h.ram.w16(a + slot::sprite_code, 0x0777);
    // For this type 0x3C is the index into the time table, not a sprite code.
    t.h.ram.w8(a + 0x3C, range_index);
    return a;
}

TEST(RangedShot, FliesItsTableTimeThenBurstsTwoThenFourFramesAndEnds) {
    RangedRom r;
    FamilyTest t(r);
    put_ranged(t, 0); // 20 frames
    t.frame();
    EXPECT_EQ(t.h.ram.r8(shot + 0x31), 20);
    EXPECT_EQ(t.h.ram.r16(shot + slot::state), 1);
    // The launch frame loads the time without counting it, so 19 frames leave 1 and the flight
    // picture is still shown.
    t.frames(19);
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x0777);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x0386);
    EXPECT_EQ(t.h.ram.r16(shot + slot::state), 2);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x0386);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x0387);
    // The second burst picture lasts four frames counting the one that frees the shot; the whole
    // life is 1 + 20 + 2 + 4 = 27 frames.
    t.frames(3);
    EXPECT_NE(t.h.ram.r16(shot), 0);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot), 0);
}

TEST(RangedShot, AHitEndsTheFlightAtOnceWithoutCounting) {
    RangedRom r;
    FamilyTest t(r);
    // Index 1 gives 150 frames, far more than the test runs, so only the hit can end this flight.
    put_ranged(t, 1);
    t.frames(3);
    link_hitter(shot, 0x20, 1); // any partner word ends it
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x0386);
    // 2 is the wait of the first burst picture; the flight's remaining time, 148 before this
    // frame, is dropped.
    EXPECT_EQ(t.h.ram.r8(shot + 0x31), 2);
    EXPECT_EQ(t.h.ram.r16(shot + slot::state), 2);
}

TEST(RangedShot, DrawnSixtyFourLinesHigherWhileSixteenToOneHundredFortyThreeFramesAreLeft) {
    RangedRom r;
    FamilyTest t(r);
    struct Case {
        uint8_t range_index;
        uint16_t key;
    } cases[] = {{0, 0x01C0}, {1, 0x0200}, {2, 0x0200}, {3, 0x01C0}, {4, 0x0200}, {5, 0x01C0}};
    for (const Case& c : cases) {
        put_ranged(t, c.range_index);
        t.frames(2); // launch, the first flight frame
        EXPECT_EQ(t.h.ram.r16(shot + slot::draw_key), c.key) << int(c.range_index);
    }
}

} // namespace
