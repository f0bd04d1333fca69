// The enemy generator's placement: its timer, the freeze, and the tries vertically, sideways
// and outside the grid window.
#include "board/registry.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "tests/game/types/t02b092/generator_fixture.h"

using namespace t02b092_test;
using namespace t02b092_generator;

namespace {

// --- placement -------------------------------------------------------------------------------

constexpr uint16_t cx = 0x00C0, cy = 0x0064; // view centre (192, 100); grid origin (0, 0)

// The grid cell word an object of level 0 sees at (x, y).
uint32_t cell_address(uint16_t x, uint16_t y) {
    return 0xFFC000 + ((uint16_t(y - 1) & 0xFFF8) << 5) + ((uint16_t(x - 1) >> 1) & ~3u);
}

struct Placement {
    SyntheticRom rom;
    Placement(uint16_t pool = 8) {
        rom = generator_rom({{0, 0x02C194}});
        put_child_pool(rom, pool);
        put_record(rom, 0x30C0, 0);
    }
};

void set_view(RamView ram) {
    ram.w16(camera::view_centre_x, cx);
    ram.w16(camera::view_centre_y, cy);
}

TEST(EnemyGeneratorPlacement, TimerOfFiveAttemptsOnTheSixthRun) {
    Placement p(2); // too few free slots: the attempt only moves to the view centre
    RoutineHarness h(p.rom);
    set_view(h.ram);
    put_generator(h.ram, 0);
    h.ram.w16(own + slot::x, 0x1234);
    h.ram.w16(own + 0x30, 5);
    h.ram.w16(core::random_seed, 0x1000);
    for (int run = 1; run <= 5; ++run) {
        run_generator(own);
        ASSERT_EQ(h.ram.r16(own + slot::x), 0x1234) << run;
    }
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::x), cx);
    EXPECT_EQ(h.ram.r16(own + slot::y), cy);
    EXPECT_EQ(h.ram.r16(own + 0x30), (next_seed(0x1000) & 0x1F) + 0x20);
    EXPECT_EQ(live_in_pool(2), 0u);
}

TEST(EnemyGeneratorPlacement, FrozenWhileTheScriptEndsOrAnEventRuns) {
    Placement p(2); // too few free slots: an attempt only moves to the view centre
    RoutineHarness h(p.rom);
    set_view(h.ram);
    for (uint32_t flag : {script_end_flag, event_running}) {
        put_generator(h.ram, 0);
        h.ram.w16(own + slot::x, 0x1234);
        h.ram.w8(flag, 0xFF);
        for (int run = 0; run < 100; ++run) run_generator(own);
        EXPECT_EQ(h.ram.r16(own + 0x30), 0);
        EXPECT_EQ(h.ram.r16(own + slot::x), 0x1234);
        // Once the flag clears, the next run is the attempt its count of 0 has been holding.
        h.ram.w8(flag, 0);
        h.ram.w16(core::random_seed, 0x1000);
        run_generator(own);
        EXPECT_EQ(h.ram.r16(own + slot::x), cx) << std::hex << flag;
        EXPECT_EQ(h.ram.r16(own + slot::y), cy) << std::hex << flag;
        EXPECT_EQ(h.ram.r16(own + 0x30), (next_seed(0x1000) & 0x1F) + 0x20) << std::hex << flag;
    }
}

TEST(EnemyGeneratorPlacement, VerticalPositiveSecondTryPlacesTheEnemy) {
    Placement p;
    RoutineHarness h(p.rom);
    set_view(h.ram);
    put_generator(h.ram, 0);
    h.ram.w8(0xFEC001, 0x02); // vblank bit 1: positive side
    uint16_t s1 = next_seed(0x2345), s2 = next_seed(s1), s3 = next_seed(s2);
    h.ram.w16(core::random_seed, 0x2345);
    int16_t r1 = int16_t((s2 & 0xFF) - 0x80), r2 = int16_t((s3 & 0xFF) - 0x80);
    h.ram.w16(cell_address(uint16_t(cx + r1), cy + 176), 0x0001); // first try blocked
    run_generator(own);
    ASSERT_EQ(live_in_pool(8), 1u);
    uint32_t e = pool_slot(7);
    EXPECT_EQ(h.ram.r16(e + slot::x), uint16_t(cx + r1 + r2));
    EXPECT_EQ(h.ram.r16(e + slot::y), cy + 352);
    EXPECT_EQ(h.ram.r16(e + slot::state), 0x200);
    EXPECT_EQ(h.ram.r16(own + 0x32), 0);
}

TEST(EnemyGeneratorPlacement, PlacesOnlyWithSixSlotsFree) {
    struct Case {
        uint16_t pool;
        uint32_t placed;
    } cases[] = {{5, 0}, {6, 1}};
    for (const Case& c : cases) {
        Placement p(c.pool);
        RoutineHarness h(p.rom);
        set_view(h.ram);
        put_generator(h.ram, 0);
        h.ram.w8(placement_sideways, 1);
        h.ram.w8(0xFEC001, 0x02);
        h.ram.w16(core::random_seed, 0x0777);
        run_generator(own);
        EXPECT_EQ(live_in_pool(c.pool), c.placed) << c.pool;
        EXPECT_EQ(h.ram.r16(own + slot::x), c.placed ? cx + 160 : cx) << c.pool;
    }
}

TEST(EnemyGeneratorPlacement, SidewaysFirstTryLiesBesideTheView) {
    Placement p;
    RoutineHarness h(p.rom);
    set_view(h.ram);
    put_generator(h.ram, 0);
    h.ram.w8(placement_sideways, 1);
    h.ram.w8(0xFEC001, 0x02);
    h.ram.w16(core::random_seed, 0x0777);
    uint16_t s2 = next_seed(next_seed(0x0777));
    run_generator(own);
    ASSERT_EQ(live_in_pool(8), 1u);
    EXPECT_EQ(h.ram.r16(pool_slot(7) + slot::x), cx + 160);
    EXPECT_EQ(h.ram.r16(pool_slot(7) + slot::y), uint16_t(cy + int16_t((s2 & 0xFF) - 0x80)));
}

// The axis is tested after the side, with its own branch: tst.b placement_sideways; beq.s
// taken (10) to the vertical step, not taken (8) to the sideways one. On the positive side each
// axis's step then runs the same moveq #field,d6, tst.b d7, beq.s not taken, move.w #step,d3
// and bra.s past the other steps. The first try free either way, against the vertical axis:
TEST(EnemyGeneratorPlacement, TheAxisTestHasItsOwnBranch) {
    struct Case {
        uint8_t sideways;
        int64_t extra;
    } cases[] = {{0, 0}, {1, 8 - 10}};
    int64_t base = 0;
    for (const Case& c : cases) {
        Placement p;
        RoutineHarness h(p.rom);
        set_view(h.ram);
        put_generator(h.ram, 0);
        h.ram.w8(placement_sideways, c.sideways);
        h.ram.w8(0xFEC001, 0x02);
        h.ram.w16(core::random_seed, 0x0777);
        h.mark();
        run_generator(own);
        int64_t cycles = int64_t(h.cycles());
        ASSERT_EQ(live_in_pool(8), 1u) << int(c.sideways);
        if (c.extra == 0) base = cycles;
        EXPECT_EQ(cycles - base, c.extra) << int(c.sideways);
    }
}

TEST(EnemyGeneratorPlacement, FourBlockedTriesMarkTheSideAndTheNextAttemptTakesTheOther) {
    Placement p;
    RoutineHarness h(p.rom);
    set_view(h.ram);
    put_generator(h.ram, 0);
    h.ram.w8(0xFEC001, 0x02);
    for (uint32_t a = 0xFFC000; a < 0x1000000; a += 2) ram_write16(a, 0x0101);
    M68kRegs regs{};
    regs.d[5] = 1; // outside the window a try sees the register as it is
    run_generator(own, regs);
    EXPECT_EQ(h.ram.r8(own + 0x32), 0xFF);
    EXPECT_EQ(h.ram.r8(own + 0x33), 0);
    EXPECT_EQ(h.ram.r16(own + slot::y), cy + 4 * 176);
    EXPECT_EQ(live_in_pool(8), 0u);
    h.ram.w16(own + 0x30, 0);
    run_generator(own, regs);
    EXPECT_EQ(h.ram.r8(own + 0x32), 0);
    EXPECT_EQ(h.ram.r8(own + 0x33), 0xFF);
    EXPECT_EQ(h.ram.r16(own + slot::y), uint16_t(cy - 4 * 192));
    // Both marks set (only by outside writes): the negative side.
    h.ram.w16(own + 0x30, 0);
    h.ram.w16(own + 0x32, 0xFFFF);
    run_generator(own, regs);
    EXPECT_EQ(h.ram.r16(own + slot::y), uint16_t(cy - 4 * 192));
}

TEST(EnemyGeneratorPlacement, TryOutsideTheGridWindowTakesTheCarriedResult) {
    for (uint32_t carried : {0u, 1u}) {
        Placement p;
        RoutineHarness h(p.rom);
        set_view(h.ram);
        put_generator(h.ram, 0);
        h.ram.w8(0xFEC001, 0x00); // negative side: the first point lies above the window
        M68kRegs regs{};
        regs.d[5] = carried;
        run_generator(own, regs);
        EXPECT_EQ(live_in_pool(8), carried ? 0u : 1u) << carried;
        if (!carried) {
            EXPECT_EQ(h.ram.r16(pool_slot(7) + slot::y), uint16_t(cy - 192));
        }
    }
}

// The side in d7 on each way of its choice and each axis, every try left of the grid window
// with the carried d5 (1: blocked). The side: tst.b $32(a0) 12; bne.s (taken 10, moveq #0,d7
// 4) else 8; tst.b $33(a0) 12; bne.s (taken 10, moveq #-1,d7 4, bra.s 10) else 8; btst
// #1,vblank_count+1 20; beq.s (taken 10, moveq #0,d7 4; else 8, moveq #-1,d7 4, bra.s 10). The
// axis: tst.b placement_sideways 16; beq.s (taken 10 to the vertical step, else 8). The step:
// moveq #field,d6 4; tst.b d7 4; beq.s: not taken 8, move.w #step,d3 8 and bra.s 10 past the
// other steps; taken 10, move.w #-step,d3 8 and sideways a bra.s 10 past the vertical step. A
// try: jsr random_step 20 (move.w random_seed,d0 16; addi.w #$9E29,d0 8; move.w d0,random_seed
// 16; rts 16); andi.w #$FF,d0 8; subi.w #$80,d0 8; add.w d0,across(a0) 16; add.w d3,along(a0)
// 16; move.w $08(a0),d1 12; move.w $0C(a0),d2 12; jsr grid_test_at_object 20 (its time probed
// alone); tst.b d5 4; bne.s taken 10. The mark: tst.w d3 4; bmi.s (not taken 8, st $32(a0) 16,
// bra.s 10; taken 10, st $33(a0) 16).
TEST(EnemyGeneratorPlacement, TheSideInD7ChoosesTheStepOfEitherAxis) {
    struct Case {
        const char* what;
        uint8_t mark32, mark33, vblank, sideways;
        uint64_t side, step, mark;
        bool positive;
    };
    const uint64_t positive_load = 4 + 10, negative_load = 4;
    const uint64_t positive_mark = 4 + 8 + 16 + 10, negative_mark = 4 + 10 + 16;
    const Case cases[] = {
        {"positive marked", 0xFF, 0, 0x02, 0, (12 + 10) + negative_load, 10 + (4 + 4 + 10 + 8),
         negative_mark, false},
        {"negative marked", 0, 0xFF, 0x00, 0, (12 + 8) + (12 + 10) + positive_load,
         10 + (4 + 4 + 8 + 8 + 10), positive_mark, true},
        {"frame bit set", 0, 0, 0x02, 0, (12 + 8) + (12 + 8) + 20 + 8 + positive_load,
         10 + (4 + 4 + 8 + 8 + 10), positive_mark, true},
        {"frame bit clear", 0, 0, 0x00, 0, (12 + 8) + (12 + 8) + 20 + 10 + negative_load,
         10 + (4 + 4 + 10 + 8), negative_mark, false},
        {"sideways, positive", 0, 0xFF, 0x00, 1, (12 + 8) + (12 + 10) + positive_load,
         8 + (4 + 4 + 8 + 8 + 10), positive_mark, true},
        {"sideways, negative", 0xFF, 0, 0x02, 1, (12 + 10) + negative_load,
         8 + (4 + 4 + 10 + 8 + 10), negative_mark, false},
    };
    const uint64_t random = 20 + 16 + 8 + 16 + 16;
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Placement p;
        RoutineHarness h(p.rom);
        set_view(h.ram);
        put_generator(h.ram, 0);
        h.ram.w8(placement_sideways, c.sideways);
        h.ram.w8(0xFEC001, c.vblank);
        h.ram.w16(core::random_seed, 0);
        h.ram.w16(grid::grid_ring_offset, 0);
        h.ram.w16(grid::grid_origin_x, 0x8000);
        h.ram.w8(own + 0x32, c.mark32);
        h.ram.w8(own + 0x33, c.mark33);
        // The services alone on this board: the free-slot count of record 0x30C0 and one
        // probe outside the window.
        uint32_t d0 = 0x30C0, a2 = 0, a3 = 0, d5 = 1;
        h.mark();
        count_free_spawn_slots(d0, a2, a3);
        const uint64_t count_free = h.cycles();
        h.mark();
        grid_test_at_object(cx, cy, own, d5);
        const uint64_t probe = h.cycles();
        M68kRegs r{};
        r.a[0] = own;
        r.d[5] = 1;
        h.mark();
        m68k_registry_lookup(0x02C194)(r);
        // tst.b script_end_flag 16; bne.s 8; tst.b event_running 16; bne.s 8; subq.w
        // #1,$30(a0) 16; bcc.s 8; jsr random_step; andi.w #$1F,d0 8; addi.w #$20,d0 8; move.w
        // d0,$30(a0) 12; move.w view_centre_x,$08(a0) 24; move.w view_centre_y,$0C(a0) 24;
        // move.w #$30C0,d0 8; jsr count_free_spawn_slots 20; cmpi.b #6,d0 8; bcs.w not taken
        // 12; (the side, the axis and the step); clr.w $32(a0) 16; moveq #3,d4 4; four tries
        // with dbf d4 (10 three times, 14 at the end); (the mark); rts 16.
        const uint64_t one_try = random + 8 + 8 + 16 + 16 + 12 + 12 + 20 + probe + 4 + 10;
        EXPECT_EQ(h.cycles(), (16 + 8) + (16 + 8) + (16 + 8) + random + 8 + 8 + 12 + 24 + 24 +
                                  (8 + 20 + count_free + 8 + 12) + c.side + 16 + c.step + 16 +
                                  4 + 4 * one_try + (3 * 10 + 14) + c.mark + 16);
        EXPECT_EQ(h.ram.r8(own + 0x32), c.positive ? 0xFF : 0);
        EXPECT_EQ(h.ram.r8(own + 0x33), c.positive ? 0 : 0xFF);
    }
}

} // namespace
