// The leftward flyers 0x066DB4 and 0x067076 on planted state tables: the approach, brake,
// burst and departure of the first, the side objects and the record cycle of the second.
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t062eb0/fixture.h"

using namespace family_test;

namespace {

constexpr uint32_t burst_table = 0x066D90, burst_sprites = 0x066F08;
constexpr uint32_t cycle_table = 0x06706E, cycle_records = 0x06705E;
constexpr uint16_t approach = 12, brake = 16, animate = 20, drop = 24, depart = 28, trail = 32;

FamilyRom burst_rom() {
    FamilyRom r = family_rom({0x25C0, 0x3FC0, 0x3850});
    put_states(
        r, burst_table,
        {0x066D90, 0x066D90, 0x066D90, 0x066DE6, 0x066E12, 0x066E42, 0x066E6C, 0x066EBC, 0x066EF6});
    r.state(burst_table, 0, 0x066DCA);
    // Sprite list of state s: word i at offset 2i is 0x100 s + i.
    for (uint16_t s = 0; s <= 32; s += 4) {
        uint32_t list = 0x0A7000 + 0x40u * s;
        r.rom.put32(burst_sprites + s, list);
        for (uint16_t i = 0; i < 32; ++i)
            r.rom.put16(list + 2 * i, uint16_t(0x100 * s + i));
    }
    return r;
}

void run(int updates) {
    for (int k = 0; k < updates; ++k)
        object_066DB4_update(object);
}

uint16_t word(uint32_t a) {
    return RamView().r16(a);
}

TEST(LeftwardFlyer066DB4, ApproachesBrakesReleasesTwentyChildrenAndDeparts) {
    FamilyRom rom = burst_rom();
    FamilyTest t(rom);
    t.h.ram.w16(camera::view_centre_x, 500);
    put_object(object, 0, 0, 573, 100);
    run(1);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0xFFFA0000u);
    EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0x20);
    EXPECT_EQ(word(object + slot::state), approach);
    run(1);
    EXPECT_EQ(word(object + slot::state), approach) << "573 is right of 500 + 72";
    EXPECT_EQ(word(object + slot::sprite_code), 0x100 * approach + 1);
    run(1);
    EXPECT_EQ(word(object + slot::sprite_code), 0x100 * approach + 0);
    t.h.ram.w16(object + slot::x, 572);
    run(1);
    EXPECT_EQ(word(object + slot::state), brake);
    EXPECT_EQ(word(object + slot::sprite_code), 0x100 * brake);
    const uint16_t frames[4] = {1, 2, 3, 3};
    for (int k = 0; k < 4; ++k) {
        run(1);
        EXPECT_EQ(word(object + 0x30), 2 * frames[k]) << k;
    }
    run(19);
    EXPECT_EQ(word(object + slot::state), brake);
    run(1);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0u);
    EXPECT_EQ(word(object + slot::state), animate) << "24 braking updates";
    run(25);
    EXPECT_EQ(word(object + slot::state), animate);
    run(1);
    EXPECT_EQ(word(object + slot::state), drop) << "26 animating updates";
    run(8);
    EXPECT_EQ(children(0x25C0), 0u);
    run(1);
    ASSERT_EQ(children(0x25C0), 1u);
    uint32_t c = child_of(0x25C0);
    EXPECT_EQ(word(c + slot::y), 180);
    EXPECT_EQ(word(c + 0x48), 80);
    EXPECT_EQ(word(c + 0x4A), 4);
    run(18);
    EXPECT_EQ(word(object + slot::state), drop);
    run(1);
    EXPECT_EQ(children(0x25C0), 20u);
    EXPECT_EQ(word(object + slot::state), depart);
    run(31);
    EXPECT_EQ(word(object + slot::state), depart);
    EXPECT_EQ(word(structure::event_trigger), 0);
    run(1);
    EXPECT_EQ(word(object + slot::state), trail);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0xFFF30000u);
    EXPECT_EQ(word(structure::event_trigger), 0xFFFF);
    EXPECT_EQ(t.h.ram.r8(object + slot::flags), slot_flag::drawn | slot_flag::cull_x);
    EXPECT_EQ(children(0x25C0), 20u);
    run(3);
    EXPECT_EQ(children(0x3850), 3u);
    EXPECT_EQ(word(object + slot::sprite_code), 0x100 * trail + 1);
}

// The burst takes record 0x3FC0 while the pool of 0x25C0 is full, and loses the child when
// both are.
TEST(LeftwardFlyer066DB4, BurstFallsBackToTheSecondRecord) {
    FamilyRom rom = burst_rom();
    rom.record(0x25C0, 0, 0, own_type);
    FamilyTest t(rom);
    put_object(object, drop, 0, 300, 100);
    t.h.ram.w16(object + 0x30, 4);
    t.h.ram.w16(object + 0x32, 3);
    for (uint32_t n = 1; n < 24; ++n)
        t.h.ram.w16(own_slot(n), own_type);
    run(1);
    EXPECT_EQ(children(0x3FC0), 1u);
    EXPECT_EQ(word(child_of(0x3FC0) + slot::y), 180);
    fill_child_pool();
    run(1);
    EXPECT_EQ(children(0x3FC0), 1u);
    EXPECT_EQ(word(object + 0x32), 1);
}

void run_cycle(int updates) {
    for (int k = 0; k < updates; ++k)
        object_067076_update(object);
}

// The side object comes in the first update, then every sixth; the record cycle starts with
// the second entry and comes back to the first after the eighth.
TEST(LeftwardFlyer067076, ReleasesItsSideObjectsAndCyclesItsRecords) {
    FamilyRom rom = family_rom({0x33B0}, {0x56});
    put_states(rom, cycle_table, {0x0670A6, 0x0670C0});
    for (uint16_t k = 0; k < 8; ++k) {
        rom.rom.put16(cycle_records + 2 * k, uint16_t(0x3000 + 0x10 * k));
        rom.record(uint16_t(0x3000 + 0x10 * k));
    }
    FamilyTest t(rom);
    put_object(object, 0, 0, 300, 100);
    t.h.ram.w16(object + slot::sprite_code, 0x0700);
    run_cycle(1);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0xFFFA0000u);
    EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0x20);
    EXPECT_EQ(word(object + slot::state), 4);
    EXPECT_EQ(sounds(0x56), 1u);
    EXPECT_EQ(word(object + slot::sprite_code), 0x0701);
    ASSERT_EQ(children(0x33B0), 1u);
    EXPECT_EQ(word(child_of(0x33B0) + slot::x), 332);
    EXPECT_EQ(word(child_of(0x33B0) + slot::y), 108);
    for (uint16_t k = 1; k <= 8; ++k) {
        run_cycle(1);
        uint16_t record = uint16_t(0x3000 + 0x10 * (k % 8));
        ASSERT_EQ(children(record), 1u) << k;
        uint32_t c = child_of(record);
        EXPECT_EQ(word(c + slot::x), 300);
        EXPECT_EQ(word(c + slot::y), 132);
        EXPECT_EQ(word(c + 0x48), 64);
        EXPECT_EQ(word(c + 0x4A), 40);
        EXPECT_EQ(children(0x33B0), k < 6 ? 1u : 2u) << k;
    }
    EXPECT_EQ(word(object + slot::sprite_code), 0x0701);
}

// The trail step (0x066EF6) alone, its spawn of 0x3850 untested: move.w $30(a0),d0 12,
// addq.w #2,d0 4, andi.w #2,d0 8, move.w d0,$30(a0) 12; move.w #$3850,d0 8, jsr
// spawn_child_object 20; rts 16: 80 beside the spawn, with room and on a full pool.
TEST(LeftwardFlyer066DB4, TheTrailStepTakesTheBoardsTimeWithAndWithoutRoom) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        auto with_board = [&](auto run) {
            FamilyRom rom = burst_rom();
            FamilyTest t(rom);
            if (full) fill_child_pool();
            put_object(object, trail);
            run(t.h);
        };
        auto replay = [&](service_calls::Replay& calls) {
            EXPECT_EQ(calls.spawn(0x3850, object) == 0, full);
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, 0x066EF6, object, replay), 80);
    }
}

} // namespace
