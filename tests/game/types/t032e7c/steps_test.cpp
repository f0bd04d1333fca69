// The layer boss's movement step: the whole body moved with layer 2 scrolled against it, the
// replaced side parts, the limits tested before the move, the firing cannon and the wait for both
// guns.
#include "game/playfield/playfield.h"
#include "tests/game/types/t032e7c/body_fixture.h"

using namespace t032e7c_test;
using namespace t032e7c_body;

namespace {

TEST_F(LayerBossTest, StepMovesTheWholeBodyAndScrollsLayerTwoAgainstIt) {
    Body b;
    RoutineHarness h(b.rom);
    b.place(h.ram);
    h.ram.w16(layer_boss_step_phase, 8);
    h.ram.w32(layer_boss_step_dx, 0xFFFF8000); // -0.5
    h.ram.w32(layer_boss_step_dy, 0x00020000); // +2.0
    h.ram.w32(layer_boss_scroll_x, 0x01800000);
    h.ram.w32(layer_boss_scroll_y, 0x00100000);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r32(own + slot::x), 0x03FF8000u);
    EXPECT_EQ(h.ram.r32(own + slot::y), 0x06020000u);
    for (uint32_t p : parts) {
        EXPECT_EQ(h.ram.r32(p + slot::x), 0x00FF8000u) << std::hex << p;
        EXPECT_EQ(h.ram.r32(p + slot::y), 0x02020000u) << std::hex << p;
    }
    EXPECT_EQ(h.ram.r32(layer_boss_scroll_x), 0x01808000u);
    EXPECT_EQ(h.ram.r16(core::job_scroll_2_x), 0x0180);
    EXPECT_EQ(h.ram.r16(core::job_scroll_2_y), 0x000E);
    EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 8);
    EXPECT_EQ(h.ram.r16(layer_boss_last_x), 0x3FF);
    EXPECT_EQ(h.ram.r16(layer_boss_last_y), 0x602);
}

TEST_F(LayerBossTest, ReplacedSidePartsMoveInPlaceOfTheOriginals) {
    Body b;
    RoutineHarness h(b.rom);
    b.place(h.ram);
    const uint32_t r1 = 0xFEE600, r2 = 0xFEE660;
    h.ram.w32(layer_boss_side_1_replacement, r1);
    h.ram.w32(layer_boss_side_2_replacement, r2);
    h.ram.w8(layer_boss_side_flags, 0x08);
    h.ram.w16(layer_boss_step_phase, 8);
    h.ram.w32(layer_boss_step_dx, 0x00010000);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(parts[5] + slot::x), 0x0101) << "side 1 not replaced";
    EXPECT_EQ(h.ram.r16(r1 + slot::x), 0);
    EXPECT_EQ(h.ram.r16(parts[6] + slot::x), 0x0100);
    EXPECT_EQ(h.ram.r16(r2 + slot::x), 0x0001);
}

struct LimitCase {
    uint16_t x, y;
    uint32_t dx, dy;
    uint8_t bit; // 0xFF: no limit, the step goes on
    bool y_moved;
};

TEST_F(LayerBossTest, StepEndsAtTheFirstLimitTestedBeforeTheMove) {
    const LimitCase cases[] = {
        {0x300, 0x600, 0xFFFF0000, 0x00010000, 2, false}, // at min_x: stops, no y move
        {0x301, 0x600, 0xFFFF0000, 0, 0xFF, false},
        {0x500, 0x600, 0x00010000, 0, 0xFF, false},      // at max_x still moves
        {0x501, 0x600, 0x00010000, 0x00010000, 3, false},
        {0x400, 0x500, 0, 0xFFFF0000, 0, false},
        {0x400, 0x700, 0, 0x00010000, 0xFF, true},
        {0x400, 0x701, 0, 0x00010000, 1, false},
        {0x400, 0x600, 0, 0, 0xFF, false},               // no velocity: runs on
    };
    for (const LimitCase& c : cases) {
        Body b;
        RoutineHarness h(b.rom);
        b.place(h.ram);
        h.ram.w16(own + slot::x, c.x);
        h.ram.w16(own + slot::y, c.y);
        h.ram.w16(layer_boss_step_phase, 8);
        h.ram.w16(layer_boss_step_index, 5);
        h.ram.w32(layer_boss_step_dx, c.dx);
        h.ram.w32(layer_boss_step_dy, c.dy);
        // The frame step ends by clearing bound_hits only in the next frame: run the phase
        // through the handler and read the bits before the following frame.
        run<layer_boss_update>(own);
        bool ended = c.bit != 0xFF;
        EXPECT_EQ(h.ram.r16(layer_boss_step_phase), ended ? 12 : 8) << c.x << " " << c.y;
        EXPECT_EQ(h.ram.r8(layer_boss_bound_hits), ended ? 1u << c.bit : 0u) << c.x << " " << c.y;
        EXPECT_EQ(h.ram.r16(layer_boss_step_index), ended ? 0 : 5);
        EXPECT_EQ(h.ram.r16(own + slot::y), c.y_moved ? c.y + 1 : c.y) << c.x << " " << c.y;
    }
}

// The axis move branches on the sign of its velocity (bmi.s on the flags of the tst.l before)
// ahead of its limit test: a y step that ends at a limit from each side, with its cycles:
// movea.l layer_boss_hit_part,a1 20; tst.w $40(a1) 12; bne.s 8; tst.l layer_boss_step_dx 20;
// beq.s taken 10; tst.l layer_boss_step_dy 20; beq.s 8; bmi.s (taken 10 up, 8 down); move.w
// limit,d1 16; sub.w $C(a0),d1 12; bmi.s / bpl.s 8; move.w #12,phase 20; clr.w index 20;
// bset #n,layer_boss_bound_hits 24; rts 16.
TEST_F(LayerBossTest, TheAxisMoveBranchesOnItsVelocitysSign) {
    struct Case {
        uint16_t y;
        uint32_t dy;
        uint8_t bit;
        uint32_t sign_branch;
    };
    const Case cases[] = {{0x500, 0xFFFF0000, 0, 10}, {0x701, 0x00010000, 1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        Body b;
        RoutineHarness h(b.rom);
        b.place(h.ram);
        h.ram.w16(own + slot::y, c.y);
        h.ram.w16(layer_boss_step_phase, 8);
        h.ram.w32(layer_boss_step_dx, 0);
        h.ram.w32(layer_boss_step_dy, c.dy);
        const uint32_t move[] = {0x033D64};
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        ASSERT_TRUE(m68k_call_known({move, 1}, 0x033D64, regs));
        EXPECT_EQ(h.ram.r8(layer_boss_bound_hits), 1u << c.bit);
        EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 12);
        EXPECT_EQ(h.cycles(), (20 + 12 + 8) + (20 + 10) + (20 + 8) + c.sign_branch +
                                  (16 + 12 + 8) + (20 + 20 + 24) + 16);
    }
}

TEST_F(LayerBossTest, FiringCannonEndsTheStepWithoutALimit) {
    Body b;
    RoutineHarness h(b.rom);
    b.place(h.ram);
    h.ram.w16(layer_boss_step_phase, 8);
    h.ram.w32(layer_boss_step_dx, 0x00010000);
    h.ram.w16(cannon + 0x40, 0xFFFF);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 12);
    EXPECT_EQ(h.ram.r8(layer_boss_bound_hits), 0);
    EXPECT_EQ(h.ram.r16(own + slot::x), 0x400);
    // The end phase sends the guns back to waiting.
    h.ram.w16(gun_1 + 0x4A, 7);
    h.ram.w16(gun_2 + 0x40, 3);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 0);
    for (uint32_t g : {gun_1, gun_2}) {
        EXPECT_EQ(h.ram.r16(g + slot::state), 4);
        EXPECT_EQ(h.ram.r16(g + 0x40), 0);
        EXPECT_EQ(h.ram.r16(g + 0x4A), 0);
    }
}

TEST_F(LayerBossTest, StepWaitsForBothGunsThenMoves) {
    Body b;
    RoutineHarness h(b.rom);
    b.place(h.ram);
    start_game(h.ram);
    load_scene_step_pointers(9);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 4);
    EXPECT_EQ(h.ram.r16(gun_1 + 0x40), 9);
    EXPECT_EQ(h.ram.r16(gun_2 + slot::state), 4);
    for (uint16_t ready : {0x00FF, 0xFF00}) {
        h.ram.w16(layer_boss_guns_ready, ready);
        run<layer_boss_update>(own);
        EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 4);
    }
    h.ram.w16(layer_boss_guns_ready, 0xFFFF);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 8);
    EXPECT_EQ(h.ram.r16(layer_boss_guns_ready), 0);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x57});
    // Wrecked guns (state 32 or more) are left alone by a new step.
    h.ram.w16(gun_1 + slot::state, 32);
    load_scene_step_pointers(3);
    h.ram.w16(layer_boss_guns_ready, 0x00FF);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 4);
    EXPECT_EQ(h.ram.r16(gun_1 + slot::state), 32);
    EXPECT_EQ(h.ram.r16(gun_2 + 0x40), 9);
    EXPECT_EQ(h.ram.r16(layer_boss_guns_ready), 0x00FF);
}

// One frame of a y move by +1.0 well inside the box, by the side flags: each side's load that
// follows its branch jumps past the other with bra.s. The row: movea.l layer_boss_hit_part,a1
// 20, tst.w $40(a1) 12, bne.s not taken 8; tst.l layer_boss_step_dx 20, beq.s taken 10; tst.l
// layer_boss_step_dy 20, beq.s not taken 8; bmi.s not taken 8, move.w max,d1 16, sub.w
// $C(a0),d1 12, bpl.s taken 10; bsr.w 18 to the group's move: add.l d0,$C(a1) 24 for each of
// the eight, movea.l $38(a0),a1 and movea.l $40(a0),a1 16 each, movea.l abs.l,a1 20 for the
// hit part and the guns, btst #2,layer_boss_side_flags 20 and its side, btst #3 20 and its
// side, rts 16; the scroll: move.l 20, sub.l d0,d1 8, move.l 20, swap 4, move.w 16; rts 16.
// Side 1: bne.s taken 10 and its load 20, or bne.s not taken 8, its load 20 and bra.s 10;
// side 2: beq.s taken 10 and its load 20, or beq.s not taken 8, its load 20 and bra.s 10.
TEST_F(LayerBossTest, EachSidesLoadAfterItsBranchJumpsPastTheOther) {
    const uint32_t r1 = 0xFEE600, r2 = 0xFEE660;
    const uint64_t jumped = 10 + 20, jumping = 8 + 20 + 10;
    struct Case {
        uint8_t flags;
        uint64_t side_1, side_2;
    } cases[] = {{0x00, jumping, jumped}, {0x04, jumped, jumped}, {0x08, jumping, jumping},
                 {0x0C, jumped, jumping}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        Body b;
        RoutineHarness h(b.rom);
        b.place(h.ram);
        h.ram.w32(layer_boss_side_1_replacement, r1);
        h.ram.w32(layer_boss_side_2_replacement, r2);
        h.ram.w8(layer_boss_side_flags, c.flags);
        h.ram.w16(layer_boss_step_phase, 8);
        h.ram.w32(layer_boss_step_dx, 0);
        h.ram.w32(layer_boss_step_dy, 0x00010000);
        const uint32_t move[] = {0x033D64};
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        ASSERT_TRUE(m68k_call_known({move, 1}, 0x033D64, regs));
        const uint64_t group = 8 * 24 + 16 + 16 + 3 * 20 + 20 + c.side_1 + 20 + c.side_2 + 16;
        EXPECT_EQ(h.cycles(), (20 + 12 + 8) + (20 + 10) + (20 + 8) + (8 + 16 + 12 + 10) + 18 +
                                  group + (20 + 8 + 20 + 4 + 16) + 16);
        EXPECT_EQ(h.ram.r16(r1 + slot::y), (c.flags & 0x04) ? 1 : 0);
        EXPECT_EQ(h.ram.r16(r2 + slot::y), (c.flags & 0x08) ? 1 : 0);
        EXPECT_EQ(h.ram.r16(parts[5] + slot::y), (c.flags & 0x04) ? 0x0200 : 0x0201);
        EXPECT_EQ(h.ram.r16(parts[6] + slot::y), (c.flags & 0x08) ? 0x0200 : 0x0201);
    }
}

} // namespace
