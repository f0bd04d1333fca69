// The palette-effect object type.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "tests/support/harness.h"

using namespace runner;

namespace {

constexpr uint32_t obj = 0xFF0760; // a group-7 slot

// The colour block is 32 longs, 128 bytes, so it covers 0x381480 to 0x3814FF.
constexpr uint32_t block = 0x381480;

// The long table at 0x011E64 is indexed by the slot's state as a byte offset, which is why states
// step by 4: state 36 takes its routine from 0x011E88. The 32 effect colours are numbered from
// 0x00A00000, so that a misplaced long shows. The animation list at 0x011F80 is two sprite codes
// closed by a zero word.
SyntheticRom palette_effect_rom() {
    SyntheticRom rom;
    rom.put32(0x011E64 + 0, 0x011F24);  // state 0: start
    rom.put32(0x011E64 + 36, 0x011F58); // its run state
    rom.put32(0x011E64 + 4, 0x011E5E);  // idle
    rom.put32(0x011E64 + 8, 0x011F25);  // no routine there
    for (uint32_t i = 0; i < 32; ++i) rom.put32(0x011EA4 + 4 * i, 0x00A00000 + i);
    rom.put16(0x011F80, 0x0101).put16(0x011F82, 0x0102).put16(0x011F84, 0);
    return rom;
}

TEST(RunnerPaletteEffect, StartLoadsTheBlockAndTheEndPutsItBack) {
    SyntheticRom rom = palette_effect_rom();
    RoutineHarness h(rom);
    // The old colours get a different pattern from the effect colours, so each long tells whether
    // it is an original or a loaded one.
    for (uint32_t i = 0; i < 32; ++i) bus_write32(block + 4 * i, 0x00100000 + i);
    // Marks in the longs just before and just after the block show at the end that neither the
    // load nor the restore runs past its 32 longs.
    bus_write32(block - 4, 0x77);
    bus_write32(block + 128, 0x88);
    h.ram.w16(obj + slot::handler_id, 0x40);
    h.ram.w8(obj + slot::spawn_param, 0x21);
    palette_effect_011E4E_update(obj);
    EXPECT_EQ(h.ram.r16(obj + slot::state), 36);
    // The start sets bit 4 and keeps the other bits: 0x21 becomes 0x31.
    EXPECT_EQ(h.ram.r8(obj + slot::spawn_param), 0x31);
    for (uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(bus_read32(block + 4 * i), 0x00A00000 + i);
        EXPECT_EQ(h.ram.r32(saved_effect_colours + 4 * i), 0x00100000 + i);
    }
    int frames = 0;
    // The effect frees its own slot when its list ends, which ends the loop. The limit of 100
    // frames turns a list that never ends into a failure instead of a hang.
    while (h.ram.r16(obj + slot::handler_id) != 0 && frames < 100) {
        // The block is read before the update because the last update puts the old colours back.
        EXPECT_EQ(bus_read32(block), 0x00A00000u) << "effect colours while it runs";
        palette_effect_011E4E_update(obj);
        ++frames;
    }
    ASSERT_LT(frames, 100) << "the animation list never ended";
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(bus_read32(block + 4 * i), 0x00100000 + i);
    EXPECT_EQ(bus_read32(block - 4), 0x77u);
    EXPECT_EQ(bus_read32(block + 128), 0x88u);
    EXPECT_EQ(h.ram.r8(obj + slot::spawn_param), 0x31) << "bit 4 stays set";
}

TEST(RunnerPaletteEffect, EveryStartAndRunPair) {
    struct Case {
        uint32_t start;
        uint16_t run_state;
        uint32_t run, list;
    } cases[] = {
        {0x011F24, 36, 0x011F58, 0x011F80}, {0x011FDC, 40, 0x012010, 0x012038},
        {0x012088, 44, 0x0120BC, 0x0120E4}, {0x01213C, 48, 0x012170, 0x012198},
        {0x0121E4, 52, 0x012218, 0x012240},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        // Only the start entry and the expected run state are patched in, so each start routine
        // must choose the state whose entry leads to its own run routine.
        rom.put32(0x011E64 + 0, c.start);
        rom.put32(0x011E64 + c.run_state, c.run);
        for (uint32_t i = 0; i < 32; ++i) rom.put32(0x011EA4 + 4 * i, 0x00A00000 + i);
        // The code 0x0155 is put into this case's list alone. Seeing it in sprite_code proves that
        // the run routine reads that list.
        rom.put16(c.list, 0x0155).put16(c.list + 2, 0x0156).put16(c.list + 4, 0);
        RoutineHarness h(rom);
        for (uint32_t i = 0; i < 32; ++i) bus_write32(block + 4 * i, 0x00100000 + i);
        h.ram.w16(obj + slot::handler_id, 0x40);
        palette_effect_011E4E_update(obj);
        EXPECT_EQ(h.ram.r16(obj + slot::state), c.run_state) << std::hex << c.start;
        EXPECT_EQ(h.ram.r8(obj + slot::spawn_param), 0x10) << std::hex << c.start;
        EXPECT_EQ(bus_read32(block + 4), 0x00A00001u) << std::hex << c.start;
        bool shown = false;
        int frames = 0;
        while (h.ram.r16(obj + slot::handler_id) != 0 && frames < 100) {
            palette_effect_011E4E_update(obj);
            shown |= h.ram.r16(obj + slot::sprite_code) == 0x0155;
            ++frames;
        }
        EXPECT_TRUE(shown) << std::hex << c.run << ": its own animation list";
        EXPECT_LT(frames, 100) << std::hex << c.run << ": the list never ended";
        EXPECT_EQ(bus_read32(block + 4), 0x00100001u) << std::hex << c.run;
    }
}

// Both slots save into the one buffer at saved_effect_colours. The first start saves 0x00100000
// and up and loads 0x00A00000 and up; the second then saves what it finds in the block, so the
// buffer ends up with the effect colours.
TEST(RunnerPaletteEffect, SecondStartSavesTheColoursTheFirstLoaded) {
    SyntheticRom rom = palette_effect_rom();
    RoutineHarness h(rom, false);
    for (uint32_t i = 0; i < 32; ++i) bus_write32(block + 4 * i, 0x00100000 + i);
    for (uint32_t s : {obj, obj + object_slot_size}) {
        h.ram.w16(s + slot::handler_id, 0x40);
        palette_effect_011E4E_update(s);
    }
    for (uint32_t i = 0; i < 32; ++i)
        EXPECT_EQ(h.ram.r32(saved_effect_colours + 4 * i), 0x00A00000 + i);
}

TEST(RunnerPaletteEffect, IdleAndUnknownStatesDoNothing) {
    SyntheticRom rom = palette_effect_rom();
    // State 4 selects the idle routine and state 8 an address with no routine. Both must leave the
    // state, the handler and the block as they were.
    for (uint16_t state : {4, 8}) {
        RoutineHarness h(rom);
        bus_write32(block, 0x123);
        h.ram.w16(obj + slot::handler_id, 0x40);
        h.ram.w16(obj + slot::state, state);
        palette_effect_011E4E_update(obj);
        EXPECT_EQ(h.ram.r16(obj + slot::state), state);
        EXPECT_EQ(h.ram.r16(obj + slot::handler_id), 0x40);
        EXPECT_EQ(bus_read32(block), 0x123u);
    }
}

} // namespace
