// The demonstration's button indicators, timer and attribute copier: a shot press shows for one
// call, a ball press for good; the lift indicators step their sprite through a loop of eight;
// the timer is done in the 349th call after its set-up.
#include "tests/game/types/t0708e8/fixture.h"

using namespace t0708e8_test;

namespace {

// Holds one long per state. States step by 4, so state 0 reads the first entry and state 4 the
// second.
constexpr uint32_t timer_table = 0x0715D0;

uint16_t sprite() { return ram_read16(object + slot::sprite_code); }
uint16_t y() { return ram_read16(object + slot::y); }

TEST(DemoIndicators, TheShotSpriteShowsAPressForOneCallAndTakesItsBit) {
    FamilyRom r;
    FamilyTest t(r);
    put_object(object);
    demo_indicator_a_update(object);
    EXPECT_EQ(sprite(), 0x0FB2);
    // Bit 0 belongs to this sprite and bit 1 to the lift indicator, so 0x03 must come back as
    // 0x02: each indicator clears its own bit and leaves the other's.
    ram_write8(demo::demo_shot_press_flags, 0x03);
    demo_indicator_a_update(object);
    EXPECT_EQ(sprite(), 0x0FB3);
    EXPECT_EQ(ram_read8(demo::demo_shot_press_flags), 0x02);
    demo_indicator_a_update(object);
    EXPECT_EQ(sprite(), 0x0FB2);
}

TEST(DemoIndicators, TheBallSpriteKeepsItsSpawnCodeUntilAPressThenThePressedOne) {
    FamilyRom r;
    FamilyTest t(r);
    put_object(object);
    // 0x0ABC is neither the idle nor the pressed code, so a write made without a press would show.
    ram_write16(object + slot::sprite_code, 0x0ABC);
    demo_indicator_b_update(object);
    EXPECT_EQ(sprite(), 0x0ABC);
    ram_write8(demo::demo_ball_press_flags, 0x01);
    demo_indicator_b_update(object);
    EXPECT_EQ(sprite(), 0x0FB3);
    EXPECT_EQ(ram_read8(demo::demo_ball_press_flags), 0);
    // The flag is already 0 in this call; 0x0FB3 is simply left standing, as there is no idle code
    // to return to.
    demo_indicator_b_update(object);
    EXPECT_EQ(sprite(), 0x0FB3);
}

TEST(DemoIndicators, TheShotLiftStandsAt492ForExactlyOneCall) {
    FamilyRom r;
    FamilyTest t(r);
    put_object(object, 0, 200, 300);
    // The y of 300 given above is overwritten: this lift takes fixed heights, 500 at rest and 492
    // when pressed, unlike the ball lift, which moves from where it is.
    demo_indicator_c_update(object);
    EXPECT_EQ(y(), 500);
    ram_write8(demo::demo_shot_press_flags, 0x03);
    demo_indicator_c_update(object);
    EXPECT_EQ(y(), 492);
    EXPECT_EQ(ram_read8(demo::demo_shot_press_flags), 0x01);
    demo_indicator_c_update(object);
    EXPECT_EQ(y(), 500);
}

TEST(DemoIndicators, TheBallLiftStands24HigherAfterThreePresses) {
    FamilyRom r;
    FamilyTest t(r);
    put_object(object, 0, 200, 300);
    for (int press = 0; press < 3; ++press) {
        ram_write8(demo::demo_ball_press_flags, 0x02);
        demo_indicator_d_update(object);
        // The second call finds no flag and must neither move the lift nor bring it back: 300 - 3
        // * 8 = 276.
        demo_indicator_d_update(object);
    }
    EXPECT_EQ(y(), 276);
}

TEST(DemoIndicators, TwoPressesFlaggedBeforeAnIndicatorRunsCountAsOne) {
    FamilyRom r;
    FamilyTest t(r);
    put_object(object, 0, 200, 300);
    ram_write8(demo::demo_ball_press_flags, 0x02);
    // The flag is a bit, not a count, so the second write changes nothing and the lift rises once:
    // 300 - 8 = 292.
    ram_write8(demo::demo_ball_press_flags, 0x02);
    demo_indicator_d_update(object);
    EXPECT_EQ(y(), 292);
}

TEST(DemoIndicators, TheLiftSpriteLoopsThroughEightCodesWithBit3Set) {
    FamilyRom r;
    FamilyTest t(r);
    put_object(object);
    ram_write16(object + slot::sprite_code, 0xF117);
    demo_indicator_d_update(object);
    EXPECT_EQ(sprite(), 0x0008); // 0xF118 AND 0x0EEF, bit 3 set
    // From 0x000F the next code is 0x0010; the mask 0x0EEF drops bit 4 and bit 3 is set again,
    // giving 0x0008. That wrap is the step at low = 8.
    for (uint16_t low = 1; low <= 8; ++low) {
        demo_indicator_d_update(object);
        EXPECT_EQ(sprite(), 0x0008 | (low & 7)) << low;
    }
}

TEST(DemoTimer, IsDoneInThe349thCallAfterItsSetUp) {
    FamilyRom r;
    r.table(timer_table, {0x0715E6, 0x0715F4});
    FamilyTest t(r);
    put_object(object);
    demo_timer_update(object);
    EXPECT_EQ(ram_read16(object + slot::state), 4);
    // The set-up left a count of 348. These calls bring it to 0, which is not yet the end; the
    // next one takes it below zero, sets the done word and frees the object.
    for (int call = 1; call <= 348; ++call) demo_timer_update(object);
    EXPECT_EQ(ram_read16(demo::demo_countdown_done), 0);
    EXPECT_EQ(ram_read16(object), own_type);
    demo_timer_update(object);
    EXPECT_EQ(ram_read16(demo::demo_countdown_done), 0xFFFF);
    EXPECT_EQ(ram_read16(object), 0);
}

TEST(DemoTimer, AStateTableEntryNamingNoneOfItsRoutinesRunsNothing) {
    struct Case {
        uint32_t entry; // of state 0
        uint16_t state, count, done, handler;
    };
    // Entry 0x0715F4 runs the countdown in state 0 on a count of 0: it wraps to 0xFFFF, so the
    // timer is done at once. The entries two bytes further on match no routine and must leave all
    // four values untouched.
    for (Case c : {Case{0x0715E6, 4, 348, 0, own_type}, Case{0x0715F4, 0, 0xFFFF, 0xFFFF, 0},
                   Case{0x0715F4 + 2, 0, 0, 0, own_type}, Case{0x0715E6 + 2, 0, 0, 0, own_type}}) {
        FamilyRom r;
        r.table(timer_table, {c.entry, 0x0715F4});
        FamilyTest t(r);
        put_object(object);
        demo_timer_update(object);
        EXPECT_EQ(ram_read16(object + slot::state), c.state) << std::hex << c.entry;
        EXPECT_EQ(ram_read16(object + 0x30), c.count) << std::hex << c.entry;
        EXPECT_EQ(ram_read16(demo::demo_countdown_done), c.done) << std::hex << c.entry;
        EXPECT_EQ(ram_read16(object), c.handler) << std::hex << c.entry;
    }
}

TEST(AttributeCopier, CopiesByte21IntoTheSpriteAttributeInEveryCall) {
    FamilyRom r;
    FamilyTest t(r);
    put_object(object);
    ram_write8(object + 0x21, 0xA5);
    object_07166E_update(object);
    EXPECT_EQ(ram_read8(object + slot::sprite_attr), 0xA5);
}

} // namespace
