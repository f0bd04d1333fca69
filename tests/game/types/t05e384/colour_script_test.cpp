// The colour-script object's frame and the short states that live inside it: the dispatch, waits
// and delays, the blink set-ups, the list applications and the animations.
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

// Maps state words to routine addresses in a synthetic ROM, then drives the colour object through
// its update and reads back its slot and the palette. A state word picks the routine for a call,
// and that routine may change the word, so a test of two linked states has to plant both. The
// words at 0x30 and 0x32 carry timers or parameters from one state to the next, and a zero first
// word shows that the object has freed itself. A last test, without the fixture, looks the state
// routines up in the registry.
class ColourScriptTest : public FamilyTest {};

TEST_F(ColourScriptTest, AWaitAdvancesOnTheCallAfterItsCountRunsOut) {
    // Zero is the shortest wait and still costs one call: the count is lowered first and the state
    // moves on when it passes below zero. So 0 advances on call 1 and 3 on call 4, both leaving
    // 0xFFFF.
    for (uint16_t wait : {0, 3}) {
        SyntheticRom rom = family_rom();
        put_colour_states(rom, {{0x10, 0x0616CA}, {0x14, 0x061184}});
        RoutineHarness h(rom);
        colour_object(h.ram, 0x10);
        h.ram.w16(own + 0x30, wait);
        int advanced = 0;
        for (int call = 1; call <= 6 && advanced == 0; ++call) {
            colour_update();
            if (h.ram.r16(own + slot::state) == 0x14) advanced = call;
        }
        EXPECT_EQ(advanced, wait + 1);
        EXPECT_EQ(h.ram.r16(own + 0x30), 0xFFFF);
    }
}

TEST_F(ColourScriptTest, AnUnknownTableEntryLeavesTheObjectAlone) {
    SyntheticRom rom = family_rom();
    // This address lies two bytes past the wait routine 0x0616CA, so the test also shows that a
    // near match is not taken for the wait: the count of 5 would have dropped to 4.
    put_colour_states(rom, {{0x10, 0x0616CC}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x10);
    h.ram.w16(own + 0x30, 5);
    colour_update();
    EXPECT_EQ(h.ram.r16(own + 0x30), 5);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
}

TEST_F(ColourScriptTest, ARandomDelayStaysBelowThirtyTwoAndAdvances) {
    for (uint32_t routine : {0x06158Eu, 0x0615D2u, 0x061616u, 0x06165Au}) {
        SyntheticRom rom = family_rom();
        put_colour_states(rom, {{0x08, routine}});
        RoutineHarness h(rom);
        colour_object(h.ram, 0x08);
        // The random step adds 0x9E29, and 0x61D7 + 0x9E29 is 0x10000, so this seed makes the next
        // draw 0xFFFF. With every bit set, the stored 0x1F shows that just the low five bits are
        // kept.
        h.ram.w16(core::random_seed, uint16_t(0x61D7 + 0xFFFF));
        colour_update();
        EXPECT_EQ(h.ram.r16(own + 0x30), 0x1F);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x0C);
    }
}

TEST_F(ColourScriptTest, TheBlinkSetUpsHandTheirGroupToTheTimedBlink) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x0614BC}, {0x144, 0x0614D0}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    colour_update();
    EXPECT_EQ(h.ram.r16(own + 0x30), 0x0D);
    EXPECT_EQ(h.ram.r16(own + 0x32), 31);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x144);
    for (int call = 1; call <= 32; ++call) {
        // Bit 2 of the frame count picks the word, so the test sets the count itself: calls 1 to 3
        // show 0x800D, calls 4 to 7 show 0x400D, and so on. The stored 31 makes call 32 the last.
        h.ram.w16(core::vblank_count, uint16_t(call));
        colour_update();
        ASSERT_EQ(h.ram.r16(own) == 0, call == 32) << call;
        if (call < 32) {
            EXPECT_TRUE(lo_shows(call & 4 ? 0x400D : 0x800D)) << call;
        }
    }
    // Bit 2 of frame 32 is clear, which would pick 0x800D; the blink must nevertheless end with
    // 0x400D on the palette.
    EXPECT_TRUE(lo_shows(0x400D));
}

TEST_F(ColourScriptTest, TheListStatesApplyAndFreeInOneCall) {
    struct Case {
        uint32_t routine, list;
    };
    for (Case c : {Case{0x061C4C, 0x061C5A}, Case{0x0624EA, 0x0624F8}}) {
        SyntheticRom rom = family_rom();
        put_colour_states(rom, {{0x08, c.routine}});
        // The two words differ in their top bits and their group, and the zero ends the list.
        // Seeing both proves that the state walks the list to its end before it frees the object.
        rom.put16(c.list, 0x8021).put16(c.list + 2, 0x4022).put16(c.list + 4, 0);
        RoutineHarness h(rom);
        colour_object(h.ram, 0x08);
        colour_update();
        EXPECT_TRUE(lo_shows(0x8021));
        EXPECT_TRUE(lo_shows(0x4022));
        EXPECT_EQ(h.ram.r16(own), 0);
    }
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x062160}, {0x0C, 0x0622C0}});
    rom.put16(0x062174, 0x4023).put16(0x062176, 0);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    colour_update();
    EXPECT_EQ(h.ram.r32(own + 0x40), 0x062174u);
    EXPECT_TRUE(lo_shows(0x4023));
    // Without this clear, the words left by the first call would satisfy the next check even if
    // the second state applied nothing.
    clear_palette();
    colour_update();
    EXPECT_TRUE(lo_shows(0x4023));
    EXPECT_EQ(h.ram.r16(own), 0);
}

// The pins, the free and the 0x1D blink set-up, each on one call of an object in state 0x08
// with its cull margin at 0x20.
TEST_F(ColourScriptTest, TheSmallStatesPinFreeAndSetUp) {
    // Expected slot contents after the one call. A handler of 0 means the object was freed, and a
    // margin still at 0x20 means the routine left it alone. State 0x0C is a step to the next
    // entry, 0x08 a stay, and 0x144 the jump to the timed blink with its group in the timer word
    // and its count in the phase word.
    struct Case {
        uint32_t routine;
        uint16_t handler_after, state_after;
        uint8_t margin_after, byte_38_after;
        uint16_t timer_after, phase_after;
    } cases[] = {
        {0x061976, colour_id, 0x0C, 0, 0, 0, 0},
        {0x061BBE, colour_id, 0x0C, 0, 2, 0, 0},
        {0x062920, colour_id, 0x08, 0, 0, 0, 0},
        {0x0629B6, colour_id, 0x08, 0, 0, 0, 0},
        {0x062A4C, 0, 0x08, 0x20, 0, 0, 0},
        {0x0614A8, colour_id, 0x144, 0x20, 0, 0x1D, 15},
        {0x0616CC, colour_id, 0x08, 0x20, 0, 0, 0}, // no routine of the table: nothing happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        SyntheticRom rom = family_rom();
        put_colour_states(rom, {{0x08, c.routine}});
        RoutineHarness h(rom);
        colour_object(h.ram, 0x08);
        h.ram.w8(own + slot::cull_margin, 0x20);
        colour_update();
        EXPECT_EQ(h.ram.r16(own), c.handler_after);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state_after);
        EXPECT_EQ(h.ram.r8(own + slot::cull_margin), c.margin_after);
        EXPECT_EQ(h.ram.r8(own + 0x38), c.byte_38_after);
        EXPECT_EQ(h.ram.r16(own + 0x30), c.timer_after);
        EXPECT_EQ(h.ram.r16(own + 0x32), c.phase_after);
    }
}

// The frame time is 3 and the timer counts two a call: a fresh object shows the first code on
// call 1, the second on call 3, the first again on call 5 (the list starts over) and so on.
TEST_F(ColourScriptTest, AnAnimationStateLoopsForEver) {
    struct Case {
        uint32_t routine, list;
    };
    for (Case c : {Case{0x0628A4, 0x0628B2}, Case{0x0628C2, 0x0628D0}, Case{0x0628E0, 0x0628EE},
                   Case{0x062900, 0x06290E}}) {
        SCOPED_TRACE(c.routine);
        SyntheticRom rom = family_rom();
        put_colour_states(rom, {{0x08, c.routine}});
        rom.put16(c.list, 0x0300).put16(c.list + 2, 0x0301).put16(c.list + 4, 0);
        RoutineHarness h(rom);
        colour_object(h.ram, 0x08);
        const uint16_t codes[] = {0x0300, 0x0300, 0x0301, 0x0301, 0x0300, 0x0300, 0x0301};
        // Seven calls run past the restart on call 5 and into the second showing of 0x0301, so a
        // state that stopped or freed itself at the end of the list would fail.
        for (int call = 1; call <= 7; ++call) {
            colour_update();
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), codes[call - 1]) << call;
        }
        EXPECT_EQ(h.ram.r16(own), colour_id);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
    }
}

} // namespace

namespace {

TEST(ColourScriptRoutines, EveryStateOfTheTableHasItsRoutine) {
    // The lookups below need a built registry, and a null result is the success value, so a failed
    // build stops the test here.
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const uint32_t states[] = {
        0x00165E, 0x061184, 0x0612E6, 0x061346, 0x06137A, 0x0614A8, 0x0614BC, 0x0614D0,
        0x06150C, 0x06158E, 0x0615D2, 0x061616, 0x06165A, 0x0615A0, 0x0615E4, 0x061628,
        0x06166C, 0x06169E, 0x0616CA, 0x0616D8, 0x0617D0, 0x0617E4, 0x061976, 0x061980,
        0x061B78, 0x061BBE, 0x061BCE, 0x061C4C, 0x061C82, 0x061CA0, 0x061CE4, 0x061D28,
        0x061D72, 0x061DE6, 0x061FFA, 0x062048, 0x0620AC, 0x0620AE, 0x0620DC, 0x062160,
        0x062186, 0x0622C0, 0x0622CC, 0x06238A, 0x0623E6, 0x06249E, 0x0624EA, 0x06251A,
        0x062746, 0x06278C, 0x0627D2, 0x06281C, 0x062866, 0x0628A4, 0x0628C2, 0x0628E0,
        0x062900, 0x062920, 0x0629B6, 0x062A4C, 0x062C04, 0x062CA6, 0x062CD8, 0x062D06,
        0x062D42};
    // Fixes the length of the list: dropping or adding an address breaks the build until this
    // number is changed too.
    static_assert(sizeof(states) / sizeof(states[0]) == 65);
    for (uint32_t a : states) EXPECT_NE(m68k_registry_lookup(a), nullptr) << std::hex << a;
}

} // namespace
