// The circling flyer's straight flights: the shuttles' limits and touch slow-down, the sway and
// the rise.
#include "tests/game/types/t062eb0/circling_flyer_fixture.h"

namespace circling_flyer_test {
namespace {

// The plus x shuttles end at 2656 exactly (the fast one for state 0x34, the slow one a state
// on), the minus ones below 2464 only (for 0x30, a state back); a touch takes 31 off the speed
// byte in that update.
TEST(CirclingFlyerShuttle, LimitsAndTouchSlowDown) {
    struct Case {
        uint32_t routine;
        uint16_t x;
        uint16_t state_after, x_after;
    } cases[] = {{0x0655FC, 2655, 0x10, 2655}, {0x0655FC, 2656, 0x34, 2656},
                 {0x06562E, 2464, 0x10, 2464}, {0x06562E, 2463, 0x30, 2464},
                 {0x065660, 2655, 0x10, 2655}, {0x065660, 2656, 0x14, 2656},
                 {0x065660, 2700, 0x14, 2656}, {0x065690, 2464, 0x10, 2464},
                 {0x065690, 2463, 0x0C, 2464}, {0x065690, 2400, 0x0C, 2464}};
    for (const Case& c : cases) {
        Flyer f(c.routine);
        f.t.h.ram.w16(object + slot::x, c.x);
        f.update();
        EXPECT_EQ(f.state(), c.state_after) << std::hex << c.routine << std::dec << " " << c.x;
        EXPECT_EQ(f.t.h.ram.r16(object + slot::x), c.x_after);
    }
    for (bool touched : {false, true}) {
        Flyer f(0x0655FC);
        f.t.h.ram.w16(object + slot::x, 2500);
        if (touched) link_hitter(object);
        f.update();
        EXPECT_EQ(f.heading(), 0x40);
        EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_x)), v_of(0x40, touched ? 73 : 104).x);
    }
}

// The y shuttle: 1008 does not end the climb, 1088 ends the descent; the sprite comes from the
// height table at offsets 14 and 4.
TEST(CirclingFlyerShuttle, YShuttleLimitsAndHeightSprite) {
    struct Case {
        uint32_t routine;
        uint16_t y;
        uint16_t state_after;
        uint16_t offset;
    } cases[] = {{0x0656C0, 1008, 0x10, 14},
                 {0x0656C0, 1007, 0x14, 14},
                 {0x0656F0, 1087, 0x10, 4},
                 {0x0656F0, 1088, 0x0C, 4}};
    for (const Case& c : cases) {
        Flyer f(c.routine);
        for (uint16_t o = 0; o < 32; o += 2)
            f.rom.rom.put16(0x065752 + o, uint16_t(0x700 + o));
        f.t.h.ram.w16(object + slot::y, c.y);
        f.update();
        EXPECT_EQ(f.state(), c.state_after) << c.y;
        EXPECT_EQ(f.t.h.ram.r16(object + slot::sprite_code), 0x700 + c.offset) << c.y;
    }
}

// The sway speeds up by 1/32 per update; a flyer short of the reference keeps on whatever the
// distance; a distance of 0 turns at the reference, one unit the other way. The set-up starts
// it at two units per update toward larger x.
TEST(CirclingFlyerShuttle, SwayTurnsPastTheReference) {
    struct Case {
        bool plus; // 0x06512E toward larger x, else 0x065160 toward smaller x
        uint16_t x, reference, distance;
        bool turns;
    } cases[] = {{true, 2990, 3000, 0, false},   {true, 3000, 3000, 0, true},
                 {true, 3000, 2990, 0x8000, false}, {true, 3010, 3000, 10, true},
                 {true, 3009, 3000, 10, false},  {false, 3010, 3000, 0, false},
                 {false, 3000, 3000, 0, true},   {false, 2990, 3000, 10, true},
                 {false, 2991, 3000, 10, false},
                 // The difference is a word: 0x8000 or more past the reference reads as short
                 // of it, and across the wrap 10 past reads as 10 past.
                 {true, 0x9000, 0x1000, 10, false},  {true, 0x0005, 0xFFFB, 10, true},
                 {false, 0x0100, 0x8200, 10, false}, {false, 0xFFFB, 0x0005, 10, true}};
    for (const Case& c : cases) {
        Flyer f(c.plus ? 0x06512E : 0x065160);
        f.t.h.ram.w16(object + slot::x, c.x);
        f.t.h.ram.w16(object + 0x30, c.reference);
        f.t.h.ram.w16(object + 0x32, c.distance);
        uint32_t start = c.plus ? 0x00010000 : 0xFFFF0000;
        f.t.h.ram.w32(object + slot::vel_x, start);
        f.update();
        uint16_t next = c.plus ? 0x14 : 0x0C;
        EXPECT_EQ(f.state(), c.turns ? next : 0x10) << c.plus << " " << c.x;
        uint32_t turned = c.plus ? 0xFFFF0000u : 0x00010000u;
        uint32_t faster = c.plus ? start + 0x800 : start - 0x800;
        EXPECT_EQ(f.t.h.ram.r32(object + slot::vel_x), c.turns ? turned : faster) << c.x;
    }
}

TEST(CirclingFlyerShuttle, SwaySetupStartsAtTwoUnits) {
    Flyer f(0x065114);
    f.t.h.ram.w32(object + slot::vel_x, 0xFFFF0000);
    f.update();
    EXPECT_EQ(f.t.h.ram.r32(object + slot::vel_x), 0x00020000u);
    EXPECT_EQ(f.state(), 0x14);
}

// The rise: y 928 keeps rising, 927 goes back to 1200 with its fraction and to the set-up.
TEST(CirclingFlyerShuttle, RiseWrapsBelowNineTwentyEight) {
    for (uint16_t y : {928, 927}) {
        Flyer f(0x0650D6);
        f.t.h.ram.w32(object + slot::y, uint32_t(y) << 16 | 0x4000);
        f.t.h.ram.w32(object + slot::vel_y, 0xFFFF0000);
        f.update();
        EXPECT_EQ(f.t.h.ram.r32(object + slot::vel_y), 0xFFFEF800u);
        EXPECT_EQ(f.t.h.ram.r32(object + slot::y), (y == 927 ? 1200u : 928u) << 16 | 0x4000) << y;
        EXPECT_EQ(f.state(), y == 927 ? 0x0C : 0x10);
    }
}

// The rise set-up: heading 0x80, the boosted y speed of direction 0x80, x speed kept, one of
// the two animations picked, state + 4.
TEST(CirclingFlyerShuttle, RiseSetupPicksAnAnimationAndKeepsTheXSpeed) {
    Flyer f(0x0650AA);
    f.t.h.ram.w32(object + slot::vel_x, 0x00012345);
    f.t.h.ram.w16(object + 0x30, 0xFFFF);
    f.t.h.ram.w16(core::difficulty_offset, 1); // speed 0x60 raised by 2
    f.update();
    EXPECT_EQ(int32_t(f.t.h.ram.r32(object + slot::vel_y)), v_of(0x80, 0x62).y);
    EXPECT_EQ(f.state(), 0x14);
    EXPECT_EQ(f.heading(), 0x80);
    EXPECT_EQ(f.t.h.ram.r32(object + slot::vel_x), 0x00012345u);
    EXPECT_EQ(f.t.h.ram.r16(object + 0x30) & ~4u, 0u);
}

// The shuttle set-ups write their own address into the link and go to state 0x30.
TEST(CirclingFlyerShuttle, SetupsLinkTheirOwnAddress) {
    for (uint32_t routine : {0x0655E4u, 0x0655F0u}) {
        Flyer f(routine);
        f.update();
        EXPECT_EQ(f.t.h.ram.r32(object + slot::link), routine);
        EXPECT_EQ(f.state(), 0x30);
    }
}

} // namespace
} // namespace circling_flyer_test
