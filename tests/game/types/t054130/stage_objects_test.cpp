// The fixed object, the spawner and the bonus targets of 0x054130 on a planted state table: the
// fixed object's place and companion, its class-1 damage with the 3-call cooldown, its blow-up
// cluster and the companion's free (dropped when no companion came), the tile block on the 16th
// finishing call; the spawner's attempt on every call; the targets' 16-call hit picture.
#include <utility>

#include "tests/game/types/t054130/fixture.h"

using namespace pods_test;

namespace {

constexpr uint32_t table = 0x05414A;

void run(int n = 1) {
    for (int i = 0; i < n; ++i) object_054130_update(object);
}


// 0x04 set-up, 0x08 damage, 0x0C finish; the cluster records and tile block 0x324.
FamilyRom fixed_rom() {
    FamilyRom r = pods_rom();
    r.state(table, 0x04, 0x0541FA).state(table, 0x08, 0x054226).state(table, 0x0C, 0x0542D8);
    r.record(0x2AB0).record(0x3F60).record(0x2710).record(0x3F80);
    r.rom.put32(services::tile_block_table + 0x324, 0x0A3000);
    r.rom.put8(0x0A3000, 1).put8(0x0A3001, 1).put32(0x0A3002, 0x0A3100).put16(0x0A3006, 0);
    r.rom.put16(0x0A3100, 0x0ABC);
    return r;
}

uint32_t live_children() {
    uint32_t n = 0;
    for (uint32_t i = 0; i < 32; ++i) n += ram_read16(child_slot(i)) != 0;
    return n;
}

TEST(StageObjects054130, FixedObjectStandsAtItsPlaceWithItsCompanionAbove) {
    FamilyRom rom = fixed_rom();
    FamilyTest t(rom);
    put_byte_state_object(object, 0x04, 0, 10, 200, 100);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::x), 640);
    EXPECT_EQ(t.h.ram.r16(object + slot::y), 2848);
    EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 7);
    EXPECT_EQ(state_byte_of(object), 0x08);
    uint32_t companion = child_of(0x2AB0);
    ASSERT_NE(companion, 0u);
    EXPECT_EQ(t.h.ram.r32(object + slot::link), companion);
    EXPECT_EQ(t.h.ram.r16(companion + slot::x), 640);
    EXPECT_EQ(t.h.ram.r16(companion + slot::y), 2848 - 48);
}

// 10 hit points: damage 10 leaves 0 and it survives; partners are ignored for 3 calls; the
// next class-1 hit destroys it: the cluster, the companion freed, 0x3F80 in state 0xAC.
TEST(StageObjects054130, FixedObjectFallsToTheHitThatExceedsItsPoints) {
    FamilyRom rom = fixed_rom();
    FamilyTest t(rom);
    put_byte_state_object(object, 0x04, 0, 10);
    run();
    uint32_t companion = child_of(0x2AB0);
    ASSERT_NE(companion, 0u);
    t.h.ram.w16(object + slot::hit_cooldown, 0);
    link_hitter(object, 1, 10);
    run();
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 0);
    EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 3);
    EXPECT_EQ(sounds(0x30), 1u);
    EXPECT_EQ(score_of_player_1(), points);
    run(3);
    EXPECT_EQ(sounds(0x30), 1u);
    EXPECT_EQ(state_byte_of(object), 0x08);
    run();
    EXPECT_EQ(sounds(0x30), 2u);
    EXPECT_EQ(score_of_player_1(), 2 * points);
    EXPECT_EQ(state_byte_of(object), 0x0C);
    EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 15);
    EXPECT_EQ(t.h.ram.r16(companion + slot::handler_id), 0);
    uint32_t burst = child_of(0x3F60);
    ASSERT_NE(burst, 0u);
    EXPECT_EQ(t.h.ram.r16(burst + slot::x), 640 + 16);
    EXPECT_EQ(t.h.ram.r16(burst + slot::y), 2848 + 16);
    // The four 0x2710 pieces at (0, 32), (0, 0), (64, 32), (64, 0).
    bool seen[4] = {};
    for (uint32_t i = 0; i < 32; ++i) {
        uint32_t s = child_slot(i);
        if (t.h.ram.r16(s) != child_type || t.h.ram.r16(s + slot::sprite_code) != 0x2710) continue;
        int dx = t.h.ram.r16(s + slot::x) - 640, dy = t.h.ram.r16(s + slot::y) - 2848;
        for (int k = 0; k < 4; ++k)
            if (dx == (k < 2 ? 0 : 64) && dy == (k % 2 ? 0 : 32)) seen[k] = true;
    }
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(seen[k]) << k;
    EXPECT_EQ(children(0x2710), 4u);
    uint32_t next = child_of(0x3F80);
    ASSERT_NE(next, 0u);
    EXPECT_EQ(t.h.ram.r16(next + slot::state), 0x00AC);
}

// Partners of class 2, 3 and 0x0F do nothing and keep the cooldown at 0: a class-1 partner on
// the next call is taken at once.
TEST(StageObjects054130, FixedObjectTakesDamageOnlyFromClassOne) {
    FamilyRom rom = fixed_rom();
    FamilyTest t(rom);
    put_byte_state_object(object, 0x08, 0, 10);
    for (uint8_t c : {0x02, 0x03, 0x0F}) {
        link_hitter(object, c, 4);
        run();
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 10) << int(c);
        EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 0);
    }
    EXPECT_EQ(sounds(0x30), 0u);
    link_hitter(object, 1, 4);
    run();
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 6);
    EXPECT_EQ(sounds(0x30), 1u);
}

// A companion that found no slot leaves the link 0; the blow-up's clearing write is dropped:
// no object is freed and the program stays as it was.
TEST(StageObjects054130, FixedObjectWithoutCompanionFreesNothingAtItsBlowUp) {
    FamilyRom rom = fixed_rom();
    FamilyTest t(rom);
    fill_child_pool();
    put_byte_state_object(object, 0x04, 0, 0);
    t.h.ram.w32(object + slot::link, 0);
    run();
    EXPECT_EQ(state_byte_of(object), 0x08);
    EXPECT_EQ(t.h.ram.r32(object + slot::link), 0u);
    uint16_t rom_word = bus_read16(0);
    t.h.ram.w16(object + slot::hit_cooldown, 0);
    link_hitter(object, 1, 1);
    run();
    EXPECT_EQ(state_byte_of(object), 0x0C);
    EXPECT_EQ(live_children(), 32u);
    EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), own_type);
    EXPECT_EQ(t.h.ram.r16(hitter + slot::handler_id), 0x7C);
    EXPECT_EQ(bus_read16(0), rom_word);
}

// The finish draws tile block 0x324 and frees the slot on its 16th call.
TEST(StageObjects054130, FixedObjectFinishesOnTheSixteenthCall) {
    FamilyRom rom = fixed_rom();
    FamilyTest t(rom);
    put_byte_state_object(object, 0x0C);
    t.h.ram.w16(object + slot::hit_cooldown, 15);
    run(15);
    EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), own_type);
    EXPECT_EQ(bus_read16(0x202000), 0);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), 0);
    EXPECT_EQ(bus_read16(0x202000), 0x0ABC);
}

// The spawner: with the counter byte at 0 a spawn on every call; with it at n the first on call
// n + 1; 0x3FA0 when 0x25A0's pool is full; nothing when both are; never a new state.
TEST(StageObjects054130, SpawnerTriesASpawnOnEveryCall) {
    struct Case {
        uint8_t counter;
        bool child_pool_full, own_pool_full;
        uint32_t first_call;
        uint16_t record;
    } cases[] = {{0, false, false, 1, 0x25A0},
                 {2, false, false, 3, 0x25A0},
                 {0, true, false, 1, 0x3FA0},
                 {0, true, true, 0, 0}};
    for (const Case& c : cases) {
        FamilyRom rom = pods_rom();
        rom.state(table, 0x04, 0x0542F4).record(0x25A0).record(0x3FA0, 0, 0, own_type);
        FamilyTest t(rom);
        put_byte_state_object(object, 0x04);
        t.h.ram.w8(object + slot::hit_cooldown, c.counter);
        if (c.child_pool_full) fill_child_pool();
        if (c.own_pool_full)
            for (uint32_t i = 1; i < 24; ++i) t.h.ram.w16(own_slot(i), own_type);
        auto spawned = [&] {
            uint32_t n = 0, last = 0;
            for (uint32_t i = 0; i < 32; ++i) {
                uint32_t s = child_slot(i);
                if (t.h.ram.r16(s + slot::sprite_code) == c.record && c.record) ++n, last = s;
            }
            for (uint32_t i = 1; i < 24; ++i) {
                uint32_t s = own_slot(i);
                if (t.h.ram.r16(s + slot::sprite_code) == c.record && c.record) ++n, last = s;
            }
            return std::pair<uint32_t, uint32_t>(n, last);
        };
        for (uint32_t call = 1; call <= 5; ++call) {
            run();
            uint32_t expected = c.first_call && call >= c.first_call ? call - c.first_call + 1 : 0;
            auto [n, last] = spawned();
            EXPECT_EQ(n, expected) << int(c.counter) << " call " << call;
            if (n) {
                EXPECT_EQ(t.h.ram.r16(last + slot::hit_cooldown), 8);
                EXPECT_EQ(t.h.ram.r16(last + 0x48), 64);
            }
            EXPECT_EQ(state_byte_of(object), 0x04);
        }
        EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 0x0003);
    }
}

// The targets: a hit picture for the call of the strike and the 15 after it; target 1 scores by
// the indices 2, 3, 4, 4; target 2 drops a 0x2CE0 child falling at 1.0.
TEST(StageObjects054130, TargetsShowTheirHitPictureForSixteenCalls) {
    for (bool second : {false, true}) {
        FamilyRom rom = pods_rom();
        rom.state(table, 0x04, second ? 0x0548C4 : 0x0544F6)
            .state(table, 0x08, second ? 0x0548E2 : 0x05451A)
            .record(0x2CE0);
        FamilyTest t(rom);
        put_byte_state_object(object, 0x04);
        t.h.ram.w16(object + slot::sprite_code, 0x0111);
        t.h.ram.w16(object + slot::reaction_select, 0x0222);
        run();
        EXPECT_EQ(state_byte_of(object), 0x08);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), second ? 0x0F : 0xFF);
        EXPECT_EQ(t.h.ram.r8(object + slot::flags) & 0x80, 0x80);
        if (!second) {
            EXPECT_EQ(t.h.ram.r16(object + 0x34), 2);
        }
        link_hitter(object, 2);
        t.h.ram.w8(hitter + slot::flags, 0x80);
        const uint32_t paid[4] = {2, 5, 9, 13};
        for (int strike = 0; strike < 4; ++strike) {
            run();
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0222) << strike;
            EXPECT_EQ(sounds(0x3E), uint32_t(strike + 1));
            for (int i = 0; i < 15; ++i) {
                run();
                EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0222);
            }
            EXPECT_EQ(sounds(0x3E), uint32_t(strike + 1));
            EXPECT_EQ(score_of_player_1(), second ? 0u : bcd_hundreds(paid[strike]));
            EXPECT_EQ(children(0x054F), second ? uint32_t(strike + 1) : 0u); // the drop's sprite
        }
        EXPECT_EQ(state_byte_of(object), 0x08);
        if (second) {
            uint32_t drop = child_of(0x054F);
            ASSERT_NE(drop, 0u);
            EXPECT_EQ(t.h.ram.r32(drop + slot::vel_y), 0x00010000u);
        }
        unlink_hitter(object);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0111);
    }
}

// Partners the targets ignore: classes 1, 5 and 8, flags bit 7 clear, and for target 1 a
// non-zero word +0x50 (target 2 takes that one).
TEST(StageObjects054130, TargetsIgnorePartnersThatDoNotQualify) {
    struct Case {
        uint8_t hit_class, flags;
        uint16_t reaction;
        bool struck_1, struck_2;
    } cases[] = {{1, 0x80, 0, false, false}, {5, 0x80, 0, false, false},
                 {8, 0x80, 0, false, false}, {2, 0x00, 0, false, false},
                 {2, 0x80, 0x10, false, true}, {0, 0x80, 0, true, true},
                 {7, 0x80, 0, true, true}};
    for (const Case& c : cases) {
        for (bool second : {false, true}) {
            FamilyRom rom = pods_rom();
            rom.state(table, 0x08, second ? 0x0548E2 : 0x05451A).record(0x2CE0);
            FamilyTest t(rom);
            put_byte_state_object(object, 0x08);
            t.h.ram.w16(object + 0x30, 0x0222);
            t.h.ram.w16(object + (second ? 0x32 : 0x40), 0x0111);
            t.h.ram.w16(object + 0x34, 2);
            link_hitter(object, c.hit_class);
            t.h.ram.w8(hitter + slot::flags, c.flags);
            t.h.ram.w16(hitter + slot::reaction_select, c.reaction);
            run();
            bool struck = second ? c.struck_2 : c.struck_1;
            EXPECT_EQ(sounds(0x3E), struck ? 1u : 0u) << int(c.hit_class) << second;
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), struck ? 0x0222 : 0x0111);
            EXPECT_EQ(t.h.ram.r8(object + slot::hit_cooldown), struck ? 0x0F : 0);
        }
    }
}

} // namespace
