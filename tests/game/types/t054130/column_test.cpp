// The column 0x05789C on a planted state table: the build's piece states, positions and mask,
// and a segment's fall that clears its mask bit.
#include "tests/game/types/t054130/fixture.h"

using namespace pods_test;

namespace {

constexpr uint32_t table = 0x0578AC;

void run(uint32_t s) {
    uint32_t a0 = s;
    structure_05789C_update(a0);
    EXPECT_EQ(a0, s);
}

// A parent built in state 0x0C by the solid column of four gives its pieces the states 0x44,
// 0x48 and 0x4C, 32 pixels apart, with its frame, flash frame and hit points; its mask 0x0F.
TEST(Column05789C, SolidColumnOfFourBuiltInStateTwelve) {
    FamilyRom rom = pods_rom();
    rom.state(table, 0x0C, 0x057F78).record(0x3660);
    FamilyTest t(rom);
    put_object(object, 0x0C, 6, 200, 100);
    t.h.ram.w16(object + slot::sprite_code, 0x0500);
    run(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x20);
    EXPECT_EQ(t.h.ram.r8(object + 0x44), 0x0F);
    EXPECT_EQ(t.h.ram.r32(object + slot::link), object);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 0x0501);
    const uint16_t states[3] = {0x44, 0x48, 0x4C};
    for (int i = 0; i < 3; ++i) {
        uint32_t piece = 0;
        for (uint32_t n = 0; n < 32; ++n)
            if (t.h.ram.r16(child_slot(n)) == child_type &&
                t.h.ram.r16(child_slot(n) + slot::y) == 100 + 32 * (i + 1))
                piece = child_slot(n);
        ASSERT_NE(piece, 0u) << i;
        EXPECT_EQ(t.h.ram.r16(piece + slot::state), states[i]);
        EXPECT_EQ(t.h.ram.r32(piece + slot::link), object);
        EXPECT_EQ(t.h.ram.r16(piece + slot::sprite_code), 0x0500);
        EXPECT_EQ(t.h.ram.r16(piece + 0x30), 0x0501);
        EXPECT_EQ(t.h.ram.r8(piece + slot::hit_points), 6);
    }
}

// A piece that finds no slot is skipped and its bit stays in the mask.
TEST(Column05789C, PiecesWithoutASlotKeepTheirMaskBits) {
    FamilyRom rom = pods_rom(2);
    rom.state(table, 0x00, 0x057D64).record(0x3670);
    FamilyTest t(rom);
    put_object(object, 0x00, 1);
    run(object);
    uint32_t pieces = 0;
    for (uint32_t n = 0; n < 32; ++n)
        pieces += t.h.ram.r16(child_slot(n)) == child_type &&
                  t.h.ram.r32(child_slot(n) + slot::link) == object;
    EXPECT_EQ(pieces, 2u);
    EXPECT_EQ(t.h.ram.r8(object + 0x44), 0x0F);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0xE0);
}

// A piece's hit state: damage equal to the points leaves it alive; the next hit destroys it,
// adds 0x40, clears the link's bit and loads list 3; its vanish frees it. The parent then
// frees itself in its wait state, leaving the follow-up object unless its heading is 0xFF.
TEST(Column05789C, SegmentFallClearsItsBitAndTheParentLeaves) {
    for (uint8_t heading : {0x00, 0xFF}) {
        FamilyRom rom = pods_rom();
        rom.state(table, 0x10, 0x057A3E).state(table, 0x50, 0x057AF2);
        rom.state(table, 0x150, 0x058244).record(0x3690);
        FamilyTest t(rom);
        uint32_t parent = own_slot(3);
        put_object(parent, 0x150);
        t.h.ram.w8(parent + 0x44, 0x02);
        t.h.ram.w8(parent + slot::heading, heading);
        t.h.ram.w32(parent + slot::link, parent);
        put_object(object, 0x10, 2);
        t.h.ram.w32(object + slot::link, parent);
        t.h.ram.w16(object + 0x30, 0x0701);
        link_hitter(object, 1, 2);
        run(object);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0x0701);
        run(parent);
        EXPECT_EQ(t.h.ram.r16(parent), own_type); // waits while the mask holds the piece
        for (int i = 0; i < 4; ++i) run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x50);
        EXPECT_EQ(sounds(0x3F), 1u);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0);
        EXPECT_TRUE(palette_hi_shows(0xC09A));
        run(object);
        EXPECT_EQ(t.h.ram.r16(object), 0);
        EXPECT_TRUE(palette_hi_shows(0x809A));
        run(parent);
        EXPECT_EQ(t.h.ram.r16(parent), 0);
        uint32_t follow = child_of(0x3690);
        if (heading == 0xFF) {
            EXPECT_EQ(follow, 0u);
        } else {
            ASSERT_NE(follow, 0u);
            EXPECT_EQ(t.h.ram.r16(follow + slot::state), 0x50);
        }
    }
}

} // namespace
