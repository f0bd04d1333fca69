#include "game/core/core.h"
#include "tests/game/objects/speed_tables.h"

using namespace objects_test;

namespace {

constexpr uint32_t obj = 0xFEC740;
constexpr uint32_t other = 0xFEC7A0;

TEST(ObjectsHeadings, QuantiseByKind) {
    SyntheticRom rom = speed_rom();
    rom.put32(heading_table_pointers + 4 * 3, 0x50000);
    for (uint32_t i = 0; i < 64; ++i) rom.put8(0x50000 + i, uint8_t(0x80 + i));
    RoutineHarness h(rom);
    struct Case {
        uint8_t kind, heading, result;
    };
    const Case cases[] = {{0, 0x10, 0x90}, {0, 0x90, 0x10}, {3, 0xFE, 0x80}, {3, 0x06, 0x82},
                          {0x33, 0x05, 0x81}};
    for (const Case& c : cases) {
        h.ram.w8(obj + 0x1F, c.kind);
        h.ram.w8(obj + slot::heading, c.heading);
        uint32_t d0 = 0, d1 = 0x60, d2 = 0, d3 = 0, a1 = 0, x = 0;
        quantise_heading(d0, d1, d2, d3, obj, a1, x);
        EXPECT_EQ(h.ram.r8(obj + slot::heading), c.result) << int(c.kind) << " " << int(c.heading);
        uint32_t index = ((c.result + 2) & 0xFC) / 4;
        EXPECT_EQ(h.ram.r32(obj + slot::vel_x), entry(0, index & 0x3F));
        // The register form gives the same direction and leaves the heading alone.
        uint32_t v0 = c.heading, v1 = 0xABCD0000, ka1 = 0, kx = 0;
        quantise_heading_value(v0, v1, c.kind, ka1, kx);
        EXPECT_EQ(v1, 0xABCD0000u | c.result);
    }
}

// Speed codes from velocities: thresholds 16 px down to 1 px, steps of 1/16 px, one list for
// every sector; every direction lands in quadrant 0 with base 0.
SyntheticRom rebuild_rom() {
    SyntheticRom rom = speed_rom();
    put_speed_code_lists(rom);
    return rom;
}

TEST(ObjectsHeadings, RebuildKeepsTheCappedSpeed) {
    // The rebuilt direction is 0xA0: X from entry 0x28 of the speed byte's table and Y a quarter
    // turn on, entry 0x38, each (table + 1) * 0x10000 + entry * 0x100, scaled by 2^(n - 6).
    struct Case {
        const char* name;
        uint8_t flags;
        uint32_t speed_px;     // size of the old velocity along x
        uint32_t vel_x, vel_y; // the velocity rebuilt from the capped speed byte
    };
    const Case cases[] = {
        {"bit 1: 0x70 becomes 0x69", 0x02, 8, 0x000A2800, 0x000A3800},     // table 9, n 6
        {"bit 1: 0x60 stays", 0x02, 9 - 2, 0x00012800, 0x00013800},        // table 0, n 6
        {"no bit 1: 0x70 stays", 0x00, 8, 0x00025000, 0x00027000},         // table 0, n 7
        {"no bit 1: 0x80 becomes 0x76", 0x00, 9, 0x000E5000, 0x000E7000}, // table 6, n 7
    };
    for (const Case& c : cases) {
        SyntheticRom rom = rebuild_rom();
        RoutineHarness h(rom);
        h.ram.w8(obj + slot::flags, c.flags);
        h.ram.w8(obj + slot::heading, 0x20);
        h.ram.w8(obj + 0x1F, 0); // kind 0: the heading is reversed
        h.ram.w32(obj + slot::vel_x, c.speed_px << 16);
        h.ram.w32(obj + slot::vel_y, 0);
        uint32_t d[7] = {}, a1 = 0, a2 = 0, a3 = 0, x = 0;
        rebuild_velocity_from_heading(d[0], d[1], d[2], d[3], d[4], d[5], d[6], obj, a1, a2, a3, x);
        EXPECT_EQ(h.ram.r8(obj + slot::heading), 0xA0) << c.name;
        EXPECT_EQ(h.ram.r32(obj + slot::vel_x), c.vel_x) << c.name;
        EXPECT_EQ(h.ram.r32(obj + slot::vel_y), c.vel_y) << c.name;
    }
}

// With flags bit 1 the cap takes codes of 0x69 and above: 0x68 (7.5 px: threshold 7 px and
// eight steps of 1/16) stays, 0x69 stays 0x69 and 0x6A becomes 0x69.
TEST(ObjectsHeadings, RebuildCapsFrom0x69) {
    // Direction 0xA0 as above; speed byte 0x68 reads table 8, 0x69 table 9, both at n 6.
    const struct {
        uint32_t vel_x;                  // 16.16
        uint32_t rebuilt_x, rebuilt_y; // the velocity of the capped speed byte
    } cases[] = {{0x00078000, 0x00092800, 0x00093800},  // 0x68
                 {0x00079000, 0x000A2800, 0x000A3800},  // 0x69
                 {0x0007A000, 0x000A2800, 0x000A3800}}; // 0x6A capped to 0x69
    for (const auto& c : cases) {
        SyntheticRom rom = rebuild_rom();
        RoutineHarness h(rom);
        h.ram.w8(obj + slot::flags, 0x02);
        h.ram.w8(obj + slot::heading, 0x20);
        h.ram.w8(obj + 0x1F, 0); // kind 0: the heading is reversed
        h.ram.w32(obj + slot::vel_x, c.vel_x);
        h.ram.w32(obj + slot::vel_y, 0);
        uint32_t d[7] = {}, a1 = 0, a2 = 0, a3 = 0, x = 0;
        rebuild_velocity_from_heading(d[0], d[1], d[2], d[3], d[4], d[5], d[6], obj, a1, a2, a3, x);
        EXPECT_EQ(h.ram.r32(obj + slot::vel_x), c.rebuilt_x) << std::hex << c.vel_x;
        EXPECT_EQ(h.ram.r32(obj + slot::vel_y), c.rebuilt_y) << std::hex << c.vel_x;
    }
}

TEST(ObjectsHeadings, BounceOffAnObject) {
    struct Case {
        const char* name;
        uint8_t dir, heading, result;
    };
    const Case cases[] = {
        {"heading toward it", 0x40, 0x40, 0xC0},
        {"mirrored", 0x40, 0x4A, 0xB6},
        {"plain difference 245", 250, 5, 122},
        {"exactly 64 apart", 0x40, 0x80, 0xC0},
        {"63 apart", 0x40, 0x7F, 0x81},
    };
    for (const Case& c : cases) {
        // Both objects on the same point: the direction is base[0] + 255 - 63.
        SyntheticRom rom;
        for (uint32_t i = 2; i < 64; i += 2) rom.put16(arctan_table + 2 * i, uint16_t(i * 256));
        rom.put8(quadrant_base_table, uint8_t(c.dir - 192));
        RoutineHarness h(rom);
        h.ram.w8(obj + slot::heading, c.heading);
        uint32_t d[7] = {}, a1 = other, x = 0;
        bounce_heading_off_object(d[0], d[1], d[2], d[3], d[4], d[5], d[6], obj, a1, x);
        EXPECT_EQ(h.ram.r8(obj + slot::heading), c.result) << c.name;
        EXPECT_EQ(d[0], 0xFFFFFFFFu);
        EXPECT_EQ(a1, quadrant_base_table);
    }
}

// The difference is made positive with bpl.s (10 taken) or bpl.s not taken and neg.w (8 + 4):
// a difference of 0 takes the branch like +1; -1 costs 2 more.
TEST(ObjectsHeadings, BounceOffAnObjectNegatesOnlyANegativeDifference) {
    struct Case {
        uint8_t heading, result;
        uint64_t extra; // over the first row
    };
    const Case cases[] = {{0x3F, 0xC1, 0}, {0x40, 0xC0, 0}, {0x41, 0xBF, 8 + 4 - 10}};
    uint64_t first = 0;
    for (const Case& c : cases) {
        SyntheticRom rom;
        for (uint32_t i = 2; i < 64; i += 2) rom.put16(arctan_table + 2 * i, uint16_t(i * 256));
        rom.put8(quadrant_base_table, uint8_t(0x40 - 192)); // direction 0x40
        RoutineHarness h(rom);
        h.ram.w8(obj + slot::heading, c.heading);
        uint32_t d[7] = {}, a1 = other, x = 0;
        h.mark();
        bounce_heading_off_object(d[0], d[1], d[2], d[3], d[4], d[5], d[6], obj, a1, x);
        if (&c == cases) first = h.cycles();
        EXPECT_EQ(h.cycles() - first, c.extra) << int(c.heading);
        EXPECT_EQ(h.ram.r8(obj + slot::heading), c.result) << int(c.heading);
    }
}

TEST(ObjectsHeadings, TurnSteps) {
    SyntheticRom rom;
    rom.put8(turn_table + 0x10 + 1, 0);     // dir16: cur 0x05, tgt 0x0A -> zero: snap
    rom.put8(turn_table + 0x10 + 3, 0x07);  // dir16: cur 0x05, tgt 0x25
    rom.put8(turn_table + 0x20 + 4, 0x80);  // dir8: cur 0x15, tgt 0x35: 0x80 doubles to 0
    rom.put8(turn_table + 0x20 + 6, 0x05);  // dir8: cur 0x15, tgt 0x55 -> 0x0A
    rom.put8(turn_table + 0x40 + 8, 0x40);  // dir4: 0x40 times 4 is 0
    rom.put8(turn_table + 0x40 + 12, 0x03); // dir4: cur 0x35, tgt 0xB5 -> 0x0C
    RoutineHarness h(rom);
    // Cycles: the sector arithmetic (16 and 8 sectors: move.b 4, lea 12, addi.b 8, andi.l 14,
    // adda.w 8, addi.b 8, andi.l 14, lsr.w #4 14; 4 sectors: move.b 4, addi.b 8, andi.w 8,
    // move.b 4, addi.b 8, andi.w 8, lsr.w #4 14, add.w 4), the entry (move.b 4, moveq 4,
    // move.b 14, add.b 4 per doubling), then a taken bne.s 10 and move.l 4, or the zero rule:
    // bne.s not taken 8, sub.b 4, moveq 4, move.b 4, bra.s 10; rts 16.
    constexpr uint64_t sectors_16 = 4 + 12 + 8 + 14 + 8 + 8 + 14 + 14;
    constexpr uint64_t sectors_4 = 4 + 8 + 8 + 4 + 8 + 8 + 14 + 4;
    constexpr uint64_t entry = 4 + 4 + 14;
    constexpr uint64_t non_zero = 10 + 4 + 16, zero_rule = 8 + 4 + 4 + 4 + 10 + 16;
    struct Case {
        int form;
        uint8_t cur, tgt;
        uint32_t step, column;
        uint64_t cycles;
    };
    const Case cases[] = {
        {16, 0x05, 0x0A, 0x05, 1, sectors_16 + entry + zero_rule},
        {16, 0x05, 0x25, 0x07, 3, sectors_16 + entry + non_zero},
        {8, 0x15, 0x35, 0x20, 4, sectors_16 + entry + 4 + zero_rule},
        {8, 0x15, 0x55, 0x0A, 6, sectors_16 + entry + 4 + non_zero},
        {4, 0x35, 0x75, 0x40, 0, sectors_4 + entry + 8 + zero_rule},
        {4, 0x35, 0xB5, 0x0C, 0, sectors_4 + entry + 8 + non_zero},
    };
    for (const Case& c : cases) {
        uint32_t d0 = 0xFFFFFF00 | c.cur, d1 = 0xEEEEEE00 | c.tgt, d2 = 0, a1 = 0;
        h.mark();
        if (c.form == 16) turn_toward_dir16(d0, d1, d2, a1);
        else if (c.form == 8) turn_toward_dir8(d0, d1, d2, a1);
        else turn_toward_dir4(d0, d1, d2);
        EXPECT_EQ(d0, c.step) << c.form << " " << int(c.cur) << " " << int(c.tgt);
        if (c.form != 4) EXPECT_EQ(d1, c.column) << c.form;
        else EXPECT_EQ(d1, 0xEEEEEE00u | c.tgt);
        EXPECT_EQ(h.cycles(), c.cycles) << c.form << " " << int(c.cur) << " " << int(c.tgt);
    }
}

} // namespace

namespace {

// velocity_from_direction alone on the direction and speed quantise_heading hands it.
uint64_t velocity_cycles(RoutineHarness& h, uint8_t direction, uint32_t speed) {
    uint32_t d0 = direction, d1 = speed, d2 = 0, d3 = 0, a1 = 0, x = 0;
    h.mark();
    velocity_from_direction(d0, d1, d2, d3, a1, x);
    return h.cycles();
}

} // namespace

// Kind 0 reverses the heading and jumps past the table's snap (bne.s not taken 8, bra.s 10);
// a kind with a table takes the bne.s (10) to the snap, which falls into the velocity step.
TEST(ObjectsHeadings, QuantiseChargesTheJumpOfTheReversedHeading) {
    SyntheticRom rom = speed_rom();
    rom.put32(heading_table_pointers + 4 * 3, 0x50000);
    for (uint32_t i = 0; i < 64; ++i) rom.put8(0x50000 + i, uint8_t(0x80 + i));
    RoutineHarness h(rom);
    struct Case {
        uint8_t kind, heading, result;
        uint64_t own; // the routine's own instructions, velocity_from_direction apart
    };
    const Case cases[] = {
        // move.b $1F(a0),d2 12; andi.w #$F,d2 8; bne.s 8; addi.b #$80,$25(a0) 20;
        // move.b $25(a0),d0 12; bra.s 10; bsr.w 18; move.l d2,$28(a0) 16; move.l d3,$2C(a0) 16;
        // rts 16
        {0, 0x10, 0x90, 12 + 8 + 8 + 20 + 12 + 10 + 18 + 16 + 16 + 16},
        // move.b 12; andi.w 8; bne.s 10; lsl.w #2 10; lea 12; movea.l 0(a1,d0.w) 18;
        // move.b $25(a0),d0 12; addq.b 4; andi.w 8; lsr.b #2 10; move.b 0(a1,d0.w),d0 14;
        // move.b d0,$25(a0) 12; bsr.w 18; the two move.l 16 + 16; rts 16
        {3, 0x06, 0x82,
         12 + 8 + 10 + 10 + 12 + 18 + 12 + 4 + 8 + 10 + 14 + 12 + 18 + 16 + 16 + 16},
    };
    for (const Case& c : cases) {
        h.ram.w8(obj + 0x1F, c.kind);
        h.ram.w8(obj + slot::heading, c.heading);
        uint32_t d0 = 0, d1 = 0x60, d2 = 0, d3 = 0, a1 = 0, x = 0;
        h.mark();
        quantise_heading(d0, d1, d2, d3, obj, a1, x);
        const uint64_t cycles = h.cycles();
        EXPECT_EQ(h.ram.r8(obj + slot::heading), c.result) << int(c.kind);
        EXPECT_EQ(cycles, c.own + velocity_cycles(h, c.result, 0x60)) << int(c.kind);
    }
}

// The mirrored heading jumps past the straight-away one (bge.s not taken 8, then bra.s 10);
// 64 apart or more takes the bge.s (10) and falls into the store.
TEST(ObjectsHeadings, BounceChargesTheJumpOfTheMirroredHeading) {
    struct Case {
        uint8_t heading, result;
        uint64_t own; // the routine's own instructions, angle_to_point_scaled apart
    };
    // The four move.w of the points 4 * 12; bsr.w 18; moveq #0,d5 4; move.b $25(a0),d5 12;
    // addi.w #$100,d0 8; addi.w #$100,d5 8; move.w d0,d4 4; sub.w d5,d4 4; then bpl.s 10 taken
    // or 8 + neg.w d4 4; cmpi.w #64,d4 8; the arm; move.b d0,$25(a0) 12; moveq #-1,d0 4; rts 16.
    constexpr uint64_t head = 4 * 12 + 18 + 4 + 12 + 8 + 8 + 4 + 4;
    constexpr uint64_t tail = 12 + 4 + 16;
    // Mirrored: bge.s 8; sub.b d0,d5 4; addi.b #$80,d0 8; sub.b d5,d0 4; bra.s 10.
    constexpr uint64_t mirrored = 8 + 4 + 8 + 4 + 10;
    // Straight away: bge.s 10; addi.b #$80,d0 8.
    constexpr uint64_t straight = 10 + 8;
    const Case cases[] = {
        {0x40, 0xC0, head + 10 + 8 + mirrored + tail},     // difference 0
        {0x7F, 0x81, head + 8 + 4 + 8 + mirrored + tail},  // -63, negated
        {0x80, 0xC0, head + 8 + 4 + 8 + straight + tail},  // -64, negated
        {0x00, 0xC0, head + 10 + 8 + straight + tail},     // 64
    };
    for (const Case& c : cases) {
        // Both objects on the same point: the direction is 0x40.
        SyntheticRom rom;
        for (uint32_t i = 2; i < 64; i += 2) rom.put16(arctan_table + 2 * i, uint16_t(i * 256));
        rom.put8(quadrant_base_table, uint8_t(0x40 - 192));
        RoutineHarness h(rom);
        uint32_t a[7] = {}, aa1 = other, ax = 0;
        h.mark();
        angle_to_point_scaled(a[0], a[1], a[2], a[3], a[4], a[5], a[6], aa1, ax);
        const uint64_t angle = h.cycles();
        h.ram.w8(obj + slot::heading, c.heading);
        uint32_t d[7] = {}, a1 = other, x = 0;
        h.mark();
        bounce_heading_off_object(d[0], d[1], d[2], d[3], d[4], d[5], d[6], obj, a1, x);
        EXPECT_EQ(h.ram.r8(obj + slot::heading), c.result) << int(c.heading);
        EXPECT_EQ(h.cycles(), c.own + angle) << int(c.heading);
    }
}
