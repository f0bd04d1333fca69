// DIVU and MULU of the translated routines, with their data-dependent times, and the branch
// conditions after a compare.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "game/routine.h"
#include "tests/support/harness.h"

namespace {

TEST(RoutineArith, DivideChargesByItsOperands) {
    struct Case {
        uint32_t dividend;
        uint16_t divisor;
        uint32_t ea;
        bool fits;
        uint32_t result; // the register afterwards
        uint64_t cycles;
    } cases[] = {
        {0x00010000, 1, 0, false, 0x00010000, 10},      // quotient 0x10000 overflows
        {0xFFFFFFFF, 0xFFFF, 0, false, 0xFFFFFFFF, 10}, // overflow with a large divisor
        {0x00010000, 1, 4, false, 0x00010000, 14},      // overflow of an immediate form
        {5, 7, 0, true, 0x00050000, 136},               // quotient 0: every step adds 2
        {0x0000FFFF, 1, 0, true, 0x0000FFFF, 106},      // a full quotient
        {0xFFFEFFFF, 0xFFFF, 0, true, 0xFFFEFFFF, 76},  // a full quotient, fastest path
        {0x00010000, 20, 0, true, 0x00100CCC, 124},     // the boss gauge of 20 units
        {0x00010000, 255, 0, true, 0x00010101, 134},    // the boss gauge of 255 units
        {5, 7, 4, true, 0x00050000, 140},               // divu #imm adds its immediate word
    };
    SyntheticRom rom;
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        uint32_t d = c.dividend;
        h.mark();
        bool fits = rt::divu(d, c.divisor, c.ea);
        EXPECT_EQ(fits, c.fits) << std::hex << c.dividend << " / " << c.divisor;
        EXPECT_EQ(d, c.result) << std::hex << c.dividend << " / " << c.divisor;
        EXPECT_EQ(h.cycles(), c.cycles) << std::hex << c.dividend << " / " << c.divisor;
    }
}

TEST(RoutineArith, MultiplyChargesTwoCyclesPerSourceOneBit) {
    struct Case {
        uint16_t a, b;
        uint32_t ea;
        uint32_t product;
        uint64_t cycles;
    } cases[] = {
        {0x1234, 0, 0, 0, 38},                 // no one bits
        {3, 24, 0, 72, 42},                    // two one bits
        {3, 24, 4, 72, 46},                    // mulu #24: the immediate word adds 4
        {0xFFFF, 0xFFFF, 0, 0xFFFE0001u, 70}, // sixteen one bits
        {19, 0x0CCC, 0, 62244, 38 + 2 * 6},    // the boss gauge's product
    };
    SyntheticRom rom;
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        h.mark();
        EXPECT_EQ(rt::mulu(c.a, c.b, c.ea), c.product) << c.a << " x " << c.b;
        EXPECT_EQ(h.cycles(), c.cycles) << c.a << " x " << c.b;
    }
}

// move.b/move.w #imm,abs.l: 4 + 4 + 12; move.l #imm,abs.l: 4 + 8 + 16. From a data register:
// move.b/move.w Dn,abs.l 4 + 12, move.l Dn,abs.l 4 + 16.
TEST(RoutineStores, StoresToAbsoluteAddressesTakeTheirMoveTimes) {
    struct Case {
        const char* what;
        void (*store)();
        uint32_t address;
        uint32_t value; // the long at the address afterwards
        uint64_t cycles;
    } cases[] = {
        {"move.b", [] { rt::store_byte(0xFF8001, 0x5A); }, 0xFF8000, 0x005A0000u, 20},
        {"move.w", [] { rt::store_word(0xFF8000, 0x1234); }, 0xFF8000, 0x12340000u, 20},
        {"move.l", [] { rt::store_long(0xFF8000, 0x89ABCDEFu); }, 0xFF8000, 0x89ABCDEFu, 28},
        {"move.b dn", [] { rt::store_byte_reg(0xFF8001, 0x5A); }, 0xFF8000, 0x005A0000u, 16},
        {"move.w dn", [] { rt::store_word_reg(0xFF8000, 0x1234); }, 0xFF8000, 0x12340000u, 16},
        {"move.l dn", [] { rt::store_long_reg(0xFF8000, 0x89ABCDEFu); }, 0xFF8000, 0x89ABCDEFu,
         20},
    };
    SyntheticRom rom;
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        h.ram.w32(c.address, 0);
        h.mark();
        c.store();
        EXPECT_EQ(h.cycles(), c.cycles) << c.what;
        EXPECT_EQ(h.ram.r32(c.address), c.value) << c.what;
    }
}

// cmp b,a then a branch: the signed conditions compare the values as signed numbers (N xor V)
// also where a - b overflows, and there mi/pl (the sign of a - b) give the other answer.
TEST(RoutineConditions, WordCompareAtBoundariesAndOverflow) {
    struct Case {
        uint16_t a, b;
        bool lt, le, gt, ge, lo, ls, hi, hs, mi;
    } cases[] = {
        //  a       b       lt     le     gt     ge     lo     ls     hi     hs     mi
        {489, 490, true, true, false, false, true, true, false, false, true},
        {490, 490, false, true, false, true, false, true, false, true, false},
        {491, 490, false, false, true, true, false, false, true, true, false},
        {0x8000, 490, true, true, false, false, false, false, true, true, false},  // V set
        {0x81E9, 490, true, true, false, false, false, false, true, true, false},  // V set
        {0x81EA, 490, true, true, false, false, false, false, true, true, true},   // no V
        {0x7FFF, 0xFFFF, false, false, true, true, true, true, false, false, true}, // V set
        {0x7FFF, 0x8000, false, false, true, true, true, true, false, false, true}, // V set
        {0x8000, 0x7FFF, true, true, false, false, false, false, true, true, false}, // V set
        {0xFFFF, 0, true, true, false, false, false, false, true, true, true},
        {0, 0, false, true, false, true, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        std::string at = std::to_string(c.a) + " against " + std::to_string(c.b);
        EXPECT_EQ(rt::lt_w(c.a, c.b), c.lt) << at;
        EXPECT_EQ(rt::le_w(c.a, c.b), c.le) << at;
        EXPECT_EQ(rt::gt_w(c.a, c.b), c.gt) << at;
        EXPECT_EQ(rt::ge_w(c.a, c.b), c.ge) << at;
        EXPECT_EQ(rt::lo_w(c.a, c.b), c.lo) << at;
        EXPECT_EQ(rt::ls_w(c.a, c.b), c.ls) << at;
        EXPECT_EQ(rt::hi_w(c.a, c.b), c.hi) << at;
        EXPECT_EQ(rt::hs_w(c.a, c.b), c.hs) << at;
        EXPECT_EQ(rt::mi_w(c.a, c.b), c.mi) << at;
        EXPECT_EQ(rt::pl_w(c.a, c.b), !c.mi) << at;
        // Only the low word counts.
        EXPECT_EQ(rt::lt_w(0xABCD0000u | c.a, 0x12340000u | c.b), c.lt) << at;
        EXPECT_EQ(rt::lo_w(0xABCD0000u | c.a, 0x12340000u | c.b), c.lo) << at;
    }
}

TEST(RoutineConditions, ByteAndLongCompares) {
    struct Case {
        uint32_t a, b;
        bool lt, le, gt, ge, lo, ls, hi, hs, mi;
    } bytes[] = {
        {11, 12, true, true, false, false, true, true, false, false, true},
        {12, 12, false, true, false, true, false, true, false, true, false},
        {0x80, 12, true, true, false, false, false, false, true, true, false}, // V set
        {0x7F, 0x80, false, false, true, true, true, true, false, false, true}, // V set
        {0x1FF, 0x100, true, true, false, false, false, false, true, true, true}, // low bytes
    },
      longs[] = {
        {0x5FFFF, 0x60000, true, true, false, false, true, true, false, false, true},
        {0x60000, 0x60000, false, true, false, true, false, true, false, true, false},
        {0x80000000u, 0x60000, true, true, false, false, false, false, true, true, false}, // V
        {0x7FFFFFFF, 0xFFFFFFFFu, false, false, true, true, true, true, false, false, true}, // V
    };
    struct Set {
        const char* width;
        const Case* cases;
        size_t n;
        bool (*lt)(uint32_t, uint32_t), (*le)(uint32_t, uint32_t), (*gt)(uint32_t, uint32_t),
            (*ge)(uint32_t, uint32_t), (*lo)(uint32_t, uint32_t), (*ls)(uint32_t, uint32_t),
            (*hi)(uint32_t, uint32_t), (*hs)(uint32_t, uint32_t), (*mi)(uint32_t, uint32_t),
            (*pl)(uint32_t, uint32_t);
    } sets[] = {
        {"byte", bytes, std::size(bytes), rt::lt_b, rt::le_b, rt::gt_b, rt::ge_b, rt::lo_b,
         rt::ls_b, rt::hi_b, rt::hs_b, rt::mi_b, rt::pl_b},
        {"long", longs, std::size(longs), rt::lt_l, rt::le_l, rt::gt_l, rt::ge_l, rt::lo_l,
         rt::ls_l, rt::hi_l, rt::hs_l, rt::mi_l, rt::pl_l},
    };
    for (const Set& set : sets) {
        for (size_t i = 0; i < set.n; ++i) {
            const Case& c = set.cases[i];
            std::string at = std::string(set.width) + " " + std::to_string(c.a) + " against " +
                             std::to_string(c.b);
            EXPECT_EQ(set.lt(c.a, c.b), c.lt) << at;
            EXPECT_EQ(set.le(c.a, c.b), c.le) << at;
            EXPECT_EQ(set.gt(c.a, c.b), c.gt) << at;
            EXPECT_EQ(set.ge(c.a, c.b), c.ge) << at;
            EXPECT_EQ(set.lo(c.a, c.b), c.lo) << at;
            EXPECT_EQ(set.ls(c.a, c.b), c.ls) << at;
            EXPECT_EQ(set.hi(c.a, c.b), c.hi) << at;
            EXPECT_EQ(set.hs(c.a, c.b), c.hs) << at;
            EXPECT_EQ(set.mi(c.a, c.b), c.mi) << at;
            EXPECT_EQ(set.pl(c.a, c.b), !c.mi) << at;
        }
    }
}

} // namespace
