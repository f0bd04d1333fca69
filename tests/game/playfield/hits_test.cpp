/*
 * Tests object collision at two levels: test_object_pair_hit() on two given slots, and
 * check_object_hits() over the groups of slots. Each test writes hit boxes into a ROM table
 * indexed by sprite code and places objects in RAM slots with live(). The pair test only reports 0
 * or 1, while the full pass stores the partner's address in both slots. A later hit in the same
 * pass overwrites an earlier link, and the rotation tests use this to tell which object was
 * checked last.
 */
#include <gtest/gtest.h>

#include "game/objects/object_slot.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

namespace {

// Half extents around a centre that is shifted from the object's position by the offsets. Offsets
// are added as 16-bit words, so 0xFFF6 acts as -10.
struct Box {
    uint8_t half_w, half_h;
    uint16_t off_x, off_y;
};
// Entries are 8 bytes apart and the offset is cut to 16 bits, so code 0x2001 gives 0x10008, which
// becomes 8, the same entry as code 1.
void put_box(SyntheticRom& rom, uint16_t code, Box b) {
    uint32_t e = 0x08AE20 + ((code * 8u) & 0xFFFF);
    rom.put8(e, b.half_w).put8(e + 1, b.half_h).put16(e + 2, b.off_x).put16(e + 4, b.off_y);
}

// Fills in the slot fields that the hit code depends on. The word writes to x and y set the
// whole-pixel part of the position only.
void live(const RoutineHarness& h, uint32_t s, uint16_t code, uint16_t x, uint16_t y,
          uint8_t flags = slot_flag::drawn | slot_flag::hit_checks) {
    h.ram.w16(s + slot::handler_id, 0x40);
    h.ram.w16(s + slot::sprite_code, code);
    h.ram.w16(s + slot::x, x);
    h.ram.w16(s + slot::y, y);
    h.ram.w8(s + slot::flags, flags);
}

// The flags passed here lack the drawn and hit_checks bits in most cases and hits are still
// expected, because the pair test leaves that filter to check_object_hits().
TEST(PlayfieldHits, PairTest) {
    struct Case {
        const char* what;
        Box a, b;
        uint16_t xa, ya, xb, yb;
        uint8_t fa, fb;
        uint32_t hit;
    };
    // Boxes must overlap, not just touch: with half-heights 4 and 4, a distance of 8 misses and 7
    // hits. With the offsets, A's centre moves from (100, 100) to (120, 90), one pixel from B at
    // (121, 91). In the wrap case A's upper edge is 3 - 4, which becomes 0xFFFF; the unsigned
    // compare puts it below B's lower edge at 5, so there is no hit although the centres are 2
    // apart.
    const Case cases[] = {
        {"overlap", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 104, 104, 0, 0, 1},
        {"touching in y", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 108, 0, 0, 0},
        {"one less in y", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 107, 0, 0, 1},
        {"touching above", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 92, 0, 0, 0},
        {"touching in x", {5, 4, 0, 0}, {5, 4, 0, 0}, 100, 100, 110, 100, 0, 0, 0},
        {"one less in x", {5, 4, 0, 0}, {5, 4, 0, 0}, 100, 100, 109, 100, 0, 0, 1},
        {"half-height 0 on A", {50, 0, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 100, 0, 0, 0},
        {"half-height 0 on B", {4, 4, 0, 0}, {50, 0, 0, 0}, 100, 100, 100, 100, 0, 0, 0},
        {"width 0 is not tested", {0, 4, 0, 0}, {1, 4, 0, 0}, 100, 100, 100, 100, 0, 0, 1},
        {"box offsets", {2, 2, 20, 0xFFF6}, {2, 2, 0, 0}, 100, 100, 121, 91, 0, 0, 1},
        {"box offsets miss", {2, 2, 20, 0xFFF6}, {2, 2, 0, 0}, 100, 100, 100, 100, 0, 0, 0},
        {"levels differ", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 100, 0x80, 0x00, 0},
        {"both on level 1", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 100, 0x80, 0x80, 1},
        {"either level on A", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 100, 0x84, 0x00, 1},
        {"either level on B", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 100, 0x00, 0x84, 1},
        {"upper edge wraps below 0", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 3, 100, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        put_box(rom, 1, c.a);
        put_box(rom, 2, c.b);
        RoutineHarness h(rom, false);
        const uint32_t a = 0xFEC620, b = 0xFED160;
        live(h, a, 1, c.xa, c.ya, c.fa);
        live(h, b, 2, c.xb, c.yb, c.fb);
        // A value that is neither result, so the routine has to write the answer on every path,
        // including the early exits.
        uint32_t hit = 7;
        // These are the table entries of codes 1 and 2. The caller passes the box addresses, so
        // the routine does not look them up from the sprite code.
        test_object_pair_hit(a, b, 0x08AE20 + 8, 0x08AE20 + 16, hit);
        EXPECT_EQ(hit, c.hit) << c.what;
        // Linking the slots is the job of the full pass; the pair test must leave them alone.
        EXPECT_EQ(h.ram.r32(a + slot::hit_partner), 0u) << c.what;
    }
}

// Each test of the box check branches on its own: beq.s out on a half-height of 0, bcs.s on the
// order of the centres and bcc.s out when an axis does not overlap, then btst #2,$24(a0); bne.s
// and btst #2,$24(a1); bne.s to the hit. A branch taken costs 10 and one not taken 8.
TEST(PlayfieldHits, PairTestTakesEachPathsTime) {
    // moveq #0,d7; move.w $C(a0),d0; add.w 4(a2),d0 and the same for d1; moveq #0,d2;
    // move.b 1(a2),d2
    constexpr uint64_t entry = 4 + 2 * (12 + 12) + (4 + 12);
    constexpr uint64_t b_height = 4 + 12; // moveq #0,d3; move.b 1(a3),d3, after A's beq.s
    // Time spent when both objects have a height: A's branch, the load of B's half-height and B's
    // branch, 32 cycles in all.
    constexpr uint64_t heights = 8 + b_height + 8; // both beq.s not taken
    // cmp.w d0,d1; bcs.s (not taken: B's centre is not above A's); sub.w; add.w; cmp.w
    constexpr uint64_t b_lower = 4 + 8 + 4 + 4 + 4;
    // Two cycles more than b_lower, which is why the two "apart in y" cases expect 152 and 150.
    constexpr uint64_t b_above = 4 + 10 + 4 + 4 + 4; // the same with bcs.s taken
    // move.w 8(a0),d0; add.w 2(a2),d0; moveq #0,d2; move.b (a2),d2 and the same for B
    constexpr uint64_t x_loads = 2 * (12 + 12 + 4 + 8);
    // move.b $24(a0),d0; move.b $24(a1),d1; eor.b d1,d0; andi.b #$80,d0
    constexpr uint64_t levels = 12 + 12 + 4 + 8;
    constexpr uint64_t rts = 16;
    struct Case {
        const char* what;
        Box a, b;
        uint16_t xa, ya, xb, yb;
        uint8_t fa, fb;
        uint32_t hit;
        uint64_t cycles;
    };
    // Each expected time adds up the blocks its path runs through, so the total grows with the
    // depth of the exit: 94 cycles for a zero half-height on A, 118 on B, 254 when only x is
    // apart, and 342 when the level compare at the end finds a hit.
    const Case cases[] = {
        {"half-height 0 on A", {50, 0, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 100, 0, 0, 0,
         entry + 10 + rts},
        {"half-height 0 on B", {4, 4, 0, 0}, {50, 0, 0, 0}, 100, 100, 100, 100, 0, 0, 0,
         entry + 8 + b_height + 10 + rts},
        // bcc.s out taken
        {"apart in y, B lower", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 108, 0, 0, 0,
         entry + heights + b_lower + 10 + rts},
        {"apart in y, B above", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 92, 0, 0, 0,
         entry + heights + b_above + 10 + rts},
        {"apart in x", {5, 4, 0, 0}, {5, 4, 0, 0}, 100, 100, 110, 100, 0, 0, 0,
         entry + heights + b_lower + 8 + x_loads + b_lower + 10 + rts},
        // both axes overlap (bcc.s not taken, 8 each); btst #2,$24(a0) 16; bne.s; moveq #1,d7
        {"either level on A", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 100, 0x84, 0x00, 1,
         entry + heights + b_lower + 8 + x_loads + b_lower + 8 + 16 + 10 + 4 + rts},
        {"either level on B", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 100, 0x00, 0x84, 1,
         entry + heights + b_lower + 8 + x_loads + b_lower + 8 + 16 + 8 + 16 + 10 + 4 + rts},
        // seq d7: 6 when it sets the byte, 4 when it clears it
        {"both on level 1", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 100, 0x80, 0x80, 1,
         entry + heights + b_lower + 8 + x_loads + b_lower + 8 + 16 + 8 + 16 + 8 + levels + 6 +
             rts},
        {"levels differ", {4, 4, 0, 0}, {4, 4, 0, 0}, 100, 100, 100, 100, 0x80, 0x00, 0,
         entry + heights + b_lower + 8 + x_loads + b_lower + 8 + 16 + 8 + 16 + 8 + levels + 4 +
             rts},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        put_box(rom, 1, c.a);
        put_box(rom, 2, c.b);
        RoutineHarness h(rom, false);
        const uint32_t a = 0xFEC620, b = 0xFED160;
        live(h, a, 1, c.xa, c.ya, c.fa);
        live(h, b, 2, c.xb, c.yb, c.fb);
        uint32_t hit = 7;
        // Placed directly before the call so that the setup writes are not part of the measured
        // time.
        h.mark();
        test_object_pair_hit(a, b, 0x08AE20 + 8, 0x08AE20 + 16, hit);
        EXPECT_EQ(hit, c.hit) << c.what;
        EXPECT_EQ(h.cycles(), c.cycles) << c.what;
    }
}

// The counter goes up by 4 and skips the values whose bits 2-3 are both 0, such as 16 and 32. The
// remaining values 1 to 3 in those bits choose which of the three players is checked last. For
// example, 20 >> 2 is 5, and 5 & 3 is 1, which selects the first entry of last_hitter, the same as
// for counter 4.
TEST(PlayfieldHits, PassRotation) {
    SyntheticRom rom;
    put_box(rom, 1, {8, 8, 0, 0});
    RoutineHarness h(rom, false);
    const uint32_t target = 0xFED160 + 0x60 * 50; // group 3, inside groups 1-5
    live(h, target, 1, 200, 200);
    // One pixel right and two below the target, well inside the 16-pixel reach of two boxes with
    // half size 8, so all three hit it in every pass.
    for (uint32_t p : {0xFEC620u, 0xFEC680u, 0xFEC6E0u})
        live(h, p, 1, 201, 202);
    const uint16_t counters[] = {4, 8, 12, 20, 24, 28, 36};
    const uint32_t last_hitter[] = {0xFEC6E0, 0xFEC620, 0xFEC680};
    for (uint32_t i = 0; i < 7; ++i) {
        h.ram.w32(0xFF2200 + slot::hit_partner, 0x1234); // group 10 keeps its link
        check_object_hits();
        EXPECT_EQ(h.ram.r16(hit_pass_counter), counters[i]);
        EXPECT_EQ(h.ram.r32(target + slot::hit_partner), last_hitter[((counters[i] >> 2) & 3) - 1])
            << i;
        // Each player hits only this target, so its own link is the same whatever the order.
        for (uint32_t p : {0xFEC620u, 0xFEC680u, 0xFEC6E0u})
            EXPECT_EQ(h.ram.r32(p + slot::hit_partner), target);
        EXPECT_EQ(h.ram.r32(0xFF2200 + slot::hit_partner), 0x1234u);
    }
}

// The three attackers sit nine slots apart, one in each third of group 0. The third checked last
// moves on by one with every pass: index 2 first, then 0, then 1.
TEST(PlayfieldHits, Group0ThirdsRotate) {
    SyntheticRom rom;
    put_box(rom, 1, {8, 8, 0, 0});
    RoutineHarness h(rom, false);
    const uint32_t target = 0xFEFB60 + 0x60 * 5; // group 6
    live(h, target, 1, 200, 200);
    const uint32_t thirds[3] = {0xFEC740 + 0x60 * 2, 0xFEC740 + 0x60 * 11, 0xFEC740 + 0x60 * 20};
    for (uint32_t s : thirds)
        live(h, s, 1, 201, 200);
    for (uint32_t i = 0; i < 3; ++i) {
        check_object_hits();
        EXPECT_EQ(h.ram.r32(target + slot::hit_partner), thirds[(i + 2) % 3]) << i;
    }
}

// Both objects share one position and one box, so their shapes overlap in every case. Whether they
// are linked depends only on the flags, the groups and, for a player against group 6, the hit
// class.
TEST(PlayfieldHits, WhichPairsAreChecked) {
    struct Case {
        const char* what;
        uint32_t a, b;
        uint8_t flags_a, flags_b, class_a;
        bool linked;
    };
    const uint8_t ok = slot_flag::drawn | slot_flag::hit_checks;
    const Case cases[] = {
        {"player and group 1", 0xFEC620, 0xFED160, ok, ok, 0, true},
        {"not drawn", 0xFEC620, 0xFED160, slot_flag::hit_checks, ok, 0, false},
        {"no hit checks", 0xFEC620, 0xFED160, ok, slot_flag::drawn, 0, false},
        {"player vs group 6, class 0", 0xFEC680, 0xFEFB60, ok, ok, 0, false},
        {"player vs group 6, class 3", 0xFEC680, 0xFEFB60, ok, ok, 3, true},
        {"group 0 vs group 4", 0xFEC740, 0xFEEF60, ok, ok, 0, true},
        {"group 0 vs group 1: never", 0xFEC740, 0xFED160, ok, ok, 0, false},
        {"group 5 vs group 3", 0xFEF560, 0xFEE360, ok, ok, 0, true},
        {"group 5 vs group 6", 0xFEF560 + 0x60 * 15, 0xFEFB60 + 0x60 * 31, ok, ok, 0, true},
        {"group 5 vs group 4: never", 0xFEF560, 0xFEEF60, ok, ok, 0, false},
        {"group 7 never", 0xFEC620, 0xFF0760, ok, ok, 3, false},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        put_box(rom, 0x2001 & 0x1FFF, {8, 8, 0, 0}); // code 0x2001 wraps to the entry of 1
        RoutineHarness h(rom, false);
        live(h, c.a, 0x2001, 300, 300, c.flags_a);
        live(h, c.b, 1, 300, 300, c.flags_b);
        h.ram.w8(c.a + slot::hit_class, c.class_a);
        // A stale link planted in a slot that takes part in no pair, to show that the pass clears
        // old links as well as writing new ones.
        h.ram.w32(0xFF1AE0 + slot::hit_partner, 0x5555); // group 9: cleared
        check_object_hits();
        // Links are mutual: either both slots name each other or both hold 0.
        EXPECT_EQ(h.ram.r32(c.a + slot::hit_partner), c.linked ? c.b : 0u) << c.what;
        EXPECT_EQ(h.ram.r32(c.b + slot::hit_partner), c.linked ? c.a : 0u) << c.what;
        EXPECT_EQ(h.ram.r32(0xFF1AE0 + slot::hit_partner), 0u) << c.what;
    }
}

} // namespace
