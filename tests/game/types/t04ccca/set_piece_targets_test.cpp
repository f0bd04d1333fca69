// The set piece's score target, hit spawners and hit animator.
#include "tests/game/types/t04ccca/set_piece_fixture.h"

using namespace t04ccca_set_piece_test;

namespace {

class SetPieceTargetTest : public BoardHooksTest {};

TEST_F(SetPieceTargetTest, TheScoreTargetRefusesClassesOneFiveAndAboveSevenAndUnflaggedPartners) {
    struct Case {
        uint8_t cls, flags;
        bool accepted;
    };
    for (Case c : {Case{0, 0x80, true}, Case{2, 0x80, true}, Case{3, 0x80, true},
                   Case{4, 0x80, true}, Case{6, 0x80, true}, Case{7, 0x80, true},
                   Case{1, 0x80, false}, Case{5, 0x80, false}, Case{8, 0x80, false},
                   Case{2, 0x00, false}}) {
        SyntheticRom rom = piece_rom();
        plant_state(rom, table, 0x04, 0x04ED7E);
        plant_state(rom, table, 0x44, 0x04ED9E);
        RoutineHarness h(rom);
        place(h.ram, own, piece_type, 0x04);
        h.ram.w16(own + slot::sprite_code, 0x0500);
        h.ram.w16(own + 0x50, 0x0501);
        run();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x44);
        hit_by(h.ram, own, hitter, c.cls, 0);
        h.ram.w8(hitter + slot::flags, c.flags);
        run();
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.accepted ? 0x0501 : 0x0500) << int(c.cls);
        EXPECT_EQ(h.ram.r16(own + 0x34), c.accepted ? 3 : 2) << int(c.cls);
    }
}

TEST_F(SetPieceTargetTest, TheScoreTargetsFourthAndLaterHitsPayIndexFour) {
    SyntheticRom rom = piece_rom();
    plant_state(rom, table, 0x44, 0x04ED9E);
    RoutineHarness h(rom);
    place(h.ram, own, piece_type, 0x44);
    h.ram.w16(own + 0x34, 2);
    hit_by(h.ram, own, hitter, 2, 0);
    h.ram.w8(hitter + slot::flags, 0x80);
    std::vector<uint16_t> next;
    for (int hit = 0; hit < 5; ++hit) {
        run(own, 16); // a hit, then the 15 steps of its lock
        next.push_back(h.ram.r16(own + 0x34));
    }
    EXPECT_EQ(next, (std::vector<uint16_t>{3, 4, 4, 4, 4}));
}

// The three hit spawners, each with its record; only the scoring one sets its hit class 0xFF.
TEST_F(SetPieceTargetTest, TheHitSpawnerLinksItsChildToTheHitterWhileEightSlotsAreFree) {
    const struct {
        uint32_t routine;
        uint16_t record;
        bool scoring;
    } spawners[] = {{0x04EE24, 0x3290, false}, {0x04EE7A, 0x3280, false},
                    {0x04EED0, 0x3270, true}};
    for (const auto& k : spawners) {
        for (uint16_t pool : {uint16_t(9), uint16_t(7)}) {
            SyntheticRom rom = piece_rom(pool);
            plant_state(rom, table, 0x20, k.routine);
            RoutineHarness h(rom);
            place(h.ram, own, piece_type, 0x20);
            hit_by(h.ram, own, hitter, 3, 0);
            h.ram.w8(own + slot::hit_class, 0x01);
            run();
            EXPECT_EQ(h.ram.r8(own + slot::hit_class), k.scoring ? 0xFF : 0x01)
                << std::hex << k.routine;
            EXPECT_EQ(h.ram.r16(own + 0x30), 0x1F) << pool;
            EXPECT_EQ(children(pool, k.record), pool == 9 ? 1u : 0u) << std::hex << k.routine;
            if (pool == 9) {
                EXPECT_EQ(h.ram.r32(last_pool_slot(pool) + slot::link), hitter);
            }
            run(own, 31);
            EXPECT_EQ(children(pool, k.record), pool == 9 ? 1u : 0u) << "the lock holds 32 steps";
            run();
            EXPECT_EQ(children(pool, k.record), pool == 9 ? 2u : 0u) << std::hex << k.routine;
        }
    }
}

// The hit spawner's partner test reads the high word of +0x18 (tst.w $18(a0) 12). Its lock run
// out (subq.w #1,$30(a0) 16; bcc.s not taken 8; clr.w $30(a0) 16), then: no partner, beq.s taken
// 10 and rts 16; a partner of class 1, beq.s not taken 8, movea.l $18(a0),a1 16, move.b 6(a1),d0
// 12, cmpi.b #2,d0 8, bcs.s taken 10 and rts 16.
TEST_F(SetPieceTargetTest, TheHitSpawnersPartnerTestReadsTheHighWord) {
    const struct {
        bool partner;
        uint64_t cycles;
    } rows[] = {{false, 16 + 8 + 16 + 12 + 10 + 16},
                {true, 16 + 8 + 16 + 12 + 8 + 16 + 12 + 8 + 10 + 16}};
    for (const auto& row : rows) {
        SyntheticRom rom = piece_rom();
        plant_state(rom, table, 0x20, 0x04EE24);
        RoutineHarness h(rom);
        ASSERT_EQ(m68k_registry_build(), nullptr);
        place(h.ram, own, piece_type, 0x20);
        if (row.partner) hit_by(h.ram, own, hitter, 1, 0);
        h.ram.w16(own + 0x30, 0);
        const M68kThunk step = m68k_registry_lookup(0x04EE24);
        ASSERT_NE(step, nullptr);
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        step(regs);
        EXPECT_EQ(h.cycles(), row.cycles) << row.partner;
    }
}

// The hit animator's set-up: attributes 0x1A, hit class 0xFF, state 0x28 and its draw key 48
// lower, wrapping in 12 bits and keeping bits 13-14.
TEST_F(SetPieceTargetTest, TheHitAnimatorSetUpLowersItsDrawKeyByFortyEight) {
    for (auto [key, lowered] : {std::pair<uint16_t, uint16_t>{0x6100, 0x60D0}, {0x0010, 0x0FE0}}) {
        SyntheticRom rom = piece_rom();
        plant_state(rom, table, 0x08, 0x04EF32);
        RoutineHarness h(rom);
        place(h.ram, own, piece_type, 0x08);
        h.ram.w16(own + slot::draw_key, key);
        run();
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x1A);
        EXPECT_EQ(h.ram.r8(own + slot::hit_class), 0xFF);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x28);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), lowered) << std::hex << key;
    }
}

TEST_F(SetPieceTargetTest, TheHitAnimatorFollowsTheHittersClassAndHeading) {
    struct Case {
        uint8_t cls, heading;
        uint16_t record;    // 0: refused
        uint16_t direction;
    };
    for (Case c : {Case{3, 0x3F, 0x31F0, 0}, Case{7, 0x40, 0x31F0, 0xFFFF},
                   Case{2, 0xBF, 0x31E0, 0xFFFF}, Case{6, 0xC0, 0x31E0, 0},
                   Case{1, 0x00, 0, 0}, Case{5, 0x00, 0, 0}, Case{8, 0x00, 0, 0}}) {
        SyntheticRom rom = piece_rom();
        plant_state(rom, table, 0x28, 0x04EF4E);
        RoutineHarness h(rom);
        place(h.ram, own, piece_type, 0x28);
        h.ram.w8(own + slot::hit_points, 1);
        hit_by(h.ram, own, hitter, c.cls, 0);
        h.ram.w8(hitter + slot::heading, c.heading);
        run();
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x28E);
        EXPECT_EQ(children(pool_count), c.record ? 1u : 0u) << int(c.cls);
        if (c.record == 0) continue;
        EXPECT_EQ(children(pool_count, c.record), 1u) << int(c.cls);
        EXPECT_EQ(h.ram.r16(own + 0x32), c.direction) << int(c.heading);
        EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), 0x3F);
        EXPECT_EQ(h.ram.r16(own + 0x30), 1);
    }
}

// The sprite step's list of a zero direction word lies before the other one's and jumps over it.
// With the same (empty) list at both addresses and a hit lock that does not run out, the runs
// differ only there: bne.s taken 10; not taken 8, then the bra.s 10.
TEST_F(SetPieceTargetTest, TheHitAnimatorsListOfAZeroDirectionJumpsOverTheOther) {
    struct Case {
        uint16_t direction;
        int64_t extra; // cycles beyond those of the first row
    };
    uint64_t base = 0;
    for (Case c : {Case{0xFFFF, 0}, Case{0, 8 + 10 - 10}}) {
        SyntheticRom rom = piece_rom();
        plant_state(rom, table, 0x28, 0x04EF4E);
        RoutineHarness h(rom);
        place(h.ram, own, piece_type, 0x28);
        h.ram.w16(own + 0x30, 1);           // animating
        h.ram.w16(own + 0x32, c.direction); // the list's choice
        h.ram.w16(own + 0x4A, 5);           // the hit lock runs on
        h.mark();
        run();
        uint64_t cycles = h.cycles();
        if (c.direction == 0xFFFF) base = cycles;
        EXPECT_EQ(int64_t(cycles - base), c.extra) << c.direction;
    }
}

TEST_F(SetPieceTargetTest, TheHitAnimatorWithNoHitPointsEndsOnItsFirstHit) {
    SyntheticRom rom = piece_rom();
    plant_state(rom, table, 0x28, 0x04EF4E);
    RoutineHarness h(rom);
    place(h.ram, own, piece_type, 0x28);
    hit_by(h.ram, own, hitter, 2, 0);
    run();
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
    EXPECT_EQ(children(pool_count, 0x31E0), 1u);
    EXPECT_EQ(children(pool_count, 0x2440), 1u);
}

// Each of the partner's tests is its own compare and branch, charged only on the paths that
// reach it. Rows of one routine differ only in the partner, so the cycles of one run differ by
// the tests and branches between their exits: a bcs.s / bcc.s taken 10, not taken 8, each
// further compare 8 (andi.b #3,d0 8, tst.b $24(a1) 12), and for class 3 of the hit animator
// the bne.s not taken with move.w #$31F0,d1 in place of the bne.s taken.
TEST_F(SetPieceTargetTest, EachPartnerTestIsChargedOnlyOnThePathsThatReachIt) {
    struct Case {
        const char* what;
        uint32_t routine;
        uint16_t state;
        uint8_t cls, flags;
        bool base;     // the row the next rows are measured against
        int64_t extra; // cycles of the run beyond those of the last base row
    };
    const Case cases[] = {
        {"spawner class 1", 0x04EE24, 0x20, 1, 0x80, true, 0},
        {"spawner class 4", 0x04EE24, 0x20, 4, 0x80, false, 8 + 8 + 10 - 10},
        {"score target class 8", 0x04ED9E, 0x44, 8, 0x80, true, 0},
        {"score target class 1", 0x04ED9E, 0x44, 1, 0x80, false, 8 + 8 + 8 + 10 - 10},
        {"score target unflagged", 0x04ED9E, 0x44, 2, 0x00, false, 8 + 8 + 8 + 8 + 12 + 10 - 10},
        {"animator class 8", 0x04EF4E, 0x28, 8, 0x80, true, 0},
        {"animator class 1", 0x04EF4E, 0x28, 1, 0x80, false, 8 + 8 + 8 + 10 - 10},
        {"animator class 2", 0x04EF4E, 0x28, 2, 0x80, true, 0},
        {"animator class 3", 0x04EF4E, 0x28, 3, 0x80, false, 8 + 8 - 10},
    };
    uint64_t base = 0;
    for (const Case& c : cases) {
        SyntheticRom rom = piece_rom();
        plant_state(rom, table, c.state, c.routine);
        RoutineHarness h(rom);
        place(h.ram, own, piece_type, c.state);
        h.ram.w8(own + slot::hit_points, 1);
        hit_by(h.ram, own, hitter, c.cls, 0);
        h.ram.w8(hitter + slot::flags, c.flags);
        h.mark();
        run();
        uint64_t cycles = h.cycles();
        if (c.base) base = cycles;
        EXPECT_EQ(int64_t(cycles - base), c.extra) << c.what;
    }
}

} // namespace
