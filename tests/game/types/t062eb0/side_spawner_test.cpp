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
