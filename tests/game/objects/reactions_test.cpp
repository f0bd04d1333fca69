#include <vector>

#include "game/players/players.h"
#include "tests/game/objects_pieces_fixture.h"

using namespace objects_test;

namespace {

// Reaction routine in table slot 1 (select 0x10-0x1F) and slot 0 (0x00-0x0F).
SyntheticRom reaction_rom(uint32_t routine) {
    SyntheticRom rom = pieces_rom();
    rom.put32(piece_reaction_table + 0, routine).put32(piece_reaction_table + 4, routine);
    return rom;
}

struct Parent {
    uint8_t select = 0x12;
    uint8_t bit1 = 2, bit2 = 3;
    uint8_t published = 0x04, last = 0x00;
    uint16_t players = 1;
};

void put_parent(RamView ram, uint8_t hit_class, const Parent& p, uint8_t owner = 0x04) {
    put_pieces(ram, hit_class, owner, p.select);
    ram.w8(parent_slot + slot::reaction_bit_1, p.bit1);
    ram.w8(parent_slot + slot::reaction_bit_2, p.bit2);
    ram.w8(parent_slot + slot::published_state, p.published);
    ram.w8(parent_slot + slot::last_published, p.last);
    ram.w16(players::active_player_count, p.players);
}

// Sprite codes of the live effect-pool slots, from the last slot down (spawn order).
std::vector<uint16_t> spawned(RamView ram) {
    std::vector<uint16_t> codes;
    for (int i = 7; i >= 0; --i) {
        uint32_t s = effects_first + 0x60 * uint32_t(i);
        if (ram.r16(s)) codes.push_back(ram.r16(s + slot::sprite_code));
    }
    return codes;
}

TEST(ObjectsReactions, BitTestedSpawnHappensOncePerChange) {
    SyntheticRom rom = reaction_rom(0x006816);
    rom.put16(0x00689A + 2 * 0x12, 0x2100); // n = 0x12 from select 0x12
    rom.put16(0x00689A + 2 * 0x02, 0x2200);
    RoutineHarness h(rom);
    put_parent(h.ram, 0x01, Parent{});
    ReportRegs r;
    r.report();
    EXPECT_EQ(spawned(h.ram), std::vector<uint16_t>{0x2100});
    EXPECT_EQ(h.ram.r32(last_reaction_spawn), effects_first + 0x60 * 7);
    EXPECT_EQ(h.ram.r16(effects_first + 0x60 * 7 + slot::x), 0x0103); // placed
    EXPECT_EQ(h.ram.r8(parent_slot + slot::last_published), 0x04);
    ReportRegs again;
    again.report(); // no new change, class bits 1: no effect either
    EXPECT_EQ(spawned(h.ram).size(), 1u);
    EXPECT_EQ(h.ram.r8(parent_slot + slot::hit_count), 2);
}

TEST(ObjectsReactions, MarkersAndHighBitsOfTheWorkRegister) {
    struct Case {
        const char* name;
        uint8_t bit1, owner;
        uint32_t d0;
        bool spawns;
    };
    const Case cases[] = {
        {"0x82 tests changed bit 2", 0x82, 0x04, 0, true},
        {"0x8C tests bit 12", 0x8C, 0x04, 0xFFFFFFFF, false},
        {"0xFF after a score reads 0", 0xFF, 0x04, 0x80000000, false},
        {"0xFF without a score reads the caller's bit 31", 0xFF, 12, 0x80000000, true},
        {"0xFF without a score, bit 31 clear", 0xFF, 12, 0x7FFF0000, false},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = reaction_rom(0x006816);
        rom.put16(0x00689A + 2 * 0x12, 0x2100);
        RoutineHarness h(rom);
        Parent p;
        p.bit1 = c.bit1;
        put_parent(h.ram, 0x01, p, c.owner);
        ReportRegs r;
        r.d0 = c.d0;
        r.report();
        EXPECT_EQ(spawned(h.ram).size(), c.spawns ? 1u : 0u) << c.name;
    }
}

// The class test returns at once for class 8 and above (movea.l $18(a0),a1 16, move.b 6(a1),d0
// 12, cmpi.b #8,d0 8, bcc.s taken 10, rts 16), even where the class bits are 0 as well; class 4
// goes on to the class-bits test (bcc.s not taken 8, moveq #3,d1 4, and.b d0,d1 4, beq.s taken
// 10) before it returns. Nothing spawns in any case.
TEST(ObjectsReactions, ClassTestReturnsAtOnceFromClassEight) {
    const struct {
        uint8_t hit_class;
        uint64_t cycles;
    } cases[] = {{0x08, 16 + 12 + 8 + 10 + 16},
                 {0x0C, 16 + 12 + 8 + 10 + 16},
                 {0x04, 16 + 12 + 8 + 8 + 4 + 4 + 10 + 16}};
    for (const auto& c : cases) {
        SyntheticRom rom = reaction_rom(0x006816);
        rom.put16(0x00689A + 2 * 0x12, 0x2100);
        RoutineHarness h(rom);
        put_parent(h.ram, c.hit_class, Parent{});
        uint32_t d0 = 0x12340000, d1 = 0, d2 = 0, a1 = 0, a2 = 0, a3 = 0;
        h.mark();
        reaction_spawn_006816(d0, d1, d2, piece_slot, a1, a2, a3);
        EXPECT_EQ(h.cycles(), c.cycles) << int(c.hit_class);
        EXPECT_EQ(a1, hitter_slot) << int(c.hit_class);
        EXPECT_EQ(d0, 0x12340000u | c.hit_class) << int(c.hit_class);
        EXPECT_EQ(spawned(h.ram).size(), 0u) << int(c.hit_class);
    }
}

TEST(ObjectsReactions, TwoSubStepsSpawnTwoAndPlaceTheSecond) {
    SyntheticRom rom = reaction_rom(0x0068BA);
    rom.put16(0x006988 + 4 * 0x12, 0x2100).put16(0x00698A + 4 * 0x12, 0x2200);
    struct Case {
        const char* name;
        uint8_t bit2, published;
        std::vector<uint16_t> codes;
    };
    const Case cases[] = {
        {"both bits changed", 3, 0x0C, {0x2100, 0x2200}},
        {"only bit 1", 3, 0x04, {0x2100}},
        {"bit 2 of 9 reads the all-ones register", 9, 0x04, {0x2100, 0x2200}},
    };
    for (const Case& c : cases) {
        RoutineHarness h(rom);
        Parent p;
        p.bit2 = c.bit2;
        p.published = c.published;
        put_parent(h.ram, 0x01, p);
        ReportRegs r;
        r.report();
        EXPECT_EQ(spawned(h.ram), c.codes) << c.name;
        if (c.codes.size() == 2) {
            // first stays
            EXPECT_EQ(h.ram.r16(effects_first + 0x60 * 7 + slot::x), 0x0100) << c.name;
            EXPECT_EQ(h.ram.r16(effects_first + 0x60 * 6 + slot::x), 0x0103) << c.name;
        }
    }
}

TEST(ObjectsReactions, PlayerCountGates) {
    struct Case {
        uint32_t routine;
        uint16_t players;
        std::vector<uint16_t> codes;
    };
    const Case cases[] = {
        {0x0069C8, 1, {}},       {0x0069C8, 2, {0x2100}}, {0x006A78, 0, {0x2200}},
        {0x006A78, 3, {}},       {0x006B28, 1, {0x2300}}, {0x006B28, 2, {0x2400}},
        {0x006C4E, 1, {0x2500}}, {0x006C4E, 3, {0x2600, 0x2700}},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = reaction_rom(c.routine);
        const uint32_t n = 0x12;
        rom.put16(0x006A58 + 2 * n, 0x2100).put16(0x006B08 + 2 * n, 0x2200);
        rom.put16(0x006C0E + 4 * n, 0x2300).put16(0x006C10 + 4 * n, 0x2400);
        rom.put16(0x006D84 + 8 * n, 0x2500).put16(0x006D88 + 8 * n, 0x2600);
        rom.put16(0x006D8A + 8 * n, 0x2700);
        RoutineHarness h(rom);
        Parent p;
        p.players = c.players;
        p.published = 0x0C; // bits 2 and 3 changed
        put_parent(h.ram, 0x01, p);
        ReportRegs r;
        r.report();
        EXPECT_EQ(spawned(h.ram), c.codes) << std::hex << c.routine << " " << c.players;
    }
}

TEST(ObjectsReactions, StepsWithoutChecks) {
    // 0x006E84 spawns even for a hitter with class bits 0, which is neither counted nor scored.
    SyntheticRom rom = reaction_rom(0x006E84);
    rom.put16(0x006EDC + 2 * 0x12, 0x2100);
    RoutineHarness h(rom);
    put_parent(h.ram, 0x04, Parent{});
    ReportRegs r;
    r.report();
    EXPECT_EQ(spawned(h.ram), std::vector<uint16_t>{0x2100});
    EXPECT_EQ(h.ram.r8(parent_slot + slot::hit_count), 0);
    EXPECT_EQ(h.ram.r16(effects_first + 0x60 * 7 + slot::x), 0x0103);

    // 0x006EFC in multi play spawns from its second word on every hit.
    SyntheticRom rom2 = reaction_rom(0x006EFC);
    rom2.put16(0x006FCE + 4 * 0x12, 0x2100).put16(0x006FD0 + 4 * 0x12, 0x2200);
    for (uint16_t players : {1, 2}) {
        RoutineHarness h2(rom2);
        Parent p;
        p.players = players;
        p.published = 0;
        put_parent(h2.ram, 0x04, p);
        ReportRegs r2;
        r2.report();
        r2.report();
        EXPECT_EQ(spawned(h2.ram).size(), players == 2 ? 2u : 0u) << players;
    }
}

TEST(ObjectsReactions, FullPoolsFallBackAndStillSnapshot) {
    SyntheticRom rom = reaction_rom(0x006816);
    rom.put16(0x00689A + 2 * 0x12, 0x2100);
    RoutineHarness h(rom);
    put_parent(h.ram, 0x02, Parent{});
    for (uint32_t i = 0; i < 8; ++i) h.ram.w16(effects_first + 0x60 * i, 4);
    ReportRegs r;
    r.report();
    EXPECT_EQ(r.d2, 0u);
    EXPECT_EQ(h.ram.r32(last_reaction_spawn), 0u);
    EXPECT_EQ(h.ram.r8(parent_slot + slot::last_published), 0x04);
}

TEST(ObjectsReactions, ZeroWordOf00700EFallsBackToTheEffect) {
    SyntheticRom rom = reaction_rom(0x00700E);
    // n = 0x12 & 0x0F = 2; the word at 0x007082 is 0. The fallback effect takes its class bits
    // from byte +6 of the table word's address: 0x007088 holds 0x02.
    rom.put16(0x007088, 0x0200);
    RoutineHarness h(rom);
    put_parent(h.ram, 0x01, Parent{});
    ReportRegs r;
    r.report();
    EXPECT_EQ(spawned(h.ram), std::vector<uint16_t>{0x25A0});
    // With the bit test failing the parent's own class byte picks the record: 0 gives 0x25D0.
    RoutineHarness h2(rom);
    Parent p;
    p.published = 0;
    put_parent(h2.ram, 0x01, p);
    ReportRegs r2;
    r2.report();
    EXPECT_EQ(spawned(h2.ram), std::vector<uint16_t>{0x25D0});
}

TEST(ObjectsReactions, UnknownRoutineEndsTheReport) {
    SyntheticRom rom = reaction_rom(0x123456);
    RoutineHarness h(rom);
    put_parent(h.ram, 0x02, Parent{});
    ReportRegs r;
    r.d0 = 0xABCD0000;
    r.report();
    EXPECT_EQ(r.a1, 0x123456u);
    EXPECT_EQ(r.d0, 0xABCD0004u); // the routine index
    EXPECT_EQ(h.ram.r8(parent_slot + slot::hit_count), 0);
    EXPECT_EQ(h.ram.r8(parent_slot + slot::last_published), 0);
}

} // namespace
