// The five spawner groups of 0x05BFFC: the release with its distance and free-slot checks, the
// two signals to the child released last (only while its serial matches), the hold of 32
// updates, the return to the wait, group 2's alternating kinds and group 5's halt.
#include "tests/game/types/t05887a/fixture.h"

using namespace family_05887a_test;

namespace {

constexpr uint32_t table = 0x05C010;
constexpr uint16_t x0 = 200, y0 = 100;

struct GroupRoutines {
    uint32_t spawn, first, hold, second;
    uint32_t first_list, second_list;
};
constexpr GroupRoutines groups[5] = {
    {0x05C4A0, 0x05C504, 0x05C55A, 0x05C58E, 0x05C540, 0x05C5B0},
    {0x05C5CA, 0x05C654, 0x05C6F0, 0x05C74E, 0x05C6D0, 0x05C770},
    {0x05C7A2, 0x05C7FA, 0x05C850, 0x05C88A, 0x05C836, 0x05C8AC},
    {0x05C8C6, 0x05C91E, 0x05C974, 0x05C9AE, 0x05C95A, 0x05C9D0},
    {0x05C9EA, 0x05CA56, 0x05CACE, 0x05CB02, 0x05CAAE, 0x05CB24},
};

// The group's four routines at states 16-28, its lists of one frame each, the three records.
struct Groups {
    FamilyRom rom = family_rom();
    explicit Groups(const GroupRoutines& g) {
        rom.state(table, 16, g.spawn).state(table, 20, g.first);
        rom.state(table, 24, g.hold).state(table, 28, g.second);
        rom.rom.put16(g.first_list, 0x0A01);
        rom.rom.put16(g.second_list, 0x0B01);
        rom.record(0x3B50).record(0x3D70).record(0x3D80);
    }
};

void put_group_object(uint16_t state) {
    put_object(object, state, 0, x0, y0);
    put_player(0, x0 + 100, y0);
}
void run(uint32_t n = 1) {
    for (uint32_t i = 0; i < n; ++i) row_scroll_object_05BFFC_update(object);
}
void occupy_child_slots(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) ram_write16(child_slot(i), child_type);
}

// Exactly the threshold of free slots in the check record's pool releases, one fewer does not;
// the child gets its set-up, the object keeps it and its serial and moves on.
TEST(SpawnerGroups05BFFC, ReleaseNeedsTheThresholdOfFreeSlots) {
    struct Case {
        uint32_t group, threshold;
        uint16_t record;
        int16_t dy;
        uint16_t child_state;
        uint8_t heading, bits;
    } cases[] = {{0, 13, 0x3D70, 0, 48, 0x80, 0x00}, {1, 4, 0x3B50, -8, 0, 0, 0x10},
                 {2, 12, 0x3D80, 8, 0, 0, 0x00},     {3, 12, 0x3D80, 8, 0, 0, 0x00},
                 {4, 4, 0x3B50, -8, 0, 0, 0x10}};
    for (const Case& c : cases) {
        for (uint32_t free : {c.threshold, c.threshold - 1}) {
            Groups g(groups[c.group]);
            FamilyTest t(g.rom);
            put_group_object(16);
            occupy_child_slots(32 - free);
            t.h.ram.w16(core::random_seed, 0); // the draw is 0x9E29
            t.h.ram.w16(spawn_serial, 0x1233); // the child's serial is 0x1234
            run();
            bool released = free == c.threshold;
            EXPECT_EQ(t.h.ram.r16(object + slot::state), released ? 20 : 16) << c.group << free;
            EXPECT_EQ(t.h.ram.r16(object + 0x30), (0x9E29 & 0x1F) + 16);
            if (!released) {
                EXPECT_EQ(t.h.ram.r32(object + slot::link), 0u);
                continue;
            }
            uint32_t child = t.h.ram.r32(object + slot::link);
            ASSERT_EQ(t.h.ram.r16(child + slot::handler_id), child_type) << c.group;
            // The record names itself in the sprite code, which group 1 clears.
            EXPECT_EQ(t.h.ram.r16(child + slot::sprite_code), c.group == 0 ? 0 : c.record);
            EXPECT_EQ(t.h.ram.r16(child + slot::serial), 0x1234);
            EXPECT_EQ(t.h.ram.r16(object + slot::serial), 0x1234);
            EXPECT_EQ(t.h.ram.r16(child + slot::y), uint16_t(y0 + c.dy));
            EXPECT_EQ(t.h.ram.r16(child + slot::x), x0);
            EXPECT_EQ(t.h.ram.r16(child + slot::state), c.child_state);
            EXPECT_EQ(t.h.ram.r8(child + slot::heading), c.heading);
            EXPECT_EQ(t.h.ram.r8(child + 0x4C), c.bits);
        }
    }
}

// A player at distance 32 does not stop the release, one at 31 does; with no player the
// search reports distance 0. A refused attempt still waits a new random time.
TEST(SpawnerGroups05BFFC, ReleaseNeedsNoPlayerWithin32) {
    struct Case {
        int16_t dx, dy;
        bool player, released;
    } cases[] = {{20, 12, true, true}, {20, 11, true, false}, {-32, 0, true, true},
                 {0, -31, true, false}, {0, 0, false, false}};
    for (const Case& c : cases) {
        Groups g(groups[0]);
        FamilyTest t(g.rom);
        put_object(object, 16, 0, x0, y0);
        if (c.player) put_player(0, uint16_t(x0 + c.dx), uint16_t(y0 + c.dy));
        else no_players();
        t.h.ram.w16(core::random_seed, 0x0010);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.released ? 20 : 16) << c.dx << " " << c.dy;
        EXPECT_EQ(t.h.ram.r16(object + 0x30), (uint16_t(0x0010 - 0x61D7) & 0x1F) + 16);
    }
}

// The spawn timer: 0 tries at once, n lets n updates pass; the key is cleared on every update.
TEST(SpawnerGroups05BFFC, SpawnTimerCountsDownFirst) {
    Groups g(groups[0]);
    FamilyTest t(g.rom);
    put_group_object(16);
    t.h.ram.w16(object + 0x30, 2);
    for (uint32_t i = 0; i < 2; ++i) {
        t.h.ram.w16(object + slot::draw_key, 0x0333);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 16);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0);
    }
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 20);
}

// The two signals by group and kind of child, given only while the child's serial matches.
TEST(SpawnerGroups05BFFC, SignalsReachOnlyTheChildReleasedLast) {
    struct Case {
        uint32_t group;
        uint8_t kind;
        uint16_t first_state, first_sprite;
        uint8_t first_heading, first_attr;
        uint32_t pointer_b, pointer_a;
        uint16_t second_state;
        uint8_t second_heading;
    } cases[] = {
        {0, 0, 52, 0x7777, 0x11, 0x00, 0, 0, 56, 0x11},
        {1, 1, 0x0777, 0x0F04, 0x80, 0x20, 0x0005C6EA, 0x000786CA, 252, 0x11},
        {1, 0, 0x0777, 0x1210, 0x11, 0x00, 0, 0, 4, 0x80},
        {2, 0, 0x0777, 0x1210, 0x11, 0x00, 0, 0, 12, 0xC0},
        {3, 0, 0x0777, 0x1210, 0x11, 0x00, 0, 0, 12, 0x40},
        {4, 0, 0x0777, 0x0F04, 0x80, 0x20, 0x0005CAC8, 0x000786CA, 252, 0x11},
    };
    for (const Case& c : cases) {
        for (bool same : {true, false}) {
            Groups g(groups[c.group]);
            FamilyTest t(g.rom);
            put_group_object(20);
            uint32_t child = child_slot(5);
            put_object(child, 0x0777);
            t.h.ram.w16(child + slot::sprite_code, 0x7777);
            t.h.ram.w8(child + slot::heading, 0x11);
            t.h.ram.w16(child + slot::serial, 0x4242);
            t.h.ram.w32(object + slot::link, child);
            t.h.ram.w16(object + slot::serial, same ? 0x4242 : 0x4243);
            t.h.ram.w8(object + 0x52, c.kind);
            t.h.ram.w16(object + slot::anim_timer, 0x0002); // the list ends at the next step
            run();
            EXPECT_EQ(t.h.ram.r16(object + slot::state), 24) << c.group;
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x1009);
            EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
            EXPECT_EQ(t.h.ram.r16(object + 0x32), 31);
            EXPECT_EQ(t.h.ram.r16(child + slot::state), same ? c.first_state : 0x0777) << c.group;
            EXPECT_EQ(t.h.ram.r16(child + slot::sprite_code), same ? c.first_sprite : 0x7777);
            EXPECT_EQ(t.h.ram.r8(child + slot::heading), same ? c.first_heading : 0x11);
            EXPECT_EQ(t.h.ram.r8(child + slot::sprite_attr), same ? c.first_attr : 0);
            EXPECT_EQ(t.h.ram.r32(child + 0x38), same ? c.pointer_b : 0);
            EXPECT_EQ(t.h.ram.r32(child + 0x34), same ? c.pointer_a : 0);
            // The hold: 31 updates pass, the 32nd gives the second signal.
            t.h.ram.w16(child + slot::state, 0x0777);
            t.h.ram.w8(child + slot::heading, 0x11);
            run(31);
            EXPECT_EQ(t.h.ram.r16(object + slot::state), 24);
            run();
            EXPECT_EQ(t.h.ram.r16(object + slot::state), 28);
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x1005);
            EXPECT_EQ(t.h.ram.r16(object + slot::anim_timer), 0x3F00);
            EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), y0);
            EXPECT_EQ(t.h.ram.r16(child + slot::state), same ? c.second_state : 0x0777) << c.group;
            EXPECT_EQ(t.h.ram.r8(child + slot::heading), same ? c.second_heading : 0x11);
        }
    }
}

// The second list ends the cycle: sprite 0x100B and back to the spawn state.
TEST(SpawnerGroups05BFFC, SecondAnimationReturnsToTheWait) {
    for (const GroupRoutines& r : groups) {
        Groups g(r);
        FamilyTest t(g.rom);
        put_group_object(28);
        t.h.ram.w16(object + slot::anim_timer, 0x0002);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 16) << std::hex << r.second;
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x100B);
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
    }
}

// Group 2 releases a 0x3B50 child first, then a 0x3D80 child, and so on.
TEST(SpawnerGroups05BFFC, GroupTwoAlternatesItsChildren) {
    Groups g(groups[1]);
    FamilyTest t(g.rom);
    const uint16_t order[] = {0x3B50, 0x3D80, 0x3B50, 0x3D80};
    for (uint32_t n = 0; n < 4; ++n) {
        put_group_object(16);
        t.h.ram.w8(object + 0x52, uint8_t(n & 1));
        run();
        EXPECT_EQ(t.h.ram.r8(object + 0x52) & 1, (n & 1) ^ 1);
        EXPECT_EQ(t.h.ram.r16(t.h.ram.r32(object + slot::link) + slot::sprite_code), order[n]);
    }
}

// Group 5 stands still while event_goal_reached is set: no key, no countdown.
TEST(SpawnerGroups05BFFC, GroupFiveHaltsWhileTheGoalIsReached) {
    Groups g(groups[4]);
    FamilyTest t(g.rom);
    put_group_object(16);
    t.h.ram.w16(object + 0x30, 1);
    t.h.ram.w16(object + slot::draw_key, 0x0333);
    t.h.ram.w16(flow::event_goal_reached, 0xFFFF);
    run(5);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 1);
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0x0333);
    t.h.ram.w16(flow::event_goal_reached, 0);
    run();
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 0);
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 20);
}

} // namespace
