// The colour-script highlights: the pulse of two groups, the pair chase, the runs along four
// groups and the four-group ring.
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
    // Entries 0 and 3 share one routine, so the pulse goes through lists 3, 2, 1, 1. A fresh
    // object begins with entry 1, not entry 0.
    const uint32_t entries[] = {0x062146, 0x062112, 0x06212C, 0x062146}; // 1, 3, 2, 1
    for (uint32_t e = 0; e < 4; ++e) rom.put32(0x062102 + 4 * e, entries[e]);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    // The group words carry no list bits; the entry that runs supplies them, so g(0) = 0x10 is
    // applied as 0xC010, 0x8010 and then 0x4010.
    h.ram.w16(own + 0x30, g(0));
    h.ram.w16(own + 0x32, g(1));
    const uint16_t lists[] = {0xC000, 0x8000, 0x4000}; // entries 1, 2, 3 of the table
    for (int call = 1; call <= 8; ++call) {
        clear_palette();
        colour_update();
        // The palette was cleared just before, so the first group showing in none of its lists
        // means that an even call left it alone.
        if (call % 2 == 0) {
            EXPECT_FALSE(palette_hi_shows(uint16_t(0xC000 | g(0))) ||
                         palette_hi_shows(uint16_t(0x8000 | g(0))) ||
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
    // Eight words make four pairs, stored with the bits of list 1. A pair is put back as stored,
    // but lighting it must replace those bits: adding 0x8000 to 0x4000 would give 0xC000, which is
    // list 3.
    for (uint32_t n = 0; n < 8; ++n) rom.put16(0x0B0000 + 2 * n, uint16_t(0x4000 | g(n)));
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w32(own + 0x40, 0x0B0000);
    for (int call = 1; call <= 9; ++call) {
        clear_palette();
        colour_update();
        if (call % 2 == 0) continue;
        // Call 1 gives pair 0 and before 3, so the first step puts back the last pair although
        // nothing has lit it yet. Call 9 gives pair 0 again.
        uint32_t pair = (call / 2) % 4, before = (pair + 3) % 4;
        EXPECT_TRUE(lo_shows(uint16_t(0x8000 | g(2 * pair)))) << call;
        EXPECT_TRUE(lo_shows(uint16_t(0x8000 | g(2 * pair + 1)))) << call;
        EXPECT_TRUE(lo_shows(uint16_t(0x4000 | g(2 * before)))) << call;
        EXPECT_TRUE(lo_shows(uint16_t(0x4000 | g(2 * before + 1)))) << call;
    }
}

TEST_F(ColourChaserTest, TheOnceRunEndsOnCallNineAndTheLoopGoesOn) {
    // The words each step applies (0: none), by step; step 4 of the loop is its wrap, which
    // the step after it follows with step 1 again.
    struct Step {
        uint16_t stored, lit;
    };
    // L1 holds list bits 3: it is still highlighted in list 2 and stored as it stands.
    auto word = [](uint32_t n) { return uint16_t((n == 1 ? 0xC000 : 0x4000) | g(n)); };
    auto high = [](uint32_t n) { return uint16_t(0x8000 | g(n)); };
    // A step puts back the group lit by the step before it and lights the next one. Step 0 has
    // nothing to put back, and the last step of the once run lights nothing.
    const Step once[] = {{0, high(0)},       {word(0), high(1)}, {word(1), high(2)},
                         {word(2), high(3)}, {word(3), 0}};
    // Step 4 lights group 0 itself, which was all that step 0 did, so the loop can go on from step
    // 1.
    const Step loop_steps[] = {{0, high(0)},       {word(0), high(1)}, {word(1), high(2)},
                               {word(2), high(3)}, {word(3), high(0)}, {word(0), high(1)}};
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        SyntheticRom rom = family_rom();
        put_colour_states(rom, {{0x08, loop ? 0x06238Au : 0x0622CCu}});
        const uint32_t steps[] = {0x062302, 0x062316, 0x062336, 0x062358,
                                  loop ? 0x0623C0u : 0x06237Au};
        for (uint32_t e = 0; e < 5; ++e) rom.put32((loop ? 0x0623AC : 0x0622EE) + 4 * e, steps[e]);
        for (uint32_t n = 0; n < 4; ++n) rom.put16(0x0B0000 + 2 * n, word(n));
        RoutineHarness h(rom);
        colour_object(h.ram, 0x08);
        h.ram.w32(own + 0x40, 0x0B0000);
        for (int call = 1; call <= 11; ++call) {
            clear_palette();
            colour_update();
            if (call % 2 == 0) {
                EXPECT_FALSE(lo_shows(high(0)) || lo_shows(high(1))) << call;
                EXPECT_EQ(h.ram.r16(own), colour_id) << call;
                continue;
            }
            const Step& s = (loop ? loop_steps : once)[call / 2];
            if (s.stored) {
                EXPECT_TRUE(lo_shows(s.stored)) << call;
            }
            if (s.lit) {
                EXPECT_TRUE(lo_shows(s.lit)) << call;
            }
            // The object has freed itself, and `once` has no sixth element for call 11 to read, so
            // the calls must stop here.
            if (!loop && call == 9) {
                EXPECT_EQ(h.ram.r16(own), 0);
                break;
            }
            EXPECT_EQ(h.ram.r16(own), colour_id) << call;
            // The word at 0x32 is the byte offset of the next step: 4, 8, 12 and 16 after calls 1,
            // 3, 5 and 7. The wrap on call 9 leaves 4 * (4 - 3) = 4, which is step 1, and call 11
            // leaves 8.
            EXPECT_EQ(h.ram.r16(own + 0x32), loop && call >= 9 ? 4 * (call / 2 - 3) : 2 * call + 2)
                << call;
        }
    }
}

TEST_F(ColourChaserTest, AThreeGroupRingSkipsItsFourthState) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom,
                      {{0x40, 0x062CA6}, {0x44, 0x062CD8}, {0x48, 0x062D06}, {0x4C, 0x062D42}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x40);
    h.ram.w16(own + 0x30, 0x0011);
    h.ram.w16(own + 0x32, 0x0015);
    h.ram.w16(own + 0x34, 0x0007);
    // Bit 15 of the fourth word makes this a ring of three, and its low bits repeat the third
    // group, 7, which state 0x40 puts back when it lights the first.
    h.ram.w16(own + 0x36, 0x8007);
    // A state works on the first of its two calls and already stores its successor, so call 1
    // leaves 0x44. Call 5 goes from 0x48 straight to 0x40, which makes the circle six calls long.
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
    put_colour_states(rom,
                      {{0x40, 0x062CA6}, {0x44, 0x062CD8}, {0x48, 0x062D06}, {0x4C, 0x062D42}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x40);
    for (uint32_t n = 0; n < 4; ++n) h.ram.w16(own + 0x30 + 2 * n, g(n));
    const uint16_t states[] = {0x44, 0x48, 0x4C, 0x40};
    for (int step = 0; step < 4; ++step) {
        clear_palette();
        // Only one call of the two applies colours and moves the state on; the other must leave
        // both alone for the checks below to hold.
        colour_update();
        colour_update();
        EXPECT_EQ(h.ram.r16(own + slot::state), states[step]) << step;
        EXPECT_TRUE(palette_hi_shows(uint16_t(0x8000 | g(step)))) << step;
        // The group before is put back: step 0 lights g(0) and restores g(3), step 3 lights g(3)
        // and restores g(2).
        EXPECT_TRUE(palette_hi_shows(uint16_t(0x4000 | g((step + 3) % 4)))) << step;
    }
}

} // namespace
