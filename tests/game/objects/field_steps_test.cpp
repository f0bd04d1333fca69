// The shared object-field steps: each form writes what its instruction writes and takes that
// instruction's published time (4 plus the effective-address times of its operands).
#include <gtest/gtest.h>

#include "game/objects/field_steps.h"
#include "game/routine.h"
#include "tests/game/objects_fixture.h"

using namespace objects_test;

namespace {

constexpr uint32_t obj = 0xFEC740;
constexpr uint32_t other = 0xFEC7A0;

// Each step acts on a field of `obj` that holds 0x11223344 (a long at +0x28) and copies from
// `other`, whose long at +0x2C holds 0xA1B2C3D4.
TEST(FieldSteps, FormsWriteTheirFieldAndTakeTheirMoveTimes) {
    struct Case {
        const char* what;
        void (*step)();
        uint32_t long_after; // the long at obj + 0x28 afterwards
        uint64_t cycles;
    } cases[] = {
        // move.l d16(a1),d16(a0): 4 + 12 (source) + 12 (destination)
        {"copy32", [] { field_steps::copy32(obj, 0x28, other, 0x2C); }, 0xA1B2C3D4u, 28},
        // move.w d16(a1),d16(a0): 4 + 8 + 8
        {"copy16", [] { field_steps::copy16(obj, 0x28, other, 0x2C); }, 0xA1B23344u, 20},
        // move.b d16(a1),d16(a0): 4 + 8 + 8
        {"copy8", [] { field_steps::copy8(obj, 0x28, other, 0x2C); }, 0xA1223344u, 20},
        // move.l #imm,d16(a0): 4 + 8 + 12
        {"put32", [] { field_steps::put32(obj, 0x28, 0x55667788); }, 0x55667788u, 24},
        // move.l dn,d16(a0): 4 + 12
        {"put32_reg", [] { field_steps::put32_reg(obj, 0x28, 0x55667788); }, 0x55667788u, 16},
        // addq.l #1,d16(a0): 12 + 12; addi.l #imm,d16(a0): 20 + 12
        {"add32 quick", [] { field_steps::add32(obj, 0x28, 1); }, 0x11223345u, 24},
        {"add32 immediate", [] { field_steps::add32(obj, 0x28, 0x100); }, 0x11223444u, 32},
        // addq.w #8,d16(a0): 8 + 8; addi.w #9,d16(a0): 12 + 8
        {"add16 quick", [] { field_steps::add16(obj, 0x28, 8); }, 0x112A3344u, 16},
        {"add16 immediate", [] { field_steps::add16(obj, 0x28, 9); }, 0x112B3344u, 20},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w32(obj + 0x28, 0x11223344u);
        h.ram.w32(other + 0x2C, 0xA1B2C3D4u);
        h.mark();
        c.step();
        EXPECT_EQ(h.ram.r32(obj + 0x28), c.long_after) << c.what;
        EXPECT_EQ(h.cycles(), c.cycles) << c.what;
    }
}

// tst.w $18(a0) (12); beq.s; movea.l $18(a0),a1 (16); move.b 6(a1),d0 (12); beq.s; cmpi.b #8,d0
// (8); bcc.s: each beq.s and the bcc.s is taken (10) on the way out and falls through (8) on the
// way on, so a hitter of class 1 to 7 passes all three branches untaken.
TEST(FieldSteps, HitterTakesEachPathsTime) {
    struct Case {
        const char* what;
        uint32_t partner;
        uint8_t hit_class;
        uint32_t result;
        uint64_t cycles;
    } cases[] = {
        {"no partner", 0, 1, 0, 12 + 10},
        {"class 0", other, 0, 0, 12 + 8 + 16 + 12 + 10},
        {"class 8", other, 8, 0, 12 + 8 + 16 + 12 + 8 + 8 + 10},
        {"class 0xFF", other, 0xFF, 0, 12 + 8 + 16 + 12 + 8 + 8 + 10},
        {"class 1", other, 1, other, 12 + 8 + 16 + 12 + 8 + 8 + 8},
        {"class 7", other, 7, other, 12 + 8 + 16 + 12 + 8 + 8 + 8},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w32(obj + 0x18, c.partner);
        h.ram.w8(other + 0x06, c.hit_class);
        h.mark();
        EXPECT_EQ(field_steps::hitter(obj), c.result) << c.what;
        EXPECT_EQ(h.cycles(), c.cycles) << c.what;
    }
}

} // namespace
