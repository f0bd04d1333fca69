// The colour-script states that change whole palette groups or lists: the timed blink, the list
// cycle, the blink of the spawn record's group, the trigger list and its restore, and the reset
// of the progress words of the enemy 0x0523BE.
#include "game/types/t0512f8/t0512f8.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;
using colour_script::colour_script_trigger;

namespace {

class ColourBlinksTest : public FamilyTest {};

TEST_F(ColourBlinksTest, TheTimedBlinkOfLengthZeroEndsInListOneOnItsFirstCall) {
    SyntheticRom rom = family_rom();
    put_colour_states(rom, {{0x144, 0x0614D0}});
    RoutineHarness h(rom);
    colour_object(h.ram, 0x144);
    h.ram.w16(own + 0x30, 0x0123);
    colour_update();
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_TRUE(lo_shows(0x4123));
}

TEST_F(ColourBlinksTest, TheListCycleTakesItsListsEverySecondCall) {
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

TEST_F(ColourBlinksTest, TheSpawnRecordsGroupBlinksSevenStepsThenEnds) {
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

TEST_F(ColourBlinksTest, TheTriggerListAppliesTriggerWordsInListTwoAfterFreeing) {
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

TEST_F(ColourBlinksTest, ATriggerAboveEighteenAppliesTheEighteenListWordsOnly) {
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

TEST_F(ColourBlinksTest, ARestoreAppliesBothListsAndClearsTheTrigger) {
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

TEST_F(ColourBlinksTest, TheProgressResetClearsTheRowsAndCountsZeroToThree) {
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

// Two trigger words, low and low or high and low: the high area's call is taken by bmi.s and
// runs on to the dbra, the low one's follows the bmi.s and jumps past the high one with bra.s.
// clr.w (a0) 12, move.w colour_script_trigger,d1 16, beq.s not taken 8, lea 12, subq.w #1,d1
// 4; per word move.w (a1)+,d0 8, move.w d0,d2 4, andi.w 8, ori.w 8, tst.w d2 4, jsr 20 and
// what the palette service takes (timed alone), then for a high word bmi.s taken 10, for a low
// word bmi.s not taken 8 and bra.s 10; dbra 10 while looping and 14 out; rts 16.
TEST_F(ColourBlinksTest, TheTriggerListCountsItsWordsWithDbra) {
    const uint64_t word = 8 + 4 + 8 + 8 + 4 + 20, high = 10, low = 8 + 10;
    struct Case {
        uint16_t first;
        uint64_t first_way;
    } cases[] = {{0x0123, low}, {0x8123, high}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk trigger_list = m68k_registry_lookup(0x061DE6);
    ASSERT_NE(trigger_list, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        SyntheticRom rom = family_rom();
        put_colour_states(rom, {{0x08, 0x061DE6}});
        rom.put16(0x061FD6, c.first).put16(0x061FD8, 0x0127);
        RoutineHarness h(rom);
        h.mark();
        if (c.first & 0x8000) apply_palette_group_hi(0x8123);
        else apply_palette_group_lo(0x8123);
        apply_palette_group_lo(0x8127);
        const uint64_t services = h.cycles();
        clear_palette();
        colour_object(h.ram, 0x08);
        h.ram.w16(colour_script_trigger, 2);
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        trigger_list(regs);
        EXPECT_EQ(h.cycles(), 12 + 16 + 8 + 12 + 4 + (word + c.first_way) + (word + low) +
                                  services + 10 + 14 + 16);
        EXPECT_TRUE((c.first & 0x8000) ? palette_hi_shows(0x8123) : lo_shows(0x8123));
        EXPECT_TRUE(lo_shows(0x8127));
    }
}

// apply_palette_group_lo on the family's lists, whose longs all begin with a 0 byte: split 38
// (move.w d0,d1 4, andi.w #$3FFF,d0 8, rol.w #4,d1 14, andi.w #$C,d1 8, subq.w #4,d1 4), bsr.w
// 18, the colour list 64 (lea 12, move.w palette_bank,d2 16, two movea.l (a1,dn.w),a1 18), 22
// (move.w d0,d2 4, lsl.w #2,d2 10, adda.w d2,a1 8), lea palette_stage,a2 12, moveq #2,d3 4,
// three move.l (a1)+,(a2)+ 60 with dbf 10, 10, 14, move.l #-1,(a2) 20, 30 (lea 12, andi.w 8,
// lsl.w #2 10), 20 (lea 12, adda.w 8), bsr.w 18 and copy_long_list 254 (moveq #-1,d0 4; per
// long move.b (a0),d1 8, bmi.s 8, andi.w 8, lsl.w #2 10, adda.w 8, move.l (a0)+,(a1)+ 20,
// bra.s 10; then move.b 8, bmi.s taken 10, rts 16), its rts 16 and the service's rts 16: 626,
// with the jsr 20 that calls it 646.
constexpr uint64_t group_lo = 646;

// Each path of the timed blink: btst #2,vblank_count+1 20; with the bit set beq.s 8, move.w
// $30(a0),d0 12, ori.w #$4000,d0 8, the group and bra.s 10 over the list-2 colour; with it
// clear beq.s taken 10, move.w 12, ori.w #$8000,d0 8 and the group; then subq.w #1,$32(a0) 16,
// bcc.s taken 10 while the phase counts, or bcc.s 8, move.w 12, ori.w #$4000,d0 8, the group
// and clr.w (a0) 12 on the last; rts 16.
TEST_F(ColourBlinksTest, EachPathOfTheTimedBlinkTakesItsInstructionsTime) {
    struct Case {
        const char* path;
        uint8_t frame;
        uint16_t phase;
        uint64_t cycles;
        bool freed;
    };
    const Case cases[] = {
        // 746
        {"list 1, counting", 0x04, 3, 20 + 8 + 20 + group_lo + 10 + 16 + 10 + 16, false},
        // 738
        {"list 2, counting", 0x00, 3, 20 + 10 + 20 + group_lo + 16 + 10 + 16, false},
        // 1422
        {"list 1, the last call", 0x04, 0,
         20 + 8 + 20 + group_lo + 10 + 16 + 8 + 20 + group_lo + 12 + 16, true},
        // 1414
        {"list 2, the last call", 0x00, 0,
         20 + 10 + 20 + group_lo + 16 + 8 + 20 + group_lo + 12 + 16, true},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk blink = m68k_registry_lookup(0x0614D0);
    ASSERT_NE(blink, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        colour_object(h.ram, 0x144);
        h.ram.w16(own + 0x30, 0x0123);
        h.ram.w16(own + 0x32, c.phase);
        h.ram.w8(core::vblank_count + 1, c.frame);
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        blink(regs);
        EXPECT_EQ(h.cycles(), c.cycles);
        EXPECT_EQ(h.ram.r16(own) == 0, c.freed);
        EXPECT_TRUE(lo_shows(c.phase == 0 || c.frame ? 0x4123 : 0x8123));
    }
}

} // namespace
