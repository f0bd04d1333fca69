// The column group of the largest structure on a planted state table: the set-up of five
// members, the order in which they fall and member 4's two spawns, and the colour steps.
#include "game/core/core.h"
#include "tests/game/types/t0552d4/fixture.h"

#include <vector>

using namespace big_test;

namespace {

constexpr uint32_t first = own_slot(0);

struct ColumnMember {
    uint16_t state;
    int dx, dy;
    uint16_t group;
};
const ColumnMember members[] = {
    {0x80, 0x00, 0x00, 0x040}, {0x84, 0x30, 0x20, 0x045}, {0x88, 0x00, 0x40, 0x04A},
    {0x90, 0x30, 0x60, 0x050}, {0x94, 0x00, 0x80, 0x055},
};
const uint32_t hit_routines[] = {0x056DD4, 0x056E00, 0x056E34, 0x056EE6, 0x056F1A};
const uint32_t step_routines[] = {0x056E68, 0x056E8C, 0x056EB0, 0x056F88, 0x056FAC};

StructureRom column_rom() {
    StructureRom r;
    uint32_t f = services::footprint_table + 0x240;
    r.rom.put16(f + 8, 1).put32(f + 0x0C, 0x0A0020);
    r.rom.put8(0x0A0020, 0x5D);
    r.at(0x04, 0x056C60).record(0x2F60).record(0x35D0);
    r.rom.put16(0x056DC6, 0x4040).put16(0x056DC8, 0);
    r.rom.put16(0x056DCE, 0x4055).put16(0x056DD0, 0);
    for (int n = 0; n < 5; ++n) {
        r.at(members[n].state, hit_routines[n]);
        r.at(uint16_t(members[n].state + 0xC0), step_routines[n]);
    }
    return r;
}

uint8_t cell_at(uint16_t x, uint16_t y) {
    return ram_read8(grid_cell_of(x, y) + 1);
}

// Builds the column at (200, 100); the members' slots by member number.
std::vector<uint32_t> build(FamilyTest& t) {
    put_object(first, 0x04, 0, 200, 100);
    t.h.ram.w16(first + slot::sprite_code, 0x0B40);
    run(first);
    std::vector<uint32_t> slots;
    for (const ColumnMember& m : members)
        slots.push_back(own_in_state(m.state));
    return slots;
}

// The set-up: five members in their states and places, each with the column footprint, mask
// 0x1F and the in-order flag; cull margin 0x7F on all but member 1; both colour lists loaded.
TEST(LargestStructureColumn, SetupStandsFiveMembersInAColumn) {
    StructureRom rom = column_rom();
    FamilyTest t(rom);
    std::vector<uint32_t> m = build(t);
    EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x1F);
    EXPECT_EQ(t.h.ram.r8(first + slot::notify_event), 0x81);
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(m[n], 0u);
        uint16_t x = uint16_t(200 + members[n].dx), y = uint16_t(100 + members[n].dy);
        EXPECT_EQ(t.h.ram.r32(m[n] + slot::link), first);
        EXPECT_EQ(t.h.ram.r32(m[n] + slot::x), uint32_t(x) << 16);
        EXPECT_EQ(t.h.ram.r32(m[n] + slot::y), uint32_t(y) << 16);
        EXPECT_EQ(t.h.ram.r16(m[n] + slot::sprite_code), 0x0B40);
        EXPECT_EQ(t.h.ram.r16(m[n] + slot::flash_source), 0x0B41);
        EXPECT_EQ(t.h.ram.r8(m[n] + slot::cull_margin), n == 1 ? 0 : 0x7F);
        EXPECT_EQ(cell_at(x, y), 0x5D);
        EXPECT_EQ(t.h.ram.r16(m[n] + slot::draw_key), y);
    }
    EXPECT_TRUE(palette_hi_shows(0x4040));
    EXPECT_TRUE(palette_hi_shows(0x4055));
}

// Destroys the members in `order`, each by one run with a hitter.
void destroy_in_order(FamilyTest& t, const std::vector<uint32_t>& m,
                      std::initializer_list<int> order) {
    for (int n : order) {
        t.h.ram.w8(m[n] + slot::hit_points, 0);
        link_hitter(m[n], 1, 1);
        run(m[n]);
        EXPECT_EQ(t.h.ram.r16(m[n] + slot::state), members[n].state + 0xC0) << n;
    }
}

// Falls in the order 0-4 spawn 0x2F60 then 0x35D0 at member 4's place, the second looking 0xFF
// when the frame counter's bits 2 and 3 are 0; any other order spawns nothing.
TEST(LargestStructureColumn, OnlyTheFallInOrderSpawnsTheReward) {
    struct Case {
        std::initializer_list<int> order;
        uint16_t vblank;
        bool spawns;
        uint8_t heading;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, 4}, 0x0013, true, 0xFF}, {{0, 1, 2, 3, 4}, 0x0004, true, 0},
        {{0, 1, 2, 3, 4}, 0x0008, true, 0},    {{1, 0, 2, 3, 4}, 0x0000, false, 0},
        {{0, 1, 3, 2, 4}, 0x0000, false, 0},   {{4, 0, 1, 2, 3}, 0x0000, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vblank * 0x100 + c.order.begin()[0] * 0x10 + c.order.begin()[1]);
        StructureRom rom = column_rom();
        FamilyTest t(rom);
        std::vector<uint32_t> m = build(t);
        t.h.ram.w16(core::vblank_count, c.vblank);
        destroy_in_order(t, m, c.order);
        EXPECT_EQ(t.h.ram.r8(first + 0x44), 0);
        EXPECT_EQ(t.h.ram.r8(first + slot::notify_event) & 1, c.spawns ? 1 : 0);
        uint32_t prize = child_of(0x2F60), reward = child_of(0x35D0);
        if (!c.spawns) {
            EXPECT_EQ(prize, 0u);
            EXPECT_EQ(reward, 0u);
            continue;
        }
        ASSERT_NE(prize, 0u);
        ASSERT_NE(reward, 0u);
        EXPECT_GT(prize, reward) << "0x2F60 first (the pool fills from its end)";
        EXPECT_EQ(t.h.ram.r16(reward + slot::y), 100 + 0x80);
        EXPECT_EQ(t.h.ram.r8(reward + slot::heading), c.heading);
    }
}

// The colour steps wait one run after the destruction, then the list-2 colour, a blank sprite and
// the footprint out; the first member goes on in 0x1D0, the others are hidden and freed.
TEST(LargestStructureColumn, ColourStepsEndEachMemberAfterItsCountdown) {
    StructureRom rom = column_rom();
    FamilyTest t(rom);
    std::vector<uint32_t> m = build(t);
    destroy_in_order(t, m, {4, 3, 2, 1, 0});
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        uint16_t x = uint16_t(200 + members[n].dx), y = uint16_t(100 + members[n].dy);
        EXPECT_TRUE(palette_hi_shows(0xC000 | members[n].group));
        run(m[n]);
        EXPECT_EQ(cell_at(x, y), 0x5D);
        run(m[n]);
        EXPECT_TRUE(palette_hi_shows(0x8000 | members[n].group));
        EXPECT_EQ(cell_at(x, y), 0);
        EXPECT_EQ(t.h.ram.r16(m[n] + slot::sprite_code), 0);
        if (n == 0) {
            EXPECT_EQ(t.h.ram.r16(m[n] + slot::state), 0x1D0);
            EXPECT_EQ(t.h.ram.r16(m[n]), own_type);
        } else {
            EXPECT_EQ(t.h.ram.r16(m[n]), 0);
            EXPECT_EQ(t.h.ram.r16(m[n] + slot::draw_key), 0x0FFF);
        }
    }
    EXPECT_EQ(child_of(0x2F60), 0u);
}

} // namespace

namespace {

// Member 4 falling: members still standing take the bne.s straight out (tst.b $44(a1) 12 with
// bne.s taken 10); none left with the in-order flag clear falls through (8) to btst
// #0,$54(a1) 16 and takes the beq.s out (10). The two runs differ only in the mask of the
// members still standing before the fall.
TEST(LargestStructureColumn, MemberFourLeavesOnTheStandingMembersBeforeTheFlagTest) {
    uint64_t cycles[2] = {};
    const uint8_t masks[2] = {0x11, 0x10}; // member 0 still standing, or member 4 alone
    for (int i = 0; i < 2; ++i) {
        StructureRom rom = column_rom();
        FamilyTest t(rom);
        std::vector<uint32_t> m = build(t);
        t.h.ram.w8(first + 0x44, masks[i]);
        t.h.ram.w8(first + slot::notify_event,
                   uint8_t(t.h.ram.r8(first + slot::notify_event) & ~1));
        t.h.ram.w8(m[4] + slot::hit_points, 0);
        link_hitter(m[4], 1, 1);
        t.h.mark();
        run(m[4]);
        EXPECT_EQ(t.h.ram.r16(m[4] + slot::state), members[4].state + 0xC0);
        EXPECT_EQ(t.h.ram.r8(first + 0x44), masks[i] & 0x0F);
        EXPECT_EQ(child_of(0x2F60), 0u);
        cycles[i] = t.h.cycles();
    }
    EXPECT_EQ(cycles[1] - cycles[0], uint64_t((8 + 16 + 10) - 10));
}

// The last fall's test of the members left reads the mask byte alone: the byte after it (+0x45
// of the first member) does not hold the spawns back.
TEST(LargestStructureColumn, TheLastFallReadsTheMaskByteAlone) {
    for (uint8_t next_byte : {0x00, 0x80}) {
        SCOPED_TRACE(int(next_byte));
        StructureRom rom = column_rom();
        FamilyTest t(rom);
        std::vector<uint32_t> m = build(t);
        t.h.ram.w16(core::vblank_count, 0);
        destroy_in_order(t, m, {0, 1, 2, 3});
        t.h.ram.w8(first + 0x45, next_byte);
        destroy_in_order(t, m, {4});
        EXPECT_EQ(t.h.ram.r8(first + 0x44), 0);
        EXPECT_NE(child_of(0x2F60), 0u);
        EXPECT_NE(child_of(0x35D0), 0u);
    }
}

} // namespace
