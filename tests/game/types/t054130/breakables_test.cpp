// The breakables of 0x054130 on a planted state table: the set-ups with their pieces (retried
// while the pool is full), the hit allowance, the hits of classes 2 and 3 with their rising
// scores, the halving of the piece's byte, the colour step on every fourth call with the damage
// colours, and the settle back to the rest y while the break animation plays.
#include <algorithm>

#include "tests/game/types/t054130/fixture.h"

using namespace pods_test;

namespace {

constexpr uint32_t table = 0x05414A;
constexpr uint16_t list_groups[3] = {0x4010, 0x4014, 0x4018};

struct Kind {
    uint32_t setup, take_hit, settle, colour_table, break_list;
    uint16_t setup_group; // the group of the set-up's palette list, 0 for none
    uint16_t damage[3];   // damage colours, 0 for none
};
const Kind kinds[3] = {
    {0x054326, 0x05437C, 0x05449C, 0x05447E, 0x0544D6, 0x4001, {0x8037, 0x8034, 0x8031}},
    {0x05459A, 0x0545E8, 0x054708, 0x0546EA, 0x054742, 0x4002, {0x802D, 0x802A, 0x8027}},
    {0x054762, 0x054782, 0x054802, 0, 0x054838, 0, {0, 0, 0}}};

// 0x04 set-up, 0x08 hit state, 0x0C settle of `k`; a 30-step break list; the piece record
// 0x38F0 offset by (8, -4).
FamilyRom breakable_rom(const Kind& k) {
    FamilyRom r = pods_rom();
    r.state(table, 0x04, k.setup).state(table, 0x08, k.take_hit).state(table, 0x0C, k.settle);
    r.record(0x38F0, 8, uint16_t(-4)).record(0x2F60);
    r.rom.put16(0x054374, 0x4001).put16(0x054376, 0);
    r.rom.put16(0x0545E0, 0x4002).put16(0x0545E2, 0);
    for (uint32_t t : {0x05447Eu, 0x0546EAu})
        for (uint32_t i = 0; i < 3; ++i) {
            uint32_t list = 0x0A4000 + 4 * i;
            r.rom.put32(t + 4 * i, list).put16(list, list_groups[i]).put16(list + 2, 0);
        }
    for (uint32_t i = 0; i < 30; ++i) r.rom.put16(k.break_list + 2 * i, uint16_t(0x0C00 + i));
    r.rom.put16(k.break_list + 60, 0);
    return r;
}

void run(int n = 1) {
    for (int i = 0; i < n; ++i) object_054130_update(object);
}


TEST(Breakables054130, SetUpsLinkTheirPieceAndRetryWhileThePoolIsFull) {
    for (int i = 0; i < 2; ++i) {
        const Kind& k = kinds[i];
        FamilyRom rom = breakable_rom(k);
        FamilyTest t(rom);
        put_byte_state_object(object, 0x04, 0, 9, 200, 100);
        t.h.ram.w8(object + 0x25, 7);
        fill_child_pool();
        run(2);
        EXPECT_EQ(state_byte_of(object), 0x04);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 9);
        t.h.ram.w16(child_slot(31), 0);
        run();
        EXPECT_EQ(state_byte_of(object), 0x08);
        uint32_t piece = child_slot(31);
        ASSERT_EQ(t.h.ram.r16(piece + slot::sprite_code), 0x38F0);
        EXPECT_EQ(t.h.ram.r32(object + slot::link), piece);
        EXPECT_EQ(t.h.ram.r8(piece + 0x45), 0x08);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 2);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0x0C);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0x0FFF);
        EXPECT_TRUE(palette_lo_shows(k.setup_group));
        if (i == 0) {
            EXPECT_EQ(t.h.ram.r16(piece + slot::x), 4812);
            EXPECT_EQ(t.h.ram.r16(piece + slot::y), 936);
            EXPECT_EQ(t.h.ram.r16(piece + slot::state), 0x002C);
            EXPECT_EQ(t.h.ram.r16(piece + slot::reaction_select), 0xC030);
            EXPECT_EQ(t.h.ram.r8(object + 0x25), 7);
        } else {
            EXPECT_EQ(t.h.ram.r16(piece + slot::x), 208);
            EXPECT_EQ(t.h.ram.r16(piece + slot::y), 96);
            EXPECT_EQ(t.h.ram.r16(piece + slot::state), 0x001C);
            EXPECT_EQ(t.h.ram.r8(piece + slot::spawn_param) & 1, 1);
            EXPECT_EQ(t.h.ram.r8(object + 0x25), 0);
        }
    }
    FamilyRom rom = breakable_rom(kinds[2]);
    FamilyTest t(rom);
    put_byte_state_object(object, 0x04);
    t.h.ram.w8(object + 0x25, 7);
    run();
    EXPECT_EQ(state_byte_of(object), 0x08);
    EXPECT_EQ(t.h.ram.r8(object + slot::flags), slot_flag::drawn | 0x02);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0x0C);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0057);
    EXPECT_EQ(t.h.ram.r8(object + 0x25), 0);
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0x0FFF);
}

// Breakables 1 and 2 with 2 hit points fall to the third hit: scores by index 3, 4, 5, a 0x2F60
// 48 pixels below on every hit, the piece's byte halved each time; then out of the hit checks
// and 24 pixels up.
TEST(Breakables054130, ThirdHitBreaksThemWithRisingScores) {
    for (int i = 0; i < 2; ++i) {
        FamilyRom rom = breakable_rom(kinds[i]);
        FamilyTest t(rom);
        put_byte_state_object(object, 0x04, 0, 0, 200, 1000);
        run();
        uint32_t piece = t.h.ram.r32(object + slot::link);
        t.h.ram.w8(piece + 0x45, 0xF0);
        t.h.ram.w8(object + 0x25, 10);
        link_hitter(object, 2 + i);
        const uint32_t paid[3] = {3, 7, 12};
        const uint8_t halves[3] = {0x78, 0x3C, 0x1E};
        for (int hit = 0; hit < 3; ++hit) {
            EXPECT_EQ(state_byte_of(object), 0x08);
            run();
            EXPECT_EQ(score_of_player_1(), bcd_hundreds(paid[hit])) << i << " hit " << hit;
            EXPECT_EQ(t.h.ram.r8(piece + 0x45), halves[hit]);
            EXPECT_EQ(children(0x2F60), uint32_t(hit + 1));
            EXPECT_EQ(sounds(0x62), uint32_t(hit + 1));
            EXPECT_EQ(t.h.ram.r8(object + 0x25), 10 - hit - 1);
        }
        EXPECT_EQ(t.h.ram.r16(child_of(0x2F60) + slot::y), 1048);
        EXPECT_EQ(state_byte_of(object), 0x0C);
        EXPECT_EQ(t.h.ram.r8(object + slot::flags), 0);
        EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0x40);
        EXPECT_EQ(t.h.ram.r16(object + 0x38), 1000);
        EXPECT_EQ(t.h.ram.r16(object + slot::y), 976);
    }
}

// Breakable 3 scores by index 1, 2, 3, 4, then 5 for every later hit; its 0x2F60 comes only
// with the destroying hit.
TEST(Breakables054130, BreakableThreeScoresUpToFiveAndSpawnsOnlyWhenBroken) {
    FamilyRom rom = breakable_rom(kinds[2]);
    FamilyTest t(rom);
    put_byte_state_object(object, 0x08, 0, 5);
    t.h.ram.w8(object + 0x25, 10);
    link_hitter(object, 3);
    const uint32_t paid[6] = {1, 3, 6, 10, 15, 20};
    for (int hit = 0; hit < 6; ++hit) {
        run();
        EXPECT_EQ(score_of_player_1(), bcd_hundreds(paid[hit])) << hit;
        EXPECT_EQ(children(0x2F60), hit == 5 ? 1u : 0u);
    }
    EXPECT_EQ(state_byte_of(object), 0x0C);
    EXPECT_EQ(t.h.ram.r16(object + 0x38), 100);
    EXPECT_EQ(t.h.ram.r16(object + slot::y), 76);
}

// Each partner uses one unit of the allowance, whatever its class; with none left nothing is
// damaged.
TEST(Breakables054130, HitAllowanceLimitsTheHits) {
    struct Case {
        int kind;
        uint8_t allowance, first_class;
    } cases[] = {{0, 0, 2}, {0, 5, 1}, {2, 0, 3}, {2, 5, 1}};
    for (const Case& c : cases) {
        FamilyRom rom = breakable_rom(kinds[c.kind]);
        FamilyTest t(rom);
        put_byte_state_object(object, 0x08, 0, 2);
        t.h.ram.w8(object + 0x25, c.allowance);
        link_hitter(object, c.first_class);
        run(5);
        EXPECT_EQ(t.h.ram.r8(object + 0x25), 0);
        link_hitter(object, 2);
        run(3);
        EXPECT_EQ(t.h.ram.r8(object + 0x25), 0);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 2) << c.kind << int(c.allowance);
        EXPECT_EQ(sounds(0x62), 0u);
        EXPECT_EQ(score_of_player_1(), 0u);
        EXPECT_EQ(state_byte_of(object), 0x08);
    }
}

// The colour step acts on every fourth call with the next of the three lists; 2 hit points show
// no damage colour, 1 the first, 0 the first two, a spent breakable all three.
TEST(Breakables054130, ColourStepEveryFourthCallWithDamageColours) {
    struct Case {
        uint8_t hit_points;
        int shown;
    } cases[] = {{2, 0}, {1, 1}, {0, 2}, {0xFF, 3}};
    for (int i = 0; i < 2; ++i) {
        const Kind& k = kinds[i];
        for (const Case& c : cases) {
            FamilyRom rom = breakable_rom(k);
            FamilyTest t(rom);
            put_byte_state_object(object, 0x08, 0, c.hit_points);
            for (int step = 0; step < 4; ++step) {
                clear_palette();
                run();
                EXPECT_TRUE(palette_lo_shows(list_groups[step % 3])) << i << " step " << step;
                for (int d = 0; d < 3; ++d)
                    EXPECT_EQ(palette_lo_shows(k.damage[d]), d < c.shown) << int(c.hit_points);
                clear_palette();
                run(3);
                for (uint16_t g : list_groups) EXPECT_FALSE(palette_lo_shows(g));
            }
        }
    }
}

// Settle: destroyed at y 1000 it is at 976; each call moves it one pixel back, never past 1000;
// when the break animation wraps: sprite 0x0EB6, attribute 0, no flash, the next state.
TEST(Breakables054130, SettleBackToTheRestPositionWhileTheBreakAnimationPlays) {
    for (const Kind& k : kinds) {
        FamilyRom rom = breakable_rom(k);
        FamilyTest t(rom);
        put_byte_state_object(object, 0x08, 0, 0, 200, 1000);
        t.h.ram.w8(object + 0x25, 1);
        link_hitter(object, 2);
        run();
        unlink_hitter(object);
        ASSERT_EQ(state_byte_of(object), 0x0C);
        EXPECT_EQ(t.h.ram.r16(object + slot::y), 976);
        for (int call = 1; call <= 30; ++call) {
            run();
            EXPECT_EQ(t.h.ram.r16(object + slot::y), std::min(976 + call, 1000)) << call;
            EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0x4FFF);
            EXPECT_EQ(state_byte_of(object), 0x0C);
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0C00 + call - 1);
        }
        t.h.ram.w16(object + slot::flash_code, 0x1234);
        run();
        EXPECT_EQ(state_byte_of(object), 0x10);
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0EB6);
        EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::y), 1000);
    }
}

} // namespace
