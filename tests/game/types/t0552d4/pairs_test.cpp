// The coloured pairs of the largest structure on a planted state table: the three pair set-ups,
// the take-hit colour states that colour and report only a destroying hit, the colour steps, and
// the pair end with its successor.
#include "tests/game/types/t0552d4/fixture.h"
#include "tests/support/registered_call.h"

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

namespace {

// The bytes of all 261 object slots.
constexpr uint32_t slots_start = 0xFEC620;
std::vector<uint8_t> slot_bytes() {
    std::vector<uint8_t> b(261 * 0x60);
    for (uint32_t a = 0; a < b.size(); ++a) b[a] = ram_read8(slots_start + a);
    return b;
}

// The set-ups of a group of two alone (the pairs' three and the columns' four share one form):
// move.l a0,$40(a0) 16; move.b #3,$44(a0) 16; jsr notify_parent 20; move.w #flash,$30(a0) 16;
// move.w #F,$20(a0) 16; move.w #$38F0,d0 8; jsr spawn_child_object 20, the spawn untested; with
// a slot move.l a0,$40(a1) 16, move.w $C(a0),d0 12, addi.w #32,d0 8, move.w d0,$C(a1) 12,
// move.w #sprite,$26(a1) 16, move.w #sprite+1,$30(a1) 16 and move.w #S,$20(a1) 16 (96); lea
// list,a1 12; jsr apply_palette_group_list_hi 20; rts 16. With room 160 + 96 = 256; with the
// pool full 160: the second member is left out, with nothing charged past its spawn, and the
// colours still load. notify_parent, the spawn and the list are timed alone on a board set up
// the same. The full pool leaves the first member set up and every other slot as it stood.
TEST(LargestStructureTwoMemberSetUps, TakeTheBoardsTimeWithRoomAndThePortsWithoutTheSecond) {
    struct Routine {
        uint32_t setup;
        uint16_t first_state, second_state;
        uint32_t list;
    };
    const Routine routines[] = {
        {0x05754E, 0x6C, 0xAC, 0x05759E}, {0x057630, 0x7C, 0xBC, 0x057680},
        {0x057712, 0x8C, 0xCC, 0x057762}, {0x055E68, 0xD0, 0xD4, 0x055EB8},
        {0x055F3A, 0xD8, 0xDC, 0x055F8A}, {0x05600C, 0xE0, 0xE4, 0x05605C},
        {0x0560DE, 0xE8, 0xEC, 0x05612E},
    };
    struct Case {
        uint16_t room;
        uint64_t cycles;
    };
    const Case cases[] = {{24, 160 + 96}, {1, 160}};
    for (const Routine& p : routines) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << std::hex << p.setup << " room " << c.room);
            StructureRom rom(c.room);
            rom.at(0x04, p.setup);
            rom.rom.put16(p.list, 0x4101).put16(p.list + 2, 0);
            auto board = [&](FamilyTest& t) {
                put_object(first, 0x04, 3, 400, 150);
                t.h.ram.w16(first + slot::sprite_code, 0x0E60);
            };
            uint64_t callees = 0;
            {
                FamilyTest t(rom);
                board(t);
                t.h.ram.w32(first + slot::link, first);
                t.h.ram.w8(first + 0x44, 0x03);
                uint32_t d0 = 0, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
                t.h.mark();
                notify_parent(d0, first, a1);
                d0 = 0x38F0;
                spawn_child_object(d0, d1, first, a1, a2, a3, z);
                apply_palette_group_list_hi(p.list);
                callees = t.h.cycles();
            }
            FamilyTest t(rom);
            board(t);
            std::vector<uint8_t> before = slot_bytes();
            t.h.mark();
            call_registered(p.setup, first);
            EXPECT_EQ(t.h.cycles(), c.cycles + callees);
            EXPECT_EQ(t.h.ram.r16(first + slot::state), p.first_state);
            EXPECT_TRUE(palette_hi_shows(0x4101));
            EXPECT_EQ(own_in_state(p.second_state) != 0, c.room == 24);
            if (c.room != 1) continue;
            // Of all the slots, only the first member's own changed.
            std::vector<uint8_t> after = slot_bytes();
            for (uint32_t a = 0; a < after.size(); ++a) {
                uint32_t at = slots_start + a;
                if (at >= first && at < first + 0x60) continue;
                ASSERT_EQ(after[a], before[a]) << std::hex << at;
            }
        }
    }
}

} // namespace
