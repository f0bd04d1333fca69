// The breakable barrier: its set-up, the camera wait and its marker, the hits it takes (class 3
// or less; 0 hit points left survive), the break-up that clears its footprint exactly at sprite
// code 0x1048, the wait for the players, the special footprint at (0x1700, 0x5C0), the close
// and the free once the camera has passed it.
#include "tests/game/types/t0708e8/fixture.h"

using namespace t0708e8_test;

namespace {

constexpr uint32_t state_table = 0x0708CC;
constexpr uint32_t state_30 = 0x30;
constexpr uint16_t special_footprint = 0x0290;

FamilyRom barrier_rom() {
    FamilyRom r;
    r.table(state_table, {0x0708FE, 0x07091A, 0x07094A, 0x0709BA, 0x070A0C, 0x070A62, 0x070A88});
    for (uint16_t record : {0x29B0, 0x2730, 0x2980, 0x3080}) r.record(record);
    // Footprint 0x290: one cell, byte 0x6B.
    uint32_t f = services::footprint_table + special_footprint;
    r.rom.put16(f + 8, 1).put32(f + 0x0C, 0x0A0010);
    r.rom.put8(0x0A0010, 0x6B);
    return r;
}

void step() { launcher_c_update(object); }
uint16_t field(uint32_t f) { return ram_read16(object + f); }

// The barrier in `state` at (x, y) with the trigger line `trigger`, the grid around it.
void place(uint16_t state, uint16_t x = 200, uint16_t y = 400, uint16_t trigger = 300) {
    put_object(object, state, x, y, state_30);
    ram_write16(object + slot::state, trigger);
    put_grid_origin(uint16_t(x - 0x100), uint16_t(y - 0x100));
    ram_write16(camera::camera_y, 0);
}

TEST(Barrier, SetsUpWithTwelveHitPointsAndItsFootprint) {
    FamilyRom r = barrier_rom();
    FamilyTest t(r);
    place(0);
    ram_write16(flow::stage_event_word, 0xFFFF);
    step();
    EXPECT_EQ(ram_read8(object + slot::hit_points), 12);
    EXPECT_EQ(field(state_30), 4);
    EXPECT_EQ(ram_read16(flow::stage_event_word), 0);
    EXPECT_TRUE(stamped_at(200, 400));
}

TEST(Barrier, PlacesItsMarkerWhenTheCameraReachesTheTriggerLine) {
    FamilyRom r = barrier_rom();
    FamilyTest t(r);
    place(4);
    ram_write16(camera::camera_y, 299);
    step();
    EXPECT_EQ(field(state_30), 4);
    fill_child_pool();
    ram_write16(camera::camera_y, 300);
    step();
    EXPECT_EQ(field(state_30), 4); // no slot: tried again
    ram_write16(child_slot(9), 0);
    step();
    EXPECT_EQ(field(state_30), 8);
    EXPECT_EQ(ram_read32(object + 0x4C), child_slot(9));
    EXPECT_EQ(ram_read16(child_slot(9) + slot::y), 392);
}

TEST(Barrier, OnlyHitClassesUpTo3TakeHitPoints) {
    struct Case {
        uint8_t hit_class;
        bool hurts;
    };
    for (Case c : {Case{0, true}, Case{1, true}, Case{3, true}, Case{0xFF, true},
                   Case{4, false}, Case{10, false}}) {
        FamilyRom r = barrier_rom();
        FamilyTest t(r);
        place(8);
        ram_write8(object + slot::hit_points, 12);
        link_hitter(object, c.hit_class, 2);
        step();
        EXPECT_EQ(ram_read8(object + slot::hit_points), c.hurts ? 10 : 12) << int(c.hit_class);
        EXPECT_EQ(ram_read8(object + slot::sprite_attr) & 0x1F, c.hurts ? 0x05 : 0x1B)
            << int(c.hit_class);
    }
}

TEST(Barrier, ZeroHitPointsLeftSurvivesAndTheNextHitLandsFiveCallsLater) {
    FamilyRom r = barrier_rom();
    FamilyTest t(r);
    place(8);
    put_object(other);
    ram_write32(object + 0x4C, other);
    ram_write8(object + slot::hit_points, 12);
    ram_write8(object + slot::sprite_attr, 0xE0);
    link_hitter(object, 1, 12);
    step();
    EXPECT_EQ(ram_read8(object + slot::hit_points), 0);
    EXPECT_EQ(field(state_30), 8);
    int calls = 0;
    while (field(state_30) == 8 && calls < 20) {
        link_hitter(object, 1, 1);
        step();
        ++calls;
    }
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(field(state_30), 12);
    EXPECT_EQ(ram_read8(object + slot::sprite_attr), 0xFB);
    EXPECT_EQ(ram_read16(other), 0); // the marker freed
    EXPECT_EQ(sounds(0x37), 1u);
    EXPECT_EQ(children(0x2730), 1u);
    EXPECT_EQ(RamView().r16(child_of(0x2730) + slot::y), 418);
}

TEST(Barrier, ItsFootprintGoesExactlyAtSpriteCode0x1048AndTheBreakEndsAt0x1050) {
    FamilyRom r = barrier_rom();
    FamilyTest t(r);
    place(12);
    ram_write16(object + slot::sprite_code, 0x1040);
    ram_write16(object + 0x32, 2);
    ram_write16(flow::stage_event_word, 0x00F0);
    grid_add_object(object);
    ASSERT_TRUE(stamped_at(200, 400));
    int calls = 0;
    while (field(slot::sprite_code) != 0x1047 && calls < 100) {
        step();
        ++calls;
    }
    EXPECT_EQ(calls, 21); // one step every third call
    EXPECT_TRUE(stamped_at(200, 400));
    step();
    step();
    EXPECT_TRUE(stamped_at(200, 400));
    step();
    EXPECT_EQ(field(slot::sprite_code), 0x1048);
    EXPECT_FALSE(stamped_at(200, 400));
    while (field(state_30) == 12 && calls < 100) {
        step();
        ++calls;
    }
    EXPECT_EQ(field(slot::sprite_code), 0);
    EXPECT_EQ(field(state_30), 16);
    EXPECT_EQ(ram_read16(flow::stage_event_word), 0xFF0F);
    EXPECT_EQ(children(0x2980), 1u);
}

TEST(Barrier, NoEffectIsLeftWhileATimedEventRuns) {
    FamilyRom r = barrier_rom();
    FamilyTest t(r);
    place(12);
    ram_write16(object + slot::sprite_code, 0x104F);
    ram_write16(flow::event_running, 0xFFFF);
    step();
    EXPECT_EQ(field(state_30), 16);
    EXPECT_EQ(children(0x2980), 0u);
}

// Player n (0-2) present at y, in play.
void put_player(uint32_t n, uint16_t y, bool in_play = true) {
    uint32_t p = player_1 + 0x60 * n;
    ram_write16(p + slot::handler_id, uint16_t(4 * (n + 1)));
    ram_write16(p + slot::y, y);
    ram_write8(p + player_slot::player_state_bits, in_play ? 0 : 0x08);
}

TEST(Barrier, WaitsUntilEveryPlayerIsInPlayMoreThan64BelowIt) {
    FamilyRom r = barrier_rom();
    FamilyTest t(r);
    place(16);
    put_player(0, 465);
    put_player(1, 500, false);
    step();
    EXPECT_EQ(field(state_30), 16); // player 2 out of play
    put_player(1, 500);
    put_player(0, 464);
    step();
    EXPECT_EQ(field(state_30), 16); // player 1 only 64 below
    put_player(0, 465);
    step();
    EXPECT_EQ(field(state_30), 20);
}

TEST(Barrier, ClosesBehindThePlayersWithItsOwnFootprintOrWith0x290AtItsSpecialPlace) {
    struct Case {
        uint16_t x, y;
        bool special;
    };
    for (Case c : {Case{200, 400, false}, Case{0x1700, 0x5C0, true}, Case{0x1700, 0x5C1, false},
                   Case{0x1701, 0x5C0, false}}) {
        FamilyRom r = barrier_rom();
        FamilyTest t(r);
        place(16, c.x, c.y);
        put_player(0, uint16_t(c.y + 65));
        step();
        EXPECT_EQ(field(state_30), 20) << c.x << " " << c.y;
        EXPECT_EQ(field(slot::sprite_code), 0x104F);
        EXPECT_EQ(ram_read16(camera::camera_y_reach), c.y + 64);
        EXPECT_EQ(sounds(0x36), 1u);
        EXPECT_EQ(grid_byte_at(c.x, c.y), c.special ? 0x6B : 0x5A) << c.x << " " << c.y;
        int calls = 0;
        while (field(state_30) == 20 && calls < 100) {
            step();
            ++calls;
        }
        EXPECT_EQ(calls, 15);
        EXPECT_EQ(field(slot::sprite_code), 0x1040);
        EXPECT_EQ(children(0x3080), 1u);
    }
}

// The special place is two compares, each with a bne.s to the plain stamp: at x 0x1708 the
// first is taken (10); at x 0x1700 it falls through (8) to move.w $C(a0),d0; cmpi.w #$5C0,d0
// 20 and, at y 0x5C1, the second bne.s taken (10). Both stamp the plain footprint in the same
// grid cell, so the two runs differ by the second compare alone.
TEST(Barrier, TheSpecialPlaceTestsItsYOnlyAtItsX) {
    uint64_t cycles[2] = {};
    const uint16_t xs[2] = {0x1708, 0x1700};
    for (int at_x = 0; at_x < 2; ++at_x) {
        FamilyRom r = barrier_rom();
        FamilyTest t(r);
        place(16, xs[at_x], 0x5C1);
        put_player(0, uint16_t(0x5C1 + 65));
        t.h.mark();
        step();
        cycles[at_x] = t.h.cycles();
        EXPECT_EQ(field(state_30), 20);
        EXPECT_EQ(grid_byte_at(xs[at_x], 0x5C1), 0x5A);
    }
    EXPECT_EQ(cycles[1] - cycles[0], uint64_t((8 + 20 + 10) - 10));
}

TEST(Barrier, IsFreedOnceTheCameraHasMoved96PastItInAnyState) {
    for (uint16_t state : {4, 8, 16, 24}) {
        FamilyRom r = barrier_rom();
        FamilyTest t(r);
        place(state);
        ram_write16(camera::camera_y, 495);
        step();
        EXPECT_EQ(ram_read16(object), own_type) << state;
        ram_write16(camera::camera_y, 496);
        step();
        EXPECT_EQ(ram_read16(object), 0) << state;
    }
}

} // namespace
