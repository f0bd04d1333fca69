// The piece groups and the score piece of the largest structure on a planted state table: the
// set-ups of the row and the columns, the take-hit colour states with the destroyed-piece count,
// the colour steps and their endings, the row's clear wait, and the score piece's three hits.
#include "game/types/t004302/t004302.h"
#include "tests/game/types/t0552d4/fixture.h"

using namespace big_test;

namespace {

constexpr uint32_t first = own_slot(0);
constexpr uint32_t other = own_slot(5);
constexpr uint32_t count = family_004302::destroyed_piece_count;

// The row of three: the first member in 0xF0 with flash sprite + 1; members 32 and 64 pixels to
// its right in 0xF4 and 0xF8 with its sprite, spawn word and flash sprite, each with its draw
// key; the group's colours loaded.
TEST(LargestStructureGroups, RowSetupSpawnsTwoMembersToTheRight) {
    StructureRom rom;
    rom.at(0x04, 0x055CF4);
    rom.rom.put16(0x055D96, 0x4130).put16(0x055D98, 0x4135).put16(0x055D9A, 0);
    FamilyTest t(rom);
    put_object(first, 0x04, 3, 400, 150);
    t.h.ram.w16(first + slot::sprite_code, 0x0E50);
    t.h.ram.w16(first + slot::spawn_param, 0x0203);
    run(first);
    EXPECT_EQ(t.h.ram.r32(first + slot::link), first);
    EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x07);
    EXPECT_EQ(t.h.ram.r16(first + slot::state), 0xF0);
    EXPECT_EQ(t.h.ram.r16(first + slot::flash_source), 0x0E51);
    EXPECT_EQ(t.h.ram.r16(first + slot::draw_key), 150);
    const std::pair<uint16_t, uint16_t> members[] = {{0xF4, 432}, {0xF8, 464}};
    for (auto [state, x] : members) {
        SCOPED_TRACE(state);
        uint32_t m = own_in_state(state);
        ASSERT_NE(m, 0u);
        EXPECT_EQ(t.h.ram.r32(m + slot::link), first);
        EXPECT_EQ(t.h.ram.r32(m + slot::x), uint32_t(x) << 16);
        EXPECT_EQ(t.h.ram.r16(m + slot::y), 150);
        EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0E50);
        EXPECT_EQ(t.h.ram.r16(m + slot::spawn_param), 0x0203);
        EXPECT_EQ(t.h.ram.r16(m + slot::flash_source), 0x0E51);
        EXPECT_EQ(t.h.ram.r16(m + slot::draw_key), 150);
    }
    EXPECT_TRUE(palette_hi_shows(0x4130));
    EXPECT_TRUE(palette_hi_shows(0x4135));
}

// The columns of two: the first member's flash code and state, a child 32 pixels below it with
// its sprite, flash sprite and state; no draw key written; each column's colours loaded.
TEST(LargestStructureGroups, ColumnSetupsSpawnOneMemberBelow) {
    struct Case {
        uint32_t routine;
        uint16_t flash, state, child_sprite, child_state;
        uint32_t list;
    };
    const Case cases[] = {
        {0x055E68, 0x0E79, 0xD0, 0x0E7C, 0xD4, 0x055EB8},
        {0x055F3A, 0x0EA1, 0xD8, 0x0EA4, 0xDC, 0x055F8A},
        {0x05600C, 0x0E79, 0xE0, 0x0E7C, 0xE4, 0x05605C},
        {0x0560DE, 0x0EA1, 0xE8, 0x0EA4, 0xEC, 0x05612E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        StructureRom rom;
        rom.at(0x04, c.routine);
        uint16_t group = uint16_t(0x4100 | (c.state & 0xFF));
        rom.rom.put16(c.list, group).put16(c.list + 2, 0);
        FamilyTest t(rom);
        put_object(first, 0x04, 3, 400, 150);
        t.h.ram.w16(first + slot::sprite_code, 0x0E60);
        t.h.ram.w16(first + slot::draw_key, 0x0123);
        run(first);
        EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x03);
        EXPECT_EQ(t.h.ram.r32(first + slot::link), first);
        EXPECT_EQ(t.h.ram.r16(first + slot::flash_source), c.flash);
        EXPECT_EQ(t.h.ram.r16(first + slot::state), c.state);
        EXPECT_EQ(t.h.ram.r16(first + slot::sprite_code), 0x0E60);
        EXPECT_EQ(t.h.ram.r16(first + slot::draw_key), 0x0123);
        uint32_t m = own_in_state(c.child_state);
        ASSERT_NE(m, 0u);
        EXPECT_EQ(t.h.ram.r32(m + slot::link), first);
        EXPECT_EQ(t.h.ram.r32(m + slot::y), 182u << 16);
        EXPECT_EQ(t.h.ram.r16(m + slot::x), 400);
        EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), c.child_sprite);
        EXPECT_EQ(t.h.ram.r16(m + slot::flash_source), c.child_sprite + 1);
        EXPECT_EQ(t.h.ram.r16(m + slot::draw_key), 0);
        EXPECT_TRUE(palette_hi_shows(group));
    }
}

struct Member {
    uint32_t hit_state, colour_step;
    uint8_t bit;
    uint16_t group; // low bits of both colour words
    int ending;     // 0 row first, 1 row other, 2 column
};
const Member members[] = {
    {0x055DA0, 0x055E0E, 0, 0x12A, 0}, {0x055DC2, 0x055E2A, 1, 0x130, 1},
    {0x055DE8, 0x055E42, 2, 0x135, 1}, {0x055EBE, 0x055F06, 0, 0x11A, 2},
    {0x055EE0, 0x055F20, 1, 0x115, 2}, {0x055F90, 0x055FD8, 0, 0x100, 2},
    {0x055FB2, 0x055FF2, 1, 0x105, 2}, {0x056062, 0x0560AA, 0, 0x125, 2},
    {0x056084, 0x0560C4, 1, 0x120, 2}, {0x056134, 0x05617C, 0, 0x10A, 2},
    {0x056156, 0x056196, 1, 0x110, 2},
};

// Every member from its hit to its end: a hit it survives changes nothing of its own; the hit
// that destroys it loads its list-3 colour, counts one destroyed piece and clears its bit; its
// colour step then waits one run, loads the list-2 colour and ends the member.
TEST(LargestStructureGroups, MembersCountTheirDestructionAndEndAfterTheirColours) {
    for (const Member& m : members) {
        SCOPED_TRACE(::testing::Message() << std::hex << m.hit_state);
        StructureRom rom;
        rom.at(0xF0, m.hit_state).at(0x1B0, m.colour_step);
        FamilyTest t(rom);
        t.h.ram.w16(count, 0xFFFF);
        uint32_t a = m.bit == 0 ? first : other;
        put_object(first, 0xF0, 1);
        t.h.ram.w32(first + slot::link, first);
        t.h.ram.w8(first + 0x44, 0x07);
        if (a != first) {
            put_object(a, 0xF0, 1);
            t.h.ram.w32(a + slot::link, first);
        }
        t.h.ram.w16(a + slot::sprite_code, 0x0E40);
        t.h.ram.w16(a + slot::flash_source, 0x0E41);
        link_hitter(a, 1, 1);
        run(a); // 1 - 1: alive
        EXPECT_EQ(t.h.ram.r16(a + slot::state), 0xF0);
        EXPECT_EQ(t.h.ram.r16(count), 0xFFFF);
        EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x07);
        EXPECT_FALSE(palette_hi_shows(0xC000 | m.group));
        run(a, 4); // three cooldown runs, then the destroying hit
        EXPECT_EQ(t.h.ram.r16(a + slot::state), 0x1B0);
        EXPECT_EQ(t.h.ram.r16(count), 0) << "the count wraps";
        EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x07 & ~(1 << m.bit));
        EXPECT_TRUE(palette_hi_shows(0xC000 | m.group));
        EXPECT_EQ(t.h.ram.r16(a + slot::sprite_code), 0x0E42);
        run(a);
        EXPECT_EQ(t.h.ram.r16(a + slot::state), 0x1B0);
        EXPECT_FALSE(palette_hi_shows(0x8000 | m.group));
        run(a);
        EXPECT_TRUE(palette_hi_shows(0x8000 | m.group));
        EXPECT_EQ(t.h.ram.r16(count), 0) << "counted once";
        switch (m.ending) {
        case 0:
            EXPECT_EQ(t.h.ram.r16(a + slot::sprite_code), 0);
            EXPECT_EQ(t.h.ram.r16(a + slot::state), 0x20C);
            break;
        case 1:
            EXPECT_EQ(t.h.ram.r16(a), 0);
            EXPECT_EQ(t.h.ram.r16(a + slot::draw_key), 0x0FFF);
            break;
        default:
            EXPECT_EQ(t.h.ram.r16(a + slot::sprite_code), 0x0E43);
            EXPECT_EQ(t.h.ram.r16(a + slot::state), 0);
            EXPECT_EQ(t.h.ram.r16(a), own_type);
        }
    }
}

// The row's clear wait writes state 0 on the first run that finds no member bit.
TEST(LargestStructureGroups, RowClearWaitWaitsForTheLastBit) {
    StructureRom rom;
    rom.at(0x20C, 0x055E5A);
    FamilyTest t(rom);
    put_object(first, 0x20C);
    t.h.ram.w8(first + 0x44, 0x04);
    run(first, 3);
    EXPECT_EQ(t.h.ram.r16(first + slot::state), 0x20C);
    t.h.ram.w8(first + 0x44, 0);
    run(first);
    EXPECT_EQ(t.h.ram.r16(first + slot::state), 0);
}

// The score piece: armed as class 0x0C with sprite 0x57; then each partner uses one reaction;
// class 2 and 3 score by index 1 and 2 with sound 0x62, and the third pays 500 points and turns
// the piece into the type 0x108 in state 0x38 with its two children.
TEST(LargestStructureGroups, ScorePiecePaysForThreeHitsAndChangesType) {
    StructureRom rom;
    rom.at(0x40, 0x0561B0).at(0x44, 0x0561C2).record(0x2F60);
    FamilyTest t(rom);
    put_object(first, 0x40);
    t.h.ram.w8(first + slot::heading, 6);
    run(first);
    EXPECT_EQ(t.h.ram.r8(first + slot::hit_class), 0x0C);
    EXPECT_EQ(t.h.ram.r16(first + slot::sprite_code), 0x57);
    EXPECT_EQ(t.h.ram.r16(first + slot::state), 0x44);
    run(first); // no partner
    EXPECT_EQ(t.h.ram.r8(first + slot::heading), 6);
    struct Hit {
        uint8_t hit_class;
        uint8_t heading_after;
        uint16_t hits_after;
        uint32_t score_after, sounds_after;
    };
    const Hit hits[] = {
        {1, 5, 0, 0, 0},     {4, 4, 0, 0, 0},     {2, 3, 1, 0x100, 1},
        {3, 2, 2, 0x300, 2}, {2, 1, 2, 0x800, 2},
    };
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.heading_after);
        link_hitter(first, h.hit_class, 1);
        run(first);
        EXPECT_EQ(t.h.ram.r8(first + slot::heading), h.heading_after);
        EXPECT_EQ(t.h.ram.r16(first + 0x38), h.hits_after);
        EXPECT_EQ(score_of_player_1(), h.score_after);
        EXPECT_EQ(sounds(0x62), h.sounds_after);
    }
    EXPECT_EQ(t.h.ram.r16(first), 0x108);
    EXPECT_EQ(t.h.ram.r16(first + slot::state), 0x38);
    EXPECT_EQ(children(0x2F60), 1u);
    EXPECT_NE(own_in_state(0x1C), 0u);
}

// With its reactions used up the score piece ignores every hit.
TEST(LargestStructureGroups, ScorePieceWithoutReactionsIgnoresHits) {
    StructureRom rom;
    rom.at(0x44, 0x0561C2);
    FamilyTest t(rom);
    put_object(first, 0x44);
    link_hitter(first, 2, 1);
    run(first, 3);
    EXPECT_EQ(t.h.ram.r8(first + slot::heading), 0);
    EXPECT_EQ(t.h.ram.r16(first + 0x38), 0);
    EXPECT_EQ(score_of_player_1(), 0u);
    EXPECT_EQ(sounds(0x62), 0u);
}

} // namespace
