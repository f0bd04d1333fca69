// The enemy generator's placement: its timer, the freeze, and the tries vertically, sideways
// and outside the grid window.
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

} // namespace
