// The ranged shot run by the real group runner: its flight time, draw key and burst.
#include "tests/game/types/t022f22/fixture.h"

using namespace t022f22_test;

namespace {

constexpr uint32_t shot = own_slot(0);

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
        for (uint32_t i = 0; i < 6; ++i) rom.put8(range_table + 2 * i, times[i]);
    }
};

uint32_t put_ranged(FamilyTest& t, uint8_t range_index) {
    uint32_t a = t.object(0, ranged_shot_type);
    t.h.ram.w16(a + slot::y, 0x0200);
    t.h.ram.w16(a + slot::sprite_code, 0x0777);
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
    t.frames(19);
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x0777);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x0386);
    EXPECT_EQ(t.h.ram.r16(shot + slot::state), 2);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x0386);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x0387);
    t.frames(3);
    EXPECT_NE(t.h.ram.r16(shot), 0);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot), 0);
}

TEST(RangedShot, AHitEndsTheFlightAtOnceWithoutCounting) {
    RangedRom r;
    FamilyTest t(r);
    put_ranged(t, 1);
    t.frames(3);
    link_hitter(shot, 0x20, 1); // any partner word ends it
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x0386);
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
