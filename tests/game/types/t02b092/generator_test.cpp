// The enemy generator's handler: its dispatch and its own states, the palette blinks' set-ups
// and the one-shot list states.
#include "tests/game/types/t02b092/generator_fixture.h"

using namespace t02b092_test;
using namespace t02b092_generator;

namespace {

// --- handler ---------------------------------------------------------------------------------

TEST(EnemyGenerator, DispatchRunsTheTableRoutineAndNothingForOtherAddresses) {
    // A state is a byte offset into the routine table, so consecutive entries lie 4 apart and each
    // pair here places one routine at its offset.
    SyntheticRom rom = generator_rom({{0, 0x02BFEA}, {4, 0x02BFEC}, {0x8000, 0x02C18A}});
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0); // free_current_object
    put_generator(h.ram, 4);
    // This state leaves the slot's type and state as they were, so cycles counted from here are
    // the only sign that its routine ran.
    h.mark();
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), gen_type);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_GT(h.cycles(), 0u);
    // A state of 0x8000 reads the entry 0x8000 bytes below the table.
    put_generator(h.ram, 0x8000);
    // A nonzero margin goes in first, so that the 0 read back must come from the routine. The
    // state then moves one entry on, 0x8000 + 4 = 0x8004.
    h.ram.w8(own + slot::cull_margin, 0x40);
    run_generator(own);
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x8004);
}

TEST(EnemyGenerator, CountUpFreesWhenTheWordBecomesSixtyFour) {
    SyntheticRom rom = generator_rom({{0, 0x02C546}});
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    // From 60, three runs give 61, 62 and 63 and keep the object; the fourth gives 64 and frees
    // it.
    h.ram.w16(own + 0x36, 60);
    for (int run = 1; run <= 3; ++run) {
        run_generator(own);
        ASSERT_EQ(h.ram.r16(own), gen_type) << run;
    }
    run_generator(own);
    // The count can still be read after the free, so freeing clears the type word but leaves 0x36
    // alone.
    EXPECT_EQ(h.ram.r16(own + 0x36), 64);
    EXPECT_EQ(h.ram.r16(own), 0);
    // The limit is 64 or more, compared unsigned, after the increment: 0xFFFE becomes 0xFFFF and
    // frees, where a signed compare would see -1 and keep the object. Only 0xFFFF escapes, since
    // its sum is 0.
    for (uint16_t start : {64, 0x1000, 0xFFFE}) {
        put_generator(h.ram, 0);
        h.ram.w16(own + 0x36, start);
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own), 0) << start;
    }
    put_generator(h.ram, 0);
    h.ram.w16(own + 0x36, 0xFFFF); // wraps to 0
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own), gen_type);
}

TEST(EnemyGenerator, HandlerStatesWriteTheirFields) {
    SyntheticRom rom = generator_rom({{0, 0x02D4F6}, {4, 0x02C506}, {8, 0x02C4CA}, {12, 0x02C4D4}});
    rom.put32(0x003798 + 4, 0x60000); // tile block 4: one tile
    // The pointer at +2 leads to the tile word, and the word at +6 is the offset from 0x202000
    // where it lands, so 0xBEEF is expected at 0x202042.
    rom.put8(0x60000, 1).put8(0x60001, 1).put32(0x60002, 0x60010).put16(0x60006, 0x0042);
    rom.put16(0x60010, 0xBEEF);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + 0x36), 16);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x30);
    EXPECT_EQ(h.ram.r16(own + 0x32), 0xE5);
    // The run before moved the state on, so the slot is set up again before each state under test.
    put_generator(h.ram, 4);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x24); // eight entries on
    EXPECT_EQ(bus_read16(0x202000 + 0x42), 0xBEEF);
    put_generator(h.ram, 8);
    // The draw key keeps the attribute's bits 0x60 as its top bits and fills the low twelve:
    // 0x2000 | 0x0FFF = 0x2FFF.
    h.ram.w8(own + slot::sprite_attr, 0x20);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2FFF);
    put_generator(h.ram, 12);
    // The key starts nonzero so that its clearing shows.
    h.ram.w16(own + slot::draw_key, 0x0123);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0);
}


// Each tile-block state draws its own block of the playfield list and moves eight entries on.
TEST(EnemyGenerator, EachTileBlockStateDrawsItsBlock) {
    // The block numbers are byte offsets into the pointer list at 0x003798, and they don't rise
    // with the routine addresses: 0x02C526 draws 16 and 0x02C536 draws 12.
    const struct Case {
        uint32_t routine, block;
    } cases[] = {{0x02C506, 4}, {0x02C516, 8}, {0x02C526, 16}, {0x02C536, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        SyntheticRom rom = generator_rom({{0x10, c.routine}});
        // All four blocks are filled, so a routine that took the wrong one would leave a visible
        // word. Block 12, for example, has its data at 0x60C00 and puts 0xBE0C at 0x202018.
        for (uint32_t b : {4u, 8u, 12u, 16u}) { // block b: one tile 0xBE00 + b at offset 2b
            const uint32_t data = 0x60000 + 0x100 * b;
            rom.put32(0x003798 + b, data);
            rom.put8(data, 1).put8(data + 1, 1).put32(data + 2, data + 0x10);
            rom.put16(data + 6, uint16_t(2 * b)).put16(data + 0x10, uint16_t(0xBE00 + b));
        }
        RoutineHarness h(rom);
        // The targets are zeroed so that a word left from another case can't pass for a drawn one.
        for (uint32_t b : {4u, 8u, 12u, 16u}) bus_write16(0x202000 + 2 * b, 0);
        put_generator(h.ram, 0x10);
        run_generator(own);
        // Eight entries of 4 bytes are 0x20, so 0x10 becomes 0x30.
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x30);
        for (uint32_t b : {4u, 8u, 12u, 16u})
            EXPECT_EQ(bus_read16(0x202000 + 2 * b), b == c.block ? 0xBE00 + b : 0) << b;
    }
}

// --- palette blinks and one-shot lists -------------------------------------------------------

TEST(EnemyGenerator, EveryPaletteBlinkSetUpWritesItsCountStateAndGroup) {
    // The first four set-ups go on to state 0x2C and the other six to 0x30; the group is a full
    // word, as 0x120 and 0x125 don't fit a byte.
    struct Case {
        uint32_t routine;
        uint16_t state, group;
    } cases[] = {{0x02D47E, 0x2C, 0x34},  {0x02D492, 0x2C, 0x3A},  {0x02D4A6, 0x2C, 0x51},
                 {0x02D4BA, 0x2C, 0x61},  {0x02D4CE, 0x30, 0xA0},  {0x02D4E2, 0x30, 0xA5},
                 {0x02D4F6, 0x30, 0xE5},  {0x02D50A, 0x30, 0xEA},  {0x02D51E, 0x30, 0x120},
                 {0x02D532, 0x30, 0x125}};
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom({{0, c.routine}});
        RoutineHarness h(rom);
        put_generator(h.ram, 0);
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own + 0x36), 16) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + 0x32), c.group) << std::hex << c.routine;
        // A set-up keeps its object, because the state it selects still has to run.
        EXPECT_EQ(h.ram.r16(own), gen_type) << std::hex << c.routine;
    }
}

TEST(EnemyGenerator, EveryOneShotListStateAppliesItsListAndFrees) {
    // Each list starts 14 bytes after its routine, and hi tells which half of the palette it must
    // reach: the first three write the high half, the last the low one.
    struct Case {
        uint32_t routine, list;
        bool hi;
    } cases[] = {{0x02C14E, 0x02C15C, true},
                 {0x02C162, 0x02C170, true},
                 {0x02C176, 0x02C184, true},
                 {0x02C4DE, 0x02C4EC, false}};
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom({{0, c.routine}});
        put_palette(rom);
        // The list holds a single entry, for colour 7, followed by a zero word.
        rom.put16(c.list, 0x4007).put16(c.list + 2, 0);
        RoutineHarness h(rom);
        // The check that the other half still reads 0 depends on this clearing.
        clear_palette();
        put_generator(h.ram, 0);
        run_generator(own);
        EXPECT_EQ(c.hi ? hi_colour(7) : lo_colour(7), 8u) << std::hex << c.routine;
        EXPECT_EQ(c.hi ? lo_colour(7) : hi_colour(7), 0u) << std::hex << c.routine;
        // One run both applies the list and frees the slot.
        EXPECT_EQ(h.ram.r16(own), 0) << std::hex << c.routine;
    }
}

} // namespace
