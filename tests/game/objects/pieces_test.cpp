/*
 * Drives the hit report of a parent slot and its piece over a synthetic ROM, then checks what the
 * routines leave in RAM and in the 68000 registers. A test builds the slots with put_pieces, seeds
 * the bytes it cares about and calls ReportRegs::report. Depending on the hit class, owner and
 * armed byte, a report raises the parent's count, scores by that count, spawns an effect and
 * copies published_state to last_published. Other tests call the effect, notify and score routines
 * directly. The slots must be filled before the call, because the routines work from them.
 */
#include "game/core/core.h"
#include "tests/game/objects_pieces_fixture.h"

using namespace objects_test;

namespace {

TEST(ObjectsPieces, SevenHitsCountToFiveAndScoreByCount) {
    SyntheticRom rom = pieces_rom();
    RoutineHarness h(rom);
    put_pieces(h.ram, 0x01); // class bits 1: counted and scored, never an effect
    const uint8_t counts[] = {1, 2, 3, 4, 5, 5, 5};
    for (int i = 0; i < 7; ++i) {
        // A new state each round shows that the copy to last_published continues on the sixth and
        // seventh hits, when the count no longer moves.
        h.ram.w8(parent_slot + slot::published_state, uint8_t(i));
        ReportRegs r;
        // The nonzero high word shows that d0 is cleared as a whole long, not just in its low
        // word.
        r.d0 = 0xABCD0000;
        r.report();
        EXPECT_EQ(h.ram.r8(parent_slot + slot::hit_count), counts[i]) << i;
        EXPECT_EQ(h.ram.r8(parent_slot + slot::hit_count_x16), counts[i] * 0x10) << i;
        // The score follows the count after it is raised: the first hit gives 0x101, and the fifth
        // and later hits give 0x105.
        EXPECT_EQ(r.d3 & 0xFFFF, 0x100u + counts[i]) << i;
        EXPECT_EQ(r.d0, 0u) << i; // cleared after the score
        EXPECT_EQ(r.a1, parent_slot);
        EXPECT_EQ(h.ram.r8(parent_slot + slot::last_published), i) << i;
    }
    EXPECT_EQ(live_effects(h.ram), 0u);
}

TEST(ObjectsPieces, ReportsThatCountOrScoreNothing) {
    struct Case {
        const char* name;
        uint8_t hit_class, owner, armed;
        uint8_t count;
        bool scored, snapshot;
    };
    // The rows stop the report at successive points. An unarmed parent gets not even the snapshot;
    // class 0x04 has its low two bits clear, so it neither counts nor scores but is still
    // snapshotted; owner 12 counts without scoring, while owner 13 does both.
    const Case cases[] = {
        {"parent not armed", 0x02, 0x04, 0x0F, 0, false, false},
        {"class bits 0", 0x04, 0x04, 0x12, 0, false, true},
        {"owner 12", 0x01, 12, 0x12, 1, false, true},
        {"owner 13 scores", 0x01, 13, 0x12, 1, true, true},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = pieces_rom();
        RoutineHarness h(rom);
        put_pieces(h.ram, c.hit_class, c.owner, 0, c.armed);
        h.ram.w8(parent_slot + slot::published_state, 0x33);
        ReportRegs r;
        r.report();
        EXPECT_EQ(h.ram.r8(parent_slot + slot::hit_count), c.count) << c.name;
        EXPECT_EQ(r.d3 == 0x101, c.scored) << c.name;
        EXPECT_EQ(h.ram.r8(parent_slot + slot::last_published), c.snapshot ? 0x33 : 0) << c.name;
    }
}

TEST(ObjectsPieces, HitEffectRecordsByCountAndClass) {
    struct Case {
        uint8_t hit_class, count_before;
        uint16_t record; // 0: no effect
    };
    // With no earlier hits the class bits choose the record, 0x25A0 for 2 and 0x25B0 for 3; with
    // three or more, both give 0x25D0. Class 0x0A has class bits 2 as well, yet spawns nothing
    // because its value is 8 or more.
    const Case cases[] = {
        {0x02, 0, 0x25A0}, {0x03, 0, 0x25B0}, {0x02, 3, 0x25D0}, {0x03, 3, 0x25D0},
        {0x03, 4, 0x25D0}, {0x02, 7, 0x25D0}, {0x01, 0, 0},      {0x0A, 0, 0},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = pieces_rom();
        RoutineHarness h(rom);
        put_pieces(h.ram, c.hit_class);
        h.ram.w8(parent_slot + slot::hit_count, c.count_before);
        h.ram.w8(parent_slot + slot::hit_count_x16, uint8_t(c.count_before * 0x10));
        // A marker value, so that a report without an effect can be seen to leave the pointer
        // alone.
        h.ram.w32(last_reaction_spawn, 0x1234);
        ReportRegs r;
        r.report();
        uint32_t effect = h.ram.r32(last_reaction_spawn);
        if (c.record == 0) {
            EXPECT_EQ(effect, 0x1234u) << int(c.hit_class);
            EXPECT_EQ(live_effects(h.ram), 0u);
            continue;
        }
        EXPECT_EQ(r.d2, 0xFFFFFFFFu);
        EXPECT_EQ(h.ram.r16(effect + slot::sprite_code), c.record)
            << int(c.hit_class) << " " << int(c.count_before);
        EXPECT_EQ(h.ram.r16(effect + slot::x), 0x0103);
        EXPECT_EQ(h.ram.r16(effect + slot::y), 0x01FC);
        EXPECT_EQ(h.ram.r16(effect + 0x48), 0x4848);
        EXPECT_EQ(h.ram.r16(effect + 0x4A), 0x4A4A);
    }
}

// The class test comes first: class 8 and above return at once (movea.l $18(a0),a1 16,
// move.b 6(a1),d1 12, cmpi.b #8,d1 8, bcc.s taken 10, rts 16), whatever their class bits;
// class 1 goes on to the class-bits test (bcc.s not taken 8, andi.b 8, cmpi.b 8, bcs.s taken
// 10) before it returns.
TEST(ObjectsPieces, HitEffectClassTestComesBeforeTheClassBits) {
    const struct {
        uint8_t hit_class;
        uint64_t cycles;
    } cases[] = {{0x08, 62}, {0x0C, 62}, {0x01, 16 + 12 + 8 + 8 + 8 + 8 + 10 + 16}};
    for (const auto& c : cases) {
        SyntheticRom rom = pieces_rom();
        RoutineHarness h(rom);
        put_pieces(h.ram, c.hit_class);
        uint32_t d0 = 0, d1 = 0, d2 = 0, a1 = 0, a2 = 0, a3 = 0;
        // Restarts the cycle count, so that only the routine itself is measured.
        h.mark();
        maybe_spawn_hit_effect(d0, d1, d2, piece_slot, a1, a2, a3);
        EXPECT_EQ(h.cycles(), c.cycles) << int(c.hit_class);
        // The hitter's address is loaded before the class is tested, so a1 is changed even by the
        // early return.
        EXPECT_EQ(a1, hitter_slot) << int(c.hit_class);
        EXPECT_EQ(live_effects(h.ram), 0u) << int(c.hit_class);
    }
}

TEST(ObjectsPieces, FullPoolLeavesTheLastSpawnAlone) {
    SyntheticRom rom = pieces_rom();
    RoutineHarness h(rom);
    put_pieces(h.ram, 0x02);
    // A nonzero first word marks a slot as taken; this fills all eight slots of the effect pool.
    for (uint32_t i = 0; i < 8; ++i) h.ram.w16(effects_first + 0x60 * i, 4);
    // The pointer names a real slot with a known x, so moving the previous effect after a failed
    // spawn would show up below.
    h.ram.w32(last_reaction_spawn, effects_first);
    h.ram.w16(effects_first + slot::x, 0x0777);
    ReportRegs r;
    r.report();
    EXPECT_EQ(r.d2, 0u);
    EXPECT_EQ(h.ram.r32(last_reaction_spawn), effects_first);
    EXPECT_EQ(h.ram.r16(effects_first + slot::x), 0x0777); // not moved
    EXPECT_EQ(h.ram.r8(parent_slot + slot::hit_count), 1);
}

constexpr uint32_t lists = 0x7600;

// Builds four lists 0x100 bytes apart, enough for any state byte as an index. For state 0x21, list
// 0 is read at 0x7621 and list 3 at 0x7921.
SyntheticRom choice_rom(const uint8_t values[4], uint8_t state) {
    SyntheticRom rom = pieces_rom();
    for (uint32_t k = 0; k < 4; ++k) {
        rom.put32(reaction_choice_table + 4 * k, lists + 0x100 * k);
        rom.put8(lists + 0x100 * k + state, values[k]);
    }
    return rom;
}

TEST(ObjectsPieces, NotifyDrawsReactionBits) {
    struct Case {
        const char* name;
        // What each list gives for state 0x21. Values with bit 7 set are passed over, and the
        // second draw also passes over the first one's result. If all four lists fail, the last
        // one tried is kept: 0x90 to 0x93 give 0x92 from list 2, then 0x91 from list 1.
        uint8_t lists[4];
        uint8_t bit1, bit2;
    };
    // Seed 0x61D7: the first bit's value is 0, plus vblank_count 6 / 2 = 3, so it tries lists
    // 3, 0, 1, 2; the second bit takes 0x3C52 (after 0x9E29), trying lists 2, 3, 0, 1.
    const Case cases[] = {
        {"first tries", {0x01, 0x02, 0x03, 0x04}, 0x04, 0x03},
        {"bit 1 wraps to list 0", {0x05, 0x02, 0x83, 0x84}, 0x05, 0x02},
        {"all markers", {0x90, 0x91, 0x92, 0x93}, 0x92, 0x91},
        {"bit 2 must differ", {0x07, 0x07, 0x09, 0x07}, 0x07, 0x09},
        {"all equal", {0x06, 0x06, 0x06, 0x06}, 0x06, 0x06},
        {"bit 1 passes over 0x80, not 0x7F", {0x7F, 0x01, 0x0A, 0x80}, 0x7F, 0x0A},
        {"bit 2 passes over 0x80", {0x7D, 0x01, 0x80, 0x7E}, 0x7E, 0x7D},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = choice_rom(c.lists, 0x21);
        RoutineHarness h(rom);
        put_pieces(h.ram, 0x02);
        h.ram.w16(core::random_seed, 0x61D7);
        h.ram.w16(core::vblank_count, 6);
        h.ram.w8(parent_slot + slot::published_state, 0x21);
        h.ram.w8(parent_slot + slot::notify_event, 0x01);
        uint32_t d0 = 0, a1 = 0;
        notify_parent(d0, piece_slot, a1);
        EXPECT_EQ(a1, parent_slot);
        EXPECT_EQ(h.ram.r8(parent_slot + slot::reaction_bit_1), c.bit1) << c.name;
        EXPECT_EQ(h.ram.r8(parent_slot + slot::reaction_bit_2), c.bit2) << c.name;
        // Notifying sets bit 7 of the event and keeps the rest, so 0x01 becomes 0x81.
        EXPECT_EQ(h.ram.r8(parent_slot + slot::notify_event), 0x81) << c.name;
        EXPECT_EQ(h.ram.r8(parent_slot + slot::last_published), 0x21) << c.name;
    }
}

TEST(ObjectsPieces, ScoreByIndexUsesTheLowNibble) {
    SyntheticRom rom = pieces_rom();
    RoutineHarness h(rom);
    // Index 0x13 must act as 3. The ones in the high word of d3 must survive, as only the low word
    // receives the score.
    uint32_t d0 = 0x13, d3 = 0xFFFF0000;
    award_score_by_index(d0, d3, piece_slot);
    EXPECT_EQ(d3, 0xFFFF0903u);
    EXPECT_EQ(d0, 0u);
}

} // namespace
