// The layer boss's aiming guns 0x03493A and 0x034A74: aiming at the nearest player, turning,
// the hold-fire sectors, the shot by sector, the wait, parking and the break; and the gunner
// 0x034B8A with its firing window, its periodic fire and its leave.
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t032e7c/fixture.h"

using namespace t032e7c_test;

namespace {

constexpr uint32_t speed_table = 0x0A1000; // the speed table of the low nibble 2
constexpr uint16_t shot_base = 0x3000;     // the shot of sector k is record 0x3000 + 0x10 k

// Routines in the order the tests give the state offsets:
// 0x00 aim, 0x04 idle, 0x08 fire, 0x0C aim, 0x10 turn, 0x14 wait, 0x18 park, 0x1C turn,
// 0x20 break, 0x24 idle.
void put_gun_table(SyntheticRom& rom, uint32_t table, uint32_t fire) {
    put_longs(rom, table, {0x034952, 0x034950, fire, 0x034952, 0x034A2C, 0x034A0C, 0x034A1A,
                           0x034A2C, 0x034A50, 0x034950});
}

struct Guns {
    SyntheticRom rom;
    explicit Guns(uint16_t pool = 16) {
        put_children(rom, pool);
        put_sound_table(rom);
        put_gun_table(rom, 0x0348EA, 0x03498A);
        put_gun_table(rom, 0x034912, 0x034A8A);
        for (uint16_t k = 0; k < 16; ++k) {
            uint16_t record = uint16_t(shot_base + 0x10 * k);
            rom.put16(0x0348CA + 2 * k, record);
            put_spawn_record(rom, record, 0, 0, child_type, record, 0, 0, 0);
            rom.put16(0x034B0C + 2 * k, uint16_t(0x0B00 + k));
        }
        // Children come with sprite attributes 0xFF, so that the cleared bits show.
        put_type(rom, child_type, 0x0000, 0x0000, 0xFF00, child_pool, 0);
        // An arctangent table that always gives index 0: the direction toward a point right
        // of and below the gun is the first quadrant base less 1, toward any other point the
        // bases planted by the tests.
        for (uint32_t i = 0; i < 64; ++i) rom.put16(services::arctan_table + 2 * i, 0xFFFF);
        rom.put32(services::speed_table_pointers + 4 * 2, speed_table);
    }
};

// A live gun of the given type at (0x400, 0x300) facing `heading`, in state `state`.
void place_gun(RamView ram, uint16_t state, uint8_t heading, uint8_t target) {
    ram.w16(own + slot::handler_id, 0x48);
    ram.w16(own + slot::state, state);
    ram.w16(own + slot::x, 0x400);
    ram.w16(own + slot::y, 0x300);
    ram.w8(own + slot::flags, slot_flag::hit_checks);
    ram.w8(own + slot::heading, heading);
    ram.w16(own + 0x32, target);
}

using Handler = void (*)(M68kRegs&);

struct HoldCase {
    Handler gun;
    const char* name;
    uint8_t heading;
    bool fires;
};

// The turn (0x034A2C) tests its heading with cmp.b $33(a0),d0; beq.s to the target arm: on
// target, move.b $25(a0),d0 12; cmp.b $33(a0),d0 12; beq.s taken 10; move.w #8,$20(a0) 16;
// move.w #$FFFF,$34(a0) 16; rts 16. Off target it turns one step and keeps its state.
TEST_F(LayerBossTest, TheGunsTurnBranchesWhenItFacesItsTarget) {
    struct Case {
        uint8_t heading;
        uint16_t state;
    };
    for (Case c : {Case{0x40, 0x08}, Case{0x30, 0x10}}) {
        SCOPED_TRACE(int(c.heading));
        Guns g;
        RoutineHarness h(g.rom);
        place_gun(h.ram, 0x10, c.heading, 0x40);
        const uint32_t turn[] = {0x034A2C};
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        ASSERT_TRUE(m68k_call_known({turn, 1}, 0x034A2C, regs));
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state);
        if (c.state == 0x08) {
            EXPECT_EQ(h.ram.r16(own + 0x34), 0xFFFF);
            EXPECT_EQ(h.cycles(), 12 + 12 + 10 + 16 + 16 + 16);
        } else {
            EXPECT_NE(h.ram.r8(own + slot::heading), c.heading);
        }
    }
}

TEST_F(LayerBossTest, AimingGunsHoldFireInsideTheirSectorInclusive) {
    const HoldCase cases[] = {
        {layer_boss_companion_03493A_update, "03493A", 0x97, false},
        {layer_boss_companion_03493A_update, "03493A", 0xD7, false},
        {layer_boss_companion_03493A_update, "03493A", 0xB0, false},
        {layer_boss_companion_03493A_update, "03493A", 0x96, true},
        {layer_boss_companion_03493A_update, "03493A", 0xD8, true},
        {layer_boss_companion_03493A_update, "03493A", 0x27, true},
        {layer_boss_companion_03493A_update, "03493A", 0x80, true},
        {layer_boss_companion_034A74_update, "034A74", 0x27, false},
        {layer_boss_companion_034A74_update, "034A74", 0x67, false},
        {layer_boss_companion_034A74_update, "034A74", 0x26, true},
        {layer_boss_companion_034A74_update, "034A74", 0x68, true},
        {layer_boss_companion_034A74_update, "034A74", 0x97, true},
        {layer_boss_companion_034A74_update, "034A74", 0x80, true},
    };
    for (const HoldCase& c : cases) {
        Guns g;
        RoutineHarness h(g.rom);
        start_game(h.ram);
        place_gun(h.ram, 0x08, c.heading, c.heading);
        h.ram.w16(own + 0x34, 0); // the next count runs out
        M68kRegs regs{};
        regs.a[0] = own;
        c.gun(regs);
        uint16_t sector = uint16_t(c.heading & 0xF0);
        std::string at = std::string(c.name) + " heading " + std::to_string(c.heading);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.fires ? 0x14 : 0x0C) << at;
        EXPECT_EQ(children(16), c.fires ? 1u : 0u) << at;
        EXPECT_EQ(h.ram.r16(own + 0x34), c.fires ? 0xFFFF : 0) << at;
        if (c.fires) {
            EXPECT_EQ(children(16, uint16_t(shot_base + sector)), 1u) << at;
            EXPECT_EQ(h.ram.r16(layer_boss_shot_heading), sector) << at;
            EXPECT_EQ(sounds(), std::vector<uint8_t>{0x48}) << at;
        } else {
            EXPECT_TRUE(sounds().empty()) << at;
        }
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0B00 + (c.heading >> 4)) << at;
        board_state.sound_command_hook = nullptr;
    }
}

TEST_F(LayerBossTest, AimingGunShotTakesItsSectorsRecordVelocityAndAttributes) {
    Guns g;
    g.rom.put32(speed_table + 0x40, 0x00012345).put32(speed_table + 0x80, 0xFFFE8000);
    RoutineHarness h(g.rom);
    start_game(h.ram);
    place_gun(h.ram, 0x08, 0x40, 0x40);
    h.ram.w8(own + slot::sprite_attr, 0x60); // the shot takes these bits over
    h.ram.w16(own + 0x34, 0);
    h.ram.w16(layer_boss_fire_interval, 101);
    run<layer_boss_companion_03493A_update>(own);
    uint32_t shot = pool_slot(15);
    EXPECT_EQ(h.ram.r16(shot + slot::sprite_code), shot_base + 0x40);
    EXPECT_EQ(h.ram.r32(shot + slot::vel_x), 0x00012345u);
    EXPECT_EQ(h.ram.r32(shot + slot::vel_y), 0xFFFE8000u);
    EXPECT_EQ(h.ram.r8(shot + slot::sprite_attr), 0x9F);
    EXPECT_EQ(h.ram.r16(own + 0x30), 50) << "half the interval";
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0B04);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x6300) << "draw key from y";
}

TEST_F(LayerBossTest, AimingGunCountsItsFireDownOnlyWhileFacingItsTarget) {
    Guns g;
    RoutineHarness h(g.rom);
    start_game(h.ram);
    // Facing the target with the 32 left by aiming: the shot on the 33rd frame.
    place_gun(h.ram, 0x08, 0x40, 0x40);
    h.ram.w16(own + 0x34, 32);
    int fired = 0;
    for (int f = 1; f <= 40 && !fired; ++f) {
        run<layer_boss_companion_03493A_update>(own);
        if (children(16) != 0) fired = f;
    }
    EXPECT_EQ(fired, 33);

    // Off target the fire routine only turns; the turn table's 0 entry lands it on the target.
    h.ram.w16(own + slot::state, 0x08);
    h.ram.w8(own + slot::heading, 0x20);
    h.ram.w16(own + 0x34, 0);
    run<layer_boss_companion_03493A_update>(own);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x40);
    EXPECT_EQ(h.ram.r16(own + 0x34), 0) << "no count while turning";
    EXPECT_EQ(children(16), 1u);
}

TEST_F(LayerBossTest, AimingGunAimsBelowTheNearestPlayerAndTurnsOntoTheSector) {
    Guns g;
    // Toward a point right of and below the gun: 0x1A, which rounds to the sector 0x20.
    g.rom.put8(services::quadrant_base_table + 0, 0x1B);
    // Turning from 0x00 toward 0x20 steps by 0x10 once, then lands.
    g.rom.put8(services::turn_table + 0x10 + 3, 0x10);
    RoutineHarness h(g.rom);
    place_gun(h.ram, 0x00, 0x00, 0x55);
    h.ram.w16(own + 0x34, 7);

    // No active player: nothing changes.
    run<layer_boss_companion_03493A_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x00);
    EXPECT_EQ(h.ram.r16(own + 0x32), 0x55);
    EXPECT_EQ(h.ram.r16(own + 0x34), 7);

    // A player 8 above and right of the gun is aimed at 24 lower: below it.
    h.ram.w8(players::active_players_mask, 1);
    h.ram.w16(player_slots + slot::x, 0x410);
    h.ram.w16(player_slots + slot::y, 0x300 - 8);
    run<layer_boss_companion_03493A_update>(own);
    EXPECT_EQ(h.ram.r16(own + 0x32), 0x20);
    EXPECT_EQ(h.ram.r16(own + 0x34), 32);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);

    run<layer_boss_companion_03493A_update>(own);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x10);
    run<layer_boss_companion_03493A_update>(own);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x20);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10) << "arrival is seen on the next frame";
    run<layer_boss_companion_03493A_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
    EXPECT_EQ(h.ram.r16(own + 0x34), 0xFFFF);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0B02);
    run<layer_boss_companion_03493A_update>(own);
    EXPECT_EQ(children(16), 1u) << "0xFFFF fires on the first frame";
}

TEST_F(LayerBossTest, AimingGunWaitsHalfTheIntervalPlusOneFrame) {
    for (uint16_t interval : {0, 1, 100}) {
        Guns g;
        RoutineHarness h(g.rom);
        place_gun(h.ram, 0x08, 0x80, 0x80);
        h.ram.w16(own + 0x34, 0);
        h.ram.w16(layer_boss_fire_interval, interval);
        run<layer_boss_companion_034A74_update>(own);
        ASSERT_EQ(h.ram.r16(own + slot::state), 0x14);
        int frames = 0;
        while (h.ram.r16(own + slot::state) == 0x14 && frames < 100) {
            run<layer_boss_companion_034A74_update>(own);
            ++frames;
        }
        EXPECT_EQ(frames, interval / 2 + 1) << interval;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x0C) << interval;
    }
}

TEST_F(LayerBossTest, AimingGunRetriesAShotWhilePoolsAreFull) {
    Guns g(1);
    RoutineHarness h(g.rom);
    start_game(h.ram);
    h.ram.w16(pool_slot(0), 0x44); // the only slot taken
    place_gun(h.ram, 0x08, 0x40, 0x40);
    h.ram.w16(own + 0x34, 0);
    h.ram.w16(own + 0x30, 9);
    run<layer_boss_companion_03493A_update>(own, 2);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
    EXPECT_EQ(h.ram.r16(own + 0x30), 9);
    EXPECT_TRUE(sounds().empty());
    h.ram.w16(pool_slot(0), 0);
    run<layer_boss_companion_03493A_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x48});
}

TEST_F(LayerBossTest, AimingGunParksAndBreaksIntoAShellThatShowsNothing) {
    Guns g;
    RoutineHarness h(g.rom);
    place_gun(h.ram, 0x18, 0x40, 0x20);
    h.ram.w16(own + 0x34, 5);
    run<layer_boss_companion_03493A_update>(own);
    EXPECT_EQ(h.ram.r16(own + 0x32), 0x80);
    EXPECT_EQ(h.ram.r16(own + 0x34), 0);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x1C);

    h.ram.w16(own + slot::state, 0x20);
    run<layer_boss_companion_03493A_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x24);
    EXPECT_EQ(h.ram.r8(own + slot::flags) & slot_flag::hit_checks, 0);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x48) << "the shell keeps its slot";
    uint32_t debris = pool_slot(0), blast = pool_slot(15);
    EXPECT_EQ(h.ram.r16(debris + slot::sprite_code), 0x3AC0);
    EXPECT_EQ(h.ram.r16(debris + slot::y), 0x310);
    EXPECT_EQ(h.ram.r16(debris + slot::x), 0x400);
    EXPECT_EQ(h.ram.r16(blast + slot::sprite_code), 0x3AD0);
    EXPECT_EQ(h.ram.r16(blast + slot::y), 0x300);

    h.ram.w8(own + slot::heading, 0x90);
    run<layer_boss_companion_03493A_update>(own, 2);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
    EXPECT_EQ(children(16), 2u);
}

TEST_F(LayerBossTest, AimingGunBreakWithFullPoolsStillEmptiesTheShell) {
    Guns g(1);
    RoutineHarness h(g.rom);
    h.ram.w16(pool_slot(0), 0x44);
    place_gun(h.ram, 0x20, 0x40, 0x40);
    run<layer_boss_companion_034A74_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x24);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
    EXPECT_EQ(h.ram.r16(pool_slot(0) + slot::sprite_code), 0);
}

// 0x034A50 alone on a free pool and on a full one: the run less its two spawns replayed alone
// (service_calls.h) is its own instructions. move.w #$3AC0,d0 8, moveq #0,d2 4, moveq #16,d3
// 4, jsr spawn_child_object_offset 20, no branch after it; move.w #$24,$20(a0) 16; bclr
// #5,$24(a0) 20; move.w #0,$26(a0) 16; move.w #$3AD0,d0 8, jsr spawn_child_object 20, no
// branch after it; rts 16.
TEST_F(LayerBossTest, AimingGunBreakTakesItsInstructionsTimeWithAndWithoutRoom) {
    constexpr int64_t own_time = 8 + 4 + 4 + 20 + 16 + 20 + 16 + 8 + 20 + 16; // 132
    for (bool full : {false, true}) {
        Guns g(full ? 1 : 16);
        auto with_board = [&](auto run) {
            RoutineHarness h(g.rom);
            if (full) h.ram.w16(pool_slot(0), 0x44);
            place_gun(h.ram, 0x20, 0x40, 0x40);
            run(h);
        };
        int64_t t = service_calls::own_cycles(with_board, 0x034A50, own,
                                              [](service_calls::Replay& c) {
            uint32_t z = 0;
            c.r.d[0] = 0x3AC0, c.r.d[2] = 0, c.r.d[3] = 16;
            spawn_child_object_offset(c.r.d[0], c.r.d[1], c.r.d[2], c.r.d[3], own, c.r.a[1],
                                      c.r.a[2], c.r.a[3], z);
            c.spawn(0x3AD0, own);
        });
        EXPECT_EQ(t, own_time) << full;
    }
}

TEST_F(LayerBossTest, AimingGunsRunOnlyTheirOwnFireRoutine) {
    Guns g;
    // Each handler's table holds the other's fire routine at 0x08.
    put_gun_table(g.rom, 0x0348EA, 0x034A8A);
    put_gun_table(g.rom, 0x034912, 0x03498A);
    for (Handler gun : {layer_boss_companion_03493A_update, layer_boss_companion_034A74_update}) {
        RoutineHarness h(g.rom);
        place_gun(h.ram, 0x08, 0x50, 0x50);
        h.ram.w16(own + 0x34, 0);
        M68kRegs regs{};
        regs.a[0] = own;
        gun(regs);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
        EXPECT_EQ(h.ram.r16(own + 0x34), 0);
        EXPECT_EQ(children(16), 0u);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0B05) << "the tail still runs";
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x300);
    }
}

// ---------------------------------------------------------------------------------------------
// The gunner.
// ---------------------------------------------------------------------------------------------

constexpr uint16_t gunner_shot = 0x35A0;

struct Gunner {
    SyntheticRom rom;
    explicit Gunner(uint16_t pool = 16) {
        put_children(rom, pool);
        put_sound_table(rom);
        put_type(rom, child_type, 0x0000, 0x0000, 0xFF00, child_pool, 0);
        // 0x00 start, 0x04 idle, 0x08 periodic, 0x0C leave, 0x10 once, 0x14 idle.
        put_longs(rom, 0x034B72, {0x034B98, 0x034C1E, 0x034BA8, 0x034BCE, 0x034BD8, 0x034C1E});
    }
};

void place_gunner(RamView ram, uint32_t at, uint16_t state, uint16_t x) {
    ram.w16(at + slot::handler_id, 0x4C);
    ram.w16(at + 0x30, state);
    ram.w16(at + slot::state, gunner_shot);
    ram.w16(at + slot::x, x);
    ram.w16(at + slot::y, 0x200);
}

struct WindowCase {
    uint16_t camera_x, x;
    bool fires;
};

TEST_F(LayerBossTest, GunnerFiresOnceOnlyInsideTheFiringWindow) {
    const WindowCase cases[] = {
        {0x100, 0x100 + 32, false}, {0x100, 0x100 + 33, true}, {0x100, 0x100 + 224, true},
        {0x100, 0x100 + 225, false}, {0x100, 0x0F0, false},
        // Differences are taken as words: 0x7FF0 + 32 wraps below a gun at 0x8011.
        {0x7FF0, 0x8011, true},
    };
    for (const WindowCase& c : cases) {
        Gunner g;
        RoutineHarness h(g.rom);
        start_game(h.ram);
        h.ram.w16(camera::camera_x, c.camera_x);
        h.ram.w16(layer_boss_volley_timer, 5);
        place_gunner(h.ram, own, 0x10, c.x);
        h.ram.w8(own + slot::sprite_attr, 0x60); // the shot takes these bits over
        run<layer_boss_companion_034B8A_update>(own);
        std::string at = std::to_string(c.x - c.camera_x);
        EXPECT_EQ(h.ram.r16(own + 0x30), 0x14) << at;
        EXPECT_EQ(children(16, gunner_shot), c.fires ? 1u : 0u) << at;
        EXPECT_EQ(h.ram.r16(layer_boss_volley_timer), c.fires ? 5 : 0) << at;
        EXPECT_EQ(sounds(), c.fires ? std::vector<uint8_t>{0x49} : std::vector<uint8_t>{}) << at;
        if (c.fires) {
            EXPECT_EQ(h.ram.r8(pool_slot(15) + slot::sprite_attr), 0x9F) << at;
        }
        EXPECT_EQ(h.ram.r16(own + slot::state), gunner_shot) << at;
        board_state.sound_command_hook = nullptr;
    }
}

TEST_F(LayerBossTest, GunnerOneShotWaitsForAFreeSlot) {
    Gunner g(1);
    RoutineHarness h(g.rom);
    start_game(h.ram);
    h.ram.w16(pool_slot(0), 0x44);
    h.ram.w16(camera::camera_x, 0x100);
    place_gunner(h.ram, own, 0x10, 0x180);
    run<layer_boss_companion_034B8A_update>(own, 3);
    EXPECT_EQ(h.ram.r16(own + 0x30), 0x10);
    EXPECT_TRUE(sounds().empty());
    h.ram.w16(pool_slot(0), 0);
    run<layer_boss_companion_034B8A_update>(own);
    EXPECT_EQ(h.ram.r16(own + 0x30), 0x14);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x49});
}

TEST_F(LayerBossTest, GunnerFiresPeriodicallyEveryIntervalPlusOneFrames) {
    for (uint16_t interval : {0, 3}) {
        Gunner g(32);
        RoutineHarness h(g.rom);
        start_game(h.ram);
        h.ram.w16(layer_boss_fire_interval, interval);
        place_gunner(h.ram, own, 0x00, 0x180);
        run<layer_boss_companion_034B8A_update>(own); // start
        EXPECT_EQ(h.ram.r16(own + 0x32), interval);
        EXPECT_EQ(h.ram.r16(own + 0x30), 0x08);
        std::vector<int> shots;
        for (int f = 1; f <= 12; ++f) {
            uint32_t before = children(32);
            run<layer_boss_companion_034B8A_update>(own);
            if (children(32) != before) shots.push_back(f);
        }
        std::vector<int> expected;
        for (int f = interval + 1; f <= 12; f += interval + 1) expected.push_back(f);
        EXPECT_EQ(shots, expected) << interval;
        EXPECT_EQ(sounds().size(), expected.size()) << interval;
        EXPECT_EQ(h.ram.r16(own + slot::state), gunner_shot);
        board_state.sound_command_hook = nullptr;
    }
}

TEST_F(LayerBossTest, GunnerPeriodicShotRetriesWithoutReload) {
    Gunner g(1);
    RoutineHarness h(g.rom);
    start_game(h.ram);
    h.ram.w16(pool_slot(0), 0x44);
    h.ram.w16(layer_boss_fire_interval, 6);
    place_gunner(h.ram, own, 0x08, 0x180);
    h.ram.w16(own + 0x32, 0);
    run<layer_boss_companion_034B8A_update>(own, 2);
    EXPECT_EQ(h.ram.r16(own + 0x32), 0xFFFE) << "still counting below zero";
    EXPECT_TRUE(sounds().empty());
    h.ram.w16(pool_slot(0), 0);
    run<layer_boss_companion_034B8A_update>(own);
    EXPECT_EQ(h.ram.r16(own + 0x32), 6);
    EXPECT_EQ(children(1, gunner_shot), 1u);
}

TEST_F(LayerBossTest, GunnerLeavesFreeingItsSlotBeforeTheLastSpawn) {
    Gunner g(1);
    RoutineHarness h(g.rom);
    // The gunner sits in the only slot of the pool of its final object.
    const uint32_t at = pool_slot(0);
    place_gunner(h.ram, at, 0x0C, 0x180);
    run<layer_boss_companion_034B8A_update>(at);
    EXPECT_EQ(h.ram.r16(at + slot::handler_id), child_type);
    EXPECT_EQ(h.ram.r16(at + slot::sprite_code), 0x3AD0);
}

} // namespace
