// The breakable obstacle 0x05CD68 on a planted state table: the set-ups of both kinds with their
// pieces, footprints and saved hit points, a failed second spawn that leaves nothing behind, the
// release on hit n + 1 with the saved hit points handed on, the removal on the eighth run, the
// event goal and the suspended hits, the hit animation and the handler's draw key.
#include "tests/game/types/t0598c2/fixture.h"

using namespace composite_test;

namespace {

constexpr uint32_t table = 0x05CD84;
constexpr uint16_t main_type = 0x04EC;

CompositeRom obstacle_rom(uint16_t child_count = 32) {
    CompositeRom r(child_count);
    const std::pair<uint16_t, uint32_t> states[] = {
        {0x00, 0x05CD82}, {0x04, 0x05CE34}, {0x08, 0x05CEC0}, {0x0C, 0x05D05E},
        {0x10, 0x05D244}, {0x14, 0x05D2D0}, {0x18, 0x05D39A}, {0x1C, 0x004BFC},
        {0x20, 0x05CE36}, {0x40, 0x05D0E0}, {0x44, 0x05D206}, {0x50, 0x05D16E},
        {0x54, 0x05D35C}, {0x58, 0x05D0E0}, {0x5C, 0x05D35C}, {0x60, 0x05D16E},
        {0x64, 0x05D412}, {0x90, 0x05CF42}, {0x94, 0x05CFBA}, {0x98, 0x05CFFE},
        {0xA0, 0x05CF42}, {0xA4, 0x05CFBA}, {0xA8, 0x05D02E},
    };
    for (auto [s, routine] : states) r.at(table, s, routine);
    r.record(0x3D60, 2, 3).record(0x3A20, 1, 2).record(0x2710, 0, 4).record(0x2940, 0, 8);
    // The hit animation: two frames.
    r.rom.put16(0x05CFF0, 0x1100).put16(0x05CFF2, 0x1101).put16(0x05CFF4, 0);
    return r;
}

void run(int n = 1) {
    for (int i = 0; i < n; ++i) object_05CD68_update(object);
}

void put_obstacle(uint16_t state, uint8_t hit_points) {
    put_object(object, state, hit_points, 200, 100);
    ram_write8(object + slot::spawn_param, 0x12);
    ram_write8(object + slot::cull_margin, 0x30);
}

uint32_t main_piece() { return ram_read32(object + slot::link); }

// The fixed set-ups: the companion 21 pixels out and 20 up from where its record puts it, the
// main piece 13 out and 8 up, the footprint, the saved hit points and the hit phase.
TEST(BreakableObstacle, FixedSetUpsPlaceTheCompanionAndTheMainPiece) {
    struct Case {
        uint16_t state;
        int side;
        uint16_t companion_sprite, next;
    } cases[] = {{0x04, 1, 0x12F0, 0x90}, {0x08, -1, 0x12E0, 0xA0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CompositeRom rom = obstacle_rom();
        FamilyTest t(rom);
        put_obstacle(c.state, 3);
        run();
        uint32_t companion = linked_in_state(object, 0x98);
        ASSERT_NE(companion, 0u);
        EXPECT_EQ(t.h.ram.r32(companion + slot::x), uint32_t(202 + 21 * c.side) << 16);
        EXPECT_EQ(t.h.ram.r32(companion + slot::y), uint32_t(103 - 20) << 16);
        EXPECT_EQ(t.h.ram.r16(companion + slot::sprite_code), c.companion_sprite);
        EXPECT_EQ(t.h.ram.r16(companion + 0x30), c.companion_sprite);
        uint32_t m = main_piece();
        ASSERT_NE(m, 0u);
        EXPECT_NE(m, companion);
        EXPECT_EQ(t.h.ram.r32(m + slot::x), uint32_t(201 + 13 * c.side) << 16);
        EXPECT_EQ(t.h.ram.r32(m + slot::y), uint32_t(102 - 8) << 16);
        EXPECT_EQ(t.h.ram.r8(m + slot::spawn_param), 0x12);
        EXPECT_EQ(t.h.ram.r8(m + slot::sprite_attr), 0x08);
        EXPECT_EQ(t.h.ram.r8(m + slot::cull_margin), 0x30);
        EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), 0x103B);
        EXPECT_TRUE(stamped_at(200, 100));
        EXPECT_EQ(t.h.ram.r8(object + 0x4C), 3);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.next);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 100);
    }
}

// The knock-back set-ups: the second piece in +0x44 and the main piece in the link, each moved
// by its y offset; the home point, word +0x48, the saved hit points, the footprint and the next
// state. Two of them wait until the obstacle has been drawn.
TEST(BreakableObstacle, KnockBackSetUpsPlaceTwoPiecesAndTakeTheirHome) {
    struct Case {
        uint16_t state;
        bool waits;
        int second_dy;
        uint16_t second_sprite;
        int main_dy;
        uint16_t main_sprite, word48, next;
    } cases[] = {
        {0x0C, false, 16, 0x1030, -24, 0x1039, 0x5555, 0x40},
        {0x10, true, 0, 0x1036, -12, 0x103D, 0x40, 0x50},
        {0x14, true, 0, 0x1036, -12, 0x103D, 0x48, 0x58},
        {0x18, false, 0, 0x1038, -12, 0x11EE, 0x08, 0x60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CompositeRom rom = obstacle_rom();
        FamilyTest t(rom);
        put_obstacle(c.state, 5);
        t.h.ram.w16(object + 0x48, 0x5555);
        if (c.waits) {
            t.h.ram.w8(object + slot::flags, 0);
            run(2);
            EXPECT_EQ(t.h.ram.r16(object + slot::state), c.state);
            EXPECT_EQ(live_slots(), 1u);
            t.h.ram.w8(object + slot::flags, slot_flag::drawn);
        }
        run();
        uint32_t second = t.h.ram.r32(object + 0x44), m = main_piece();
        ASSERT_NE(second, 0u);
        ASSERT_NE(m, 0u);
        EXPECT_NE(second, m);
        EXPECT_EQ(t.h.ram.r32(second + slot::y), uint32_t(102 + c.second_dy) << 16);
        EXPECT_EQ(t.h.ram.r16(second + slot::sprite_code), c.second_sprite);
        EXPECT_EQ(t.h.ram.r32(m + slot::y), uint32_t(102 + c.main_dy) << 16);
        EXPECT_EQ(t.h.ram.r16(m + slot::sprite_code), c.main_sprite);
        for (uint32_t p : {second, m}) {
            EXPECT_EQ(t.h.ram.r32(p + slot::x), 201u << 16);
            EXPECT_EQ(t.h.ram.r8(p + slot::sprite_attr), 0x08);
            EXPECT_EQ(t.h.ram.r8(p + slot::cull_margin), 0x30);
        }
        EXPECT_EQ(t.h.ram.r32(object + slot::target_x), 200u << 16);
        EXPECT_EQ(t.h.ram.r32(object + slot::target_y), 100u << 16);
        EXPECT_EQ(t.h.ram.r16(object + 0x48), c.word48);
        EXPECT_EQ(t.h.ram.r8(object + 0x4C), 5);
        EXPECT_TRUE(stamped_at(200, 100));
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.next);
    }
}

// With room for one piece only, a set-up frees the piece it made and keeps its state; once a
// second slot is free the next run makes both. With no room at all nothing is written.
TEST(BreakableObstacle, SetUpWhoseSecondSpawnFailsLeavesNothingBehind) {
    for (uint16_t state : {0x04, 0x08, 0x0C, 0x18}) {
        SCOPED_TRACE(state);
        CompositeRom rom = obstacle_rom(2);
        FamilyTest t(rom);
        put_obstacle(state, 1);
        t.h.ram.w16(child_slot(1), child_type);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::state), state);
        EXPECT_EQ(live_slots(), 2u);
        EXPECT_EQ(t.h.ram.r32(object + slot::link), 0u);
        EXPECT_FALSE(stamped_at(200, 100));
        t.h.ram.w16(child_slot(0), child_type);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::state), state);
        EXPECT_EQ(live_slots(), 3u);
        t.h.ram.w16(child_slot(0), 0);
        t.h.ram.w16(child_slot(1), 0);
        run();
        EXPECT_NE(t.h.ram.r16(object + slot::state), state);
        EXPECT_EQ(live_slots(), 3u);
    }
}

// An obstacle with n hit points releases on its (n + 1)-th accepted hit: the debris child at
// its offset, the 0x2940 child with the hit points saved at set-up; eight runs later the main
// piece is an object of the type 0x04EC in state 4, the footprint is gone, the second piece of
// the knock-back kind is freed, and so is the obstacle.
TEST(BreakableObstacle, ReleasesOnHitNPlusOneAndIsRemovedOnTheEighthRun) {
    struct Case {
        uint16_t setup;
        uint8_t hit_points;
        bool fixed;
        uint16_t hits_state;
        int debris_dy;
        uint8_t sound;
        uint32_t score;
    } cases[] = {
        {0x04, 0, true, 0x90, 0, 0x3D, 0x08},    {0x08, 2, true, 0xA0, 0, 0x3D, 0x24},
        {0x0C, 0, false, 0x40, -16, 0x3C, 0x100}, {0x18, 2, false, 0x60, 16, 0x3C, 0x300},
        {0x10, 0, false, 0x50, 16, 0x3C, 0x100},  {0x14, 0, false, 0x58, -16, 0x3C, 0x100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        CompositeRom rom = obstacle_rom();
        FamilyTest t(rom);
        put_obstacle(c.setup, c.hit_points);
        run();
        ASSERT_EQ(t.h.ram.r16(object + slot::state), c.hits_state);
        uint32_t m = main_piece(), second = t.h.ram.r32(object + 0x44);
        link_hitter(object, 1, 1);
        uint16_t released = uint16_t(c.hits_state + (c.fixed ? 8 : 4));
        int runs = 0;
        while (t.h.ram.r16(object + slot::state) != released && runs < 200) {
            run();
            ++runs;
        }
        EXPECT_EQ(sounds(c.sound), c.hit_points + 1u);
        EXPECT_EQ(score_of_player_1(), c.score);
        EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 7);
        uint32_t debris = child_of(0x2710), freed = child_of(0x2940);
        ASSERT_NE(debris, 0u);
        ASSERT_NE(freed, 0u);
        EXPECT_EQ(t.h.ram.r16(debris + slot::y), 100 + 4 + c.debris_dy);
        EXPECT_EQ(t.h.ram.r8(freed + slot::hit_points), c.hit_points);
        unlink_hitter(object);
        run(7);
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), own_type);
        EXPECT_EQ(t.h.ram.r16(m + slot::handler_id), child_type);
        EXPECT_TRUE(stamped_at(200, 100));
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), 0);
        EXPECT_EQ(t.h.ram.r16(m + slot::handler_id), main_type);
        EXPECT_EQ(t.h.ram.r16(m + slot::state), 4);
        EXPECT_FALSE(stamped_at(200, 100));
        if (!c.fixed) {
            EXPECT_EQ(t.h.ram.r16(second + slot::handler_id), 0);
        }
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 100) << "the key from y after the free";
    }
}

// The event's goal releases at once, also while hits are suspended, with no score and no
// sound; the knock-back kind does not ease in that run.
TEST(BreakableObstacle, EventGoalReleasesAtOnceWithoutScoreOrSound) {
    for (uint16_t setup : {0x04, 0x0C}) {
        SCOPED_TRACE(setup);
        CompositeRom rom = obstacle_rom();
        FamilyTest t(rom);
        put_obstacle(setup, 5);
        run();
        uint16_t hits_state = t.h.ram.r16(object + slot::state);
        link_hitter(object, 1, 1);
        t.h.ram.w16(object + slot::x, 210);
        t.h.ram.w16(flow::event_goal_reached, 0xFFFF);
        t.h.ram.w16(structure::hits_suspended, 0xFFFF);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::state), hits_state + 4);
        EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 7);
        EXPECT_EQ(children(0x2710), 1u);
        EXPECT_EQ(t.h.ram.r8(child_of(0x2940) + slot::hit_points), 5);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0u);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 5);
        EXPECT_EQ(score_of_player_1(), 0u);
        EXPECT_EQ(sound_log().size(), 0u);
    }
}

// The fixed kind's goal release steps the state by 4 only: the hit animation runs, steps back
// with the cooldown at 0, and while the goal holds the obstacle releases again.
TEST(BreakableObstacle, FixedKindReleasesAgainWhileTheGoalHolds) {
    CompositeRom rom = obstacle_rom();
    FamilyTest t(rom);
    put_obstacle(0x04, 5);
    run();
    t.h.ram.w16(flow::event_goal_reached, 0xFFFF);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x94);
    int runs = 0;
    while (t.h.ram.r16(object + slot::state) != 0x90 && runs < 10) {
        run();
        ++runs;
    }
    EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 0);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x94);
    EXPECT_EQ(children(0x2710), 2u);
    EXPECT_EQ(children(0x2940), 2u);
}

// While hits are suspended the knock-back kind eases home and clears the main piece's flash on
// every run without testing hits or lowering its cooldown; the fixed kind does nothing.
TEST(BreakableObstacle, SuspendedHitsAreNotTaken) {
    for (uint16_t setup : {0x04, 0x0C}) {
        SCOPED_TRACE(setup);
        CompositeRom rom = obstacle_rom();
        FamilyTest t(rom);
        put_obstacle(setup, 0);
        run();
        uint16_t hits_state = t.h.ram.r16(object + slot::state);
        uint32_t m = main_piece();
        link_hitter(object, 1, 1);
        t.h.ram.w16(structure::hits_suspended, 1);
        t.h.ram.w16(object + slot::hit_cooldown, 3);
        t.h.ram.w16(object + slot::x, 210);
        t.h.ram.w16(m + slot::flash_code, 0x7777);
        run(3);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), hits_state);
        EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 3);
        EXPECT_EQ(sound_log().size(), 0u);
        bool knockback = setup == 0x0C;
        EXPECT_EQ(t.h.ram.r16(m + slot::flash_code), knockback ? 0 : 0x7777);
        EXPECT_EQ(t.h.ram.r32(object + slot::vel_x) != 0, knockback) << "eases toward x 200";
    }
}

// A fixed hit flashes the main piece and starts the hit animation; when the list has run
// through, both flashes end, the obstacle shows 0x1034, the cooldown is 0 and the state is back.
// The knock-back kind's main piece flashes until a run begins with the cooldown at 0.
TEST(BreakableObstacle, HitFlashLastsUntilTheAnimationOrTheCooldownEnds) {
    CompositeRom rom = obstacle_rom();
    {
        FamilyTest t(rom);
        put_obstacle(0x04, 3);
        run();
        uint32_t m = main_piece();
        link_hitter(object, 1, 1);
        run();
        unlink_hitter(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x94);
        EXPECT_EQ(t.h.ram.r16(m + slot::flash_code), 0x103C);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 2);
        EXPECT_EQ(t.h.ram.r16(object + slot::anim_timer), 0);
        int runs = 0;
        while (t.h.ram.r16(object + slot::state) == 0x94 && runs < 10) {
            EXPECT_EQ(t.h.ram.r16(m + slot::flash_code), 0x103C);
            run();
            ++runs;
        }
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x90);
        EXPECT_EQ(t.h.ram.r16(m + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x1034);
        EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 0);
    }
    {
        FamilyTest t(rom);
        put_obstacle(0x0C, 3);
        run();
        uint32_t m = main_piece();
        link_hitter(object, 1, 1);
        run();
        unlink_hitter(object);
        EXPECT_EQ(t.h.ram.r16(m + slot::flash_code), 0x103A);
        run(5); // the cooldown 5 counts down to 0
        EXPECT_EQ(t.h.ram.r16(m + slot::flash_code), 0x103A);
        run();
        EXPECT_EQ(t.h.ram.r16(m + slot::flash_code), 0);
    }
}

// The empty state, an address outside the routine set and the removal state change nothing but
// the draw key (the removal state its own fields).
TEST(BreakableObstacle, HandlerTakesTheDrawKeyFromYAfterEveryState) {
    for (uint16_t state : {0x00, 0x20, 0x1C}) {
        SCOPED_TRACE(state);
        CompositeRom rom = obstacle_rom();
        FamilyTest t(rom);
        put_obstacle(state, 3);
        t.h.ram.w16(object + slot::sprite_attr, 0x2008);
        t.h.ram.w16(object + slot::draw_key, 0x0ABC);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0x2000 | 100);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), state);
        EXPECT_EQ(live_slots(), 1u);
        if (state == 0x1C) {
            EXPECT_EQ(t.h.ram.r8(object + slot::flags), 0);
            EXPECT_EQ(t.h.ram.r8(object + slot::cull_margin), 0x10);
        } else {
            EXPECT_EQ(t.h.ram.r8(object + slot::flags), slot_flag::drawn);
        }
    }
}

} // namespace
