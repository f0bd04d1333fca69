// The colour-script thirteen-step chaser: one start step, then a cycle of twelve.
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

class ColourChase13Test : public FamilyTest {};

// Entry routines in table order. The table starts at 0x061D92 and holds 13 longs, 52 bytes, so it
// ends at 0x061DC6, where entry 12 itself begins.
const uint32_t steps[] = {0x061DEA, 0x061DFC, 0x061E16, 0x061E30, 0x061E4A, 0x061E64, 0x061E86,
                          0x061EB0, 0x061EDA, 0x061F04, 0x061F2E, 0x061F58, 0x061DC6};

SyntheticRom chase_rom() {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x061D72}});
    for (uint32_t e = 0; e < 13; ++e) rom.put32(0x061D92 + 4 * e, steps[e]);
    return rom;
}

TEST_F(ColourChase13Test, TheThirteenStepChaserStartsOnceThenCyclesTwelve) {
    SyntheticRom rom = chase_rom();
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    // The word at 0x34 is a wait that runs out once, before entry 0; the calls after the sixth
    // then take one step each.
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
    // These eleven calls run entries 2 to 12. The palette is not cleared, yet 0x804A cannot be
    // left over from the start, because entry 1 has put 0x404A over the same group.
    for (int call = 3; call <= 13; ++call) colour_update();
    EXPECT_TRUE(palette_hi_shows(0x804A)); // entry 12 closes the chain
    EXPECT_EQ(h.ram.r16(own + 0x36), 4);
    clear_palette();
    colour_update(); // and entry 1 follows
    EXPECT_TRUE(palette_hi_shows(0x8045));
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
}

// The group words each call of a fresh object applies: entry 0 on the first call, entries 1 to
// 12 on the next twelve and entry 1 again on the fourteenth.
TEST_F(ColourChase13Test, EachStepMovesTheHighlightOnAndBlinksTheSet) {
    struct Step {
        std::vector<uint16_t> hi, lo;
    };
    // A group lit with list 2 (0x8000) is put back with list 1 (0x4000) by the next step. Entry 12
    // lights high group 0x4A just as entry 0 did, so entry 1 can follow either.
    const Step applied[] = {
        {{0x804A}, {0x8067}},
        {{0x404A, 0x8045}, {0x4067}},
        {{0x4045, 0x8040}, {0x806A}},
        {{0x4040, 0x803A}, {0x406A}},
        {{0x403A, 0x8020}, {0x806D}},
        {{0x4020}, {0x8041, 0x8051, 0x406D}},
        {{}, {0x4041, 0x4051, 0x8044, 0x8054, 0x8067}},
        {{}, {0x4044, 0x4054, 0x8047, 0x8057, 0x4067}},
        {{}, {0x4047, 0x4057, 0x804A, 0x805A, 0x806A}},
        {{}, {0x404A, 0x405A, 0x804D, 0x805D, 0x406A}},
        {{0x8025, 0x8030}, {0x404D, 0x405D, 0x806D}},
        {{0x4025, 0x4030, 0x802A, 0x8035}, {0x406D}},
        {{0x402A, 0x4035, 0x804A}, {}},
        {{0x404A, 0x8045}, {0x4067}},
    };
    SyntheticRom rom = chase_rom();
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    for (int call = 1; call <= 14; ++call) {
        clear_palette();
        colour_update();
        const Step& s = applied[call - 1];
        for (uint16_t w : s.hi) EXPECT_TRUE(palette_hi_shows(w)) << call << " hi " << w;
        for (uint16_t w : s.lo) EXPECT_TRUE(lo_shows(w)) << call << " lo " << w;
        // The word at 0x36 is the byte offset of the entry to run next: 48 after call 12, then 4
        // after call 13, which passes over entry 0.
        EXPECT_EQ(h.ram.r16(own + 0x36), call <= 12 ? 4 * call : 4 * (call - 12)) << call;
        EXPECT_EQ(h.ram.r16(own + 0x34), 0) << call;
    }
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
}

} // namespace
