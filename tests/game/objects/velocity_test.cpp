/*
 * Checks velocity_from_direction, its boosted variant and the two long shifts behind the scaling,
 * using the tables that speed_rom plants. The low four bits of a speed byte pick the table and the
 * high four a scale n: the entry is shifted left by n - 6, or right by 6 - n when n is below 6. X
 * comes from the entry of the rounded direction, Y from the entry 16 further on. The arguments
 * stand for registers passed by reference, so the tests also pin what is left in them.
 */
#include "game/core/core.h"
#include "game/objects/services_local.h"
#include "tests/game/objects/speed_tables.h"

using namespace objects_test;

namespace {

TEST(ObjectsVelocity, FromDirectionAndSpeedByte) {
    struct Case {
        const char* name;
        uint32_t dir, speed;
        uint32_t vx, vy, d0, d1;
    };
    // The direction rounds to a multiple of 4 within a byte: 0x02 gives offset 4, which is entry
    // 1, while 0xFE + 2 wraps to 0. Speed 0x01 is table 1 at scale 0, so X = -2 and Y = -18,
    // shifted right by 6, both end as -1.
    const Case cases[] = {
        {"unscaled", 0x02, 0x60, entry(0, 1), entry(0, 17), 0x04, 6},
        {"0xFE rounds to entry 0", 0xFE, 0x60, entry(0, 0), entry(0, 16), 0x00, 6},
        {"0x01 rounds to entry 0", 0x01, 0x60, entry(0, 0), entry(0, 16), 0x00, 6},
        {"scale 7 doubles", 0x40, 0x72, entry(2, 16) << 1, entry(2, 32) << 1, 0x40, 1},
        {"scale 15 wraps", 0x00, 0xF0, entry(0, 0) << 9, entry(0, 16) << 9, 0x00, 9},
        {"scale 0 rounds down", 0x04, 0x01, 0xFFFFFFFF, 0xFFFFFFFF, 6, 0},
        {"high byte ignored", 0x02, 0xAB60, entry(0, 1), entry(0, 17), 0x04, 6},
    };
    SyntheticRom rom = speed_rom();
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        uint32_t d0 = 0x12340000 | c.dir, d1 = 0x56780000 | c.speed, d2 = 0, d3 = 0, a1 = 0, x = 0;
        velocity_from_direction(d0, d1, d2, d3, a1, x);
        EXPECT_EQ(d2, c.vx) << c.name;
        EXPECT_EQ(d3, c.vy) << c.name;
        EXPECT_EQ(d1, 0x56780000u | c.d1) << c.name;
        if (c.speed == 0x01) EXPECT_EQ(d0, c.d0) << c.name; // the whole register: 6 - n
        else EXPECT_EQ(d0, 0x12340000u | c.d0) << c.name;
    }
    // Only the low byte of d1 decides that the speed is zero, so 0x9900 counts as zero. The
    // velocities are cleared and the other registers keep their values.
    uint32_t d0 = 0x77, d1 = 0x9900, d2 = 5, d3 = 5, a1 = 0xA1, x = 1;
    velocity_from_direction(d0, d1, d2, d3, a1, x);
    EXPECT_EQ(d2, 0u);
    EXPECT_EQ(d3, 0u);
    EXPECT_EQ(d0, 0x77u);
    EXPECT_EQ(d1, 0x9900u);
    EXPECT_EQ(a1, 0xA1u);
    EXPECT_EQ(x, 1u);
}

TEST(ObjectsVelocity, BoostedAddsTwiceTheDifficulty) {
    SyntheticRom rom = speed_rom();
    RoutineHarness h(rom);
    // Difficulty 1 is added twice: 0x1F becomes 0x21, which moves the lookup from table 15 to
    // table 1.
    h.ram.w16(core::difficulty_offset, 0x0001);
    uint32_t d0 = 0x02, d1 = 0x1F, d2 = 0, d3 = 0, a1 = 0, x = 0;
    velocity_from_direction_boosted(d0, d1, d2, d3, a1, x);
    uint32_t e0 = 0x02, e1 = 0x21, e2 = 0, e3 = 0, ea1 = 0, ex = 0;
    velocity_from_direction(e0, e1, e2, e3, ea1, ex);
    EXPECT_EQ(d2, e2);
    EXPECT_EQ(d3, e3);
    EXPECT_EQ(a1, table0 + 0x200);
    // 0xFE + 1 + 1 wraps to 0 in a byte, so the boosted speed is treated as zero.
    d1 = 0xFE, d2 = d3 = 7;
    velocity_from_direction_boosted(d0, d1, d2, d3, a1, x);
    EXPECT_EQ(d2, 0u);
    EXPECT_EQ(d3, 0u);
    EXPECT_EQ(x, 1u); // the carry of the second addition
}

// The long shifts of the velocity scaling, with the counts the 68000 accepts (0-63): a left
// shift by 32 or more leaves 0, an arithmetic right shift by 32 or more leaves the sign.
TEST(ObjectsVelocity, LongShiftsByEveryCount) {
    struct Case {
        bool left;
        uint32_t value, count, result, x;
    };
    const uint32_t keep = 7; // x before the shift: a count of 0 leaves it
    // x receives the last bit shifted out: 3 shifted left by 32 loses bit 0 last and gives 1,
    // while 33 or more gives 0. For right shifts of 32 or more it is the sign bit.
    const Case cases[] = {
        {true, 0x80000001, 0, 0x80000001, keep}, {true, 0x40000001, 1, 0x80000002, 0},
        {true, 0x80000001, 1, 0x00000002, 1},    {true, 0x00C00001, 9, 0x80000200, 1},
        {true, 0x00000003, 31, 0x80000000, 1},   {true, 0x00000003, 32, 0, 1},
        {true, 0x00000002, 32, 0, 0},            {true, 0xFFFFFFFF, 33, 0, 0},
        {true, 0xFFFFFFFF, 63, 0, 0},            {false, 0x80000001, 0, 0x80000001, keep},
        {false, 0x00000003, 1, 0x00000001, 1},   {false, 0xFFFFFFC1, 6, 0xFFFFFFFF, 0},
        {false, 0x80000000, 31, 0xFFFFFFFF, 0},  {false, 0x40000000, 31, 0, 1},
        {false, 0x80000000, 32, 0xFFFFFFFF, 1},  {false, 0x7FFFFFFF, 32, 0, 0},
        {false, 0x80000000, 63, 0xFFFFFFFF, 1},  {false, 0x7FFFFFFF, 40, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t x = keep;
        uint32_t r = c.left ? service_steps::shift_left_long(c.value, c.count, x)
                            : service_steps::shift_right_arith_long(c.value, c.count, x);
        EXPECT_EQ(r, c.result) << (c.left ? "asl " : "asr ") << c.count << " " << c.value;
        EXPECT_EQ(x, c.x) << (c.left ? "asl " : "asr ") << c.count << " " << c.value;
    }
}

} // namespace
