// The enemy generator's group and pair spawners and the replacement by a mover.
#include "tests/game/types/t02b092/generator_fixture.h"

using namespace t02b092_test;
using namespace t02b092_generator;

namespace {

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
    const struct Case {
        uint32_t routine;
        uint16_t first_state, second_state;
    } cases[] = {{0x02D546, 12, 0x10C}, {0x02D5B6, 16, 0x110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.routine);
        SyntheticRom rom = spawner_rom(0, c.routine);
        rom.put8(0x000044, 0x01);
        RoutineHarness h(rom);
        put_generator(h.ram, 0);
        h.ram.w8(own + slot::hit_points, 1);
        run_generator(own);
        EXPECT_EQ(spawned(40), (std::vector<uint16_t>{0x29C0, 0x30C0}));
        EXPECT_EQ(h.ram.r16(pool_slot(39) + slot::state), c.first_state);
        EXPECT_EQ(h.ram.r16(pool_slot(38) + slot::state), c.second_state);
    }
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
    const struct Case {
        uint32_t routine;
        uint16_t end_record, end_state;
    } cases[] = {{0x02D626, 0x3380, 0x28}, {0x02D6A0, 0x3390, 0x2C}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.routine);
        SyntheticRom rom = spawner_rom(0, c.routine);
        RoutineHarness h(rom);
        put_generator(h.ram, 0);
        h.ram.w16(own + 0x36, 30);
        h.ram.w8(0xFEC070, 0);
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own), 0);
        EXPECT_EQ(spawned(40), (std::vector<uint16_t>{c.end_record}));
        EXPECT_EQ(h.ram.r16(pool_slot(39) + slot::state), c.end_state);
    }
}

// The gate's compare, called as the routine with its timer running: cmpi.b #15,big_enemy_hit_points
// 20; bcs.w not taken 12 (15 or more, unsigned: 200 too); subq.w #1,$36(a0) 16; bcc.s taken 10;
// rts 16. Below 15 the bcs.w is taken and the group ends at once.
TEST(EnemyGeneratorSpawns, TheBigEnemyGateComparesItsHitPointsUnsigned) {
    const struct {
        uint8_t points;
        bool ends;
    } cases[] = {{15, false}, {200, false}, {14, true}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const auto& c : cases) {
        SyntheticRom rom = spawner_rom(0, 0x02D626);
        RoutineHarness h(rom);
        put_generator(h.ram, 0);
        h.ram.w16(own + 0x36, 30);
        h.ram.w8(0xFEC070, c.points);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        m68k_registry_lookup(0x02D626)(r);
        if (!c.ends) {
            EXPECT_EQ(h.cycles(), 20u + 12 + 16 + 10 + 16) << int(c.points);
            EXPECT_EQ(h.ram.r16(own + 0x36), 29);
        }
        EXPECT_EQ(h.ram.r16(own) == 0, c.ends) << int(c.points);
    }
}

TEST(EnemyGeneratorSpawns, LastTwoMembersSpawnBeforeCounting) {
    const struct Case {
        uint32_t routine;
        uint16_t first, state, last;
    } cases[] = {{0x02D968, 0x2930, 0x1C, 0x28B0}, {0x02D9D2, 0x2940, 0x20, 0x28C0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.routine);
        SyntheticRom rom = spawner_rom(0, c.routine);
        RoutineHarness h(rom);
        put_generator(h.ram, 0);
        h.ram.w8(own + slot::hit_points, 0);
        h.ram.w16(0xFEC5BE, 1183);
        run_generator(own);
        EXPECT_EQ(spawned(40), (std::vector<uint16_t>{c.first, 0x29C0, c.last}));
        EXPECT_EQ(h.ram.r16(pool_slot(38) + slot::state), c.state);
        EXPECT_EQ(h.ram.r16(own), 0);
        put_generator(h.ram, 0);
        h.ram.w16(0xFEC5BE, 1184);
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own), 0);
        EXPECT_EQ(live_in_pool(40), 3u);
    }
}

TEST(EnemyGeneratorSpawns, PairSpawnerMovesOnEvenWithAFullPool) {
    const struct Pair {
        uint32_t routine;
        uint16_t next, child_state;
    } pairs[] = {{0x02C8B4, 0x94, 4}, {0x02CA10, 0xA4, 8}, {0x02CB90, 0xB4, 12}};
    for (const Pair& p : pairs) {
        for (uint16_t pool : {40, 0}) {
            SCOPED_TRACE(testing::Message() << std::hex << p.routine << " pool " << pool);
            SyntheticRom rom = spawner_rom(0, p.routine, pool ? pool : 1);
            RoutineHarness h(rom);
            if (!pool) h.ram.w16(pool_slot(0), 0x0008);
            put_generator(h.ram, 0);
            h.ram.w16(own + slot::y, 0x0100);
            run_generator(own);
            EXPECT_EQ(h.ram.r16(own + slot::state), p.next);
            EXPECT_EQ(h.ram.r16(own + 0x32), 1);
            EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x60);
            if (pool) {
                uint32_t first = pool_slot(39), second = pool_slot(0);
                EXPECT_EQ(h.ram.r16(first + slot::state), p.child_state);
                EXPECT_EQ(h.ram.r32(first + slot::link), own);
                EXPECT_EQ(h.ram.r16(second + slot::state), p.child_state);
                EXPECT_EQ(h.ram.r32(second + slot::link), own);
                EXPECT_EQ(h.ram.r16(second + slot::y), 0x0140);
            }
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

// A spawner's run on a board with its count (group_bursts) at `count`, its timer at 0, the
// camera at 0 and the ROM byte 0x44 (the link byte of a link of 0) at `link_byte`, and on a board
// the same count_free_spawn_slots for `check` and the spawns of `records` timed alone; and the
// records of what the run spawned.
struct BurstTimes {
    uint64_t run, alone;
    std::vector<uint16_t> spawned;
};
BurstTimes time_burst(uint32_t routine, uint8_t link_byte, uint8_t count, uint16_t check,
                      const std::vector<uint16_t>& records) {
    auto board = [&](RoutineHarness& h) {
        put_generator(h.ram, 0);
        h.ram.w8(own + slot::hit_points, count);
        h.ram.w16(0xFEC5BE, 0);
    };
    BurstTimes t{};
    {
        SyntheticRom rom = spawner_rom(0, routine);
        rom.put8(0x000044, link_byte);
        RoutineHarness h(rom);
        board(h);
        uint32_t d0 = check, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
        h.mark();
        count_free_spawn_slots(d0, a2, a3);
        for (uint16_t record : records) {
            d0 = record;
            spawn_child_object(d0, d1, own, a1, a2, a3, z);
        }
        t.alone = h.cycles();
    }
    SyntheticRom rom = spawner_rom(0, routine);
    rom.put8(0x000044, link_byte);
    RoutineHarness h(rom);
    board(h);
    M68kRegs r{};
    r.a[0] = own;
    h.mark();
    m68k_registry_lookup(routine)(r);
    t.run = h.cycles();
    t.spawned = spawned(40);
    return t;
}

// The burst of 0x02D968 by the link byte, in cycles: the linked record's load follows the
// branch and jumps past the plain one with bra.s. count_free_spawn_slots and the two spawns are
// timed alone on a board set up the same. The row: cmpi.w #1184,camera_y 20, bcc.s not taken 8;
// subq.w #1,$36(a0) 16, bcc.s not taken 8; move.w #64,$36(a0) 16; move.w #$2870,d0 8, jsr 20;
// cmpi.b #9,d0 8, bcs.s not taken 8; movea.l $40(a0),a1 16, move.b $44(a1),d0 12; the load;
// jsr 20, beq.s not taken 8; move.w #$29C0,d0 8, jsr 20, beq.s not taken 8, move.w
// #$1C,$20(a1) 16; subq.b #1,$11(a0) 16, bcc.s taken 10; rts 16. The plain load: beq.s taken
// 10, move.w #$2930,d0 8; the linked: beq.s not taken 8, move.w #$2880,d0 8, bra.s 10.
TEST(EnemyGeneratorSpawns, TheLinkedRecordsLoadJumpsPastThePlainOne) {
    struct Case {
        uint8_t link_byte;
        uint16_t record;
        uint64_t load;
    } cases[] = {{0, 0x2930, 10 + 8}, {1, 0x2880, 8 + 8 + 10}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.link_byte));
        const BurstTimes t = time_burst(0x02D968, c.link_byte, 1, 0x2870, {c.record, 0x29C0});
        EXPECT_EQ(t.run, 20 + 8 + 16 + 8 + 16 + 8 + 20 + 8 + 8 + 16 + 12 + c.load + 20 + 8 + 8 +
                             20 + 8 + 16 + 16 + 10 + 16 + t.alone);
        EXPECT_EQ(t.spawned, (std::vector<uint16_t>{c.record, 0x29C0}));
    }
    // A timer that was not 0 before its decrement: cmpi.w 20, bcc.s not taken 8, subq.w 16,
    // bcc.s taken 10, rts 16.
    SyntheticRom rom = spawner_rom(0, 0x02D968);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w16(own + 0x36, 1);
    M68kRegs r{};
    r.a[0] = own;
    h.mark();
    m68k_registry_lookup(0x02D968)(r);
    EXPECT_EQ(h.cycles(), 20 + 8 + 16 + 10 + 16);
    EXPECT_EQ(h.ram.r16(own + 0x36), 0);
}

// A burst of 0x02D546 by the link byte, and the last burst of 0x02D968, in cycles: a spawn
// whose new slot takes a state is tested (beq.s past the state's write), a second spawn in the
// record's own state and the last object before the slot is freed are not (no branch after
// the jsr). count_free_spawn_slots and the spawns are timed alone on a board set up the same.
// 0x02D546: subq.w #1,$36(a0) 16, bcc.s not taken 8; move.w #64,$36(a0) 16, move.b
// #$60,$15(a0) 16; move.w #$2C50,d0 8, jsr 20, cmpi.b #14,d0 8, bcs.s not taken 8; subq.b
// #1,$11(a0) 16, bcs.w not taken 12; move.w #$29C0,d0 8, jsr 20, beq.s not taken 8, move.w
// #12,$20(a1) 16; movea.l $40(a0),a1 16, move.b $44(a1),d0 12 = 208. Link byte 0: beq.s taken
// 10, move.w #$2880,d0 8, jsr 20; link byte 1: beq.s not taken 8, move.w #$30C0,d0 8, jsr 20,
// beq.s not taken 8, move.w #$10C,$20(a1) 16; rts 16.
// 0x02D968 with its count at 0: the burst of the test above (plain load) to subq.b #1,$11(a0)
// 16, then bcc.s not taken 8, move.w #$28B0,d0 8, jsr 20, clr.w (a0) 12, rts 16.
TEST(EnemyGeneratorSpawns, OnlyTheSpawnsWhoseNewSlotTakesAStateAreTested) {
    struct Case {
        uint32_t routine;
        uint8_t link_byte;
        std::vector<uint16_t> records;
        uint64_t own;
    } cases[] = {
        {0x02D546, 0, {0x29C0, 0x2880}, 208 + 10 + 8 + 20 + 16},                     // 262
        {0x02D546, 1, {0x29C0, 0x30C0}, 208 + 8 + 8 + 20 + 8 + 16 + 16},             // 284
        {0x02D968, 0, {0x2930, 0x29C0, 0x28B0},
         20 + 8 + 16 + 8 + 16 + 8 + 20 + 8 + 8 + 16 + 12 + 10 + 8 + 20 + 8 + 8 + 20 + 8 + 16 +
             16 + 8 + 8 + 20 + 12 + 16}, // 318
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << int(c.link_byte));
        const bool group = c.routine == 0x02D546;
        const BurstTimes t =
            time_burst(c.routine, c.link_byte, group ? 1 : 0, group ? 0x2C50 : 0x2870, c.records);
        EXPECT_EQ(t.run, c.own + t.alone);
        EXPECT_EQ(t.spawned, c.records);
    }
}

} // namespace
