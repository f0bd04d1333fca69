// The colour-script highlights: the pulse of two groups, the pair chase, the runs along four
// groups, the four-group ring, the thirteen-step chaser and the colour wave.
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

class ColourChaserTest : public FamilyTest {};

// Group words 8 groups apart, so that the colours of one (three low, five high) never cover
// another's first.
uint16_t g(uint32_t n) { return uint16_t(0x10 + 8 * n); }

TEST_F(ColourChaserTest, ThePulseRunsEntriesOneTwoThreeZeroOnCallsOneThreeFiveSeven) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x0620DC}});
    const uint32_t entries[] = {0x062146, 0x062112, 0x06212C, 0x062146}; // 1, 3, 2, 1
    for (uint32_t e = 0; e < 4; ++e) rom.put32(0x062102 + 4 * e, entries[e]);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w16(own + 0x30, g(0));
    h.ram.w16(own + 0x32, g(1));
    const uint16_t lists[] = {0xC000, 0x8000, 0x4000}; // entries 1, 2, 3 of the table
    for (int call = 1; call <= 8; ++call) {
        clear_palette();
        colour_update();
        if (call % 2 == 0) {
            EXPECT_FALSE(palette_hi_shows(uint16_t(0xC000 | g(0))) || palette_hi_shows(uint16_t(0x8000 | g(0))) ||
                         palette_hi_shows(uint16_t(0x4000 | g(0))))
                << call;
            continue;
        }
        uint32_t entry = (call / 2 + 1) % 4; // 1, 2, 3, 0
        uint16_t bits = entry == 0 ? 0x4000 : lists[entry - 1];
        EXPECT_TRUE(palette_hi_shows(uint16_t(bits | g(0)))) << call;
        EXPECT_TRUE(palette_hi_shows(uint16_t(bits | g(1)))) << call;
    }
}

TEST_F(ColourChaserTest, ThePairChaseCirclesOverFourPairs) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x062186}});
    const uint32_t steps[] = {0x0621B8, 0x0621F8, 0x062238, 0x06227A};
    for (uint32_t e = 0; e < 4; ++e) rom.put32(0x0621A8 + 4 * e, steps[e]);
    for (uint32_t n = 0; n < 8; ++n) rom.put16(0x0B0000 + 2 * n, uint16_t(0x4000 | g(n)));
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w32(own + 0x40, 0x0B0000);
    for (int call = 1; call <= 9; ++call) {
        clear_palette();
        colour_update();
        if (call % 2 == 0) continue;
        uint32_t pair = (call / 2) % 4, before = (pair + 3) % 4;
        EXPECT_TRUE(lo_shows(uint16_t(0x8000 | g(2 * pair)))) << call;
        EXPECT_TRUE(lo_shows(uint16_t(0x8000 | g(2 * pair + 1)))) << call;
        EXPECT_TRUE(lo_shows(uint16_t(0x4000 | g(2 * before)))) << call;
        EXPECT_TRUE(lo_shows(uint16_t(0x4000 | g(2 * before + 1)))) << call;
    }
}

TEST_F(ColourChaserTest, TheOnceRunEndsOnCallNineAndTheLoopGoesOn) {
    for (bool loop : {false, true}) {
        SyntheticRom rom = family_rom();
        put_colour_states(rom, {{0x08, loop ? 0x06238Au : 0x0622CCu}});
        const uint32_t steps[] = {0x062302, 0x062316, 0x062336, 0x062358,
                                  loop ? 0x0623C0u : 0x06237Au};
        for (uint32_t e = 0; e < 5; ++e) rom.put32((loop ? 0x0623AC : 0x0622EE) + 4 * e, steps[e]);
        // L1 holds list bits 3: it is still highlighted in list 2 and stored as it stands.
        for (uint32_t n = 0; n < 4; ++n)
            rom.put16(0x0B0000 + 2 * n, uint16_t((n == 1 ? 0xC000 : 0x4000) | g(n)));
        RoutineHarness h(rom);
        colour_object(h.ram, 0x08);
        h.ram.w32(own + 0x40, 0x0B0000);
        for (int call = 1; call <= 11; ++call) {
            clear_palette();
            colour_update();
            if (!loop && call == 9) {
                EXPECT_TRUE(lo_shows(uint16_t(0x4000 | g(3))));
                EXPECT_EQ(h.ram.r16(own), 0);
                break;
            }
            if (call == 1 || call == 9) {
                EXPECT_TRUE(lo_shows(uint16_t(0x8000 | g(0)))) << call;
            }
            if (call == 3) {
                EXPECT_TRUE(lo_shows(uint16_t(0x8000 | g(1))));
                EXPECT_TRUE(lo_shows(uint16_t(0x4000 | g(0))));
            }
            if (call == 5) {
                EXPECT_TRUE(lo_shows(uint16_t(0xC000 | g(1))));
            }
            if (call == 11) {
                EXPECT_TRUE(lo_shows(uint16_t(0x8000 | g(1))));
            }
            EXPECT_EQ(h.ram.r16(own), colour_id) << call;
        }
    }
}

TEST_F(ColourChaserTest, AThreeGroupRingSkipsItsFourthState) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x40, 0x062CA6}, {0x44, 0x062CD8}, {0x48, 0x062D06}, {0x4C, 0x062D42}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x40);
    h.ram.w16(own + 0x30, 0x0011);
    h.ram.w16(own + 0x32, 0x0015);
    h.ram.w16(own + 0x34, 0x0007);
    h.ram.w16(own + 0x36, 0x8007);
    const uint16_t states[] = {0x44, 0x44, 0x48, 0x48, 0x40, 0x40, 0x44};
    for (int call = 1; call <= 7; ++call) {
        clear_palette();
        colour_update();
        EXPECT_EQ(h.ram.r16(own + slot::state), states[call - 1]) << call;
        if (call == 1 || call == 7) {
            EXPECT_TRUE(palette_hi_shows(0x8011)) << call;
            EXPECT_TRUE(palette_hi_shows(0x4007)) << call; // the third group, from the low bits
        }
    }
}

TEST_F(ColourChaserTest, AFourGroupRingCirclesThroughFourStates) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x40, 0x062CA6}, {0x44, 0x062CD8}, {0x48, 0x062D06}, {0x4C, 0x062D42}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x40);
    for (uint32_t n = 0; n < 4; ++n) h.ram.w16(own + 0x30 + 2 * n, g(n));
    const uint16_t states[] = {0x44, 0x48, 0x4C, 0x40};
    for (int step = 0; step < 4; ++step) {
        clear_palette();
        colour_update();
        colour_update();
        EXPECT_EQ(h.ram.r16(own + slot::state), states[step]) << step;
        EXPECT_TRUE(palette_hi_shows(uint16_t(0x8000 | g(step)))) << step;
        EXPECT_TRUE(palette_hi_shows(uint16_t(0x4000 | g((step + 3) % 4)))) << step;
    }
}

TEST_F(ColourChaserTest, TheThirteenStepChaserStartsOnceThenCyclesTwelve) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x061D72}});
    const uint32_t steps[] = {0x061DEA, 0x061DFC, 0x061E16, 0x061E30, 0x061E4A,
                              0x061E64, 0x061E86, 0x061EB0, 0x061EDA, 0x061F04,
                              0x061F2E, 0x061F58, 0x061DC6};
    for (uint32_t e = 0; e < 13; ++e) rom.put32(0x061D92 + 4 * e, steps[e]);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w16(own + 0x34, 5);
    for (int call = 1; call <= 5; ++call) colour_update();
    EXPECT_FALSE(palette_hi_shows(0x804A)); // the start waits for the sixth call
    colour_update();
    EXPECT_TRUE(palette_hi_shows(0x804A));
    EXPECT_TRUE(lo_shows(0x8067));
    colour_update();
    EXPECT_TRUE(palette_hi_shows(0x404A));
    EXPECT_TRUE(palette_hi_shows(0x8045));
    EXPECT_TRUE(lo_shows(0x4067));
    for (int call = 3; call <= 13; ++call) colour_update();
    EXPECT_TRUE(palette_hi_shows(0x804A)); // entry 12 closes the chain
    EXPECT_EQ(h.ram.r16(own + 0x36), 4);
    clear_palette();
    colour_update(); // and entry 1 follows
    EXPECT_TRUE(palette_hi_shows(0x8045));
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
}

// Speed tables whose entry i has the whole number i after the scale of 0xA0 (times 16).
SyntheticRom wave_rom() {
    SyntheticRom rom = family_rom();
    for (uint32_t i = 0; i < 80; ++i) rom.put32(speeds + 4 * i, i << 12);
    put_colour_states(rom, {{0x08, 0x061346}, {0x0C, 0x06137A}});
    return rom;
}

TEST_F(ColourChaserTest, TheWaveStartWritesItsFirstColoursFromTheSteppedPhases) {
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

TEST_F(ColourChaserTest, TheWavePhaseWrapsAndItsSumsWrapModulo256) {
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
