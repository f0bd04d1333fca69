// The row groups of the largest structure on a planted state table: the set-up, a member's fall
// and colour step, the first member's wait with the all-gone object, and the revivals once the
// group's bit of the shared piece flags is set.
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/t0552d4/fixture.h"

using namespace big_test;

namespace {

constexpr uint32_t first = own_slot(0);
constexpr uint32_t other = own_slot(5);
constexpr uint32_t flags = structure::piece_flags;

StructureRom row_rom() {
    StructureRom r;
    // The row footprint 0x240: one cell, its own byte.
    uint32_t f = services::footprint_table + 0x240;
    r.rom.put16(f + 8, 1).put32(f + 0x0C, 0x0A0020);
    r.rom.put8(0x0A0020, 0x5D);
    r.record(0x3690);
    return r;
}

uint8_t row_cell_at(uint16_t x, uint16_t y) {
    return ram_read8(grid_cell_of(x, y) + 1);
}

// Both groups: three members 0x20 apart in their states, each with the row footprint, the
// first member's sprite and flash sprite; mask 7 on the first member.
TEST(LargestStructureRowGroups, SetupsPlaceThreeMembersWithTheirFootprints) {
    const std::tuple<uint32_t, uint16_t, uint32_t> groups[] = {{0x05669C, 0x60, 0x05674A},
                                                               {0x05697E, 0x70, 0x056A2C}};
    for (auto [routine, s0, list] : groups) {
        SCOPED_TRACE(s0);
        StructureRom rom = row_rom();
        rom.at(0x04, routine);
        rom.rom.put16(list, 0x40E0).put16(list + 2, 0);
        FamilyTest t(rom);
        put_object(first, 0x04, 2, 300, 140);
        t.h.ram.w16(first + slot::sprite_code, 0x0B20);
        run(first);
        EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x07);
        EXPECT_EQ(t.h.ram.r8(first + slot::last_published), 0x07);
        for (uint16_t n = 0; n < 3; ++n) {
            SCOPED_TRACE(n);
            uint32_t m = own_in_state(uint16_t(s0 + 4 * n));
            ASSERT_NE(m, 0u);
            EXPECT_EQ(t.h.ram.r32(m + slot::link), first);
            EXPECT_EQ(t.h.ram.r32(m + slot::x), uint32_t(300 + 0x20 * n) << 16);
            EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0B20);
            EXPECT_EQ(t.h.ram.r16(m + slot::flash_source), 0x0B21);
            EXPECT_EQ(row_cell_at(uint16_t(300 + 0x20 * n), 140), 0x5D);
        }
        EXPECT_TRUE(palette_hi_shows(0x40E0));
    }
}

// A member's fall: the destroying hit loads list 3 and clears its bit; the colour step acts on
// its first run (list 2, flag cleared, blank sprite, footprint out, waiting state).
TEST(LargestStructureRowGroups, FallenMembersClearTheFlagAndLeaveTheGridAtOnce) {
    struct Case {
        uint32_t hit, step;
        uint8_t bit, flag;
        uint16_t group, waiting;
    };
    const Case cases[] = {
        {0x056752, 0x0567AE, 0, 0x01, 0x0E0, 0x1C8}, {0x05676E, 0x0567D2, 1, 0x01, 0x0E5, 0x164},
        {0x05678E, 0x0567F6, 2, 0x01, 0x0EA, 0x164}, {0x056A34, 0x056A90, 0, 0x02, 0x0F0, 0x1CC},
        {0x056A50, 0x056AB4, 1, 0x02, 0x0F5, 0x164}, {0x056A70, 0x056AD8, 2, 0x02, 0x0FA, 0x164},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.hit);
        StructureRom rom = row_rom();
        rom.at(0x64, c.hit).at(0x124, c.step);
        FamilyTest t(rom);
        t.h.ram.w8(flags, 0x07);
        uint32_t a = c.bit == 0 ? first : other;
        put_object(first, 0x64, 0);
        t.h.ram.w32(first + slot::link, first);
        t.h.ram.w8(first + 0x44, 0x07);
        if (a != first) {
            put_object(a, 0x64, 0);
            t.h.ram.w32(a + slot::link, first);
        }
        grid_stamp_footprint(0x240, a);
        ASSERT_EQ(row_cell_at(200, 100), 0x5D);
        t.h.ram.w16(a + slot::countdown, 5);
        link_hitter(a, 1, 1);
        run(a);
        EXPECT_EQ(t.h.ram.r16(a + slot::state), 0x124);
        EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x07 & ~(1 << c.bit));
        EXPECT_TRUE(palette_hi_shows(0xC000 | c.group));
        EXPECT_EQ(t.h.ram.r8(flags), 0x07);
        run(a);
        EXPECT_TRUE(palette_hi_shows(0x8000 | c.group));
        EXPECT_EQ(t.h.ram.r8(flags), 0x07 & ~c.flag);
        EXPECT_EQ(t.h.ram.r16(a + slot::sprite_code), 0);
        EXPECT_EQ(row_cell_at(200, 100), 0);
        EXPECT_EQ(t.h.ram.r16(a + slot::state), c.bit == 0 ? c.waiting : 0x124 + 0xC0);
    }
}

// The first member's wait: nothing while a member stands; all down: state 0x1E0 (0x1F0) and the
// all-gone object in state 0x84 (0x88), unless the heading is 0xFF; a full pool still moves on.
TEST(LargestStructureRowGroups, LeaderWaitSpawnsTheAllGoneObjectOnce) {
    struct Case {
        uint32_t routine;
        uint8_t heading;
        bool full;
        uint16_t all_down, gone_state;
    };
    const Case cases[] = {{0x05681A, 0, false, 0x1E0, 0x84},
                          {0x056AFC, 0, false, 0x1F0, 0x88},
                          {0x05681A, 0xFF, false, 0x1E0, 0},
                          {0x056AFC, 0, true, 0x1F0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine << " " << int(c.heading));
        StructureRom rom = row_rom();
        rom.at(0x1C8, c.routine);
        FamilyTest t(rom);
        if (c.full) fill_child_pool();
        put_object(first, 0x1C8);
        t.h.ram.w8(first + slot::heading, c.heading);
        t.h.ram.w8(first + 0x44, 0x06);
        run(first, 2);
        EXPECT_EQ(t.h.ram.r16(first + slot::state), 0x1C8);
        EXPECT_EQ(child_of(0x3690), 0u);
        t.h.ram.w8(first + 0x44, 0);
        run(first);
        EXPECT_EQ(t.h.ram.r16(first + slot::state), c.all_down);
        uint32_t gone = child_of(0x3690);
        if (c.full) {
            EXPECT_EQ(gone, 0u);
            EXPECT_EQ(t.h.ram.r32(first + 0x34), 0u);
            continue;
        }
        ASSERT_NE(gone, 0u);
        EXPECT_EQ(t.h.ram.r32(first + 0x34), gone);
        EXPECT_EQ(t.h.ram.r16(gone + slot::state), c.gone_state);
    }
}

// The revivals once the flag is set: sprite 0x0B28, 7 hit points, class 0x0A, the bit set again,
// the first member's heading and counts cleared, list-1 colour, and 31 runs without damage.
TEST(LargestStructureRowGroups, RevivedMembersComeBackImmuneForThirtyOneRuns) {
    struct Case {
        uint32_t routine, hit;
        uint8_t bit, flag;
        uint16_t state, revived, group;
    };
    const Case cases[] = {
        {0x05681A, 0x056752, 0, 0x01, 0x1C8, 0x60, 0x0E0}, // the first member's wait
        {0x056892, 0x056752, 0, 0x01, 0x1E0, 0x60, 0x0E0}, // out of the all-down state
        {0x056B74, 0x056A34, 0, 0x02, 0x1F0, 0x70, 0x0F0},
        {0x0568E2, 0x05676E, 1, 0x01, 0x1E4, 0x64, 0x0E5},
        {0x056930, 0x05678E, 2, 0x01, 0x1E8, 0x68, 0x0EA},
        {0x056BC4, 0x056A50, 1, 0x02, 0x1F4, 0x74, 0x0F5},
        {0x056C12, 0x056A70, 2, 0x02, 0x1F8, 0x78, 0x0FA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine);
        StructureRom rom = row_rom();
        rom.at(c.state, c.routine).at(c.revived, c.hit);
        FamilyTest t(rom);
        uint32_t a = c.bit == 0 ? first : other;
        put_object(first, c.state, 0);
        t.h.ram.w32(first + slot::link, first);
        t.h.ram.w8(first + slot::heading, 0xFF);
        t.h.ram.w16(first + 0x46, 0x0303);
        // The wait finds members standing, so it only waits for the flag.
        uint8_t standing = c.routine == 0x05681A ? 0x06 : 0x00;
        t.h.ram.w8(first + 0x44, standing);
        if (a != first) {
            put_object(a, c.state, 0);
            t.h.ram.w32(a + slot::link, first);
        }
        t.h.ram.w16(a + slot::flash_source, 0x0B21);
        run(a, 2);
        EXPECT_EQ(t.h.ram.r16(a + slot::state), c.state) << "waits while the flag is clear";
        t.h.ram.w8(flags, uint8_t(0x03 & ~c.flag));
        run(a);
        EXPECT_EQ(t.h.ram.r16(a + slot::state), c.state);
        t.h.ram.w8(flags, c.flag);
        run(a);
        EXPECT_EQ(t.h.ram.r16(a + slot::state), c.revived);
        EXPECT_EQ(t.h.ram.r16(a + slot::sprite_code), 0x0B28);
        EXPECT_EQ(t.h.ram.r8(a + slot::hit_points), 7);
        EXPECT_EQ(t.h.ram.r8(a + slot::hit_class), 0x0A);
        EXPECT_EQ(t.h.ram.r16(a + slot::hit_cooldown), 0x1F);
        EXPECT_EQ(t.h.ram.r8(first + 0x44), standing | 1 << c.bit);
        EXPECT_EQ(t.h.ram.r8(first + slot::heading), 0);
        EXPECT_EQ(t.h.ram.r16(first + 0x46), 0);
        EXPECT_TRUE(palette_hi_shows(0x4000 | c.group));
        EXPECT_EQ(t.h.ram.r16(a + slot::draw_key), 100);
        // Immune: 31 runs count the cooldown down; the 32nd takes the hit with its flash.
        link_hitter(a, 1, 1);
        run(a, 31);
        EXPECT_EQ(t.h.ram.r8(a + slot::hit_points), 7);
        EXPECT_EQ(sounds(0x30), 0u);
        run(a);
        EXPECT_EQ(t.h.ram.r8(a + slot::hit_points), 6);
        EXPECT_EQ(t.h.ram.r16(a + slot::flash_code), 0x0B21);
    }
}

// The first member's revival frees the all-gone object only while its slot still holds it: a
// slot since freed and reused by another object is left alone; no object recorded frees nothing.
// The look at the slot charges nothing: movea.l $34(a0),a1 16 and clr.w (a1) 12 on each board,
// so the three take the same time.
TEST(LargestStructureRowGroups, LeaderRevivalFreesOnlyItsOwnAllGoneObject) {
    enum class Gone { live, reused, none };
    uint64_t live_time = 0;
    for (Gone g : {Gone::live, Gone::reused, Gone::none}) {
        SCOPED_TRACE(int(g));
        StructureRom rom = row_rom();
        rom.at(0x1E0, 0x056892);
        FamilyTest t(rom);
        put_object(first, 0x1E0);
        t.h.ram.w32(first + slot::link, first);
        uint32_t gone = child_slot(7);
        t.h.ram.w16(gone, g == Gone::reused ? 0x0070 : child_type);
        if (g != Gone::none) t.h.ram.w32(first + 0x34, gone);
        t.h.ram.w8(flags, 0x01);
        t.h.mark();
        run(first);
        if (g == Gone::live) live_time = t.h.cycles();
        EXPECT_EQ(t.h.cycles(), live_time);
        EXPECT_EQ(t.h.ram.r16(first + slot::state), 0x60);
        EXPECT_EQ(t.h.ram.r16(gone), g == Gone::live ? 0 : g == Gone::reused ? 0x0070 : child_type);
    }
}

} // namespace

namespace {

// A member that found no slot at the set-up keeps its bit: after the two members that were made
// have fallen and cleared, the first member's wait still sees that bit and never spawns the
// all-gone object.
TEST(LargestStructureRowGroups, MissingMemberKeepsItsBitAndNothingIsSpawned) {
    StructureRom rom(2);
    uint32_t f = services::footprint_table + 0x240;
    rom.rom.put16(f + 8, 1).put32(f + 0x0C, 0x0A0020);
    rom.rom.put8(0x0A0020, 0x5D);
    rom.record(0x3690);
    rom.at(0x04, 0x05669C).at(0x60, 0x056752).at(0x64, 0x05676E);
    rom.at(0x120, 0x0567AE).at(0x124, 0x0567D2).at(0x1C8, 0x05681A);
    FamilyTest t(rom);
    put_object(first, 0x04, 0, 300, 140);
    run(first);
    EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x07);
    EXPECT_EQ(own_in_state(0x68), 0u) << "no slot for member 2";
    uint32_t m1 = own_in_state(0x64);
    ASSERT_NE(m1, 0u);
    for (uint32_t m : {first, m1}) {
        t.h.ram.w8(m + slot::hit_points, 0);
        link_hitter(m, 1, 1);
        run(m);
        unlink_hitter(m);
        run(m); // the colour step
    }
    EXPECT_EQ(t.h.ram.r16(first + slot::state), 0x1C8);
    EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x04);
    run(first, 5);
    EXPECT_EQ(t.h.ram.r16(first + slot::state), 0x1C8);
    EXPECT_EQ(child_of(0x3690), 0u);
}

} // namespace
