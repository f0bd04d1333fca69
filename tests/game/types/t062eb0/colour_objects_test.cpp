// The palette loaders, the colour cycler and the starter of the colour-switch script: the
// lines loaded with colour 0 kept, the channels' timing and restart at the end mark, and the
// script block that the starter programs.
#include "game/types/t05e384/t05e384.h"
#include "tests/game/types/t062eb0/stage_fixture.h"

using namespace stage_test;

namespace {

// The colour at entry `c` of the lo (hi) palette window.
uint32_t lo_colour(uint32_t c) {
    return bus_read32(0x380400 + 4 * c);
}
uint32_t hi_colour(uint32_t c) {
    return bus_read32(0x380A00 + 4 * c);
}

// Groups from 0x11 load the colours 1-15 of four lines from list 1; colour 0 of each line and
// the line after stay as they were; the slot is freed.
TEST(PaletteLoaders, LoadFourLinesKeepingColourZero) {
    for (bool hi : {false, true}) {
        FamilyRom rom = stage_rom();
        FamilyTest t(rom);
        put_object(object, 0x11);
        if (hi)
            palette_set_object_hi_update(object);
        else
            palette_set_object_update(object);
        for (uint32_t c = 0x10; c <= 0x50; ++c) {
            uint32_t expected = (c % 16 == 0) ? 0 : (1u << 16 | c);
            EXPECT_EQ(hi ? hi_colour(c) : lo_colour(c), expected) << hi << " " << c;
        }
        EXPECT_EQ(t.h.ram.r16(object), 0);
    }
}

// A start group whose low nibble is 0 loads that colour 0 first.
TEST(PaletteLoaders, StartOnColourZeroLoadsIt) {
    FamilyRom rom = stage_rom();
    FamilyTest t(rom);
    put_object(object, 0x20);
    palette_set_object_update(object);
    EXPECT_EQ(lo_colour(0x20), 1u << 16 | 0x20);
}

constexpr uint32_t list_table = 0x064F3E;
constexpr uint32_t steps_1 = 0x064E8E, steps_2 = 0x064EE2, steps_3 = 0x064F2C;
constexpr uint32_t group_lists = 0x0A7000; // one-word group lists, 0x10 apart

// A cycler ROM: table entry 4n names a list of group word 0x4000 + 0x08 + n (list 1); the
// channels' step tables (1, v0), (2, v1), end mark.
FamilyRom cycler_rom() {
    FamilyRom rom = stage_rom();
    for (uint32_t n = 0; n < 4; ++n) {
        rom.rom.put32(list_table + 4 * n, group_lists + 0x10 * n);
        rom.rom.put16(group_lists + 0x10 * n, uint16_t(0x4008 + n))
            .put16(group_lists + 0x10 * n + 2, 0);
    }
    uint8_t steps[][2] = {{1, 4}, {2, 8}, {0, 0}};
    for (uint32_t base : {steps_1, steps_2, steps_3})
        for (uint32_t i = 0; i < 3; ++i)
            rom.rom.put8(base + 2 * i, steps[i][0]).put8(base + 2 * i + 1, steps[i][1]);
    return rom;
}

// The first update applies the list at offset 0, then every channel acts; each acts again
// after its delay plus one and starts over with its first pair at the end mark.
TEST(ColourCycler, ChannelsStepByTheirDelays) {
    FamilyRom rom = cycler_rom();
    FamilyTest t(rom);
    put_object(object, 0);
    // Updates 1-8: the value each channel shows (4 or 8): pairs (1, 4), (2, 8), then the end.
    uint32_t expected[] = {4, 4, 8, 8, 8, 4, 4, 8};
    for (uint32_t n = 0; n < 8; ++n) {
        clear_palette();
        colour_cycle_object_update(object);
        if (n == 0) {
            EXPECT_EQ(lo_colour(0x08), 1u << 16 | 0x08); // the list at offset 0
        }
        uint32_t list = expected[n] / 4 + 1;
        // Channel 1 applied the group list at table offset v: group 0x08 + v / 4 of list 1;
        // channels 2 and 3 write groups 0x44 and 0x41 from the colour list at offset v.
        bool acted = n == 0 || expected[n] != expected[n - 1];
        if (!acted) continue;
        EXPECT_EQ(lo_colour(0x08 + expected[n] / 4), 1u << 16 | (0x08 + expected[n] / 4)) << n;
        EXPECT_EQ(lo_colour(0x44), list << 16 | 0x44) << n;
        EXPECT_EQ(lo_colour(0x41), list << 16 | 0x41) << n;
    }
    EXPECT_EQ(t.h.ram.r8(object + 0x4F) & 1, 1);
}

// A first pair with delay 0 makes the channel act again in the next update, on the second pair.
TEST(ColourCycler, FirstPairOfDelayZeroActsAgainAtOnce) {
    FamilyRom rom = cycler_rom();
    rom.rom.put8(steps_2, 0).put8(steps_2 + 4, 0).put8(steps_2 + 5, 0);
    FamilyTest t(rom);
    put_object(object, 0);
    colour_cycle_object_update(object);
    EXPECT_EQ(lo_colour(0x44), 2u << 16 | 0x44);
    colour_cycle_object_update(object);
    EXPECT_EQ(lo_colour(0x44), 3u << 16 | 0x44);
    EXPECT_EQ(t.h.ram.r8(object + 0x32), 4);
}

// The starter programs the colour-switch block and frees its slot.
TEST(ColourSwitchStarter, ProgramsTheScriptBlock) {
    FamilyRom rom = stage_rom();
    FamilyTest t(rom);
    t.h.ram.w32(0xFF2C86, 0x12345678);
    put_object(object, 0);
    object_064C5A_update(object);
    EXPECT_EQ(t.h.ram.r16(0xFF2C82), 16);
    EXPECT_EQ(t.h.ram.r16(0xFF2C84), 0);
    EXPECT_EQ(t.h.ram.r32(0xFF2C86), 0u);
    EXPECT_EQ(t.h.ram.r32(0xFF2C8A), 0x30000400u);
    EXPECT_EQ(t.h.ram.r16(object), 0);
}

} // namespace
