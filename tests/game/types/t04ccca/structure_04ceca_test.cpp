// The block column 0x04CECA: the set-ups, falls in the rebuilding and the vanishing colour
// sets, the rise on the piece_flags signal, the final sixth fall, the all-down drop and its
// removal, and the parents' end routines.
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/failed_spawn.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t04ccca/fixture.h"

using namespace t04ccca_test;

namespace {

constexpr uint32_t table = 0x04CEDA;
constexpr uint16_t column_type = 0x0104;
constexpr uint16_t dropped_type = 0x0108; // the type of record 0x2CF0
constexpr uint32_t hitter = 0xFEC680;
constexpr uint16_t pool_count = 8;

class Structure04CECATest : public BoardHooksTest {};

// The states of the two rebuilding sets as their set-ups and steps write them.
void plant_rebuilding_sets(SyntheticRom& rom) {
    const uint32_t c0[] = {0x04D2F2, 0x04D31C, 0x04D346, 0x04D370, // 0x40-0x4C standing
                           0x04D39A, 0x04D3DC, 0x04D41E, 0x04D460, // 0x80-0x8C ruin
                           0x04D50E, 0x04D552, 0x04D594, 0x04D5D6}; // 0xC0-0xCC rebuild
    const uint32_t d5[] = {0x04CFBC, 0x04CFE6, 0x04D010, 0x04D03A, 0x04D064, 0x04D0A6,
                           0x04D0E8, 0x04D12A, 0x04D1E8, 0x04D22C, 0x04D26E, 0x04D2B0};
    for (int k = 0; k < 4; ++k) {
        for (int step = 0; step < 3; ++step) {
            plant_state(rom, table, uint16_t(0x40 + 0x40 * step + 4 * k), c0[4 * step + k]);
            plant_state(rom, table, uint16_t(0x50 + 0x40 * step + 4 * k), d5[4 * step + k]);
        }
    }
    plant_state(rom, table, 0xA8, 0x04D4A2);
    plant_state(rom, table, 0xAC, 0x04D17C);
}

SyntheticRom column_rom(uint16_t pool = pool_count) {
    SyntheticRom rom;
    put_children(rom, pool, {0x2D30, 0x2740});
    put_typed_record(rom, 0x2CF0, dropped_type, 0x10);
    put_sound_table(rom);
    put_palette_lists(rom);
    plant_rebuilding_sets(rom);
    return rom;
}

void run(uint32_t slot_address, int times = 1) {
    run_on(structure_04CECA_update, slot_address, times);
}

TEST_F(Structure04CECATest, AColumnBuiltInStateEightGivesItsFourConsecutiveStates) {
    SyntheticRom rom = column_rom();
    plant_state(rom, table, 0x08, 0x04D618);
    rom.put32(0x04D74A + 8, 0x070000).put16(0x070000, 0x4000 | 0x33).put16(0x070002, 0);
    RoutineHarness h(rom);
    place(h.ram, own, column_type, 0x08);
    h.ram.w16(own + slot::x, 0x0300);
    h.ram.w16(own + slot::y, 0x0400);
    h.ram.w16(own + slot::sprite_code, 0x029E);
    run(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x30);
    EXPECT_EQ(h.ram.r8(own + slot::published_state), 0x0F);
    EXPECT_EQ(h.ram.r32(own + slot::link), own);
    EXPECT_EQ(h.ram.r16(own + slot::aux_word), 5);
    EXPECT_EQ(h.ram.r16(own + slot::flash_source), 0x029F);
    ASSERT_EQ(children(pool_count, 0x029E), 3u);
    for (uint32_t k = 1; k <= 3; ++k) {
        uint32_t p = pool_slot(pool_count - k);
        EXPECT_EQ(h.ram.r16(p + slot::state), 0x30 + 4 * k) << k;
        EXPECT_EQ(h.ram.r16(p + slot::y), 0x0400 + 16 * k) << k;
        EXPECT_EQ(h.ram.r32(p + slot::link), own) << k;
        EXPECT_EQ(h.ram.r16(p + slot::aux_word), 5) << k;
        EXPECT_EQ(h.ram.r16(p + slot::flash_source), 0x029F) << k;
    }
    EXPECT_EQ(shown_hi(0x33), 1u);
}

TEST_F(Structure04CECATest, TheFixedColumnStandsInStates50To5C) {
    SyntheticRom rom = column_rom(2);
    plant_state(rom, table, 0x08, 0x04D778);
    RoutineHarness h(rom);
    place(h.ram, own, column_type, 0x08);
    run(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x50);
    EXPECT_EQ(h.ram.r16(pool_slot(1) + slot::state), 0x54);
    EXPECT_EQ(h.ram.r16(pool_slot(0) + slot::state), 0x58);
    EXPECT_EQ(h.ram.r8(own + slot::published_state), 0x0F) << "the third piece found no slot";
}

// Piece 1 of a column of the 0xD5 set at own, its parent at second.
void place_piece_1(RamView ram, uint16_t state) {
    place(ram, own, column_type, state);
    place(ram, second, column_type, 0x50);
    ram.w32(own + slot::link, second);
    ram.w32(second + slot::link, second);
    ram.w8(second + slot::published_state, 0x0F);
    ram.w16(own + slot::aux_word, 5);
    ram.w8(own + slot::hit_points, 2);
    ram.w8(own + slot::flags, slot_flag::drawn);
    ram.w16(own + slot::y, 0x0200);
}

// A hit that fells the piece at once.
void fell(RamView ram) {
    ram.w16(own + slot::hit_cooldown, 0);
    hit_by(ram, own, hitter, 1, 0x10);
    run(own);
}

// Each of the sixteen standing steps: the felling hit adds 0x40, loads list 3 of the piece's
// group and clears the piece's bit of the parent's mask (piece 0 its own); only piece 0 of the
// two rebuilding sets clears its byte +0x48 first.
TEST_F(Structure04CECATest, EachStandingStepFellsItsPieceWithItsGroupAndItsMaskBit) {
    const struct {
        uint32_t routine;
        uint16_t group;
        uint32_t piece;
        bool guard;
    } cases[] = {
        {0x04CFBC, 0xD5, 0, true},  {0x04CFE6, 0xDA, 1, false}, {0x04D010, 0xE0, 2, false},
        {0x04D03A, 0xE5, 3, false}, {0x04D2F2, 0xC0, 0, true},  {0x04D31C, 0xC5, 1, false},
        {0x04D346, 0xCA, 2, false}, {0x04D370, 0xD0, 3, false}, {0x04D90A, 0x35, 0, false},
        {0x04D930, 0x3A, 1, false}, {0x04D95A, 0x40, 2, false}, {0x04D984, 0x45, 3, false},
        {0x04DA42, 0x6A, 0, false}, {0x04DA74, 0x70, 1, false}, {0x04DAAA, 0x75, 2, false},
        {0x04DADE, 0x7A, 3, false},
    };
    for (const auto& c : cases) {
        SyntheticRom rom = column_rom();
        plant_state(rom, table, 0xE0, c.routine);
        RoutineHarness h(rom);
        start_game(h.ram);
        uint32_t parent = place_block(h.ram, column_type, 0xE0, c.piece == 0, 0x50, 0x0F);
        h.ram.w8(own + 0x48, 0x55);
        hit_by(h.ram, own, hitter, 1, 0x10);
        run(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x120) << std::hex << c.routine;
        EXPECT_EQ(shown_hi(c.group), 3u) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(parent + slot::published_state), uint8_t(0x0F & ~(1u << c.piece)))
            << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(own + 0x48), c.guard ? 0 : 0x55) << std::hex << c.routine;
    }
}

TEST_F(Structure04CECATest, ThePieceRisesFiveTimesAndItsSixthFallIsFinal) {
    SyntheticRom rom = column_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    place_piece_1(h.ram, 0x54);
    for (int fall = 1; fall <= 6; ++fall) {
        fell(h.ram);
        ASSERT_EQ(h.ram.r16(own + slot::state), 0x94) << fall;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0) << fall;
        EXPECT_EQ(h.ram.r8(second + slot::published_state), 0x0D) << fall;
        EXPECT_EQ(shown_hi(0xDA), 3u) << fall;
        h.ram.w8(structure::piece_flags, 0x02);
        run(own); // the ruin step clears the signal again
        EXPECT_EQ(h.ram.r8(structure::piece_flags), 0) << fall;
        EXPECT_EQ(shown_hi(0xDA), 2u) << fall;
        if (fall == 6) break;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0xD4) << fall;
        EXPECT_EQ(h.ram.r16(own + slot::aux_word), 5 - fall) << fall;
        run(own); // no signal: it waits
        EXPECT_EQ(h.ram.r16(own + slot::state), 0xD4) << fall;
        h.ram.w8(structure::piece_flags, 0x02);
        h.ram.w8(second + slot::heading, 0x33);
        h.ram.w16(second + 0x46, 0x0102);
        run(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x54) << fall;
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), 2) << fall;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x029E) << fall;
        EXPECT_EQ(h.ram.r8(second + slot::published_state), 0x0F) << fall;
        EXPECT_EQ(h.ram.r8(second + slot::heading), 0) << fall;
        EXPECT_EQ(h.ram.r16(second + 0x46), 0) << fall;
        EXPECT_EQ(shown_hi(0xDA), 1u) << fall;
        h.ram.w8(structure::piece_flags, 0);
    }
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x18);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0FBF);
    EXPECT_EQ(h.ram.r16(own + slot::flash_source), 0x40DA);
    EXPECT_EQ(h.ram.r16(own + slot::aux_word), 0xFFFF);
    ASSERT_EQ(children(pool_count, 0x2740), 1u);
    EXPECT_EQ(h.ram.r16(pool_slot(0) + slot::y), 0x0200 + 32) << "searched from the first slot";
}

// The final fall of piece 0 of the 0xD5 set (0x04D064, its rebuild count at 0) on a free pool
// and on a full one, less its services run alone: bclr #1,piece_flags 24; move.w #$80D5,d0 8,
// jsr apply_palette_group_hi 20; move.w #$AC,$20(a0) 16; jsr grid_remove_object 20; subq.w
// #1,2(a0) 16, bcc.s not taken 8; move.w #$FBF,$26(a0) 16; move.w #$40D5,$30(a0) 16; move.w
// #$18,$20(a0) 16; move.w #$2740,d0 8, moveq #0,d2 4, moveq #32,d3 4, jsr
// spawn_child_object_offset 20 with no branch after it (the effect's spawn is not looked at);
// rts 16 = 212 either way.
TEST_F(Structure04CECATest, TheFinalFallTakesItsTimeWhetherOrNotTheEffectFindsASlot) {
    for (bool full : {false, true}) {
        SyntheticRom rom = column_rom(full ? 1 : pool_count);
        auto with_board = [&](auto run) {
            RoutineHarness h(rom);
            family_test::put_grid(h.ram, 0);
            if (full) h.ram.w16(pool_slot(0), 0x0200); // the pool's only slot is taken
            place(h.ram, own, column_type, 0x60);
            h.ram.w16(own + slot::y, 0x0200);
            h.ram.w16(own + slot::aux_word, 0);
            h.ram.w8(structure::piece_flags, 0x02);
            run(h);
        };
        auto replay = [](service_calls::Replay& c) {
            apply_palette_group_hi(0x80D5);
            ram_write16(own + slot::state, 0xAC);
            grid_remove_object(own);
            uint32_t z = 0;
            c.r.d[0] = 0x2740;
            c.r.d[2] = 0;
            c.r.d[3] = 32;
            c.r.a[0] = own;
            spawn_child_object_offset(c.r.d[0], c.r.d[1], c.r.d[2], c.r.d[3], c.r.a[0], c.r.a[1],
                                      c.r.a[2], c.r.a[3], z);
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, 0x04D064, own, replay), 212)
            << (full ? "on a full pool" : "on a free pool");
    }
}

TEST_F(Structure04CECATest, OneWordWriteOfAllOnesRaisesBothRebuildingSets) {
    SyntheticRom rom = column_rom();
    RoutineHarness h(rom);
    // Fallen piece 1 of a 0xD5 column (own, parent second) and of a 0xC0 column (third,
    // parent fourth).
    place_piece_1(h.ram, 0xD4);
    h.ram.w8(second + slot::published_state, 0x0D);
    place(h.ram, third, column_type, 0xC4);
    place(h.ram, fourth, column_type, 0x40);
    h.ram.w32(third + slot::link, fourth);
    h.ram.w32(fourth + slot::link, fourth);
    h.ram.w8(fourth + slot::published_state, 0x0D);
    h.ram.w16(structure::piece_flags, 0xFFFF); // piece_flags and shake_request at once
    run(own);
    run(third);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x54);
    EXPECT_EQ(h.ram.r16(third + slot::state), 0x44);
    EXPECT_EQ(h.ram.r16(third + slot::sprite_code), 0x029C);
    EXPECT_EQ(h.ram.r8(second + slot::published_state), 0x0F);
    EXPECT_EQ(h.ram.r8(fourth + slot::published_state), 0x0F);
}

// The parent of a 0xD5 column, fallen, in its wait state with every other piece down.
void place_fallen_parent(RamView ram, uint8_t heading) {
    place(ram, own, column_type, 0xAC);
    ram.w32(own + slot::link, own);
    ram.w8(own + slot::published_state, 0);
    ram.w8(own + slot::heading, heading);
}

TEST_F(Structure04CECATest, AllDownTheParentDropsItsObjectOnceAndRemovesItWhenItRises) {
    for (uint8_t heading : {0x00, 0xFF}) {
        SyntheticRom rom = column_rom();
        RoutineHarness h(rom);
        place_fallen_parent(h.ram, heading);
        run(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0xD0);
        uint32_t d = last_pool_slot(pool_count);
        ASSERT_EQ(h.ram.r16(d + slot::handler_id), dropped_type);
        EXPECT_EQ(h.ram.r32(own + 0x34), d);
        EXPECT_EQ(h.ram.r16(d + slot::state), heading == 0xFF ? 0x10 : 0xC4);
        run(own); // no signal: nothing more
        EXPECT_EQ(children(pool_count), 1u);
        h.ram.w8(structure::piece_flags, 0x02);
        run(own);
        EXPECT_EQ(h.ram.r16(d + slot::handler_id), 0) << "the dropped object goes";
        EXPECT_EQ(h.ram.r32(own + 0x34), 0u);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x50);
        EXPECT_EQ(h.ram.r8(own + slot::published_state), 0x01);
        EXPECT_EQ(h.ram.r8(own + slot::heading), 0);
    }
}

// The look at the dropped object's slot charges nothing: the rise takes movea.l $34(a0),a1 16
// and clr.w (a1) 12 whatever the slot holds, so the three boards take the same time.
TEST_F(Structure04CECATest, TheRiseLeavesAnotherObjectInTheDroppedObjectsOldSlotAlone) {
    uint64_t freeing = 0;
    for (uint16_t in_slot : {dropped_type, uint16_t(0x0200), uint16_t(0)}) {
        SyntheticRom rom = column_rom();
        RoutineHarness h(rom);
        place(h.ram, own, column_type, 0xD0);
        h.ram.w32(own + slot::link, own);
        h.ram.w32(own + 0x34, third);
        place(h.ram, third, in_slot); // the slot went to another type (or is free)
        h.ram.w8(structure::piece_flags, 0x02);
        h.mark();
        run(own);
        if (in_slot == dropped_type) freeing = h.cycles();
        EXPECT_EQ(h.cycles(), freeing) << in_slot;
        EXPECT_EQ(h.ram.r16(third + slot::handler_id), in_slot == dropped_type ? 0 : in_slot);
        EXPECT_EQ(h.ram.r32(own + 0x34), 0u);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x50);
    }
}

TEST_F(Structure04CECATest, TheWaitTestsTheSignalBeforeTheMask) {
    SyntheticRom rom = column_rom();
    RoutineHarness h(rom);
    place_fallen_parent(h.ram, 0);
    h.ram.w8(structure::piece_flags, 0x02);
    run(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x50);
    EXPECT_EQ(children(pool_count), 0u);
}

TEST_F(Structure04CECATest, TheVanishingSetsRemoveTheirPiecesAndTheParentWaits) {
    struct Case {
        uint32_t routine;
        bool piece;
        uint16_t group;
        uint16_t state_after;
    };
    for (Case c : {Case{0x04D9CE, true, 0x3A, 0}, Case{0x04DB5A, true, 0x7A, 0},
                   Case{0x04D9AE, false, 0x35, 0xA0}, Case{0x04DB08, false, 0x6A, 0xA4}}) {
        SyntheticRom rom = column_rom();
        plant_state(rom, table, 0x60, c.routine);
        RoutineHarness h(rom);
        place(h.ram, own, column_type, 0x60);
        run(own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id) == 0, c.piece) << std::hex << c.routine;
        if (!c.piece) {
            EXPECT_EQ(h.ram.r16(own + slot::state), c.state_after) << std::hex << c.routine;
        }
        EXPECT_EQ(shown_hi(c.group), 2u) << std::hex << c.routine;
    }
}

TEST_F(Structure04CECATest, TheEndRoutinesFreeTheParentAndDropWithTheirStates) {
    struct Case {
        uint32_t routine;
        uint8_t mask, heading;
        int drop_state;
    };
    for (Case c : {Case{0x04DA0A, 0, 0, 0x6C}, Case{0x04DB7A, 0, 0, 0x74},
                   Case{0x04DB7A, 0, 0xFF, -1}, Case{0x04DA0A, 4, 0, -1}}) {
        SyntheticRom rom = column_rom();
        plant_state(rom, table, 0xA0, c.routine);
        RoutineHarness h(rom);
        place(h.ram, own, column_type, 0xA0);
        h.ram.w8(own + slot::published_state, c.mask);
        h.ram.w8(own + slot::heading, c.heading);
        run(own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id) == 0, c.mask == 0) << std::hex << c.routine;
        EXPECT_EQ(children(pool_count), c.drop_state < 0 ? 0u : 1u) << std::hex << c.routine;
        if (c.drop_state >= 0) {
            EXPECT_EQ(h.ram.r16(last_pool_slot(pool_count) + slot::state), c.drop_state);
        }
    }
}

} // namespace

namespace {

// The column's own type carries a one-cell footprint (mask bit 0x08, cell byte 0x41); the
// cell under test also carries the marks of other footprints (bits 0x17).
constexpr uint16_t own_footprint = 0x40;
constexpr uint16_t marked_cell = 0x1F41;
constexpr uint16_t cell_offset = 0x0808;

TEST_F(Structure04CECATest, FallenPiecesClearTheirTypesFootprintAndRisingPiecesStampNone) {
    struct Case {
        uint32_t routine;
        uint32_t piece; // 0: the parent itself
        bool clears;
    } cases[] = {
        // the frame after the fall of a rebuilding set
        {0x04D064, 0, true}, {0x04D0A6, 1, true}, {0x04D0E8, 2, true}, {0x04D12A, 3, true},
        {0x04D39A, 0, true}, {0x04D3DC, 1, true}, {0x04D41E, 2, true}, {0x04D460, 3, true},
        // the frame after the fall of a vanishing set
        {0x04D9AE, 0, true}, {0x04D9CE, 1, true}, {0x04D9E2, 2, true}, {0x04D9F6, 3, true},
        {0x04DB08, 0, true}, {0x04DB1C, 1, true}, {0x04DB3C, 2, true}, {0x04DB5A, 3, true},
        // the rise on the signal
        {0x04D17C, 0, false}, {0x04D4A2, 0, false}, {0x04D1E8, 0, false}, {0x04D22C, 1, false},
        {0x04D26E, 2, false}, {0x04D2B0, 3, false}, {0x04D50E, 0, false}, {0x04D552, 1, false},
        {0x04D594, 2, false}, {0x04D5D6, 3, false},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = column_rom();
        put_type(rom, column_type, 0, 0, 0, child_pool, 0, own_footprint);
        put_one_cell_footprint(rom, own_footprint, 0x08, 0x41);
        plant_state(rom, table, 0x60, c.routine);
        RoutineHarness h(rom);
        family_test::put_grid(h.ram, 0);
        place(h.ram, own, column_type, 0x60);
        uint32_t parent = c.piece == 0 ? own : second;
        if (c.piece != 0) place(h.ram, second, column_type, 0x50);
        h.ram.w32(own + slot::link, parent);
        h.ram.w32(parent + slot::link, parent);
        h.ram.w8(parent + slot::published_state, uint8_t(0x0F & ~(1u << c.piece)));
        h.ram.w16(own + slot::aux_word, 5);
        h.ram.w32(own + 0x34, third);
        place(h.ram, third, dropped_type);
        h.ram.w8(structure::piece_flags, 0x03);
        h.ram.w16(own + slot::grid_cell, cell_offset);
        h.ram.w16(0xFFC000 + cell_offset, marked_cell);
        run(own);
        EXPECT_EQ(h.ram.r16(0xFFC000 + cell_offset), c.clears ? 0x1700 : marked_cell)
            << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::grid_cell), cell_offset) << std::hex << c.routine;
        if (!c.clears) {
            EXPECT_EQ(h.ram.r8(own + slot::hit_points), 2) << std::hex << c.routine << " rose";
        }
    }
}

TEST_F(Structure04CECATest, TheSetUpStampsEachPieceWithItsTypesFootprint) {
    SyntheticRom rom = column_rom();
    put_type(rom, column_type, 0, 0, 0, child_pool, 0, own_footprint);
    put_type(rom, child_type, 0, 0, 0, child_pool, 0, 0x50);
    put_one_cell_footprint(rom, own_footprint, 0x08, 0x41);
    put_one_cell_footprint(rom, 0x50, 0x10, 0x51);
    plant_state(rom, table, 0x08, 0x04D618);
    RoutineHarness h(rom);
    family_test::put_grid(h.ram, 0);
    place(h.ram, own, column_type, 0x08);
    h.ram.w16(own + slot::x, 0x0180);
    h.ram.w16(own + slot::y, 0x0180);
    run(own);
    // (0x180, 0x180) on the grid from (0x100, 0x100): row (0x7F & 0xFFF8) << 5, column
    // (0x7F >> 1) & 0xFFFC.
    EXPECT_EQ(h.ram.r16(own + slot::grid_cell), 0x0F00 + 0x3C);
    EXPECT_EQ(first_grid_word(h.ram, own), 0x0841);
    ASSERT_EQ(children(pool_count), 3u);
    for (uint32_t k = 1; k <= 3; ++k) {
        uint32_t p = pool_slot(pool_count - k);
        EXPECT_EQ(first_grid_word(h.ram, p), 0x1051) << k;
        EXPECT_EQ(h.ram.r16(p + slot::grid_cell), 0x0F3C + 2 * 256 * k)
            << "16 further along y: two rows of cells down, piece " << k;
    }
}

// Both set-ups on a pool of two slots, with a non-object of the column's type at ROM 0 placed
// on the grid: blocks 1 and 2 are made, block 3 is left out, and the only grid cells that
// change are those of the parent and of the two blocks made.
TEST_F(Structure04CECATest, BlocksLeftOutStampNoFootprint) {
    for (uint32_t routine : {0x04D618u, 0x04D778u}) {
        SyntheticRom rom = column_rom(2);
        put_type(rom, column_type, 0, 0, 0, child_pool, 0, own_footprint);
        put_type(rom, child_type, 0, 0, 0, child_pool, 0, 0x50);
        put_one_cell_footprint(rom, own_footprint, 0x08, 0x41);
        put_one_cell_footprint(rom, 0x50, 0x10, 0x51);
        failed_spawn::put_non_object(rom, column_type, 0x1C0, 0x1C0);
        plant_state(rom, table, 0x08, routine);
        RoutineHarness h(rom);
        family_test::put_grid(h.ram, 0);
        place(h.ram, own, column_type, 0x08);
        h.ram.w16(own + slot::x, 0x0180);
        h.ram.w16(own + slot::y, 0x0180);
        const std::vector<uint16_t> before = failed_spawn::grid_words();
        run(own);
        EXPECT_EQ(children(2), 2u) << std::hex << routine;
        const auto slots = failed_spawn::pool_slots(pool_first, 2, {own});
        EXPECT_EQ(failed_spawn::changed_grid_words(before).size(), 3u) << std::hex << routine;
        EXPECT_TRUE(failed_spawn::stray_grid_words(before, slots).empty()) << std::hex << routine;
        EXPECT_EQ(h.ram.r16(family_test::grid_cell(0x1C0, 0x1C0)), 0) << std::hex << routine;
    }
}

// The services of a column's set-up replayed alone (service_calls.h), with the fields the
// set-up writes before each written plainly; a piece whose spawn found no slot is left out.
template <uint32_t List> void replay_column(service_calls::Replay& c) {
    ram_write32(own + slot::link, own);
    ram_write8(own + slot::published_state, 0x0F);
    c.notify(own);
    c.grid_add(own);
    c.key(own);
    for (uint32_t k = 1; k <= 3; ++k) {
        uint32_t p = c.spawn(0x2D30, own);
        if (p == 0) continue;
        ram_write16(p + slot::y, uint16_t(ram_read16(own + slot::y) + 16 * k));
        c.grid_add(p);
        c.key(p);
    }
    c.list_hi(List);
}

// Both set-ups on a free pool (8 slots) and on a full one (its one slot taken): the run less
// its services replayed alone is the set-up's own instructions.
// Start: move.l a0,$40(a0) 16, move.b #$0F,$44(a0) 16, jsr notify_parent 20, move.w
// $26(a0),d0 12, addq.w #1,d0 4, move.w d0,$30(a0) 12 = 80; then move.w #5,2(a0) 16, jsr
// grid_add_object 20, jsr set_draw_key_from_y 20.
// 0x04D618 at its end, the parent's state word still holding S: move.w $20(a0),d0 12, lea
// table,a1 12, movea.l (a1,d0.w),a1 18, jsr 20; move.w $20(a0),d0 12, add.w d0,d0 4, add.w
// d0,d0 4, addi.w #$10,d0 8, move.w d0,$20(a0) 12. 0x04D778: move.w #$50,$20(a0) 16 after
// the start; lea list,a1 12, jsr 20.
// A piece: move.w #$2D30,d0 8, jsr spawn_child_object 20 (untested), then only where a slot
// came: move.l a0,$40(a1) 16, move.w $C(a0),d0 12, addi.w #16*k,d0 8, move.w d0,$C(a1) 12,
// move.w $26(a0),$26(a1) 20, its state, move.w $30(a0),$30(a1) 20, move.w 2(a0),2(a1) 20, jsr
// grid_add_object 20, jsr set_draw_key_from_y 20 = 176 and the state: 0x04D618 move.w
// $20(a0),d0 12, add.w d0,d0 4, add.w d0,d0 4, addi.w #$10+4k,d0 8, move.w d0,$20(a1) 12 = 40;
// 0x04D778 move.w #$54/#$58/#$5C,$20(a1) 16. rts 16.
TEST_F(Structure04CECATest, BothSetUpsTakeTheTimeOfTheirInstructions) {
    constexpr int64_t start = 80 + 16 + 20 + 20, spawn = 28, rts = 16;
    constexpr int64_t by_state = start, by_state_end = 12 + 12 + 18 + 20 + 12 + 4 + 4 + 8 + 12;
    constexpr int64_t fixed = start + 16, fixed_end = 12 + 20;
    constexpr int64_t by_state_piece = 176 + 40, fixed_piece = 176 + 16;
    struct Case {
        uint32_t routine;
        bool full;
        void (*replay)(service_calls::Replay&);
        int64_t own;
    } cases[] = {
        {0x04D618, false, replay_column<0x070000>,
         by_state + 3 * by_state_piece + by_state_end + rts}, // 902
        {0x04D778, false, replay_column<0x04D88E>,
         fixed + 3 * fixed_piece + fixed_end + rts}, // 776
        {0x04D618, true, replay_column<0x070000>, by_state + 3 * spawn + by_state_end + rts}, // 338
        {0x04D778, true, replay_column<0x04D88E>, fixed + 3 * spawn + fixed_end + rts}, // 284
    };
    for (const Case& c : cases) {
        SyntheticRom rom = column_rom(c.full ? 1 : pool_count);
        put_type(rom, column_type, 0, 0, 0, child_pool, 0, own_footprint);
        put_type(rom, child_type, 0, 0, 0, child_pool, 0, 0x50);
        put_one_cell_footprint(rom, own_footprint, 0x08, 0x41);
        put_one_cell_footprint(rom, 0x50, 0x10, 0x51);
        rom.put32(0x04D74A + 8, 0x070000).put16(0x070000, 0x4000 | 0x33).put16(0x070002, 0);
        auto board = [&](RamView ram) {
            family_test::put_grid(ram, 0);
            if (c.full) ram.w16(pool_slot(0), 0x0200); // the pool's only slot is taken
            place(ram, own, column_type, 0x08);
            ram.w16(own + slot::x, 0x0180);
            ram.w16(own + slot::y, 0x0180);
        };
        auto with_board = [&](auto run) {
            RoutineHarness h(rom);
            board(h.ram);
            run(h);
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, c.routine, own, c.replay), c.own)
            << std::hex << c.routine << (c.full ? " on a full pool" : " on a free pool");
    }
}

} // namespace
