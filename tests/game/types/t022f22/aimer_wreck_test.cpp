// The wrecks of the multi-mode aimer: the glide, the blink, the wait and the removal, and the
// saved modes that have no wreck.
#include "tests/game/types/t022f22/aimer_fixture.h"

using namespace aimer_test;

namespace {

// Drives the aimer's wreck code through whole frames and reads the slot back from RAM. Each test
// places the gun with put_gun(t, 12) and writes the saved mode into byte 0x39 before the first
// frame, because that frame already acts on it. The saved mode picks the wreck, and byte 0x3A
// holds the step the wreck has reached. A full wreck takes 31 frames: one for the start, 16 of
// glide, one for the stop, 12 of waiting and one that frees the slot.
TEST(MultiModeAimer, TheWreckGlidesSixteenFramesBlinksWaitsTwelveAndIsFreed) {
    AimerRom r;
    FamilyTest t(r);
    put_gun(t, 12);
    t.h.ram.w8(gun + 0x39, 0x45);
    t.h.ram.w8(gun + 0x10, 0x01);
    t.h.ram.w16(gun + slot::flash_code, 0x0609);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0x0371);
    EXPECT_EQ(t.h.ram.r32(gun + slot::vel_x), 0x00020000u);
    EXPECT_EQ(t.h.ram.r32(gun + slot::vel_y), 0x00020000u);
    EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0);
    t.frames(15);
    EXPECT_EQ(t.h.ram.r8(gun + 0x10), 0x01) << "not blinking yet";
    t.frame();
    EXPECT_EQ(t.h.ram.r8(gun + 0x10), 0x21) << "blinks from the 16th glide frame";
    t.frame();
    EXPECT_EQ(t.h.ram.r32(gun + slot::vel_x), 0u);
    EXPECT_EQ(t.h.ram.r32(gun + slot::vel_y), 0u);
    EXPECT_EQ(t.h.ram.r8(gun + 0x31), 12);
    t.frames(12);
    EXPECT_NE(t.h.ram.r16(gun), 0);
    EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 4);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(gun), 0);
}

TEST(MultiModeAimer, TheThreeWrecksStartTheirOwnGlideFromTheirOwnStepTables) {
    // Saved mode 0x47 names wreck B, 0x48 wreck C; step 0 of each table names its start. A start
    // of another wreck in the table is none of its steps: nothing happens.
    struct Case {
        uint8_t saved_mode;
        uint32_t step_table, start;
        uint16_t sprite;
        // Velocities are 16.16, so 0x00020000 is +2 and 0xFFFE0000 is -2 pixels a frame. Wreck B
        // has no x velocity, so its start shows in the sprite, the y velocity and the step
        // instead.
        uint32_t vel_x;
        bool starts;
    } cases[] = {{0x45, 0x023954, 0x0239D4, 0x0371, 0x00020000, true},
                 {0x47, 0x02398A, 0x023A00, 0x0370, 0, true},
                 {0x48, 0x0239C0, 0x023A2C, 0x0377, 0xFFFE0000, true},
                 {0x47, 0x02398A, 0x0239D4, 0, 0, false},
                 {0x48, 0x0239C0, 0x023A00, 0, 0, false}};
    for (const Case& c : cases) {
        // A new ROM for each case, because step 0 is overwritten below and a foreign start must
        // not carry over into the next case.
        AimerRom r;
        r.entry(wreck_table, 0x47, 0x023968);
        r.entry(wreck_table, 0x48, 0x02399E);
        // Wrecks B and C go through the same four routines after their own starts, as entries 1 to
        // 4 of both step tables.
        const uint32_t rest[] = {0x023A58, 0x023A76, 0x023A98, 0x023AB0};
        for (uint32_t i = 0; i < 4; ++i) {
            r.entry(0x02398A, i + 1, rest[i]);
            r.entry(0x0239C0, i + 1, rest[i]);
        }
        r.entry(c.step_table, 0, c.start);
        FamilyTest t(r);
        put_gun(t, 12);
        t.h.ram.w8(gun + 0x39, c.saved_mode);
        t.h.ram.w8(gun + 0x3D, 3);
        t.h.ram.w16(gun + slot::flash_code, 0x0609);
        t.frame();
        // Byte 0x3D and the flash code are cleared even when step 0 is not a start of this wreck,
        // so both checks stand before the early continue.
        EXPECT_EQ(t.h.ram.r8(gun + 0x3D), 0);
        EXPECT_EQ(t.h.ram.r16(gun + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), c.sprite) << int(c.saved_mode);
        EXPECT_EQ(t.h.ram.r32(gun + slot::vel_x), c.vel_x) << int(c.saved_mode);
        EXPECT_EQ(t.h.ram.r32(gun + slot::vel_y), c.starts ? 0x00020000u : 0u);
        EXPECT_EQ(t.h.ram.r8(gun + 0x31), c.starts ? 16 : 0) << int(c.saved_mode);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), c.starts ? 1 : 0) << int(c.saved_mode);
        if (!c.starts) continue;
        // The rest of the wreck: 16 glide frames, the stop, 12 frames and the removal.
        t.frames(16);
        EXPECT_EQ(t.h.ram.r8(gun + 0x10) & 0x20, 0x20) << int(c.saved_mode);
        t.frames(13);
        EXPECT_EQ(t.h.ram.r16(gun), aimer_type) << int(c.saved_mode);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(gun), 0) << int(c.saved_mode);
    }
}

TEST(MultiModeAimer, ASavedModeWithNoWreckStaysAndOneThatCountsASpawnerChildGoesAtOnce) {
    AimerRom r;
    FamilyTest t(r);
    put_gun(t, 12);
    t.h.ram.w8(gun + 0x39, 0x46);
    // 40 frames outlast the 31 of a complete wreck, so a slot that is still in use was not merely
    // slow to go.
    t.frames(40);
    EXPECT_EQ(t.h.ram.r16(gun), aimer_type) << "stays";
    EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0);
    put_gun(t, 12);
    t.h.ram.w8(gun + 0x39, 0x44);
    // The count begins at 1, so the expected 2 shows an increment and not a fixed value being
    // stored.
    t.h.ram.w16(spawner_child_count, 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(gun), 0);
    EXPECT_EQ(t.h.ram.r16(spawner_child_count), 2);
}

} // namespace
