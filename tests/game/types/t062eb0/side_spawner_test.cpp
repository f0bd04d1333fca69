// The timed side spawner 0x067532 on a planted state table: the wait for a counting event, the
// objects from both sides at the heights in turn, the one companion and the end with the event.
#include "game/core/core.h"
#include "tests/game/types/t062eb0/fixture.h"

using namespace family_test;

namespace {

constexpr uint32_t table = 0x06752A, heights = 0x06751A;

FamilyRom spawner_rom() {
    FamilyRom r = family_rom({0x3610, 0x3EC0});
    put_states(r, table, {0x06754A, 0x067568});
    for (uint16_t k = 0; k < 8; ++k)
        r.rom.put16(heights + 2 * k, uint16_t(10 * k + 5));
    return r;
}

struct SpawnerTest : FamilyTest {
    explicit SpawnerTest(const FamilyRom& r) : FamilyTest(r) {
        h.ram.w16(camera::camera_x, 1000);
        h.ram.w16(camera::camera_y, 2000);
        h.ram.w16(text::event_seconds, 10);
    }
};

void run(int updates) {
    for (int k = 0; k < updates; ++k)
        object_067532_update(object);
}

uint16_t word(uint32_t a) {
    return ram_read16(a);
}

// The next random word is `value`.
void next_random(uint16_t value) {
    ram_write16(core::random_seed, uint16_t(value + 0x61D7));
}

TEST(SideSpawner, WaitsForACountingEvent) {
    FamilyRom rom = spawner_rom();
    SpawnerTest t(rom);
    put_object(object, 0);
    t.h.ram.w16(flow::event_goal_reached, 7);
    t.h.ram.w16(flow::event_tick, 0x7FFF);
    run(3);
    EXPECT_EQ(word(object + slot::state), 0);
    EXPECT_EQ(word(flow::event_goal_reached), 7);
    t.h.ram.w16(flow::event_tick, 59);
    run(1);
    EXPECT_EQ(word(object + slot::state), 0);
    t.h.ram.w16(flow::event_tick, 58);
    run(1);
    EXPECT_EQ(word(object + slot::state), 4);
    EXPECT_EQ(word(flow::event_goal_reached), 0);
    EXPECT_EQ(ram_read8(object + slot::sprite_attr), 0x20);
}

// An odd random word sends the object in from the left, mirrored, an even one from the right.
TEST(SideSpawner, SendsObjectsFromARandomSideAtTheNextHeight) {
    struct Case {
        uint16_t random;
        uint16_t x;
        uint8_t heading, param;
    } cases[] = {{0x0001, 968, 0x40, 0x80},
                 {0x1235, 968, 0x40, 0x80},
                 {0x0000, 1288, 0xC0, 0},
                 {0xFFFE, 1288, 0xC0, 0}};
    for (const Case& c : cases) {
        FamilyRom rom = spawner_rom();
        SpawnerTest t(rom);
        put_object(object, 4);
        next_random(c.random);
        run(1);
        uint32_t a = t.h.ram.r32(side_spawner::last_spawned_object);
        ASSERT_NE(a, 0u);
        EXPECT_EQ(word(a + slot::sprite_code), 0x3610);
        EXPECT_EQ(word(a + slot::x), c.x) << c.random;
        EXPECT_EQ(word(a + slot::y), 2015) << "entry 1 first";
        EXPECT_EQ(ram_read8(a + slot::heading), c.heading);
        EXPECT_EQ(ram_read8(a + slot::spawn_param), c.param);
        EXPECT_EQ(word(a + 0x34), 16);
        EXPECT_EQ(word(object + 0x30), 20);
    }
}

// The paths of a spawn update, each on a board of its own with the companion already sent: the
// run less its callees (random_step and spawn_object_at, timed alone on the same board) is the
// handler's and the spawn step's own instructions. Before the side: move.w object_freeze,d0
// 16, beq.s taken 10, move.w $20(a0),d0 12, lea abs.l,a1 12, movea.l (a1,d0.w),a1 18, jmp (a1)
// 8; move.w event_seconds,d0 16, bmi.s not taken 8, subq.w #1,$30(a0) 16, bpl.s not taken 8,
// move.w $32(a0),d0 12, addq.w #2,d0 4, andi.w #$E,d0 8, move.w d0,$32(a0) 12, move.w
// #20,$30(a0) 16, jsr abs.l 20, btst #0,d0 10. Left: beq.s not taken 8, move.w camera_x,d1 16,
// subi.w #32,d1 8, move.b #$40,d4 8, moveq #-128,d5 4, bra.s 10; right: beq.s taken 10,
// move.w camera_x,d1 16, addi.w #288,d1 8, move.b #$C0,d4 8, moveq #0,d5 4. Then both: move.w
// camera_y,d2 16, lea abs.l,a1 12, add.w (a1,d0.w),d2 14, move.w #$3610,d0 8, move.w d2,d3 4,
// move.w d1,d2 4, jsr abs.l 20. No slot: beq.s taken 10, rts 16. A slot: beq.s not taken 8,
// move.l a1,abs.l 20, move.b d4,$25(a1) 12, move.w #16,$34(a1) 16, or.b d5,$10(a1) 16, bset
// #7,2(a0) 20, bne.s taken 10, rts 16.
TEST(SideSpawner, SidePathsTakeTheTimeOfTheirInstructions) {
    constexpr int64_t before = 16 + 10 + 12 + 12 + 18 + 8 + 16 + 8 + 16 + 8 + 12 + 4 + 8 + 12 +
                               16 + 20 + 10;
    constexpr int64_t left = 8 + 16 + 8 + 8 + 4 + 10, right = 10 + 16 + 8 + 8 + 4;
    constexpr int64_t spawn = 16 + 12 + 14 + 8 + 4 + 4 + 20;
    constexpr int64_t no_slot = 10 + 16, slot = 8 + 20 + 12 + 16 + 16 + 20 + 10 + 16;
    struct Case {
        const char* what;
        uint16_t random;
        bool full; // the child pool
        uint16_t x;
        uint8_t heading, param;
        int64_t cycles;
    };
    const Case cases[] = {
        {"left", 0x0001, false, 968, 0x40, 0x80, before + left + spawn + slot},
        {"right", 0x0000, false, 1288, 0xC0, 0, before + right + spawn + slot},
        {"left, no slot", 0x0001, true, 968, 0x40, 0x80, before + left + spawn + no_slot},
        {"right, no slot", 0x0000, true, 1288, 0xC0, 0, before + right + spawn + no_slot},
    };
    FamilyRom rom = spawner_rom();
    auto board = [](const Case& c) {
        put_object(object, 4);
        ram_write8(object + 0x02, 0x80); // the companion was sent
        next_random(c.random);
        if (c.full) fill_child_pool();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t run = 0, callees = 0;
        {
            SpawnerTest t(rom);
            board(c);
            t.h.mark();
            object_067532_update(object);
            run = int64_t(t.h.cycles());
            uint32_t a = t.h.ram.r32(side_spawner::last_spawned_object);
            EXPECT_EQ(a != 0, !c.full);
            if (a != 0) {
                EXPECT_EQ(word(a + slot::x), c.x);
                EXPECT_EQ(ram_read8(a + slot::heading), c.heading);
                EXPECT_EQ(ram_read8(a + slot::spawn_param), c.param);
            }
        }
        {
            SpawnerTest t(rom);
            board(c);
            t.h.mark();
            uint32_t d0 = 0;
            random_step(d0);
            uint32_t d1 = c.x, a1 = heights, a2 = 0, a3 = 0, z = 0;
            d0 = 0x3610;
            spawn_object_at(d0, d1, c.x, uint16_t(2000 + 15), object, a1, a2, a3, z);
            callees = int64_t(t.h.cycles());
        }
        EXPECT_EQ(run - callees, c.cycles);
    }
}

// After the first object, one every 21 updates at entries 2, 3, .. 7, 0, 1; only the first
// gets the companion, 32 below it and linked to it.
TEST(SideSpawner, SpawnsEveryTwentyOneUpdatesAndOneCompanion) {
    FamilyRom rom = spawner_rom();
    SpawnerTest t(rom);
    put_object(object, 4);
    next_random(0x0001); // odd: the first object comes from the left, at (968, 2015)
    run(1);
    uint32_t first = t.h.ram.r32(side_spawner::last_spawned_object);
    ASSERT_EQ(children(0x3EC0), 1u);
    uint32_t c = child_of(0x3EC0);
    EXPECT_EQ(t.h.ram.r32(c + 0x4C), first);
    EXPECT_EQ(word(first + slot::x), 968);
    EXPECT_EQ(word(c + slot::x), 968);
    EXPECT_EQ(word(c + slot::y), 2015 + 32);
    EXPECT_EQ(ram_read8(object + 0x02), 0x80);
    const uint16_t entries[9] = {2, 3, 4, 5, 6, 7, 0, 1, 2};
    for (int k = 0; k < 9; ++k) {
        run(20);
        EXPECT_EQ(children(0x3610), uint32_t(k + 1));
        run(1);
        ASSERT_EQ(children(0x3610), uint32_t(k + 2));
        uint32_t a = t.h.ram.r32(side_spawner::last_spawned_object);
        EXPECT_EQ(word(a + slot::y), 2000 + 10 * entries[k] + 5) << k;
    }
    EXPECT_EQ(children(0x3EC0), 1u);
}

// A full pool drops the object, and the companion waits for the first object that comes.
TEST(SideSpawner, AFullPoolDropsTheObjectWithItsTimerReloaded) {
    FamilyRom rom = spawner_rom();
    SpawnerTest t(rom);
    put_object(object, 4);
    fill_child_pool();
    run(1);
    EXPECT_EQ(word(object + 0x30), 20);
    EXPECT_EQ(word(object + 0x32), 2);
    EXPECT_EQ(ram_read8(object + 0x02), 0);
    EXPECT_EQ(t.h.ram.r32(side_spawner::last_spawned_object), 0u);
    for (uint32_t i = 0; i < 32; ++i)
        ram_write16(child_slot(i), 0);
    run(21);
    EXPECT_EQ(children(0x3610), 1u);
    EXPECT_EQ(children(0x3EC0), 1u);
}

// The event's end frees it before any spawn; a freeze holds its timer.
TEST(SideSpawner, EndsWithTheEventAndStandsStillWhileFrozen) {
    FamilyRom rom = spawner_rom();
    SpawnerTest t(rom);
    put_object(object, 4);
    t.h.ram.w16(object + 0x30, 5);
    t.h.ram.w16(core::object_freeze, 0xFFFF);
    t.h.ram.w16(text::event_seconds, 0xFFFF);
    run(4);
    EXPECT_EQ(word(object), own_type);
    EXPECT_EQ(word(object + 0x30), 5);
    t.h.ram.w16(core::object_freeze, 0);
    t.h.ram.w16(object + 0x30, 0);
    run(1);
    EXPECT_EQ(word(object), 0);
    EXPECT_EQ(children(0x3610), 0u);
}

} // namespace
