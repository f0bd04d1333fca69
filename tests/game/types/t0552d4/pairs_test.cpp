// The coloured pairs of the largest structure on a planted state table: the three pair set-ups,
// the take-hit colour states that colour and report only a destroying hit, the colour steps, and
// the pair end with its successor.
#include "tests/game/types/t0552d4/fixture.h"

using namespace big_test;

namespace {

constexpr uint32_t first = own_slot(0);

struct PairSet {
    uint32_t setup;
    uint16_t first_state, second_state;
    uint32_t list;
    uint32_t hit[2];
    uint16_t hit_code[2];
    uint32_t colour[2];
    uint16_t colour_code[2];
    uint32_t end;
    uint16_t successor_state;
};
const PairSet sets[3] = {
    {0x05754E, 0x6C, 0xAC, 0x05759E, {0x0575A4, 0x0575BA}, {0xC015, 0xC01A},
     {0x0575D0, 0x0575EA}, {0x8015, 0x801A}, 0x057604, 0x54},
    {0x057630, 0x7C, 0xBC, 0x057680, {0x057686, 0x05769C}, {0xC02A, 0xC030},
     {0x0576B2, 0x0576CC}, {0x802A, 0x8030}, 0x0576E6, 0x58},
    {0x057712, 0x8C, 0xCC, 0x057762, {0x057768, 0x05777E}, {0xC035, 0xC03A},
     {0x057794, 0x0577AE}, {0x8035, 0x803A}, 0x0577C8, 0x5C},
};

// The first member linked to itself with mask 3, flash sprite 0x0EA1 and state F, its sprite
// kept; the second 32 pixels below it, linked to it, with sprite 0x0EA4, flash sprite 0x0EA5 and
// state S; no draw key written; the set's colours loaded, also when the second found no slot.
TEST(LargestStructurePairs, PairSetUpsSpawnTheSecondMemberBelow) {
    for (const PairSet& p : sets) {
        for (uint16_t room : {24, 1}) {
            SCOPED_TRACE(::testing::Message() << std::hex << p.setup << " room " << room);
            StructureRom rom(room);
            rom.at(0x04, p.setup);
            uint16_t group = uint16_t(0x4100 | p.first_state);
            rom.rom.put16(p.list, group).put16(p.list + 2, 0);
            FamilyTest t(rom);
            put_object(first, 0x04, 3, 400, 150);
            t.h.ram.w16(first + slot::sprite_code, 0x0E60);
            t.h.ram.w16(first + slot::draw_key, 0x0123);
            run(first);
            EXPECT_EQ(t.h.ram.r32(first + slot::link), first);
            EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x03);
            EXPECT_EQ(t.h.ram.r8(first + slot::last_published), 0x03);
            EXPECT_EQ(t.h.ram.r16(first + slot::flash_source), 0x0EA1);
            EXPECT_EQ(t.h.ram.r16(first + slot::state), p.first_state);
            EXPECT_EQ(t.h.ram.r16(first + slot::sprite_code), 0x0E60);
            EXPECT_EQ(t.h.ram.r16(first + slot::draw_key), 0x0123);
            EXPECT_TRUE(palette_hi_shows(group));
            uint32_t m = own_in_state(p.second_state);
            if (room == 1) {
                EXPECT_EQ(m, 0u);
                continue;
            }
            ASSERT_NE(m, 0u);
            EXPECT_EQ(t.h.ram.r32(m + slot::link), first);
            EXPECT_EQ(t.h.ram.r16(m + slot::x), 400);
            EXPECT_EQ(t.h.ram.r32(m + slot::y), 182u << 16);
            EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0EA4);
            EXPECT_EQ(t.h.ram.r16(m + slot::flash_source), 0x0EA5);
            EXPECT_EQ(t.h.ram.r16(m + slot::draw_key), 0);
        }
    }
}

// A member from its hits to its colour step: the hit it survives colours and reports nothing;
// the destroying hit loads the list-3 code and reports once, without touching the mask; the
// colour step then waits one run, loads the list-2 code, shows the sprite 3 above the one before
// the destruction and sets state 0.
TEST(LargestStructurePairs, MembersColourAndReportOnlyTheirDestruction) {
    for (const PairSet& p : sets) {
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(::testing::Message() << std::hex << p.hit[k]);
            StructureRom rom;
            rom.at(0x10, p.hit[k]).at(0xD0, p.colour[k]);
            FamilyTest t(rom);
            uint32_t m = k == 0 ? first : own_slot(5);
            put_object(first, 0x10, 1);
            t.h.ram.w32(first + slot::link, first);
            t.h.ram.w8(first + 0x44, 0x03);
            t.h.ram.w8(first + slot::reaction_armed, 0x40); // reports are counted in +0x47
            if (m != first) {
                put_object(m, 0x10, 1);
                t.h.ram.w32(m + slot::link, first);
            }
            t.h.ram.w16(m + slot::sprite_code, 0x0EA4);
            t.h.ram.w16(m + slot::flash_source, 0x0EA5);
            link_hitter(m, 1, 1);
            run(m); // 1 - 1: alive
            run(m, 3);
            EXPECT_FALSE(palette_hi_shows(p.hit_code[k]));
            EXPECT_EQ(t.h.ram.r8(first + slot::hit_count), 0);
            EXPECT_EQ(t.h.ram.r16(m + slot::state), 0x10);
            run(m); // destroyed
            EXPECT_TRUE(palette_hi_shows(p.hit_code[k]));
            EXPECT_EQ(t.h.ram.r8(first + slot::hit_count), 1);
            EXPECT_EQ(t.h.ram.r8(first + 0x44), 0x03);
            EXPECT_EQ(t.h.ram.r16(m + slot::state), 0xD0);
            EXPECT_EQ(t.h.ram.r16(m + slot::countdown), 1);
            unlink_hitter(m);
            run(m);
            EXPECT_FALSE(palette_hi_shows(p.colour_code[k]));
            EXPECT_EQ(t.h.ram.r16(m + slot::state), 0xD0);
            run(m);
            EXPECT_TRUE(palette_hi_shows(p.colour_code[k]));
            EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x0EA4 + 3);
            EXPECT_EQ(t.h.ram.r16(m + slot::state), 0);
            EXPECT_EQ(t.h.ram.r16(m + slot::countdown), 0xFFFF);
            EXPECT_EQ(t.h.ram.r8(first + slot::hit_count), 1);
        }
    }
}

// The colour step with countdown 0 on entry acts on its first call.
TEST(LargestStructurePairs, ColourStepFromCountdownZeroActsAtOnce) {
    for (const PairSet& p : sets) {
        for (int k = 0; k < 2; ++k) {
            StructureRom rom;
            rom.at(0xD0, p.colour[k]);
            FamilyTest t(rom);
            put_object(first, 0xD0);
            t.h.ram.w16(first + slot::sprite_code, 0x0EA6);
            run(first);
            EXPECT_TRUE(palette_hi_shows(p.colour_code[k])) << p.colour[k];
            EXPECT_EQ(t.h.ram.r16(first + slot::sprite_code), 0x0EA7);
            EXPECT_EQ(t.h.ram.r16(first + slot::state), 0);
        }
    }
}

// The pair end: nothing while the mask is non-zero; at 0 the object is freed and a successor of
// record 0x3690 starts in state E, unless byte +0x25 is 0xFF or no slot is free.
TEST(LargestStructurePairs, PairEndFreesTheObjectAndSpawnsItsSuccessor) {
    struct Case {
        uint8_t heading;
        bool pool_full, successor;
    } cases[] = {{0x00, false, true}, {0x7F, false, true}, {0xFF, false, false},
                 {0x00, true, false}};
    for (const PairSet& p : sets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << std::hex << p.end << " " << int(c.heading));
            StructureRom rom;
            rom.at(0x30, p.end).record(0x3690);
            FamilyTest t(rom);
            put_object(first, 0x30, 2, 400, 150);
            t.h.ram.w8(first + 0x25, c.heading);
            t.h.ram.w8(first + 0x44, 0x02);
            if (c.pool_full) fill_child_pool();
            run(first, 3);
            EXPECT_EQ(t.h.ram.r16(first + slot::handler_id), own_type);
            EXPECT_EQ(t.h.ram.r16(first + slot::state), 0x30);
            EXPECT_EQ(t.h.ram.r16(first + slot::draw_key), 0);
            EXPECT_EQ(children(0x3690), 0u);
            t.h.ram.w8(first + 0x44, 0);
            run(first);
            EXPECT_EQ(t.h.ram.r16(first + slot::handler_id), 0);
            EXPECT_EQ(t.h.ram.r16(first + slot::draw_key), 0x0FFF);
            EXPECT_EQ(children(0x3690), c.successor ? 1u : 0u);
            if (c.successor) {
                uint32_t s = child_of(0x3690);
                EXPECT_EQ(t.h.ram.r16(s + slot::state), p.successor_state);
                EXPECT_EQ(t.h.ram.r16(s + slot::x), 400);
                EXPECT_EQ(t.h.ram.r16(s + slot::y), 150);
            }
        }
    }
}

} // namespace
