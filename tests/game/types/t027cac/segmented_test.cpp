// The segmented enemy: the ring after builds and unlinks, the builders' waits and failures,
// the damage gate, the range test, the break-away count, the fire request and the followers'
// speeds.
#include "tests/game/types/t027cac/fixture.h"
#include "tests/support/registered_call.h"

using namespace t027cac_test;

namespace {

constexpr uint32_t state_table = 0x0297C6;
constexpr uint32_t body_motion_table = 0x02A30A;
constexpr uint8_t pool_companion = 0x12;
constexpr uint32_t companion_first = 0xFF1AE0; // group 9
constexpr uint16_t companion_type = 0x0048;

// Field offsets of a member.
constexpr uint32_t chain_flags = 0x10, chain_next = 0x40, chain_head = 0x44;
constexpr uint32_t segment_count = 0x49, chain_hit_timer = 0x4B, hit_delay = 0x4D;
constexpr uint32_t chain_index = 0x52, head_mode = 0x53, chain_prev = 0x54;

// State bytes of the planted table.
constexpr uint8_t s_build = 0x0C, s_alternate = 0x04, s_body = 0x20, s_unlink = 0x24;
constexpr uint8_t s_launched = 0x34;

SyntheticRom segment_rom() {
    SyntheticRom rom = family_rom();
    for (uint32_t s = 0; s < 0x100; s += 4) rom.put32(state_table + s, 0x0297C4);
    rom.put32(state_table + s_build, 0x029F0A);
    rom.put32(state_table + s_alternate, 0x0298C8);
    rom.put32(state_table + s_body, 0x02A2E0);
    rom.put32(state_table + s_unlink, 0x02AC44);
    // Segments and alternates of the segmented type in pool 0x10; the companion elsewhere.
    put_type(rom, id_segmented, 0, 0, 0, pool_byte, 0);
    put_record(rom, 0x3A10, 0, id_segmented, 0x0005);
    put_record(rom, 0x2870, 0, id_segmented, 0x0006);
    put_type(rom, companion_type, 0, 0, 0, pool_companion, 0);
    put_pool(rom, pool_companion, companion_first, 4, 0x60);
    put_record(rom, 0x3000, 0, companion_type);
    return rom;
}

uint32_t next_of(uint32_t m) { return RamView().r32(m + chain_next); }
uint32_t prev_of(uint32_t m) { return RamView().r32(m + chain_prev); }

// Walks the ring from the head: every member's next names it as its prev; returns the count.
uint32_t check_ring(uint32_t head) {
    uint32_t m = head, n = 0;
    do {
        EXPECT_EQ(prev_of(next_of(m)), m) << std::hex << m;
        EXPECT_EQ(RamView().r32(m + chain_head), head) << std::hex << m;
        m = next_of(m);
        ++n;
    } while (m != head && n < 20);
    EXPECT_EQ(m, head);
    return n;
}

void put_head(RamView ram, uint32_t slot, uint8_t state_byte, uint16_t y = 0x0100) {
    put_object(ram, slot, id_segmented, 0x0100, y, uint16_t(state_byte << 8));
    ram.w8(slot + slot::hit_points, 0x21);
    ram.w16(camera::view_centre_x, 0x0100);
    ram.w16(camera::view_centre_y, 0x0100);
}

// A ring of `n` members in group 2 (the first the head), all in state byte `state`.
void put_ring(RamView ram, uint32_t n, uint8_t state) {
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t m = group_slot(i);
        put_head(ram, m, state);
        ram.w32(m + chain_head, group2);
        ram.w32(m + chain_next, group_slot((i + 1) % n));
        ram.w32(m + chain_prev, group_slot((i + n - 1) % n));
        ram.w8(m + chain_index, uint8_t(i));
    }
    ram.w8(group2 + segment_count, 8);
}

TEST(SegmentBuild, SevenFreeSlotsBuildARingSixWaitSixteenFrames) {
    SyntheticRom rom = segment_rom();
    put_pool(rom, pool_byte, pool_first, 7, 0x60);
    RoutineHarness h(rom);
    for (bool six : {false, true}) {
        h.ram.fill(pool_first, 7 * 0x60, 0);
        h.ram.fill(companion_first, 4 * 0x60, 0);
        put_head(h.ram, own, s_build, 0x0100);
        if (six) h.ram.w16(pool_slot(6), 0x0004); // one slot taken
        run_frame();
        if (six) {
            EXPECT_EQ(live_in_pool(7), 1u);
            EXPECT_EQ(h.ram.r16(companion_first + 0x60 * 3), 0) << "no companion either";
            EXPECT_EQ(h.ram.r8(own + hit_delay), 0x0F);
            h.ram.w16(pool_slot(6), 0);
            for (int frame = 2; frame <= 16; ++frame) {
                run_frame();
                ASSERT_EQ(live_in_pool(7), 0u) << frame;
            }
            run_frame(); // frame 17: the next attempt
        }
        EXPECT_EQ(h.ram.r8(own + slot::state), 0x08) << six;
        EXPECT_EQ(live_in_pool(7, id_segmented), 7u) << six;
        EXPECT_EQ(check_ring(own), 8u);
        uint32_t m = own;
        for (uint32_t i = 0; i < 8; ++i, m = next_of(m)) {
            EXPECT_EQ(h.ram.r8(m + chain_index), i);
            EXPECT_EQ(h.ram.r16(m + slot::y), 0x0100 + 8 * i);
            EXPECT_EQ(h.ram.r8(m + slot::sprite_attr), 0x32) << "built in state 0x0C";
            EXPECT_EQ(h.ram.r8(m + hit_delay), 0x3F);
        }
        EXPECT_EQ(h.ram.r8(prev_of(own) + slot::hit_points), 0x0F);
        EXPECT_EQ(h.ram.r8(prev_of(own) + slot::state), 0x18);
        EXPECT_EQ(h.ram.r8(next_of(own) + slot::state), 0x14);
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0x0B);
        const uint32_t companion = companion_first + 0x60 * 3;
        EXPECT_EQ(h.ram.r16(companion + slot::state), 0x00F4);
        EXPECT_EQ(h.ram.r8(companion + slot::hit_points), 0x21);
    }
}

// A segment spawn that fails after the free-slot test passed (the companion took a slot of
// the same pool) frees what the attempt spawned and retries later.
TEST(SegmentBuild, FailedSpawnFreesTheAttempt) {
    SyntheticRom rom = segment_rom();
    put_pool(rom, pool_byte, pool_first, 7, 0x60);
    put_record(rom, 0x3000, 0, id_segmented); // the companion in the segments' pool
    RoutineHarness h(rom);
    put_head(h.ram, own, s_build);
    run_frame();
    EXPECT_EQ(live_in_pool(7), 0u);
    EXPECT_EQ(h.ram.r8(own + slot::state), s_build);
    EXPECT_EQ(h.ram.r16(own), id_segmented);
    EXPECT_EQ(h.ram.r8(own + hit_delay), 0x3F);
}

TEST(SegmentBuild, AlternatingBuilderNeedsThreeOfEachOrFreesTheHead) {
    // The two builders end in the head's state byte 0x60 and 0x64.
    constexpr uint8_t s_alternate_b = 0x2C;
    const struct {
        uint8_t state;
        uint8_t final_state;
    } builders[] = {{s_alternate, 0x60}, {s_alternate_b, 0x64}};
    for (auto b : builders)
    for (uint16_t pool : {6, 5}) {
        SyntheticRom rom = segment_rom();
        rom.put32(state_table + s_alternate_b, 0x029B1A);
        put_pool(rom, pool_byte, pool_first, pool, 0x60); // both records share this pool
        RoutineHarness h(rom);
        put_head(h.ram, own, b.state);
        run_frame();
        if (pool == 6) {
            EXPECT_EQ(h.ram.r8(own + slot::state), b.final_state);
            EXPECT_EQ(check_ring(own), 7u);
            EXPECT_EQ(h.ram.r8(prev_of(own) + slot::hit_points), 0x0F);
            EXPECT_EQ(h.ram.r8(next_of(own) + slot::hit_points), 7);
            EXPECT_EQ(h.ram.r8(next_of(own) + slot::heading), 0x80);
            EXPECT_EQ(h.ram.r8(next_of(own) + hit_delay), 0x7F);
            EXPECT_EQ(h.ram.r8(next_of(own) + slot::sprite_code + 1), 0x70) << "0x2870 first";
        } else {
            // The free-slot tests pass (5 each) but the sixth spawn fails.
            EXPECT_EQ(h.ram.r16(own), 0);
            EXPECT_EQ(live_in_pool(pool), 0u);
        }
    }
    SyntheticRom rom = segment_rom();
    put_pool(rom, pool_byte, pool_first, 2, 0x60);
    RoutineHarness h(rom);
    put_head(h.ram, own, s_alternate);
    run_frame();
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(live_in_pool(2), 0u);
}

// The services an alternating builder calls, each alone on a board set up as the builder's, in
// its order: the two counts of free slots, then the six spawns. `last_failed` (when given) tells
// whether the sixth spawn found the pool full.
uint64_t alternating_services(const SyntheticRom& rom, bool* last_failed = nullptr) {
    RoutineHarness h(rom);
    put_head(h.ram, own, s_alternate);
    uint32_t d0 = 0, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    h.mark();
    for (uint16_t record : {0x3A10, 0x2870}) {
        d0 = record;
        count_free_spawn_slots(d0, a2, a3);
    }
    for (uint16_t record : {0x2870, 0x3A10, 0x2870, 0x3A10, 0x2870, 0x3A10}) {
        d0 = record;
        spawn_child_object(d0, d1, own, a1, a2, a3, z);
    }
    if (last_failed) *last_failed = z != 0;
    return h.cycles();
}

// The two alternating builders alone (0x0298C8, 0x029B1A) on a pool with room for the whole
// chain: their own instructions summed by hand beside their services, each timed alone on a
// board set up the same, in the builder's order (the two counts of free slots, then the six
// spawns). The board's program tests neither count's result past its bcs.s nor any member's
// spawn: no beq.s follows a spawn.
// Own: move.w #$3A10,d0 8, jsr count_free_spawn_slots 20, cmpi.w #3,d0 8, bcs.s not taken 8,
// the same for #$2870 (88); move.l a0,$44(a0) 16, move.b #$88,$48(a0) 16, move.b #0,$25(a0) 16,
// move.b #6,$53(a0) 16, move.b #8,$49(a0) 16, move.b #$12,$14(a0) 16, move.b #$7F,$4D(a0) 16,
// eight move.b #0,$30+i(a0) 8 x 16 (240); move.b #7,$11(a0) 16; each member move.w #record,d0
// 8, jsr spawn_child_object 20, bsr.w link_new_segment 18: move.b #$14,$20(a1) 16, move.l
// a2,$54(a1) 16, move.l a1,$40(a2) 16, move.l a0,$44(a1) 16, move.b $52(a2),d0 12, addq.b
// #1,d0 4, move.b d0,$52(a1) 12, move.w $0C(a2),d0 12, addq.w #8,d0 4, move.w d0,$0C(a1) 12,
// move.b #$12,$14(a1) 16, move.b $4D(a0),$4D(a1) 20, move.b #$80,$25(a1) 16, move.b
// $11(a0),$11(a1) 20, rts 16 (254 a member); the tail's move.l a1,$54(a0) 16, move.l
// a0,$40(a1) 16, move.b #$0F,$11(a1) 16; move.b #final,$20(a0) 16; rts 16. Own: 88 + 240 + 16
// + 6 x 254 + 48 + 32 = 1948.
TEST(SegmentBuild, AlternatingBuildersTakeTheBoardsTime) {
    for (uint32_t routine : {0x0298C8u, 0x029B1Au}) {
        SCOPED_TRACE(testing::Message() << std::hex << routine);
        SyntheticRom rom = segment_rom();
        put_pool(rom, pool_byte, pool_first, 6, 0x60);
        uint64_t services = alternating_services(rom);
        RoutineHarness h(rom);
        put_head(h.ram, own, s_alternate);
        h.mark();
        call_registered(routine, own);
        EXPECT_EQ(h.cycles(), 1948 + services);
        EXPECT_EQ(check_ring(own), 7u);
    }
}

// A member spawn that fails although both counts passed (both records in one pool of five): the
// builder's own instructions up to it, as summed above, less the sixth member's link: 88 + 240
// + 16 + 5 x 254, the sixth move.w #$3A10,d0 8 and jsr spawn_child_object 20, and the rts 16:
// 1658. The board's program goes on through the missing slot; the port's undoing of the chain
// (the five members and the head freed) is no instruction of the board's and charges nothing.
TEST(SegmentBuild, AnAlternatingBuildCutShortChargesOnlyTheBoardsInstructions) {
    SyntheticRom rom = segment_rom();
    put_pool(rom, pool_byte, pool_first, 5, 0x60);
    bool sixth_found_none = false;
    uint64_t services = alternating_services(rom, &sixth_found_none);
    EXPECT_TRUE(sixth_found_none);
    RoutineHarness h(rom);
    put_head(h.ram, own, s_alternate);
    h.mark();
    call_registered(0x0298C8, own);
    EXPECT_EQ(h.cycles(), 1658 + services);
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(live_in_pool(5), 0u);
}

// Each record's own pool must have 3 free slots: with the alternates (0x2870) in a pool of
// their own, 3 free of each builds the chain, 2 of either frees the head and spawns nothing.
TEST(SegmentBuild, AlternatingBuilderCountsTheFreeSlotsOfEachRecord) {
    constexpr uint16_t alternate_type = 0x011C;
    const struct {
        uint16_t segments, alternates;
        bool builds;
    } cases[] = {{3, 3, true}, {3, 2, false}, {2, 3, false}};
    for (const auto& c : cases) {
        SyntheticRom rom = segment_rom();
        put_pool(rom, pool_byte, pool_first, c.segments, 0x60);
        put_type(rom, alternate_type, 0, 0, 0, 0x70, 0);
        put_pool(rom, 0x70, pool70_first, c.alternates, 0x60);
        put_record(rom, 0x2870, 0, alternate_type, 0x0006);
        RoutineHarness h(rom);
        put_head(h.ram, own, s_alternate);
        run_frame();
        uint32_t alternates = family_test::live_of_type(pool70_first, c.alternates);
        if (c.builds) {
            EXPECT_EQ(h.ram.r8(own + slot::state), 0x60) << c.segments << "/" << c.alternates;
            EXPECT_EQ(check_ring(own), 7u);
            EXPECT_EQ(live_in_pool(c.segments), 3u);
            EXPECT_EQ(alternates, 3u);
        } else {
            EXPECT_EQ(h.ram.r16(own), 0) << c.segments << "/" << c.alternates;
            EXPECT_EQ(live_in_pool(c.segments), 0u);
            EXPECT_EQ(alternates, 0u);
        }
    }
}

TEST(SegmentUnlink, RingStaysWholeAndTheCopyRunsOn) {
    SyntheticRom rom = segment_rom();
    put_pools(rom, 8, 2);
    RoutineHarness h(rom);
    put_ring(h.ram, 4, 0);
    uint32_t m = group_slot(2);
    h.ram.w8(m + slot::state, s_unlink);
    h.ram.w8(m + slot::flags, 0x21);
    M68kRegs regs{};
    regs.a[0] = m;
    segmented_enemy_update(regs);
    EXPECT_EQ(h.ram.r16(m), 0);
    EXPECT_EQ(check_ring(group2), 3u);
    EXPECT_EQ(next_of(group_slot(1)), group_slot(3));
    EXPECT_EQ(h.ram.r16(pool70_first), id_segmented);
    EXPECT_EQ(h.ram.r8(pool70_first + slot::state), s_launched);
    EXPECT_EQ(h.ram.r8(pool70_first + slot::cull_margin), 0x10);
    EXPECT_EQ(h.ram.r8(pool70_first + slot::flags) & 0x20, 0);
    // The only segment of a ring: the head is left linked to itself.
    put_ring(h.ram, 2, 0);
    h.ram.w8(group_slot(1) + slot::state, s_unlink);
    regs.a[0] = group_slot(1);
    segmented_enemy_update(regs);
    EXPECT_EQ(next_of(group2), group2);
    EXPECT_EQ(prev_of(group2), group2);
    // No room in pool 0x70: the member is freed instead.
    put_ring(h.ram, 3, 0);
    h.ram.w8(group_slot(1) + slot::state, s_unlink);
    regs.a[0] = group_slot(1);
    segmented_enemy_update(regs);
    EXPECT_EQ(h.ram.r16(group_slot(1)), 0);
    EXPECT_EQ(check_ring(group2), 2u);
}

// Launched on its heading: out of the hit checks, a cull margin of 16, four states on; the
// ring's links stay as they are.
TEST(SegmentLaunch, LeavesOnItsHeadingWithoutLeavingTheRing) {
    constexpr uint8_t s_launch = 0x28;
    SyntheticRom rom = segment_rom();
    rom.put32(state_table + s_launch, 0x02AC04);
    RoutineHarness h(rom);
    put_ring(h.ram, 3, 0);
    uint32_t m = group_slot(1);
    h.ram.w8(m + slot::state, s_launch);
    h.ram.w8(m + slot::flags, 0x61);
    M68kRegs regs{};
    regs.a[0] = m;
    segmented_enemy_update(regs);
    EXPECT_EQ(h.ram.r16(m), id_segmented);
    EXPECT_EQ(h.ram.r8(m + slot::state), s_launch + 0x10);
    EXPECT_EQ(h.ram.r8(m + slot::cull_margin), 0x10);
    EXPECT_EQ(h.ram.r8(m + slot::flags), 0x41);
    EXPECT_EQ(next_of(group2), m);
    EXPECT_EQ(next_of(m), group_slot(2));
}

// A member hit on frame t ignores hits on t+1 to t+3 and takes one again on t+4.
TEST(SegmentDamage, HitGateOfThreeFrames) {
    constexpr uint32_t hitter = 0xFEC680;
    SyntheticRom rom = segment_rom();
    RoutineHarness h(rom);
    put_ring(h.ram, 2, 0);
    uint32_t m = group_slot(1);
    h.ram.w8(m + slot::state, s_body);
    h.ram.w8(m + slot::hit_points, 10);
    h.ram.w32(m + slot::hit_partner, hitter);
    put_object(h.ram, hitter, 0x0008, 0x0100, 0x0100, 0);
    h.ram.w8(hitter + slot::hit_class, 1);
    h.ram.w8(hitter + slot::hit_points, 1);
    const uint8_t hp_after[6] = {9, 9, 9, 9, 8, 8};
    for (int t = 0; t < 6; ++t) {
        run_frame();
        EXPECT_EQ(h.ram.r8(m + slot::hit_points), hp_after[t]) << t;
    }
    EXPECT_EQ(h.ram.r8(group2 + chain_hit_timer), 0x0F);
    // Exactly the remaining hit points leave the member alive at 0; the next hit kills it.
    h.ram.w8(m + slot::hit_points, 1);
    h.ram.w8(m + hit_delay, 0);
    run_frame();
    EXPECT_EQ(h.ram.r8(m + slot::hit_points), 0);
    EXPECT_EQ(h.ram.r8(m + slot::state), s_body);
    for (int t = 0; t < 4; ++t) run_frame();
    EXPECT_EQ(h.ram.r8(m + slot::state), s_body + 0x10);
    EXPECT_EQ(h.ram.r8(m + 0x4A), 0x3F);
    EXPECT_EQ(h.ram.r8(group2 + segment_count), 7);
}

TEST(SegmentDamage, RangeTestFreesTheWholeChain) {
    struct Case {
        int16_t dx, dy;
        bool fires;
    } cases[] = {{224, 0, true},  {-224, 0, true},  {223, 0, false}, {-223, 0, false},
                 {0, 256, true},  {0, -256, true},  {0, 255, false}, {0, -255, false}};
    for (const Case& c : cases) {
        SyntheticRom rom = segment_rom();
        RoutineHarness h(rom);
        put_ring(h.ram, 3, s_body);
        uint32_t m = group_slot(2);
        h.ram.w16(m + slot::x, uint16_t(0x0100 + c.dx));
        h.ram.w16(m + slot::y, uint16_t(0x0100 + c.dy));
        run_frame();
        EXPECT_EQ(h.ram.r8(group2 + chain_flags), c.fires ? 3 : 0) << c.dx << " " << c.dy;
        run_frame();
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(h.ram.r16(group_slot(i)), c.fires ? 0 : id_segmented) << c.dx << c.dy;
        EXPECT_EQ(h.ram.r8(group2 + segment_count), 8) << "vanishing counts nothing";
    }
}

TEST(SegmentDamage, BreakCountsDownOncePerMember) {
    SyntheticRom rom = segment_rom();
    RoutineHarness h(rom);
    put_ring(h.ram, 4, s_body);
    h.ram.w8(group2 + chain_flags, 1);
    for (uint32_t i = 0; i < 4; ++i) h.ram.w8(group_slot(i) + hit_delay, 0x30);
    run_frame();
    EXPECT_EQ(h.ram.r8(group2 + segment_count), 4);
    for (uint32_t i = 0; i < 4; ++i) {
        uint32_t m = group_slot(i);
        EXPECT_EQ(h.ram.r8(m + slot::state), s_body + 0x10) << i;
        EXPECT_EQ(h.ram.r8(m + 0x4A), 0x1F) << i;
        EXPECT_EQ(h.ram.r8(m + 0x50), 0x70) << i;
        EXPECT_EQ(h.ram.r8(m + slot::flags) & 0x60, 0x60) << i;
    }
    run_frame();
    EXPECT_EQ(h.ram.r8(group2 + segment_count), 4);
}

TEST(SegmentFire, OnlyTheRequestedIndexFiresAndTakesTheRequest) {
    // fire_if_selected_a follows the member ahead, fire_if_selected_b the member behind.
    for (uint32_t step : {0x02AA82, 0x02AB36})
    for (uint16_t free : {8, 7}) {
        SyntheticRom rom = segment_rom();
        rom.put32(body_motion_table, step);
        put_pools(rom, free);
        put_record(rom, 0x2D60);
        RoutineHarness h(rom);
        put_ring(h.ram, 4, s_body);
        h.ram.w8(group2 + slot::state, 0); // the head idles
        h.ram.w8(group2 + head_mode, 0x20);
        for (uint32_t i = 0; i < 4; ++i) h.ram.w8(group_slot(i) + hit_delay, 0x30);
        run_frame();
        for (uint32_t i = 1; i < 4; ++i)
            EXPECT_EQ(h.ram.r16(group_slot(i) + slot::sprite_code), i == 2 ? 0x069D : 0)
                << i << std::hex << step;
        EXPECT_EQ(h.ram.r8(group2 + head_mode), 0x00) << free;
        EXPECT_EQ(live_in_pool(free), free == 8 ? 1u : 0u) << free;
    }
}

// chain_index 7 and a head hit timer of 15: 0x70 - 14 - 30 = 0x44 ahead, 0x70 + 14 - 30 = 0x60
// behind.
TEST(SegmentFollow, SpeedsOfIndexSevenWhileTheHeadIsHit) {
    struct Case {
        uint32_t entry;
        uint32_t vel_x;
    } cases[] = {{0x02AABE, 0x00020000}, {0x02AB72, 0xFFFE8000}};
    for (const Case& c : cases) {
        SyntheticRom rom = segment_rom();
        rom.put32(body_motion_table, c.entry);
        rom.put32(services::speed_table_pointers + 16, 0x51000); // nibble 4
        rom.put32(0x51000, 0x00100000);                          // 16 px, scaled by 1/4
        rom.put32(services::speed_table_pointers, 0x52000);      // nibble 0
        rom.put32(0x52080, 0xFFFD0000);                          // -3 px at direction 0x80
        RoutineHarness h(rom);
        put_ring(h.ram, 3, s_body);
        h.ram.w8(group2 + slot::state, 0);
        h.ram.w8(group2 + chain_hit_timer, 15);
        h.ram.w8(group2 + 0x30 + 7, 0x80);
        uint32_t m = group_slot(1);
        h.ram.w8(group2 + chain_index, 6);
        h.ram.w8(m + hit_delay, 0x30);
        h.ram.w8(group_slot(2) + slot::state, 0);
        M68kRegs regs{};
        regs.a[0] = m;
        segmented_enemy_update(regs);
        EXPECT_EQ(h.ram.r8(m + chain_index), 7);
        EXPECT_EQ(h.ram.r8(m + slot::heading), 0x00);
        EXPECT_EQ(h.ram.r16(m + slot::sprite_code), 0x069C);
        EXPECT_EQ(h.ram.r32(m + slot::vel_x), c.vel_x) << std::hex << c.entry;
    }
}

} // namespace

namespace {

// The hit partner is tested with tst.l $18(a0) and beq.s: a member without one leaves at the
// beq.s taken (10); one with a partner of hit class 0 falls through (8) to movea.l $18(a0),a2
// 16, move.b 6(a2),d0 12 and leaves at the class's beq.s taken (10). The two frames differ only
// in the member's hit partner.
TEST(SegmentDamage, APartnerOfClassZeroIsReadAfterItsTest) {
    constexpr uint32_t hitter = 0xFEC680;
    uint64_t cycles[2] = {};
    for (int linked = 0; linked < 2; ++linked) {
        SyntheticRom rom = segment_rom();
        RoutineHarness h(rom);
        put_ring(h.ram, 2, 0);
        uint32_t m = group_slot(1);
        h.ram.w8(m + slot::state, s_body);
        h.ram.w8(m + slot::hit_points, 10);
        put_object(h.ram, hitter, 0x0008, 0x0100, 0x0100, 0);
        h.ram.w8(hitter + slot::hit_class, 0);
        h.ram.w8(hitter + slot::hit_points, 1);
        h.ram.w32(m + slot::hit_partner, linked ? hitter : 0u);
        h.mark();
        run_frame();
        cycles[linked] = h.cycles();
        EXPECT_EQ(h.ram.r8(m + slot::hit_points), 10);
    }
    EXPECT_EQ(cycles[1] - cycles[0], uint64_t((8 + 16 + 12 + 10) - 10));
}

} // namespace
