// The block formations of the largest structure on a planted state table: the two builders, the
// block hit states with their mask bits and colours, the kill count of a new formation, the
// formation's end and its signal, the timed spawn and the states that hide and free an object.
#include "game/flow/flow.h"
#include "tests/game/types/failed_spawn.h"
#include "tests/game/types/t0552d4/fixture.h"
#include "tests/support/registered_call.h"

using namespace big_test;

namespace {

constexpr uint32_t builder = own_slot(0);

struct Row {
    uint16_t x, y, state, countdown;
};

constexpr Row formation_a[] = {
    {4748, 1184, 0x2C0, 31}, {4748, 1160, 0x2C4, 15}, {4788, 1184, 0x2C8, 39},
    {4788, 1160, 0x2CC, 23}, {4788, 1136, 0x2D0, 7},
};
constexpr Row formation_b[] = {
    {4748, 1088, 0x260, 39}, {4748, 1056, 0x264, 23}, {4748, 1024, 0x268, 7},
    {4788, 1088, 0x26C, 47}, {4788, 1056, 0x270, 31}, {4788, 1024, 0x274, 15},
};
constexpr uint32_t colours_b = 0x055914;

StructureRom formation_rom(uint16_t own_count = 24) {
    StructureRom r(own_count);
    r.at(0x04, 0x055616).at(0x08, 0x055782);
    r.rom.put16(colours_b, 0x4050).put16(colours_b + 2, 0x4051).put16(colours_b + 4, 0);
    return r;
}

void window(FamilyTest& t) {
    t.h.ram.w16(grid::grid_origin_x, 4700);
    t.h.ram.w16(grid::grid_origin_y, 1000);
}

void build(FamilyTest& t, uint16_t s) {
    window(t);
    put_object(builder, s, 1, 10, 10);
    t.h.ram.w8(builder + slot::flags, 0);
    t.h.ram.w16(t0552d4::block_kill_count, 7);
    run(builder);
}

// Both builders: the parent's place, first state and timer, its mask 0x3F and its own link; each
// block of the table linked to it in its place with its state and timer, both stamped at grid
// level 1; the parent's hit points taken from the first block; the kill count cleared.
TEST(LargestStructureBlocks, BuildersPlaceTheParentAndEveryBlockOfTheirTable) {
    struct Case {
        uint16_t s;
        const Row* rows;
        size_t count;
    };
    const Case cases[] = {{0x04, formation_a, 5}, {0x08, formation_b, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        StructureRom rom = formation_rom();
        FamilyTest t(rom);
        build(t, c.s);
        EXPECT_EQ(t.h.ram.r16(t0552d4::block_kill_count), 0);
        EXPECT_EQ(t.h.ram.r32(builder + slot::link), builder);
        EXPECT_EQ(t.h.ram.r8(builder + 0x44), 0x3F);
        EXPECT_EQ(t.h.ram.r8(builder + slot::hit_points), block_hit_points);
        for (size_t k = 0; k < c.count; ++k) {
            SCOPED_TRACE(k);
            const Row& row = c.rows[k];
            uint32_t a = k == 0 ? builder : own_in_state(row.state);
            ASSERT_NE(a, 0u);
            EXPECT_EQ(t.h.ram.r16(a + slot::state), row.state);
            EXPECT_EQ(t.h.ram.r32(a + slot::x), uint32_t(row.x) << 16);
            EXPECT_EQ(t.h.ram.r32(a + slot::y), uint32_t(row.y) << 16);
            EXPECT_EQ(t.h.ram.r16(a + slot::countdown), row.countdown);
            EXPECT_EQ(t.h.ram.r8(a + slot::flags) & slot_flag::grid_level, slot_flag::grid_level);
            EXPECT_EQ(t.h.ram.r32(a + slot::link), builder);
            EXPECT_EQ(level1_cell_at(row.x, row.y), block_cell);
        }
        bool colours = c.s == 0x08;
        EXPECT_EQ(palette_lo_shows(0x4050), colours);
        EXPECT_EQ(palette_lo_shows(0x4051), colours);
    }
}

// The builder 0x055616 alone on a free pool: clr.w block_kill_count 20; move.l a0,$40(a0) 16;
// move.b #$3F,$44(a0) 16; jsr notify_parent 20; the parent's row: move.w #state,$20(a0) 16,
// move.w #x,8(a0) 16, move.w #y,$C(a0) 16, move.w #countdown,$30(a0) 16 and bset #7,$24(a0) 20
// (84); moveq #$10,d0 4 and jsr grid_stamp_footprint 20; jsr set_draw_key_from_y 20, whose
// move.w $C(a0),d6 12, andi.w #$0FFF,d6 8, move.w $14(a0),d7 12, andi.w #$6000,d7 8, or.w d6,d7
// 4, move.w d7,$12(a0) 12 and rts 16 make 72 (272 so far); then for each of the four blocks
// move.w #$38F0,d0 8 and jsr spawn_child_object 20, the spawn untested, move.l a0,$40(a1) 16,
// its row 84, after the first block move.b $11(a1),$11(a0) 20, exg a0,a1 6, moveq #$10,d0 4,
// jsr grid_stamp_footprint 20, jsr set_draw_key_from_y 20 + 72 and exg a0,a1 6 (256); rts 16:
// 272 + 4 x 256 + 20 + 16 = 1332. notify_parent, the five stamps and the four spawns are timed
// alone on a board set up the same.
TEST(LargestStructureBlocks, TheBuilderTakesTheBoardsTimeOnAFreePool) {
    StructureRom rom = formation_rom();
    uint64_t callees = 0;
    {
        FamilyTest t(rom);
        window(t);
        put_object(builder, 0x04, 1, 10, 10);
        t.h.ram.w8(builder + slot::flags, slot_flag::grid_level);
        t.h.ram.w32(builder + slot::link, builder);
        t.h.ram.w8(builder + 0x44, 0x3F);
        t.h.ram.w16(builder + slot::x, formation_a[0].x);
        t.h.ram.w16(builder + slot::y, formation_a[0].y);
        uint32_t d0 = 0, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
        t.h.mark();
        notify_parent(d0, builder, a1);
        grid_stamp_footprint(0x10, builder);
        for (size_t k = 1; k < 5; ++k) {
            d0 = 0x38F0;
            spawn_child_object(d0, d1, builder, a1, a2, a3, z);
            t.h.ram.w16(a1 + slot::x, formation_a[k].x);
            t.h.ram.w16(a1 + slot::y, formation_a[k].y);
            const uint8_t flags = t.h.ram.r8(a1 + slot::flags);
            t.h.ram.w8(a1 + slot::flags, uint8_t(flags | slot_flag::grid_level));
            grid_stamp_footprint(0x10, a1);
        }
        callees = t.h.cycles();
    }
    FamilyTest t(rom);
    window(t);
    put_object(builder, 0x04, 1, 10, 10);
    t.h.ram.w8(builder + slot::flags, 0);
    t.h.ram.w16(t0552d4::block_kill_count, 7);
    t.h.mark();
    call_registered(0x055616, builder);
    EXPECT_EQ(t.h.cycles(), 272u + 4u * 256u + 20u + 16u + callees); // 1332 and the callees
    EXPECT_NE(own_in_state(0x2D0), 0u);
}

// With room for two blocks only, the rows that find no slot are left out: nothing stamped or
// written for them, the parent still built with the first block's hit points.
TEST(LargestStructureBlocks, BuilderLeavesOutTheBlocksThatFindNoSlot) {
    StructureRom rom = formation_rom(3);
    FamilyTest t(rom);
    build(t, 0x04);
    EXPECT_EQ(t.h.ram.r16(builder + slot::state), 0x2C0);
    EXPECT_NE(own_in_state(0x2C4), 0u);
    EXPECT_NE(own_in_state(0x2C8), 0u);
    EXPECT_EQ(own_in_state(0x2CC), 0u);
    EXPECT_EQ(own_in_state(0x2D0), 0u);
    EXPECT_EQ(t.h.ram.r8(builder + slot::hit_points), block_hit_points);
    EXPECT_EQ(level1_cell_at(4788, 1160), 0);
    EXPECT_EQ(level1_cell_at(4788, 1136), 0);
}

// Both builders with room for two blocks, with a non-object at ROM 0 placed on the grid: the
// blocks that find no slot are left out, and the only grid cells that change are those of the
// parent and of the two blocks made.
TEST(LargestStructureBlocks, BlocksLeftOutStampNoFootprint) {
    for (uint16_t s : {0x04, 0x08}) {
        StructureRom rom = formation_rom(3);
        failed_spawn::put_non_object(rom.rom, own_type, 4900, 1300);
        FamilyTest t(rom);
        window(t);
        const std::vector<uint16_t> before = failed_spawn::grid_words();
        build(t, s);
        const auto slots = failed_spawn::pool_slots(own_first, 3);
        EXPECT_EQ(failed_spawn::changed_grid_words(before).size(), 3u) << s;
        EXPECT_TRUE(failed_spawn::stray_grid_words(before, slots).empty()) << s;
        EXPECT_EQ(level1_cell_at(4900, 1300), 0) << s;
    }
}

// The block hit states: a destroyed block clears its bit (of the parent, or its own bit 0) and
// loads its colour group; two rows share the group 0x804A.
TEST(LargestStructureBlocks, DestroyedBlocksClearTheirBitAndLoadTheirColours) {
    struct Case {
        uint32_t routine;
        uint8_t bit;
        uint16_t group;
    };
    const Case cases[] = {
        {0x055960, 0, 0x8041}, {0x055982, 1, 0x803D}, {0x05599E, 2, 0x803A},
        {0x0559BA, 3, 0x804A}, {0x0559D6, 4, 0x8047}, {0x0559F2, 5, 0x804A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        StructureRom rom;
        rom.at(0x60, c.routine);
        FamilyTest t(rom);
        uint32_t parent = own_slot(0), block = c.bit == 0 ? parent : own_slot(5);
        put_object(parent, 0x60, 1);
        t.h.ram.w32(parent + slot::link, parent);
        t.h.ram.w8(parent + 0x44, 0x3F);
        if (block != parent) {
            put_object(block, 0x60, 1);
            t.h.ram.w32(block + slot::link, parent);
        }
        link_hitter(block, 1, 1);
        run(block);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x3F) << "survived: no bit cleared";
        EXPECT_FALSE(palette_lo_shows(c.group));
        run(block, 4);
        EXPECT_EQ(t.h.ram.r16(block + slot::state), 0x80);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x3F & ~(1 << c.bit));
        EXPECT_TRUE(palette_lo_shows(c.group));
    }
}

// The lone block falls to its hits like the others (state + 0x20, the destroyed frame, sound
// 0x3E, one more kill, the countdown 1) but leaves the parent's mask as it was; beside it a
// block that clears its bit 1.
TEST(LargestStructureBlocks, LoneBlockFallsWithoutTouchingTheMask) {
    struct Case {
        uint32_t routine;
        uint8_t mask_after;
    } cases[] = {{0x055762, 0x3F}, {0x055982, 0x3D}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine);
        StructureRom rom;
        rom.at(0x60, c.routine);
        FamilyTest t(rom);
        uint32_t parent = own_slot(0), block = own_slot(5);
        put_object(parent, 0x10, 1);
        t.h.ram.w32(parent + slot::link, parent);
        t.h.ram.w8(parent + 0x44, 0x3F);
        put_object(block, 0x60, 1);
        t.h.ram.w32(block + slot::link, parent);
        t.h.ram.w16(t0552d4::block_kill_count, 4);
        link_hitter(block, 1, 1);
        run(block); // 1 - 1 = 0 points: alive
        EXPECT_EQ(t.h.ram.r16(block + slot::state), 0x60);
        EXPECT_EQ(t.h.ram.r8(block + slot::hit_points), 0);
        EXPECT_EQ(t.h.ram.r16(block + slot::flash_code), 0x0E09);
        EXPECT_EQ(t.h.ram.r16(block + slot::hit_cooldown), 3);
        run(block, 3); // the cooldown counts 3, 2, 1
        EXPECT_EQ(t.h.ram.r16(block + slot::state), 0x60);
        EXPECT_EQ(sounds(0x3E), 0u);
        run(block); // the next hit destroys it
        EXPECT_EQ(t.h.ram.r16(block + slot::state), 0x80);
        EXPECT_EQ(t.h.ram.r16(block + slot::sprite_code), 0x0E0A);
        EXPECT_EQ(t.h.ram.r16(block + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(block + slot::countdown), 1);
        EXPECT_EQ(t.h.ram.r16(t0552d4::block_kill_count), 5);
        EXPECT_EQ(sounds(0x3E), 1u);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), c.mask_after);
    }
}

// The first block destroyed after a build scores with the count 1, the second with 2.
TEST(LargestStructureBlocks, KillCountStartsAtOneAfterEachBuild) {
    StructureRom rom = formation_rom();
    rom.at(0x2C4, 0x055982).at(0x2C8, 0x05599E);
    FamilyTest t(rom);
    build(t, 0x04);
    uint32_t b1 = own_in_state(0x2C4), b2 = own_in_state(0x2C8);
    ASSERT_NE(b1, 0u);
    ASSERT_NE(b2, 0u);
    t.h.ram.w8(b1 + slot::hit_points, 0);
    t.h.ram.w8(b2 + slot::hit_points, 0);
    link_hitter(b1, 1, 1);
    run(b1);
    EXPECT_EQ(t.h.ram.r16(t0552d4::block_kill_count), 1);
    EXPECT_EQ(score_of_player_1(), points + 0x10000);
    EXPECT_EQ(level1_cell_at(4748, 1160), 0);
    link_hitter(b2, 1, 1);
    run(b2);
    EXPECT_EQ(t.h.ram.r16(t0552d4::block_kill_count), 2);
    EXPECT_EQ(score_of_player_1(), 2 * points + 0x30000);
    EXPECT_EQ(t.h.ram.r8(builder + 0x44), 0x3F & ~0x06);
}

// The formation's end: after its countdown it waits for the mask; once it is 0 (on that same
// call when already 0) sound 0x3B, the signal 0xFFFF and the state 0x240. The mask is the byte
// +0x44 alone: the byte after it, left as a slot's last occupant wrote it, is not tested.
TEST(LargestStructureBlocks, FormationEndSignalsOnceEveryMemberIsGone) {
    struct Case {
        uint16_t countdown;
        uint8_t mask;
        int calls_to_signal; // with the mask cleared after 3 calls when it is not 0
        uint8_t byte_45;
    };
    const Case cases[] = {{0, 0, 1, 0}, {2, 0, 3, 0}, {0, 0x22, 4, 0}, {0, 0, 1, 0xA5},
                          {0, 0x22, 4, 0xA5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countdown * 0x10000 + c.mask * 0x100 + c.byte_45);
        StructureRom rom;
        rom.at(0x2C0, 0x055A0E);
        FamilyTest t(rom);
        put_object(builder, 0x2C0);
        t.h.ram.w16(builder + slot::countdown, c.countdown);
        t.h.ram.w16(builder + slot::sprite_code, 0x0E08);
        t.h.ram.w8(builder + 0x44, c.mask);
        t.h.ram.w8(builder + 0x45, c.byte_45);
        int calls = 0;
        while (calls < 10 && t.h.ram.r16(builder + slot::state) == 0x2C0) {
            if (calls == 3) t.h.ram.w8(builder + 0x44, 0);
            run(builder);
            ++calls;
            if (t.h.ram.r16(builder + slot::state) == 0x2C0) {
                EXPECT_EQ(t.h.ram.r16(flow::big_structure_signal), 0);
            }
        }
        EXPECT_EQ(calls, c.calls_to_signal);
        EXPECT_EQ(t.h.ram.r16(builder + slot::state), 0x240);
        EXPECT_EQ(t.h.ram.r16(flow::big_structure_signal), 0xFFFF);
        EXPECT_EQ(t.h.ram.r16(builder + slot::countdown), 0);
        EXPECT_EQ(t.h.ram.r16(builder + slot::sprite_code), 0);
        EXPECT_EQ(sounds(0x3B), 1u);
    }
}

// The timed spawn acts when its countdown runs out, also with a full pool.
TEST(LargestStructureBlocks, TimedSpawnActsAfterItsCountdownEvenWithoutASlot) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        StructureRom rom;
        rom.at(0x2E0, 0x055922);
        FamilyTest t(rom);
        if (full) fill_child_pool();
        put_object(builder, 0x2E0);
        t.h.ram.w16(builder + slot::countdown, 1);
        run(builder);
        EXPECT_EQ(t.h.ram.r16(builder + slot::state), 0x2E0);
        run(builder);
        EXPECT_EQ(children(0x3A60), full ? 0u : 1u);
        EXPECT_EQ(sounds(0x3E), 1u);
        EXPECT_EQ(t.h.ram.r16(builder + slot::sprite_code), 0x0E0A);
        EXPECT_EQ(t.h.ram.r16(builder + slot::hit_cooldown), 1);
        EXPECT_EQ(t.h.ram.r16(builder + slot::state), 0x300);
    }
}

// Hide-and-free: 0x0552E4 frees at once; 0x055768 and 0x055A46 with countdown n on call n + 1.
TEST(LargestStructureBlocks, HideAndFreeStatesFreeAfterTheirCountdown) {
    struct Case {
        uint32_t routine;
        uint16_t countdown;
        int calls;
    };
    const Case cases[] = {{0x0552E4, 5, 1}, {0x055768, 0, 1}, {0x055768, 3, 4}, {0x055A46, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        StructureRom rom;
        rom.at(0x50, c.routine);
        FamilyTest t(rom);
        put_object(builder, 0x50);
        t.h.ram.w16(builder + slot::countdown, c.countdown);
        t.h.ram.w8(builder + 0x44, 0x03);
        run(builder, c.calls - 1);
        EXPECT_EQ(t.h.ram.r16(builder), own_type);
        run(builder);
        EXPECT_EQ(t.h.ram.r16(builder), 0);
        EXPECT_EQ(t.h.ram.r16(builder + slot::draw_key), 0x0FFF);
        EXPECT_EQ(t.h.ram.r8(builder + 0x44), 0x03);
    }
}

} // namespace
