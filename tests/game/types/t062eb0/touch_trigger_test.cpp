// The player touch trigger and the player carrier: the inclusive square, the capture word, the
// carrier's fields, the stopped hitter, a full pool, and the carry with its release.
#include "tests/game/types/t062eb0/stage_fixture.h"

using namespace stage_test;

namespace {

constexpr uint32_t capture_words = 0xFF3000; // three words, one per player
constexpr uint32_t carrier_table = 0x062F16;
constexpr uint32_t carry_table = 0x062F1E;

FamilyRom trigger_rom(uint16_t child_count = 32) {
    FamilyRom rom = stage_rom(child_count);
    rom.record(0x3090);
    for (uint32_t n = 0; n < 3; ++n)
        rom.rom.put32(0x062EA4 + 4 * n, capture_words + 2 * n);
    rom.state(carrier_table, 0, 0x062FB0).state(carrier_table, 4, 0x062FFC);
    return rom;
}

// A trigger at (1000, 500) with carry program offset 6.
void put_trigger() {
    put_object_at(object, slot::state, 6, 1000, 500);
}

// A player exactly 28 pixels off on both axes is inside; one more on either axis is outside.
TEST(TouchTrigger, SquareIncludesTwentyEightPixels) {
    struct Case {
        int dx, dy;
        bool captured;
    } cases[] = {{28, 28, true}, {-28, -28, true}, {0, 0, true},
                 {29, 0, false}, {0, -29, false},  {-29, 28, false}};
    for (const Case& c : cases) {
        FamilyRom rom = trigger_rom();
        FamilyTest t(rom);
        put_trigger();
        put_player(1, uint16_t(1000 + c.dx), uint16_t(500 + c.dy));
        player_touch_trigger_update(object);
        EXPECT_EQ(t.h.ram.r16(capture_words + 2), c.captured ? 0xFFFF : 0) << c.dx << "," << c.dy;
        EXPECT_EQ(children(0x3090), c.captured ? 1u : 0u) << c.dx << "," << c.dy;
    }
}

// A capture marks the word and hands program, word address and player to the carrier; a player
// who was a hitter is stopped, loses its class and its attribute byte drops by 3.
TEST(TouchTrigger, CaptureHandsThePlayerToACarrier) {
    for (uint8_t hit_class : {0, 2}) {
        FamilyRom rom = trigger_rom();
        FamilyTest t(rom);
        put_trigger();
        put_player(2, 1010, 490);
        uint32_t p = player_slot_at(2);
        t.h.ram.w8(p + slot::hit_class, hit_class);
        t.h.ram.w16(p + slot::state, 0x24);
        t.h.ram.w32(p + slot::vel_x, 0x00018000);
        t.h.ram.w32(p + slot::vel_y, 0xFFFF0000);
        t.h.ram.w8(p + slot::sprite_attr, 0x41);
        player_touch_trigger_update(object);
        EXPECT_EQ(t.h.ram.r16(capture_words + 4), 0xFFFF);
        uint32_t c = child_of(0x3090);
        ASSERT_NE(c, 0u);
        EXPECT_EQ(t.h.ram.r16(c + 0x20), 6);
        EXPECT_EQ(t.h.ram.r32(c + 0x38), capture_words + 4);
        EXPECT_EQ(t.h.ram.r32(c + 0x3C), p);
        bool stopped = hit_class != 0;
        EXPECT_EQ(t.h.ram.r8(p + slot::hit_class), 0);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), stopped ? 0 : 0x24);
        EXPECT_EQ(t.h.ram.r32(p + slot::vel_x), stopped ? 0u : 0x00018000u);
        EXPECT_EQ(t.h.ram.r32(p + slot::vel_y), stopped ? 0u : 0xFFFF0000u);
        EXPECT_EQ(t.h.ram.r8(p + slot::sprite_attr), stopped ? 0x3E : 0x41);
    }
}

// A player already carried, or with bit 7 of its byte +0x4F, is passed over, and being the
// highest-numbered player inside it also shields a lower-numbered one in that update; a free
// one is captured itself.
TEST(TouchTrigger, CarriedOrExemptPlayerShieldsLowerOnes) {
    enum class Higher { carried, exempt, free };
    for (Higher higher : {Higher::carried, Higher::exempt, Higher::free}) {
        FamilyRom rom = trigger_rom();
        FamilyTest t(rom);
        put_trigger();
        put_player(0, 1000, 500);
        put_player(1, 1000, 500);
        if (higher == Higher::carried) t.h.ram.w16(capture_words + 2, 0xFFFF);
        if (higher == Higher::exempt) t.h.ram.w8(player_slot_at(1) + 0x4F, 0x80);
        player_touch_trigger_update(object);
        bool captures = higher == Higher::free;
        EXPECT_EQ(t.h.ram.r16(capture_words), 0) << int(higher);
        EXPECT_EQ(t.h.ram.r16(capture_words + 2), higher == Higher::exempt ? 0 : 0xFFFF)
            << int(higher);
        EXPECT_EQ(children(0x3090), captures ? 1u : 0u) << int(higher);
        uint32_t carrier = child_of(0x3090);
        if (captures && carrier != 0) {
            EXPECT_EQ(t.h.ram.r32(carrier + 0x3C), player_slot_at(1));
        }
    }
}

// With the carrier's pool full nothing is marked, so the player is captured once room comes.
TEST(TouchTrigger, FullPoolLeavesThePlayerCapturable) {
    FamilyRom rom = trigger_rom();
    FamilyTest t(rom);
    put_trigger();
    put_player(0, 1000, 500);
    t.h.ram.w8(player_slot_at(0) + slot::hit_class, 1);
    fill_child_pool();
    player_touch_trigger_update(object);
    EXPECT_EQ(t.h.ram.r16(capture_words), 0);
    EXPECT_EQ(t.h.ram.r8(player_slot_at(0) + slot::hit_class), 1);
    t.h.ram.w16(child_slot(5), 0);
    player_touch_trigger_update(object);
    EXPECT_EQ(t.h.ram.r16(capture_words), 0xFFFF);
    EXPECT_EQ(t.h.ram.r32(child_slot(5) + 0x3C), player_slot_at(0));
}

// A carrier on player 1 with program (dx, dy, duration) at offset 6.
FamilyRom carry_rom(int16_t dx, int16_t dy, int16_t duration) {
    FamilyRom rom = trigger_rom();
    rom.rom.put16(carry_table + 6, uint16_t(dx));
    rom.rom.put16(carry_table + 8, uint16_t(dy));
    rom.rom.put16(carry_table + 10, uint16_t(duration));
    return rom;
}

struct Carry {
    FamilyRom rom;
    FamilyTest t;
    uint32_t p = player_slot_at(1);
    uint32_t carrier = own_slot(3);
    Carry(int16_t dx, int16_t dy, int16_t duration) : rom(carry_rom(dx, dy, duration)), t(rom) {
        put_player(1, 300, 400);
        t.h.ram.w8(p + slot::flags, 0xC0);
        t.h.ram.w32(p + slot::vel_x, 0x00020000);
        t.h.ram.w8(p + slot::sprite_attr, 0xA0);
        t.h.ram.w16(capture_words + 2, 0xFFFF);
        put_object_at(carrier, 0x32, 0);
        t.h.ram.w16(carrier + 0x20, 6);
        t.h.ram.w32(carrier + 0x38, capture_words + 2);
        t.h.ram.w32(carrier + 0x3C, p);
        t.h.ram.w16(carrier + slot::sprite_code, 1773);
    }
    bool alive() const { return ram_read16(carrier) != 0; }
};

// Duration D moves the player D + 2 times: at set-up and in each of D + 1 carry updates; then
// the player is let go with its grid path, the wait word 128 and a blinking sprite.
TEST(TouchCarrier, CarriesDurationPlusTwoStepsThenReleases) {
    Carry c(3, -2, 4);
    object_062F9E_update(c.carrier);
    EXPECT_EQ(c.t.h.ram.r16(c.p + slot::x), 303);
    EXPECT_EQ(c.t.h.ram.r16(c.p + slot::y), 398);
    EXPECT_EQ(c.t.h.ram.r8(c.p + slot::flags), 0x80);
    EXPECT_EQ(c.t.h.ram.r32(c.p + slot::vel_x), 0u);
    EXPECT_EQ(c.t.h.ram.r32(c.carrier + slot::vel_x), 0x00030000u);
    EXPECT_EQ(c.t.h.ram.r32(c.carrier + slot::vel_y), 0xFFFE0000u);
    EXPECT_EQ(c.t.h.ram.r16(c.carrier + slot::x), 303);
    EXPECT_EQ(c.t.h.ram.r16(c.carrier + 0x30), 4);
    int updates = 0;
    while (c.alive() && updates < 20) {
        object_062F9E_update(c.carrier);
        ++updates;
    }
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(c.t.h.ram.r16(c.p + slot::x), 300 + 3 * 6);
    EXPECT_EQ(c.t.h.ram.r16(c.p + slot::y), 400 - 2 * 6);
    EXPECT_EQ(c.t.h.ram.r16(capture_words + 2), 0);
    EXPECT_EQ(c.t.h.ram.r8(c.p + slot::flags), 0x40);
    EXPECT_EQ(c.t.h.ram.r16(c.p + 0x4C), 128);
    EXPECT_EQ(c.t.h.ram.r8(c.p + slot::spawn_param), 0x20);
    EXPECT_EQ(c.t.h.ram.r8(c.p + slot::sprite_attr), 0x20);
}

// The frame steps in the first carry update, then every second one, wrapping 1775 to 1764.
TEST(TouchCarrier, TwelveFrameAnimationEverySecondUpdate) {
    Carry c(0, 0, 100);
    object_062F9E_update(c.carrier);
    uint16_t expected[] = {1774, 1774, 1775, 1775, 1764, 1764, 1765};
    for (uint16_t e : expected) {
        object_062F9E_update(c.carrier);
        EXPECT_EQ(c.t.h.ram.r16(c.carrier + slot::sprite_code), e);
    }
}

// A duration of 0, or a negative one, releases after one carry update.
TEST(TouchCarrier, ZeroOrNegativeDurationCarriesOnce) {
    for (int16_t d : {0, -5}) {
        Carry c(1, 1, d);
        object_062F9E_update(c.carrier);
        object_062F9E_update(c.carrier);
        EXPECT_FALSE(c.alive()) << d;
        EXPECT_EQ(c.t.h.ram.r16(c.p + slot::x), 302) << d;
    }
}

} // namespace
