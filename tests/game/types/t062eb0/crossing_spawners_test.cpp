// The crossing spawners: set-up, the bursts' timing, the emission after the delay with its
// stand-in record, the left mover's record by x, and the exit lines with the event trigger.
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/t062eb0/stage_fixture.h"

using namespace stage_test;

namespace {

constexpr uint32_t right_table = 0x064A4C;
constexpr uint32_t left_table = 0x064B14;

FamilyRom spawner_rom() {
    FamilyRom rom = stage_rom();
    for (uint16_t r : {0x31C0, 0x25B0, 0x25C0, 0x3FB0})
        rom.record(r);
    put_states(rom, right_table, {0x064AC4, 0x064AD8});
    put_states(rom, left_table, {0x064B8A, 0x064BA4});
    return rom;
}

void update(bool left) {
    if (left)
        counter_spawner_b_update(object);
    else
        counter_spawner_update(object);
}

// Set-up: 5 (or -5) per update, the left one mirrored; the first burst starts in that update
// with sound 0x56, its objects 3 updates apart; the next starts 65 updates later, its first
// object when the spacing timer left at 2 has run down.
TEST(CrossingSpawner, SetupAndBursts) {
    for (bool left : {false, true}) {
        FamilyRom rom = spawner_rom();
        FamilyTest t(rom);
        put_camera(1000, 0);
        put_object_at(object, 0x40, 0, 1100, 300);
        std::vector<int> burst_updates;
        for (int u = 1; u <= 80; ++u) {
            uint32_t before = children(0x31C0);
            update(left);
            if (u == 1) {
                EXPECT_EQ(t.h.ram.r16(object + slot::vel_x), left ? 0xFFFB : 5);
                EXPECT_EQ(t.h.ram.r8(object + slot::spawn_param), left ? 0x80 : 0);
                EXPECT_EQ(t.h.ram.r16(object + 0x40), 4);
            }
            if (children(0x31C0) > before) burst_updates.push_back(u);
        }
        EXPECT_EQ(burst_updates, (std::vector<int>{1, 4, 7, 10, 13, 68, 71, 74, 77, 80})) << left;
        EXPECT_EQ(sounds(0x56), 2u);
        EXPECT_EQ(t.h.ram.r16(child_of(0x31C0) + 0x30), 1);
    }
}

// The first emitted object comes in the 17th update of the emitting state, then every 5, 32
// below (the left one also 32 right), with words +0x48 = 40 and +0x4A = 40 (left 32).
TEST(CrossingSpawner, EmitsAfterTheDelay) {
    for (bool left : {false, true}) {
        FamilyRom rom = spawner_rom();
        FamilyTest t(rom);
        put_camera(1600, 0);
        put_object_at(object, 0x40, 0, 1800, 300);
        update(left); // set-up
        int first = 0, second = 0;
        for (int u = 1; u <= 30 && !second; ++u) {
            uint32_t before = children(0x25B0);
            update(left);
            if (children(0x25B0) > before) (first ? second : first) = u;
        }
        EXPECT_EQ(first, 17) << left;
        EXPECT_EQ(second, 22) << left;
        uint32_t c = child_of(0x25B0);
        EXPECT_EQ(t.h.ram.r16(c + slot::x), left ? 1832 : 1800);
        EXPECT_EQ(t.h.ram.r16(c + slot::y), 332);
        EXPECT_EQ(t.h.ram.r16(c + 0x48), 40);
        EXPECT_EQ(t.h.ram.r16(c + 0x4A), left ? 32 : 40);
    }
}

// The left mover emits 0x25C0 below x 1664; a full pool for the first record gives 0x3FB0.
TEST(CrossingSpawner, RecordByPositionAndStandIn) {
    struct Case {
        bool left;
        uint16_t x;
        uint16_t record;
    } cases[] = {{true, 1663, 0x25C0}, {true, 1664, 0x25B0}, {false, 1000, 0x25B0}};
    for (const Case& c : cases) {
        FamilyRom rom = spawner_rom();
        FamilyTest t(rom);
        put_camera(900, 0);
        put_object_at(object, 0x40, 4, c.x, 300);
        t.h.ram.w16(object + 0x50, 0);
        t.h.ram.w16(object + 0x36, 0);
        t.h.ram.w16(object + 0x34, 100);
        update(c.left);
        EXPECT_EQ(children(c.record), 1u) << c.x;
    }
    FamilyRom rom = spawner_rom();
    rom.record(0x25B0, 0, 0, 0x0060); // the first record's type lives in the own type's pool
    FamilyTest t(rom);
    for (uint32_t i = 0; i < 24; ++i)
        put_object(own_slot(i), 0x7000);
    put_object_at(object, 0x40, 4, 1000, 300);
    t.h.ram.w16(object + 0x34, 100);
    update(false);
    EXPECT_EQ(children(0x3FB0), 1u);
}

// The right mover leaves more than 288 right of the camera (288 stays) and sets the trigger;
// the left one leaves at 32 left of the camera or further (31 left stays) and clears it.
TEST(CrossingSpawner, ExitLinesAndEventTrigger) {
    struct Case {
        bool left;
        uint16_t x;
        bool leaves;
        uint16_t trigger_after;
    } cases[] = {{false, 1288, false, 0x1234},
                 {false, 1289, true, 0xFFFF},
                 {true, 969, false, 0x1234},
                 {true, 968, true, 0}};
    for (const Case& c : cases) {
        FamilyRom rom = spawner_rom();
        FamilyTest t(rom);
        put_camera(1000, 0);
        t.h.ram.w16(structure::event_trigger, 0x1234);
        put_object_at(object, 0x40, 4, c.x, 300);
        t.h.ram.w16(object + 0x50, 100);
        t.h.ram.w16(object + slot::sprite_code, 0x0400);
        update(c.left);
        EXPECT_EQ(t.h.ram.r16(object) == 0, c.leaves) << c.x;
        EXPECT_EQ(t.h.ram.r16(structure::event_trigger), c.trigger_after) << c.x;
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0401);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 300);
    }
}

} // namespace
