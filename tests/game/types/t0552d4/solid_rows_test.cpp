// The solid rows of four of the largest structure on a planted state table: the set-up of both
// twins, the drawn gate of the first member, the members from hit to end, and the group end with
// its successor.
#include "tests/game/types/t0552d4/fixture.h"

using namespace big_test;

namespace {

constexpr uint32_t first = own_slot(0);
constexpr uint32_t other = own_slot(5);

// Both twins: four members 24 pixels apart in S0 to S3, each in the grid with cull margin 7,
// the first member's sprite and flash sprite, and its draw key; the twin's colours loaded.
TEST(LargestStructureSolidRows, SetupsBuildFourMembersInTheGrid) {
    const std::tuple<uint32_t, uint16_t, uint32_t> twins[] = {{0x056240, 0x40, 0x056332},
                                                              {0x05646E, 0x50, 0x056560}};
    for (auto [routine, s0, list] : twins) {
        SCOPED_TRACE(s0);
        StructureRom rom;
        rom.at(0x04, routine);
        uint16_t group = uint16_t(0x4000 | s0);
        rom.rom.put16(list, group).put16(list + 2, 0);
        FamilyTest t(rom);
        put_object(first, 0x04, 2, 300, 140);
        t.h.ram.w16(first + slot::sprite_code, 0x0E20);
        run(first);
        EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x0F);
        EXPECT_EQ(t.h.ram.r32(first + slot::link), first);
        for (uint16_t n = 0; n < 4; ++n) {
            SCOPED_TRACE(n);
            uint32_t m = own_in_state(uint16_t(s0 + 4 * n));
            ASSERT_NE(m, 0u);
            EXPECT_EQ(m == first, n == 0);
            EXPECT_EQ(t.h.ram.r32(m + slot::link), first);
            EXPECT_EQ(t.h.ram.r32(m + slot::x), uint32_t(300 + 24 * n) << 16);
            EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0E20);
            EXPECT_EQ(t.h.ram.r16(m + slot::flash_source), 0x0E21);
            EXPECT_EQ(t.h.ram.r8(m + slot::cull_margin), 7);
            EXPECT_EQ(t.h.ram.r16(m + slot::draw_key), 140);
            EXPECT_TRUE(stamped_at(uint16_t(300 + 24 * n), 140));
        }
        EXPECT_TRUE(palette_hi_shows(group));
    }
}

struct Member {
    uint32_t hit_state, colour_step;
    uint8_t bit;
    uint16_t group;
    uint16_t next; // the first member's state after its colour step
};
const Member members[] = {
    {0x05633C, 0x0563C2, 0, 0x080, 0x1C0}, {0x056362, 0x0563E2, 1, 0x085, 0},
    {0x056382, 0x056402, 2, 0x08A, 0},     {0x0563A2, 0x056422, 3, 0x090, 0},
    {0x05656A, 0x0565F0, 0, 0x0BA, 0x1C4}, {0x056590, 0x056610, 1, 0x0C0, 0},
    {0x0565B0, 0x056630, 2, 0x0C5, 0},     {0x0565D0, 0x056650, 3, 0x0CA, 0},
};

// Every member from its hit to its end: the destroying hit loads the list-3 colour and clears
// the bit; the colour step waits one run, then the list-2 colour, a blank sprite and out of the
// grid; the first member goes on in its next state, the others free their slots.
TEST(LargestStructureSolidRows, MembersFallAndLeaveTheGridAfterTheirColours) {
    for (const Member& m : members) {
        SCOPED_TRACE(::testing::Message() << std::hex << m.hit_state);
        StructureRom rom;
        rom.at(0x40, m.hit_state).at(0x100, m.colour_step);
        FamilyTest t(rom);
        uint32_t a = m.bit == 0 ? first : other;
        put_object(first, 0x40, 0);
        t.h.ram.w32(first + slot::link, first);
        t.h.ram.w8(first + 0x44, 0x0F);
        if (a != first) {
            put_object(a, 0x40, 0);
            t.h.ram.w32(a + slot::link, first);
        }
        grid_add_object(a);
        ASSERT_TRUE(stamped_at(200, 100));
        link_hitter(a, 1, 1);
        run(a);
        EXPECT_EQ(t.h.ram.r16(a + slot::state), 0x100);
        EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x0F & ~(1 << m.bit));
        EXPECT_TRUE(palette_hi_shows(0xC000 | m.group));
        run(a);
        EXPECT_TRUE(stamped_at(200, 100)) << "in the grid until the colour step acts";
        run(a);
        EXPECT_TRUE(palette_hi_shows(0x8000 | m.group));
        EXPECT_FALSE(stamped_at(200, 100));
        EXPECT_EQ(t.h.ram.r16(a + slot::sprite_code), 0);
        if (m.next != 0) {
            EXPECT_EQ(t.h.ram.r16(a + slot::state), m.next);
            EXPECT_EQ(t.h.ram.r16(a), own_type);
        } else {
            EXPECT_EQ(t.h.ram.r16(a), 0);
            EXPECT_EQ(t.h.ram.r16(a + slot::draw_key), 0x0FFF);
        }
    }
}

// The first member takes no hit and runs no cooldown in a run after it was not drawn.
TEST(LargestStructureSolidRows, FirstMemberIsHitOnlyAfterItWasDrawn) {
    for (uint32_t routine : {0x05633Cu, 0x05656Au}) {
        StructureRom rom;
        rom.at(0x40, routine);
        FamilyTest t(rom);
        put_object(first, 0x40, 0);
        t.h.ram.w32(first + slot::link, first);
        t.h.ram.w8(first + 0x44, 0x0F);
        t.h.ram.w8(first + slot::flags, 0);
        t.h.ram.w16(first + slot::hit_cooldown, 2);
        link_hitter(first, 1, 1);
        run(first, 3);
        EXPECT_EQ(t.h.ram.r16(first + slot::hit_cooldown), 2);
        EXPECT_EQ(t.h.ram.r16(first + slot::state), 0x40);
        EXPECT_EQ(sounds(0x30), 0u);
        t.h.ram.w8(first + slot::flags, slot_flag::drawn);
        run(first);
        EXPECT_EQ(t.h.ram.r16(first + slot::hit_cooldown), 1);
    }
}

// The other members take hits whether or not they were drawn (only the first member has the
// drawn gate): with its drawn bit clear and its cooldown at 2, each runs the damage step, whose
// cooldown goes down by one. The handler's jump: move.w $20(a0),d0 12, lea table,a1 12,
// movea.l (a1,d0.w),a1 18, jmp (a1) 8; then bsr.w to the damage step 18, subq.w #1,$4A(a0) 16,
// bcc.s taken 10, moveq #0,d0 4, rts 16; beq.s taken past the destroyed colour 10, rts 16. The
// first member's gate would charge btst #0,$24(a0) 16 and beq.s 10 and leave the cooldown.
TEST(LargestStructureSolidRows, TheOtherMembersAreHitAlsoWhenNotDrawn) {
    for (uint32_t routine : {0x056362u, 0x056382u, 0x0563A2u, 0x056590u, 0x0565B0u, 0x0565D0u}) {
        SCOPED_TRACE(::testing::Message() << std::hex << routine);
        StructureRom rom;
        rom.at(0x40, routine);
        FamilyTest t(rom);
        put_object(first, 0x40, 0);
        t.h.ram.w32(first + slot::link, first);
        t.h.ram.w8(first + 0x44, 0x0F);
        put_object(other, 0x40, 0);
        t.h.ram.w32(other + slot::link, first);
        t.h.ram.w8(other + slot::flags, 0);
        t.h.ram.w16(other + slot::hit_cooldown, 2);
        link_hitter(other, 1, 1);
        t.h.mark();
        run(other);
        EXPECT_EQ(t.h.ram.r16(other + slot::hit_cooldown), 1);
        EXPECT_EQ(t.h.cycles(), (12 + 12 + 18 + 8) + (18 + 16 + 10 + 4 + 16) + (10 + 16));
    }
}

// The group end: nothing while a bit stands; then the first member is freed and, unless its
// heading is 0xFF, the successor spawns in its state (a full pool gives none).
TEST(LargestStructureSolidRows, GroupEndFreesTheFirstMemberAndSpawnsTheSuccessor) {
    struct Case {
        uint32_t routine;
        uint8_t heading;
        bool full;
        uint16_t successor_state; // 0: none
    };
    const Case cases[] = {{0x056442, 0, false, 0x64},
                          {0x056670, 0x10, false, 0x70},
                          {0x056442, 0xFF, false, 0},
                          {0x056670, 0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine << " " << int(c.heading));
        StructureRom rom;
        rom.at(0x1C0, c.routine).record(0x3690);
        FamilyTest t(rom);
        if (c.full) fill_child_pool();
        put_object(first, 0x1C0);
        t.h.ram.w8(first + slot::heading, c.heading);
        for (uint8_t mask : {0x08, 0x01}) {
            t.h.ram.w8(first + 0x44, mask);
            run(first);
            EXPECT_EQ(t.h.ram.r16(first), own_type);
        }
        t.h.ram.w8(first + 0x44, 0);
        run(first);
        EXPECT_EQ(t.h.ram.r16(first), 0);
        EXPECT_EQ(t.h.ram.r16(first + slot::draw_key), 0x0FFF);
        uint32_t s = child_of(0x3690);
        if (c.successor_state == 0) {
            EXPECT_EQ(s, 0u);
        } else {
            ASSERT_NE(s, 0u);
            EXPECT_EQ(t.h.ram.r16(s + slot::state), c.successor_state);
            EXPECT_EQ(t.h.ram.r16(s + slot::x), 200);
        }
    }
}

} // namespace

namespace {

// A member that found no slot at the set-up keeps its bit in the first member's mask: once the
// three members that were made have fallen, the bit of the missing one still stands, so the group
// end never frees the first member nor spawns the successor.
TEST(LargestStructureSolidRows, MissingMemberKeepsItsBitAndTheGroupNeverEnds) {
    StructureRom rom(3);
    rom.at(0x04, 0x056240).at(0x40, 0x05633C).at(0x44, 0x056362).at(0x48, 0x056382);
    rom.at(0x1C0, 0x056442).record(0x3690);
    FamilyTest t(rom);
    put_object(first, 0x04, 2, 300, 140);
    run(first);
    EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x0F);
    EXPECT_EQ(own_in_state(0x4C), 0u) << "no slot for the fourth member";
    for (uint16_t s : {0x40, 0x44, 0x48}) {
        uint32_t m = own_in_state(s);
        ASSERT_NE(m, 0u) << s;
        link_hitter(m, 1, 9);
        run(m);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), s + 0xC0) << s;
    }
    EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x08);
    t.h.ram.w16(first + slot::state, 0x1C0);
    run(first, 5);
    EXPECT_EQ(t.h.ram.r16(first), own_type);
    EXPECT_EQ(t.h.ram.r16(first + slot::state), 0x1C0);
    EXPECT_EQ(child_of(0x3690), 0u);
}

} // namespace
