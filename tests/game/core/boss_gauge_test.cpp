// The boss gauge: start and update steps with the data-dependent division and product times.
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t value = 0xFF2D44, step = 0xFF2D46, tiles = 0xFF2D48, eighths = 0xFF2D4A;

// DIVU time of 0x10000 / n as the 68000 takes it, written out from its step rule.
uint32_t divu_cycles(uint32_t n) {
    if (0x10000u / n > 0xFFFF) return 10;
    uint32_t t = 38;
    uint64_t r = 0x10000, d = uint64_t(n) << 16;
    for (int i = 0; i < 15; ++i) {
        bool out = (r >> 31) & 1;
        r = (r << 1) & 0xFFFFFFFFu;
        if (out) r -= d;
        else if (r >= d) { r -= d; t += 1; }
        else t += 2;
    }
    return 2 * t;
}

struct GaugeCase {
    uint32_t start;
    uint16_t step;
    uint32_t update; // 0xFFFF: no update
    uint16_t value, tiles, eighths;
};

TEST(Core2Gauge, StartThenLower) {
    const GaugeCase cases[] = {
        {20, 0x0CCC, 19, 19, 15, 1},
        {255, 257, 254, 254, 15, 7},
        {255, 257, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 15, 8},     // nothing can lower an empty gauge
        {20, 0x0CCC, 20, 20, 15, 8}, // the same count again changes nothing
        {20, 0x0CCC, 21, 20, 15, 8},
        {20, 0x0CCC, 0x0105, 5, 3, 7}, // only the low byte counts: 5 x 3276 = 0x3FFC
        {0x1FF, 257, 0xFFFF, 255, 15, 8}, // the start takes the low byte too
    };
    SyntheticRom rom;
    for (const GaugeCase& c : cases) {
        RoutineHarness h(rom);
        h.ram.w16(0xFF2D58, 0x8000);
        uint32_t d0 = c.start, d1 = 0xAAAA0000u;
        h.mark();
        start_boss_gauge(d0, d1);
        uint32_t n = c.start & 0xFF;
        // andi.l #$FF,d0 (14); move.w d0,value; clr.w step; move.l d0,print value; tst.l d0;
        // the branch; move.l #$10000,d1, the division and move.w d1,step when n is not 0; two
        // stores, bset #1 and the return
        uint64_t fixed = n ? 14 + 16 + 20 + 20 + 4 + 8 + 12 + 16 + 20 + 20 + 24 + 16
                           : 14 + 16 + 20 + 20 + 4 + 10 + 20 + 20 + 24 + 16;
        EXPECT_EQ(h.cycles(), fixed + (n ? divu_cycles(n) : 0)) << c.start;
        EXPECT_EQ(d0, n) << c.start;
        EXPECT_EQ(h.ram.r16(step), c.step) << c.start;
        EXPECT_EQ(h.ram.r32(0xFEC1C8), n) << c.start;
        EXPECT_EQ(h.ram.r16(0xFF2D58), 0x8002u) << c.start;
        if (n == 1) {
            EXPECT_EQ(d1, 0x10000u) << "the division overflows";
        }
        if (c.update != 0xFFFF) {
            uint32_t u = c.update, e1 = 0, e2 = 0;
            h.mark();
            update_boss_gauge(u, e1, e2);
            EXPECT_EQ(u, c.update & 0xFF);
            bool changed = (c.update & 0xFF) < n;
            if (changed) {
                EXPECT_EQ(e1 & 0xFFFF, c.tiles) << c.start << " " << c.update;
                EXPECT_EQ(e2 & 0xFFFF, c.eighths) << c.start << " " << c.update;
                // andi.l, cmp.w, the branch, two moves, mulu d0,d1, rol.w #4, move.w, andi.w,
                // move.w, rol.w #3, andi.w, move.w and the return
                EXPECT_EQ(h.cycles(), 14 + 16 + 8 + 16 + 16 + 38 + 2 * __builtin_popcount(u) +
                                          14 + 4 + 8 + 16 + 12 + 8 + 16 + 16u);
            } else {
                EXPECT_EQ(h.cycles(), 14 + 16 + 10 + 16u);
            }
        }
        EXPECT_EQ(h.ram.r16(value), c.value) << c.start;
        EXPECT_EQ(h.ram.r16(tiles), c.tiles) << c.start;
        EXPECT_EQ(h.ram.r16(eighths), c.eighths) << c.start;
    }
}

} // namespace
