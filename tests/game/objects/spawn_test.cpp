/*
 * Exercises object spawning from planted tables. A spawn record names a type, the type names a
 * pool, and the pool gives the slots to search and a routine to run after the spawn. The tests
 * follow that chain through the by-reference registers, the new slot's fields and the shared
 * serial and pool offset words. The later tests also time the register and handler steps, whose
 * flags are left for a caller's branch to read.
 */
#include "game/objects/handler_steps.h"
#include "game/objects/register_steps.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "tests/game/objects_fixture.h"

using namespace objects_test;

namespace {

constexpr uint32_t parent = 0xFEC740;
// A type stores this byte, and the pool entry lies at twice its value: 0x10 selects offset 0x20 in
// pool_table.
constexpr uint8_t pool_byte = 0x10;

// Builds the tables the tests share. The record at 0x20 offsets a child by 0x10 and -8, the one at
// 0x120 by 3 and 4; both use type 8, whose pool lies in group6. Tests vary the number of slots and
// the address of the routine run after a spawn.
SyntheticRom spawn_rom(uint16_t slots = 4, uint32_t post_spawn = 0x0015F4) {
    SyntheticRom rom;
    put_spawn_record(rom, 0x0020, 0x0010, 0xFFF8, 8, 0x1234, 0x2A05, 0x3141, 0x0006);
    put_spawn_record(rom, 0x0120, 0x0003, 0x0004, 8, 0x0001, 0x0001, 0x0000, 0x0000);
    put_type(rom, 8, 0x4280, 0x1020, 0x1F30, pool_byte, 0x03);
    put_pool(rom, pool_byte, group6, slots, 0x60, post_spawn);
    return rom;
}

void put_parent(RamView ram) {
    ram.w16(parent + slot::x, 0x0100);
    // A half pixel of fraction, planted to show that a child starts on a whole position.
    ram.w16(parent + slot::x + 2, 0x8000);
    ram.w16(parent + slot::y, 0x0200);
    ram.w8(parent + slot::owner_players, 0x08);
    ram.w16(parent + slot::sprite_attr, 0x6000 | 0x1F00);
    // A child takes bit 15 alone from here: the type's 0x4280 becomes 0xC280. If the 0x7F00 bits
    // came over too, it would be 0xFF80.
    ram.w16(parent + slot::flags, 0x8000 | 0x7F00);
}

TEST(ObjectsSpawn, ChildTakesLastFreeSlotThenTheOneBefore) {
    SyntheticRom rom = spawn_rom();
    RoutineHarness h(rom);
    put_parent(h.ram);
    // This spawn searches the pool from its end, so slot 3 is filled first. The first child then
    // blocks that slot, and the second call moves down to slot 2.
    const uint32_t expect[] = {slot_n(group6, 3), slot_n(group6, 2)};
    for (uint32_t i = 0; i < 2; ++i) {
        SpawnRegs r;
        r.d0 = 0x0020;
        spawn_child_object(r.d0, r.d1, parent, r.a1, r.a2, r.a3, r.z);
        EXPECT_EQ(r.a1, expect[i]);
        EXPECT_EQ(r.d0, 0xFFFFFFFFu);
        EXPECT_EQ(r.z, 0u);
        EXPECT_EQ(r.a2, spawn_record_table + 0x20);
        EXPECT_EQ(r.a3, pool_table + 2 * pool_byte);
        // The serial word is raised before it is stored, so the first child gets 1, not 0.
        EXPECT_EQ(h.ram.r16(expect[i] + slot::serial), i + 1);
    }
    EXPECT_EQ(h.ram.r16(spawn_serial), 2);
    EXPECT_EQ(h.ram.r16(spawn_pool_offset), 2 * pool_byte);
}

TEST(ObjectsSpawn, OffsetAndAtPointSearchUpward) {
    SyntheticRom rom = spawn_rom();
    RoutineHarness h(rom);
    put_parent(h.ram);
    SpawnRegs r;
    r.d0 = 0x20;
    // The caller's 5 and 0xFFFF, which acts as -1, are added to both the parent's position and the
    // record's offsets: x is 0x100 + 0x10 + 5 and y is 0x200 - 8 - 1.
    spawn_child_object_offset(r.d0, r.d1, 5, 0xFFFF, parent, r.a1, r.a2, r.a3, r.z);
    EXPECT_EQ(r.a1, group6);
    EXPECT_EQ(h.ram.r16(group6 + slot::x), 0x0100 + 0x10 + 5);
    EXPECT_EQ(h.ram.r16(group6 + slot::y), 0x0200 - 8 - 1);
    // d0 is both the record offset going in and the result coming out, so it must be loaded again
    // before another spawn.
    r.d0 = 0x20;
    // The given point replaces the parent's position and the record's offsets. Slot 0 is taken by
    // the spawn above, so the upward search stops at slot 1.
    spawn_object_at(r.d0, r.d1, 0x0777, 0x0888, parent, r.a1, r.a2, r.a3, r.z);
    EXPECT_EQ(r.a1, slot_n(group6, 1));
    EXPECT_EQ(h.ram.r16(r.a1 + slot::x), 0x0777);
    EXPECT_EQ(h.ram.r16(r.a1 + slot::y), 0x0888);
}

TEST(ObjectsSpawn, FillsEveryFieldButDrawKeyAndSpare) {
    SyntheticRom rom = spawn_rom();
    RoutineHarness h(rom);
    put_parent(h.ram);
    uint32_t s = slot_n(group6, 3);
    // The 0xAB fill tells a field written as zero from one never written. The id word is then
    // zeroed, since a non-zero id would mark the slot as in use and the search would pass it by.
    h.ram.fill(s, 0x60, 0xAB);
    h.ram.w16(s + slot::handler_id, 0);
    SpawnRegs r;
    r.d0 = 0x20;
    spawn_child_object(r.d0, r.d1, parent, r.a1, r.a2, r.a3, r.z);
    ASSERT_EQ(r.a1, s);
    EXPECT_EQ(h.ram.r16(s + 0x00), 8);
    EXPECT_EQ(h.ram.r32(s + 0x02), 0u);
    EXPECT_EQ(h.ram.r8(s + 0x06), 0x03);
    EXPECT_EQ(h.ram.r8(s + 0x07), 0x08);
    EXPECT_EQ(h.ram.r32(s + 0x08), 0x01100000u); // parent's fraction ignored
    EXPECT_EQ(h.ram.r32(s + 0x0C), 0x01F80000u);
    EXPECT_EQ(h.ram.r16(s + 0x10), 0x2A05);
    EXPECT_EQ(h.ram.r16(s + 0x12), 0xABAB); // kept
    EXPECT_EQ(h.ram.r16(s + 0x14), 0x7F30); // type 0x1F30 | parent 0x6000
    EXPECT_EQ(h.ram.r16(s + 0x16), 0x1020);
    EXPECT_EQ(h.ram.r32(s + 0x18), 0u);
    EXPECT_EQ(h.ram.r32(s + 0x1C), 0u);
    EXPECT_EQ(h.ram.r16(s + 0x20), 0x0006);
    EXPECT_EQ(h.ram.r16(s + 0x22), 0);
    EXPECT_EQ(h.ram.r16(s + 0x24), 0xC280); // type 0x4280 | parent 0x8000
    EXPECT_EQ(h.ram.r16(s + 0x26), 0x1234);
    for (uint32_t f = 0x28; f < 0x50; f += 4) EXPECT_EQ(h.ram.r32(s + f), 0u) << f;
    EXPECT_EQ(h.ram.r16(s + 0x50), 0x3141);
    EXPECT_EQ(h.ram.r16(s + 0x52), 0);
    EXPECT_EQ(h.ram.r32(s + 0x54), 0u);
    for (uint32_t f = 0x58; f < 0x5E; ++f) EXPECT_EQ(h.ram.r8(s + f), 0xAB) << f; // kept
}

// The spawn record's type id word, times 4 (lsl.w #2), indexes the type table as a word the
// board sign-extends: id 0x2001 makes 0x8004, 0x7FFC below the table. A decoy type waits
// 0x8004 above, where an index added without its sign would land.
TEST(ObjectsSpawn, TypeIdWordIndexesTheTypeTableSignExtended) {
    struct Case {
        uint16_t type_id;
        int32_t index; // 4 x id as the board adds it
    };
    // The expected index is spelled out instead of computed from the id, so the test does not
    // repeat the arithmetic it checks. Id 8 covers the plain positive case.
    const Case cases[] = {{8, 4 * 8}, {0x2001, 0x8004 - 0x10000}};
    for (const Case& c : cases) {
        SyntheticRom rom = spawn_rom();
        put_spawn_record(rom, 0x0020, 0x0010, 0xFFF8, c.type_id, 0x1234, 0x2A05, 0x3141, 6);
        // Writes a type at an absolute address, which allows places below the table. The types
        // differ in hit class alone, so that byte tells which one the spawn read: 5 for the right
        // one, 9 for the decoy.
        auto put = [&](uint32_t t, uint8_t hit_class) {
            rom.put16(t, 0x4280).put16(t + 2, 0x1020).put16(t + 4, 0x1F30);
            rom.put8(t + 6, pool_byte).put8(t + 7, hit_class);
        };
        put(uint32_t(int32_t(object_type_table) + c.index), 0x05);
        if (c.index < 0) put(uint32_t(int32_t(object_type_table) + c.index + 0x10000), 0x09);
        RoutineHarness h(rom);
        put_parent(h.ram);
        SpawnRegs r;
        r.d0 = 0x20;
        spawn_child_object(r.d0, r.d1, parent, r.a1, r.a2, r.a3, r.z);
        ASSERT_EQ(r.a1, slot_n(group6, 3)) << std::hex << c.type_id;
        EXPECT_EQ(h.ram.r8(r.a1 + 0x06), 0x05) << std::hex << c.type_id; // the type's hit class
        EXPECT_EQ(h.ram.r16(r.a1 + 0x00), c.type_id);
    }
}

TEST(ObjectsSpawn, FullPoolGivesZeroWithZSet) {
    SyntheticRom rom = spawn_rom(2);
    RoutineHarness h(rom);
    put_parent(h.ram);
    h.ram.w16(group6, 4);
    h.ram.w16(slot_n(group6, 1), 4);
    // A stale value that the search must overwrite: the pool offset is stored even when no slot is
    // found. The serial, by contrast, stays 0, so a failed spawn uses up no number.
    h.ram.w16(spawn_pool_offset, 0x7777);
    SpawnRegs r;
    r.d0 = 0x20;
    spawn_child_object(r.d0, r.d1, parent, r.a1, r.a2, r.a3, r.z);
    EXPECT_EQ(r.a1, 0u);
    EXPECT_EQ(r.d0, 0u);
    EXPECT_EQ(r.z, 1u);
    // The slot counter has run down past 0, which leaves 0xFFFF in its low word.
    EXPECT_EQ(r.d1 & 0xFFFF, 0xFFFFu);
    EXPECT_EQ(h.ram.r16(spawn_pool_offset), 2 * pool_byte);
    EXPECT_EQ(h.ram.r16(spawn_serial), 0);
}

TEST(ObjectsSpawn, CountWordZeroIsOneSlot) {
    // The pool's count word holds the number of slots less one, so a pool of one slot stores 0.
    // The first spawn must still find that slot, and the second must fail without going on to the
    // slot after it.
    SyntheticRom rom = spawn_rom(1);
    RoutineHarness h(rom);
    put_parent(h.ram);
    SpawnRegs r;
    r.d0 = 0x20;
    spawn_child_object(r.d0, r.d1, parent, r.a1, r.a2, r.a3, r.z);
    EXPECT_EQ(r.a1, group6);
    r.d0 = 0x20;
    spawn_child_object(r.d0, r.d1, parent, r.a1, r.a2, r.a3, r.z);
    EXPECT_EQ(r.a1, 0u);
    EXPECT_EQ(h.ram.r16(slot_n(group6, 1)), 0); // the next slot is not part of the pool
}

TEST(ObjectsSpawn, AtViewUsesViewCentreAndOffsetAsOwner) {
    SyntheticRom rom = spawn_rom();
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x1000);
    h.ram.w16(camera::view_centre_y, 0xFFFE);
    SpawnRegs r;
    r.d0 = 0x0120;
    spawn_object_at_view(r.d0, r.d1, r.a1, r.a2, r.a3, r.z);
    ASSERT_EQ(r.a1, slot_n(group6, 3));
    // With no parent to copy from, the owner byte is the low byte of the record offset: 0x0120
    // gives 0x20.
    EXPECT_EQ(h.ram.r8(r.a1 + slot::owner_players), 0x20);
    EXPECT_EQ(h.ram.r16(r.a1 + slot::x), 0x1003);
    EXPECT_EQ(h.ram.r16(r.a1 + slot::y), 0x0002); // wraps at 16 bits
    EXPECT_EQ(h.ram.r16(r.a1 + slot::sprite_attr), 0x1F30); // no parent bits
    EXPECT_EQ(h.ram.r16(r.a1 + slot::flags), 0x4280);
}

TEST(ObjectsSpawn, PositionsWrapAtSixteenBits) {
    SyntheticRom rom = spawn_rom();
    RoutineHarness h(rom);
    put_parent(h.ram);
    h.ram.w16(parent + slot::x, 0xFFF0);
    SpawnRegs r;
    r.d0 = 0x20;
    spawn_child_object(r.d0, r.d1, parent, r.a1, r.a2, r.a3, r.z);
    // 0xFFF0 + 0x10 is 0x10000, of which the low 16 bits remain.
    EXPECT_EQ(h.ram.r16(r.a1 + slot::x), 0x0000);
}

TEST(ObjectsSpawn, OffsetSignednessDiffersBetweenTheTwoGroups) {
    SyntheticRom rom = spawn_rom();
    // Offset 0xFFE0: 0x012274 for the signed routines, 0x022274 for the unsigned ones.
    rom.put16(spawn_record_table - 0x20 + 6, 8).put16(spawn_record_table - 0x20 + 8, 0x0AAA);
    // Bytes 6 and 8 of a record are its type id and sprite code. Both records use type 8, so
    // either reading of the offset spawns an object and the sprite code shows which record was
    // used.
    rom.put16(spawn_record_table + 0xFFE0 + 6, 8).put16(spawn_record_table + 0xFFE0 + 8, 0x0BBB);
    RoutineHarness h(rom);
    put_parent(h.ram);
    SpawnRegs r;
    r.d0 = 0xFFE0;
    spawn_child_object(r.d0, r.d1, parent, r.a1, r.a2, r.a3, r.z);
    EXPECT_EQ(h.ram.r16(r.a1 + slot::sprite_code), 0x0AAA);
    r.d0 = 0xFFE0;
    spawn_object_at(r.d0, r.d1, 0, 0, parent, r.a1, r.a2, r.a3, r.z);
    EXPECT_EQ(h.ram.r16(r.a1 + slot::sprite_code), 0x0BBB);
}

TEST(ObjectsSpawn, SerialWrapsAfter65536Spawns) {
    SyntheticRom rom = spawn_rom();
    RoutineHarness h(rom);
    put_parent(h.ram);
    // The next serial after 0xFFFF is 0, so 0 is a valid serial and cannot mean that none was
    // given.
    h.ram.w16(spawn_serial, 0xFFFF);
    SpawnRegs r;
    r.d0 = 0x20;
    spawn_child_object(r.d0, r.d1, parent, r.a1, r.a2, r.a3, r.z);
    EXPECT_EQ(h.ram.r16(r.a1 + slot::serial), 0);
}

TEST(ObjectsSpawn, ScaleStepPicksEntryByPlayerCountAndSetsDrawKey) {
    struct Case {
        uint16_t players;
        uint8_t hp;
    };
    // Entries: 0 -> map a, 1 -> map b, 2 -> returns at once, 3 -> unknown address.
    const Case cases[] = {{0, 0xA5}, {1, 0xB5}, {2, 0x05}, {3, 0x05}, {7, 0x05}};
    for (const Case& c : cases) {
        SyntheticRom rom = spawn_rom(4, 0x000F64);
        rom.put32(hit_point_scale_table + 0, 0x000F9C).put32(hit_point_scale_table + 4, 0x000FAE);
        rom.put32(hit_point_scale_table + 8, 0x0015F4).put32(hit_point_scale_table + 12, 0x123456);
        rom.put8(hit_point_map_a + 5, 0xA5).put8(hit_point_map_b + 5, 0xB5);
        RoutineHarness h(rom);
        put_parent(h.ram);
        h.ram.w16(players::active_player_count, c.players);
        SpawnRegs r;
        r.d0 = 0x20;
        spawn_child_object(r.d0, r.d1, parent, r.a1, r.a2, r.a3, r.z);
        EXPECT_EQ(h.ram.r8(r.a1 + slot::hit_points), c.hp) << c.players;
        // y 0x01F8, band bits 0x6000 of the attribute word 0x7F30.
        EXPECT_EQ(h.ram.r16(r.a1 + slot::draw_key), 0x61F8) << c.players;
    }
}

TEST(ObjectsSpawn, CountFreeSlotsWritesNothing) {
    SyntheticRom rom = spawn_rom(4);
    RoutineHarness h(rom);
    h.ram.w16(slot_n(group6, 1), 4);
    h.ram.w16(spawn_pool_offset, 0x1234);
    // The set high word of d0 must not leak into the result, which is compared as a full long.
    // Unlike a spawn, counting leaves the stored pool offset at 0x1234.
    uint32_t d0 = 0xFFFF0020, a2 = 0, a3 = 0;
    count_free_spawn_slots(d0, a2, a3);
    EXPECT_EQ(d0, 3u);
    EXPECT_EQ(a3, pool_table + 2 * pool_byte);
    EXPECT_EQ(h.ram.r16(spawn_pool_offset), 0x1234);
    EXPECT_GT(h.cycles(), 0u);
}

// free_spawn_slots hands the flags of the caller's cmpi.b #n,d0 (charged by the caller, 8) to
// its bcs.s: taken (10) when fewer than n slots are free, not (8) from n up. The step itself is
// move.w #record,d0 8 and jsr 20 before count_free_spawn_slots.
TEST(ObjectsSpawn, FreeSlotsLeaveTheCompareForTheCallersBranch) {
    struct Case {
        uint8_t needed;
        bool fewer;
        uint64_t branch;
    };
    // Three slots are free, so needing exactly 3 is the boundary: the compare borrows from 4 up,
    // not at 3.
    for (const Case& c : {Case{3, false, 8}, Case{4, true, 10}, Case{2, false, 8}}) {
        SyntheticRom rom = spawn_rom(4);
        RoutineHarness h(rom);
        h.ram.w16(slot_n(group6, 1), 4); // three of four free
        uint32_t d0 = 0x20, a2 = 0, a3 = 0;
        h.mark();
        // The count is timed alone first. It changes no slot, so the step below does the same
        // search and its cost can be subtracted exactly.
        count_free_spawn_slots(d0, a2, a3);
        const uint64_t count = h.cycles();
        M68kRegs r{};
        h.mark();
        const Flags compared = register_steps::free_spawn_slots(r, 0x20, c.needed);
        rt::charge(8); // cmpi.b #n,d0
        EXPECT_EQ(bcs_s(compared), c.fewer) << int(c.needed);
        EXPECT_EQ(h.cycles(), 8 + 20 + count + 8 + c.branch) << int(c.needed);
        EXPECT_EQ(r.d[0] & 0xFFFF, 3u);
    }
}

// lose_point is subq.b #1,$11(a0) (16): its carry, read by the caller's bcs.s, is set only
// when the points were 0 (taken, 10); from 1 up the branch goes on (8).
TEST(ObjectsSpawn, LosePointBorrowsOnlyFromZero) {
    struct Case {
        uint8_t points, after;
        bool borrowed;
    };
    // 0x80 to 0x7F overflows as a signed byte but does not borrow, so it catches a branch that
    // follows the wrong flag.
    for (const Case& c : {Case{0, 0xFF, true}, Case{1, 0, false}, Case{0x80, 0x7F, false}}) {
        SyntheticRom rom = spawn_rom(4);
        RoutineHarness h(rom);
        h.ram.w8(parent + slot::hit_points, c.points);
        h.mark();
        // The branch helper charges its own cycles, so the total below is the subtraction's 16
        // plus 10 if taken or 8 if not.
        EXPECT_EQ(bcs_s(handler_steps::lose_point(parent)), c.borrowed) << int(c.points);
        EXPECT_EQ(h.cycles(), 16u + (c.borrowed ? 10 : 8)) << int(c.points);
        EXPECT_EQ(h.ram.r8(parent + slot::hit_points), c.after);
    }
}

// The untested spawn at a point: its loads, jsr abs.l 20 and spawn_object_at (timed alone on a
// board of its own alike), and the Z word handed back for the caller's branch: clear when a
// slot came (a beq.s goes on, 8), set when the pool is full (taken, 10). The loads: move.w
// #record,d0 8 and two move.w dn of 4 (registers) or two move.w abs.l of 16 (ram_words).
TEST(ObjectsSpawn, UntestedSpawnAtLeavesZForTheCallersBranch) {
    using register_steps::PointLoad;
    struct Case {
        const char* what;
        bool full;
        bool ram_words;
        uint64_t loads;
    };
    const Case cases[] = {
        {"a free slot, registers", false, false, 8 + 4 + 4},
        {"a free slot, RAM words", false, true, 8 + 16 + 16},
        {"pool full, registers", true, false, 8 + 4 + 4},
        {"pool full, RAM words", true, true, 8 + 16 + 16},
    };
    for (const Case& c : cases) {
        uint64_t spawn = 0;
        {
            // The reference spawn needs its own board because a spawn fills the pool's one slot; a
            // second spawn on the same board would take the full-pool path and cost a different
            // time.
            SyntheticRom rom = spawn_rom(1);
            RoutineHarness h(rom);
            put_parent(h.ram);
            if (c.full) h.ram.w16(group6, 4);
            SpawnRegs r;
            r.d0 = 0x20;
            h.mark();
            spawn_object_at(r.d0, r.d1, 0x0777, 0x0888, parent, r.a1, r.a2, r.a3, r.z);
            spawn = h.cycles();
        }
        SyntheticRom rom = spawn_rom(1);
        RoutineHarness h(rom);
        put_parent(h.ram);
        if (c.full) h.ram.w16(group6, 4);
        M68kRegs r{};
        r.a[0] = parent;
        h.mark();
        const ZFlag no_slot =
            c.ram_words ? register_steps::spawn_at<PointLoad::ram_words>(r, 0x20, 0x0777, 0x0888,
                                                                         register_steps::untested)
                        : register_steps::spawn_at<PointLoad::registers>(r, 0x20, 0x0777, 0x0888,
                                                                         register_steps::untested);
        EXPECT_EQ(h.cycles(), c.loads + 20 + spawn) << c.what;
        // Restarting the count here separates the branch from the loads and the spawn, so an error
        // in either shows up on its own.
        h.mark();
        EXPECT_EQ(beq_s(no_slot), c.full) << c.what;
        EXPECT_EQ(h.cycles(), c.full ? 10u : 8u) << c.what;
        // With the pool full there is no new slot, so the address and position are checked for
        // successful spawns alone.
        if (!c.full) {
            EXPECT_EQ(r.a[1], group6) << c.what;
            EXPECT_EQ(h.ram.r16(group6 + slot::x), 0x0777) << c.what;
            EXPECT_EQ(h.ram.r16(group6 + slot::y), 0x0888) << c.what;
        }
    }
}

} // namespace
