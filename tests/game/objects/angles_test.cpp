#include "game/routine.h"
#include "tests/game/objects_fixture.h"

using namespace objects_test;

namespace {

// Even entries ascend by 256 per index; odd entries and entry 0 hold a value that would break
// the results if they were ever read.
SyntheticRom arctan_rom() {
    SyntheticRom rom;
    for (uint32_t i = 0; i < 64; ++i)
        rom.put16(arctan_table + 2 * i, (i % 2 == 0 && i > 0) ? uint16_t(i * 256) : 0x7777);
    rom.put_bytes(quadrant_base_table, {0x10, 0x20, 0x30, 0x40});
    return rom;
}

TEST(ObjectsAngles, ArctanSearchOnPlantedTable) {
    struct Case {
        uint16_t ratio;
        uint32_t index, step, probe2, passes;
    };
    const Case cases[] = {
        {32 * 256, 32, 32, 64, 4},      // exact in pass 1
        {16 * 256, 16, 16, 32, 3},      // exact in pass 2
        {10 * 256, 10, 2, 20, 0},       // exact in pass 5: 2 modulo 4
        {10 * 256 + 1, 11, 1, 20, 0xFFFF}, // above the fifth probe: p5 + 1
        {10 * 256 - 1, 8, 1, 20, 0xFFFF},  // below it: p5 - 2
        {0, 0, 1, 4, 0xFFFF},
        {0xFFFF, 63, 1, 124, 0xFFFF},
    };
    SyntheticRom rom = arctan_rom();
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        uint32_t d1 = 0, d3 = 0, d5 = 0, d6 = 0xABCD0000;
        arctan_search(c.ratio, d1, d3, d5, d6);
        EXPECT_EQ(d5 & 0xFFFF, c.index) << c.ratio;
        EXPECT_EQ(d1 & 0xFFFF, c.step) << c.ratio;
        EXPECT_EQ(d3 & 0xFFFF, c.probe2) << c.ratio;
        EXPECT_EQ(d6, c.passes) << c.ratio;
    }
}

struct AngleCase {
    const char* name;
    uint16_t tf, ts, of, os; // target first/second, origin first/second
    uint16_t direction;
};

TEST(ObjectsAngles, AngleToPointQuadrants) {
    // Ratio = 256 * |first| / |second|.
    const AngleCase cases[] = {
        {"same point", 100, 100, 100, 100, uint16_t(0x10 + 255 - 63)},
        {"second difference 0", 150, 100, 100, 100, uint16_t(0x10 + 255 - 63)},
        {"first difference 0", 100, 150, 100, 100, uint16_t((0x10 + 255 - 0) & 0xFF)},
        {"first below", 90, 110, 100, 100, 0x20 + 32}, // equal differences: ratio 256
        {"second below", 110, 90, 100, 100, 0x30 + 32},
        {"both below", 90, 90, 100, 100, uint16_t((0x40 + 255 - 32) & 0xFF)},
        {"-256 counts as below", 0xFF00, 100, 0x0010, 100, uint16_t(0x20 + 63)},
    };
    // Entry 2 is 512 and entry 4 1024; a ratio of 256 (equal differences) searches down to 0,
    // so plant the table so that equal differences hit index 32 exactly instead.
    SyntheticRom rom = arctan_rom();
    rom.put16(arctan_table + 64, 256);
    for (uint32_t i = 34; i < 64; i += 2) rom.put16(arctan_table + 2 * i, uint16_t(256 + i));
    RoutineHarness h(rom);
    for (const AngleCase& c : cases) {
        uint32_t d0 = c.tf, d1 = c.ts, d3 = c.os, d4 = 0, d5 = 0, d6 = 0, a1 = 0, x = 0;
        angle_to_point(d0, d1, c.of, d3, d4, d5, d6, a1, x);
        EXPECT_EQ(d0 & 0xFFFF, c.direction) << c.name;
        EXPECT_EQ(a1, quadrant_base_table) << c.name;
    }
}

TEST(ObjectsAngles, ScaledFormScalesTheFirstDifference) {
    SyntheticRom rom = arctan_rom();
    RoutineHarness h(rom);
    // First difference 3, second 1: a = 4, ratio 1024 = entry 4, found exactly in pass 4.
    uint32_t d0 = 103, d1 = 101, d2 = 100, d3 = 100, d4 = 0, d5 = 0, d6 = 0, a1 = 0, x = 0;
    angle_to_point_scaled(d0, d1, d2, d3, d4, d5, d6, a1, x);
    EXPECT_EQ(d0 & 0xFFFF, (0x10 + 255 - 4) & 0xFFu);
    EXPECT_EQ(d2 & 0xFFFF, d0 & 0xFFFF); // the origin-first register gets the direction too
    EXPECT_EQ(d0 >> 16, 0u);           // remainder of 1024 / 1
    // A first difference of 0x4000 wraps to a = 0.
    d0 = 0x4000 + 100, d1 = 101, d2 = 100, d3 = 100;
    angle_to_point_scaled(d0, d1, d2, d3, d4, d5, d6, a1, x);
    EXPECT_EQ(d0 & 0xFFFF, (0x10 + 255 - 0) & 0xFFu);
    // Quotient overflow: ratio 0xFFFF, the high word keeps the first difference / 256.
    d0 = 0x0000 + 0x3000, d1 = 1, d2 = 0, d3 = 0;
    angle_to_point(d0, d1, d2, d3, d4, d5, d6, a1, x);
    EXPECT_EQ(d0 & 0xFFFF, uint16_t(0x10 + 255 - 63));
    EXPECT_EQ(d0 >> 16, 0x30u);
}

// Speed-code lists: thresholds 16 px down to 1 px, steps of 1/16 px.
SyntheticRom speed_code_rom() {
    SyntheticRom rom = arctan_rom();
    put_speed_code_lists(rom);
    return rom;
}

TEST(ObjectsAngles, SpeedCodeOfADistance) {
    struct Case {
        const char* name;
        uint32_t distance;
        uint32_t code;
    };
    const Case cases[] = {
        {"5.5 px: threshold 11, 8 steps", 0x58000, 0x48},
        {"exactly 5 px", 0x50000, 0x40},
        {"16 px", 0x100000, 0xF0},
        {"below all thresholds", 0x0FFFF, 0},
        {"16 steps past its threshold", 0x110000, 0},
        {"15 steps past", 0x10F000, 0xFF},
    };
    SyntheticRom rom = speed_code_rom();
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        // Target straight along x from the origin: ax is the distance, ay 0.
        uint32_t d0 = 0x00100000, d1 = 0x00100000 + c.distance, d2 = 0x00100000, d3 = 0x00100000;
        uint32_t d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0, a3 = 0, x = 0;
        // target y, target x, origin y, origin x
        direction_between_points(d0, d1, d2, d3, d4, d5, d6, a1, a2, a3, x);
        EXPECT_EQ(d1, c.code) << c.name;
        EXPECT_EQ(d0 & 0xFFFF0000u, c.distance & 0xFFFF0000u) << c.name;
        EXPECT_EQ(h.ram.r32(direction_target_x), 0x00100000 + c.distance) << c.name;
        EXPECT_EQ(h.ram.r16(last_direction), d0 & 0xFFFF) << c.name;
    }
}

TEST(ObjectsAngles, EqualDistancesUseTheXLists) {
    // The y lists step 1/8 px instead of 1/16: 5.5 px fits 4 steps past 5 px, not 8.
    SyntheticRom rom = speed_code_rom();
    for (uint32_t k = 0; k < 16; ++k) rom.put32(0x30200 + 4 * k, 0x2000);
    for (uint32_t s = 0; s < 16; ++s) rom.put32(speed_code_sectors + 16 * s + 12, 0x30200);
    struct Case {
        const char* name;
        uint32_t ax, ay;
        uint32_t code_register; // (ay AND 0xFFFFFF00) OR code
    };
    const Case cases[] = {
        {"x larger", 0x58001, 0x58000, 0x58048},
        {"equal", 0x58000, 0x58000, 0x58048},
        {"y larger", 0x58000, 0x58001, 0x58044},
    };
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        uint32_t d0 = 0x00100000 + c.ay, d1 = 0x00100000 + c.ax, d2 = 0x00100000;
        uint32_t d3 = 0x00100000, d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0, a3 = 0, x = 0;
        // target y, target x, origin y, origin x
        direction_between_points(d0, d1, d2, d3, d4, d5, d6, a1, a2, a3, x);
        EXPECT_EQ(d1, c.code_register) << c.name;
    }
}

// The larger difference picks its lists: x from equal up takes the bcc.s (10) to movea.l (a1),a2
// 12, movea.l 8(a1),a3 16, move.l d3,d5 4, which falls into the call; y larger goes on (8) to
// movea.l 4(a1),a2 16, movea.l 12(a1),a3 16, move.l d1,d5 4 and jumps past the other (bra.s 10).
TEST(ObjectsAngles, SpeedCodeListsChargeTheJumpOfTheSecondDifference) {
    SyntheticRom rom = speed_code_rom();
    for (uint32_t k = 0; k < 16; ++k) rom.put32(0x30200 + 4 * k, 0x2000);
    for (uint32_t s = 0; s < 16; ++s) rom.put32(speed_code_sectors + 16 * s + 12, 0x30200);
    // The four move.l to the work words 4 * 20; four swap 4 * 4; bsr.w 18; move.w
    // d0,last_direction 16; move.w d0,dn 4; addq.b #8,dn 4; andi.w #$F0,dn 8; lea 12; adda.w 8;
    // move.l origin,d3 20; sub.l target,d3 22; bpl.s 8 and neg.l 6 (the target lies beyond);
    // the same for y; cmp.l d1,d3 6.
    constexpr uint64_t head = 4 * 20 + 4 * 4 + 18 + 16 + 4 + 4 + 8 + 12 + 8 + 20 + 22 + 8 + 6 +
                              20 + 22 + 8 + 6 + 6;
    // bsr.w 18; move.l d5,d0 4; move.w last_direction,d0 16; rts 16.
    constexpr uint64_t tail = 18 + 4 + 16 + 16;
    struct Case {
        const char* name;
        uint32_t ax, ay;
        bool y_lists;
        uint64_t arm;
    };
    const Case cases[] = {
        {"x larger", 0x58001, 0x58000, false, 10 + 12 + 16 + 4},
        {"equal", 0x58000, 0x58000, false, 10 + 12 + 16 + 4},
        {"y larger", 0x58000, 0x58001, true, 8 + 16 + 16 + 4 + 10},
    };
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        const uint32_t ty = 0x00100000 + c.ay, tx = 0x00100000 + c.ax, o = 0x00100000;
        uint32_t d0 = ty, d1 = tx, d2 = o, d3 = o, d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0,
                 a3 = 0, x = 0;
        h.mark();
        direction_between_points(d0, d1, d2, d3, d4, d5, d6, a1, a2, a3, x);
        const uint64_t cycles = h.cycles();
        // The two routines it calls, alone on the values it hands them.
        auto swap = [](uint32_t v) { return v << 16 | v >> 16; };
        uint32_t s0 = swap(ty), s1 = swap(tx), s2 = swap(o), s3 = swap(o), s4 = 0, s5 = 0, s6 = 0;
        uint32_t sa1 = 0, sx = 0;
        h.mark();
        angle_to_point_scaled(s0, s1, s2, s3, s4, s5, s6, sa1, sx);
        const uint64_t angle = h.cycles();
        const uint32_t record = speed_code_sectors + ((h.ram.r16(last_direction) + 8) & 0xF0);
        uint32_t e2 = 0, e3 = 0, e4 = 0, ea2 = rt::data32(record + (c.y_lists ? 4 : 0));
        uint32_t e1 = c.ay, ex = 0;
        h.mark();
        encode_speed_code(c.y_lists ? c.ay : c.ax, e1, e2, e3, e4, ea2,
                          rt::data32(record + (c.y_lists ? 12 : 8)), ex);
        const uint64_t encode = h.cycles();
        EXPECT_EQ(cycles, head + c.arm + tail + angle + encode) << c.name;
    }
}

TEST(ObjectsAngles, SectorRecordByDirection) {
    SyntheticRom rom = speed_code_rom();
    RoutineHarness h(rom);
    // Same point: direction 0xD0 (sector 0xD0 + 8 -> 0xD0).
    uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0, a3 = 0, x = 0;
    direction_between_points(d0, d1, d2, d3, d4, d5, d6, a1, a2, a3, x);
    EXPECT_EQ(d0 & 0xFFFF, 0xD0u);
    EXPECT_EQ(a1, speed_code_sectors + 0xD0);
    // Bases that give direction 0xF8 put it into sector record 0.
    rom.put8(quadrant_base_table, 0x38); // 0x38 + 255 - 63 = 0xF8
    RoutineHarness h2(rom);
    d0 = d1 = d2 = d3 = 0;
    direction_between_points(d0, d1, d2, d3, d4, d5, d6, a1, a2, a3, x);
    EXPECT_EQ(d0 & 0xFFFF, 0xF8u);
    EXPECT_EQ(a1, speed_code_sectors);
}

TEST(ObjectsAngles, DirectionOfVelocityMeasuresTheOffset) {
    SyntheticRom rom = speed_code_rom();
    RoutineHarness h(rom);
    const uint32_t obj = 0xFEC740;
    h.ram.w32(obj + slot::x, 0x01000000);
    h.ram.w32(obj + slot::y, 0x02000000);
    uint32_t d0 = 0, d1 = 0x58000, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0;
    uint32_t a1 = 0, a2 = 0, a3 = 0, x = 0;
    direction_of_velocity(d0, d1, d2, d3, d4, d5, d6, obj, a1, a2, a3, x);
    EXPECT_EQ(d1, 0x48u);
    EXPECT_EQ(h.ram.r32(direction_origin_x), 0x01000000u);
    EXPECT_EQ(h.ram.r32(direction_target_x), 0x01058000u);
}

// The division of the ratio takes the 68000's DIVU time for its operands: with the second
// difference 256 the quotient is the first difference, and quotients 2,561 to 3,071 take the same
// search path (index 11), so the runs differ only by the division's time: 132, 128, 118 and 116
// cycles for the quotients 0xA01, 0xA28, 0xAFF and 0xBFF.
TEST(ObjectsAngles, RatioDivisionTakesTheTimeOfItsOperands) {
    struct Case {
        uint16_t first;
        int64_t divu_cycles;
    } cases[] = {{2561, 132}, {2600, 128}, {2815, 118}, {3071, 116}};
    SyntheticRom rom = arctan_rom();
    RoutineHarness h(rom);
    int64_t base = 0;
    for (const Case& c : cases) {
        uint32_t d0 = uint16_t(100 + c.first), d1 = 100 + 256, d3 = 100, d4 = 0, d5 = 0, d6 = 0;
        uint32_t a1 = 0, x = 0;
        h.mark();
        angle_to_point(d0, d1, 100, d3, d4, d5, d6, a1, x);
        int64_t cycles = int64_t(h.cycles());
        EXPECT_EQ(d0 & 0xFFFF, (0x10u + 255 - 11) & 0xFF) << c.first;
        if (c.first == cases[0].first) base = cycles - c.divu_cycles;
        EXPECT_EQ(cycles - base, c.divu_cycles) << c.first;
    }
}

// The ratio's three ways, each with its own time: a second difference of 0 takes the beq.s
// (10) to the ratio 0xFFFF (move.w #$FFFF,d0 8); a quotient that fits goes on past the bvs.s
// (8) and jumps past that move (bra.s 10); an overflowing one takes the bvs.s (10) to it. DIVU
// takes 132 cycles for the quotient 0xA01 and 10 on an overflow.
TEST(ObjectsAngles, RatioArmsChargeTheirJoins) {
    struct Case {
        const char* name;
        uint16_t first, target_second; // origin second 100
        uint16_t ratio;
        uint64_t arm;
    };
    // beq.s 8; andi.l #$FFFF,d0 14; lsl.l #8,d0 24; divu d1,d0; then the bvs.s.
    constexpr uint64_t divide = 8 + 14 + 24;
    const Case cases[] = {
        {"no second difference", 2561, 100, 0xFFFF, 10 + 8},
        {"quotient fits", 2561, 100 + 256, 0x0A01, divide + 132 + 8 + 10},
        {"quotient overflows", 0x0100, 100 + 1, 0xFFFF, divide + 10 + 10 + 8},
    };
    // sub.w d3,d1 4; bpl.s 10 (a difference of 0 or more); tst.w d1 4.
    constexpr uint64_t head = 4 + 10 + 4;
    // bsr.w 18 (arctan_search apart); cmp.w d3,d1 4; scs d2 4 (clear); andi.w #1,d2 8;
    // lea quadrant_base_table,a1 12; add.w d2,d2 4; add.w d4,d2 4; move.b 0(a1,d2.w),d0 14;
    // eor.w d4,d5 4; bne.s 8 and not.b 4 (both below flags 0); add.b 4; andi.w #$FF,d0 8; rts 16
    constexpr uint64_t tail = 18 + 4 + 4 + 8 + 12 + 4 + 4 + 14 + 4 + 8 + 4 + 4 + 8 + 16;
    SyntheticRom rom = arctan_rom();
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        uint32_t s1 = 0, s3 = 0, s5 = 0, s6 = 0;
        h.mark();
        arctan_search(c.ratio, s1, s3, s5, s6);
        const uint64_t search = h.cycles();
        uint32_t d0 = c.first, d1 = c.target_second, d3 = 100, d5 = 0, d6 = 0, a1 = 0, x = 0;
        h.mark();
        direction_from_deltas(d0, d1, d3, 0, d5, d6, a1, x);
        EXPECT_EQ(h.cycles(), head + c.arm + tail + search) << c.name;
        EXPECT_EQ(d0 & 0xFFFF, (0x10u + uint8_t(~uint8_t(s5))) & 0xFF) << c.name;
    }
}

} // namespace
