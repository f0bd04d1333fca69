// The layer boss's two guns: the turn by two and its report, the five bursts of two shots and
// the wrecked guns' draw keys.
#include "game/playfield/playfield.h"
#include "tests/game/types/t032e7c/body_fixture.h"

using namespace t032e7c_test;
using namespace t032e7c_body;

namespace {

// The gun of type 0x0341C8 with its state table in order (0 init ... 16 wreck, 20 nothing).
SyntheticRom gun_rom() {
    SyntheticRom rom;
    put_children(rom, 16);
    put_longs(rom, 0x0341A0, {0x0341DA, 0x0341EA, 0x03420E, 0x034294, 0x0340C2, 0x0340E4});
    put_longs(rom, 0x033F6E, {0x033FA4, 0x033FB8, 0x033FE0, 0x03406A, 0x0340C2, 0x0340E4});
    for (uint32_t i = 0; i < 10; ++i) {
        put_longs(rom, 0x0342EC + 4 * i, {0x0B0000 + 0x10 * i});
        put_longs(rom, 0x0340E6 + 4 * i, {0x0B0000 + 0x10 * i});
        for (uint32_t f = 0; f < 3; ++f)
            rom.put16(0x0B0000 + 0x10 * i + 2 * f, uint16_t(0x100 * i + f));
    }
    return rom;
}

struct TurnCase {
    uint8_t heading;
    uint16_t target;
    int reports; // frame of the report, 0 for never (within 40 frames)
    uint8_t rest;
};

TEST_F(LayerBossTest, GunTurnsByTwoWithinItsRangeAndReportsOnlyOnAnExactHeading) {
    const TurnCase cases[] = {
        {0x22, 0x20, 2, 0x20}, {0x40, 0x40, 1, 0x40}, {0x5E, 0x70, 0, 0x60},
        {0x40, 0x45, 0, 0x46}, {0x40, 0x30, 9, 0x30}, {0x21, 0x10, 0, 0x20},
    };
    for (const TurnCase& c : cases) {
        SyntheticRom rom = gun_rom();
        RoutineHarness h(rom);
        h.ram.w16(own + slot::handler_id, 0x48);
        h.ram.w16(own + slot::state, 8);
        h.ram.w8(own + slot::heading, c.heading);
        h.ram.w16(own + 0x42, c.target);
        int reported = 0;
        uint8_t heading = c.heading;
        for (int f = 1; f <= 40 && !reported; ++f) {
            run<layer_boss_companion_0341C8_update>(own);
            if (h.ram.r16(own + slot::state) == 12) reported = f;
            heading = h.ram.r8(own + slot::heading);
        }
        EXPECT_EQ(reported, c.reports) << int(c.heading) << " " << c.target;
        if (c.reports == 0) {
            // A heading that passes over the target swings about it.
            EXPECT_TRUE(heading == c.rest || heading == uint8_t(c.rest - 2)) << int(heading);
        } else {
            EXPECT_EQ(heading, c.rest);
            EXPECT_EQ(h.ram.r16(layer_boss_guns_ready), 0x00FF);
        }
    }
}

// One frame of the turn on each of its paths, after moveq #0,d0 4, move.b $25(a0),d0 12 and
// cmp.w $42(a0),d0 12: on the target, bne.s 8, move.w #12,$20(a0) 16, ori.w
// #bits,layer_boss_guns_ready 24, move.w #0,$36(a0) 16 and bra.s 10 past the turns; else bne.s
// 10 and bmi.s, then subq.b #2 or addq.b #2,d0 4, move.b d0,$25(a0) 12 and subi.b #$20,d0 or
// cmpi.b #$60,d0 8. Turning down, the bpl.s taken (10) goes to the tick, and the clamp (bpl.s
// 8, move.b #$20,$25(a0) 16) jumps past the turn up (bra.s 10); turning up, the ble.s taken
// (10) or the clamp (8, move.b #$60,$25(a0) 16) falls into the tick. Each frame less its arm
// leaves the tick, the list and the sprite update, the same for every path.
TEST_F(LayerBossTest, TheTurnsArmsLaidFirstJumpToTheTick) {
    const struct {
        const char* what;
        uint8_t heading;
        uint16_t target;
        uint8_t after;
        int64_t arm;
    } cases[] = {
        {"on the target", 0x40, 0x40, 0x40, 8 + 16 + 24 + 16 + 10},
        {"down", 0x40, 0x30, 0x3E, 10 + 8 + (4 + 12 + 8) + 10},
        {"down, clamped", 0x21, 0x10, 0x20, 10 + 8 + (4 + 12 + 8) + 8 + 16 + 10},
        {"up", 0x40, 0x50, 0x42, 10 + 10 + (4 + 12 + 8) + 10},
        {"up, clamped", 0x5F, 0x70, 0x60, 10 + 10 + (4 + 12 + 8) + 8 + 16},
    };
    int64_t shared = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticRom rom = gun_rom();
        RoutineHarness h(rom);
        h.ram.w16(own + slot::handler_id, 0x48);
        h.ram.w16(own + slot::state, 8);
        h.ram.w8(own + slot::heading, c.heading);
        h.ram.w16(own + 0x42, c.target);
        h.ram.w16(own + 0x30, 5);
        h.mark();
        run<layer_boss_companion_0341C8_update>(own);
        EXPECT_EQ(h.ram.r8(own + slot::heading), c.after);
        const int64_t rest = int64_t(h.cycles()) - c.arm;
        if (shared < 0) shared = rest;
        EXPECT_EQ(rest, shared);
    }
}

TEST_F(LayerBossTest, GunFiresFiveBurstsOfTwoShotsNineFramesApart) {
    for (bool second_type : {false, true}) {
        SyntheticRom rom = gun_rom();
        for (uint32_t e = 0; e < 64; ++e)
            rom.put16(0x034760 + 4 * e, uint16_t(e)).put16(0x034762 + 4 * e, uint16_t(0x100 + e));
        RoutineHarness h(rom);
        h.ram.w16(own + slot::handler_id, 0x48);
        h.ram.w16(own + slot::state, 12);
        h.ram.w16(own + 0x40, 3);      // step 3
        h.ram.w16(own + 0x32, 1);      // frame 1: the first burst in the 4th frame
        h.ram.w16(own + slot::x, 0x200);
        h.ram.w16(own + slot::y, 0x300);
        std::vector<int> bursts;
        for (int f = 1; f <= 60; ++f) {
            uint32_t n = children(16);
            if (second_type) run<layer_boss_companion_033F96_update>(own);
            else run<layer_boss_companion_0341C8_update>(own);
            if (children(16) != n) {
                EXPECT_EQ(children(16) - n, 2u) << f;
                bursts.push_back(f);
            }
        }
        EXPECT_EQ(bursts, (std::vector<int>{4, 13, 22, 31, 40}));
        uint16_t base = second_type ? 0 : 32;
        uint32_t shot_1 = pool_slot(15), shot_2 = pool_slot(14);
        EXPECT_EQ(h.ram.r16(shot_1 + slot::x), 0x200 + 3 + base);
        EXPECT_EQ(h.ram.r16(shot_1 + slot::y), 0x300 + 0x100 + 3 + base);
        EXPECT_EQ(h.ram.r16(shot_2 + slot::x), 0x200 + 3 + base + 16);
    }
}

TEST_F(LayerBossTest, WreckedGunsKeepTheirDrawKeyAsTheirTypeDoes) {
    for (bool second_type : {false, true}) {
        SyntheticRom rom = gun_rom();
        RoutineHarness h(rom);
        h.ram.w16(own + slot::handler_id, 0x48);
        h.ram.w16(own + slot::state, 16);
        h.ram.w16(own + slot::y, 0x0345);
        if (second_type) run<layer_boss_companion_033F96_update>(own);
        else run<layer_boss_companion_0341C8_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 36);
        EXPECT_EQ(children(16, 0x3AD0), 2u);
        EXPECT_EQ(h.ram.r16(pool_slot(0) + slot::y), 0x0345 - 8);
        EXPECT_EQ(h.ram.r16(pool_slot(1) + slot::y), 0x0345 + 8);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), second_type ? 0x0FFF : 0x0345);
    }
}

} // namespace

namespace {

// Both guns: the set-up shows list 8's first frame, the wait holds on step number 0 and takes
// its step's target and step word on any other, and the turn reports in the gun's own half.
TEST_F(LayerBossTest, EachGunSetsUpWaitsForItsStepAndReportsInItsHalf) {
    const struct Gun {
        void (*update)(M68kRegs&);
        uint32_t target_table;
        uint16_t ready;
    } guns[] = {{layer_boss_companion_0341C8_update, 0x034164, 0x00FF},
                {layer_boss_companion_033F96_update, 0x033F32, 0xFF00}};
    for (const Gun& g : guns) {
        SCOPED_TRACE(g.ready);
        SyntheticRom rom = gun_rom();
        rom.put16(g.target_table + 4 * 3, 0x0048).put16(g.target_table + 4 * 3 + 2, 0xFFFE);
        RoutineHarness h(rom);
        h.ram.w16(own + slot::handler_id, 0x48);
        M68kRegs regs{};
        regs.a[0] = own;
        g.update(regs);
        EXPECT_EQ(h.ram.r16(own + slot::state), 4);
        EXPECT_EQ(h.ram.r16(own + 0x44), 8);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x200);
        for (uint16_t step : {0, 3}) {
            regs.a[0] = own;
            h.ram.w16(own + 0x40, step);
            g.update(regs);
            EXPECT_EQ(h.ram.r16(own + slot::state), step ? 8 : 4) << step;
            EXPECT_EQ(h.ram.r16(own + 0x42), step ? 0x48 : 0) << step;
            EXPECT_EQ(h.ram.r16(own + 0x46), step ? 0xFFFE : 0) << step;
        }
        h.ram.w8(own + slot::heading, 0x48);
        regs.a[0] = own;
        g.update(regs);
        EXPECT_EQ(h.ram.r16(own + slot::state), 12);
        EXPECT_EQ(h.ram.r16(layer_boss_guns_ready), g.ready);
    }
}

// The step word indexes the target table by 4 x step as a word the board sign-extends: step
// 0x2003 makes 0x800C, 0x7FF4 below the table. A decoy pair waits 0x800C above it, where an
// index added without its sign lands.
TEST_F(LayerBossTest, TheStepWordIndexesTheTargetTableSignExtended) {
    struct Case {
        uint16_t step;
        int32_t index; // 4 x step as the board adds it
    };
    for (Case c : {Case{3, 12}, Case{0x2003, 0x800C - 0x10000}}) {
        SyntheticRom rom = gun_rom();
        uint32_t at = uint32_t(int32_t(0x034164) + c.index);
        rom.put16(at, 0x0048).put16(at + 2, 0xFFFE);
        if (c.index < 0) rom.put16(at + 0x10000, 0x0011).put16(at + 0x10002, 0x0022);
        RoutineHarness h(rom);
        h.ram.w16(own + slot::handler_id, 0x48);
        M68kRegs regs{};
        regs.a[0] = own;
        layer_boss_companion_0341C8_update(regs);
        ASSERT_EQ(h.ram.r16(own + slot::state), 4);
        h.ram.w16(own + 0x40, c.step);
        regs.a[0] = own;
        layer_boss_companion_0341C8_update(regs);
        EXPECT_EQ(h.ram.r16(own + slot::state), 8) << std::hex << c.step;
        EXPECT_EQ(h.ram.r16(own + 0x42), 0x48) << std::hex << c.step;
        EXPECT_EQ(h.ram.r16(own + 0x46), 0xFFFE) << std::hex << c.step;
    }
}

} // namespace
