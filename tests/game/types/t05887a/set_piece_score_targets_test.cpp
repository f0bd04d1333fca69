// The score targets and the pair set-up of the set piece 0x05887A on a planted state table: the
// set-up's fields, the rising score indices 2, 3, 4, 4, one counted hit in 16 updates, the
// hitters that do nothing, and the two placed objects of the pair set-up.
#include "tests/game/types/t05887a/set_piece_fixture.h"

using namespace set_piece_test;

namespace {

// 0x20 the score target's set-up, 0x24 its live state, 0x30 the pair set-up.
FamilyRom score_rom() {
    FamilyRom r = set_piece_rom();
    r.state(set_piece_table, 0x20, 0x058AFE).state(set_piece_table, 0x24, 0x058B22);
    r.state(set_piece_table, 0x30, 0x058B92);
    r.record(0x3CF0, 0, 0x10);
    return r;
}

// A hitter of `hit_class` with flags bit 7 (`marked`) linked to the object.
void link_marked_hitter(uint8_t hit_class, bool marked = true) {
    link_hitter(object, hit_class);
    ram_write8(hitter + slot::flags, marked ? 0x80 : 0x00);
}

void set_up_target(RamView& ram) {
    put_object(object, 0x20);
    ram.w16(object + slot::sprite_code, 0x0E10);
    ram.w16(object + 0x50, 0x0E11);
    run(object);
    ram.w16(object + 0x50, 0x0E99); // a later change has no effect
}

TEST(SetPieceScoreTarget, SetUpKeepsTheBaseAndHitSprites) {
    FamilyRom rom = score_rom();
    FamilyTest t(rom);
    set_up_target(t.h.ram);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x24);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0xFF);
    EXPECT_EQ(t.h.ram.r8(object + slot::flags), slot_flag::drawn | 0x80);
    EXPECT_EQ(t.h.ram.r16(object + 0x34), 2);
    EXPECT_EQ(t.h.ram.r16(object + 0x40), 0x0E10);
    EXPECT_EQ(t.h.ram.r16(object + slot::flash_source), 0x0E11);
}

// A hitter that stays linked scores every 16 updates, with indices 2, 3, 4, 4 (the score of
// index n is n hundred), sound 0x3E each time, and the hit sprite for the hit update and the
// 15 after it.
TEST(SetPieceScoreTarget, ScoreIndicesRiseTwoThreeFourFour) {
    FamilyRom rom = score_rom();
    FamilyTest t(rom);
    set_up_target(t.h.ram);
    link_marked_hitter(2);
    uint32_t total = 0;
    for (uint32_t index : {2u, 3u, 4u, 4u}) {
        run(object);
        total += index;
        EXPECT_EQ(score_of_player_1(), hundreds_bcd(total)) << index;
        for (int i = 0; i < 15; ++i) {
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0E11) << i;
            run(object);
        }
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0E11);
        EXPECT_EQ(score_of_player_1(), hundreds_bcd(total));
    }
    EXPECT_EQ(sounds(0x3E), 4u);
    EXPECT_EQ(t.h.ram.r16(object + 0x34), 4);
    unlink_hitter(object);
    run(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0E10);
}

// Classes 1, 5, 8 and 0xFF, or flags bit 7 clear: no sound, no score, no hit sprite.
TEST(SetPieceScoreTarget, UnsuitableHittersDoNothing) {
    struct Case {
        uint8_t hit_class;
        bool marked, scores;
    } cases[] = {{1, true, false}, {5, true, false},  {8, true, false},
                 {0xFF, true, false}, {3, false, false}, {2, true, true}};
    for (const Case& c : cases) {
        FamilyRom rom = score_rom();
        FamilyTest t(rom);
        set_up_target(t.h.ram);
        link_marked_hitter(c.hit_class, c.marked);
        run(object, 3);
        // A suitable one scores index 2 in the first of the three updates.
        EXPECT_EQ(sounds(0x3E), c.scores ? 1u : 0u) << int(c.hit_class);
        EXPECT_EQ(score_of_player_1(), c.scores ? hundreds_bcd(2) : 0u) << int(c.hit_class);
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), c.scores ? 0x0E11 : 0x0E10)
            << int(c.hit_class);
    }
}

// One update: hits suspended, state 0xD0, hit class 0x0C, and two objects of record 0x3CF0 at
// whole x 5289 and 5463 in states 0xC0 and 0xE0, linked to the piece, with its sprite and hit
// class 0x0C; their y is the piece's plus the record's offset.
TEST(SetPiecePairSetUp, PlacesTwoLinkedObjectsAndSuspendsHits) {
    FamilyRom rom = score_rom();
    FamilyTest t(rom);
    t.h.ram.w16(structure::hits_suspended, 0);
    put_object(object, 0x30, 0, 5300, 700);
    t.h.ram.w16(object + slot::sprite_code, 0x0C44);
    run(object);
    EXPECT_EQ(t.h.ram.r16(structure::hits_suspended), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0xD0);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0x0C);
    struct Placed {
        uint32_t s;
        uint16_t state, x;
    } placed[] = {{spawned(0), 0xC0, 5289}, {spawned(1), 0xE0, 5463}};
    for (const Placed& p : placed) {
        EXPECT_EQ(t.h.ram.r16(p.s + slot::handler_id), child_type);
        EXPECT_EQ(t.h.ram.r16(p.s + slot::state), p.state);
        EXPECT_EQ(t.h.ram.r16(p.s + slot::x), p.x);
        EXPECT_EQ(t.h.ram.r16(p.s + slot::y), 716);
        EXPECT_EQ(t.h.ram.r16(p.s + slot::sprite_code), 0x0C44);
        EXPECT_EQ(t.h.ram.r32(p.s + slot::link), object);
        EXPECT_EQ(t.h.ram.r8(p.s + slot::hit_class), 0x0C);
    }
}

// With the pool full nothing is placed and the piece still goes on to state 0xD0.
TEST(SetPiecePairSetUp, FullPoolStillMovesOn) {
    FamilyRom rom = score_rom();
    FamilyTest t(rom);
    fill_child_pool();
    put_object(object, 0x30);
    run(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0xD0);
    EXPECT_EQ(t.h.ram.r16(structure::hits_suspended), 0xFFFF);
    EXPECT_EQ(t.h.ram.r16(spawned(0) + slot::state), 0);
}

} // namespace
