// The rising head 0x06716A on a planted state table: its chain set-up, the velocity history,
// the rise and the braking, the 31 children, the pause and the sink out of view.
#include "game/types/t027cac/t027cac.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t062eb0/fixture.h"

using namespace family_test;
using rising_head::vel_y_history;

namespace {

constexpr uint32_t table = 0x06714E, sprite_lists = 0x06747A;
constexpr uint16_t rise = 4, stop = 8, drop = 12, pause = 16, sink = 20, sink_dropping = 24;
constexpr uint16_t camera_y = 1000;

FamilyRom head_rom() {
    FamilyRom r = family_rom({0x35F0, 0x35E0, 0x25C0, 0x25B0});
    put_states(r, table, {0x06718C, 0x067252, 0x067280, 0x0672B2, 0x067306, 0x06732A, 0x067374});
    // Sprite list of state s: the words 0x100 s + 0, 2, 4, 6 (by the index +0x30).
    for (uint16_t s = 0; s <= 24; s += 4) {
        uint32_t list = 0x0A7000 + 0x10u * s;
        r.rom.put32(sprite_lists + s, list);
        for (uint16_t i = 0; i < 8; i += 2)
            r.rom.put16(list + i, uint16_t(0x100 * s + i));
    }
    return r;
}

struct HeadTest : FamilyTest {
    explicit HeadTest(const FamilyRom& r) : FamilyTest(r) {
        h.ram.w16(camera::camera_y, camera_y);
        h.ram.w16(camera::view_centre_x, 640);
    }
};

void run(int updates) {
    for (int k = 0; k < updates; ++k)
        object_06716A_update(object);
}

uint16_t word(uint32_t a) {
    return RamView().r16(a);
}

// Live group-6 slots of record `offset` whose long +0x4C is `leader`.
uint32_t segments(uint16_t offset, uint32_t leader) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < 32; ++i) {
        uint32_t s = child_slot(i);
        n += word(s) == child_type && ram_read32(s + 0x4C) == leader &&
             (word(s + slot::sprite_code) & 0xFFF0) == offset;
    }
    return n;
}

TEST(RisingHead, SetUpSpawnsItsChainAndStartsTheHistory) {
    struct Case {
        uint8_t heading;
        uint16_t children;
    } cases[] = {{0, 0x25B0}, {5, 0x25C0}};
    for (const Case& c : cases) {
        FamilyRom rom = head_rom();
        HeadTest t(rom);
        put_object(object, 0, 0, 200, 50);
        t.h.ram.w8(object + slot::heading, c.heading);
        for (uint32_t a = vel_y_history; a < vel_y_history + 1024; a += 4)
            ram_write32(a, 0x5555);
        ram_write32(vel_y_history + 1024, 0x5555); // the long just past the cleared 256
        run(1);
        EXPECT_EQ(word(object + slot::x), 640);
        EXPECT_EQ(word(object + slot::y), camera_y + 320);
        EXPECT_EQ(word(homing::homing_withdraw_flag), 0xFFFF);
        EXPECT_EQ(word(object + slot::state), rise);
        EXPECT_EQ(ram_read32(object + slot::vel_y), 0xFFFFA000u);
        EXPECT_EQ(word(object + 0x36), c.children);
        EXPECT_EQ(word(object + slot::sprite_code), 0x400);
        uint32_t first = ram_read32(object + 0x4C);
        EXPECT_EQ(word(first + slot::sprite_code), 0x35F0);
        EXPECT_EQ(RamView().r32(first + 0x4C), object);
        EXPECT_EQ(RamView().r8(first + slot::spawn_param), 0x20);
        const uint32_t entries[4] = {64, 48, 32, 16};
        for (uint32_t k = 0; k < 4; ++k) {
            uint32_t leader = vel_y_history + 4 * entries[k];
            ASSERT_EQ(segments(0x35E0, leader), 1u) << k;
        }
        // The newest segments first: the child spawn fills the pool from its last slot down.
        EXPECT_EQ(ram_read8(child_slot(30) + slot::spawn_param), 0x20);
        EXPECT_EQ(word(child_slot(29) + slot::sprite_code), 0x35E1);
        EXPECT_EQ(word(child_slot(28) + slot::sprite_code), 0x35E2);
        EXPECT_EQ(word(child_slot(27) + slot::sprite_code), 0x35E3);
        EXPECT_EQ(ram_read32(vel_y_history), 0xFFFFA000u);
        for (uint32_t a = vel_y_history + 4; a < vel_y_history + 1024; a += 4)
            ASSERT_EQ(ram_read32(a), 0u) << std::hex << a;
        EXPECT_EQ(ram_read32(vel_y_history + 1024), 0x5555u) << "256 longs cleared, no more";
    }
}

// A pool with room for three segments: the three are freed again, so the next set-up leaves
// exactly one chain.
TEST(RisingHead, SetUpRetriedAfterAFullPoolMakesNoDuplicateSegments) {
    FamilyRom rom = head_rom();
    HeadTest t(rom);
    put_object(object, 0);
    leave_free_child_slots(3);
    run(1);
    EXPECT_EQ(word(object + slot::state), 0);
    EXPECT_EQ(ram_read32(object + 0x4C), 0u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(word(child_slot(i)), 0) << i;
    for (uint32_t i = 3; i < 5; ++i)
        ram_write16(child_slot(i), 0);
    run(1);
    EXPECT_EQ(word(object + slot::state), rise);
    EXPECT_EQ(segments(0x35F0, object), 1u);
    uint32_t live = 0;
    for (uint32_t i = 0; i < 5; ++i)
        live += word(child_slot(i)) == child_type;
    EXPECT_EQ(live, 5u);
}

// The set-up (0x06718C) alone on a pool of 0, 1 and 2 free slots: move.w camera_y,d0 16,
// addi.w #320,d0 8, move.w d0,$C(a0) 12, move.w #-1,homing_withdraw_flag 20 (56); move.w
// #$35F0,d0 8, jsr spawn_child_object 20, beq.s (10 taken: rts 16, 110); move.l a0,$4C(a1)
// 16, ori.b #$20,$10(a1) 20, move.l a1,$4C(a0) 16; move.w #$35E0,d0 8, jsr 20, beq.s (10
// taken: rts 16, 198); move.l #history,$4C(a1) 24, ori.b #$20,$10(a1) 20; the third segment's
// 8 + 20 and beq.s 10 taken; rts 16: 278. The port's taking back of the segments a set-up that
// could not finish made is no instruction of the board's and charges nothing.
TEST(RisingHead, SetUpTakesTheBoardsTimeWhereASegmentFindsNoSlot) {
    const struct {
        uint32_t free_slots;
        int64_t own;
    } cases[] = {{0, 110}, {1, 198}, {2, 278}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free_slots);
        auto with_board = [&](auto run_it) {
            FamilyRom rom = head_rom();
            HeadTest t(rom);
            put_object(object, 0);
            leave_free_child_slots(c.free_slots);
            run_it(t.h);
        };
        auto replay = [&](service_calls::Replay& calls) {
            EXPECT_EQ(calls.spawn(0x35F0, object) != 0, c.free_slots > 0);
            for (uint32_t k = 1; k <= c.free_slots; ++k)
                EXPECT_EQ(calls.spawn(0x35E0, object) != 0, k < c.free_slots);
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, 0x06718C, object, replay), c.own);
    }
}

// The history moves one long up each update, the oldest entry 64 lost.
TEST(RisingHead, RecordsItsVelocityNewestFirst) {
    FamilyRom rom = head_rom();
    HeadTest t(rom);
    put_object(object, pause);
    t.h.ram.w16(object + 0x32, 100);
    for (uint32_t k = 0; k <= 64; ++k)
        ram_write32(vel_y_history + 4 * k, 1000 + k);
    ram_write32(vel_y_history + 4 * 65, 77);
    t.h.ram.w32(object + slot::vel_y, 0x12345678);
    run(1);
    EXPECT_EQ(ram_read32(vel_y_history), 0x12345678u);
    for (uint32_t k = 1; k <= 64; ++k)
        EXPECT_EQ(ram_read32(vel_y_history + 4 * k), 999 + k);
    EXPECT_EQ(ram_read32(vel_y_history + 4 * 65), 77u);
}

// The rise ends once y is at most camera_y + 208; the brake reaches 0 after 12 updates.
TEST(RisingHead, RisesToItsLineAndStopsAfterTwelveUpdates) {
    FamilyRom rom = head_rom();
    HeadTest t(rom);
    put_object(object, rise, 0, 200, camera_y + 209);
    t.h.ram.w32(object + slot::vel_y, 0xFFFFA000);
    run(1);
    EXPECT_EQ(word(object + slot::state), rise);
    t.h.ram.w16(object + slot::y, camera_y + 208);
    run(1);
    EXPECT_EQ(word(object + slot::state), stop);
    run(11);
    EXPECT_EQ(word(object + slot::state), stop);
    EXPECT_EQ(ram_read32(object + slot::vel_y), 0xFFFFF800u);
    run(1);
    EXPECT_EQ(ram_read32(object + slot::vel_y), 0u);
    EXPECT_EQ(word(object + slot::state), drop);
    EXPECT_EQ(word(object + 0x30), 0);
    EXPECT_EQ(word(object + 0x32), 10);
}

// 31 children, one every 11 updates, 48 below the head; then a pause of 52 updates.
TEST(RisingHead, DropsThirtyOneChildrenThenPauses) {
    FamilyRom rom = head_rom();
    HeadTest t(rom);
    put_object(object, drop, 0, 200, 900);
    t.h.ram.w16(object + 0x32, 10);
    t.h.ram.w16(object + 0x36, 0x25B0);
    run(10);
    EXPECT_EQ(children(0x25B0), 0u);
    run(1);
    ASSERT_EQ(children(0x25B0), 1u);
    uint32_t c = child_of(0x25B0);
    EXPECT_EQ(word(c + slot::y), 948);
    EXPECT_EQ(word(c + 0x48), 80);
    EXPECT_EQ(word(c + 0x4A), 100);
    run(11 * 30);
    EXPECT_EQ(children(0x25B0), 31u);
    EXPECT_EQ(word(object + slot::state), drop);
    run(11);
    EXPECT_EQ(children(0x25B0), 31u);
    EXPECT_EQ(word(object + slot::state), pause);
    run(51);
    EXPECT_EQ(word(object + slot::state), pause);
    run(1);
    EXPECT_EQ(word(object + slot::state), sink);
    EXPECT_EQ(word(object + 0x30), 0);
}

// The sink tests its line only on animation steps; past it the first segment goes, the homing
// enemies come back and the head falls at 1.0, freeing itself past the line 384 while still
// releasing that update's child.
TEST(RisingHead, SinksOutOfViewAndFreesItself) {
    FamilyRom rom = head_rom();
    HeadTest t(rom);
    put_object(object, sink, 0, 200, camera_y + 337);
    t.h.ram.w16(object + 0x32, 3);
    t.h.ram.w16(homing::homing_withdraw_flag, 0xFFFF);
    uint32_t segment = child_slot(10);
    t.h.ram.w16(segment, child_type);
    t.h.ram.w32(object + 0x4C, segment);
    run(3);
    EXPECT_EQ(word(object + slot::state), sink);
    EXPECT_EQ(ram_read32(object + slot::vel_y), 0x1200u);
    run(1);
    EXPECT_EQ(word(object + slot::state), sink_dropping);
    EXPECT_EQ(word(segment), 0);
    EXPECT_EQ(ram_read32(object + slot::vel_y), 0x00010000u);
    EXPECT_EQ(word(homing::homing_withdraw_flag), 0);
    t.h.ram.w16(object + slot::y, camera_y + 384);
    run(2);
    EXPECT_EQ(word(object), own_type);
    EXPECT_EQ(children(0x25C0), 2u);
    t.h.ram.w16(object + slot::y, camera_y + 385);
    run(1);
    EXPECT_EQ(word(object), 0);
    EXPECT_EQ(children(0x25C0), 3u);
}

} // namespace
