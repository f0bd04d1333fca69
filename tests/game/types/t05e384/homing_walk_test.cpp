// The homing enemy on foot: the chase's length by difficulty, the way probe, the dropped child,
// the re-aims, the swing to heading 0x80 and the wall contact on the walk.
#include "game/types/t05e384/homing_local.h"
#include "tests/game/types/t05e384/homing_enemy_fixture.h"

namespace homing_enemy_test {
namespace {

class HomingWalkTest : public FamilyTest {};

TEST_F(HomingWalkTest, TheChaseLengthFollowsTheDifficulty) {
    struct Case {
        uint16_t difficulty;
        int ends_on; // 0: never within 300 calls
    };
    for (Case c : {Case{0, 40}, Case{19, 2}, Case{20, 0}}) {
        SyntheticRom rom = enemy_rom({{0x18, 0x05E98C, idle}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x18);
        h.ram.w16(core::difficulty_offset, c.difficulty);
        h.ram.w8(own + 0x30, 0x50);
        int ended = 0;
        for (int call = 1; call <= 300 && ended == 0; ++call) {
            h.ram.w16(own + slot::x, 1000); // the walk moves nothing here; keep it in view
            update();
            if (h.ram.r16(own + slot::state) == 0x10) ended = call;
        }
        EXPECT_EQ(ended, c.ends_on) << c.difficulty;
        if (ended) {
            EXPECT_EQ(h.ram.r8(own + slot::heading), 0x80);
            EXPECT_EQ(h.ram.r8(own + 0x30), 0x50);
        }
    }
}

TEST_F(HomingWalkTest, TheWayProbeFreesOnABlockedCellAndTakesPointsOffTheGridAsFree) {
    struct Case {
        uint16_t cell_word, origin;
        bool freed;
    };
    // The enemy at (1000, 300): inside a grid from (800, 100), outside one from (2000, 2000).
    for (Case c : {Case{0x0000, 800, false}, Case{0x0001, 800, true}, Case{0x00FF, 2000, false}}) {
        SyntheticRom rom = enemy_rom({{0x04, 0x05E90C, idle}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x04);
        put_grid(h.ram, c.cell_word, c.origin, uint16_t(c.origin == 800 ? 100 : 2000));
        h.ram.w32(own + slot::vel_x, 0x12345);
        update();
        EXPECT_EQ(h.ram.r16(own) == 0, c.freed) << c.cell_word;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
        // No player: the aim goes to the view centre, the enemy's own point; with the empty
        // arctangent and quadrant tables that is 255 - 63, 0xC0, already one of the eight.
        EXPECT_EQ(h.ram.r8(own + slot::heading), 0xC0);
        EXPECT_EQ(h.ram.r8(own + 0x30), 0x50);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x12345u); // no velocity here
    }
}

// The six probes from (1000, 300) on heading 0xC0, with the speed table's entries 48 and 64
// (0x13000 and 0x14000) doubled for each step of the speed byte from 0x60: (1001, 301),
// (1002, 302), (1004, 305), (1009, 310), (1019, 320) and, the farthest, (1038, 340). A cell
// blocked under any one of them frees the enemy; the grid with none blocked keeps it.
TEST_F(HomingWalkTest, TheWayProbeFreesOnACellBlockedUnderAnyOfItsSixPoints) {
    struct Case {
        int probe; // 0: none blocked
        uint16_t x, y;
    } cases[] = {{0, 0, 0}, {1, 1001, 301}, {5, 1019, 320}, {6, 1038, 340}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        SyntheticRom rom = enemy_rom({{0x04, 0x05E90C, idle}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x04);
        put_grid(h.ram, 0x0000, 800, 100);
        if (c.probe != 0) h.ram.w16(grid_cell(c.x, c.y, 800, 100), 0x0001);
        update();
        EXPECT_EQ(h.ram.r16(own) == 0, c.probe != 0);
        EXPECT_EQ(h.ram.r8(own + slot::heading), 0xC0);
    }
}

TEST_F(HomingWalkTest, TheDroppedChildFacesTheOtherWay) {
    SyntheticRom rom = enemy_rom({{0x0C, 0x05EE2A, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x0C);
    h.ram.w8(own + slot::heading, 0x30);
    update();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    EXPECT_EQ(h.ram.r8(child(16, 0x2DF0) + slot::heading), 0xB0);
}

TEST_F(HomingWalkTest, TheTimedReaimComesOnTheCallAfterItsReloadRunsOut) {
    SyntheticRom rom = enemy_rom({{0x1C, 0x05ED82, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x1C);
    h.ram.w8(own + 0x31, 0);
    h.ram.w8(own + 0x4D, 5); // no contact reaction in these calls
    next_random(h.ram, 0x0005);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x31), 16 + 5);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    h.ram.w16(own + slot::state, 0x1C);
    for (int call = 1; call <= 22; ++call) {
        uint16_t seed = h.ram.r16(core::random_seed);
        update();
        EXPECT_EQ(h.ram.r16(core::random_seed) != seed, call == 22) << call;
    }
}

// The re-aim reloads its timer from the random step and goes to the timed re-aim at once,
// leaving the velocity as it is.
TEST_F(HomingWalkTest, TheReaimReloadsItsTimerAndGoesToTheTimedReaim) {
    SyntheticRom rom = enemy_rom({{0x30, 0x05EDDA, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x30);
    h.ram.w8(own + 0x4D, 5); // no contact reaction in this call
    h.ram.w32(own + slot::vel_x, 0x10000);
    next_random(h.ram, 0x0005);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x31), 16 + 5);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x1C);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x10000u);
}

TEST_F(HomingWalkTest, TheSwingToHeadingEightyStopsOnAContactWithoutANewVelocity) {
    SyntheticRom rom = enemy_rom({{0x2C, 0x05E9D2, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x2C);
    h.ram.w8(own + slot::heading, 0x40);
    h.ram.w8(own + 0x1F, 1);
    h.ram.w32(own + slot::vel_x, 0x12345);
    update();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x34);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x12345u);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x40);
    EXPECT_EQ(h.ram.r8(own + slot::flags) & 0x40, 0x40);
}

TEST_F(HomingWalkTest, AWallContactOnTheWalkTriplesTheVelocityAndTheNextWaitsEightCalls) {
    for (bool contact : {true, false}) {
        SyntheticRom rom = enemy_rom({{0x1C, 0x05ED82, idle}, {0x10, 0x05ED82, idle}});
        put_rebound(rom);
        RoutineHarness h(rom);
        enemy(h.ram, 0x1C);
        h.ram.w8(own + 0x30, 0x50);
        h.ram.w8(own + 0x31, 0);
        h.ram.w8(own + 0x4D, 0);
        h.ram.w8(own + 0x1F, contact ? 1 : 0);
        h.ram.w32(own + slot::vel_x, 0x12345);
        h.ram.w32(own + slot::vel_y, 0x23456);
        update();
        uint8_t heading = h.ram.r8(own + slot::heading);
        EXPECT_EQ(h.ram.r8(own + 0x4D), contact ? 7 : 0) << contact;
        if (contact) {
            EXPECT_EQ(heading, rebound_heading);
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), 3 * 0x12345u); // the kept velocity, tripled
            EXPECT_EQ(h.ram.r32(own + slot::vel_y), 3 * 0x23456u);
        } else {
            // The aim at the view centre's y + 16, straight below: 255 - 63 with the empty
            // tables, 0xC0; the error of the second draw from seed 0, (0x3C52 & 0x3F) - 32,
            // is -14. The walk goes along its 8-way rounding, 0xC0.
            EXPECT_EQ(heading, 0xB2);
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), half_speed_x(0xC0));
        }
        // Look-ahead at speed 0x78 of the rounded heading: whole parts 2 and 2.
        EXPECT_EQ(h.ram.r16(own + slot::step_xy), 0x0202) << contact;
        if (!contact) continue;
        for (int call = 1; call <= 8; ++call) {
            h.ram.w8(own + 0x31, 0); // re-aim and move on every call
            uint32_t vx = h.ram.r32(own + slot::vel_x);
            update();
            bool reacted = h.ram.r8(own + slot::heading) == rebound_heading &&
                           h.ram.r32(own + slot::vel_x) == 3 * vx;
            EXPECT_EQ(reacted, call == 8) << call;
            EXPECT_EQ(h.ram.r8(own + 0x4D), call == 8 ? 7 : 7 - call) << call;
        }
    }
}

// The walker of the movement step's cases: heading 0x40, speed byte 0x50, its contact guard and
// probe byte as given, on the rebound terrain.
void put_walker(RamView ram, uint8_t guard, uint8_t probe) {
    enemy(ram, 0x1C);
    ram.w8(own + slot::heading, 0x40);
    ram.w8(own + 0x30, 0x50);
    ram.w8(own + 0x4D, guard);
    ram.w8(own + 0x1F, probe);
    ram.w32(own + slot::vel_x, 0x12345);
    ram.w32(own + slot::vel_y, 0x23456);
}

SyntheticRom walker_rom() {
    SyntheticRom rom = enemy_rom({});
    put_rebound(rom);
    return rom;
}

// velocity_from_direction_boosted alone, for direction g and speed byte `speed`.
uint64_t velocity_alone(uint8_t g, uint8_t speed) {
    SyntheticRom rom = walker_rom();
    RoutineHarness h(rom);
    uint32_t d0 = g, d1 = speed, d2 = 0, d3 = 0, a1 = 0, x = 0;
    h.mark();
    velocity_from_direction_boosted(d0, d1, d2, d3, a1, x);
    return h.cycles();
}

// rebuild_velocity_from_heading alone, on the walker with its contact.
uint64_t rebuild_alone() {
    SyntheticRom rom = walker_rom();
    RoutineHarness h(rom);
    put_walker(h.ram, 0, 1);
    uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0, a3 = 0,
             x = 0;
    h.mark();
    rebuild_velocity_from_heading(d0, d1, d2, d3, d4, d5, d6, own, a1, a2, a3, x);
    return h.cycles();
}

// Each path of the movement step with the times of its instructions; the callees are timed
// alone on a board set up the same. Step 2, the velocity from the heading: move.b $25(a0),d0
// 12, addi.b #$10,d0 8, andi.b #$F8,d0 8, move.b $30(a0),d1 12, jsr 20 (to the velocity at
// direction 0x50, speed 0x50), move.l d2,$28(a0) and move.l d3,$2C(a0) 16 each. Step 3, the
// look-ahead: the same three again, moveq #$78,d1 4, jsr 20, swap d2 4, move.b
// d2,$1C(a0) 12, swap d3 4, move.b d3,$1D(a0) 12; then rts 16. The guard's subq.b #1,$4D(a0)
// 16 and bcc.s (10 taken while it counts, 8 when it runs out), then move.b #0,$4D(a0) 16,
// move.b $1F(a0),d0 12 and beq.s (10 taken with no contact, 8 on one). A contact: move.b
// #7,$4D(a0) 16, jsr rebuild_velocity_from_heading 20, the two triplings (move.l, move.l, add.l,
// add.l, move.l: 16 + 4 + 8 + 8 + 16 each), and bra.s 10 past step 2 to step 3, whose rounded
// heading is then the rebound's (0xA0 + 0x10) & 0xF8 = 0xB0.
TEST_F(HomingWalkTest, EachPathOfTheMovementStepTakesItsInstructionsTime) {
    const uint64_t step_2 = 12 + 8 + 8 + 12 + 20 + velocity_alone(0x50, 0x50) + 16 + 16;
    const uint64_t look_ahead = 12 + 8 + 8 + 4 + 20 + 4 + 12 + 4 + 12;
    const uint64_t step_3 = look_ahead + velocity_alone(0x50, 0x78);
    struct Case {
        const char* path;
        uint8_t guard, probe;
        uint64_t cycles;
    };
    const Case cases[] = {
        {"the guard counts", 5, 1, 16 + 10 + step_2 + step_3 + 16},
        {"the guard runs out, no contact", 0, 0, 16 + 8 + 16 + 12 + 10 + step_2 + step_3 + 16},
        {"the guard runs out, a contact", 0, 1,
         16 + 8 + 16 + 12 + 8 + 16 + 20 + rebuild_alone() + 2 * (16 + 4 + 8 + 8 + 16) + 10 +
             look_ahead + velocity_alone(0xB0, 0x78) + 16},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom();
        RoutineHarness h(rom);
        put_walker(h.ram, c.guard, c.probe);
        h.mark();
        t05e384_steps::seeker_move_step(own);
        EXPECT_EQ(h.cycles(), c.cycles) << c.path;
    }
}

} // namespace
} // namespace homing_enemy_test
