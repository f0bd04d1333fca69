// The colour-switch controller: its own 4-step pattern, the 48-step pattern programmed for other
// objects, the step routines by the block's state word, and the step timer.
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;
using namespace colour_switch;

namespace {

constexpr uint16_t controller_id = 0x0050;
constexpr uint32_t bits = timed_event::colour_switch_bits;
constexpr uint32_t block = colour_switch_script;

// The routine tables, and pattern tables whose byte i of table t reads 0x10 * t + i.
SyntheticRom switch_rom(uint32_t step_16 = 0x060A80) {
    SyntheticRom rom = family_rom();
    rom.put32(0x060932, 0x06093A).put32(0x060936, 0x0609C8);
    const uint32_t steps[] = {0x0609F8, 0x060A1A, 0x060A3C, 0x060A5E, step_16};
    for (uint32_t i = 0; i < 5; ++i) rom.put32(0x0609E4 + 4 * i, steps[i]);
    auto tables = [&](uint32_t first, uint32_t length) {
        for (uint32_t t = 0; t < 4; ++t)
            for (uint32_t i = 0; i < length; ++i)
                rom.put8(first + t * length + i, uint8_t(0x40 * t + i));
    };
    tables(0x060AF8, 4);
    tables(0x060B08, 24);
    tables(0x060B68, 48);
    return rom;
}

uint32_t step_bits(uint32_t i) { return 0x004080C0u + 0x01010101u * i; }

class ColourSwitchTest : public FamilyTest {};

TEST_F(ColourSwitchTest, TheControllerRunsItsFourStepsSixteenCallsEach) {
    SyntheticRom rom = switch_rom();
    RoutineHarness h(rom);
    place(h.ram, own, controller_id);
    h.ram.fill(block, 12, 0xAA);
    h.ram.w32(bits, 0x12345678);
    object_060918_update(own);
    EXPECT_EQ(h.ram.r8(own + 0x38), 1);
    EXPECT_EQ(h.ram.r32(block), 0u);
    EXPECT_EQ(h.ram.r32(block + 4), 0u);
    EXPECT_EQ(h.ram.r32(block + 8), 0x04001000u);
    EXPECT_EQ(h.ram.r32(bits), 0x12345678u); // the set-up call writes no bits
    for (uint32_t step : {0u, 1u, 2u, 3u, 0u}) {
        for (int call = 0; call < 16; ++call) {
            object_060918_update(own);
            ASSERT_EQ(h.ram.r32(bits), step_bits(step)) << step << " " << call;
        }
    }
    EXPECT_EQ(h.ram.r16(own), controller_id); // it never frees itself
}

TEST_F(ColourSwitchTest, TheFortyEightStepPatternMovesOnEveryFourthCall) {
    SyntheticRom rom = switch_rom();
    RoutineHarness h(rom);
    place(h.ram, own, controller_id);
    h.ram.w8(own + 0x38, 1);
    h.ram.w32(bits, 0x12345678);
    init_colour_switch_script();
    EXPECT_EQ(h.ram.r16(block), 16);
    EXPECT_EQ(h.ram.r16(block + 2), 0);
    EXPECT_EQ(h.ram.r32(block + 4), 0u);
    EXPECT_EQ(h.ram.r32(block + 8), 0x30000400u);
    EXPECT_EQ(h.ram.r32(bits), 0x12345678u); // no controller call yet: no bits
    for (uint32_t call = 0; call < 192 + 4; ++call) {
        object_060918_update(own);
        uint32_t i = (call / 4) % 48;
        ASSERT_EQ(h.ram.r32(bits), 0x004080C0u + 0x01010101u * i) << call;
    }
}

TEST_F(ColourSwitchTest, TheThreeTwentyFourStepStatesShareTheirTables) {
    for (uint16_t state : {4, 8, 12}) {
        SyntheticRom rom = switch_rom();
        RoutineHarness h(rom);
        place(h.ram, own, controller_id);
        h.ram.w8(own + 0x38, 1);
        h.ram.w16(block, state);
        h.ram.w32(block + 8, 0x18000300); // 24 steps, 3 calls each
        for (uint32_t call = 0; call < 75; ++call) {
            object_060918_update(own);
            ASSERT_EQ(h.ram.r32(bits), 0x004080C0u + 0x01010101u * ((call / 3) % 24))
                << state << " " << call;
        }
    }
}

TEST_F(ColourSwitchTest, AnUnknownStepRoutineWritesNoBitsButTheTimerRuns) {
    SyntheticRom rom = switch_rom(0x060A82);
    RoutineHarness h(rom);
    place(h.ram, own, controller_id);
    h.ram.w8(own + 0x38, 1);
    init_colour_switch_script();
    h.ram.w32(bits, 0x12345678);
    for (int call = 0; call < 4; ++call) object_060918_update(own);
    EXPECT_EQ(h.ram.r32(bits), 0x12345678u);
    EXPECT_EQ(h.ram.r8(block + step), 1);
    EXPECT_EQ(h.ram.r8(block + tick), 0);
}

TEST_F(ColourSwitchTest, APeriodOfZeroHoldsAStepForTwoHundredFiftySixCalls) {
    SyntheticRom rom = switch_rom();
    RoutineHarness h(rom);
    place(h.ram, own, controller_id);
    h.ram.w8(own + 0x38, 1);
    h.ram.w32(block + 8, 0x04000000);
    for (int call = 0; call < 256; ++call) {
        object_060918_update(own);
        ASSERT_EQ(h.ram.r8(block + step), call < 255 ? 0 : 1) << call;
    }
}

TEST_F(ColourSwitchTest, AnUnknownControllerStateRunsNothing) {
    for (uint32_t entry : {0x0609C8u, 0x0609CAu}) {
        SyntheticRom rom = switch_rom();
        rom.put32(0x060936, entry);
        RoutineHarness h(rom);
        place(h.ram, own, controller_id);
        h.ram.w8(own + 0x38, 0x41); // the phase is masked with 0x3F: index 1
        h.ram.w32(bits, 0x12345678);
        h.ram.w32(block + 8, 0x04001000);
        object_060918_update(own);
        bool runs = entry == 0x0609C8; // the step routine's first call writes step 0
        EXPECT_EQ(h.ram.r32(bits), runs ? step_bits(0) : 0x12345678u) << std::hex << entry;
        if (!runs) {
            EXPECT_EQ(h.ram.r8(block + tick), 0);
        }
    }
}

// One controller run, step routine 0x0609F8: the handler's moveq #0,d0 4, move.b $38(a0),d0 12,
// andi.b #$3F,d0 8, lsl.w #2,d0 10, lea 12, movea.l 0(a1,d0.w),a1 18 and jmp (a1) 8; the run's
// move.w colour_switch_script,d0 16, lea 12, movea.l 18 and jsr (a1) 16; the step's moveq 4,
// move.b step,d0 16, four lea 12 and move.b 0(a1,d0.w),abs.l 26, rts 16; the timer's lea 12,
// addq.b #1,$B(a1) 16, move.b $B(a1),d0 12, cmp.b $A(a1),d0 12 and beq.s (10 taken, 8 not);
// the run's rts 16. At the period's end: clr.b $B(a1) 16, addq.b #1,9(a1) 16, move.b 9(a1),d0
// 12, cmp.b 8(a1),d0 12 and beq.s, and at the last step clr.b 9(a1) 16.
TEST_F(ColourSwitchTest, TheControllerRunTakesTheTimesOfItsTimerSteps) {
    constexpr uint64_t common = 64 + 8 + 16 + 12 + 18 + 16 + 20 + 4 * 38 + 16 + 52 + 16;
    struct Case {
        uint8_t step, tick;
        uint64_t cycles;
        uint8_t step_after, tick_after;
    };
    const Case cases[] = {
        {0, 0, common + 8, 0, 1},                 // tick 1 of the period of 4
        {0, 3, common + 10 + 56 + 8, 1, 0},       // the period ends: step 1
        {3, 3, common + 10 + 56 + 10 + 16, 0, 0}, // the last step wraps to 0
    };
    for (const Case& c : cases) {
        SyntheticRom rom = switch_rom();
        RoutineHarness h(rom);
        place(h.ram, own, controller_id);
        h.ram.w8(own + 0x38, 1);
        h.ram.w16(block, 0);
        h.ram.w8(block + step_count, 4);
        h.ram.w8(block + step, c.step);
        h.ram.w8(block + period, 4);
        h.ram.w8(block + tick, c.tick);
        h.mark();
        object_060918_update(own);
        EXPECT_EQ(h.cycles(), c.cycles) << int(c.step) << " " << int(c.tick);
        EXPECT_EQ(h.ram.r8(block + step), c.step_after);
        EXPECT_EQ(h.ram.r8(block + tick), c.tick_after);
    }
}

} // namespace
