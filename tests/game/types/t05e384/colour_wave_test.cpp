// The colour-script colour wave: three base colours swinging along the first speed table,
// written straight into two palette blocks.
#include "board/registry.h"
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

// The step writes each colour long as two words to fixed palette addresses (move.w
// $3C(a0),$381904.l 24 and so on: twelve writes); with the nine phase steps (addq.b #1,$41(a0)
// 16 each), nine components (move.b $41(a0),d0 12 and moveq #-96,d1 4, jsr
// velocity_from_direction 20 and what the service takes, then swap d2 4, add.b $31(a0),d2 12
// and move.b d2,$3D(a0) 12) and the rts 16.
TEST_F(ColourWaveTest, TheWaveStepTakesItsPaletteWritesAsAbsoluteWordMoves) {
    SyntheticRom rom = wave_rom();
    RoutineHarness h(rom);
    uint32_t d0 = 0x41, d1 = 0xA0, d2 = 0, d3 = 0, a1 = 0, x = 0;
    h.mark();
    velocity_from_direction(d0, d1, d2, d3, a1, x);
    const uint64_t service = h.cycles();
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk step = m68k_registry_lookup(0x06137A);
    ASSERT_NE(step, nullptr);
    colour_object(h.ram, 0x0C);
    M68kRegs regs{};
    regs.a[0] = own;
    h.mark();
    step(regs);
    EXPECT_EQ(h.cycles(), 9 * 16 + 9 * (12 + 4 + 20 + service + 4 + 12 + 12) + 12 * 24 + 16);
    EXPECT_EQ(bus_read32(0x38194C), h.ram.r32(own + 0x50));
}

} // namespace
