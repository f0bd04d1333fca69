// The aiming shooter 0x067690 on a planted state table: the wait for a player, the cone of each
// side, the sighting, the wall bounce, the burst, the counted kills and the wreck's flight.
#include "game/players/players.h"
#include "tests/game/types/t062eb0/fixture.h"

using namespace family_test;

namespace {

constexpr uint32_t table = 0x067678, debris_table = 0x0677FA;
constexpr uint16_t fly = 4, hit = 8, arc = 12, drift = 16, stand = 20;
constexpr uint32_t player = player_slots;

// Directions toward a player to the lower right come out as `direction` (the quadrant's base
// minus 1 over an empty arctan table); the speed table's long at byte k is k << 12.
FamilyRom shooter_rom(uint8_t direction = 64) {
    FamilyRom r = family_rom({0x2460, 0x3620, 0x3C60, 0x3C70, 0x3680, 0x3850}, {0x56});
    put_states(r, table, {0x0676AA, 0x0676C6, 0x067724, 0x067794, 0x0677D2, 0x0677F0});
    r.rom.put8(services::quadrant_base_table, uint8_t(direction + 1));
    for (uint32_t k = 0; k < 0x180; k += 4)
        r.rom.put32(speed_table + k, k << 12);
    for (uint32_t n = 0; n < 5; ++n) {
        uint32_t e = debris_table + 10 * n;
        r.rom.put32(e, 0x00010000 * (n + 1)).put32(e + 4, 0xFFFF0000 - n).put16(e + 8, 0x0D00 + n);
    }
    return r;
}

struct ShooterTest : FamilyTest {
    explicit ShooterTest(const FamilyRom& r) : FamilyTest(r) {
        h.ram.w32(players::cycled_target_slot, player);
        h.ram.w16(player + slot::handler_id, 4);
        h.ram.w16(player + slot::x, 400);
        h.ram.w16(player + slot::y, 100);
    }
};

// A flying shooter at (200, 100), its burst over.
void put_shooter(uint16_t state, uint8_t heading = 0x40, uint8_t param = 0) {
    put_object(object, state, 0, 200, 100);
    ram_write8(object + slot::heading, heading);
    ram_write8(object + slot::spawn_param, param);
    ram_write16(object + slot::aux_word, 0x007F);
    ram_write16(object + 0x40, 0xFFFF);
}

void run(int updates) {
    for (int k = 0; k < updates; ++k)
        aiming_shooter_update(object);
}

uint16_t word(uint32_t a) {
    return RamView().r16(a);
}

TEST(AimingShooter, WaitsForAPlayerSlotInUse) {
    FamilyRom rom = shooter_rom();
    ShooterTest t(rom);
    put_shooter(0);
    t.h.ram.w16(player, 0);
    run(3);
    EXPECT_EQ(word(object + slot::state), 0);
    t.h.ram.w16(player, 4);
    run(1);
    EXPECT_EQ(word(object + slot::state), fly);
    EXPECT_EQ(word(object + 0x38), 0x7FFF);
    EXPECT_EQ(ram_read8(object + slot::heading), 64);
    // Speed byte 0x73: the table's longs at (64 + 2) AND 0xFC and 64 further on, twice.
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 2u * (64 << 12));
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 2u * (128 << 12));
    EXPECT_EQ(word(object + slot::sprite_code), 0x0FCA);
}

// The cone of the 0x40 side is 46-82, that of the 0xC0 side 174-210 with 216 above it.
TEST(AimingShooter, HoldsItsAimInsideTheConeOfItsSide) {
    struct Case {
        uint8_t heading, direction, clamped;
        uint16_t sprite;
    } cases[] = {{0x40, 100, 82, 0x0E0C},  {0x40, 30, 46, 0x0E0E},   {0x40, 60, 60, 0x0FCA},
                 {0xC0, 230, 216, 0x0E0E}, {0xC0, 200, 200, 0x0E0E}, {0xC0, 100, 174, 0x0E0C},
                 {0xC0, 190, 190, 0x0FCA}, {0xC0, 211, 216, 0x0E0E}, {0x40, 83, 82, 0x0E0C}};
    for (const Case& c : cases) {
        FamilyRom rom = shooter_rom(c.direction);
        ShooterTest t(rom);
        put_shooter(0, c.heading);
        run(1);
        EXPECT_EQ(ram_read8(object + slot::heading), c.clamped) << int(c.direction);
        EXPECT_EQ(word(object + slot::sprite_code), c.sprite) << int(c.direction);
    }
}

// A direction of 46 is not below the cone's lower limit: it is kept and goes on to the test
// against 82. Only the cycles tell it from 45, which is raised: 45 takes bge.s not taken 8,
// moveq #46,d0 4 and bra.s 10 (22) after cmpi.w #46,d0, where 46 and 47 take bge.s taken 10,
// cmpi.w #82,d0 8 and ble.s taken 10 (28). The rest of the update does not depend on these
// directions (one speed, one sprite band below 58).
TEST(AimingShooter, KeepsADirectionOf46WithoutRaisingIt) {
    const uint8_t directions[] = {45, 46, 47};
    uint64_t cycles[3] = {};
    for (uint32_t k = 0; k < 3; ++k) {
        FamilyRom rom = shooter_rom(directions[k]);
        ShooterTest t(rom);
        put_shooter(0, 0x40);
        t.h.mark();
        run(1);
        cycles[k] = t.h.cycles();
        EXPECT_EQ(ram_read8(object + slot::heading), k == 2 ? 47 : 46) << k;
        EXPECT_EQ(word(object + slot::sprite_code), 0x0E0E) << k;
        EXPECT_EQ(word(object + slot::state), fly) << k;
    }
    EXPECT_EQ(cycles[1] - cycles[0], 28u - 22u);
    EXPECT_EQ(cycles[2], cycles[1]);
}

// The sprite by the held heading: 0x0FCA for 58..69 and 186..197, the side sprites next to them.
TEST(AimingShooter, ShowsTheMiddleSpriteOnlyInItsTwoBands) {
    struct Case {
        uint8_t heading, direction;
        uint16_t sprite;
    } cases[] = {{0x40, 57, 0x0E0E}, {0x40, 58, 0x0FCA}, {0x40, 69, 0x0FCA}, {0x40, 70, 0x0E0C},
                 {0xC0, 185, 0x0E0C}, {0xC0, 186, 0x0FCA}, {0xC0, 197, 0x0FCA},
                 {0xC0, 198, 0x0E0E}};
    for (const Case& c : cases) {
        FamilyRom rom = shooter_rom(c.direction);
        ShooterTest t(rom);
        put_shooter(0, c.heading);
        run(1);
        EXPECT_EQ(ram_read8(object + slot::heading), c.direction) << int(c.direction);
        EXPECT_EQ(word(object + slot::sprite_code), c.sprite) << int(c.direction);
    }
}

// Once per object, a player closer than 88 in x makes it aim again, with the sound.
TEST(AimingShooter, SightsAPlayerOnceWithin88) {
    FamilyRom rom = shooter_rom(70);
    ShooterTest t(rom);
    put_shooter(fly);
    t.h.ram.w16(object + 0x40, 0);
    t.h.ram.w16(object + 0x38, 0x7FFF);
    t.h.ram.w16(player + slot::x, 288);
    run(1);
    EXPECT_EQ(word(object + 0x40), 0);
    EXPECT_EQ(sounds(0x56), 0u);
    t.h.ram.w16(player + slot::x, 287);
    run(1);
    EXPECT_EQ(word(object + 0x40), 0xFFFF);
    EXPECT_EQ(word(object + 0x38), 0);
    EXPECT_EQ(ram_read8(object + slot::heading), 70);
    EXPECT_EQ(sounds(0x56), 1u);
    t.h.ram.w16(player + slot::x, 112);
    t.h.ram.w8(object + slot::heading, 0x40);
    run(1);
    EXPECT_EQ(sounds(0x56), 1u);
    EXPECT_EQ(ram_read8(object + slot::heading), 0x40);
}

TEST(AimingShooter, WallContactTurnsItStraightToItsSide) {
    struct Case {
        uint16_t state;
        uint8_t heading, probe;
        bool bounces;
    } cases[] = {{fly, 0x52, 0x13, true},
                 {fly, 0xB0, 0x01, true},
                 {fly, 0x52, 0x10, false},
                 {hit, 0x52, 0x03, false}};
    for (const Case& c : cases) {
        FamilyRom rom = shooter_rom();
        ShooterTest t(rom);
        put_shooter(c.state, c.heading);
        t.h.ram.w16(object + 0x30, 100);
        t.h.ram.w8(object + 0x1F, c.probe);
        t.h.ram.w32(object + slot::vel_x, 0x00012345);
        t.h.ram.w32(object + slot::vel_y, 0x00020000);
        run(1);
        uint8_t side = c.heading & 0x80 ? 0xC0 : 0x40;
        EXPECT_EQ(ram_read8(object + slot::heading), c.bounces ? side : c.heading);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), c.bounces ? 0xFFFE0000u : 0x00020000u);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0x00012345u);
        if (c.bounces) {
            EXPECT_EQ(word(object + slot::sprite_code), 0x0FCA);
        }
        if (c.state < 8) {
            EXPECT_EQ(ram_read8(object + 0x1F), c.probe & 0x0F);
        }
    }
}

// Four objects on the first, third, fifth and seventh update, 20 to the side it faces.
TEST(AimingShooter, EmitsItsBurstOfFourRightAfterItsSpawn) {
    for (uint8_t param : {0x00, 0x80}) {
        FamilyRom rom = shooter_rom();
        ShooterTest t(rom);
        put_shooter(0x40, 0x40, param); // a state naming no routine
        t.h.ram.w16(object + slot::aux_word, 0);
        const uint32_t expected[12] = {1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4};
        for (int n = 0; n < 12; ++n) {
            run(1);
            ASSERT_EQ(children(0x3850), expected[n]) << n;
        }
        EXPECT_EQ(word(child_of(0x3850) + slot::x), param ? 180 : 220);
        EXPECT_EQ(ram_read8(object + 0x03) & 0x7E, 0x7E);
    }
}

// A partner of class 0 is no hit. From the 20th kill on, each pays the bonus to the hitter's
// player besides the type's points.
TEST(AimingShooter, CountsItsKillsAndPaysTheTwentiethAndLater) {
    struct Case {
        uint8_t hit_class;
        uint16_t kills_before;
        bool destroyed;
        uint32_t score;
    } cases[] = {{0, 5, false, 0},
                 {1, 18, true, points},
                 {1, 19, true, 0x00010000 + points},
                 {1, 40, true, 0x00010000 + points}};
    for (const Case& c : cases) {
        FamilyRom rom = shooter_rom();
        ShooterTest t(rom);
        put_shooter(fly);
        t.h.ram.w8(object + slot::flags, slot_flag::drawn | slot_flag::probe_grid);
        t.h.ram.w16(object + slot::sprite_code, 0x0E0C);
        t.h.ram.w16(flow::event_goal_reached, c.kills_before);
        link_hitter(object, c.hit_class);
        run(1);
        EXPECT_EQ(word(flow::event_goal_reached), c.kills_before + (c.destroyed ? 1 : 0));
        EXPECT_EQ(score_of_player_1(), c.score) << c.kills_before;
        EXPECT_EQ(word(object + slot::state), c.destroyed ? hit : fly);
        EXPECT_EQ(children(0x2460), c.destroyed ? 1u : 0u);
        if (!c.destroyed) {
            EXPECT_EQ(word(object + slot::sprite_code), 0x0E0D);
            continue;
        }
        EXPECT_EQ(word(child_of(0x2460) + slot::x), 184);
        EXPECT_EQ(word(object + slot::sprite_code), 0x0B39);
        EXPECT_EQ(word(object + 0x30), 2);
        EXPECT_EQ(ram_read8(object + slot::flags), slot_flag::drawn);
    }
}

// Apply the movement pass's y step after each update.
void run_moving(int updates) {
    for (int k = 0; k < updates; ++k) {
        aiming_shooter_update(object);
        ram_write32(object + slot::y,
                    ram_read32(object + slot::y) + ram_read32(object + slot::vel_y));
        ram_write32(object + slot::x,
                    ram_read32(object + slot::x) + ram_read32(object + slot::vel_x));
    }
}

// The break-up comes on the third update after the hit; the wreck is back at its y on the 61st
// update of its arc, drifts for 29 updates, stands for 11 and frees itself.
TEST(AimingShooter, WreckScattersDebrisArcsDriftsAndFreesItself) {
    for (uint8_t param : {0x00, 0x80}) {
        FamilyRom rom = shooter_rom();
        ShooterTest t(rom);
        put_shooter(hit, 0x40, param);
        t.h.ram.w16(object + 0x30, 2);
        t.h.ram.w8(object + slot::cull_margin, 0x20);
        t.h.ram.w32(object + slot::vel_y, 0);
        t.h.ram.w32(object + slot::vel_x, 0);
        run_moving(2);
        EXPECT_EQ(word(object + slot::state), hit);
        run(1);
        EXPECT_EQ(word(object + slot::state), arc);
        EXPECT_EQ(t.h.ram.r32(object + 0x4C), 100u << 16);
        EXPECT_EQ(word(object + slot::sprite_code), 0x0B3A);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), param ? 0xFFFE0000u : 0x00020000u);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0x000F0000u);
        EXPECT_EQ(ram_read8(object + slot::cull_margin), 0);
        EXPECT_EQ(word(object + 0x32), 50);
        EXPECT_EQ(children(0x3620), 0u) << "each piece shows its table entry's sprite code";
        uint32_t debris = 0;
        for (uint32_t i = 0; i < 32; ++i) {
            uint32_t s = child_slot(i);
            uint16_t code = word(s + slot::sprite_code);
            if (word(s) != child_type || code < 0x0D00 || code > 0x0D04) continue;
            uint32_t n = code - 0x0D00;
            ++debris;
            uint32_t vx = 0x00010000 * (n + 1);
            EXPECT_EQ(t.h.ram.r32(s + slot::vel_x), param ? uint32_t(-int32_t(vx)) : vx);
            EXPECT_EQ(t.h.ram.r32(s + slot::vel_y), 0xFFFF0000u - n);
            EXPECT_EQ(word(s + 0x30), 48);
            EXPECT_EQ(ram_read8(s + slot::spawn_param), param);
        }
        EXPECT_EQ(debris, 5u);
        ASSERT_EQ(children(0x3680), 1u);
        uint32_t w = child_of(0x3680);
        EXPECT_EQ(t.h.ram.r32(w + slot::x), 200u << 16) << "at the wreck, which stood still";
        EXPECT_EQ(ram_read8(w + slot::spawn_param), 0x20);
        EXPECT_EQ(t.h.ram.r32(w + slot::vel_x), param ? 0xFFFE0000u : 0x00020000u);
        EXPECT_EQ(word(w + 0x30), 8);
        ram_write32(object + slot::y, ram_read32(object + slot::y) + 0x000F0000);
        run_moving(60);
        EXPECT_EQ(word(object + slot::state), arc);
        run_moving(1);
        EXPECT_EQ(word(object + slot::state), drift);
        EXPECT_EQ(word(object + slot::sprite_code), 0x0B3B);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), param ? 0xFFFF8000u : 0x00008000u);
        run_moving(28);
        EXPECT_EQ(word(object + slot::state), drift);
        run_moving(1);
        EXPECT_EQ(word(object + slot::state), stand);
        EXPECT_EQ(ram_read8(object + slot::spawn_param), param | 0x20);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0u);
        run_moving(10);
        EXPECT_EQ(word(object), own_type);
        run_moving(1);
        EXPECT_EQ(word(object), 0);
    }
}

// With the pool of 0x3620 full the debris takes 0x3C60.
TEST(AimingShooter, DebrisFallsBackToItsOtherRecords) {
    FamilyRom rom = shooter_rom();
    rom.record(0x3620, 0, 0, own_type);
    ShooterTest t(rom);
    put_shooter(hit);
    for (uint32_t n = 1; n < 24; ++n)
        t.h.ram.w16(own_slot(n), own_type);
    run(1);
    EXPECT_EQ(children(0x3C60), 0u) << "each piece shows its table entry's sprite code";
    uint32_t debris = 0;
    for (uint32_t i = 0; i < 32; ++i)
        debris += word(child_slot(i)) == child_type && word(child_slot(i) + 0x30) == 48;
    EXPECT_EQ(debris, 5u);
    EXPECT_EQ(word(object + 0x32), 50);
}

// The wait for a player (0x0676AA) aims the new flier once: the cone's clamp on each of its
// ways and the sprite's side, in cycles. angle_to_point_scaled and velocity_from_direction_boosted
// are timed alone on a board set up the same. The fixed part: movea.l cycled_target_slot,a1 20;
// tst.w (a1) 8; beq.s not taken 8; move.w #4,$20(a0) 16; move.w #$7FFF,$38(a0) 16; bsr.w 18;
// the aim's loads 12 + 4 + 12 + 12 + 12 and jsr 20; bsr.w 18 to the clamp, andi.w #$FF,d0 8,
// btst #7,$25(a0) 16, its way, move.b d0,$25(a0) 12 and rts 16; the speed 12 + 4 + 4 + 4 + 8
// and jsr 20; move.l d2,$28(a0) 16, move.l d3,$2C(a0) 16; bsr.w 18 to the sprite, move.b
// $25(a0),d0 12, its side and bands, its move.w #sprite,$26(a0) 16 and rts 16; the aim's rts
// 16 and the state's rts 16.
TEST(AimingShooter, EachWayOfTheConesClampIsChargedWithItsJumpToTheStore) {
    const uint64_t fixed = 20 + 8 + 8 + 16 + 16 + 18 + (12 + 4 + 12 + 12 + 12) + 20 +
                           (18 + 8 + 16 + 12 + 16) + (12 + 4 + 4 + 4 + 8) + 20 + 16 + 16 +
                           (18 + 12 + 16 + 16) + 16 + 16;
    // The clamp's side: bne.s not taken 8 and cmpi.w #46,d0 8 (0x40), or bne.s taken 10 and
    // cmpi.w #174,d0 8 (0xC0). The sprite's side: bmi.s not taken 8 below 0x80, taken 10 above.
    const uint64_t low_side = 8 + 8 + 8, high_side = 10 + 8 + 10;
    // The bands of the side sprite below the middle: cmpi.b #limit,d0 8, bcc.s not taken 8; of
    // 0x0FCA: cmpi.b 8, bcc.s taken 10, cmpi.b 8, bcc.s not taken 8; above: both bcc.s taken.
    const uint64_t low_band = 8 + 8, middle_band = 8 + 10 + 8 + 8, high_band = 8 + 10 + 8 + 10;
    struct Case {
        uint8_t heading, direction, clamped;
        uint16_t sprite;
        uint64_t way;
    } cases[] = {
        // bcc.s not taken 8; moveq #46,d0 4; bra.s 10.
        {0x40, 45, 46, 0x0E0E, low_side + 8 + 4 + 10 + low_band},
        // bcc.s taken 10; cmpi.w #82,d0 8; bls.s taken 10.
        {0x40, 60, 60, 0x0FCA, low_side + 10 + 8 + 10 + middle_band},
        {0x40, 82, 82, 0x0E0C, low_side + 10 + 8 + 10 + high_band},
        // bcc.s taken 10; cmpi.w #82,d0 8; bls.s not taken 8; moveq #82,d0 4; bra.s 10.
        {0x40, 83, 82, 0x0E0C, low_side + 10 + 8 + 8 + 4 + 10 + high_band},
        {0x40, 120, 82, 0x0E0C, low_side + 10 + 8 + 8 + 4 + 10 + high_band},
        // bcc.s taken 10; cmpi.w #210,d0 8; bls.s taken 10.
        {0xC0, 190, 190, 0x0FCA, high_side + 10 + 8 + 10 + middle_band},
        {0xC0, 200, 200, 0x0E0E, high_side + 10 + 8 + 10 + high_band},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk wait_target = m68k_registry_lookup(0x0676AA);
    ASSERT_NE(wait_target, nullptr);
    for (const Case& c : cases) {
        uint64_t angle_alone = 0, velocity_alone = 0;
        {
            FamilyRom rom = shooter_rom(c.direction);
            ShooterTest t(rom);
            uint32_t d0 = 100 + 8, d1 = 400, d2 = 100, d3 = 200, d4 = 0, d5 = 0, d6 = 0, a1 = 0;
            uint32_t x = 0;
            t.h.mark();
            angle_to_point_scaled(d0, d1, d2, d3, d4, d5, d6, a1, x);
            angle_alone = t.h.cycles();
            ASSERT_EQ(d0 & 0xFF, c.direction);
            d0 = c.clamped;
            d1 = 0x67 + 3 * 4;
            t.h.mark();
            velocity_from_direction_boosted(d0, d1, d2, d3, a1, x);
            velocity_alone = t.h.cycles();
        }
        FamilyRom rom = shooter_rom(c.direction);
        ShooterTest t(rom);
        put_shooter(0, c.heading);
        M68kRegs r{};
        r.a[0] = object;
        t.h.mark();
        wait_target(r);
        SCOPED_TRACE(int(c.direction));
        EXPECT_EQ(t.h.cycles(), fixed + c.way + angle_alone + velocity_alone);
        EXPECT_EQ(ram_read8(object + slot::heading), c.clamped);
        EXPECT_EQ(word(object + slot::sprite_code), c.sprite);
    }
}

} // namespace
