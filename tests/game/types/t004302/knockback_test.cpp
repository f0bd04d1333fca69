// The knock-back hit step: the cooldown, the partner's class, the push along the shot's heading
// or away from the hitter, and the push added to the velocity already present.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/objects/objects.h"
#include "game/types/t004302/t004302.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t own = 0xFEC740;
constexpr uint32_t hitter = 0xFEC7A0;
constexpr uint32_t speeds = 0x050000; // the speed table of nibble 0

// Speed table entries that tell their index: X of direction d is entry d / 4, Y entry d / 4 + 16.
uint32_t entry(uint32_t i) { return 0x00010000u + 0x100u * i; }

// Speed tables, and angle_to_point giving `toward` for a partner below and right of the object.
SyntheticRom knockback_rom(uint8_t toward = 0x20) {
    SyntheticRom rom;
    for (uint32_t k = 0; k < 16; ++k) rom.put32(services::speed_table_pointers + 4 * k, speeds);
    for (uint32_t i = 0; i < 80; ++i) rom.put32(speeds + 4 * i, entry(i));
    for (uint32_t i = 0; i < 64; ++i) rom.put16(services::arctan_table + 2 * i, 0xFFFF);
    rom.put8(services::quadrant_base_table, uint8_t(toward + 1));
    return rom;
}

struct Result {
    uint32_t d0, z;
};

Result knock(uint32_t a0 = own) {
    uint32_t d0 = 0x1234, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, d7 = 0, a1 = 0, z = 9;
    take_hit_knockback(d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, z);
    return {d0, z};
}

// The object at (100, 100), the partner below and right of it at (140, 120).
void place(RamView ram, uint8_t cls, uint8_t heading) {
    ram.w16(own + slot::handler_id, 0x40);
    ram.w32(own + slot::x, 100u << 16);
    ram.w32(own + slot::y, 100u << 16);
    ram.w16(hitter + slot::handler_id, 0x44);
    ram.w32(hitter + slot::x, 140u << 16);
    ram.w32(hitter + slot::y, 120u << 16);
    ram.w8(hitter + slot::hit_class, cls);
    ram.w8(hitter + slot::heading, heading);
    ram.w32(own + slot::hit_partner, hitter);
}

TEST(KnockbackTest, NoPartnerOrHarmlessPartnerTakesNoHitAndNoPush) {
    for (uint8_t cls : {0, 1}) {
        SyntheticRom rom = knockback_rom();
        RoutineHarness h(rom);
        place(h.ram, cls, 0x40);
        if (cls == 1) h.ram.w32(own + slot::hit_partner, 0); // no partner at all
        h.ram.w32(own + slot::vel_x, 0x00011111);
        h.ram.w32(own + slot::vel_y, 0x00022222);
        h.ram.w16(own + slot::draw_key, 0x0123);
        Result r = knock();
        EXPECT_EQ(r.d0, 0u) << int(cls);
        EXPECT_EQ(r.z, 1u);
        EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), 0);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00011111u);
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0x00022222u);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0123);
        EXPECT_EQ(h.ram.r32(own + slot::hit_partner), cls == 1 ? 0u : hitter);
    }
}

TEST(KnockbackTest, ShotsPushAlongTheirHeadingOtherHittersPushAway) {
    struct Case {
        uint8_t cls;
        uint8_t heading;
        uint32_t index; // speed table entry of the push's X
    };
    // The partner lies at direction 0x20 from the object: away is 0xA0. A shot's heading is
    // rounded to a table entry as (heading + 2) & 0xFC.
    for (Case c : {Case{1, 0x40, 0x10}, Case{3, 0x11, 0x04}, Case{3, 0xA2, 0x29},
                   Case{4, 0x40, 0x28}, Case{7, 0x11, 0x28}, Case{0xFF, 0x00, 0x28}}) {
        SyntheticRom rom = knockback_rom(0x20);
        RoutineHarness h(rom);
        place(h.ram, c.cls, c.heading);
        h.ram.w8(own + slot::sprite_attr, 0x60);
        Result r = knock();
        EXPECT_EQ(r.d0, 0xFFFFFFFFu) << int(c.cls) << " " << int(c.heading);
        EXPECT_EQ(r.z, 0u);
        EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), 5);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), entry(c.index)) << int(c.cls);
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), entry(c.index + 16)) << int(c.cls);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x6FFF);
        EXPECT_EQ(h.ram.r32(own + slot::hit_partner), hitter);
    }
}

TEST(KnockbackTest, TheNextHitComesOnTheSixthCallAndThePushAdds) {
    SyntheticRom rom = knockback_rom();
    RoutineHarness h(rom);
    place(h.ram, 2, 0x40); // entry 16 for X, 32 for Y
    h.ram.w32(own + slot::vel_x, 0xFFFF0000u);
    h.ram.w32(own + slot::vel_y, 0x00008000u);
    EXPECT_EQ(knock().z, 0u);
    for (int call = 2; call <= 6; ++call) {
        EXPECT_EQ(knock().z, 1u) << call;
        EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), 6 - call) << call;
    }
    EXPECT_EQ(knock().z, 0u); // call 7: the sixth after the first hit
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0xFFFF0000u + 2 * entry(16));
    EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0x00008000u + 2 * entry(32));
}

TEST(KnockbackTest, ALargeCooldownCountsDownBeforeAnyHit) {
    SyntheticRom rom = knockback_rom();
    RoutineHarness h(rom);
    place(h.ram, 4, 0);
    h.ram.w16(own + slot::hit_cooldown, 40);
    for (int call = 1; call <= 40; ++call) ASSERT_EQ(knock().z, 1u) << call;
    EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), 0);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
    EXPECT_EQ(knock().z, 0u);
}

TEST(KnockbackTest, AVelocityAddsWithTheCarryOutOfBit31Dropped) {
    SyntheticRom rom = knockback_rom();
    RoutineHarness h(rom);
    place(h.ram, 1, 0x40);
    h.ram.w32(own + slot::vel_x, 0xFFFFFFFFu);
    h.ram.w32(own + slot::vel_y, 0x80000000u);
    knock();
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), entry(16) - 1);
    EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0x80000000u + entry(32));
}

TEST(KnockbackTest, ACallInTheCooldownCostsTheCountAndTheReturn) {
    SyntheticRom rom = knockback_rom();
    RoutineHarness h(rom);
    place(h.ram, 1, 0x40);
    h.ram.w16(own + slot::hit_cooldown, 3);
    h.mark();
    knock();
    // subq.w #1,d(a0) 16, bcc.s taken 10, moveq 4, rts 16.
    EXPECT_EQ(h.cycles(), 46u);
}

} // namespace
