// The demo set-up on two- and three-player cabinets: the demo players with their lives and
// balls, and the demo table entry chosen by the cabinet and the demo number.
#include <gtest/gtest.h>

#include "game/attract/attract.h"
#include "game/core/core.h"
#include "tests/support/harness.h"

namespace {

// The set-up tests fill work RAM with marker values, call one routine and read the same addresses
// back, so a word that was written can be told from one left alone. The three address lists run in
// parallel by player, and the entry test plants its own table of routine addresses in a synthetic
// ROM before building the harness from it. The timer test instead compares the cycles spent since
// a mark set after the seeding, together with the counter's new value.
constexpr uint32_t records[3] = {0xFF2800, 0xFF2860, 0xFF28C0};
constexpr uint32_t slots[3] = {0xFEC620, 0xFEC680, 0xFEC6E0};

TEST(DemoSetup, PlayersOfTheCabinet) {
    struct Case {
        const char* what;
        uint8_t cabinet;
        // One bit per player, with player 1 in bit 0: 3 is players 1 and 2, 7 is all three. The
        // joined and the active byte are both expected to hold it.
        uint8_t mask;
        uint16_t count;
        bool third;
    };
    const Case cases[] = {
        {"two-player cabinet", 0x00, 3, 2, false},
        {"three-player cabinet", 0xFF, 7, 3, true},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w8(0xFF9048, c.cabinet);
        for (uint32_t i = 0; i < 3; ++i) {
            h.ram.w16(records[i] + 0x02, 9);
            h.ram.w16(records[i] + 0x26, 9);
            h.ram.w16(slots[i] + 0x46, 9);
        }
        h.ram.w32(0xFF2CE4, 0x11111111); // demo_input_frames
        h.ram.w32(0xFF2CE0, 0x22222222); // demo_input_value
        for (uint32_t a : {0xFEC000u, 0xFEC046u, 0xFEC59Eu, 0xFEC5A0u}) h.ram.w16(a, 0x3333);
        setup_demo_players();
        EXPECT_EQ(h.ram.r8(0xFEC5A9), c.mask) << c.what << " joined";
        EXPECT_EQ(h.ram.r8(0xFEC5A8), c.mask) << c.what << " active";
        EXPECT_EQ(h.ram.r16(0xFEC59C), c.count) << c.what;
        for (uint32_t i = 0; i < 3; ++i) {
            // Index 2 is player 3. In the two-player row the seeded 9 must survive in all three of
            // that player's fields; the set-up's own value is 2, so a skipped field cannot pass
            // for a written one.
            uint16_t v = i < 2 || c.third ? 2 : 9;
            EXPECT_EQ(h.ram.r16(records[i] + 0x02), v) << c.what << " lives of player " << i + 1;
            EXPECT_EQ(h.ram.r16(records[i] + 0x26), v) << c.what << " balls of player " << i + 1;
            EXPECT_EQ(h.ram.r16(slots[i] + 0x46), v) << c.what << " ball stock of player " << i + 1;
        }
        EXPECT_EQ(h.ram.r32(0xFF2CE4), 0u) << c.what;
        EXPECT_EQ(h.ram.r32(0xFF2CE0), 0u) << c.what;
        for (uint32_t a : {0xFEC000u, 0xFEC046u, 0xFEC59Eu, 0xFEC5A0u})
            EXPECT_EQ(h.ram.r16(a), 0) << c.what;
    }
}

TEST(DemoSetup, TheCabinetAndTheDemoNumberChooseTheEntry) {
    struct Case {
        const char* what;
        uint8_t cabinet;
        uint16_t demo_index;
        bool planted; // false: the entry names none of the set-up routines
        uint16_t round;
        uint32_t inputs;
        uint16_t timer;
    };
    // The table is planted in reverse: offset 0 names 0x067C36 ... offset 12 names 0x067BE2.
    const Case cases[] = {
        {"two-player cabinet, demo 1: offset 0", 0x00, 0, true, 16, 0x07E000, 1024},
        {"two-player cabinet, demo 2: offset 4", 0x00, 4, true, 16, 0x07C000, 1024},
        {"three-player cabinet, demo 1: offset 8", 0xFF, 0, true, 8, 0x07F000, 996},
        {"three-player cabinet, demo 2: offset 12", 0xFF, 4, true, 8, 0x07D000, 1000},
        {"an entry naming no set-up routine", 0xFF, 4, false, 0x5555, 0x55555555, 0x5555},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        const uint32_t routines[4] = {0x067C36, 0x067C1A, 0x067BFE, 0x067BE2};
        // The offset is 8 for a three-player cabinet plus demo_index. Cabinet 0xFF with index 4
        // therefore reads offset 12, where i = 3 planted 0x067BE2, and expects round 8 and timer
        // 1000.
        for (uint32_t i = 0; i < 4; ++i) rom.put32(0x067BAC + 4 * i, routines[i]);
        // Offset 12 is the entry this row selects. The new address lies between two listed
        // routines but equals none, so round, inputs and timer keep their 0x55 fill.
        if (!c.planted) rom.put32(0x067BAC + 12, 0x067C00);
        RoutineHarness h(rom);
        h.ram.w8(0xFF9048, c.cabinet);
        h.ram.w16(0xFF9DDC, c.demo_index);
        h.ram.w16(0xFEC57E, 0x5555);
        h.ram.w32(0xFF2CDC, 0x55555555);
        h.ram.w16(0xFF2CEA, 0x5555);
        h.ram.w16(0xFF9042, 3);
        h.ram.w16(0xFF9044, 6);
        h.ram.w16(0xFF9046, 12);
        setup_demo_start();
        EXPECT_EQ(h.ram.r16(0xFEC57E), c.round) << c.what;
        EXPECT_EQ(h.ram.r32(0xFF2CDC), c.inputs) << c.what;
        EXPECT_EQ(h.ram.r16(0xFF2CEA), c.timer) << c.what;
        // Expected in the unplanted row too: the change from 3 to 1 does not depend on the entry
        // found.
        EXPECT_EQ(h.ram.r16(0xFF9042), 1) << c.what;
        EXPECT_EQ(h.ram.r16(0xFF9044), 6) << c.what << ": the word copies keep their values";
        EXPECT_EQ(h.ram.r16(0xFF9046), 12) << c.what;
    }
}

// The demo part of the round timer step outside a demo: tst.w demo_mode 16 and its beq.s taken
// 10; in a demo with time left it goes on (8) to subq.w #1,demo_timer 20 and its bpl.s taken 10.
TEST(DemoTimer, EachTestTakesTheTimeOfItsPath) {
    struct Case {
        const char* what;
        uint16_t demo, timer, timer_after;
        uint64_t cycles;
    };
    // In the last row 1 becomes 0, which is still not negative, so bpl.s is taken and the cost
    // stays 54 cycles.
    const Case cases[] = {
        {"no demo", 0, 5, 5, 16 + 10},
        {"demo, time left", 1, 5, 4, 16 + 8 + 20 + 10},
        {"demo, last step", 1, 1, 0, 16 + 8 + 20 + 10},
    };
    SyntheticRom rom;
    for (const Case& c : cases) {
        RoutineHarness h(rom, false);
        h.ram.w16(core::demo_mode, c.demo);
        h.ram.w16(attract::demo_timer, c.timer);
        h.mark();
        step_demo_timer();
        EXPECT_EQ(h.cycles(), c.cycles) << c.what;
        EXPECT_EQ(h.ram.r16(attract::demo_timer), c.timer_after) << c.what;
    }
}

} // namespace
