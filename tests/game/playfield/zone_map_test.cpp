#include <gtest/gtest.h>

#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t cells = 0x0A0000;

// One region at origin (x 0x100, y 0x200) reached from the coarse square of x 0x100-0x1FF,
// y 0x200-0x2FF; its cell of (0x123, 0x245) holds `value`.
SyntheticRom zone_rom(uint32_t value) {
    SyntheticRom rom;
    rom.put32(0x080070 + 0x48, 0x00000010);
    rom.put16(0x050ADC + 0x10, 0x0200).put16(0x050ADC + 0x12, 0x0100).put32(0x050ADC + 0x14, cells);
    rom.put32(cells + 0x90, value);
    return rom;
}

TEST(PlayfieldZone, Lookup) {
    struct Case {
        uint16_t x, y;
        uint32_t want;
    };
    const Case cases[] = {
        {0x0123, 0x0245, 0x12345678},
        {0x012F, 0x024F, 0x12345678},
        {0x0130, 0x0245, 0},
        {0x0023, 0x0245, 0}, // coarse entry 0
    };
    SyntheticRom rom = zone_rom(0x12345678);
    rom.put32(0x080070 + 0x40, 0x00000010);
    rom.put32(cells - 0x80, 0xCAFE0001); // the cell both points below reach
    RoutineHarness h(rom, false);
    for (const Case& c : cases) {
        uint32_t x = c.x, z = 7;
        zone_lookup(c.y, x, z);
        EXPECT_EQ(x, c.want) << std::hex << c.x << "," << c.y;
        EXPECT_EQ(z, c.want == 0 ? 1u : 0u);
    }
    // y of 4096 or more ORs into the band bits: (0, 0x1000) shares the entry of (0x100, 0)
    uint32_t a = 0, b = 0x100, z = 0;
    zone_lookup(0x1000, a, z);
    zone_lookup(0x0000, b, z);
    EXPECT_EQ(a, 0xCAFE0001u);
    EXPECT_EQ(b, 0xCAFE0001u);
}

TEST(PlayfieldZone, SurfaceFit) {
    struct Case {
        uint32_t zone;
        uint32_t byte_at;
        int8_t surface;
        uint16_t want_x, want_y;
    };
    const Case cases[] = {
        {0x00000003, 0x081E30 + 0x35, -2, 0x011E, 0x0245},      // sets x from y
        {0x00004003, 0x081E30 + 0x33, 7, 0x0123, 0x0247},       // sets y from x
        {0x00004003, 0x081E30 + 0x33, 17, 0x0123, 0x0251},      // into the next square
        {0x00000800, 0x081E30 - 0x8000 + 5, 4, 0x0124, 0x0245}, // bit 11: before the table
        {0x00050000, 0x081E30 + 0x05, 9, 0x0129, 0x0245},       // rebound row only: shape 0
        {0x00000000, 0x081E30 + 0x05, 9, 0x0123, 0x0245},       // no zone
    };
    for (const Case& c : cases) {
        SyntheticRom rom = zone_rom(c.zone);
        rom.put8(c.byte_at, uint8_t(c.surface));
        RoutineHarness h(rom, false);
        const uint32_t s = 0xFEF560;
        h.ram.w32(s + slot::x, 0x0123ABCD);
        h.ram.w32(s + slot::y, 0x02451234);
        apply_zone_surface(s);
        EXPECT_EQ(h.ram.r16(s + slot::x), c.want_x) << std::hex << c.zone;
        EXPECT_EQ(h.ram.r16(s + slot::y), c.want_y) << std::hex << c.zone;
        EXPECT_EQ(h.ram.r16(s + slot::x + 2), 0xABCD);
        EXPECT_EQ(h.ram.r16(s + slot::y + 2), 0x1234);
    }
}

TEST(PlayfieldZone, Bounce) {
    struct Case {
        uint32_t zone;
        uint8_t speed, heading;
        uint8_t want_speed;
        uint32_t row_word; // offset in the bounce table of the word used, or 0xFFFF for none
    };
    const Case cases[] = {
        {0, 0x30, 40, 0x50, 0xFFFF},
        {0, 0x80, 40, 0x80, 0xFFFF},
        {0, 0x00, 40, 0x50, 0xFFFF}, // no velocity: no speed code
        {0x00020001, 0x80, 250, 0x80, 0x40 + 0},
        {0x00020001, 0x80, 8, 0x80, 0x40 + 0},
        {0x00020001, 0x80, 9, 0x80, 0x40 + 2},
        {0x00020001, 0x80, 248, 0x80, 0x40 + 30},
        {0x00000001, 0x90, 100, 0x90, 2 * 6}, // surface only: row 0
    };
    for (const Case& c : cases) {
        SyntheticRom rom = zone_rom(c.zone);
        for (uint32_t i = 0; i < 0x80; i += 2)
            rom.put16(0x0509BC + i, uint16_t(0x7700 | i));
        RoutineHarness h(rom, false);
        const uint32_t s = 0xFEDA60;
        h.ram.w32(s + slot::x, 0x01230000);
        h.ram.w32(s + slot::y, 0x02450000);
        h.ram.w8(s + slot::aux_word + 1, c.speed);
        h.ram.w8(s + slot::heading, c.heading);
        h.ram.w32(s + slot::vel_x, 0);
        h.ram.w32(s + slot::vel_y, 0);
        bounce_object_by_zone(s);
        EXPECT_EQ(h.ram.r8(s + slot::aux_word + 1), c.want_speed) << std::hex << c.zone;
        if (c.row_word == 0xFFFF) {
            EXPECT_EQ(h.ram.r8(s + slot::heading), c.heading);
            continue;
        }
        uint8_t want_heading = uint8_t(c.row_word);
        EXPECT_EQ(h.ram.r8(s + slot::heading), want_heading) << int(c.heading);
        uint32_t d0 = want_heading, d1 = c.want_speed, d2 = 0, d3 = 0, a1 = 0, x = 0;
        velocity_from_direction(d0, d1, d2, d3, a1, x);
        EXPECT_EQ(h.ram.r32(s + slot::vel_x), d2);
        EXPECT_EQ(h.ram.r32(s + slot::vel_y), d3);
    }
}

} // namespace
