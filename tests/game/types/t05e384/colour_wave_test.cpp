// The colour-script colour wave: three base colours swinging along the first speed table,
// written straight into two palette blocks.
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

class ColourWaveTest : public FamilyTest {};

// Speed tables whose entry i has the whole number i after the scale of 0xA0 (times 16).
SyntheticRom wave_rom() {
    SyntheticRom rom = family_rom();
    for (uint32_t i = 0; i < 80; ++i) rom.put32(speeds + 4 * i, i << 12);
    put_colour_states(rom, {{0x08, 0x061346}, {0x0C, 0x06137A}});
    return rom;
}

TEST_F(ColourWaveTest, TheWaveStartWritesItsFirstColoursFromTheSteppedPhases) {
    SyntheticRom rom = wave_rom();
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w8(own + 0x3C, 0x5A);
    colour_update();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x0C);
    EXPECT_EQ(h.ram.r32(own + 0x40), 0x00011121u);
    // Phases 0x01, 0x11, 0x21 give entries 0, 4 and 8 on the bases 0xC6, 0xC6, 0x30.
    EXPECT_EQ(bus_read32(0x381904), 0x5AC6CA38u);
    EXPECT_EQ(bus_read32(0x381944), 0x5AC6CA38u);
    // Colour 2: phases 0x09, 0x19, 0x29 (entries 2, 6, 10) on 0xC6, 0x94, 0x30.
    EXPECT_EQ(bus_read32(0x381908), 0x00C89A3Au);
    EXPECT_EQ(bus_read32(0x381948), 0x00C89A3Au);
    // Colour 3: phases 0x11, 0x21, 0x31 (entries 4, 8, 12) on 0xC6, 0x92, 0x30.
    EXPECT_EQ(bus_read32(0x38190C), 0x00CA9A3Cu);
    EXPECT_EQ(bus_read32(0x38194C), 0x00CA9A3Cu);
}

TEST_F(ColourWaveTest, TheWavePhaseWrapsAndItsSumsWrapModulo256) {
    SyntheticRom rom = wave_rom();
    rom.put32(speeds, 0xFFFF0000u >> 4); // entry 0: the whole number -1 after the scale
    RoutineHarness h(rom);
    colour_object(h.ram, 0x0C);
    h.ram.w32(own + 0x30, 0x00FF0010);
    h.ram.w32(own + 0x40, 0x00FF3F7F);
    colour_update();
    EXPECT_EQ(h.ram.r32(own + 0x40), 0x00004080u);
    EXPECT_EQ(h.ram.r8(own + 0x3D), 0xFE); // 0xFF + (-1)
    EXPECT_EQ(h.ram.r8(own + 0x3E), 0x10); // phase 0x40: entry 16
    EXPECT_EQ(h.ram.r8(own + 0x3F), 0x20 + 0x10); // phase 0x80: entry 32
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x0C);
}

} // namespace
