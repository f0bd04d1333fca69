// The mover spawner 0x075276 and the accelerating movers 0x075360 and 0x0753B6.
#include <vector>

#include "game/core/core.h"
#include "game/playfield/playfield.h"
#include "tests/game/types/t0708e8/exit_fixture.h"

using namespace t0708e8_test;

namespace {

constexpr uint16_t record_a = 0x3CB0, record_b = 0x3CE0;

// Positions: entry e holds (1000 + e, 2000 + e).
FamilyRom spawner_rom() {
    FamilyRom rom;
    rom.record(record_a).record(record_b);
    for (uint32_t e = 0; e < 16; ++e) {
        rom.rom.put16(0x075236 + 4 * e, uint16_t(1000 + e))
            .put16(0x075238 + 4 * e, uint16_t(2000 + e));
    }
    return rom;
}

void put_spawner(uint16_t side_word) {
    put_object(object, side_word);
    ram_write16(runner::pull_mode, 4);
    ram_write16(core::object_freeze, 0);
    ram_write16(camera::camera_y, 640);
}

// Runs `calls` calls; the calls in which a child of each record came, and the children in the
// order they came.
struct Releases {
    std::vector<int> a_calls, b_calls;
    std::vector<uint32_t> a_slots, b_slots;
};
Releases run(int calls) {
    Releases out;
    for (int n = 1; n <= calls; ++n) {
        uint32_t a = children(record_a), b = children(record_b);
        object_075276_update(object);
        if (children(record_a) > a) {
            out.a_calls.push_back(n);
            out.a_slots.push_back(child_of(record_a));
        }
        if (children(record_b) > b) {
            out.b_calls.push_back(n);
            out.b_slots.push_back(child_of(record_b));
        }
    }
    return out;
}

TEST(MoverSpawner, ReleasesAEvery17AndBEvery22CallsFromTheFirst) {
    FamilyRom rom = spawner_rom();
    FamilyTest t(rom);
    put_spawner(0);
    Releases r = run(45);
    EXPECT_EQ(r.a_calls, (std::vector<int>{1, 18, 35}));
    EXPECT_EQ(r.b_calls, (std::vector<int>{1, 23, 45}));
}

// Position indices 4, 8, ..., 28, 0, 4; entry (index + side) / 4; side 0 sends A toward smaller x.
TEST(MoverSpawner, PlacesEachAAtTheNextOfEightPositionsWithItsVelocity) {
    for (uint16_t side : {uint16_t(0), uint16_t(8)}) {
        FamilyRom rom = spawner_rom();
        FamilyTest t(rom);
        put_spawner(side);
        Releases r = run(17 * 9);
        ASSERT_EQ(r.a_slots.size(), 9u);
        for (uint32_t k = 0; k < 9; ++k) {
            uint32_t c = r.a_slots[k];
            uint16_t index = uint16_t((4 * (k + 1)) & 0x1C);
            uint32_t e = (index + side) / 4;
            EXPECT_EQ(t.h.ram.r16(c + 0x30), index) << k;
            EXPECT_EQ(t.h.ram.r16(c + slot::x), 1000 + e) << k;
            EXPECT_EQ(t.h.ram.r16(c + slot::y), 2000 + e) << k;
            EXPECT_EQ(t.h.ram.r32(c + slot::vel_x), side == 0 ? 0xFFFD0000u : 0x00030000u);
            EXPECT_EQ(t.h.ram.r32(c + 0x48), side == 0 ? 0xFFFFF000u : 0x00001000u);
        }
    }
}

// B: x 5376 + 16 with vel_x -0.5 (alternation 0xFFFF), then 5376 + 112 with vel_x -2
// (alternation 0); mirrored when the side word is not 0.
TEST(MoverSpawner, AlternatesTheTwoKindsOfB) {
    for (uint16_t side : {uint16_t(0), uint16_t(4)}) {
        FamilyRom rom = spawner_rom();
        FamilyTest t(rom);
        put_spawner(side);
        Releases r = run(45);
        ASSERT_EQ(r.b_slots.size(), 3u);
        const uint16_t alternation[3] = {0xFFFF, 0, 0xFFFF};
        for (uint32_t k = 0; k < 3; ++k) {
            uint32_t c = r.b_slots[k];
            bool wide = alternation[k] == 0;
            int32_t vx = wide ? -0x20000 : -0x8000;
            int32_t ax = -0x400;
            int16_t d = wide ? 112 : 16;
            if (side != 0) {
                vx = -vx;
                ax = -ax;
                d = int16_t(-d);
            }
            EXPECT_EQ(t.h.ram.r16(c + 0x32), alternation[k]) << k;
            EXPECT_EQ(t.h.ram.r16(c + slot::x), uint16_t(5376 + d)) << k;
            EXPECT_EQ(t.h.ram.r16(c + slot::y), 640) << k;
            EXPECT_EQ(t.h.ram.r32(c + slot::vel_x), uint32_t(vx)) << k;
            EXPECT_EQ(t.h.ram.r32(c + 0x48), uint32_t(ax)) << k;
            EXPECT_EQ(t.h.ram.r32(c + slot::vel_y), 0x00040000u) << k;
            EXPECT_EQ(t.h.ram.r32(c + 0x4C), 0xFFFFF800u) << k;
        }
    }
}

TEST(MoverSpawner, DoesNothingWhileFrozenAndEndsWhenPullModeIsClear) {
    FamilyRom rom = spawner_rom();
    FamilyTest t(rom);
    put_spawner(0);
    ram_write16(runner::pull_mode, 0);
    ram_write16(core::object_freeze, 0xFFFF);
    object_075276_update(object);
    EXPECT_EQ(t.h.ram.r16(object), own_type) << "frozen: not even the end";
    EXPECT_EQ(children(record_a) + children(record_b), 0u);
    ram_write16(core::object_freeze, 0);
    object_075276_update(object);
    EXPECT_EQ(t.h.ram.r16(object), 0);
    EXPECT_EQ(children(record_a) + children(record_b), 0u);
}

// With the pool full the timer stays run out and the spawn is tried every call; the next
// reload counts from the successful spawn.
TEST(MoverSpawner, RetriesAFailedSpawnInEveryCall) {
    FamilyRom rom = spawner_rom();
    FamilyTest t(rom);
    put_spawner(0);
    fill_child_pool();
    run(5);
    for (uint32_t i = 0; i < 32; ++i) ram_write16(child_slot(i), 0);
    Releases r = run(40);
    EXPECT_EQ(r.a_calls, (std::vector<int>{1, 18, 35}));
    EXPECT_EQ(r.b_calls, (std::vector<int>{1, 23}));
}

// Set-up: y velocity and acceleration from ROM by the position index; no acceleration added
// in that call; from the second call both accelerations are added every call.
TEST(AcceleratingMover, SetsUpFromTheIndexThenAccelerates) {
    FamilyRom rom;
    rom.table(0x075358, {0x075384, 0x0753A4});
    for (uint32_t k = 0; k < 8; ++k) {
        rom.rom.put32(0x0751F6 + 4 * k, 0x00010000 * (k + 1));
        rom.rom.put32(0x075216 + 4 * k, 0xFFFFF000 - k);
    }
    FamilyTest t(rom);
    put_object(object, 0);
    t.h.ram.w16(object + 0x30, 12);
    t.h.ram.w32(object + slot::vel_x, 0x00030000);
    t.h.ram.w32(object + 0x48, 0x00001000);
    t.h.ram.w16(object + slot::sprite_code, 480);
    object_075360_update(object);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0x00040000u);
    EXPECT_EQ(t.h.ram.r32(object + 0x4C), 0xFFFFEFFDu);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0x00030000u);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 4);
    object_075360_update(object);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0x00031000u);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0x00040000u + 0xFFFFEFFDu);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 482);
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0);
}

TEST(AcceleratingMover, TheSecondKindAcceleratesFromItsFirstCall) {
    FamilyRom rom;
    FamilyTest t(rom);
    put_object(object, 0);
    t.h.ram.w32(object + slot::vel_x, 0xFFFF8000);
    t.h.ram.w32(object + 0x48, 0xFFFFFC00);
    t.h.ram.w32(object + slot::vel_y, 0x00040000);
    t.h.ram.w32(object + 0x4C, 0xFFFFF800);
    t.h.ram.w16(object + slot::draw_key, 0x0123);
    object_0753B6_update(object);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0xFFFF7C00u);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0x0003F800u);
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0);
}

// Codes below 480 count up to 489 before entering the loop; 490 or above drop to 480.
TEST(AcceleratingMover, CyclesItsSpriteCode480To489) {
    struct Case {
        uint16_t start;
        std::vector<uint16_t> codes;
    } cases[] = {{478, {479, 480, 481}},
                 {488, {489, 480, 481}},
                 {490, {480, 481}},
                 {0x7000, {480}}};
    FamilyRom rom;
    for (const Case& c : cases) {
        FamilyTest t(rom);
        put_object(object, 0);
        t.h.ram.w16(object + slot::sprite_code, c.start);
        for (uint16_t code : c.codes) {
            object_0753B6_update(object);
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), code) << c.start;
        }
    }
}

// The compare is signed: over every code, the count drops to 480 exactly when the counted-up
// code is 490 to 32,767; a code that reads as negative (0x8000 or above) counts on.
TEST(AcceleratingMover, TheLoopTestComparesSignedWords) {
    FamilyRom rom;
    FamilyTest t(rom);
    uint32_t reset = 0, wrong = 0;
    for (uint32_t start = 0; start < 0x10000; ++start) {
        put_object(object, 0);
        t.h.ram.w16(object + slot::sprite_code, uint16_t(start));
        object_0753B6_update(object);
        uint16_t next = uint16_t(start + 1);
        bool drops = next >= 490 && next <= 0x7FFF;
        uint16_t want = drops ? 480 : next;
        if (drops) ++reset;
        if (t.h.ram.r16(object + slot::sprite_code) != want && wrong++ < 5)
            ADD_FAILURE() << "code " << start << " became "
                          << t.h.ram.r16(object + slot::sprite_code) << ", not " << want;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(reset, 0x7FFFu - 490 + 1);
}

} // namespace
