// The spawner-bound modes of the multi-mode aimer: their linked fire phase, their aim phase,
// their start-up delays and their end with the background spawner.
#include "tests/game/types/t022f22/aimer_fixture.h"

using namespace aimer_test;

namespace {

TEST(MultiModeAimer, TheLinkedFirePhaseRunsItsStepsThenShowsTheSpriteOfTheStep) {
    constexpr uint32_t fire_table = 0x0236FA, step_sprites = 0x023758;
    struct Case {
        uint32_t routine;
        uint8_t step_after, phase_after, wait_after;
    } cases[] = {{0x0237C0, 1, 2, 9},  // step 1
                 {0x023B82, 4, 2, 5},  // a wait of 5
                 {0x023B98, 3, 2, 8},  // the wait counted
                 {0x023BD8, 0, 3, 9},  // the next phase from step 0
                 {0x023AF6, 3, 2, 9}}; // not one of its steps: only the sprite
    for (const Case& c : cases) {
        AimerRom r;
        r.entry(fire_table, 3, c.routine);
        for (uint16_t n = 0; n < 8; ++n) r.rom.put16(step_sprites + 2 * n, uint16_t(0x0700 + n));
        FamilyTest t(r);
        put_gun(t, 9);
        t.h.ram.w8(gun + 0x38, 2);
        t.h.ram.w8(gun + 0x3A, 3);
        t.h.ram.w8(gun + 0x31, 9);
        run(t, 0x0236D4);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), c.step_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x38), c.phase_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x31), c.wait_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0x0700 + c.step_after)
            << std::hex << c.routine;
    }
}

TEST(MultiModeAimer, TheSpawnerBoundAimPhaseClearsShotsAndFlashAndRunsOnlyItsOwnSteps) {
    struct Case {
        uint32_t routine;
        uint8_t step_after, phase_after;
    } cases[] = {{0x023626, 0, 2}, {0x023B2E, 0, 1}, {0x023B56, 1, 1}};
    for (const Case& c : cases) {
        AimerRom r;
        r.entry(0x023560, 1, c.routine);
        FamilyTest t(r);
        put_gun(t, 9);
        t.h.ram.w8(gun + 0x38, 1);
        t.h.ram.w8(gun + 0x3A, 1);
        t.h.ram.w8(gun + 0x3D, 4);
        t.h.ram.w8(gun + 0x46, 0); // 0x023B2E sends a target facing of 0 back to step 0
        t.h.ram.w16(gun + slot::flash_code, 0x0609);
        run(t, 0x023534);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), c.step_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x38), c.phase_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 0);
        EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0);
    }
}

TEST(MultiModeAimer, TheSecondSpawnerBoundModeWaits29FramesAndEndsWithTheSpawner) {
    // Mode 10 names 0x0230DE: phase 0 sets the delay of 29, phase 1 counts it, phase 2 is the
    // set-up. Its table's other entries are the first mode's delay of 33, not one of its own.
    AimerRom r;
    r.entry(mode_table, 10, 0x0230DE);
    r.entry(0x023102, 0, 0x023184);
    r.entry(0x023102, 1, 0x02316A);
    r.entry(0x023102, 2, 0x02334A);
    r.entry(0x023102, 3, 0x023154);
    r.entry(0x023102, 4, 0x02311A);
    FamilyTest t(r);
    put_gun(t, 10, 3);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 29);
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    t.frames(28);
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 2);
    t.frame(); // the set-up phase
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3F), 0x1C);
    t.h.ram.w8(gun + 0x38, 3);
    t.h.ram.w8(gun + 0x31, 7);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 7) << "the delay of 33 is not one of its phases";
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 3);
    EXPECT_EQ(t.h.ram.r16(gun), aimer_type);
    // Phase 4 restarts the cycle at phase 1, step 0.
    t.h.ram.w8(gun + 0x38, 4);
    t.h.ram.w8(gun + 0x3A, 5);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 0);
    t.h.ram.w16(spawner_destroyed_flag, 0xFFFF);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(gun), 0);
    EXPECT_EQ(children(wreck_record), 1u);
    t.h.ram.w16(spawner_destroyed_flag, 0);
}

TEST(MultiModeAimer, ASpawnerBoundGunEndsInTheFrameItSeesTheFlagAndTakesNoHits) {
    AimerRom r;
    FamilyTest t(r);
    put_gun(t, 9, 3);
    t.h.ram.w16(spawner_destroyed_flag, 0xFFFF);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(gun), 0);
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 33) << "its phase routine ran first";
    EXPECT_EQ(children(wreck_record), 1u);
    // Without the flag: the delay counts 33 frames and hits change nothing.
    t.h.ram.w16(spawner_destroyed_flag, 0);
    put_gun(t, 9, 3);
    link_hitter(gun, 1, 10);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    t.frames(32);
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 2);
    EXPECT_EQ(t.h.ram.r8(gun + slot::hit_points), 3);
    EXPECT_EQ(t.h.ram.r32(gun + slot::hit_partner), hitter);
    t.frame(); // the set-up phase
    EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1);
    EXPECT_EQ(t.h.ram.r8(gun + 0x32), 8);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3F), 0x1C);
}

} // namespace
