// The gun modes of the multi-mode aimer: each mode's set-up, aim and fire phases and pose
// sprite, and the aim and fire phases that run only the steps of their own tables.
#include "tests/game/types/t022f22/aimer_fixture.h"

using namespace aimer_test;

namespace {

TEST(MultiModeAimer, EachGunModeRunsItsSetUpAimAndFirePhasesAndItsPoseSprite) {
    // Step 3 of each aim phase is its wait set-up, step 3 of each fire phase the wait by
    // difficulty (2 frames at difficulty 0).
    struct Case {
        uint32_t mode, phase_table, setup, aim, aim_table, fire, pose_table;
        uint8_t facing, hit_timer, aim_wait;
    } cases[] = {
        {0x022F76, 0x022FA6, 0x02324E, 0x023374, 0x0233A0, 0x02363E, 0x02416A, 8, 0xF9, 1},
        {0x02319A, 0x0231CA, 0x02324E, 0x0233B4, 0x0233E0, 0x02363E, 0x02416A, 8, 0xF9, 1},
        {0x022FEE, 0x02301E, 0x0232A0, 0x0233F4, 0x023420, 0x023660, 0x024174, 4, 0xF9, 1},
        {0x023212, 0x023242, 0x0232A0, 0x023434, 0x023460, 0x023660, 0x024174, 4, 0xF9, 1},
        {0x022FB2, 0x022FE2, 0x0232A0, 0x023474, 0x0234A0, 0x023660, 0x024174, 4, 0xF9, 1},
        {0x0231D6, 0x023206, 0x0232A0, 0x0234F4, 0x023520, 0x023660, 0x024174, 4, 0xF9, 1},
        {0x02302A, 0x02305A, 0x0232F2, 0x023474, 0x0234A0, 0x02369A, 0x024186, 8, 0xED, 1},
        {0x023066, 0x023096, 0x0232F2, 0x0234B4, 0x0234E0, 0x02369A, 0x024186, 8, 0xED, 3},
    };
    for (const Case& c : cases) {
        AimerRom r;
        r.entry(mode_table, 1, c.mode);
        r.entry(c.phase_table, 0, c.setup);
        r.entry(c.phase_table, 1, c.aim);
        r.entry(c.phase_table, 2, c.fire);
        r.entry(c.aim_table, 3, c.aim_wait == 3 ? 0x023B18 : 0x023B56);
        r.entry(0x023682, 3, 0x023AF6);
        r.entry(0x0236BC, 3, 0x023AF6);
        r.rom.put16(c.pose_table, 0x0B00).put16(c.pose_table + 2, 0x0B01);
        FamilyTest t(r);
        put_gun(t, 1);
        t.h.ram.w8(difficulty_low, 0);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(gun + 0x32), c.facing) << std::hex << c.mode;
        EXPECT_EQ(t.h.ram.r8(gun + 0x34), c.hit_timer) << std::hex << c.mode << " ticked once";
        EXPECT_EQ(t.h.ram.r8(gun + 0x38), 1) << std::hex << c.mode;
        EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0x0B00) << std::hex << c.mode;
        // The aim phase.
        t.h.ram.w8(gun + 0x3A, 3);
        t.h.ram.w8(gun + 0x30, 1);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(gun + 0x31), c.aim_wait) << std::hex << c.mode;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 4) << std::hex << c.mode;
        EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0x0B01) << std::hex << c.mode;
        // The fire phase.
        t.h.ram.w8(gun + 0x38, 2);
        t.h.ram.w8(gun + 0x3A, 3);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(gun + 0x31), 2) << std::hex << c.mode;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 4) << std::hex << c.mode;
    }
}

TEST(MultiModeAimer, EachFirePhaseRunsOnlyItsOwnStepsFromItsOwnTable) {
    // Step 3 of a fire phase is the wait set-up by difficulty (2 frames at difficulty 0);
    // the wait of 5 frames is a routine of neither fire phase.
    struct Case {
        uint32_t address, table, routine;
        bool runs;
    } cases[] = {{0x02363E, 0x023682, 0x023AF6, true},  {0x023660, 0x023682, 0x023AF6, true},
                 {0x02369A, 0x0236BC, 0x023AF6, true},  {0x02363E, 0x023682, 0x023B82, false},
                 {0x02369A, 0x0236BC, 0x023B82, false}};
    for (const Case& c : cases) {
        AimerRom r;
        r.entry(0x023682, 3, 0x023B82);
        r.entry(0x0236BC, 3, 0x023B82);
        r.entry(c.table, 3, c.routine);
        FamilyTest t(r);
        put_gun(t, 5);
        t.h.ram.w8(difficulty_low, 0);
        t.h.ram.w8(gun + 0x31, 9);
        t.h.ram.w8(gun + 0x3A, 3);
        t.h.ram.w8(gun + 0x3D, 4);
        t.h.ram.w16(gun + slot::flash_code, 0x0609);
        run(t, c.address);
        EXPECT_EQ(t.h.ram.r8(gun + 0x31), c.runs ? 2 : 9) << std::hex << c.address;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), c.runs ? 4 : 3) << std::hex << c.address;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 4) << "the fire phase writes no field";
        EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0x0609);
    }
}

TEST(MultiModeAimer, EveryAimPhaseClearsTheShotsAndFlashThenRunsOnlyItsOwnSteps) {
    // Step 3 of each aim phase is its wait set-up: a wait of 1 frame, or of 3 for 0x0234B4. The
    // wait of 5 frames is a routine of none of them.
    struct Case {
        uint32_t address, table, routine;
        uint8_t wait;
    } cases[] = {{0x023374, 0x0233A0, 0x023B56, 1}, {0x0233B4, 0x0233E0, 0x023B56, 1},
                 {0x0233F4, 0x023420, 0x023B56, 1}, {0x023434, 0x023460, 0x023B56, 1},
                 {0x023474, 0x0234A0, 0x023B56, 1}, {0x0234B4, 0x0234E0, 0x023B18, 3},
                 {0x0234F4, 0x023520, 0x023B56, 1}, {0x023374, 0x0233A0, 0x023B82, 9},
                 {0x0234B4, 0x0234E0, 0x023B82, 9}};
    for (const Case& c : cases) {
        AimerRom r;
        for (uint32_t table = 0x0233A0; table <= 0x023520; table += 0x40)
            r.entry(table, 3, 0x023B82);
        r.entry(c.table, 3, c.routine);
        FamilyTest t(r);
        put_gun(t, 5);
        t.h.ram.w8(gun + 0x31, 9);
        t.h.ram.w8(gun + 0x3A, 3);
        t.h.ram.w8(gun + 0x3D, 4);
        t.h.ram.w16(gun + slot::flash_code, 0x0609);
        run(t, c.address);
        bool runs = c.routine != 0x023B82;
        EXPECT_EQ(t.h.ram.r8(gun + 0x31), c.wait) << std::hex << c.address;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), runs ? 4 : 3) << std::hex << c.address;
        EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 0) << std::hex << c.address;
        EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0) << std::hex << c.address;
    }
}

} // namespace
