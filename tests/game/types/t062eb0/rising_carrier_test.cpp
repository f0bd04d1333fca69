// The rising carrier and its follower: the start with its retry, the climb to x 1792 with the
// frames it hands the follower, the release of the list entry and eight own objects, the list
// index past its end, and the follower keeping the carrier's x.
#include "tests/game/types/t062eb0/stage_fixture.h"

using namespace stage_test;

namespace {

constexpr uint32_t carrier_table = 0x064D26;
constexpr uint32_t spawn_list = 0x064CF4;
constexpr uint32_t follower = 0xFEFB60 + 0x60 * 30;

FamilyRom carrier_rom() {
    FamilyRom rom = stage_rom();
    for (uint16_t r : {0x3230, 0x2600, 0x2610, 0x2620, 0x2630})
        rom.record(r);
    put_states(rom, carrier_table, {0x064D44, 0x064D6C, 0x064DB4});
    for (uint32_t i = 0; i < 7; ++i)
        rom.rom.put16(spawn_list + 2 * i, uint16_t(0x2610 + 0x10 * (i % 2)));
    for (uint32_t i = 1; i < 9; ++i)
        rom.rom.put16(0x064D02 + 2 * i, uint16_t(0x0500 + i));
    for (uint32_t i = 1; i < 9; ++i)
        rom.rom.put16(0x064D14 + 2 * i, uint16_t(0x0600 + i));
    return rom;
}

struct Carrier {
    FamilyRom rom;
    FamilyTest t;
    explicit Carrier(uint16_t state, uint16_t x = 1500) : rom(carrier_rom()), t(rom) {
        put_object_at(object, 0x30, state, x, 800);
        ram_write16(object + 0x20, 0x2600);
        ram_write32(object + 0x4C, follower);
        put_object(follower, 0, 0, x, 840);
        ram_write32(follower + 0x4C, object);
    }
    void update() { object_064D32_update(object); }
};

// The start spawns the follower, links both ways and drifts both at 1.5; a full pool retries.
TEST(RisingCarrier, StartLinksTheFollower) {
    Carrier c(0);
    c.t.h.ram.w16(follower, 0);
    fill_child_pool();
    c.update();
    EXPECT_EQ(c.t.h.ram.r16(object + 0x30), 0);
    c.t.h.ram.w16(child_slot(4), 0);
    c.update();
    EXPECT_EQ(c.t.h.ram.r16(object + 0x30), 4);
    EXPECT_EQ(c.t.h.ram.r32(object + 0x4C), child_slot(4));
    EXPECT_EQ(c.t.h.ram.r32(child_slot(4) + 0x4C), object);
    EXPECT_EQ(c.t.h.ram.r32(object + slot::vel_x), 0x00018000u);
    EXPECT_EQ(c.t.h.ram.r32(child_slot(4) + slot::vel_x), 0x00018000u);
}

// The climb: vel_y falls by 1/16 per update; a frame in the first update, then every 11, each
// moving the follower's frame on; at x 1792 sprite 0, sound 0x62 and the release state, with a
// frame step in that update still able to show its code.
TEST(RisingCarrier, ClimbsAndStepsFramesToTheReleaseLine) {
    Carrier c(4);
    int steps_at[3], n = 0;
    for (int u = 1; u <= 23; ++u) {
        uint16_t before = c.t.h.ram.r16(follower + 0x30);
        c.update();
        if (c.t.h.ram.r16(follower + 0x30) != before) steps_at[n++] = u;
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(steps_at[0], 1);
    EXPECT_EQ(steps_at[1], 12);
    EXPECT_EQ(steps_at[2], 23);
    EXPECT_EQ(c.t.h.ram.r32(object + slot::vel_y), uint32_t(-23 * 0x1000));
    EXPECT_EQ(c.t.h.ram.r16(object + slot::sprite_code), 0x0503);
    EXPECT_EQ(c.t.h.ram.r16(object + 0x30), 4);
    c.t.h.ram.w16(object + slot::x, 1791);
    c.update();
    EXPECT_EQ(c.t.h.ram.r16(object + 0x30), 4);
    c.t.h.ram.w16(object + slot::x, 1792);
    c.update();
    EXPECT_EQ(c.t.h.ram.r16(object + 0x30), 8);
    EXPECT_EQ(c.t.h.ram.r16(object + slot::sprite_code), 0);
    EXPECT_EQ(sounds(0x62), 1u);
    Carrier d(4, 1800); // at the line in its first update: the first frame overwrites sprite 0
    d.update();
    EXPECT_EQ(d.t.h.ram.r16(object + 0x30), 8);
    EXPECT_EQ(d.t.h.ram.r16(object + slot::sprite_code), 0x0501);
}

// The release: the list entry at the index (which moves on), then eight of the own record,
// each 16 lower, linked back, with +0x48 = 16 and +0x4A = 84; update 10 frees both.
TEST(RisingCarrier, ReleasesTheListEntryAndEightObjects) {
    Carrier c(8);
    c.t.h.ram.w16(flow::spawn_list_index, 2);
    for (int u = 1; u <= 9; ++u)
        c.update();
    EXPECT_EQ(children(0x2620), 1u);
    EXPECT_EQ(children(0x2600), 8u);
    EXPECT_EQ(c.t.h.ram.r16(flow::spawn_list_index), 4);
    uint32_t a = child_of(0x2620), b = child_of(0x2600);
    for (uint32_t s : {a, b}) {
        EXPECT_EQ(c.t.h.ram.r16(s + slot::y), 816);
        EXPECT_EQ(c.t.h.ram.r16(s + 0x48), 16);
        EXPECT_EQ(c.t.h.ram.r16(s + 0x4A), 84);
        EXPECT_EQ(c.t.h.ram.r32(s + 0x4C), object);
    }
    EXPECT_NE(c.t.h.ram.r16(object), 0);
    c.update();
    EXPECT_EQ(c.t.h.ram.r16(object), 0);
    EXPECT_EQ(c.t.h.ram.r16(follower), 0);
}

// The first update of the release against the second, with the same record in the list and
// in +0x20, on boards that differ only in the count: the first, bne.s 8, move.w
// spawn_list_index,d1 16, cmpi.w 8, bcc.s 8, move.w table(pc,d0.w),d0 14, the spawn, addq.w
// #2,spawn_list_index 20 and bra.s 10 past the spawn of its own record; the second, bne.s 10,
// move.w $20(a0),d0 12 and the spawn.
TEST(RisingCarrier, TheListsSpawnJumpsPastTheSpawnOfItsOwnRecord) {
    auto release_at = [](uint16_t count) {
        Carrier c(8);
        c.t.h.ram.w16(object + 0x20, 0x2610);
        c.t.h.ram.w16(object + 0x36, count);
        c.t.h.mark();
        c.update();
        EXPECT_EQ(children(0x2610), 1u) << count;
        return int64_t(c.t.h.cycles());
    };
    EXPECT_EQ(release_at(0) - release_at(1),
              (8 + 16 + 8 + 8 + 14 + 20 + 10) - (10 + 12));
}

// A lost first spawn does not move the index; an index past the list's seven words spawns
// nothing and stays.
TEST(RisingCarrier, ListIndexOnlyMovesOnASpawnWithinTheList) {
    for (uint16_t index : {12, 14, 0x8000}) {
        Carrier c(8);
        c.t.h.ram.w16(flow::spawn_list_index, index);
        c.update();
        EXPECT_EQ(children(0x2610) + children(0x2620), index == 12 ? 1u : 0u) << index;
        EXPECT_EQ(c.t.h.ram.r16(flow::spawn_list_index), index == 12 ? 14 : index) << index;
    }
    Carrier c(8);
    fill_child_pool();
    c.update();
    EXPECT_EQ(c.t.h.ram.r16(flow::spawn_list_index), 0);
}

// The follower takes the carrier's x long, its frame by its own index, the largest draw key.
TEST(RisingCarrierFollower, KeepsTheCarriersX) {
    Carrier c(8);
    c.t.h.ram.w32(object + slot::x, 0x06108000);
    c.t.h.ram.w16(follower + 0x30, 4);
    object_064E10_update(follower);
    EXPECT_EQ(c.t.h.ram.r32(follower + slot::x), 0x06108000u);
    EXPECT_EQ(c.t.h.ram.r16(follower + slot::y), 840);
    EXPECT_EQ(c.t.h.ram.r16(follower + slot::sprite_code), 0x0602);
    EXPECT_EQ(c.t.h.ram.r16(follower + slot::draw_key), 0x0FFF);
}

} // namespace
