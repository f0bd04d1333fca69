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

// Each path of the flight: tst.w $18(a0) 12 and a bne.s to the end, taken (10) on a hit; else
// 8, subq.b #1,$31(a0) 16 and bne.s, taken (10) to the flight's draw key while time is left,
// or 8 into the end as it runs out. The end: move.w #$386,$26(a0) 16, move.b #2,$31(a0) 16,
// clr.l $28(a0) 24, clr.l $2C(a0) 24, addq.w #4,$20(a0) 16 and jsr set_draw_key_from_y 92
// (jsr 20; move.w $C(a0),d6 12, andi.w 8, move.w $14(a0),d7 12, andi.w 8, or.w d6,d7 4,
// move.w d7,$12(a0) 12, rts 16): 196. The flight's draw key: move.b $31(a0),d0 12,
// subi.b #16,d0 8 and bmi.s, not taken (8) with 16 or more left, then move.w #-64,d0 8 and
// jsr set_draw_key_from_y_offset 96 (the same with add.w d0,d6 4); or taken (10) and jsr
// set_draw_key_from_y 92. Then rts 16.
TEST(RangedShot, EachPathOfTheFlightTakesItsInstructionsTime) {
    struct Case {
        const char* path;
        bool hit;
        uint8_t wait;
        uint64_t cycles;
        uint16_t state, key;
    };
    const Case cases[] = {
        {"hit", true, 20, 226, 2, 0x0200},            // 12 + 10 + 196 + 16
        {"time out", false, 1, 248, 2, 0x0200},       // 12 + 8 + 16 + 8 + 196 + 16
        {"higher", false, 17, 194, 1, 0x01C0},        // 12 + 8 + 16 + 10 + 12 + 8 + 8 + 104 + 16
        {"at its place", false, 16, 184, 1, 0x0200}, // 12 + 8 + 16 + 10 + 12 + 8 + 10 + 92 + 16
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RangedRom r;
        FamilyTest t(r);
        ASSERT_EQ(m68k_registry_build(), nullptr);
        uint32_t a = put_ranged(t, 0);
        t.h.ram.w16(a + slot::state, 1);
        t.h.ram.w8(a + 0x31, c.wait);
        if (c.hit) link_hitter(a, 0x20, 1);
        M68kRegs regs{};
        regs.a[0] = a;
        t.h.mark();
        m68k_registry_lookup(0x0242D4)(regs);
        EXPECT_EQ(t.h.cycles(), c.cycles);
        EXPECT_EQ(t.h.ram.r16(a + slot::state), c.state);
        EXPECT_EQ(t.h.ram.r16(a + slot::draw_key), c.key);
    }
}

} // namespace
