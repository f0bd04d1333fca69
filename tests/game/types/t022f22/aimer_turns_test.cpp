// The turn steps of the multi-mode aimer and their arcs, the check that ends the aim phase
// and the sprite of the pose.
#include "tests/game/types/t022f22/aimer_fixture.h"

using namespace aimer_test;

namespace {

TEST(MultiModeAimer, TurnStepsMoveOneFacingAndClampToTheEdgeOfTheirArc) {
    AimerRom r;
    FamilyTest t(r);
    struct Case {
        uint32_t routine;
        uint8_t facing, target, turned, pose;
    } cases[] = {
        {0x0235C4, 12, 14, 12, 4},   // 13 clamped back
        {0x0235C4, 8, 3, 8, 0},      // 7 clamped back
        {0x0235C4, 12, 12, 12, 4},   // unchanged, still stored
        {0x0235C4, 3, 3, 3, 0xFB},   // far outside stays
        {0x0235C4, 9, 11, 10, 2},    //
        {0x0235DE, 8, 12, 8, 4},     // 9 clamped back
        {0x0235DE, 4, 0, 4, 0},      // 3 clamped back
        {0x0235F8, 1, 15, 2, 0xFE},  // counts up: 14 has a clear sign bit
        {0x0235F8, 15, 0, 14, 10},   // counts down
    };
    for (const Case& c : cases) {
        put_gun(t, 5);
        t.h.ram.w8(gun + 0x32, c.facing);
        t.h.ram.w8(gun + 0x46, c.target);
        t.h.ram.w8(gun + 0x3A, 1);
        run(t, c.routine);
        EXPECT_EQ(t.h.ram.r8(gun + 0x32), c.turned) << int(c.facing) << "->" << int(c.target);
        EXPECT_EQ(t.h.ram.r8(gun + 0x30), c.pose) << int(c.facing) << "->" << int(c.target);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), 2);
        // The check: aligned ends the aim phase, otherwise back to step 1.
        run(t, 0x023612);
        bool aligned = c.turned == c.target;
        EXPECT_EQ(t.h.ram.r8(gun + 0x38), aligned ? 2 : 0);
        EXPECT_EQ(t.h.ram.r8(gun + 0x3A), aligned ? 0 : 1);
    }
    // Pose 0xFB reads the sprite word at table + 0xF6.
    t.h.ram.w8(gun + 0x30, 0xFB);
    object_022F22_sprite_from_pose_a(gun);
    EXPECT_EQ(t.h.ram.r16(gun + slot::sprite_code), 0x06FB);
}

} // namespace
