// The colour-script object's frame and its short states: the dispatch, waits and delays, the
// blinks, the list cycle, the trigger list and its restore, the progress reset, the parameter
// loads and the two ends.
#include "game/types/t0512f8/t0512f8.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;
using colour_script::colour_script_trigger;

namespace {

class ColourScriptTest : public FamilyTest {};

TEST_F(ColourScriptTest, AWaitAdvancesOnTheCallAfterItsCountRunsOut) {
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
        h.ram.w16(core::vblank_count, uint16_t(call));
        colour_update();
        ASSERT_EQ(h.ram.r16(own) == 0, call == 32) << call;
        if (call < 32) {
            EXPECT_TRUE(lo_shows(call & 4 ? 0x400D : 0x800D)) << call;
        }
    }
    EXPECT_TRUE(lo_shows(0x400D));
}

TEST_F(ColourScriptTest, TheTimedBlinkOfLengthZeroEndsInListOneOnItsFirstCall) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x144, 0x0614D0}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x144);
    h.ram.w16(own + 0x30, 0x0123);
    colour_update();
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_TRUE(lo_shows(0x4123));
}

TEST_F(ColourScriptTest, TheListCycleTakesItsListsEverySecondCall) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x06150C}});
    for (uint32_t n = 0; n < 4; ++n) {
        uint32_t list = 0x0B0000 + 0x10 * n;
        rom.put32(0x061536 + 4 * n, list).put16(list, uint16_t(0x4010 + n)).put16(list + 2, 0);
    }
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    uint32_t expected[] = {0, 1, 2, 3, 0};
    for (int call = 1; call <= 9; ++call) {
        clear_palette();
        colour_update();
        bool step = call % 2 == 1;
        uint16_t group = uint16_t(0x4010 + expected[call / 2]);
        EXPECT_EQ(lo_shows(group), step) << call;
    }
    h.ram.w16(own + 0x32, 0xFFFC);
    h.ram.w16(own + 0x30, 0);
    clear_palette();
    colour_update();
    EXPECT_TRUE(lo_shows(0x4013));
    EXPECT_EQ(h.ram.r16(own + 0x32), 0);
}

TEST_F(ColourScriptTest, TheSpawnRecordsGroupBlinksSevenStepsThenEnds) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x061B78}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w8(own + slot::hit_points, 0x2A);
    for (int call = 1; call <= 13; ++call) {
        clear_palette();
        colour_update();
        int step = (call + 1) / 2;
        if (call % 2 == 1) EXPECT_TRUE(lo_shows(step % 2 ? 0x402A : 0x802A)) << call;
        else EXPECT_FALSE(lo_shows(0x402A) || lo_shows(0x802A)) << call;
        EXPECT_EQ(h.ram.r16(own) == 0, call == 13) << call;
    }
}

TEST_F(ColourScriptTest, TheTriggerListAppliesTriggerWordsInListTwoAfterFreeing) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x061DE6}});
    const uint16_t words[] = {0x4123, 0x8127, 0x012B, 0x012F}; // groups of three, apart
    for (uint32_t k = 0; k < 4; ++k) rom.put16(0x061FD6 + 2 * k, words[k]);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w16(colour_script_trigger, 3);
    colour_update();
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_TRUE(lo_shows(0x8123)); // 0x4123 goes to the low area in list 2
    EXPECT_TRUE(palette_hi_shows(0x8127)); // bit 15 picks the high area
    EXPECT_TRUE(lo_shows(0x812B));
    EXPECT_FALSE(lo_shows(0x812F));
    EXPECT_EQ(h.ram.r16(colour_script_trigger), 3);
}

TEST_F(ColourScriptTest, ATriggerAboveEighteenAppliesTheEighteenListWordsOnly) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x061DE6}});
    for (uint32_t k = 0; k < 20; ++k) rom.put16(0x061FD6 + 2 * k, uint16_t(0x0100 + 4 * k));
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w16(colour_script_trigger, 40);
    colour_update();
    EXPECT_TRUE(lo_shows(0x8100 + 4 * 17));
    EXPECT_FALSE(lo_shows(0x8100 + 4 * 18));
    EXPECT_FALSE(lo_shows(0x8100 + 4 * 19));
}

TEST_F(ColourScriptTest, ARestoreAppliesBothListsAndClearsTheTrigger) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x061FFA}});
    rom.put16(0x062018, 0x4011).put16(0x06201A, 0);
    rom.put16(0x062030, 0x4012).put16(0x062032, 0);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w16(colour_script_trigger, 5);
    colour_update();
    EXPECT_TRUE(lo_shows(0x4011));
    EXPECT_TRUE(palette_hi_shows(0x4012));
    EXPECT_EQ(h.ram.r16(colour_script_trigger), 0);
    EXPECT_EQ(h.ram.r16(own), 0);
}

TEST_F(ColourScriptTest, TheProgressResetClearsTheRowsAndCountsZeroToThree) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x06249E}});
    rom.put16(0x0624C8, 0x4013).put16(0x0624CA, 0);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    h.ram.w32(t0512f8::group_kill_bits, 0xFFFFFFFF);
    h.ram.w32(t0512f8::group_reentry_counts, 0xFFFFFFFF);
    colour_update();
    EXPECT_TRUE(lo_shows(0x4013));
    EXPECT_EQ(h.ram.r32(t0512f8::group_kill_bits), 0u);
    EXPECT_EQ(h.ram.r8(t0512f8::group_reentry_counts), 0);
    EXPECT_EQ(h.ram.r8(t0512f8::group_reentry_counts + 3), 3);
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x7F);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x0C);
}

TEST_F(ColourScriptTest, TheListStatesApplyAndFreeInOneCall) {
    struct Case {
        uint32_t routine, list;
    };
    for (Case c : {Case{0x061C4C, 0x061C5A}, Case{0x0624EA, 0x0624F8}}) {
        SyntheticRom rom = family_rom();
        put_colour_states(rom, {{0x08, c.routine}});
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
    clear_palette();
    colour_update();
    EXPECT_TRUE(lo_shows(0x4023));
    EXPECT_EQ(h.ram.r16(own), 0);
}

TEST_F(ColourScriptTest, TheParameterLoadsPickTheirWordsByState) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0xC8, 0x0620AE}, {0x84, 0x0623E6}, {0x08, 0x062C04}});
    rom.put16(0x0620D0 + 8, 0x1111).put16(0x0620D2 + 8, 0x2222);
    rom.put32(0x062C2E + 4, 0x0B0000);
    rom.put16(0x0B0000, 1).put16(0x0B0002, 2).put16(0x0B0004, 3).put16(0x0B0006, 4);
    RoutineHarness h(rom);
    colour_object(h.ram, 0xC8);
    colour_update();
    EXPECT_EQ(h.ram.r16(own + 0x30), 0x1111);
    EXPECT_EQ(h.ram.r16(own + 0x32), 0x2222);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0xCC);
    colour_object(h.ram, 0x84);
    h.ram.w16(own + 0x30, 0x10);
    colour_update();
    EXPECT_EQ(h.ram.r32(own + 0x40), 0x06240Eu + 16);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0xC0);
    colour_object(h.ram, 0x08);
    colour_update();
    EXPECT_EQ(h.ram.r16(own + 0x30), 1);
    EXPECT_EQ(h.ram.r16(own + 0x36), 4);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x40);
}

TEST_F(ColourScriptTest, TheTimedStayFreesOnItsCountPlusFirstCallAndNeverCulls) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x0617D0}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08, 100, 0x0123);
    h.ram.w8(own + slot::cull_margin, 0x40);
    h.ram.w16(own + 0x30, 2);
    for (int call = 1; call <= 3; ++call) {
        colour_update();
        EXPECT_EQ(h.ram.r16(own) == 0, call == 3) << call;
    }
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0123);
}

TEST_F(ColourScriptTest, ThePlayOnceEndFreesWhenItsListStartsAgain) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x062866}});
    rom.put16(0x06287E, 0x0300).put16(0x062880, 0x0301).put16(0x062882, 0);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    int freed = 0;
    for (int call = 1; call <= 10 && freed == 0; ++call) {
        colour_update();
        if (h.ram.r16(own) == 0) freed = call;
    }
    EXPECT_EQ(freed, 5); // the sprite steps every second call: 0x300, 0x301, then the restart
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0FFF);
}

TEST_F(ColourScriptTest, AnAnimationStateLoopsForEver) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x08, 0x0628A4}});
    rom.put16(0x0628B2, 0x0300).put16(0x0628B4, 0x0301).put16(0x0628B6, 0);
    RoutineHarness h(rom);
    colour_object(h.ram, 0x08);
    for (int call = 1; call <= 20; ++call) colour_update();
    EXPECT_EQ(h.ram.r16(own), colour_id);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
}

} // namespace

namespace {

TEST(ColourScriptRoutines, EveryStateOfTheTableHasItsRoutine) {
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
    static_assert(sizeof(states) / sizeof(states[0]) == 65);
    for (uint32_t a : states) EXPECT_NE(m68k_registry_lookup(a), nullptr) << std::hex << a;
}

} // namespace
