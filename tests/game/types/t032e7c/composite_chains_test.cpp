// The composite boss's segment chains: five segments a chain from the anchor's two heads, the
// step table, draw keys by index, hanging beside and below the link, the pose modes, the rise
// limit, stiffening and carrying, the push passed from the tip with its 8 frames of state 40,
// easing on the beat and the head's swing.
#include <string>

#include "tests/game/types/t032e7c/composite_fixture.h"

using namespace composite_test;

namespace {

constexpr uint32_t state = 0x30;
constexpr uint32_t index = 0x32;
constexpr uint32_t direction = 0x34;
constexpr uint32_t offset_x = 0x3A;
constexpr uint32_t offset_y = 0x3C;
constexpr uint32_t push_timer = 0x3E;
constexpr uint32_t next = 0x44;
constexpr uint32_t side = 0x4E;
constexpr uint32_t cycle = 0x32;      // of the master
constexpr uint32_t cycle_mode = 0x36; // of the master

constexpr uint32_t anchor = 0xFEE240;
constexpr uint32_t seg[5] = {0xFEE000, 0xFEE060, 0xFEE0C0, 0xFEE120, 0xFEE180};
constexpr uint32_t swing_speeds = 0x0A6000;

struct Chains {
    SyntheticRom rom;
    explicit Chains(uint16_t pool = 12) {
        put_group_children(rom, pool);
        for (uint32_t s = 4; s <= 12; s += 2)
            rom.put16(0x036F00 + s, 0x5B6);
    }
};

void run_segment(uint32_t s, int frames = 1) {
    step<composite_boss_part_0370FC_update>(s, frames);
}

// The master alive at (0x800, 0x700), level 8.
void place_master(RamView ram) {
    place_group(ram);
    ram.w8(master_slot + slot::hit_points, 40);
    ram.w16(master_slot + slot::x, 0x800);
    ram.w16(master_slot + slot::y, 0x700);
    ram.w8(master_slot + slot::sprite_attr, 0x20);
    ram.w8(composite_boss_step, 8);
}

// One chain of side `s` in the fixed slots, all in state `st`, segment k at (0x800, 0x710 + 16k).
void place_chain(RamView ram, uint8_t s, uint16_t st) {
    place_master(ram);
    for (uint32_t k = 0; k < 5; ++k) {
        ram.w16(seg[k] + slot::handler_id, 0x5C);
        ram.w16(seg[k] + state, st);
        ram.w16(seg[k] + index, uint16_t(k));
        ram.w8(seg[k] + side, s);
        ram.w32(seg[k] + slot::link, k == 0 ? master_slot : seg[k - 1]);
        ram.w32(seg[k] + next, k == 4 ? 0 : seg[k + 1]);
        ram.w16(seg[k] + slot::x, 0x800);
        ram.w16(seg[k] + slot::y, uint16_t(0x710 + 16 * k));
    }
}

// Every live slot of the pool once, in order.
void run_pool(uint16_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (ram_read16(pool_slot(i)) != 0) run_segment(pool_slot(i));
}

TEST(CompositeBossChains, TheAnchorsHeadsGrowTwoChainsOfFiveSegments) {
    Chains c;
    RoutineHarness h(c.rom);
    place_master(h.ram);
    h.ram.w16(anchor + slot::handler_id, 0x50);
    step<composite_boss_part_036DC8_update>(anchor);
    for (int frame = 0; frame < 5; ++frame)
        run_pool(12);
    ASSERT_EQ(children(12), 10u);
    for (uint8_t s : {0x00, 0xFF}) {
        // walk the chain from its head through segment_next
        uint32_t at = 0;
        for (uint32_t i = 0; i < 12; ++i) {
            uint32_t p = pool_slot(i);
            if (h.ram.r8(p + side) == s && h.ram.r32(p + slot::link) == master_slot) at = p;
        }
        ASSERT_NE(at, 0u) << int(s);
        uint32_t before = master_slot;
        for (uint16_t k = 0; k < 5; ++k) {
            std::string where = std::to_string(s) + "/" + std::to_string(k);
            ASSERT_NE(at, 0u) << where;
            EXPECT_EQ(h.ram.r16(at + index), k) << where;
            EXPECT_EQ(h.ram.r8(at + side), s) << where;
            EXPECT_EQ(h.ram.r32(at + slot::link), before) << where;
            EXPECT_EQ(h.ram.r16(at + state), 16) << where;
            EXPECT_EQ(h.ram.r16(at + slot::sprite_code), 0x0682) << where;
            EXPECT_EQ(h.ram.r8(at + slot::flags) & slot_flag::hit_checks, 0) << where;
            before = at;
            at = h.ram.r32(at + next);
        }
        EXPECT_EQ(at, 0u) << int(s) << ": the tip spawns nothing";
    }
}

TEST(CompositeBossChains, AFullPoolEndsAChainEarly) {
    Chains c(4);
    RoutineHarness h(c.rom);
    place_master(h.ram);
    h.ram.w16(anchor + slot::handler_id, 0x50);
    step<composite_boss_part_036DC8_update>(anchor);
    for (int frame = 0; frame < 5; ++frame)
        run_pool(4);
    EXPECT_EQ(children(4), 4u);
    uint32_t last = 0;
    for (uint32_t i = 0; i < 4; ++i)
        if (h.ram.r32(pool_slot(i) + next) == 0) ++last;
    EXPECT_EQ(last, 2u) << "each chain's last segment keeps no next";
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(h.ram.r16(pool_slot(i) + state), 16);
}

// The draw key of segment n is the master's y + n + 8, in 12 bits, with the master's bands.
TEST(CompositeBossChains, TheDrawKeyIsTheMastersYPlusIndexPlusEight) {
    for (uint16_t y : {0x0700, 0x0FFA}) {
        Chains c;
        RoutineHarness h(c.rom);
        place_chain(h.ram, 0xFF, 24);
        h.ram.w16(master_slot + slot::y, y);
        h.ram.w8(master_slot + slot::sprite_attr, 0x47);
        for (uint32_t k = 0; k < 5; ++k) {
            run_segment(seg[k]);
            EXPECT_EQ(h.ram.r16(seg[k] + slot::draw_key), ((y + k + 8) & 0x0FFF) | 0x4000)
                << y << "/" << k;
            EXPECT_EQ(h.ram.r8(seg[k] + slot::sprite_attr), 0x4E);
        }
    }
}

// A non-zero table word sets the state and stops the segment, also when it is the current
// state, and its routine runs in the same frame; a zero word leaves both.
TEST(CompositeBossChains, ANewStepSetsTheStateAndStopsTheSegmentUnlessTheWordIsZero) {
    struct Case {
        uint16_t index, word, before, after;
        bool stopped;
    };
    const Case cases[] = {{4, 24, 20, 24, true}, {6, 24, 24, 24, true}, {8, 0, 20, 20, false}};
    for (const Case& k : cases) {
        Chains c;
        c.rom.put16(0x0376E8 + k.index, k.word);
        RoutineHarness h(c.rom);
        place_chain(h.ram, 0, k.before);
        h.ram.w8(composite_boss_flags, 0x01);
        h.ram.w16(composite_boss_step_index, k.index);
        h.ram.w32(seg[2] + slot::vel_x, 0x00030000);
        h.ram.w32(seg[2] + slot::vel_y, 0xFFFF8000);
        h.ram.w16(seg[1] + slot::x, 0x7A0);
        run_segment(seg[2]);
        std::string at = std::to_string(k.index);
        EXPECT_EQ(h.ram.r16(seg[2] + state), k.after) << at;
        EXPECT_EQ(h.ram.r32(seg[2] + slot::vel_x), k.stopped ? 0u : 0x00030000u) << at;
        EXPECT_EQ(h.ram.r32(seg[2] + slot::vel_y), k.stopped ? 0u : 0xFFFF8000u) << at;
        if (k.after == 24) {
            EXPECT_EQ(h.ram.r16(seg[2] + slot::x), 0x7A0) << at << ": state 24 ran at once";
        }
    }
}

// State 16: a head hangs at the master's x - 9 (side 0) or x + 11 (side 0xFF), other segments
// at their link's x; at most H below the link, and one above it goes to H below.
TEST(CompositeBossChains, HangingPutsTheHeadsBesideTheMasterAndAllAtMostTheLimitBelow) {
    struct Case {
        uint8_t side;
        uint32_t k;
        int16_t below; // own y - link y
        uint16_t x;
        int16_t below_after;
    };
    const Case cases[] = {
        {0x00, 0, 20, 0x800 - 9, 20}, {0xFF, 0, 20, 0x800 + 11, 20}, {0x00, 0, 21, 0x7F7, 20},
        {0xFF, 2, 30, 0x7C0, 30},     {0x00, 2, 31, 0x7C0, 30},      {0x00, 2, -1, 0x7C0, 30},
        {0xFF, 3, 0, 0x7C0, 0},       {0x00, 4, 255, 0x7C0, 200},    {0x00, 4, -200, 0x7C0, 200},
    };
    for (const Case& k : cases) {
        Chains c;
        c.rom.put8(0x037432 + 0, 20).put8(0x037432 + 2, 30).put8(0x037432 + 3, 0);
        c.rom.put8(0x037432 + 4, 200);
        RoutineHarness h(c.rom);
        place_chain(h.ram, k.side, 16);
        uint32_t link = k.k == 0 ? master_slot : seg[k.k - 1];
        if (k.k != 0) h.ram.w16(link + slot::x, 0x7C0);
        h.ram.w16(seg[k.k] + slot::x, 0x123);
        h.ram.w16(seg[k.k] + slot::y, uint16_t(h.ram.r16(link + slot::y) + k.below));
        run_segment(seg[k.k]);
        std::string at =
            std::to_string(k.side) + "/" + std::to_string(k.k) + "/" + std::to_string(k.below);
        EXPECT_EQ(h.ram.r16(seg[k.k] + slot::x), k.x) << at;
        EXPECT_EQ(int16_t(h.ram.r16(seg[k.k] + slot::y) - h.ram.r16(link + slot::y)), k.below_after)
            << at;
    }
}

TEST(CompositeBossChains, TheRiseLimitKeepsASegmentAtMostTheTableDistanceAboveItsLink) {
    struct Case {
        int8_t limit;
        int16_t above, above_after;
    };
    const Case cases[] = {{10, 10, 10}, {10, 11, 10}, {10, -40, -40}, {-5, -4, -5}, {-5, -6, -6}};
    for (const Case& k : cases) {
        Chains c;
        c.rom.put8(0x037496 + 1, uint8_t(k.limit));
        RoutineHarness h(c.rom);
        place_chain(h.ram, 0, 20);
        h.ram.w16(seg[1] + slot::y, uint16_t(0x710 - k.above));
        h.ram.w16(seg[1] + slot::x, 0x456);
        run_segment(seg[1]);
        EXPECT_EQ(int16_t(0x710 - h.ram.r16(seg[1] + slot::y)), k.above_after)
            << int(k.limit) << "/" << k.above;
        EXPECT_EQ(h.ram.r16(seg[1] + slot::x), 0x456);
    }
}

// State 4 by the master's cycle mode: side 0 drags on bit 0 and drags unless head on bit 1,
// side 0xFF the other way round; otherwise the segment is placed on its link.
TEST(CompositeBossChains, ThePoseModeComesFromTheMastersCycleModeBitsPerSide) {
    enum Mode { place, drag, none };
    struct Case {
        uint8_t side, mode;
        uint32_t k;
        Mode expected;
    };
    const Case cases[] = {
        {0x00, 0x00, 2, place}, {0xFF, 0x00, 2, place}, {0x00, 0x01, 2, drag},
        {0xFF, 0x02, 2, drag},  {0x00, 0x02, 2, drag},  {0xFF, 0x01, 2, drag},
        {0x00, 0x02, 0, none},  {0xFF, 0x01, 0, none},  {0x00, 0x03, 0, drag},
        {0xFF, 0x03, 0, drag},  {0x00, 0x01, 0, drag},  {0xFF, 0x00, 0, place},
    };
    for (const Case& k : cases) {
        Chains c;
        // pose tables of level 8: side 0 at 0x5000, side 0xFF at 0x5100; cycle 3's row
        c.rom.put32(0x034E3E + 16, 0x05000).put32(0x034E52 + 16, 0x05100);
        for (uint32_t base : {0x05000u, 0x05100u}) {
            int8_t sx = base == 0x05000 ? 5 : -7;
            c.rom.put8(base + 48 + k.k, uint8_t(sx)).put8(base + 48 + 8 + k.k, uint8_t(-3));
        }
        RoutineHarness h(c.rom);
        place_chain(h.ram, k.side, 4);
        h.ram.w8(master_slot + cycle, 3);
        h.ram.w8(master_slot + cycle_mode, k.mode);
        uint32_t s = seg[k.k], link = k.k == 0 ? master_slot : seg[k.k - 1];
        h.ram.w16(link + slot::x, 0x600);
        h.ram.w16(link + slot::y, 0x500);
        h.ram.w16(s + slot::x, 0x900);
        h.ram.w16(s + slot::y, 0x950);
        run_segment(s);
        int8_t dx = k.side == 0 ? 5 : -7;
        std::string at =
            std::to_string(k.side) + "/" + std::to_string(k.mode) + "/" + std::to_string(k.k);
        uint16_t sx = 0x900, sy = 0x950, lx = 0x600, ly = 0x500;
        if (k.expected == place) sx = uint16_t(0x600 + dx), sy = 0x500 - 3;
        if (k.expected == drag) lx = uint16_t(0x900 + dx), ly = 0x950 - 3;
        EXPECT_EQ(h.ram.r16(s + slot::x), sx) << at;
        EXPECT_EQ(h.ram.r16(s + slot::y), sy) << at;
        EXPECT_EQ(h.ram.r16(link + slot::x), lx) << at;
        EXPECT_EQ(h.ram.r16(link + slot::y), ly) << at;
    }
}

// State 28: the tip starts a push, the others keep their offset and carry their link in 32;
// the head of side 0xFF keeps no offset, so it carries the master onto itself.
TEST(CompositeBossChains, StiffeningKeepsEachOffsetAndTheChainCarriesItsLinks) {
    for (uint8_t s : {0x00, 0xFF}) {
        Chains c;
        RoutineHarness h(c.rom);
        place_chain(h.ram, s, 28);
        for (uint32_t k = 0; k < 5; ++k)
            h.ram.w16(seg[k] + slot::x, uint16_t(0x810 + 4 * k));
        for (uint32_t k = 0; k < 5; ++k)
            run_segment(seg[k]);
        std::string at = std::to_string(s);
        EXPECT_EQ(h.ram.r16(seg[4] + state), 36) << at;
        for (uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(h.ram.r16(seg[k] + state), 32) << at << k;
        for (uint32_t k = 1; k < 4; ++k) {
            EXPECT_EQ(int16_t(h.ram.r16(seg[k] + offset_x)), -4) << at << k;
            EXPECT_EQ(int16_t(h.ram.r16(seg[k] + offset_y)), -16) << at << k;
        }
        EXPECT_EQ(int16_t(h.ram.r16(seg[0] + offset_x)), s == 0 ? -16 : 0) << at;
        EXPECT_EQ(int16_t(h.ram.r16(seg[0] + offset_y)), s == 0 ? -16 : 0) << at;
        // the head moves: the master goes with it
        h.ram.w16(seg[0] + slot::x, 0x900);
        h.ram.w16(seg[0] + slot::y, 0x600);
        run_segment(seg[0]);
        EXPECT_EQ(h.ram.r16(master_slot + slot::x), s == 0 ? 0x900 - 16 : 0x900) << at;
        EXPECT_EQ(h.ram.r16(master_slot + slot::y), s == 0 ? 0x600 - 16 : 0x600) << at;
        run_segment(seg[2]);
        EXPECT_EQ(h.ram.r16(seg[1] + slot::x), 0x818 - 4) << at;
        EXPECT_EQ(h.ram.r16(seg[1] + slot::y), 0x730 - 16) << at;
    }
}

// A push: the link's velocity covers an eighth of the way a frame; state 40 lasts 8 frames; the
// link lands on the target and pushes next, unless the pusher is the head, which puts the
// master on the target without touching its state; the head of side 0xFF only waits.
TEST(CompositeBossChains, APushLastsEightFramesOfState40AndPassesToTheLink) {
    struct Case {
        uint8_t side;
        uint32_t k;
        bool pushes;
    };
    const Case cases[] = {{0x00, 3, true}, {0xFF, 3, true}, {0x00, 0, true}, {0xFF, 0, false}};
    for (const Case& k : cases) {
        Chains c;
        c.rom.put8(0x0376F4 + 8, 0x10).put8(0x0376F5 + 8, 0xE8); // level 8: +16, -24
        RoutineHarness h(c.rom);
        place_chain(h.ram, k.side, 32);
        h.ram.w16(master_slot + state, 0x48);
        uint32_t s = seg[k.k], link = k.k == 0 ? master_slot : seg[k.k - 1];
        h.ram.w16(s + state, 36);
        h.ram.w16(s + slot::x, 0x840);
        h.ram.w16(s + slot::y, 0x780);
        h.ram.w16(link + slot::x, 0x800);
        h.ram.w16(link + slot::y, 0x700);
        std::string at = std::to_string(k.side) + "/" + std::to_string(k.k);
        run_segment(s);
        EXPECT_EQ(h.ram.r16(s + state), 40) << at;
        EXPECT_EQ(h.ram.r16(s + push_timer), 7) << at;
        // target (0x850, 0x768): 0x50 and 0x68 away, an eighth each frame
        EXPECT_EQ(h.ram.r32(link + slot::vel_x), k.pushes ? 0x000A0000u : 0u) << at;
        EXPECT_EQ(h.ram.r32(link + slot::vel_y), k.pushes ? 0x000D0000u : 0u) << at;
        for (int f = 2; f <= 8; ++f)
            run_segment(s);
        EXPECT_EQ(h.ram.r16(s + state), 40) << at << ": frame 8 of state 40";
        run_segment(s);
        EXPECT_EQ(h.ram.r16(s + state), 44) << at << ": ended in the ninth frame";
        EXPECT_EQ(h.ram.r32(link + slot::vel_x), 0u) << at;
        EXPECT_EQ(h.ram.r16(link + slot::x), k.pushes ? 0x850 : 0x800) << at;
        EXPECT_EQ(h.ram.r16(link + slot::y), k.pushes ? 0x768 : 0x700) << at;
        EXPECT_EQ(h.ram.r16(link + state), k.k == 0 ? 0x48 : 36) << at;
    }
}

// State 44: the head of side 0 signals the master in every frame; on a zero beat each segment
// aims an eighth of the way to its goal (a head's beside the master by the level's table).
TEST(CompositeBossChains, EasingSignalsFromTheFirstHeadAndReAimsOnTheBeat) {
    struct Case {
        uint8_t side;
        uint32_t k;
        uint8_t beat;
        bool signal;
        uint32_t vx, vy;
    };
    const Case cases[] = {
        {0x00, 0, 3, true, 0x11111111, 0x22222222},  {0x00, 0, 0, true, 0x00010000, 0xFFFE0000},
        {0xFF, 0, 0, false, 0xFFFF0000, 0x00030000}, {0xFF, 0, 5, false, 0x11111111, 0x22222222},
        {0x00, 2, 0, false, 0xFFFF8000, 0xFFFE0000}, {0x00, 2, 1, false, 0x11111111, 0x22222222},
    };
    for (const Case& k : cases) {
        Chains c;
        c.rom.put8(0x037674 + 8, 0x08).put8(0x037675 + 8, 0xF0); // side 0, level 8: +8, -16
        c.rom.put8(0x03767E + 8, 0xF8).put8(0x03767F + 8, 0x18); // side 0xFF: -8, +24
        RoutineHarness h(c.rom);
        place_chain(h.ram, k.side, 44);
        h.ram.w8(composite_boss_beat_counter, k.beat);
        uint32_t s = seg[k.k];
        h.ram.w32(s + slot::vel_x, 0x11111111);
        h.ram.w32(s + slot::vel_y, 0x22222222);
        // goal: the head's is master (0x800, 0x700) + offsets; segment 2's is its link
        h.ram.w16(s + slot::x, k.k == 0 ? uint16_t(0x800) : uint16_t(0x804));
        h.ram.w16(s + slot::y, k.k == 0 ? uint16_t(0x700) : uint16_t(0x730));
        h.ram.w16(seg[1] + slot::x, 0x800);
        h.ram.w16(seg[1] + slot::y, 0x720);
        run_segment(s);
        std::string at =
            std::to_string(k.side) + "/" + std::to_string(k.k) + "/" + std::to_string(k.beat);
        EXPECT_EQ((h.ram.r8(composite_boss_flags) & 0x80) != 0, k.signal) << at;
        EXPECT_EQ(h.ram.r32(s + slot::vel_x), k.vx) << at;
        EXPECT_EQ(h.ram.r32(s + slot::vel_y), k.vy) << at;
        EXPECT_EQ(h.ram.r16(s + state), 44) << at;
    }
}

// On the beat a segment of side 0xFF aims at its goal: the head (index 0) beside the master by
// the level's table, any other at its link. The runs differ only in seg[0]'s index, with the
// table's offsets 0 so that both goals are the master's place: tst.w d0 then the head falls
// through the bne.s (8) to movea.l composite_boss_master_obj,a1 20, move.b composite_boss_step,d0
// 16, move.b 0(a2,d0.w),d1 14; ext.w d1 4; add.w $08(a1),d1 12; move.w d1,d2 4; the same for y
// (14 + 4 + 12 + 4) and bra.s 10 past the link's position; index 2 takes the bne.s (10) to
// movea.l $40(a0),a1 16, move.w $08(a1),d2 12 and move.w $0C(a1),d3 12.
TEST(CompositeBossChains, TheHeadsGoalJumpsPastTheLinksPosition) {
    uint64_t cycles[2] = {};
    const uint16_t indices[2] = {0, 2};
    for (int linked = 0; linked < 2; ++linked) {
        Chains c;
        c.rom.put8(0x03767E + 8, 0x00).put8(0x03767F + 8, 0x00);
        RoutineHarness h(c.rom);
        place_chain(h.ram, 0xFF, 44);
        h.ram.w8(composite_boss_beat_counter, 0);
        h.ram.w16(seg[0] + index, indices[linked]);
        h.ram.w16(seg[0] + slot::x, 0x808);
        h.ram.w16(seg[0] + slot::y, 0x710);
        h.mark();
        run_segment(seg[0]);
        cycles[linked] = h.cycles();
        EXPECT_EQ(h.ram.r32(seg[0] + slot::vel_x), 0xFFFF0000u);
        EXPECT_EQ(h.ram.r32(seg[0] + slot::vel_y), 0xFFFE0000u);
    }
    const uint64_t head = 8 + 20 + 16 + (14 + 4 + 12 + 4) + (14 + 4 + 12 + 4) + 10;
    const uint64_t link = 10 + 16 + 12 + 12;
    EXPECT_EQ(cycles[0] - cycles[1], head - link);
}

// The head circles the master at the swing speed: its direction rises by 2 up to and once past
// the level's upper limit, then falls to the lower one; the next segment trails its link's
// direction by five frames.
TEST(CompositeBossChains, TheHeadSwingsBetweenTheLimitsAndTheNextSegmentTrailsIt) {
    Chains c;
    // speed 0x8A: table 10, scale x4; the long at offset o is o as its integer part
    c.rom.put32(services::speed_table_pointers + 4 * 10, swing_speeds);
    for (uint32_t o = 0; o < 0x140; o += 4)
        c.rom.put32(swing_speeds + o, o << 16);
    c.rom.put8(0x037398 + 4, 0x24).put8(0x03739F + 4, 0x1E); // level 8: up to 0x24, down to 0x1E
    RoutineHarness h(c.rom);
    place_chain(h.ram, 0, 8);
    h.ram.w8(seg[0] + direction, 0x20);
    h.ram.w16(seg[1] + state, 8);
    std::vector<uint8_t> dirs;
    std::vector<uint16_t> states;
    for (int f = 0; f < 8; ++f) {
        run_segment(seg[0]);
        dirs.push_back(h.ram.r8(seg[0] + direction));
        states.push_back(h.ram.r16(seg[0] + state));
        run_segment(seg[1]);
    }
    EXPECT_EQ(dirs, (std::vector<uint8_t>{0x22, 0x24, 0x26, 0x26, 0x24, 0x22, 0x20, 0x1E}));
    EXPECT_EQ(states, (std::vector<uint16_t>{8, 8, 8, 12, 12, 12, 12, 12}));
    // the last frame placed the head at direction 0x20: offset 0x20, x + 0x80, y + 0x180
    EXPECT_EQ(h.ram.r16(seg[0] + slot::x), 0x800 + 4 * 0x20);
    EXPECT_EQ(h.ram.r16(seg[0] + slot::y), 0x700 + 4 * 0x60);
    // segment 1's delay line: the head's direction of this frame enters last; the one of five
    // frames before (frame 3: 0x26) was shifted out and placed it
    EXPECT_EQ(h.ram.r8(seg[1] + 0x39), 0x1E);
    EXPECT_EQ(h.ram.r8(seg[1] + 0x36), 0x24);
    EXPECT_EQ(h.ram.r8(seg[1] + 0x35), 0x26);
    EXPECT_EQ(h.ram.r8(seg[1] + 0x34), 0x26) << "shifted out";
    EXPECT_EQ(h.ram.r16(seg[1] + state), 8) << "only the head turns";
    // its last placement used 0x26 (offset 0x28) from the head's position
    EXPECT_EQ(h.ram.r16(seg[1] + slot::x), 0x800 + 4 * 0x20 + 4 * 0x28);
    EXPECT_EQ(h.ram.r16(seg[1] + slot::y), 0x700 + 4 * 0x60 + 4 * 0x68);
}

} // namespace
