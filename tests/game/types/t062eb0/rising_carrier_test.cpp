// The rising carrier and its follower: the start with its retry, the climb to x 1792 with the
// frames it hands the follower, the release of the list entry and eight own objects, the list
// index past its end, and the follower keeping the carrier's x.
#include "tests/game/types/t062eb0/stage_fixture.h"

using namespace stage_test;

namespace {

constexpr uint32_t carrier_table = 0x064D26;
constexpr uint32_t spawn_list = 0x064CF4;
constexpr uint32_t follower = 0xFEFB60 + 0x60 * 30;

FamilyRom carrier_rom() {
    FamilyRom rom = stage_rom();
    for (uint16_t r : {0x3230, 0x2600, 0x2610, 0x2620, 0x2630})
        rom.record(r);
    put_states(rom, carrier_table, {0x064D44, 0x064D6C, 0x064DB4});
    for (uint32_t i = 0; i < 7; ++i)
        rom.rom.put16(spawn_list + 2 * i, uint16_t(0x2610 + 0x10 * (i % 2)));
    for (uint32_t i = 1; i < 9; ++i)
        rom.rom.put16(0x064D02 + 2 * i, uint16_t(0x0500 + i));
    // The words an index past the list would read as records: the sprite list's first word
    // (index 14) and the word 0x8000 below the list (index 0x8000).
    rom.rom.put16(0x064D02, 0x2630).put16(spawn_list - 0x8000, 0x2630);
    for (uint32_t i = 1; i < 9; ++i)
        rom.rom.put16(0x064D14 + 2 * i, uint16_t(0x0600 + i));
    return rom;
}

struct Carrier {
    FamilyRom rom;
    FamilyTest t;
    explicit Carrier(uint16_t state, uint16_t x = 1500) : rom(carrier_rom()), t(rom) {
        put_object_at(object, 0x30, state, x, 800);
        ram_write16(object + 0x20, 0x2600);
        ram_write32(object + 0x4C, follower);
        put_object(follower, 0, 0, x, 840);
        ram_write32(follower + 0x4C, object);
    }
    void update() { object_064D32_update(object); }
};

// The start spawns the follower, links both ways and drifts both at 1.5; a full pool retries.
TEST(RisingCarrier, StartLinksTheFollower) {
    Carrier c(0);
    c.t.h.ram.w16(follower, 0);
    fill_child_pool();
    c.update();
    EXPECT_EQ(c.t.h.ram.r16(object + 0x30), 0);
    c.t.h.ram.w16(child_slot(4), 0);
    c.update();
    EXPECT_EQ(c.t.h.ram.r16(object + 0x30), 4);
    EXPECT_EQ(c.t.h.ram.r32(object + 0x4C), child_slot(4));
    EXPECT_EQ(c.t.h.ram.r32(child_slot(4) + 0x4C), object);
    EXPECT_EQ(c.t.h.ram.r32(object + slot::vel_x), 0x00018000u);
    EXPECT_EQ(c.t.h.ram.r32(child_slot(4) + slot::vel_x), 0x00018000u);
}

// The climb: vel_y falls by 1/16 per update; a frame in the first update, then every 11, each
// moving the follower's frame on; at x 1792 sprite 0, sound 0x62 and the release state, with a
// frame step in that update still able to show its code.
TEST(RisingCarrier, ClimbsAndStepsFramesToTheReleaseLine) {
    Carrier c(4);
    int steps_at[3], n = 0;
    for (int u = 1; u <= 23; ++u) {
        uint16_t before = c.t.h.ram.r16(follower + 0x30);
        c.update();
        if (c.t.h.ram.r16(follower + 0x30) != before) steps_at[n++] = u;
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(steps_at[0], 1);
    EXPECT_EQ(steps_at[1], 12);
    EXPECT_EQ(steps_at[2], 23);
    EXPECT_EQ(c.t.h.ram.r32(object + slot::vel_y), uint32_t(-23 * 0x1000));
    EXPECT_EQ(c.t.h.ram.r16(object + slot::sprite_code), 0x0503);
    EXPECT_EQ(c.t.h.ram.r16(object + 0x30), 4);
    c.t.h.ram.w16(object + slot::x, 1791);
    c.update();
    EXPECT_EQ(c.t.h.ram.r16(object + 0x30), 4);
    c.t.h.ram.w16(object + slot::x, 1792);
    c.update();
    EXPECT_EQ(c.t.h.ram.r16(object + 0x30), 8);
    EXPECT_EQ(c.t.h.ram.r16(object + slot::sprite_code), 0);
    EXPECT_EQ(sounds(0x62), 1u);
    Carrier d(4, 1800); // at the line in its first update: the first frame overwrites sprite 0
    d.update();
    EXPECT_EQ(d.t.h.ram.r16(object + 0x30), 8);
    EXPECT_EQ(d.t.h.ram.r16(object + slot::sprite_code), 0x0501);
}

// The release: the list entry at the index (which moves on), then eight of the own record,
// each 16 lower, linked back, with +0x48 = 16 and +0x4A = 84; update 10 frees both.
TEST(RisingCarrier, ReleasesTheListEntryAndEightObjects) {
    Carrier c(8);
    c.t.h.ram.w16(flow::spawn_list_index, 2);
    for (int u = 1; u <= 9; ++u)
        c.update();
    EXPECT_EQ(children(0x2620), 1u);
    EXPECT_EQ(children(0x2600), 8u);
    EXPECT_EQ(c.t.h.ram.r16(flow::spawn_list_index), 4);
    uint32_t a = child_of(0x2620), b = child_of(0x2600);
    for (uint32_t s : {a, b}) {
        EXPECT_EQ(c.t.h.ram.r16(s + slot::y), 816);
        EXPECT_EQ(c.t.h.ram.r16(s + 0x48), 16);
        EXPECT_EQ(c.t.h.ram.r16(s + 0x4A), 84);
        EXPECT_EQ(c.t.h.ram.r32(s + 0x4C), object);
    }
    EXPECT_NE(c.t.h.ram.r16(object), 0);
    c.update();
    EXPECT_EQ(c.t.h.ram.r16(object), 0);
    EXPECT_EQ(c.t.h.ram.r16(follower), 0);
}

// The first two updates of the release, with the same record in the list and in +0x20, each
// taking the pool's last slot, called as the state routine. Both begin addq.w #1,$36(a0) 16;
// cmpi.w #9,$36(a0) 16; bhi.s not taken 8; cmpi.w #1,$36(a0) 16 = 56. The first goes on:
// bne.s not taken 8; move.w spawn_list_index,d1 16; move.w table(pc,d0.w),d0 14; the spawn;
// addq.w #2,spawn_list_index 20 and bra.s 10 past the spawn of its own record; the second:
// bne.s taken 10; move.w $20(a0),d0 12; the spawn. The spawn: jsr spawn_child_object 20;
// lea spawn_record_table,a2 12; adda.w d0,a2 8; move.w 6(a2),d1 12; lsl.w #2,d1 10;
// lea object_type_table,a4 12; adda.w d1,a4 8; moveq #0,d1 4; move.b 6(a4),d1 12;
// add.w d1,d1 4; move.w d1,spawn_pool_offset 16; lea pool_table,a3 12; adda.w d1,a3 8;
// move.w 4(a3),d1 12; move.w 6(a3),d2 12; movea.l 8(a3),a1 16; neg.w d2 4; tst.w (a1) 8;
// beq.s taken 10; move.w 8(a0),d0 12; add.w 2(a2),d0 12; move.w $C(a0),d1 12;
// add.w 4(a2),d1 12; the fill 584 (move.w 6(a2),(a1) 16; clr.l 2(a1) 24; move.b 7(a4),6(a1)
// 20; move.b 7(a0),7(a1) 20; move.w d0,8(a1) 12; clr.w $A(a1) 16; move.w d1,$C(a1) 12;
// clr.w $E(a1) 16; move.w $A(a2),$10(a1) 20; move.w 4(a4),d0 12; move.w $14(a0),d1 12;
// andi.w #$6000,d1 8; or.w d1,d0 4; move.w d0,$14(a1) 12; move.w 2(a4),$16(a1) 20;
// clr.l $18(a1) 24; clr.l $1C(a1) 24; move.w $E(a2),$20(a1) 20; clr.w $22(a1) 16;
// move.w (a4),d0 8; move.w $24(a0),d1 12; andi.w #$8000,d1 8; or.w d1,d0 4;
// move.w d0,$24(a1) 12; move.w 8(a2),$26(a1) 20; moveq #0,d0 4; ten move.l d0,d16(a1) 16;
// move.w $C(a2),$50(a1) 20; move.w d0,$52(a1) 12; move.l d0,$54(a1) 16); bsr.w finish_spawn
// 18; addq.w #1,spawn_serial 20; move.w spawn_serial,$5E(a1) 24; move.w spawn_pool_offset,d0
// 16; lsr.w #2,d0 10; lea post_spawn_routine_table,a4 12; movea.l 0(a4,d0.w),a4 18;
// jsr (a4) 16; the rts at 0x0015F4 16; rts 16; moveq #-1,d0 4; rts 16 = 1,018; beq.s not
// taken 8. Then both: addi.w #16,$C(a1) 20; move.w #16,$48(a1) 16; move.w #84,$4A(a1) 16;
// move.l a0,$4C(a1) 16; rts 16 = 84.
TEST(RisingCarrier, TheListsSpawnJumpsPastTheSpawnOfItsOwnRecord) {
    constexpr uint32_t fill = 16 + 24 + 20 + 20 + 12 + 16 + 12 + 16 + 20 + 12 + 12 + 8 + 4 + 12 +
                              20 + 24 + 24 + 20 + 16 + 8 + 12 + 8 + 4 + 12 + 20 + 4 + 10 * 16 +
                              20 + 12 + 16;
    constexpr uint32_t spawn = 20 + 12 + 8 + 12 + 10 + 12 + 8 + 4 + 12 + 4 + 16 + 12 + 8 + 12 +
                               12 + 16 + 4 + 8 + 10 + 12 + 12 + 12 + 12 + fill + 18 + 20 + 24 +
                               16 + 10 + 12 + 18 + 16 + 16 + 16 + 4 + 16 + 8;
    static_assert(fill == 584 && spawn == 1018 + 8);
    constexpr uint32_t begin = 16 + 16 + 8 + 16;
    constexpr uint32_t after = 20 + 16 + 16 + 16 + 16;
    const struct {
        uint16_t count;
        uint32_t cycles;
    } cases[] = {{0, begin + 8 + 16 + 14 + spawn + 20 + 10 + after},  // 1,234
                 {1, begin + 10 + 12 + spawn + after}};               // 1,188
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk release = m68k_registry_lookup(0x064DB4);
    ASSERT_NE(release, nullptr);
    for (const auto& c : cases) {
        Carrier carrier(8);
        carrier.t.h.ram.w16(object + 0x20, 0x2610);
        carrier.t.h.ram.w16(object + 0x36, c.count);
        M68kRegs r{};
        r.a[0] = object;
        carrier.t.h.mark();
        release(r);
        EXPECT_EQ(carrier.t.h.cycles(), c.cycles) << c.count;
        EXPECT_EQ(children(0x2610), 1u) << c.count;
        EXPECT_EQ(child_of(0x2610), child_slot(31)) << c.count;
    }
}

// A lost first spawn does not move the index; an index past the list's seven words spawns
// nothing and stays, though the words it would read there name a record (0x2630).
TEST(RisingCarrier, ListIndexOnlyMovesOnASpawnWithinTheList) {
    for (uint16_t index : {12, 14, 0x8000}) {
        Carrier c(8);
        c.t.h.ram.w16(flow::spawn_list_index, index);
        c.update();
        EXPECT_EQ(children(0x2610) + children(0x2620) + children(0x2630), index == 12 ? 1u : 0u)
            << index;
        EXPECT_EQ(c.t.h.ram.r16(flow::spawn_list_index), index == 12 ? 14 : index) << index;
    }
    Carrier c(8);
    fill_child_pool();
    c.update();
    EXPECT_EQ(c.t.h.ram.r16(flow::spawn_list_index), 0);
}

// The follower takes the carrier's x long, its frame by its own index, the largest draw key.
TEST(RisingCarrierFollower, KeepsTheCarriersX) {
    Carrier c(8);
    c.t.h.ram.w32(object + slot::x, 0x06108000);
    c.t.h.ram.w16(follower + 0x30, 4);
    object_064E10_update(follower);
    EXPECT_EQ(c.t.h.ram.r32(follower + slot::x), 0x06108000u);
    EXPECT_EQ(c.t.h.ram.r16(follower + slot::y), 840);
    EXPECT_EQ(c.t.h.ram.r16(follower + slot::sprite_code), 0x0602);
    EXPECT_EQ(c.t.h.ram.r16(follower + slot::draw_key), 0x0FFF);
}

} // namespace
