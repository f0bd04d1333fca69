// The row and long column groups of the composite enemy 0x0598C2 on a planted state table: the
// builders, the wake-up conditions, the members that cycle their attribute while they take
// hits, and the timed steps.
#include "tests/game/types/t0598c2/fixture.h"
#include "tests/support/registered_call.h"

using namespace composite_test;

namespace {

constexpr uint32_t parent = own_slot(0);
constexpr uint32_t attr_table = 0x05A3F0;

CompositeRom row_rom(uint16_t child_count = 32) {
    CompositeRom r(child_count);
    r.record(0x3DB0, 3, 5, own_type, 0x0909).record(0x3D60, 6, 7).record(0x3A60);
    for (uint32_t k = 0; k < 4; ++k)
        r.rom.put16(attr_table + 2 * k, uint16_t(0xA000 + 0x11 * (k + 1)));
    return r;
}

void put_parent(uint16_t state) {
    put_object(parent, state, 4, 200, 100);
    ram_write16(parent + slot::sprite_code, 0x0C40);
    ram_write8(parent + slot::spawn_param, 0x21);
}

// The rows: the companion 24 pixels above where its record puts it, in 0x50 with its sprite;
// the parent in 0x80 with mask 7 and its footprint; pieces 24 and 48 pixels to its right in
// 0x84 and 0x88 with its sprite, word +0x10 and flash sprite, each stamped. Without a slot for
// the companion nothing changes.
TEST(Composite0598C2Rows, RowBuildersMakeAStampedRowOfThree) {
    for (auto [routine, sprite] : {std::pair{0x05A0E6u, 0x0E90}, std::pair{0x05A110u, 0x1278}}) {
        SCOPED_TRACE(routine);
        {
            CompositeRom rom = row_rom();
            rom.at(table_0598c2, 0x04, routine);
            FamilyTest t(rom);
            put_parent(0x04);
            run_0598c2(parent);
            uint32_t comp = linked_in_state(parent, 0x50);
            ASSERT_NE(comp, 0u);
            EXPECT_EQ(t.h.ram.r32(comp + slot::x), 206u << 16);
            EXPECT_EQ(t.h.ram.r32(comp + slot::y), uint32_t(107 - 24) << 16);
            EXPECT_EQ(t.h.ram.r16(comp + slot::sprite_code), sprite);
            EXPECT_EQ(t.h.ram.r16(comp + slot::flash_source), sprite);
            EXPECT_EQ(t.h.ram.r32(parent + slot::link), parent);
            EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x07);
            EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x80);
            EXPECT_EQ(t.h.ram.r16(parent + slot::flash_source), 0x0C41);
            EXPECT_TRUE(stamped_at(200, 100));
            for (int k = 1; k <= 2; ++k) {
                uint32_t p = linked_in_state(parent, uint16_t(0x80 + 4 * k));
                ASSERT_NE(p, 0u);
                EXPECT_EQ(t.h.ram.r32(p + slot::x), uint32_t(200 + 24 * k) << 16);
                EXPECT_EQ(t.h.ram.r32(p + slot::y), 105u << 16);
                EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0x0C40);
                EXPECT_EQ(t.h.ram.r16(p + slot::spawn_param), 0x2104);
                EXPECT_EQ(t.h.ram.r16(p + slot::flash_source), 0x0C41);
                EXPECT_EQ(t.h.ram.r16(p + slot::draw_key), 105);
                EXPECT_TRUE(stamped_at(uint16_t(200 + 24 * k), 105));
            }
        }
        {
            CompositeRom rom = row_rom();
            rom.at(table_0598c2, 0x04, routine);
            FamilyTest t(rom);
            put_parent(0x04);
            fill_child_pool();
            run_0598c2(parent);
            EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x04);
            EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0);
            EXPECT_FALSE(stamped_at(200, 100));
        }
    }
}

// The long column: the parent in 0x160 without a sprite, flash sprite 0x0E09, word +0x46
// 0x2002; pieces 34 and 68 pixels below with its sprite and flash sprite and their own record's
// hit points, the lower one's cull margin 16 more (0xF0 wraps to 0x00); no footprints.
TEST(Composite0598C2Rows, LongColumnBuilderMakesTwoPiecesBelow) {
    CompositeRom rom = row_rom();
    rom.at(table_0598c2, 0x04, 0x05A2A6);
    put_type(rom.rom, own_type, 0, 0, 0x00F0, own_pool, 0, footprint);
    FamilyTest t(rom);
    put_parent(0x04);
    t.h.ram.w16(parent + slot::draw_key, 0x0ABC);
    run_0598c2(parent);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x07);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x160);
    EXPECT_EQ(t.h.ram.r16(parent + slot::sprite_code), 0);
    EXPECT_EQ(t.h.ram.r16(parent + slot::flash_source), 0x0E09);
    EXPECT_EQ(t.h.ram.r16(parent + 0x46), 0x2002);
    const std::tuple<uint16_t, uint16_t, uint8_t> pieces[] = {
        {0x164, 134, 0xF0}, {0x168, 168, 0x00}};
    for (auto [state, y, margin] : pieces) {
        SCOPED_TRACE(state);
        uint32_t p = linked_in_state(parent, state);
        ASSERT_NE(p, 0u);
        EXPECT_EQ(t.h.ram.r32(p + slot::x), 203u << 16);
        EXPECT_EQ(t.h.ram.r32(p + slot::y), uint32_t(y) << 16);
        EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0);
        EXPECT_EQ(t.h.ram.r16(p + slot::flash_source), 0x0E09);
        EXPECT_EQ(t.h.ram.r8(p + slot::hit_points), 0x09);
        EXPECT_EQ(t.h.ram.r8(p + slot::cull_margin), margin);
        EXPECT_FALSE(stamped_at(203, y));
    }
    EXPECT_FALSE(stamped_at(200, 100));
}

// The wake-ups: the state 0x110 lower, sprite 0x0E0A and the timer 1 once the condition holds;
// the parent's wake count is compared unsigned (0x8000 passes 2 and 3, 1 neither, 2 only 2).
TEST(Composite0598C2Rows, WakeUpsWaitForTheirCondition) {
    struct Case {
        uint32_t routine;
        uint16_t own_count, parent_count;
        uint8_t parent_mask;
        bool wakes;
    } cases[] = {
        {0x05A432, 0, 5, 0, false},       {0x05A432, 1, 0, 0, true},
        {0x05A458, 5, 1, 0, false},       {0x05A458, 0, 2, 0, true},
        {0x05A458, 0, 0x8000, 0, true},   {0x05A47A, 0, 2, 0, false},
        {0x05A47A, 0, 3, 0, true},        {0x05A47A, 0, 0x8000, 0, true},
        {0x05A49C, 0, 0, 0x04, false},    {0x05A49C, 0, 0, 0x03, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.own_count << " "
                                        << c.parent_count);
        CompositeRom rom = row_rom();
        rom.at(table_0598c2, 0x194, c.routine);
        FamilyTest t(rom);
        put_parent(0x80);
        t.h.ram.w16(parent + 0x34, c.parent_count);
        t.h.ram.w8(parent + 0x44, c.parent_mask);
        uint32_t m = own_slot(2);
        put_member(m, 0x194, parent);
        t.h.ram.w16(m + 0x34, c.own_count);
        run_0598c2(m);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), c.wakes ? 0x84 : 0x194);
        EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), c.wakes ? 0x0E0A : 0x0D00);
        EXPECT_EQ(t.h.ram.r16(m + 0x38), c.wakes ? 1 : 0);
        EXPECT_EQ(children(0x3A60), c.routine == 0x05A432 && c.wakes ? 1u : 0u);
    }
}

// A member entering with the timer 1 does nothing on its first call; from the second on it
// shows 0x0E08 before the damage step, steps its attribute through the four ROM words and takes
// hits. Destroyed, it clears its bit of the mask and reports, leaving the destroyed bits alone.
TEST(Composite0598C2Rows, CyclingMembersStepTheirAttributeAndTakeHits) {
    struct Case {
        uint32_t routine;
        uint8_t bit;
    } cases[] = {{0x05A328, 0x01}, {0x05A368, 0x02}, {0x05A3AC, 0x04}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        CompositeRom rom = row_rom();
        rom.at(table_0598c2, 0x84, c.routine);
        FamilyTest t(rom);
        put_parent(0x80);
        t.h.ram.w8(parent + 0x44, 0x07);
        uint32_t m = c.bit == 0x01 ? parent : own_slot(2);
        put_member(m, 0x84, parent, 2, 0x0E0A, 0x0E09);
        t.h.ram.w8(m + 0x44, 0x07);
        t.h.ram.w16(m + 0x38, 1);
        t.h.ram.w16(m + 0x32, 2);
        run_0598c2(m);
        EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0E0A);
        EXPECT_EQ(t.h.ram.r16(m + 0x32), 2);
        for (uint8_t attr : {0x33, 0x44, 0x11, 0x22, 0x33}) {
            run_0598c2(m);
            EXPECT_EQ(t.h.ram.r8(m + slot::sprite_attr), attr);
            EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0E08) << "flash_source - 1";
            EXPECT_EQ(t.h.ram.r16(m + 0x38), 0);
        }
        t.h.ram.w8(parent + slot::reaction_armed, 0x10);
        link_hitter(m, 1, 3);
        run_0598c2(m);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), 0x104);
        EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0E0A);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), uint8_t(0x07 & ~c.bit));
        EXPECT_EQ(t.h.ram.r8(parent + 0x4C), 0);
        EXPECT_EQ(t.h.ram.r8(parent + slot::last_published), uint8_t(0x07 & ~c.bit));
    }
}

// The timed steps act on the call that finds the timer at 0: the next sprite and the next state,
// two of them also lifting the footprint.
TEST(Composite0598C2Rows, TimedStepsMoveOnAfterTheirTimer) {
    struct Case {
        uint32_t routine;
        uint16_t next;
        bool lifts;
    } cases[] = {{0x05A096, 0x10C, false}, {0x05A23E, 0x110, true},
                 {0x05A25A, 0, true},      {0x05A274, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        CompositeRom rom = row_rom();
        rom.at(table_0598c2, 0x104, c.routine);
        FamilyTest t(rom);
        uint32_t m = own_slot(2);
        put_member(m, 0x104, parent);
        grid_stamp_footprint(0xE0, m);
        t.h.ram.w16(m + 0x38, 2);
        run_0598c2(m, 2);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), 0x104);
        run_0598c2(m);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), c.next);
        EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0D01);
        EXPECT_EQ(stamped_at(200, 100), !c.lifts);
    }
}

} // namespace

namespace {

// The wake-up 0x05A432 alone, on the call it wakes: move.w $34(a0),d0 12; beq.s 8; move.w
// #$3A60,d0 8; jsr spawn_child_object 20, its result not tested; addi.w #-$110,$20(a0) 20;
// move.w #$E0A,$26(a0) 16; move.w #1,$38(a0) 16; rts 16: 116 with the pool free or full (the
// spawn timed alone on a board set up the same); a full pool makes no object and changes
// nothing else.
TEST(Composite0598C2Rows, WakeUpTakesTheBoardsTimeWithTheSpawnUntested) {
    for (uint16_t room : {32, 0}) {
        SCOPED_TRACE(room);
        CompositeRom rom = row_rom();
        rom.at(table_0598c2, 0x194, 0x05A432);
        uint32_t m = own_slot(2);
        auto board = [&](FamilyTest& t) {
            put_parent(0x80);
            put_member(m, 0x194, parent);
            t.h.ram.w16(m + 0x34, 1);
            if (room == 0) fill_child_pool();
        };
        uint64_t spawn = 0;
        {
            FamilyTest t(rom);
            board(t);
            uint32_t d0 = 0x3A60, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
            t.h.mark();
            spawn_child_object(d0, d1, m, a1, a2, a3, z);
            spawn = t.h.cycles();
        }
        FamilyTest t(rom);
        board(t);
        t.h.mark();
        call_registered(0x05A432, m);
        EXPECT_EQ(t.h.cycles(), 116 + spawn);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), 0x84);
        EXPECT_EQ(children(0x3A60), room == 0 ? 0u : 1u);
    }
}

} // namespace
