// Pick-up motion and lifetime: the release through the shared path counters, the two arcs
// with the movement pass, the rest, the sprite steps and the lifetime steps of the six types.
#include "tests/game/types/t01b998/pickup_fixture.h"

using namespace pickup_test;

namespace {

constexpr uint32_t phase = 0x11, lifetime = 0x20, arc_end = 0x38, path_number = 0x3A;
constexpr uint32_t drop = 0x48, selector = 0x4A, rest_level = 0x4C;

TEST(PickupMotion, TossedItemRisesFallsBouncesAndRestsOnTheFifthCallAfterTheArc) {
    PickupRom rom;
    PickupTest t(rom);
    // Path 2 (the fresh counter steps to 2): vel_x 2, depth 5, so the arc ends 5 below.
    put_item(item, time_id, 300, 500);
    t.h.ram.w8(item + 0x10, 0x10);
    t.frame(); // the release
    EXPECT_EQ(t.h.ram.r8(item + phase), 4);
    EXPECT_EQ(t.h.ram.r16(item + path_number), 2);
    EXPECT_EQ(t.h.ram.r16(item + arc_end), 495);
    EXPECT_EQ(t.h.ram.r16(item + lifetime), 191) << "set to 192 and counted in the same call";
    // The first arc from the release position.
    const int rise[] = {4, 7, 9, 10, 10, 9, 7, 4, 0, -5};
    EXPECT_EQ(int16_t(t.h.ram.r16(item + slot::y) - 500), rise[0]);
    for (int k = 1; k < 10; ++k) {
        t.frame();
        EXPECT_EQ(int16_t(t.h.ram.r16(item + slot::y) - 500), rise[k]) << "call " << k + 1;
        EXPECT_EQ(t.h.ram.r8(item + phase), 4) << "call " << k + 1;
    }
    // Call 11 finds y at the arc end: the bounce starts from there.
    t.frame();
    EXPECT_EQ(t.h.ram.r8(item + phase), 8);
    EXPECT_EQ(t.h.ram.r16(item + rest_level), 495);
    EXPECT_EQ(t.h.ram.r8(item + 0x10) & 0x10, 0) << "drawing-pass bit cleared";
    const int bounce[] = {2, 3, 3, 2, 0};
    EXPECT_EQ(t.h.ram.r16(item + slot::y) - 495, bounce[0]);
    for (int k = 1; k < 5; ++k) {
        t.frame();
        EXPECT_EQ(t.h.ram.r16(item + slot::y) - 495, bounce[k]);
        EXPECT_EQ(t.h.ram.r8(item + phase), 8);
    }
    t.frame(); // the fifth call after the one that ended the arc: at rest
    EXPECT_EQ(t.h.ram.r8(item + phase), 12);
    EXPECT_EQ(t.h.ram.r16(item + slot::y), 495);
    EXPECT_EQ(t.h.ram.r32(item + slot::vel_x), 0u);
    EXPECT_EQ(t.h.ram.r32(item + slot::vel_y), 0u);
    EXPECT_EQ(t.h.ram.r8(item + slot::flags), 0x0E) << "bits 1-3 flipped";
    EXPECT_EQ(t.h.ram.r16(item + slot::x), 300 + 2 * 15) << "vel_x 2 through fifteen movements";
    t.frame();
    EXPECT_EQ(t.h.ram.r16(item + slot::y), 495) << "held at rest";
}

TEST(PickupMotion, ArcEndsAtItsFirstCallOnlyWhenDepthAndDropReachMinusFour) {
    struct Case {
        uint16_t depth, drop;
        uint8_t phase_after_call_2;
    } cases[] = {{0xFFFC, 0, 8}, {0xFFFE, 0xFFFE, 8}, {0xFFFD, 0, 4}, {0, 0xFFFD, 4}};
    for (const Case& c : cases) {
        PickupRom rom;
        rom.path(2, 0, c.depth);
        PickupTest t(rom);
        put_item(item, stock_id, 300, 500);
        t.h.ram.w16(item + drop, c.drop);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(item + 0x30), c.drop) << "drop offset copied at release";
        t.frame();
        EXPECT_EQ(t.h.ram.r8(item + phase), c.phase_after_call_2) << c.depth << " " << c.drop;
    }
}

TEST(PickupMotion, CountersAreSharedAndTheRandomReleaseTakesTheValueBeforeItsStep) {
    PickupRom rom;
    PickupTest t(rom);
    // Three items in one frame on selector 0: two plain releases and a random one (counter
    // table b names the same counter).
    put_item(pool_first, stock_id, 100, 500);
    put_item(pool_first + 0x60, points_id, 100, 500);
    put_item(pool_first + 0xC0, arm_id, 100, 500);
    t.frame();
    // Counter 0 -> 2 (plain, takes 2), 2 -> 4 (random, takes 2), 4 -> 6 (plain, takes 6).
    EXPECT_EQ(t.h.ram.r16(counter_0), 6);
    EXPECT_EQ(t.h.ram.r16(pool_first + path_number), 2);
    EXPECT_EQ(t.h.ram.r16(pool_first + 0x60 + path_number), 2);
    EXPECT_EQ(t.h.ram.r16(pool_first + 0xC0 + path_number), 4);
    EXPECT_EQ(t.h.ram.r16(counter_1), 0) << "the other selector's counter is untouched";

}

TEST(PickupMotion, RandomReleaseAtTheLastCounterValueWrapsTheCounter) {
    PickupRom rom;
    PickupTest t(rom);
    put_item(item, points_id, 100, 500);
    t.h.ram.w16(counter_0, 0x1E);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(counter_0), 0) << "0x1E + 2 masked with 0x1E";
    EXPECT_EQ(t.h.ram.r16(item + path_number), 16) << "word 15 of the order list";
}

TEST(PickupMotion, RandomReleasePicksASpriteNeighbourAndScattersOnlyWhereFlagged) {
    struct Case {
        uint8_t flag;
        uint16_t seed_steps; // random_step calls in the release
    } cases[] = {{0, 1}, {1, 2}};
    for (const Case& c : cases) {
        PickupRom rom;
        rom.rom.put8(0x01BAE0 + 1, c.flag); // selector 4 reads flag byte 1
        for (uint32_t k = 0; k < 8; ++k) rom.rom.put32(0x01BAC0 + 4 * k, 0x100 * (k + 1));
        PickupTest t(rom);
        put_item(item, points_id, 100, 500);
        t.h.ram.w16(item + selector, 4);
        t.h.ram.w16(item + slot::sprite_code, 0x200);
        t.h.ram.w16(core::random_seed, 0x1234);
        t.frame();
        uint16_t r1 = uint16_t(0x1234 - 0x61D7);
        uint16_t r2 = uint16_t(r1 - 0x61D7);
        EXPECT_EQ(t.h.ram.r16(core::random_seed), c.seed_steps == 1 ? r1 : r2);
        EXPECT_EQ(t.h.ram.r16(item + slot::sprite_code), 0x200 + (r1 & 3));
        EXPECT_EQ(t.h.ram.r16(counter_1), 2);
        uint32_t vel_x = 1u << 16; // path 1: entry 0 of the order list
        if (c.flag) vel_x += 0x100 * ((r2 & 0x1C) / 4 + 1);
        EXPECT_EQ(t.h.ram.r32(item + slot::vel_x), vel_x) << int(c.flag);
    }
}

TEST(PickupMotion, SpriteStepsCycleTheirCodes) {
    struct Case {
        uint16_t type, code, after;
    } cases[] = {
        {arm_id, 0x103, 0x100},   {arm_id, 0x101, 0x102},   {stock_id, 0x7F3, 0x7F4},
        {stock_id, 0x7F4, 0x7F2}, {stock_id, 0x900, 0x7F2}, {stock_id, 0x100, 0x101},
        {time_id, 0x593, 0x590},  {time_id, 0x591, 0x592},  {shake_id, 0x59F, 0x59C},
        {shake_id, 0x59D, 0x59E}, {weapon_id, 0x123, 0x123}, {points_id, 0x123, 0x123},
    };
    for (const Case& c : cases) {
        PickupRom rom;
        for (uint32_t k = 0; k < 6; ++k) rom.phases(k, 0, 0, 0, 0); // no phase routine
        PickupTest t(rom);
        put_item(item, c.type, 100, 500);
        t.h.ram.w16(item + slot::sprite_code, c.code);
        t.h.ram.w16(item + lifetime, 100);
        t.h.ram.w16(pickup::pickup_cleared_word, 0x5555);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(item + slot::sprite_code), c.after)
            << std::hex << c.type << " " << c.code;
        EXPECT_EQ(t.h.ram.r16(item + lifetime), 99) << "the lifetime step ran";
        EXPECT_EQ(t.h.ram.r16(pickup::pickup_cleared_word), c.type == arm_id ? 0 : 0x5555);
    }
}

// Items whose arcs name no routine stay in flight after the release.
TEST(PickupMotion, InFlightOnlyTheTwoPlainLifetimeTypesBlinkFromCall193AndGoOn217) {
    struct Case {
        uint16_t type;
        bool expires;
    } cases[] = {{weapon_id, true}, {points_id, true}, {arm_id, false},
                 {stock_id, false}, {time_id, false},  {shake_id, false}};
    for (const Case& c : cases) {
        PickupRom rom;
        for (uint32_t k = 0; k < 6; ++k)
            rom.phases(k, k == 1 ? 0x01BB14 : k == 2 ? 0x01BBEA : 0x01B9AC, 0, 0, 0);
        PickupTest t(rom);
        put_item(item, c.type, 100, 500);
        for (int call = 1; call <= 300; ++call) {
            t.frame();
            bool blinking = (t.h.ram.r8(item + 0x10) & 0x20) != 0;
            uint16_t id = t.h.ram.r16(item + slot::handler_id);
            if (!c.expires) {
                ASSERT_FALSE(blinking) << c.type << " call " << call;
                ASSERT_EQ(id, c.type) << "call " << call;
                continue;
            }
            ASSERT_EQ(blinking, call >= 193) << c.type << " call " << call;
            ASSERT_EQ(id, call >= 217 ? 0 : c.type) << c.type << " call " << call;
            if (call >= 217) break;
        }
        EXPECT_EQ(t.h.ram.r8(item + phase), 4) << "never left the first arc";
    }
}

TEST(PickupMotion, RestOnlyTypesBlinkAndExpireAtRest) {
    PickupRom rom;
    for (uint32_t k = 0; k < 6; ++k) rom.phases(k, 0, 0, 0, 0);
    // At rest with lifetime 0: blinks from the next call, freed on the 25th.
    PickupTest t(rom);
    put_item(item, time_id, 100, 500, 12);
    for (int call = 1; call <= 25; ++call) {
        t.frame();
        ASSERT_TRUE(t.h.ram.r8(item + 0x10) & 0x20) << call;
        ASSERT_EQ(t.h.ram.r16(item + slot::handler_id), call == 25 ? 0 : time_id) << call;
    }
}

TEST(PickupMotion, ComingToRestWithTheLifetimeRunOutFreesTheItemInThatCall) {
    PickupRom rom;
    PickupTest t(rom);
    put_item(item, stock_id, 100, 500, 8);
    t.h.ram.w16(item + rest_level, 500);
    t.h.ram.w16(item + lifetime, 0xFFE0);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(item + slot::handler_id), 0);
    EXPECT_EQ(t.h.ram.r8(item + phase), 12);
    EXPECT_TRUE(t.h.ram.r8(item + 0x10) & 0x20);
}

TEST(PickupMotion, UnknownPhaseRoutineRunsNothingButTheStepsStillRun) {
    PickupRom rom;
    rom.phases(3, 0x01BA0E, 0x01BCEE, 0x01BA3C, 0x01BCB2); // release names another rest routine
    rom.phases(4, 0x01BB14, 0x01BA0E, 0x01BA3C, 0x01BCEE); // random release: not known to 0x01BCD0
    PickupTest t(rom);
    put_item(pool_first, stock_id, 100, 500, 4);       // phase 4 names 0x01BCEE
    put_item(pool_first + 0x60, time_id, 100, 500, 0); // phase 0 names 0x01BB14
    t.h.ram.w16(pool_first + slot::sprite_code, 0x7F2);
    t.h.ram.w16(pool_first + 0x60 + slot::sprite_code, 0x590);
    t.h.ram.w16(flow::time_left, 0x0050);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(flow::time_left), 0x0050);
    EXPECT_EQ(t.h.ram.r8(pool_first + 0x60 + phase), 0);
    EXPECT_EQ(t.h.ram.r16(counter_0), 0);
    EXPECT_EQ(t.h.ram.r16(pool_first + slot::sprite_code), 0x7F3);
    EXPECT_EQ(t.h.ram.r16(pool_first + 0x60 + slot::sprite_code), 0x591);
    EXPECT_EQ(t.h.ram.r16(pool_first + lifetime), 0xFFFF);
}

// The rest-only lifetime step blinks and frees only while the phase byte less 12 is not negative:
// the sign of the byte difference decides, so the bytes 0x80 to 0x8B, whose difference from 12 has
// its sign bit clear, count as well, and 0x8C and up do not.
TEST(PickupMotion, RestOnlyLifetimeTestsTheSignOfThePhaseLessTwelve) {
    struct Case {
        uint8_t phase;
        bool counts; // blinks at lifetime -1 and is freed at -25
    } cases[] = {{0, false},   {4, false},    {8, false},    {12, true},   {16, true},
                 {0x7C, true}, {0x80, true},  {0x8B, true},  {0x8C, false}, {0xFC, false}};
    for (const Case& c : cases) {
        for (uint16_t start : {uint16_t(0), uint16_t(0xFFE8)}) {
            PickupRom rom;
            for (uint32_t k = 0; k < 6; ++k) rom.phases(k, 0, 0, 0, 0);
            PickupTest t(rom);
            put_item(item, time_id, 100, 500, c.phase);
            t.h.ram.w16(item + lifetime, start);
            t.frame();
            int phase = c.phase;
            EXPECT_EQ(t.h.ram.r16(item + lifetime), uint16_t(start - 1)) << phase;
            EXPECT_EQ((t.h.ram.r8(item + 0x10) & 0x20) != 0, c.counts)
                << phase << " from " << start;
            bool freed = c.counts && start == 0xFFE8;
            EXPECT_EQ(t.h.ram.r16(item + slot::handler_id), freed ? 0 : time_id)
                << phase << " from " << start;
        }
    }
}

} // namespace
