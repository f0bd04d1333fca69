// The pods of 0x054130 on a planted state table: the set-up, hits spaced eight calls apart, the
// fall on hit n + 1, the countdown pods' flags and count, the timed pod's blow-up at expiry and
// the delayed removal.
#include "game/types/t004302/t004302.h"
#include "tests/game/types/t054130/fixture.h"
#include "tests/support/registered_call.h"

using namespace pods_test;

namespace {

constexpr uint32_t table = 0x05414A;
constexpr uint32_t piece_count = family_004302::destroyed_piece_count;

// 0x04 set-up, 0x08 the pod's hit state (planted per test), 0x0C delayed removal.
FamilyRom pod_rom(uint32_t hit_state) {
    FamilyRom r = pods_rom();
    r.state(table, 0x04, 0x054B40).state(table, 0x08, hit_state).state(table, 0x0C, 0x0549C8);
    r.record(0x2590).record(0x2720).record(0x2740);
    for (uint32_t list : {0x054BF6u, 0x054CE4u})
        r.rom.put16(list, 0x0901).put16(list + 2, 0x0902).put16(list + 4, 0);
    return r;
}

void run(int n = 1) {
    for (int i = 0; i < n; ++i) object_054130_update(object);
}

// Hit points n fall to hit n + 1; a partner on every call counts once in eight calls; the
// scoring pods sound 0x40 and pay on every hit, the countdown pods neither.
TEST(Pods054130, FallOnHitNPlusOneEightCallsApart) {
    struct Case {
        uint32_t routine;
        uint8_t hit_points;
        bool scoring;
        uint16_t end_child;
    } cases[] = {{0x054B52, 0, true, 0x2720},  {0x054B52, 2, true, 0x2720},
                 {0x054C40, 1, true, 0x2720},  {0x05496A, 2, false, 0x2740},
                 {0x0549F2, 0, false, 0x2740}, {0x054A7A, 1, false, 0x2740}};
    for (const Case& c : cases) {
        FamilyRom rom = pod_rom(c.routine);
        FamilyTest t(rom);
        put_byte_state_object(object, 0x04, 0, c.hit_points);
        run();
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0x0F);
        EXPECT_EQ(state_byte_of(object), 0x08);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 100);
        link_hitter(object, 1, 9); // any damage: one point a hit
        int hits = 0, call = 0, last = -100;
        while (state_byte_of(object) == 0x08 && call < 100) {
            uint8_t before = t.h.ram.r8(object + slot::hit_points);
            run();
            ++call;
            if (t.h.ram.r8(object + slot::hit_points) != before) {
                ++hits;
                if (hits > 1) {
                    EXPECT_EQ(call - last, 8);
                }
                last = call;
            }
        }
        EXPECT_EQ(hits, c.hit_points + 1) << c.routine;
        EXPECT_EQ(sounds(0x40), c.scoring ? hits : 0u);
        EXPECT_EQ(score_of_player_1(), c.scoring ? points * hits : 0u);
        EXPECT_EQ(children(c.end_child), 1u);
        EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 7);
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
        // The delayed removal frees the slot on the 8th call.
        unlink_hitter(object);
        run(7);
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), own_type);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), 0);
    }
}

// The five pod set-ups: each makes the pod a hitter of class 0x0F, advances and takes its draw
// key from y; the flagged one also sets bit 7 of its spawn parameter, the three coloured ones
// load their palette group (0x4004, 0x4001, 0x000D) and the others load none.
TEST(Pods054130, SetUpsMakeAHitterAndAddTheirOwnStep) {
    struct Case {
        uint32_t routine;
        uint8_t spawn_param;
        uint16_t group; // 0: no colours
    } cases[] = {{0x054B40, 0x01, 0},      {0x054C28, 0x81, 0},      {0x054950, 0x01, 0x4004},
                 {0x0549D8, 0x01, 0x4001}, {0x054A60, 0x01, 0x000D}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine);
        FamilyRom rom = pods_rom();
        rom.state(table, 0x04, c.routine);
        // List 0 of the low bank for the group word without list bits: entry j holds j.
        rom.rom.put32(0x0A1000 - 4, 0x0A2000);
        for (uint32_t j = 0; j < 0x80; ++j) rom.rom.put32(0x0A2000 + 4 * j, j);
        FamilyTest t(rom);
        put_byte_state_object(object, 0x04, 0, 3, 200, 0x0123);
        t.h.ram.w8(object + slot::spawn_param, 0x01);
        run();
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0x0F);
        EXPECT_EQ(state_byte_of(object), 0x08);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0x0123);
        EXPECT_EQ(t.h.ram.r8(object + slot::spawn_param), c.spawn_param);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 3);
        for (uint16_t g : {0x4004, 0x4001, 0x000D}) {
            EXPECT_EQ(palette_lo_shows(g), g == c.group) << std::hex << g;
        }
    }
}

// A counting pod destroyed in time sets countdown_cancel_flag to 0xFFFF and adds exactly 1 to
// destroyed_piece_count; the timed pod sets the flag only; the scoring pods touch neither.
TEST(Pods054130, CountdownPodsStopTheCountdownWhenDestroyed) {
    struct Case {
        uint32_t routine;
        uint16_t flag, count;
    } cases[] = {{0x05496A, 0xFFFF, 6}, {0x0549F2, 0xFFFF, 6}, {0x054A7A, 0xFFFF, 5},
                 {0x054B52, 0x0000, 5}, {0x054C40, 0x0000, 5}};
    for (const Case& c : cases) {
        FamilyRom rom = pod_rom(c.routine);
        FamilyTest t(rom);
        t.h.ram.w16(flow::countdown_cancel_flag, 0);
        t.h.ram.w16(flow::countdown_expired_flag, 0);
        t.h.ram.w16(piece_count, 5);
        put_byte_state_object(object, 0x08, 0, 0);
        link_hitter(object);
        run();
        EXPECT_EQ(state_byte_of(object), 0x0C) << c.routine;
        EXPECT_EQ(t.h.ram.r16(flow::countdown_cancel_flag), c.flag) << c.routine;
        EXPECT_EQ(t.h.ram.r16(piece_count), c.count) << c.routine;
    }
}

// The expired countdown blows the timed pod up at once, without a hit, without the cancel
// flag and without a reaction; the other pods ignore it.
TEST(Pods054130, TimedPodBlowsUpWhenTheCountdownHasExpired) {
    struct Case {
        uint32_t routine;
        bool blows_up;
    } cases[] = {{0x054A7A, true}, {0x0549F2, false}, {0x054B52, false}};
    for (const Case& c : cases) {
        FamilyRom rom = pod_rom(c.routine);
        FamilyTest t(rom);
        t.h.ram.w16(flow::countdown_expired_flag, 0xFFFF);
        put_byte_state_object(object, 0x08, 0, 3);
        t.h.ram.w16(object + 0x30, 20);
        t.h.ram.w16(object + slot::hit_cooldown, 2);
        run();
        EXPECT_EQ(state_byte_of(object), c.blows_up ? 0x0C : 0x08) << c.routine;
        EXPECT_EQ(children(0x2740), c.blows_up ? 1u : 0u);
        EXPECT_EQ(t.h.ram.r16(flow::countdown_cancel_flag), 0);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 3);
        if (c.blows_up) {
            EXPECT_EQ(t.h.ram.r16(object + 0x30), 20); // no reaction in this call
            EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 7);
        }
    }
}

// The timed pod blowing up at the expired countdown (0x054A7A), its 0x2740 spawn on a free pool
// and on a full one, beside the spawn timed alone: tst.w countdown_expired_flag 16, beq.s not
// taken 8; move.w #$2740,d0 8, jsr spawn_child_object 20 with no branch after it (a full pool
// only skips the object); move.w #7,$4A(a0) 16; addq.b #4,$21(a0) 16; move.w #0,$22(a0) 16;
// rts 16 = 116 either way.
TEST(Pods054130, TimedPodBlowUpTakesItsTimeWhetherOrNotItsSpawnFindsASlot) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full pool" : "free pool");
        FamilyRom rom = pod_rom(0x054A7A);
        auto board = [&] {
            ram_write16(flow::countdown_expired_flag, 0xFFFF);
            put_byte_state_object(object, 0x08, 0, 3);
            if (full) fill_child_pool();
        };
        uint64_t spawn_time = 0;
        {
            FamilyTest t(rom);
            board();
            uint32_t d0 = 0x2740, d1 = 0, a0 = object, a1 = 0, a2 = 0, a3 = 0, z = 0;
            t.h.mark();
            spawn_child_object(d0, d1, a0, a1, a2, a3, z);
            spawn_time = t.h.cycles();
        }
        FamilyTest t(rom);
        board();
        t.h.mark();
        call_registered(0x054A7A, object);
        EXPECT_EQ(t.h.cycles(), 116 + spawn_time);
        EXPECT_EQ(state_byte_of(object), 0x0C);
        EXPECT_EQ(children(0x2740), full ? 0u : 1u);
    }
}

// A pod never hit shows no reaction: the timer stays 0, flash_code is cleared on every call.
// Timer 20 after a hit's cooldown: 20 calls run the list, then the 21st only clears the flash.
TEST(Pods054130, ReactionRunsForItsTimerAndSpawnsOnEveryRestart) {
    FamilyRom rom = pod_rom(0x054B52);
    FamilyTest t(rom);
    put_byte_state_object(object, 0x08, 0, 5);
    for (int i = 0; i < 3; ++i) {
        t.h.ram.w16(object + slot::flash_code, 0x1234);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(object + 0x30), 0);
    }
    t.h.ram.w16(object + 0x30, 20);
    t.h.ram.w16(object + slot::hit_cooldown, 0xFFFF); // keeps the cooldown running
    t.h.ram.w16(object + slot::countdown, 0);
    t.h.ram.w16(object + 0x4E, 0);
    uint32_t last_restart_children = 0;
    for (int i = 0; i < 20; ++i) {
        // Hold the timer's redraw off: the cooldown never runs out in these calls.
        t.h.ram.w16(object + slot::hit_cooldown, 0xFFFF);
        uint16_t timer = t.h.ram.r16(object + 0x30);
        run();
        EXPECT_NE(t.h.ram.r16(object + 0x30), timer); // redrawn or stepped: never idle
        t.h.ram.w16(object + 0x30, uint16_t(timer - 1));
        last_restart_children = children(0x2590);
    }
    EXPECT_GT(last_restart_children, 0u);
    uint32_t child = child_of(0x2590);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(t.h.ram.r16(child + slot::y), 100 + 32);
    EXPECT_EQ(t.h.ram.r16(child + 0x48), 32);
    EXPECT_EQ(t.h.ram.r16(child + slot::hit_cooldown), 12);
    t.h.ram.w16(object + slot::flash_code, 0x1234);
    t.h.ram.w16(object + slot::hit_cooldown, 0xFFFF);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
}

} // namespace

namespace {

// Break-up 8 calls after a destruction before expiry: velocity (2.25, 2.5), +0x34 = 12, state
// 0x28 and a 0x38C0 piece with (-1.0, 3.25); after expiry no piece. The flight: vel_y 2.5 is
// 0.53125 after 7 calls, -0.125 after 8, -3.6875 after 12; the 13th clears both and advances.
TEST(Pods054130, BreakUpAndDebrisFlight) {
    for (uint16_t expired : {0x0000, 0xFFFF}) {
        FamilyRom rom = pods_rom();
        rom.state(table, 0x24, 0x054ADA).state(table, 0x28, 0x054858).record(0x38C0);
        rom.rom.put16(0x054894, 0x0A01).put16(0x054896, 0);
        FamilyTest t(rom);
        t.h.ram.w16(flow::countdown_expired_flag, expired);
        put_byte_state_object(object, 0x24);
        t.h.ram.w16(object + slot::hit_cooldown, 7);
        object_054130_update(object);
        for (int i = 0; i < 6; ++i) object_054130_update(object);
        EXPECT_EQ(state_byte_of(object), 0x24);
        object_054130_update(object);
        EXPECT_EQ(state_byte_of(object), 0x28);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0x00024000u);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0x00028000u);
        EXPECT_EQ(t.h.ram.r16(object + 0x34), 12);
        uint32_t piece = child_of(0x38C0);
        if (expired) {
            EXPECT_EQ(piece, 0u);
        } else {
            ASSERT_NE(piece, 0u);
            EXPECT_EQ(t.h.ram.r32(piece + slot::vel_x), 0xFFFF0000u);
            EXPECT_EQ(t.h.ram.r32(piece + slot::vel_y), 0x00034000u);
            EXPECT_EQ(t.h.ram.r16(piece + 0x34), 12);
        }
        const uint32_t after[13] = {0x28000, 0x26800, 0x23800, 0x1F000, 0x19000, 0x11800,
                                    0x08800, 0xFFFFE000, 0xFFFF2000, 0xFFFE4800, 0xFFFD5800,
                                    0xFFFC5000, 0};
        for (int i = 0; i < 13; ++i) {
            object_054130_update(object);
            EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), after[i]) << i;
        }
        EXPECT_EQ(state_byte_of(object), 0x2C);
        EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0x0A);
    }
}

} // namespace

namespace {

// The debris' last state plays its list (frame time 7) and, in the call where the list ends,
// hides and frees the slot; until then it stays with the list's frames.
TEST(Pods054130, DebrisFinishFreesTheSlotWhenItsListEnds) {
    FamilyRom rom = pods_rom();
    rom.state(table, 0x2C, 0x05489A);
    rom.rom.put16(0x0548B2, 0x0B01).put16(0x0548B4, 0x0B02).put16(0x0548B6, 0);
    FamilyTest t(rom);
    put_byte_state_object(object, 0x2C);
    bool shown_first = false, shown_second = false;
    uint16_t before_end = 0;
    int calls = 0;
    while (calls < 40 && t.h.ram.r16(object + slot::handler_id) == own_type) {
        before_end = t.h.ram.r16(object + slot::sprite_code);
        object_054130_update(object);
        ++calls;
        shown_first |= t.h.ram.r16(object + slot::sprite_code) == 0x0B01;
        shown_second |= t.h.ram.r16(object + slot::sprite_code) == 0x0B02;
    }
    EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), 0);
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0xFFF);
    EXPECT_TRUE(shown_first);
    EXPECT_TRUE(shown_second);
    // Freed in the call that met the list's end: the last frame before it, the list restarted.
    EXPECT_EQ(before_end, 0x0B02);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0B01);
    EXPECT_EQ(t.h.ram.r8(object + 0x4F), 2);
}

} // namespace
