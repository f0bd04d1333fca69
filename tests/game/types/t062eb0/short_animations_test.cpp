// The short-lived animations 0x066FAC and 0x067014 on planted state tables: the counted
// updates of the flicker and its four frame steps, the low-byte frame steps and the end.
#include "tests/game/types/t062eb0/fixture.h"

using namespace family_test;

namespace {

constexpr uint32_t flicker_table = 0x066FA4, frames_table = 0x067008;

uint16_t word(uint32_t a) {
    return ram_read16(a);
}

// The flicker counts only on updates that leave the byte +0x10 non-zero; with period p a frame
// step comes every p + 1 counted updates, showing base + 1, + 2, + 3 for one update each, and
// the fourth frees the object, still writing base + 0.
TEST(FlickerAnimation, ShowsThreeFramesAtItsPeriodThenEnds) {
    struct Case {
        uint8_t param;
        uint16_t period;
        int steps[4]; // flicker updates (from 1) of the four frame steps
    } cases[] = {{0x00, 2, {5, 11, 17, 23}}, {0x80, 0, {1, 2, 3, 4}}, {0x80, 3, {4, 8, 12, 16}}};
    for (const Case& c : cases) {
        FamilyRom rom = family_rom();
        put_states(rom, flicker_table, {0x066FBE, 0x066FD2});
        FamilyTest t(rom);
        put_object(object, c.period, 0, 200, 300);
        t.h.ram.w8(object + slot::spawn_param, c.param);
        t.h.ram.w16(object + slot::sprite_code, 0x0900);
        t.h.ram.w16(object + slot::draw_key, 0x0123);
        t.h.ram.w8(object + slot::sprite_attr, 0x40);
        object_066FAC_update(object);
        EXPECT_EQ(word(object + 0x30), 4);
        EXPECT_EQ(word(object + 0x34), 0x0900);
        EXPECT_EQ(word(object + 0x32), c.period);
        EXPECT_EQ(word(object + slot::draw_key), 0x4000);
        int step = 0;
        for (int n = 1; n <= c.steps[3]; ++n) {
            object_066FAC_update(object);
            bool stepped = step < 4 && n == c.steps[step];
            uint16_t shown = stepped ? uint16_t(0x0900 + (step + 1) % 4) : 0;
            ASSERT_EQ(word(object + slot::sprite_code), shown) << int(c.param) << " " << n;
            ASSERT_EQ(word(object), n == c.steps[3] ? 0 : own_type) << n;
            ASSERT_EQ(ram_read8(object + slot::spawn_param), uint8_t(c.param ^ (n % 2 ? 0x20 : 0)));
            step += stepped;
        }
    }
}

void run_frames(int updates) {
    for (int k = 0; k < updates; ++k)
        object_067014_update(object);
}

// The first step comes on the third update after the set-up, then every second; the carry out
// of 0xFF ends the steps, the last frame blinks and the object ends two updates later. The high
// byte never changes.
TEST(FrameStepAnimation, StepsTheLowByteUntilItPasses0xFF) {
    struct Case {
        uint16_t code;
        int carry_update; // the update of the step that found the carry
    } cases[] = {{0x12FD, 8}, {0x12FF, 4}};
    for (const Case& c : cases) {
        FamilyRom rom = family_rom();
        put_states(rom, frames_table, {0x067022, 0x067030, 0x067054});
        FamilyTest t(rom);
        put_object(object, 0, 0, 200, 300);
        t.h.ram.w16(object + 0x30, 0);
        t.h.ram.w16(object + slot::sprite_code, c.code);
        t.h.ram.w16(object + slot::draw_key, 0x0123);
        run_frames(1);
        EXPECT_EQ(word(object + 0x30), 4);
        run_frames(2);
        EXPECT_EQ(word(object + slot::sprite_code), c.code);
        for (int n = 4; n <= c.carry_update; ++n) {
            run_frames(1);
            uint16_t expected = uint16_t(c.code + (n - 2) / 2);
            if (expected > 0x12FF) expected = 0x12FF;
            ASSERT_EQ(word(object + slot::sprite_code), expected) << n;
        }
        EXPECT_EQ(word(object + 0x30), 8);
        EXPECT_EQ(ram_read8(object + slot::spawn_param), 0x20);
        run_frames(1);
        EXPECT_EQ(word(object), own_type);
        run_frames(1);
        EXPECT_EQ(word(object), 0);
        EXPECT_EQ(word(object + slot::sprite_code), 0x12FF);
        EXPECT_EQ(word(object + slot::draw_key), 0x0123);
    }
}

} // namespace
