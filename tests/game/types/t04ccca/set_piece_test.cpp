// The set piece: the colour-cycling targets and the launcher state.
#include "tests/game/types/t04ccca/set_piece_fixture.h"

using namespace t04ccca_set_piece_test;

namespace {

class SetPieceTest : public BoardHooksTest {};

// The ROM of one cycling target: its three state routines, its colour and record tables.
struct Twin {
    uint32_t setup, hit, settle;
    uint32_t colour_lists, hit_records, settle_list;
    uint16_t child_word;
};
constexpr Twin twin_a = {0x04EA2E, 0x04EA56, 0x04EB84, 0x04EB66, 0x04EAEA, 0x04EBB6, 0x6C};
constexpr Twin twin_b = {0x04EBD6, 0x04EBFE, 0x04ED2C, 0x04ED0E, 0x04EC92, 0x04ED5E, 0x70};

// A cycling target in its alive state 0x14 (set-up at 0x10).
void place_target(SyntheticRom& rom, RamView ram, const Twin& t = twin_a) {
    plant_state(rom, table, 0x10, t.setup);
    plant_state(rom, table, 0x14, t.hit);
    plant_state(rom, table, 0x18, t.settle);
    rom.put32(t.colour_lists, 0x072000).put32(t.colour_lists + 4, 0x072010);
    rom.put32(t.colour_lists + 8, 0x072020);
    rom.put16(0x072000, 0x4061).put16(0x072010, 0x4062).put16(0x072020, 0x4063);
    rom.put16(t.hit_records, 0x2A00).put16(t.hit_records + 2, 0x2A10);
    rom.put16(t.hit_records + 4, 0x2A20);
    rom.put16(t.settle_list, 0x0E00).put16(t.settle_list + 2, 0x0E01).put16(t.settle_list + 4, 0);
    place(ram, own, piece_type, 0x10);
    ram.w16(own + slot::y, 0x0300);
    run(own);
}

TEST_F(SetPieceTest, TheCyclingTargetTakesThreeHitsAndSettles) {
    for (const Twin* t : {&twin_a, &twin_b}) {
        SyntheticRom rom = piece_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        place_target(rom, h.ram, *t);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
        EXPECT_EQ(h.ram.r8(own + slot::hit_class), 0x0C);
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), 2);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0xFFF);
        h.ram.w8(own + slot::heading, 5); // the hit allowance
        hit_by(h.ram, own, hitter, 1, 1); // class 1: refused, but the allowance counts
        run();
        EXPECT_EQ(h.ram.r8(own + slot::heading), 4);
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), 2);
        h.ram.w8(hitter + slot::hit_class, 2);
        for (int hit = 1; hit <= 3; ++hit) {
            run();
            EXPECT_EQ(h.ram.r16(own + 0x38), hit == 3 ? 0x0300 : hit) << hit;
        }
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x18);
        EXPECT_EQ(h.ram.r16(own + slot::y), 0x0300 - 24);
        EXPECT_EQ(h.ram.r8(own + slot::flags), 0);
        EXPECT_NE(h.ram.r8(own + slot::sprite_attr) & 0x40, 0);
        EXPECT_EQ(children(pool_count, 0x2F60), 3u);
        for (uint16_t rec : {0x2A00, 0x2A10, 0x2A20}) {
            EXPECT_EQ(children(pool_count, rec), 1u) << rec;
            uint32_t c = family_test::first_child(pool_first, pool_count, rec);
            EXPECT_EQ(h.ram.r16(c + slot::hit_cooldown), t->child_word) << rec;
        }
        EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x62, 0x62, 0x62}));
        // The y word comes back one per step; the state moves on at the list's first wrap.
        run();
        EXPECT_EQ(h.ram.r16(own + slot::y), 0x0300 - 23);
        for (int n = 0; n < 8 && h.ram.r16(own + slot::state) == 0x18; ++n) run();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x1C);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0EB7);
    }
}

// The hit count word (+0x38, which the settle also loads with the y) indexes the hit records
// by 2 x count as a word the board sign-extends: 0x4001 makes 0x8002, 0x7FFE below the
// table. A decoy record waits 0x8002 above it, where an index added without its sign lands.
TEST_F(SetPieceTest, TheHitCountWordIndexesTheRecordsSignExtended) {
    struct Case {
        uint16_t taken;
        int32_t index; // 2 x count as the board adds it
    };
    for (Case c : {Case{1, 2}, Case{0x4001, 0x8002 - 0x10000}}) {
        SyntheticRom rom = piece_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        place_target(rom, h.ram);
        uint32_t at = uint32_t(int32_t(twin_a.hit_records) + c.index);
        rom.put16(at, 0x2A10);
        if (c.index < 0) rom.put16(at + 0x10000, 0x2A20);
        h.ram.w8(own + slot::heading, 5);
        h.ram.w16(own + 0x38, c.taken);
        hit_by(h.ram, own, hitter, 2, 1);
        run();
        EXPECT_EQ(children(pool_count, 0x2A10), 1u) << std::hex << c.taken;
        EXPECT_EQ(children(pool_count, 0x2A20), 0u) << std::hex << c.taken;
        EXPECT_EQ(h.ram.r16(own + 0x38), uint16_t(c.taken + 1));
    }
}

// The palette set-up: hit class 0x0C, the fixed pair of groups 0x40AA and 0x40B0, the next
// state.
TEST_F(SetPieceTest, ThePaletteSetUpLoadsTheFixedPairAndMovesOn) {
    SyntheticRom rom = piece_rom();
    plant_state(rom, table, 0x20, 0x04EE0E);
    RoutineHarness h(rom);
    place(h.ram, own, piece_type, 0x20);
    run();
    EXPECT_EQ(h.ram.r8(own + slot::hit_class), 0x0C);
    EXPECT_EQ(shown_hi(0xAA), 1u);
    EXPECT_EQ(shown_hi(0xB0), 1u);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x24);
}

TEST_F(SetPieceTest, TheColourListsTakeTurnsAndTheDamageGroupsFollowTheHitPoints) {
    struct Case {
        uint8_t hp;
        int groups; // damage groups loaded
    };
    for (Case c : {Case{2, 0}, Case{1, 1}, Case{0, 2}, Case{0xFF, 3}}) {
        SyntheticRom rom = piece_rom();
        RoutineHarness h(rom);
        place_target(rom, h.ram);
        h.ram.w8(own + slot::hit_points, c.hp);
        run(); // the countdown was 0: the first list and the damage groups
        EXPECT_EQ(shown_lo(0x61), 1u);
        EXPECT_EQ(h.ram.r16(own + 0x30), 4);
        EXPECT_EQ(shown_lo(0x1D) == 2, c.groups >= 1) << int(c.hp);
        EXPECT_EQ(shown_lo(0x1A) == 2, c.groups >= 2) << int(c.hp);
        EXPECT_EQ(shown_lo(0x17) == 2, c.groups >= 3) << int(c.hp);
    }
    SyntheticRom rom = piece_rom();
    RoutineHarness h(rom);
    place_target(rom, h.ram);
    std::vector<uint16_t> index;
    for (int n = 0; n < 13; ++n) {
        run();
        index.push_back(h.ram.r16(own + 0x30));
    }
    EXPECT_EQ(index, (std::vector<uint16_t>{4, 4, 4, 4, 8, 8, 8, 8, 0, 0, 0, 0, 4}));
}

TEST_F(SetPieceTest, TheLauncherStateSpawnsItsCountPlusOneChildrenAndEnds) {
    SyntheticRom rom = piece_rom();
    put_typed_record(rom, 0x2CF0, companion_type);
    plant_state(rom, table, 0x2C, 0x04EE1C);
    RoutineHarness h(rom);
    place(h.ram, own, piece_type, 0x2C);
    h.ram.w8(own + slot::hit_points, 2);
    run();
    EXPECT_EQ(children(pool_count), 1u) << "on the first run";
    uint16_t state = h.ram.r16(last_pool_slot(pool_count) + slot::state);
    EXPECT_TRUE(state == 0xA0 || state == 0xA4) << state;
    EXPECT_EQ(h.ram.r8(last_pool_slot(pool_count) + slot::hit_points), 0x10);
    run(own, 31);
    EXPECT_EQ(children(pool_count), 1u);
    run(own, 64);
    EXPECT_EQ(children(pool_count), 3u);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
}

// The launcher stands at two addresses, the set piece's 0x04EE1C and the stage event
// controller's 0x0503D2: each runs it, a first run giving one child in state 0xA0 or 0xA4.
TEST_F(SetPieceTest, TheLauncherRunsAtBothItsAddresses) {
    for (uint32_t address : {0x04EE1Cu, 0x0503D2u}) {
        SyntheticRom rom = piece_rom();
        put_typed_record(rom, 0x2CF0, companion_type);
        RoutineHarness h(rom);
        ASSERT_EQ(m68k_registry_build(), nullptr);
        place(h.ram, own, piece_type, 0x2C);
        h.ram.w8(own + slot::hit_points, 2);
        M68kRegs r{};
        r.a[0] = own;
        ASSERT_NE(m68k_registry_lookup(address), nullptr) << std::hex << address;
        m68k_registry_lookup(address)(r);
        EXPECT_EQ(children(pool_count), 1u) << std::hex << address;
        uint16_t state = h.ram.r16(last_pool_slot(pool_count) + slot::state);
        EXPECT_TRUE(state == 0xA0 || state == 0xA4) << std::hex << address << " " << state;
    }
}


// The partner's class is tested by cmpi.b #2,d0; bcs.s and then cmpi.b #3,d0; bhi.s: a class
// 4 partner costs the second compare and branch more than a class 1 partner, refused by the
// first.
TEST_F(SetPieceTest, TheCyclingTargetTestsTheClassAgainstTwoThenThree) {
    uint64_t cycles[2] = {};
    const uint8_t classes[2] = {1, 4};
    for (int k = 0; k < 2; ++k) {
        SyntheticRom rom = piece_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        place_target(rom, h.ram);
        h.ram.w8(own + slot::heading, 5);
        hit_by(h.ram, own, hitter, classes[k], 1);
        h.mark();
        run();
        cycles[k] = h.cycles();
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), 2) << int(classes[k]);
    }
    EXPECT_EQ(cycles[1], cycles[0] + 8 + 8 + 10 - 10); // bcs.s not taken; cmpi.b #3; bhi.s
}
} // namespace
