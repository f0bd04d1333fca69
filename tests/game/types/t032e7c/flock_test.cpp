// The layer boss's flock: the leader's frame cycle, its cull against the camera, launch with
// its members and their fallbacks, the brake to an exact stop, the dive and the wipe; the
// members' drift, copies of the leader and their fade.
#include <algorithm>

#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "tests/game/types/t032e7c/fixture.h"

using namespace t032e7c_test;

namespace {

constexpr uint32_t member_pool_first = 0xFF0760; // group 7: the primary members' pool
constexpr uint8_t member_pool = 0x18;
constexpr uint16_t member_type = 0x0050;
constexpr uint32_t speeds = 0x0A2000;   // speed table of every low nibble but 6
constexpr uint32_t speeds_6 = 0x0A3000; // speed table of the low nibble 6

// The two counts size the pools for a launch: member_slots for the primary members, fallback_slots
// for the children that stand in when no primary slot is left. Each spawn record carries its own
// address as its sprite code, so a spawned member tells which record made it.
struct Flock {
    SyntheticRom rom;
    explicit Flock(uint16_t member_slots = 8, uint16_t fallback_slots = 8) {
        put_children(rom, fallback_slots); // the fallback records 0x39C0-0x39F0
        put_type(rom, member_type, 0, 0, 0, member_pool, 0);
        put_pool(rom, member_pool, member_pool_first, member_slots, 0x60);
        for (uint16_t rec : {0x33C0, 0x33D0, 0x33E0, 0x33F0})
            put_spawn_record(rom, rec, 0, 0, member_type, rec, 0, 0, 0);
        // Leader: 0x00 launch, 0x04 brake, 0x08 dive, 0x0C cruise, 0x10 removal.
        put_longs(rom, 0x034B5E, {0x034C50, 0x034CD4, 0x034CEE, 0x034D5E, 0x034D7A});
        // Member: 0x00 join, 0x04 follow, 0x08 fade.
        put_longs(rom, 0x034DA4, {0x034DBE, 0x034DF0, 0x034E32});
        // Launch entries by variant 0 and 8; fallback x offsets by variant / 4.
        put_longs(rom, 0x034B4A, {0x00001000, 0xFFFE0000, 0x00000800, 0x00010000});
        rom.put16(0x034B5A, uint16_t(-0x10)).put16(0x034B5C, 0x10);
        // Drifts by member variant 0, 8, 16, 24.
        put_longs(rom, 0x034D84, {0x00008000, 0x00000000, 0xFFFF8000, 0x00000000, 0x00004000,
                                  0xFFFFC000, 0xFFFFC000, 0x00004000});
        // An arctangent table that always gives index 0, and quadrant bases that give the
        // directions 0x10 (right and below), 0x40 (right and above), 0x80 (left and below)
        // and 0xC0 (left and above).
        for (uint32_t i = 0; i < 64; ++i) rom.put16(services::arctan_table + 2 * i, 0xFFFF);
        rom.put_bytes(services::quadrant_base_table, {0x11, 0x40, 0x80, 0xC1});
        // Speed tables whose x entry at offset o is 0x10000 + o (0x20000 + o for nibble 6).
        for (uint32_t k = 0; k < 16; ++k)
            rom.put32(services::speed_table_pointers + 4 * k, k == 6 ? speeds_6 : speeds);
        // Each x entry holds its own offset, so a velocity read back tells which table and which
        // direction were used. A dive in direction 0x40 gives 0x10040, halved to 0x8020. The
        // offsets are multiples of 4, so the halving loses no bit of them.
        for (uint32_t o = 0; o < 0x140; o += 4) {
            rom.put32(speeds + o, 0x10000 + o);
            rom.put32(speeds_6 + o, 0x20000 + o);
        }
    }
};

constexpr uint32_t leader = 0xFEC740;
constexpr uint32_t member = 0xFEC7A0;

// Leader and members keep their state number at +0x30, while slot::state holds the variant that
// indexes their tables. With the camera at 0x400 the cull line lies at 0x340, so y 0x500 keeps the
// leader alive unless a test moves it.
void place_leader(RamView ram, uint16_t state, uint16_t variant = 0) {
    ram.w16(leader + slot::handler_id, 0x50);
    ram.w16(leader + 0x30, state);
    ram.w16(leader + slot::state, variant);
    ram.w16(leader + slot::x, 0x300);
    ram.w16(leader + slot::y, 0x500);
    ram.w16(leader + slot::sprite_code, 0x4C4);
    ram.w16(camera::camera_y, 0x400);
}

// The long at +0x4C links the member to its leader. The member reads velocity and sprite code
// through it, so place the leader's values before running the member.
void place_member(RamView ram, uint16_t state, uint16_t variant = 0) {
    ram.w16(member + slot::handler_id, 0x54);
    ram.w16(member + 0x30, state);
    ram.w16(member + slot::state, variant);
    ram.w32(member + 0x4C, leader);
}

TEST_F(LayerBossTest, FlockLeaderCyclesItsFourFramesEveryFrame) {
    // The low two bits step round by one and bit 2 comes out set. The last row tells this from a
    // plain increment that wraps after 0x4C7: from 0 that would give 1, not 5.
    const uint16_t cases[][2] = {
        {0x4C4, 0x4C5}, {0x4C5, 0x4C6}, {0x4C6, 0x4C7}, {0x4C7, 0x4C4}, {0x000, 0x005}};
    for (const auto& c : cases) {
        Flock f;
        RoutineHarness h(f.rom);
        place_leader(h.ram, 0x0C);
        h.ram.w16(leader + slot::sprite_code, c[0]);
        run<layer_boss_companion_034C20_update>(leader);
        EXPECT_EQ(h.ram.r16(leader + slot::sprite_code), c[1]) << std::hex << c[0];
    }
}

TEST_F(LayerBossTest, FlockLeaderIsFreedBelowTheCameraLineButRunsItsStateThatFrame) {
    // The line is camera_y 0x400 less 0xC0, which is 0x340. A leader on it stays and one unit
    // lower it is freed. 0x8000 is freed as well, so the height is compared as a signed word.
    for (uint16_t y : {0x340, 0x33F, 0x8000}) {
        Flock f;
        RoutineHarness h(f.rom);
        place_leader(h.ram, 0x0C);
        h.ram.w16(leader + slot::y, y);
        // The wipe turns cruise 0x0C into removal 0x10. That change can still be read in a freed
        // slot, because freeing clears the handler id and leaves +0x30, so it proves that the
        // state routine ran in the cull frame too.
        h.ram.w16(players::object_wipe, 0xFFFF);
        run<layer_boss_companion_034C20_update>(leader);
        EXPECT_EQ(h.ram.r16(leader + slot::handler_id), y == 0x340 ? 0x50 : 0) << std::hex << y;
        EXPECT_EQ(h.ram.r16(leader + 0x30), 0x10) << std::hex << y;
    }
}

TEST_F(LayerBossTest, FlockLeaderLaunchesWithItsFourMembersAndTheirFallbacks) {
    struct Case {
        uint16_t member_slots, fallback_slots;
        uint32_t primaries, fallbacks;
    };
    // Members that find no primary slot go to the fallback pool, and those that find none there
    // either are dropped. With 2 and 8 slots, two go to each pool. With 0 and 3 one member is
    // lost, with 1 and 1 two are, and the leader still moves on to the brake.
    const Case cases[] = {{8, 8, 4, 0}, {2, 8, 2, 2}, {0, 3, 0, 3}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        // A count of 0 is played with a pool of one slot that is filled after the harness is set
        // up. Its word 0x44 is not member_type, so it can't pass for a spawned member.
        Flock f(std::max<uint16_t>(c.member_slots, 1), c.fallback_slots);
        RoutineHarness h(f.rom);
        if (c.member_slots == 0) h.ram.w16(member_pool_first, 0x44); // the one slot taken
        place_leader(h.ram, 0x00, 8);
        run<layer_boss_companion_034C20_update>(leader);
        EXPECT_EQ(h.ram.r32(leader + 0x48), 0x00000800u);
        EXPECT_EQ(h.ram.r32(leader + slot::vel_x), 0x00010000u);
        EXPECT_EQ(h.ram.r32(leader + slot::vel_y), 0x00030000u);
        EXPECT_EQ(h.ram.r16(leader + 0x30), 0x04);
        std::vector<uint16_t> spawned; // records in spawn order, each linked to the leader
        // The pool hands out its highest free slot first, so walking down from the top meets the
        // members in spawn order. With two slots the record 0x33C0 sits in slot 1 and 0x33D0 in
        // slot 0.
        for (uint32_t i = 8; i-- > 0;) {
            uint32_t s = member_pool_first + 0x60 * i;
            if (i < c.member_slots && ram_read16(s) == member_type) {
                EXPECT_EQ(h.ram.r32(s + 0x4C), leader);
                spawned.push_back(h.ram.r16(s + slot::sprite_code));
            }
        }
        uint32_t fallbacks = 0;
        for (uint32_t i = 0; i < c.fallback_slots; ++i) {
            uint32_t s = pool_slot(i);
            if (ram_read16(s) == child_type) {
                EXPECT_EQ(h.ram.r32(s + 0x4C), leader);
                ++fallbacks;
            }
        }
        EXPECT_EQ(spawned.size(), c.primaries) << c.member_slots << "/" << c.fallback_slots;
        EXPECT_EQ(fallbacks, c.fallbacks) << c.member_slots << "/" << c.fallback_slots;
        for (size_t k = 0; k < spawned.size(); ++k) EXPECT_EQ(spawned[k], 0x33C0 + 0x10 * k);
    }
}

TEST_F(LayerBossTest, FlockLeaderBrakesUntilItsXVelocityIsExactlyZero) {
    struct Case {
        uint32_t vx, accel;
        int frames; // frames to the dive state; 0: still braking after 8
    };
    // The test for zero comes after the acceleration is added. From -0x8000 steps of 0x4000 give
    // -0x4000 and then 0, two frames. From -0x6000 they give -0x2000 and then 0x2000, which steps
    // over zero, so the brake goes on. A leader with no velocity and no acceleration passes in its
    // first frame.
    const Case cases[] = {{0xFFFF8000, 0x4000, 2}, {0xFFFFA000, 0x4000, 0}, {0, 0, 1},
                          {0x00010000, 0xFFFF0000, 1}};
    for (const Case& c : cases) {
        Flock f;
        RoutineHarness h(f.rom);
        place_leader(h.ram, 0x04);
        h.ram.w32(leader + slot::vel_x, c.vx);
        h.ram.w32(leader + slot::vel_y, 0x00030000);
        h.ram.w32(leader + 0x48, c.accel);
        int reached = 0;
        for (int n = 1; n <= 8 && !reached; ++n) {
            run<layer_boss_companion_034C20_update>(leader);
            if (h.ram.r16(leader + 0x30) == 0x08) reached = n;
        }
        EXPECT_EQ(reached, c.frames) << std::hex << c.vx;
        int n = reached ? reached : 8;
        // The y velocity loses 0x4000 in each braking frame, including the one that ends the
        // brake. Two frames leave 0x28000 and eight leave 0x10000.
        EXPECT_EQ(h.ram.r32(leader + slot::vel_y), 0x00030000u - 0x4000u * n) << std::hex << c.vx;
    }
}

struct DiveCase {
    const char* name;
    uint16_t variant, breaks;
    bool player;
    uint32_t vel_x; // the planted table entry, halved by the speed's high nibble 5
};

TEST_F(LayerBossTest, FlockLeaderDivesAtThePlayerOrTheFallbackPointFasterPerBreak) {
    // The low part of each expected value is the direction's table offset, 0x40 or 0xC0 for a
    // point above and 0x10 for one below. After three breaks the speed's low nibble is 6, which
    // selects the second table and so 0x20000. The player case uses variant 0, whose fallback lies
    // to the left, so a direction to the right can come only from the player.
    const DiveCase cases[] = {
        {"fallback right, 224 above", 8, 0, false, (0x10000 + 0x40) >> 1},
        {"fallback left, 224 above", 0, 0, false, (0x10000 + 0xC0) >> 1},
        {"four breaks bring the point 32 below", 8, 4, false, (0x10000 + 0x10) >> 1},
        {"speed 0x56 after three breaks", 8, 3, false, (0x20000 + 0x40) >> 1},
        {"player 8 above aimed 24 lower", 0, 0, true, (0x10000 + 0x10) >> 1},
    };
    for (const DiveCase& c : cases) {
        Flock f;
        RoutineHarness h(f.rom);
        place_leader(h.ram, 0x08, c.variant);
        h.ram.w16(layer_boss_break_count, c.breaks);
        if (c.player) {
            h.ram.w8(players::active_players_mask, 1);
            h.ram.w16(player_slots + slot::x, 0x310);
            h.ram.w16(player_slots + slot::y, 0x500 - 8);
        }
        run<layer_boss_companion_034C20_update>(leader);
        EXPECT_EQ(h.ram.r32(leader + slot::vel_x), c.vel_x) << c.name;
        EXPECT_EQ(h.ram.r16(leader + 0x30), 0x0C) << c.name;
    }
}

TEST_F(LayerBossTest, FlockLeaderHeedsAWipeOnlyWhenCruisingAndLeaves33FramesLater) {
    Flock f;
    RoutineHarness h(f.rom);
    h.ram.w16(players::object_wipe, 0xFFFF);
    place_leader(h.ram, 0x04);
    // The x velocity must not be zero here. A leader at rest would end its brake in this very
    // frame and leave state 0x04 without any wipe.
    h.ram.w32(leader + slot::vel_x, 0x00010000);
    run<layer_boss_companion_034C20_update>(leader);
    EXPECT_EQ(h.ram.r16(leader + 0x30), 0x04) << "braking ignores the wipe";
    EXPECT_EQ(h.ram.r8(leader + slot::spawn_param), 0);

    h.ram.w16(leader + 0x30, 0x0C);
    run<layer_boss_companion_034C20_update>(leader);
    EXPECT_EQ(h.ram.r16(leader + 0x30), 0x10);
    // The wipe frame loads the count and leaves it whole. The next 32 frames bring it from 32 to
    // 0, and the one after that frees the slot, hence 33.
    EXPECT_EQ(h.ram.r16(leader + 0x32), 32);
    EXPECT_EQ(h.ram.r8(leader + slot::spawn_param), 0x20);
    int freed = 0;
    for (int n = 1; n <= 40 && !freed; ++n) {
        run<layer_boss_companion_034C20_update>(leader);
        if (h.ram.r16(leader + slot::handler_id) == 0) freed = n;
    }
    EXPECT_EQ(freed, 33);
}

TEST_F(LayerBossTest, FlockMembersJoinFollowWithDriftAndFadeAfterAWipe) {
    Flock f;
    RoutineHarness h(f.rom);
    place_leader(h.ram, 0x0C);
    h.ram.w32(leader + slot::vel_x, 0x00012000);
    h.ram.w32(leader + slot::vel_y, 0xFFFE0000);
    h.ram.w16(leader + slot::sprite_code, 0x4C6);
    place_member(h.ram, 0x00, 16);
    // Variant 16 picks the third drift pair, 0x4000 and -0x4000. The fraction 0xC000 is chosen so
    // that one drift step carries into the whole part of x.
    h.ram.w32(member + slot::x, 0x0200C000);
    h.ram.w32(member + slot::y, 0x02000000);
    run<layer_boss_companion_034DB0_update>(member);
    EXPECT_EQ(h.ram.r32(member + 0x38), 0x00004000u);
    EXPECT_EQ(h.ram.r32(member + 0x3C), 0xFFFFC000u);
    EXPECT_EQ(h.ram.r32(member + slot::vel_x), 0x00012000u);
    EXPECT_EQ(h.ram.r32(member + slot::vel_y), 0xFFFE0000u);
    EXPECT_EQ(h.ram.r16(member + slot::sprite_code), 0x4C6);
    EXPECT_EQ(h.ram.r16(member + 0x30), 0x04);
    EXPECT_EQ(h.ram.r32(member + slot::x), 0x0200C000u) << "joining does not move";

    // The copied velocity changes while the position moves by the drift alone: 0x0200C000 plus
    // 0x4000 is 0x02010000. Adding the leader's velocity as well would give 0x02010100.
    h.ram.w32(leader + slot::vel_x, 0x00000100);
    h.ram.w16(leader + slot::sprite_code, 0x4C7);
    run<layer_boss_companion_034DB0_update>(member);
    EXPECT_EQ(h.ram.r32(member + slot::x), 0x02010000u) << "the fraction carries";
    EXPECT_EQ(h.ram.r32(member + slot::y), 0x01FFC000u);
    EXPECT_EQ(h.ram.r32(member + slot::vel_x), 0x00000100u);
    EXPECT_EQ(h.ram.r16(member + slot::sprite_code), 0x4C7);
    EXPECT_EQ(h.ram.r16(member + 0x30), 0x04);

    h.ram.w16(players::object_wipe, 0xFFFF);
    run<layer_boss_companion_034DB0_update>(member);
    EXPECT_EQ(h.ram.r16(member + 0x30), 0x08);
    // Unlike the leader, the member already counts in the wipe frame, so 31 is left and it goes 32
    // frames later, one sooner than its leader would.
    EXPECT_EQ(h.ram.r16(member + 0x32), 31);
    EXPECT_EQ(h.ram.r8(member + slot::spawn_param), 0x20);

    // The leader goes; the member goes on copying what its slot holds.
    h.ram.w16(leader + slot::handler_id, 0);
    int freed = 0;
    for (int n = 1; n <= 40 && !freed; ++n) {
        // A new code each frame shows that the copy is made on every fade frame, the freeing one
        // included, and does not depend on the leader's handler id.
        h.ram.w16(leader + slot::sprite_code, uint16_t(0x700 + n));
        run<layer_boss_companion_034DB0_update>(member);
        EXPECT_EQ(h.ram.r16(member + slot::sprite_code), 0x700 + n);
        if (h.ram.r16(member + slot::handler_id) == 0) freed = n;
    }
    EXPECT_EQ(freed, 32);
}

} // namespace
