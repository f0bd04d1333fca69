// The homing enemy: the distance test, the knock into pool 0x70, the flight's hitter guard,
// bounce and capture, the captured rise, the chase's length by difficulty, the way probe, the
// stops and the endings.
#include "game/players/player_record.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

constexpr uint32_t state_table = 0x05E7E4;
constexpr uint32_t post_table = 0x05E834;
constexpr uint16_t enemy_id = 0x40;
constexpr uint32_t flight_pool = 0xFF1AE0; // group 9
constexpr uint32_t idle = 0x05E7E2;
constexpr uint32_t knock = 0x05EE56;

struct Entry {
    uint16_t state;
    uint32_t routine, post;
};

// The state and post-state tables (every other state idle), pool 0x70 of two slots, the
// children of records 0x2DF0 and 0x3000, and sprite lists by direction: walk and flight lists
// of codes 0x100 + d, 0x180 + d; end lists of 0x200 + d then 0x210 + d.
SyntheticRom enemy_rom(std::initializer_list<Entry> entries) {
    SyntheticRom rom = family_rom(16, {0x2DF0, 0x3000});
    for (uint16_t s = 0; s < 0x50; s += 4) {
        put_routine(rom, state_table, s, idle);
        put_routine(rom, post_table, s, idle);
    }
    for (Entry e : entries) {
        put_routine(rom, state_table, e.state, e.routine);
        put_routine(rom, post_table, e.state, e.post);
    }
    put_pool(rom, 0x70, flight_pool, 2, 0x60);
    for (uint32_t d = 0; d < 8; ++d) {
        uint32_t walk = 0x0B0000 + 0x10 * d, flight = 0x0B0100 + 0x10 * d, end = 0x0B0200 + 0x10 * d;
        rom.put32(0x05F05A + 4 * d, walk).put16(walk, uint16_t(0x100 + d));
        rom.put32(0x05F07A + 4 * d, flight).put16(flight, uint16_t(0x180 + d));
        rom.put32(0x05F09A + 4 * d, end).put16(end, uint16_t(0x200 + d)).put16(end + 2, uint16_t(0x210 + d));
    }
    return rom;
}

// The enemy at (x, 300) in `state`, the view centred at (1000, 300).
void enemy(RamView ram, uint16_t state, uint16_t x = 1000) {
    place(ram, own, enemy_id, state, x, 300);
    ram.w16(cam::view_centre_x, 1000);
    ram.w16(cam::view_centre_y, 300);
}

void update(uint32_t a0 = own) { homing_enemy_05E7A2_update(a0); }

// The random step gives `value` next.
void next_random(RamView ram, uint16_t value) { ram.w16(core::random_seed, uint16_t(value + 0x61D7)); }

class HomingEnemyTest : public FamilyTest {};

TEST_F(HomingEnemyTest, ItLeavesAtOneHundredSixtyFromTheViewCentreOnEitherSide) {
    struct Case {
        uint16_t x;
        bool freed;
    };
    for (Case c : {Case{1159, false}, Case{841, false}, Case{1160, true}, Case{840, true},
                   Case{uint16_t(1000 + 0x8000), true}}) {
        SyntheticRom rom = enemy_rom({});
        RoutineHarness h(rom);
        enemy(h.ram, 0, c.x);
        update();
        EXPECT_EQ(h.ram.r16(own) == 0, c.freed) << c.x;
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 300); // the draw key from y on every call
    }
}

TEST_F(HomingEnemyTest, AKnockByClassOneToThreeSendsItIntoPoolSeventy) {
    for (uint8_t cls : {1, 2, 3}) {
        SyntheticRom rom = enemy_rom({{0x10, idle, knock}});
        RoutineHarness h(rom);
        start_game(h.ram);
        enemy(h.ram, 0x10);
        hit_by(h.ram, own, cls, 0x40);
        next_random(h.ram, 4); // an error of (4 & 7) - 4 = 0
        update();
        EXPECT_EQ(h.ram.r16(own), 0) << int(cls); // the old slot is free
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 300);
        uint32_t moved = flight_pool;
        EXPECT_EQ(h.ram.r16(moved), enemy_id);
        EXPECT_EQ(h.ram.r16(moved + slot::state), 0x20);
        EXPECT_EQ(h.ram.r8(moved + slot::hit_class), 2);
        EXPECT_EQ(h.ram.r8(moved + slot::hit_points), 1);
        EXPECT_EQ(h.ram.r8(moved + slot::owner_players), 0x04);
        EXPECT_EQ(h.ram.r8(moved + slot::heading), 0x40);
        EXPECT_EQ(h.ram.r8(moved + 0x30), 0x68);
        EXPECT_EQ(h.ram.r8(moved + 0x31), 0x3F);
        EXPECT_EQ(h.ram.r8(moved + 0x4C), 0x0F);
        EXPECT_EQ(h.ram.r8(moved + slot::flags) & 0x60, 0x60);
        EXPECT_EQ(h.ram.r32(moved + slot::vel_x), entry(0x10)); // direction 0x40, speed 0x68
        EXPECT_EQ(h.ram.r32(moved + slot::vel_y), entry(0x20));
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x2C});
    }
}

TEST_F(HomingEnemyTest, AKnockIntoAFullPoolLeavesItInItsSlotInStateTwenty) {
    SyntheticRom rom = enemy_rom({{0x10, idle, knock}});
    RoutineHarness h(rom);
    start_game(h.ram);
    enemy(h.ram, 0x10);
    h.ram.w16(flight_pool, 0x99);
    h.ram.w16(flight_pool + 0x60, 0x99);
    hit_by(h.ram, own, 2);
    update();
    EXPECT_EQ(h.ram.r16(own), enemy_id);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x20);
    EXPECT_EQ(h.ram.r8(own + slot::hit_class), 2);
}

TEST_F(HomingEnemyTest, AKnockByClassFourToSevenFliesStraightAwayWithoutASound) {
    SyntheticRom rom = enemy_rom({{0x10, idle, knock}, {0x20, 0x05EAB0, idle}});
    RoutineHarness h(rom);
    start_game(h.ram);
    enemy(h.ram, 0x10);
    h.ram.w8(own + 0x4C, 0x33);
    hit_by(h.ram, own, 5);
    update();
    uint32_t moved = flight_pool;
    EXPECT_EQ(h.ram.r16(moved + slot::state), 0x20);
    EXPECT_EQ(h.ram.r8(moved + 0x31), 0);
    EXPECT_EQ(h.ram.r8(moved + 0x4C), 0x33); // the hitter guard keeps its value
    EXPECT_TRUE(sounds().empty());
    update(moved); // the flight ends on its first call
    EXPECT_EQ(h.ram.r16(moved + slot::state), 0x24);
    EXPECT_EQ(h.ram.r8(moved + 0x31), 7);
}

TEST_F(HomingEnemyTest, HittersOutsideClassesOneToSevenDoNotKnockIt) {
    for (uint8_t cls : {0, 8, 12}) {
        SyntheticRom rom = enemy_rom({{0x10, idle, knock}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x10);
        hit_by(h.ram, own, cls);
        update();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x10) << int(cls);
        EXPECT_EQ(h.ram.r16(flight_pool), 0);
    }
}

TEST_F(HomingEnemyTest, TheLaunchLeavesTheVacatedSlotToThePostStateAndTheDistanceTest) {
    SyntheticRom rom = enemy_rom({{0x08, 0x05E884, idle}, {0x20, idle, knock}});
    RoutineHarness h(rom);
    start_game(h.ram);
    enemy(h.ram, 0x08);
    h.ram.w8(own + slot::heading, 0x80);
    h.ram.w16(own + slot::draw_key, 0x1234);
    hit_by(h.ram, own, 1); // the post-state of state 0x20 knocks the vacated slot
    update();
    EXPECT_EQ(h.ram.r16(flight_pool + slot::draw_key), 0x1234); // the copy made at the move
    EXPECT_EQ(h.ram.r8(flight_pool + slot::owner_players), 0x0C);
    EXPECT_EQ(h.ram.r8(flight_pool + slot::heading), 0x80);
    // The knock copied the vacated slot once more, free as it was.
    EXPECT_EQ(h.ram.r16(flight_pool + 0x60), 0);
    EXPECT_EQ(h.ram.r16(flight_pool + 0x60 + slot::state), 0x20);
    EXPECT_EQ(h.ram.r8(flight_pool + 0x60 + slot::owner_players), 0x04);
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 300);
}

TEST_F(HomingEnemyTest, TheFlightLooksAtAHitterOnTheSixteenthCallAfterAKnock) {
    SyntheticRom rom = enemy_rom({{0x20, 0x05EAB0, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x20);
    h.ram.w8(own + 0x30, 0x68);
    h.ram.w8(own + 0x31, 0x3F);
    h.ram.w8(own + 0x4C, 0x0F);
    place(h.ram, hitter, 0x04, 0, 990, 200);
    h.ram.w8(hitter + slot::hit_class, 12);
    h.ram.w8(hitter + slot::heading, 0x10);
    h.ram.w32(own + slot::hit_partner, hitter);
    for (int call = 1; call <= 15; ++call) {
        update();
        ASSERT_EQ(h.ram.r16(own + slot::state), 0x20) << call;
    }
    update();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x3C); // captured
    EXPECT_EQ(h.ram.r8(hitter + slot::heading), 0x11);
    EXPECT_EQ(h.ram.r32(own + slot::target_x), 990u << 16);
    EXPECT_EQ(h.ram.r32(own + slot::target_y), 200u << 16);
    EXPECT_EQ(h.ram.r16(own + 0x46), 176);
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr) & 0x20, 0x20);
}

TEST_F(HomingEnemyTest, InFlightClassZeroBouncesAndFifteenOrSixteenLeaveItAlone) {
    struct Case {
        uint8_t cls;
        bool bounced;
    };
    for (Case c : {Case{0, true}, Case{7, true}, Case{15, false}, Case{16, false}}) {
        SyntheticRom rom = enemy_rom({{0x20, 0x05EAB0, idle}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x20);
        h.ram.w8(own + 0x30, 0x68);
        h.ram.w8(own + 0x31, 0x3F);
        h.ram.w8(own + slot::owner_players, 0x0C);
        hit_by(h.ram, own, c.cls);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x4C), c.bounced ? 7 : 0) << int(c.cls);
        EXPECT_EQ(h.ram.r8(own + slot::owner_players), c.bounced ? 0x04 : 0x0C) << int(c.cls);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x20);
    }
}

TEST_F(HomingEnemyTest, ACaptureOnTheFlightsLastCallEndsInStateTwentyFour) {
    SyntheticRom rom = enemy_rom({{0x20, 0x05EAB0, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x20);
    h.ram.w8(own + slot::heading, 0x60);
    hit_by(h.ram, own, 12);
    h.ram.w16(hitter + slot::y, 100);
    update();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x24);
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr) & 0x20, 0x20);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x07F8 + 3);
    EXPECT_EQ(h.ram.r16(own + 0x46), uint16_t(100 - 24));
}

TEST_F(HomingEnemyTest, TheCapturedRiseFreesTheSlotAtTheReleaseHeight) {
    SyntheticRom rom = enemy_rom({{0x3C, 0x05EC06, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x3C);
    h.ram.w16(own + slot::y, 300);
    h.ram.w32(own + slot::target_x, 1000u << 16);
    h.ram.w32(own + slot::target_y, 300u << 16);
    h.ram.w16(own + 0x46, 299);
    update();
    EXPECT_EQ(h.ram.r16(own), enemy_id);
    EXPECT_EQ(h.ram.r32(own + slot::target_y), 296u << 16); // four units up per call
    h.ram.w16(own + slot::y, 299);
    update();
    EXPECT_EQ(h.ram.r16(own), 0);
}

TEST_F(HomingEnemyTest, TheChaseLengthFollowsTheDifficulty) {
    struct Case {
        uint16_t difficulty;
        int ends_on; // 0: never within 300 calls
    };
    for (Case c : {Case{0, 40}, Case{19, 2}, Case{20, 0}}) {
        SyntheticRom rom = enemy_rom({{0x18, 0x05E98C, idle}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x18);
        h.ram.w16(core::difficulty_offset, c.difficulty);
        h.ram.w8(own + 0x30, 0x50);
        int ended = 0;
        for (int call = 1; call <= 300 && ended == 0; ++call) {
            h.ram.w16(own + slot::x, 1000); // the walk moves nothing here; keep it in view
            update();
            if (h.ram.r16(own + slot::state) == 0x10) ended = call;
        }
        EXPECT_EQ(ended, c.ends_on) << c.difficulty;
        if (ended) {
            EXPECT_EQ(h.ram.r8(own + slot::heading), 0x80);
            EXPECT_EQ(h.ram.r8(own + 0x30), 0x50);
        }
    }
}

TEST_F(HomingEnemyTest, TheWayProbeFreesOnABlockedCellAndTakesPointsOffTheGridAsFree) {
    struct Case {
        uint16_t cell_word, origin;
        bool freed;
    };
    // The enemy at (1000, 300): inside a grid from (800, 100), outside one from (2000, 2000).
    for (Case c : {Case{0x0000, 800, false}, Case{0x0001, 800, true}, Case{0x00FF, 2000, false}}) {
        SyntheticRom rom = enemy_rom({{0x04, 0x05E90C, idle}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x04);
        put_grid(h.ram, c.cell_word, c.origin, uint16_t(c.origin == 800 ? 100 : 2000));
        h.ram.w32(own + slot::vel_x, 0x12345);
        update();
        EXPECT_EQ(h.ram.r16(own) == 0, c.freed) << c.cell_word;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
        EXPECT_EQ(h.ram.r8(own + slot::heading) & 0x1F, 0);
        EXPECT_EQ(h.ram.r8(own + 0x30), 0x50);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x12345u); // no velocity here
    }
}

TEST_F(HomingEnemyTest, TheMarkChildComesWithinThirtyNineOfXE00) {
    struct Case {
        uint16_t x;
        bool spawned;
    };
    for (Case c : {Case{0x0E00 + 39, true}, Case{0x0E00 - 39, true}, Case{0x0E00 + 40, false},
                   Case{0x0E00 - 40, false}}) {
        SyntheticRom rom = enemy_rom({{0x30, 0x05ECF6, idle}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x30, c.x);
        h.ram.w16(cam::view_centre_x, c.x);
        update();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x2C) << c.x;
        EXPECT_EQ(h.ram.r8(own + 0x31), 0xFF);
        EXPECT_EQ(children(16), c.spawned ? 1u : 0u) << c.x;
        if (c.spawned) {
            uint32_t m = pool_slot(15);
            EXPECT_EQ(h.ram.r16(m + slot::state), 0x2C);
            EXPECT_EQ(h.ram.r16(m + slot::sprite_code), 0x08E0);
            EXPECT_EQ(h.ram.r8(m + slot::sprite_attr), 0x4C);
        }
    }
}

TEST_F(HomingEnemyTest, TheDroppedChildFacesTheOtherWay) {
    SyntheticRom rom = enemy_rom({{0x0C, 0x05EE2A, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x0C);
    h.ram.w8(own + slot::heading, 0x30);
    update();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    EXPECT_EQ(h.ram.r8(child(16, 0x2DF0) + slot::heading), 0xB0);
}

TEST_F(HomingEnemyTest, AStopShowsTheFlashCodeOfTheRoundedHeading) {
    SyntheticRom rom = enemy_rom({{0x0C, 0x05EA56, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x0C);
    h.ram.w32(own + slot::vel_x, 0x10000);
    h.ram.w16(own + 0x4E, 0x0304);
    update();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x80);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0804);
    EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0x080C);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
    EXPECT_EQ(h.ram.r16(own + 0x4E), 0);
}

TEST_F(HomingEnemyTest, TheEndFrameVanishesOnTheEighthCall) {
    SyntheticRom rom = enemy_rom({{0x30, 0x05E8D2, idle}, {0x34, 0x05E900, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x30);
    h.ram.w8(own + slot::heading, 0x5F); // rounds to direction 3
    update();
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x203);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x34);
    for (int call = 1; call <= 8; ++call) {
        update();
        EXPECT_EQ(h.ram.r16(own) == 0, call == 8) << call;
    }
}

TEST_F(HomingEnemyTest, ThePlayedListsChangeTheStateOnlyWhenTheyRestart) {
    SyntheticRom rom = enemy_rom({{0x08, 0x05EA10, idle}});
    rom.put16(0x05EA28, 0x300).put16(0x05EA2A, 0x301).put16(0x05EA2C, 0);
    RoutineHarness h(rom);
    enemy(h.ram, 0x08);
    int changed = 0;
    for (int call = 1; call <= 4 && changed == 0; ++call) {
        update();
        if (h.ram.r16(own + slot::state) == 4) changed = call;
    }
    EXPECT_EQ(changed, 2); // two list steps per call with frame time 0
}

TEST_F(HomingEnemyTest, TheTimedReaimComesOnTheCallAfterItsReloadRunsOut) {
    SyntheticRom rom = enemy_rom({{0x1C, 0x05ED82, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x1C);
    h.ram.w8(own + 0x31, 0);
    h.ram.w8(own + 0x4D, 5); // no contact reaction in these calls
    next_random(h.ram, 0x0005);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x31), 16 + 5);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    h.ram.w16(own + slot::state, 0x1C);
    for (int call = 1; call <= 22; ++call) {
        uint16_t seed = h.ram.r16(core::random_seed);
        update();
        EXPECT_EQ(h.ram.r16(core::random_seed) != seed, call == 22) << call;
    }
}

TEST_F(HomingEnemyTest, TheSwingToHeadingEightyStopsOnAContactWithoutANewVelocity) {
    SyntheticRom rom = enemy_rom({{0x2C, 0x05E9D2, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x2C);
    h.ram.w8(own + slot::heading, 0x40);
    h.ram.w8(own + 0x1F, 1);
    h.ram.w32(own + slot::vel_x, 0x12345);
    update();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x34);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x12345u);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x40);
    EXPECT_EQ(h.ram.r8(own + slot::flags) & 0x40, 0x40);
}

// Terrain kind 1 rebounds every heading to 0xA0.
constexpr uint8_t rebound_heading = 0xA0;
void put_rebound(SyntheticRom& rom) {
    rom.put32(services::heading_table_pointers + 4, 0x0B3000);
    for (uint32_t i = 0; i < 64; ++i) rom.put8(0x0B3000 + i, rebound_heading);
}

// X velocity along 8-way-rounded heading g at a speed byte of high nibble 5 (half the table).
uint32_t half_speed_x(uint8_t g) { return entry(((g + 2) & 0xFC) / 4) >> 1; }

TEST_F(HomingEnemyTest, AWallContactInFlightTurnsTheHeadingAndKeepsTheVelocity) {
    for (bool contact : {true, false}) {
        SyntheticRom rom = enemy_rom({{0x20, 0x05EAB0, idle}});
        put_rebound(rom);
        RoutineHarness h(rom);
        enemy(h.ram, 0x20);
        h.ram.w8(own + slot::heading, 0x40);
        h.ram.w8(own + 0x30, 0x68);
        h.ram.w8(own + 0x31, 0x3F);
        h.ram.w8(own + 0x4C, 0x0F);
        h.ram.w8(own + 0x4D, 0);
        h.ram.w8(own + 0x1F, contact ? 1 : 0);
        h.ram.w32(own + slot::vel_x, 0x12345);
        h.ram.w32(own + slot::vel_y, 0x23456);
        update();
        EXPECT_EQ(h.ram.r8(own + slot::heading), contact ? rebound_heading : 0x40) << contact;
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x12345u) << contact;
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0x23456u) << contact;
        EXPECT_EQ(h.ram.r8(own + 0x4D), contact ? 7 : 0) << contact;
        EXPECT_EQ(h.ram.r8(own + 0x4C), contact ? 0 : 0x0E) << contact;
        // Look-ahead of direction (0xA0 + 0x10) & 0xF8 at speed 0x60: whole parts 1 and 1.
        EXPECT_EQ(h.ram.r16(own + slot::step_xy), contact ? 0x0101 : 0) << contact;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x20) << contact;
        // The contact clears the partner guard: a partner met on the next call bounces it.
        h.ram.w8(own + 0x1F, 0);
        h.ram.w8(own + slot::owner_players, 0x0C);
        hit_by(h.ram, own, 0);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x4C), contact ? 7 : 0x0D) << contact;
        EXPECT_EQ(h.ram.r8(own + slot::owner_players), contact ? 0x04 : 0x0C) << contact;
    }
}

TEST_F(HomingEnemyTest, InFlightTheNextWallContactComesEightCallsLater) {
    SyntheticRom rom = enemy_rom({{0x20, 0x05EAB0, idle}});
    put_rebound(rom);
    RoutineHarness h(rom);
    enemy(h.ram, 0x20);
    h.ram.w8(own + 0x31, 0x3F);
    h.ram.w8(own + 0x4C, 0x0F);
    h.ram.w8(own + 0x1F, 1);
    update();
    ASSERT_EQ(h.ram.r8(own + slot::heading), rebound_heading);
    for (int call = 1; call <= 8; ++call) {
        h.ram.w8(own + slot::heading, 0x40);
        update();
        EXPECT_EQ(h.ram.r8(own + slot::heading), call == 8 ? rebound_heading : 0x40) << call;
    }
}

TEST_F(HomingEnemyTest, AWallContactOnTheWalkTriplesTheVelocityAndTheNextWaitsEightCalls) {
    for (bool contact : {true, false}) {
        SyntheticRom rom = enemy_rom({{0x1C, 0x05ED82, idle}, {0x10, 0x05ED82, idle}});
        put_rebound(rom);
        RoutineHarness h(rom);
        enemy(h.ram, 0x1C);
        h.ram.w8(own + 0x30, 0x50);
        h.ram.w8(own + 0x31, 0);
        h.ram.w8(own + 0x4D, 0);
        h.ram.w8(own + 0x1F, contact ? 1 : 0);
        h.ram.w32(own + slot::vel_x, 0x12345);
        h.ram.w32(own + slot::vel_y, 0x23456);
        update();
        uint8_t heading = h.ram.r8(own + slot::heading);
        EXPECT_EQ(h.ram.r8(own + 0x4D), contact ? 7 : 0) << contact;
        if (contact) {
            EXPECT_EQ(heading, rebound_heading);
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), 3 * 0x12345u); // the kept velocity, tripled
            EXPECT_EQ(h.ram.r32(own + slot::vel_y), 3 * 0x23456u);
        } else {
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), half_speed_x(uint8_t((heading + 0x10) & 0xF8)));
        }
        // Look-ahead at speed 0x78 of the rounded heading: whole parts 2 and 2.
        EXPECT_EQ(h.ram.r16(own + slot::step_xy), 0x0202) << contact;
        if (!contact) continue;
        for (int call = 1; call <= 8; ++call) {
            h.ram.w8(own + 0x31, 0); // re-aim and move on every call
            uint32_t vx = h.ram.r32(own + slot::vel_x);
            update();
            bool reacted = h.ram.r8(own + slot::heading) == rebound_heading &&
                           h.ram.r32(own + slot::vel_x) == 3 * vx;
            EXPECT_EQ(reacted, call == 8) << call;
            EXPECT_EQ(h.ram.r8(own + 0x4D), call == 8 ? 7 : 7 - call) << call;
        }
    }
}

} // namespace
