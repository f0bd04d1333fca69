// The colour-script thirteen-step chaser: one start step, then a cycle of twelve.
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

class ColourChase13Test : public FamilyTest {};

TEST_F(ColourChase13Test, TheThirteenStepChaserStartsOnceThenCyclesTwelve) {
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

} // namespace
