// The player cut-scene carrier 0x0664B6 on a planted state table: the start and the stop with
// its companion, the gathering of the players at their points, the ride with the camera and
// group 0, and the release.
#include "game/core/core.h"
#include "game/objects/runners.h"
#include "game/players/player_record.h"
#include "game/players/players.h"
#include "tests/game/types/t062eb0/fixture.h"

using namespace family_test;

namespace {

constexpr uint32_t table = 0x06648A, targets = 0x066480;
constexpr uint16_t arrive = 4, wait_opened = 8, gather = 0x0C, wait_closing = 0x10,
                   accelerate = 0x14, decelerate = 0x18, wait_reopened = 0x1C, release_delay = 0x20,
                   release = 0x24, finished = 0x28;

FamilyRom carrier_rom() {
    FamilyRom r = family_rom({0x38D0});
    put_states(r, table,
               {0x0664C8, 0x0664F0, 0x06651A, 0x06658E, 0x06668E, 0x066706, 0x0667CA, 0x06689A,
                0x066914, 0x06693C, 0x066A0C});
    // Points: two-player cabinet 1000, 1100; three-player cabinet 900, 1000; player 3 1200.
    r.rom.put16(targets, 1000).put16(targets + 2, 1100).put16(targets + 4, 900);
    r.rom.put16(targets + 6, 1000).put16(targets + 8, 1200);
    return r;
}

uint32_t player(uint32_t n) {
    return player_slots + 0x60 * n;
}
uint32_t forced(uint32_t n) {
    return core::forced_input_words + 2 * n;
}
uint16_t word(uint32_t a) {
    return ram_read16(a);
}

void put_player(uint32_t n, uint16_t x, uint16_t y) {
    ram_write16(player(n), uint16_t(4 * (n + 1)));
    ram_write16(player(n) + slot::x, x);
    ram_write16(player(n) + slot::y, y);
}

void run(int updates) {
    for (int k = 0; k < updates; ++k)
        player_cutscene_update(object);
}

TEST(PlayerCutscene, StartsOnTheFlagAndStopsAt1696WithItsCompanion) {
    FamilyRom rom = carrier_rom();
    FamilyTest t(rom);
    put_object(object, 0, 0, 4300, 1800);
    t.h.ram.w16(flow::cutscene_y + 2, 0xFFFF);
    run(2);
    EXPECT_EQ(word(object + slot::state), 0);
    t.h.ram.w16(flow::cutscene_start_flag, 0xFFFF);
    run(1);
    EXPECT_EQ(word(object + slot::state), arrive);
    EXPECT_EQ(word(flow::timer_frame_count), 0x7FFF);
    EXPECT_EQ(t.h.ram.r32(flow::cutscene_y), 0x06A0FFFFu);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0xFFFF0000u);
    EXPECT_EQ(word(object + slot::draw_key), 0x0FFF);
    t.h.ram.w16(object + slot::y, 1697);
    run(1);
    EXPECT_EQ(word(object + slot::state), arrive);
    t.h.ram.w16(object + slot::y, 1696);
    fill_child_pool();
    run(1);
    EXPECT_EQ(word(object + slot::state), arrive);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0xFFFF0000u);
    ram_write16(child_slot(9), 0);
    run(1);
    EXPECT_EQ(word(object + slot::state), wait_opened);
    EXPECT_EQ(t.h.ram.r32(child_slot(9) + 0x4C), object);
    EXPECT_EQ(word(cutscene::open_request), 0xFFFF);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0u);
}

// The stop test is signed: y 0xFFFF (-1) lies above 1696 and stops the carrier; 1697 does not.
TEST(PlayerCutscene, TheStopComparesTheSignedY) {
    struct Case {
        uint16_t y, state;
    } cases[] = {{1697, arrive}, {1696, wait_opened}, {0x7FFF, arrive}, {0xFFFF, wait_opened}};
    for (const Case& c : cases) {
        FamilyRom rom = carrier_rom();
        FamilyTest t(rom);
        put_object(object, arrive, 0, 4300, c.y);
        run(1);
        EXPECT_EQ(word(object + slot::state), c.state) << c.y;
    }
}

// The slide-open signal marks all three player slots and records, present or not.
TEST(PlayerCutscene, OpenPairMarksEveryPlayerSlot) {
    FamilyRom rom = carrier_rom();
    FamilyTest t(rom);
    put_object(object, wait_opened);
    put_player(0, 100, 100);
    for (uint32_t n = 0; n < 3; ++n) {
        t.h.ram.w16(player(n) + 0x48, 0x1234);
        t.h.ram.w8(player(n) + 0x4E, 0x10);
        t.h.ram.w8(player(n) + slot::sprite_attr, 0xFF);
        t.h.ram.w8(player(n) + slot::flags, 0xFF);
    }
    // The word where a fourth record's tick would be lies past the three records.
    const uint32_t past_records = players::record_address(3) + player_record::panel_tick;
    t.h.ram.w16(past_records, 0x5A5A);
    run(1);
    EXPECT_EQ(word(object + slot::state), wait_opened);
    t.h.ram.w16(cutscene::slid_open, 0xFFFF);
    run(1);
    EXPECT_EQ(word(object + slot::state), gather);
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(word(player(n) + 0x48), 0);
        EXPECT_EQ(ram_read8(player(n) + 0x4E), 0x12);
        EXPECT_EQ(ram_read8(player(n) + slot::sprite_attr), 0x5F);
        EXPECT_EQ(ram_read8(player(n) + slot::flags), 0xBF);
        EXPECT_EQ(word(players::record_address(n) + player_record::panel_tick), 0x7FFF);
    }
    EXPECT_EQ(word(past_records), 0x5A5A) << "three records only";
}

// Forced word 7 right of the point, 3 left of it; x at the point or one short of it counts as
// arrived, with 1 until y is 1712 and 0xFFFF from there.
TEST(PlayerCutscene, WalksEachPlayerToItsPoint) {
    struct Case {
        uint16_t x, y, forced;
        bool arrived;
    } cases[] = {{1001, 1800, 7, false},  {1000, 1800, 0xFFFF, true}, {999, 1800, 0xFFFF, true},
                 {998, 1800, 3, false},   {1000, 1711, 1, false},     {999, 1712, 0xFFFF, true},
                 {0x9000, 1800, 3, false}}; // as a signed word 0x9000 lies left of 1000
    for (const Case& c : cases) {
        FamilyRom rom = carrier_rom();
        FamilyTest t(rom);
        put_object(object, gather);
        put_player(0, c.x, c.y);
        put_player(1, 2000, 1800); // right of its point: never arrives
        run(1);
        EXPECT_EQ(word(forced(0)), c.forced) << c.x << " " << c.y;
        EXPECT_EQ(word(object + 0x30), 2);
        EXPECT_EQ(word(object + 0x32), c.arrived ? 1 : 0);
        EXPECT_EQ(ram_read8(player(0) + slot::sprite_attr),
                  c.forced == 7 || c.forced == 3 ? 0 : 0x40);
        EXPECT_EQ(word(forced(1)), 7);
        EXPECT_EQ(word(object + slot::state), gather);
    }
}

// A three-player cabinet moves the points of players 1 and 2; player 3 counts only when present;
// the gathering ends once every present player is there, and never with nobody present.
TEST(PlayerCutscene, GathersThePresentPlayersThenAsksThePairToClose) {
    FamilyRom rom = carrier_rom();
    FamilyTest t(rom);
    put_object(object, gather);
    run(3);
    EXPECT_EQ(word(object + slot::state), gather);
    t.h.ram.w8(core::three_player_cabinet, 0xFF);
    put_player(0, 900, 1720);
    put_player(1, 999, 1720);
    run(1);
    EXPECT_EQ(word(object + slot::state), wait_closing);
    EXPECT_EQ(word(object + 0x30), 2);
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(word(forced(n)), 0);
        EXPECT_EQ(word(player(n) + slot::state), 89);
    }
    EXPECT_EQ(word(flow::cutscene_players_ready), 0xFFFF);
    EXPECT_EQ(word(cutscene::close_request), 0xFFFF);
    EXPECT_EQ(word(players::player_entry_hold), 0xFFFF);

    FamilyTest u(rom);
    put_object(object, gather);
    u.h.ram.w8(core::three_player_cabinet, 0xFF);
    put_player(0, 900, 1720);
    put_player(2, 1300, 1720);
    run(1);
    EXPECT_EQ(word(forced(2)), 7) << "player 3 always uses the fifth point";
    EXPECT_EQ(word(object + slot::state), gather);
    u.h.ram.w16(player(2) + slot::x, 1200);
    run(1);
    EXPECT_EQ(word(object + slot::state), wait_closing);
}

// Players 1 and 2 each test the cabinet after their presence: tst.b three_player_cabinet;
// beq.s taken (10) to the two-player point, not taken (8) to the three-player one, whose call
// is followed by a bra.s (10). Player 1 alone, at its point either way, against the two-player
// cabinet:
TEST(PlayerCutscene, EachOfTheFirstTwoPlayersTestsTheCabinet) {
    struct Case {
        uint8_t cabinet;
        uint16_t x;
        int64_t extra;
    } cases[] = {{0x00, 1000, 0}, {0xFF, 900, 8 + 10 - 10}};
    int64_t base = 0;
    for (const Case& c : cases) {
        FamilyRom rom = carrier_rom();
        FamilyTest t(rom);
        put_object(object, gather);
        t.h.ram.w8(core::three_player_cabinet, c.cabinet);
        put_player(0, c.x, 1720);
        t.h.mark();
        run(1);
        int64_t cycles = int64_t(t.h.cycles());
        if (c.extra == 0) base = cycles;
        EXPECT_EQ(cycles - base, c.extra) << int(c.cabinet);
        EXPECT_EQ(word(object + slot::state), wait_closing) << int(c.cabinet);
    }
}

// From the closing signal the camera moves at 1.0 until it is at 1568; then group 0 follows it.
TEST(PlayerCutscene, MovesTheCameraOnWhileThePairCloses) {
    FamilyRom rom = carrier_rom();
    FamilyTest t(rom);
    put_object(object, wait_closing);
    t.h.ram.w16(camera::camera_y, 1567);
    run(1);
    EXPECT_EQ(t.h.ram.r32(camera::scroll_request), 0u);
    t.h.ram.w16(cutscene::sliding_back, 0xFFFF);
    t.h.ram.w16(cutscene::open_request, 0xFFFF);
    run(1);
    EXPECT_EQ(t.h.ram.r32(camera::scroll_request), 0x00010000u);
    EXPECT_EQ(word(player(2) + slot::state), 89);
    EXPECT_EQ(word(object + slot::state), wait_closing);
    t.h.ram.w32(camera::camera_y, 0x06208000);
    run(1);
    EXPECT_EQ(word(object + slot::state), accelerate);
    EXPECT_EQ(word(cutscene::open_request), 0);
    EXPECT_EQ(word(runner::group0_follows_camera), 0xFFFF);
    EXPECT_EQ(t.h.ram.r32(runner::group0_camera_y_prev), 0x06208000u);
}

// The speed grows by 1/32 to 6.0 (reached after 192 updates and never passed) and carries the
// carrier, the players 16 further and the camera; at camera y 3312 the forced inputs stop them.
TEST(PlayerCutscene, RideSpeedsUpToSixAndNoFurther) {
    FamilyRom rom = carrier_rom();
    FamilyTest t(rom);
    put_object(object, accelerate);
    t.h.ram.w32(flow::cutscene_y, 1696u << 16);
    t.h.ram.w16(camera::camera_y, 1568);
    uint32_t y = 1696u << 16;
    for (int n = 1; n <= 200; ++n) {
        run(1);
        uint32_t v = n < 192 ? 0x800u * n : 0x60000u;
        y += v;
        ASSERT_EQ(t.h.ram.r32(object + 0x34), v) << n;
        ASSERT_EQ(t.h.ram.r32(camera::scroll_request), v) << n;
        ASSERT_EQ(t.h.ram.r32(flow::cutscene_y), y);
        ASSERT_EQ(t.h.ram.r32(object + slot::y), y);
        ASSERT_EQ(t.h.ram.r32(player(1) + slot::y), y + 0x100000);
    }
    EXPECT_EQ(word(object + slot::state), accelerate);
    t.h.ram.w32(camera::scroll_request, 0);
    t.h.ram.w16(camera::camera_y, 3312);
    run(1);
    EXPECT_EQ(word(object + slot::state), decelerate);
    EXPECT_EQ(t.h.ram.r32(camera::scroll_request), 0u);
    for (uint32_t n = 0; n < 3; ++n)
        EXPECT_EQ(word(forced(n)), 0xFFFF);
}

// Braking by 1/8 to 1.0 (reached after 40 updates and never passed); past 3568 the carrier and
// the players stay while the camera goes on to 3456; the first update without movement ends it.
TEST(PlayerCutscene, RideBrakesToOneAndEndsWhenNothingMoves) {
    FamilyRom rom = carrier_rom();
    FamilyTest t(rom);
    put_object(object, decelerate);
    t.h.ram.w32(object + 0x34, 0x60000);
    t.h.ram.w32(flow::cutscene_y, 3312u << 16);
    t.h.ram.w16(camera::camera_y, 3312);
    t.h.ram.w16(runner::group0_follows_camera, 0xFFFF);
    t.h.ram.w16(cutscene::slid_open, 0xFFFF);
    for (int n = 1; n <= 45; ++n) {
        run(1);
        uint32_t v = n < 40 ? 0x60000u - 0x2000u * n : 0x10000u;
        ASSERT_EQ(t.h.ram.r32(object + 0x34), v) << n;
        ASSERT_EQ(t.h.ram.r32(camera::scroll_request), v) << n;
    }
    t.h.ram.w32(flow::cutscene_y, 3568u << 16);
    t.h.ram.w32(object + slot::y, 3000u << 16);
    run(1);
    EXPECT_EQ(word(object + slot::y), 3000) << "past 3568 the carrier stays";
    EXPECT_EQ(word(object + slot::state), decelerate) << "the camera still moves";
    t.h.ram.w16(camera::camera_y, 3456);
    run(1);
    EXPECT_EQ(word(object + slot::state), wait_reopened);
    EXPECT_EQ(word(cutscene::open_request), 0xFFFF);
    EXPECT_EQ(word(cutscene::slid_open), 0);
    EXPECT_EQ(word(runner::group0_follows_camera), 0);
}

// The re-opened pair lets the players walk with forced word 5 for 28 updates; the release puts
// them at y 3541 and hands back to the stage script; the last state keeps the inputs clear.
TEST(PlayerCutscene, ReleasesThePlayersAfterTheirWalk) {
    FamilyRom rom = carrier_rom();
    FamilyTest t(rom);
    put_object(object, wait_reopened);
    t.h.ram.w8(object + slot::cull_margin, 0x20);
    for (uint32_t n = 0; n < 3; ++n) {
        t.h.ram.w32(player(n) + slot::y, 0x0A001234);
        t.h.ram.w8(player(n) + slot::sprite_attr, 0xFF);
        t.h.ram.w8(player(n) + 0x4E, 0x03);
        t.h.ram.w8(player(n) + slot::flags, 0xFF);
    }
    run(1);
    EXPECT_EQ(word(object + slot::state), wait_reopened);
    EXPECT_EQ(word(player(0) + slot::state), 89);
    t.h.ram.w16(cutscene::slid_open, 0xFFFF);
    run(1);
    EXPECT_EQ(word(object + slot::state), release_delay);
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(word(forced(n)), 5);
        EXPECT_EQ(word(player(n) + slot::state), 2);
        EXPECT_EQ(ram_read8(player(n) + slot::flags), 0xBF);
    }
    run(6);
    EXPECT_EQ(word(object + slot::state), release_delay);
    run(1);
    EXPECT_EQ(word(object + slot::state), release);
    EXPECT_EQ(ram_read8(player(1) + slot::sprite_attr), 0x1F);
    run(20);
    EXPECT_EQ(word(object + slot::state), release);
    EXPECT_EQ(word(forced(2)), 5);
    run(1);
    EXPECT_EQ(word(object + slot::state), finished);
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(t.h.ram.r32(player(n) + slot::y), 0x0DD51234u);
        EXPECT_EQ(word(forced(n)), 0);
        EXPECT_EQ(ram_read8(player(n) + 0x4E), 0x01);
        EXPECT_EQ(ram_read8(player(n) + slot::sprite_attr), 0xBF);
        EXPECT_EQ(ram_read8(player(n) + slot::flags), 0xFF);
        EXPECT_EQ(word(players::record_address(n) + player_record::panel_tick), 64);
    }
    EXPECT_EQ(word(flow::stage_event_word_2), 0xFFFF);
    EXPECT_EQ(word(cutscene::close_request), 0xFFFF);
    EXPECT_EQ(word(flow::timer_frame_count), 0xFFFF);
    EXPECT_EQ(ram_read8(object + slot::cull_margin), 0x7F);
    t.h.ram.w16(forced(1), 3);
    t.h.ram.w16(players::player_entry_hold, 0xFFFF);
    t.h.ram.w16(players::object_wipe, 0xFFFF);
    t.h.ram.w8(player(1) + 0x4E, 0x02);
    t.h.ram.w8(player(1) + slot::flags, 0);
    run(1);
    EXPECT_EQ(word(forced(1)), 0);
    EXPECT_EQ(word(players::player_entry_hold), 0);
    EXPECT_EQ(word(players::object_wipe), 0);
    EXPECT_EQ(ram_read8(player(1) + 0x4E), 0);
    EXPECT_EQ(ram_read8(player(1) + slot::flags), 0x40);
}

} // namespace
