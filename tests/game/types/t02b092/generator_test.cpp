// The enemy generator: the handler's dispatch and its own states, the placement generator,
// the group and pair spawners, the small child states and the colour and clearing states.
#include <iterator>
#include <vector>

#include "tests/game/types/t02b092/fixture.h"

using namespace t02b092_test;

namespace {

constexpr uint32_t state_table = 0x02BFEE;
constexpr uint32_t generator_clear = 0xFF2980;
constexpr uint32_t event_running = 0xFF297A;
constexpr uint32_t script_end_flag = 0xFEC61B;
constexpr uint32_t placement_sideways = 0xFEC618;
constexpr uint16_t gen_type = 0x0048;

// A ROM whose state table holds the routine `routine` at state offset `state`.
SyntheticRom generator_rom(std::initializer_list<std::pair<uint16_t, uint32_t>> entries) {
    SyntheticRom rom;
    for (auto [state, routine] : entries) rom.put32(state_table + int16_t(state), routine);
    put_speed_tables(rom);
    return rom;
}

void put_generator(RamView ram, uint16_t state) {
    ram.fill(own, 0x60, 0);
    ram.w16(own + slot::handler_id, gen_type);
    ram.w16(own + slot::state, state);
}

uint16_t next_seed(uint16_t seed) { return uint16_t(seed - 0x61D7); }

// Sprite codes (record offsets) of the live pool slots, from the last slot down.
std::vector<uint16_t> spawned(uint16_t count) {
    std::vector<uint16_t> v;
    for (uint32_t i = count; i-- > 0;)
        if (ram_read16(pool_slot(i)) != 0) v.push_back(ram_read16(pool_slot(i) + slot::sprite_code));
    return v;
}

// --- handler ---------------------------------------------------------------------------------

TEST(EnemyGenerator, DispatchRunsTheTableRoutineAndNothingForOtherAddresses) {
    SyntheticRom rom = generator_rom({{0, 0x02BFEA}, {4, 0x02BFEC}, {0x8000, 0x02C18A}});
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0); // free_current_object
    put_generator(h.ram, 4);
    h.mark();
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), gen_type);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_GT(h.cycles(), 0u);
    // A state of 0x8000 reads the entry 0x8000 bytes below the table.
    put_generator(h.ram, 0x8000);
    h.ram.w8(own + slot::cull_margin, 0x40);
    run_generator(own);
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x8004);
}

TEST(EnemyGenerator, CountUpFreesWhenTheWordBecomesSixtyFour) {
    SyntheticRom rom = generator_rom({{0, 0x02C546}});
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w16(own + 0x36, 60);
    for (int run = 1; run <= 3; ++run) {
        run_generator(own);
        ASSERT_EQ(h.ram.r16(own), gen_type) << run;
    }
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + 0x36), 64);
    EXPECT_EQ(h.ram.r16(own), 0);
    for (uint16_t start : {64, 0x1000, 0xFFFE}) {
        put_generator(h.ram, 0);
        h.ram.w16(own + 0x36, start);
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own), 0) << start;
    }
    put_generator(h.ram, 0);
    h.ram.w16(own + 0x36, 0xFFFF); // wraps to 0
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own), gen_type);
}

TEST(EnemyGenerator, HandlerStatesWriteTheirFields) {
    SyntheticRom rom = generator_rom({{0, 0x02D4F6}, {4, 0x02C506}, {8, 0x02C4CA}, {12, 0x02C4D4}});
    rom.put32(0x003798 + 4, 0x60000); // tile block 4: one tile
    rom.put8(0x60000, 1).put8(0x60001, 1).put32(0x60002, 0x60010).put16(0x60006, 0x0042);
    rom.put16(0x60010, 0xBEEF);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + 0x36), 16);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x30);
    EXPECT_EQ(h.ram.r16(own + 0x32), 0xE5);
    put_generator(h.ram, 4);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x24); // eight entries on
    EXPECT_EQ(bus_read16(0x202000 + 0x42), 0xBEEF);
    put_generator(h.ram, 8);
    h.ram.w8(own + slot::sprite_attr, 0x20);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2FFF);
    put_generator(h.ram, 12);
    h.ram.w16(own + slot::draw_key, 0x0123);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0);
}

// --- placement -------------------------------------------------------------------------------

constexpr uint16_t cx = 0x00C0, cy = 0x0064; // view centre (192, 100); grid origin (0, 0)

// The grid cell word an object of level 0 sees at (x, y).
uint32_t cell_address(uint16_t x, uint16_t y) {
    return 0xFFC000 + ((uint16_t(y - 1) & 0xFFF8) << 5) + ((uint16_t(x - 1) >> 1) & ~3u);
}

struct Placement {
    SyntheticRom rom;
    Placement(uint16_t pool = 8) {
        rom = generator_rom({{0, 0x02C194}});
        put_child_pool(rom, pool);
        put_record(rom, 0x30C0, 0);
    }
};

void set_view(RamView ram) {
    ram.w16(cam::view_centre_x, cx);
    ram.w16(cam::view_centre_y, cy);
}

TEST(EnemyGeneratorPlacement, TimerOfFiveAttemptsOnTheSixthRun) {
    Placement p(2); // too few free slots: the attempt only moves to the view centre
    RoutineHarness h(p.rom);
    set_view(h.ram);
    put_generator(h.ram, 0);
    h.ram.w16(own + slot::x, 0x1234);
    h.ram.w16(own + 0x30, 5);
    h.ram.w16(core::random_seed, 0x1000);
    for (int run = 1; run <= 5; ++run) {
        run_generator(own);
        ASSERT_EQ(h.ram.r16(own + slot::x), 0x1234) << run;
    }
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::x), cx);
    EXPECT_EQ(h.ram.r16(own + slot::y), cy);
    EXPECT_EQ(h.ram.r16(own + 0x30), (next_seed(0x1000) & 0x1F) + 0x20);
    EXPECT_EQ(live_in_pool(2), 0u);
}

TEST(EnemyGeneratorPlacement, FrozenWhileTheScriptEndsOrAnEventRuns) {
    Placement p(2); // too few free slots: an attempt only moves to the view centre
    RoutineHarness h(p.rom);
    set_view(h.ram);
    for (uint32_t flag : {script_end_flag, event_running}) {
        put_generator(h.ram, 0);
        h.ram.w16(own + slot::x, 0x1234);
        h.ram.w8(flag, 0xFF);
        for (int run = 0; run < 100; ++run) run_generator(own);
        EXPECT_EQ(h.ram.r16(own + 0x30), 0);
        EXPECT_EQ(h.ram.r16(own + slot::x), 0x1234);
        // Once the flag clears, the next run is the attempt its count of 0 has been holding.
        h.ram.w8(flag, 0);
        h.ram.w16(core::random_seed, 0x1000);
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own + slot::x), cx) << std::hex << flag;
        EXPECT_EQ(h.ram.r16(own + slot::y), cy) << std::hex << flag;
        EXPECT_EQ(h.ram.r16(own + 0x30), (next_seed(0x1000) & 0x1F) + 0x20) << std::hex << flag;
    }
}

TEST(EnemyGeneratorPlacement, VerticalPositiveSecondTryPlacesTheEnemy) {
    Placement p;
    RoutineHarness h(p.rom);
    set_view(h.ram);
    put_generator(h.ram, 0);
    h.ram.w8(0xFEC001, 0x02); // vblank bit 1: positive side
    uint16_t s1 = next_seed(0x2345), s2 = next_seed(s1), s3 = next_seed(s2);
    h.ram.w16(core::random_seed, 0x2345);
    int16_t r1 = int16_t((s2 & 0xFF) - 0x80), r2 = int16_t((s3 & 0xFF) - 0x80);
    h.ram.w16(cell_address(uint16_t(cx + r1), cy + 176), 0x0001); // first try blocked
    run_generator(own);
    ASSERT_EQ(live_in_pool(8), 1u);
    uint32_t e = pool_slot(7);
    EXPECT_EQ(h.ram.r16(e + slot::x), uint16_t(cx + r1 + r2));
    EXPECT_EQ(h.ram.r16(e + slot::y), cy + 352);
    EXPECT_EQ(h.ram.r16(e + slot::state), 0x200);
    EXPECT_EQ(h.ram.r16(own + 0x32), 0);
}

TEST(EnemyGeneratorPlacement, SidewaysFirstTryLiesBesideTheView) {
    Placement p;
    RoutineHarness h(p.rom);
    set_view(h.ram);
    put_generator(h.ram, 0);
    h.ram.w8(placement_sideways, 1);
    h.ram.w8(0xFEC001, 0x02);
    h.ram.w16(core::random_seed, 0x0777);
    uint16_t s2 = next_seed(next_seed(0x0777));
    run_generator(own);
    ASSERT_EQ(live_in_pool(8), 1u);
    EXPECT_EQ(h.ram.r16(pool_slot(7) + slot::x), cx + 160);
    EXPECT_EQ(h.ram.r16(pool_slot(7) + slot::y), uint16_t(cy + int16_t((s2 & 0xFF) - 0x80)));
}

TEST(EnemyGeneratorPlacement, FourBlockedTriesMarkTheSideAndTheNextAttemptTakesTheOther) {
    Placement p;
    RoutineHarness h(p.rom);
    set_view(h.ram);
    put_generator(h.ram, 0);
    h.ram.w8(0xFEC001, 0x02);
    for (uint32_t a = 0xFFC000; a < 0x1000000; a += 2) ram_write16(a, 0x0101);
    M68kRegs regs{};
    regs.d[5] = 1; // outside the window a try sees the register as it is
    run_generator(own, regs);
    EXPECT_EQ(h.ram.r8(own + 0x32), 0xFF);
    EXPECT_EQ(h.ram.r8(own + 0x33), 0);
    EXPECT_EQ(h.ram.r16(own + slot::y), cy + 4 * 176);
    EXPECT_EQ(live_in_pool(8), 0u);
    h.ram.w16(own + 0x30, 0);
    run_generator(own, regs);
    EXPECT_EQ(h.ram.r8(own + 0x32), 0);
    EXPECT_EQ(h.ram.r8(own + 0x33), 0xFF);
    EXPECT_EQ(h.ram.r16(own + slot::y), uint16_t(cy - 4 * 192));
    // Both marks set (only by outside writes): the negative side.
    h.ram.w16(own + 0x30, 0);
    h.ram.w16(own + 0x32, 0xFFFF);
    run_generator(own, regs);
    EXPECT_EQ(h.ram.r16(own + slot::y), uint16_t(cy - 4 * 192));
}

TEST(EnemyGeneratorPlacement, TryOutsideTheGridWindowTakesTheCarriedResult) {
    for (uint32_t carried : {0u, 1u}) {
        Placement p;
        RoutineHarness h(p.rom);
        set_view(h.ram);
        put_generator(h.ram, 0);
        h.ram.w8(0xFEC001, 0x00); // negative side: the first point lies above the window
        M68kRegs regs{};
        regs.d[5] = carried;
        run_generator(own, regs);
        EXPECT_EQ(live_in_pool(8), carried ? 0u : 1u) << carried;
        if (!carried) {
            EXPECT_EQ(h.ram.r16(pool_slot(7) + slot::y), uint16_t(cy - 192));
        }
    }
}

// --- group and pair spawners -----------------------------------------------------------------

SyntheticRom spawner_rom(uint16_t state, uint32_t routine, uint16_t pool = 40) {
    SyntheticRom rom = generator_rom({{state, routine}});
    put_child_pool(rom, pool);
    for (uint32_t r : {0x2870u, 0x2880u, 0x2890u, 0x28B0u, 0x28C0u, 0x2930u, 0x2940u, 0x29C0u,
                       0x29D0u, 0x29E0u, 0x2C50u, 0x30C0u, 0x3380u, 0x3390u})
        put_record(rom, r, 0x0F00 + r % 0x100);
    return rom;
}

TEST(EnemyGeneratorSpawns, TwoBurstsComeOnRunsOneSixtySixAndOneThirtyOneThenTheEnd) {
    SyntheticRom rom = spawner_rom(0, 0x02D546);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w8(own + slot::hit_points, 2);
    std::vector<int> acted;
    for (int run = 1; run <= 140 && h.ram.r16(own) != 0; ++run) {
        uint16_t before = h.ram.r16(spawn_serial);
        run_generator(own);
        if (h.ram.r16(spawn_serial) != before) acted.push_back(run);
    }
    EXPECT_EQ(acted, (std::vector<int>{1, 66, 131}));
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x60);
    // The link is 0: the link byte is the ROM byte at 0x000044, here 0, so 0x2880 follows.
    EXPECT_EQ(spawned(40), (std::vector<uint16_t>{0x29C0, 0x2880, 0x29C0, 0x2880, 0x3380}));
    EXPECT_EQ(h.ram.r16(pool_slot(39) + slot::state), 12);
    EXPECT_EQ(h.ram.r16(pool_slot(38) + slot::state), 0x0F80); // the record's own
}

TEST(EnemyGeneratorSpawns, ZeroLinkReadsTheProgramByteAt44) {
    SyntheticRom rom = spawner_rom(0, 0x02D546);
    rom.put8(0x000044, 0x01);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w8(own + slot::hit_points, 1);
    run_generator(own);
    EXPECT_EQ(spawned(40), (std::vector<uint16_t>{0x29C0, 0x30C0}));
    EXPECT_EQ(h.ram.r16(pool_slot(38) + slot::state), 0x10C);
}

TEST(EnemyGeneratorSpawns, ShortPoolLosesTheBurst) {
    SyntheticRom rom = spawner_rom(0, 0x02D546, 15);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w8(own + slot::hit_points, 2);
    run_generator(own); // 15 free: the burst comes and takes two
    EXPECT_EQ(live_in_pool(15), 2u);
    for (int run = 2; run <= 66; ++run) run_generator(own); // 13 free: lost
    EXPECT_EQ(live_in_pool(15), 2u);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 1);
    EXPECT_EQ(h.ram.r16(own + 0x36), 64);
}

TEST(EnemyGeneratorSpawns, ComputedMemberInState104) {
    for (uint8_t link_byte : {0x80, 0x00}) {
        SyntheticRom rom = spawner_rom(0x104, 0x02D71A);
        RoutineHarness h(rom);
        put_generator(h.ram, 0x104);
        h.ram.w8(own + slot::hit_points, 1);
        h.ram.w32(own + slot::link, 0xFEC800);
        h.ram.w8(0xFEC800 + slot::published_state, link_byte);
        run_generator(own);
        uint16_t second = link_byte ? 0x2C50 : 0x2890;
        EXPECT_EQ(spawned(40), (std::vector<uint16_t>{0x29C0, second}));
        EXPECT_EQ(h.ram.r16(pool_slot(39) + slot::state), 0x18);
        EXPECT_EQ(h.ram.r16(pool_slot(38) + slot::state), link_byte ? 0x10C : 0x0F90);
        for (int run = 2; run <= 66; ++run) run_generator(own);
        EXPECT_EQ(h.ram.r16(own), 0);
        EXPECT_EQ(h.ram.r16(pool_slot(37) + slot::sprite_code), 0x3390);
        EXPECT_EQ(h.ram.r16(pool_slot(37) + slot::state), 0x1C);
    }
}

TEST(EnemyGeneratorSpawns, ClearGateFreesAtOnce) {
    SyntheticRom rom = spawner_rom(0x104, 0x02D71A);
    RoutineHarness h(rom);
    put_generator(h.ram, 0x104);
    h.ram.w16(generator_clear, 0x8000);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(live_in_pool(40), 0u);
}

TEST(EnemyGeneratorSpawns, BitMembersChooseByTheirOwnBit) {
    struct Case {
        uint32_t routine;
        uint16_t second;
        uint16_t second_state;
    } cases[] = {{0x02D7C8, 0x2C50, 0x134 - 0x20}, {0x02D878, 0x2890, 0x0F90}};
    for (const Case& c : cases) {
        SyntheticRom rom = spawner_rom(0x134, c.routine);
        RoutineHarness h(rom);
        put_generator(h.ram, 0x134);
        h.ram.w8(own + slot::hit_points, 1);
        h.ram.w32(own + slot::link, 0xFEC800);
        h.ram.w8(0xFEC800 + slot::published_state, 0x02);
        run_generator(own);
        EXPECT_EQ(spawned(40), (std::vector<uint16_t>{0x29C0, c.second})) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(pool_slot(39) + slot::state), 0x134 - 0x114);
        EXPECT_EQ(h.ram.r16(pool_slot(38) + slot::state), c.second_state);
    }
}

TEST(EnemyGeneratorSpawns, BigEnemyGateEndsWithoutTheTimer) {
    SyntheticRom rom = spawner_rom(0, 0x02D626);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w16(own + 0x36, 30);
    h.ram.w8(0xFEC070, 0);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(spawned(40), (std::vector<uint16_t>{0x3380}));
    EXPECT_EQ(h.ram.r16(pool_slot(39) + slot::state), 0x28);
}

TEST(EnemyGeneratorSpawns, LastTwoMembersSpawnBeforeCounting) {
    SyntheticRom rom = spawner_rom(0, 0x02D9D2);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w8(own + slot::hit_points, 0);
    h.ram.w16(0xFEC5BE, 1183);
    run_generator(own);
    EXPECT_EQ(spawned(40), (std::vector<uint16_t>{0x2940, 0x29C0, 0x28C0}));
    EXPECT_EQ(h.ram.r16(pool_slot(38) + slot::state), 0x20);
    EXPECT_EQ(h.ram.r16(own), 0);
    put_generator(h.ram, 0);
    h.ram.w16(0xFEC5BE, 1184);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(live_in_pool(40), 3u);
}

TEST(EnemyGeneratorSpawns, PairSpawnerMovesOnEvenWithAFullPool) {
    for (uint16_t pool : {40, 0}) {
        SyntheticRom rom = spawner_rom(0, 0x02C8B4, pool ? pool : 1);
        RoutineHarness h(rom);
        if (!pool) h.ram.w16(pool_slot(0), 0x0008);
        put_generator(h.ram, 0);
        h.ram.w16(own + slot::y, 0x0100);
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x94);
        EXPECT_EQ(h.ram.r16(own + 0x32), 1);
        EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x60);
        if (pool) {
            uint32_t first = pool_slot(39), second = pool_slot(0);
            EXPECT_EQ(h.ram.r16(first + slot::state), 4);
            EXPECT_EQ(h.ram.r32(first + slot::link), own);
            EXPECT_EQ(h.ram.r16(second + slot::state), 4);
            EXPECT_EQ(h.ram.r32(second + slot::link), own);
            EXPECT_EQ(h.ram.r16(second + slot::y), 0x0140);
        }
    }
}

TEST(EnemyGeneratorSpawns, ReplaceWithChildHandsOverStateAndTurrets) {
    SyntheticRom rom = spawner_rom(0x100, 0x02C6BC);
    RoutineHarness h(rom);
    put_generator(h.ram, 0x100);
    h.ram.w16(own + 0x30, 1);
    run_generator(own);
    EXPECT_EQ(live_in_pool(40), 0u);
    h.ram.w16(own + 0x30, 0);
    h.ram.w8(0xFF2A14, 6);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(h.ram.r16(pool_slot(39) + 0x30), 0x10);
    EXPECT_EQ(h.ram.r8(pool_slot(39) + 0x37), 2);
}

// --- small states ----------------------------------------------------------------------------

TEST(EnemyGeneratorSmall, PairWaitHoldsThenWaitsForTheExactReportAndPhase) {
    struct Case {
        uint32_t routine;
        uint16_t holding, next;
        uint8_t phase;
    } cases[] = {{0x02C8F8, 0x98, 0x9C, 0x02}, {0x02CA54, 0xA8, 0xAC, 0x00}, {0x02CBD4, 0xB8, 0xBC, 0x02}};
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom({{0, c.routine}});
        RoutineHarness h(rom);
        put_generator(h.ram, 0);
        h.ram.w16(own + 0x32, 1);
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.holding);
        EXPECT_EQ(h.ram.r16(own + 0x32), 0);
        h.ram.w16(own + slot::state, 0);
        h.ram.w16(own + 0x34, 3); // any count but 2 waits for ever
        h.ram.w16(own + 0x30, 5);
        for (int run = 0; run < 50; ++run) {
            h.ram.w8(0xFEC001, uint8_t(run));
            run_generator(own);
        }
        EXPECT_EQ(h.ram.r16(own + slot::state), 0);
        EXPECT_EQ(h.ram.r16(own + 0x32), 0);
        h.ram.w16(own + 0x34, 2);
        h.ram.w8(0xFEC001, uint8_t(c.phase ^ 0x02));
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0);
        h.ram.w8(0xFEC001, c.phase);
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.next);
        EXPECT_EQ(h.ram.r16(own + 0x30), 0);
        EXPECT_EQ(h.ram.r16(own + 0x36), 0);
    }
}

TEST(EnemyGeneratorSmall, TwinkleFlashesOnARandomLowNibbleOfZero) {
    SyntheticRom rom = generator_rom({{0, 0x02C3FA}});
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w16(own + slot::sprite_code, 0x0456);
    h.ram.w16(core::random_seed, uint16_t(0x1230 + 0x61D7)); // next word 0x1230
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0x0457);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0); // 0x1230 - 0x61D7 = 0xB059
    h.ram.w16(generator_clear, 1);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own), 0);
}

TEST(EnemyGeneratorSmall, OrbitFollowsItsCentreAndEndsWithIt) {
    SyntheticRom rom = generator_rom({{0, 0x02C3D6}, {4, 0x02C378}});
    RoutineHarness h(rom);
    const uint32_t centre = 0xFEC800;
    h.ram.w16(centre, 0x0010);
    h.ram.w16(centre + slot::state, 8);
    h.ram.w32(centre + slot::x, 0x01000000);
    h.ram.w32(centre + slot::y, 0x02008000);
    put_generator(h.ram, 0);
    h.ram.w32(own + 0x30, centre);
    h.ram.w8(own + slot::hit_points, 0xFE);
    run_generator(own);
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x7F);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r32(own + slot::target_y), 0x02208000u);
    run_generator(own);
    // Directions 0x00 then 0x02 (table offsets 0 and 4): X at speed 0x90 (x8), Y at 0x80 (x4).
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0x02);
    EXPECT_EQ(h.ram.r32(own + slot::x), 0x01000000u + (0x100u << 3));
    EXPECT_EQ(h.ram.r32(own + slot::y), 0x02208000u + ((((4u + 64) / 4) << 14) + 0x100) * 4);
    h.ram.w16(centre + slot::state, 0);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own), 0);
}

TEST(EnemyGeneratorSmall, FollowHitsFlashesWhileTheLinkCoolsDown) {
    SyntheticRom rom = generator_rom({{0, 0x02D928}});
    RoutineHarness h(rom);
    const uint32_t link = 0xFEC800;
    put_generator(h.ram, 0);
    h.ram.w32(own + slot::link, link);
    h.ram.w16(own + slot::sprite_code, 0x0300);
    h.ram.w8(link + slot::hit_points, 0xFF);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0); // no cooldown: no flash
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0FFF);
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x40);
    h.ram.w16(link + slot::hit_cooldown, 3);
    h.ram.w8(link + slot::hit_points, 4);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0x0301);
    h.ram.w8(link + slot::hit_points, 0xFF);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x144);
}

// --- colour states ---------------------------------------------------------------------------

// Palette set-up: mode-1 and mode-2 colours of group g in both banks are the long g + 1 and
// g + 0x1001; list k of a table holds one group word of group 4k + 1.
constexpr uint32_t lists = 0x70000;
void put_palette(SyntheticRom& rom) {
    rom.put32(0x00415E, 0x40000).put32(0x0041F4, 0x40100);
    rom.put32(0x40000, 0x41000).put32(0x40004, 0x42000);
    rom.put32(0x40100, 0x41000).put32(0x40104, 0x42000);
    for (uint32_t g = 0; g < 0x400; ++g) rom.put32(0x41000 + 4 * g, g + 1).put32(0x42000 + 4 * g, g + 0x1001);
}
void put_list_table(SyntheticRom& rom, uint32_t table, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) {
        rom.put32(table + 4 * k, lists + 0x10 * k);
        rom.put16(lists + 0x10 * k, uint16_t(0x4000 | (4 * k + 1)));
    }
}
// The list last applied through the low window, by its colour: -1 when none changed.
uint32_t lo_colour(uint32_t g) { return bus_read32(0x380400 + 4 * g); }
uint32_t hi_colour(uint32_t g) { return bus_read32(0x380A00 + 4 * g); }
void clear_palette() {
    for (uint32_t a = 0x380000; a < 0x382000; a += 2) bus_write16(a, 0);
}

TEST(EnemyGeneratorColours, OnceMembersFreeOnTheUpdateOfTheirLastList) {
    struct Case {
        uint32_t routine, table, lists;
        int frees_on;
    } cases[] = {{0x02C74E, 0x02C77C, 4, 7}, {0x02D35A, 0x02D388, 5, 9}};
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom({{0, c.routine}});
        put_palette(rom);
        put_list_table(rom, c.table, c.lists);
        RoutineHarness h(rom);
        put_generator(h.ram, 0);
        for (int update = 1; update <= c.frees_on; ++update) {
            ASSERT_EQ(h.ram.r16(own), gen_type) << update;
            clear_palette();
            run_generator(own);
            bool step = update % 2 == 1;
            uint32_t k = uint32_t(update - 1) / 2;
            if (step) EXPECT_EQ(lo_colour(4 * k + 1), 4 * k + 2) << update;
            else EXPECT_EQ(lo_colour(4 * k + 1), 0u) << update;
        }
        EXPECT_EQ(h.ram.r16(own), 0);
    }
}

TEST(EnemyGeneratorColours, CycleMemberWrapsAndWaitsOutItsDelay) {
    SyntheticRom rom = generator_rom({{0, 0x02C7FA}});
    put_palette(rom);
    put_list_table(rom, 0x02C82A, 5);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w16(own + 0x36, 5);
    for (int update = 1; update <= 5; ++update) run_generator(own);
    EXPECT_EQ(h.ram.r16(own + 0x30), 0);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + 0x30), 4);
    EXPECT_EQ(hi_colour(1), 2u); // hi loader
    for (int update = 0; update < 8; ++update) run_generator(own);
    EXPECT_EQ(h.ram.r16(own + 0x30), 0); // five lists, then back to 0
    EXPECT_EQ(h.ram.r16(own), gen_type);
}

TEST(EnemyGeneratorColours, AdvanceAndFiveMembers) {
    SyntheticRom rom = generator_rom({{0, 0x02C930}, {4, 0x02DE38}});
    put_palette(rom);
    put_list_table(rom, 0x02C968, 8);
    put_list_table(rom, 0x02DEB0, 20);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w16(own + 0x30, 31);
    run_generator(own);
    EXPECT_EQ(lo_colour(4 * 7 + 1), 4u * 7 + 2); // offset 0x1C
    EXPECT_EQ(h.ram.r16(own + 0x30), 0);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x94);
    clear_palette();
    put_generator(h.ram, 4);
    h.ram.w16(own + 0x30, 12);
    run_generator(own);
    for (uint32_t k : {3u, 7u, 11u, 15u, 19u}) EXPECT_EQ(lo_colour(4 * k + 1), 4 * k + 2) << k;
    EXPECT_EQ(h.ram.r16(own + 0x30), 0);
}

TEST(EnemyGeneratorColours, GroupFlashAlternatesModesAndFreesOnUpdateSeventeen) {
    SyntheticRom rom = generator_rom({{0, 0x02D47E}, {0x2C, 0x02D412}});
    put_palette(rom);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    run_generator(own); // set-up: group 0x34, lifetime 16
    const int modes[] = {1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1};
    for (int update = 1; update <= 17; ++update) {
        ASSERT_EQ(h.ram.r16(own), gen_type) << update;
        run_generator(own);
        uint32_t expect = modes[update - 1] == 1 ? 0x34 + 1 : 0x34 + 0x1001;
        EXPECT_EQ(lo_colour(0x34), expect) << update;
    }
    EXPECT_EQ(h.ram.r16(own), 0);
}

TEST(EnemyGeneratorColours, GroupFlashLifetimeEndingOnAModeTwoUpdateGoesOn) {
    SyntheticRom rom = generator_rom({{0, 0x02D448}});
    put_palette(rom);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w8(own + 0x30, 1); // the next update is mode 2
    h.ram.w16(own + 0x32, 0x10);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own), gen_type);
    EXPECT_EQ(h.ram.r16(own + 0x36), 0xFFFF);
    EXPECT_EQ(hi_colour(0x10), 0x10u + 0x1001);
}

TEST(EnemyGeneratorColours, GaugeLightsGroupsByTheParentLevel) {
    SyntheticRom rom = generator_rom({{0, 0x02C558}});
    put_palette(rom);
    put_list_table(rom, 0x02C5D0, 3);
    RoutineHarness h(rom);
    const uint32_t parent = 0xFEC800;
    struct Case {
        uint16_t level;
        bool lit[3];
    } cases[] = {{0, {false, false, false}}, {1, {true, false, false}}, {2, {true, true, false}},
                 {3, {true, true, true}}, {0x8000, {true, true, true}}};
    for (const Case& c : cases) {
        clear_palette();
        put_generator(h.ram, 0);
        h.ram.w32(own + slot::link, parent);
        h.ram.w16(parent + 0x32, c.level);
        h.ram.w16(own + 0x36, 0x0080); // bit 8 after one rotation
        run_generator(own);
        EXPECT_EQ(lo_colour(1), 2u) << c.level;
        const uint32_t groups[] = {0x2D, 0x2A, 0x27};
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(lo_colour(groups[k]), c.lit[k] ? groups[k] + 0x1001 : 0u) << c.level << k;
    }
}

TEST(EnemyGeneratorColours, LinkCountdownAnimatesAndStopsAtZero) {
    SyntheticRom rom = generator_rom({{0, 0x02C5EE}});
    rom.put16(0x02C626, 0x0700).put16(0x02C628, 0x0701);
    RoutineHarness h(rom);
    const uint32_t parent = 0xFEC800;
    put_generator(h.ram, 0);
    h.ram.w32(own + slot::link, parent);
    h.ram.w16(parent + 0x30, 1);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(parent + 0x30), 0);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x2E3);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x2E3);
    EXPECT_EQ(h.ram.r16(parent + 0x30), 0);
}

// --- clearing states -------------------------------------------------------------------------

TEST(EnemyGeneratorClearing, ClearableStatesFreeWithNoListApplied) {
    for (uint32_t routine : {0x02CFA4u, 0x02D00Cu, 0x02D046u, 0x02D080u, 0x02D0DCu, 0x02CD30u}) {
        for (uint16_t clear : {0x8000, 0xFFFF, 0x0001}) {
            SyntheticRom rom = generator_rom({{0, routine}});
            put_palette(rom);
            for (uint32_t t : {0x02CFDEu, 0x02D114u, 0x02D0B8u, 0x02CDB8u}) put_list_table(rom, t, 4);
            RoutineHarness h(rom);
            clear_palette();
            put_generator(h.ram, 0);
            h.ram.w32(own + slot::link, 0xFEC800);
            h.ram.w16(own + 0x48, 0xFFFF);
            h.ram.w16(generator_clear, clear);
            run_generator(own);
            EXPECT_EQ(h.ram.r16(own), 0) << std::hex << routine;
            EXPECT_EQ(lo_colour(1), 0u) << std::hex << routine;
            EXPECT_EQ(hi_colour(1), 0u) << std::hex << routine;
        }
    }
}

TEST(EnemyGeneratorClearing, LampSetUpAndChannelPhases) {
    SyntheticRom rom = generator_rom({{0, 0x02CCEC}, {0x88, 0x02CD30}});
    put_palette(rom);
    rom.put16(0x02CD16, 0x4003);
    const uint32_t tables[] = {0x02CDB8, 0x02CE4C, 0x02CEE0, 0x02CF74};
    for (uint32_t t : tables) put_list_table(rom, t, 4);
    RoutineHarness h(rom);
    const uint32_t parent = 0xFEC800;
    put_generator(h.ram, 0);
    h.ram.w32(own + slot::link, parent);
    h.ram.w32(own + slot::y, 0x01205555); // whole part 288
    h.ram.w8(parent + slot::published_state, 0x05);
    run_generator(own);
    EXPECT_EQ(h.ram.r32(own + slot::y), 0x00E05555u);
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x20);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x88);
    EXPECT_EQ(lo_colour(3), 4u);
    // Channels 0 and 2 (bits set) step on updates 1, 5, 9; channels 1 and 3 on 1, 3, 5, ...
    uint16_t steps[4] = {0, 0, 0, 0};
    for (int update = 1; update <= 9; ++update) {
        uint16_t before[4];
        for (int k = 0; k < 4; ++k) before[k] = h.ram.r16(own + 0x30 + 2 * k);
        run_generator(own);
        for (int k = 0; k < 4; ++k) {
            bool stepped = h.ram.r16(own + 0x30 + 2 * k) != before[k];
            bool expect = (k % 2 == 0) ? (update % 4 == 1) : (update % 2 == 1);
            EXPECT_EQ(stepped, expect) << update << " " << k;
            steps[k] += stepped;
        }
    }
    EXPECT_EQ(steps[0], 3);
    EXPECT_EQ(steps[1], 5);
    EXPECT_EQ(h.ram.r16(own + 0x32), 4); // five steps through four lists: back at the second
}

// --- every colour-step member ----------------------------------------------------------------

enum class Step { cycle, once, advance, five };

struct ColourMember {
    uint32_t routine;
    Step variant;
    bool hi;
    uint32_t table;
    uint32_t lists;
    uint16_t next_state;
};

// All 23 members of the counted colour step with their variant, loader, list table, number of
// lists and the state the advance members write.
const ColourMember colour_members[] = {
    {0x02C6EE, Step::cycle, false, 0x02C77C, 4, 0},    {0x02C71E, Step::cycle, false, 0x02C7D2, 4, 0},
    {0x02C74E, Step::once, false, 0x02C77C, 4, 0},     {0x02C7A4, Step::once, false, 0x02C7D2, 4, 0},
    {0x02C7FA, Step::cycle, true, 0x02C82A, 5, 0},     {0x02C85C, Step::cycle, true, 0x02C88C, 4, 0},
    {0x02C930, Step::advance, false, 0x02C968, 8, 0x94}, {0x02C9A8, Step::cycle, false, 0x02C9D8, 6, 0},
    {0x02CA8C, Step::advance, false, 0x02CAC4, 8, 0xA4}, {0x02CB14, Step::cycle, false, 0x02CB44, 6, 0},
    {0x02CC0C, Step::advance, false, 0x02CC44, 8, 0xB4}, {0x02CC84, Step::cycle, false, 0x02CCB4, 6, 0},
    {0x02D138, Step::cycle, true, 0x02D168, 5, 0},     {0x02D196, Step::cycle, true, 0x02D1C6, 5, 0},
    {0x02D1F4, Step::cycle, true, 0x02D224, 4, 0},     {0x02D248, Step::cycle, true, 0x02D278, 4, 0},
    {0x02D29C, Step::cycle, true, 0x02D2CC, 5, 0},     {0x02D2FA, Step::cycle, false, 0x02D3E4, 5, 0},
    {0x02D32A, Step::cycle, false, 0x02D388, 5, 0},    {0x02D35A, Step::once, false, 0x02D388, 5, 0},
    {0x02D3B6, Step::once, false, 0x02D3E4, 5, 0},     {0x02DA3C, Step::cycle, true, 0x02DA6C, 43, 0},
    {0x02DE38, Step::five, false, 0x02DEB0, 4, 0},
};

// A list table of n lists, list k holding the one group word of group k + 1 in mode 1 (its
// colour the long k + 2): within the 128 groups of a window for every table here.
constexpr uint32_t member_lists = 0x78000;
void put_member_lists(SyntheticRom& rom, uint32_t table, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) {
        rom.put32(table + 4 * k, member_lists + 4 * k);
        rom.put16(member_lists + 4 * k, uint16_t(0x4000 | (k + 1))).put16(member_lists + 4 * k + 2, 0);
    }
}

// List k of a planted table shows group k + 1 in the window of the member's loader and leaves
// the same group of the other window alone.
void expect_list_shown(const ColourMember& m, uint32_t k, int update) {
    uint32_t g = k + 1;
    EXPECT_EQ(m.hi ? hi_colour(g) : lo_colour(g), g + 1) << std::hex << m.routine << " " << update;
    EXPECT_EQ(m.hi ? lo_colour(g) : hi_colour(g), 0u) << std::hex << m.routine << " " << update;
}

TEST(EnemyGeneratorColours, EveryMemberStepsItsOwnTableWithItsLoaderToItsBound) {
    ASSERT_EQ(std::size(colour_members), 23u);
    for (const ColourMember& m : colour_members) {
        SyntheticRom rom = generator_rom({{0, m.routine}});
        put_palette(rom);
        put_member_lists(rom, m.table, m.variant == Step::five ? 20 : m.lists);
        RoutineHarness h(rom);
        put_generator(h.ram, 0);
        if (m.variant == Step::advance) {
            // Every visit steps and leaves; the list changes every fourth visit, 32 visits a round.
            for (uint32_t visit = 0; visit < 33; ++visit) {
                clear_palette();
                h.ram.w16(own + slot::state, 0);
                run_generator(own);
                expect_list_shown(m, (visit % 32) / 4, int(visit));
                EXPECT_EQ(h.ram.r16(own + slot::state), m.next_state) << std::hex << m.routine;
                EXPECT_EQ(h.ram.r16(own + 0x36), 0) << std::hex << m.routine;
                EXPECT_EQ(h.ram.r16(own + 0x30), (visit + 1) % 32) << std::hex << m.routine;
            }
            continue;
        }
        // A step on every odd update; the once members free on the update of their last list,
        // the others start again from the first list.
        uint32_t last = m.variant == Step::once ? 2 * m.lists - 1 : 2 * m.lists + 1;
        for (uint32_t update = 1; update <= last; ++update) {
            ASSERT_EQ(h.ram.r16(own), gen_type) << std::hex << m.routine << " " << update;
            clear_palette();
            run_generator(own);
            uint32_t k = ((update - 1) / 2) % m.lists;
            if (update % 2 == 0) {
                EXPECT_EQ(m.hi ? hi_colour(k + 1) : lo_colour(k + 1), 0u)
                    << std::hex << m.routine << " " << update;
                continue;
            }
            if (m.variant == Step::five)
                for (uint32_t j = 0; j < 5; ++j) expect_list_shown(m, k + 4 * j, int(update));
            else expect_list_shown(m, k, int(update));
        }
        if (m.variant == Step::once) {
            EXPECT_EQ(h.ram.r16(own), 0) << std::hex << m.routine;
        } else {
            EXPECT_EQ(h.ram.r16(own), gen_type) << std::hex << m.routine;
            EXPECT_EQ(h.ram.r16(own + 0x30), 4) << std::hex << m.routine; // back past the first
            EXPECT_EQ(h.ram.r16(own + slot::state), 0) << std::hex << m.routine;
        }
    }
}

// --- palette blinks and one-shot lists -------------------------------------------------------

TEST(EnemyGenerator, EveryPaletteBlinkSetUpWritesItsCountStateAndGroup) {
    struct Case {
        uint32_t routine;
        uint16_t state, group;
    } cases[] = {{0x02D47E, 0x2C, 0x34},  {0x02D492, 0x2C, 0x3A},  {0x02D4A6, 0x2C, 0x51},
                 {0x02D4BA, 0x2C, 0x61},  {0x02D4CE, 0x30, 0xA0},  {0x02D4E2, 0x30, 0xA5},
                 {0x02D4F6, 0x30, 0xE5},  {0x02D50A, 0x30, 0xEA},  {0x02D51E, 0x30, 0x120},
                 {0x02D532, 0x30, 0x125}};
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom({{0, c.routine}});
        RoutineHarness h(rom);
        put_generator(h.ram, 0);
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own + 0x36), 16) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + 0x32), c.group) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own), gen_type) << std::hex << c.routine;
    }
}

TEST(EnemyGenerator, EveryOneShotListStateAppliesItsListAndFrees) {
    struct Case {
        uint32_t routine, list;
        bool hi;
    } cases[] = {{0x02C14E, 0x02C15C, true},
                 {0x02C162, 0x02C170, true},
                 {0x02C176, 0x02C184, true},
                 {0x02C4DE, 0x02C4EC, false}};
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom({{0, c.routine}});
        put_palette(rom);
        rom.put16(c.list, 0x4007).put16(c.list + 2, 0);
        RoutineHarness h(rom);
        clear_palette();
        put_generator(h.ram, 0);
        run_generator(own);
        EXPECT_EQ(c.hi ? hi_colour(7) : lo_colour(7), 8u) << std::hex << c.routine;
        EXPECT_EQ(c.hi ? lo_colour(7) : hi_colour(7), 0u) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own), 0) << std::hex << c.routine;
    }
}

} // namespace
