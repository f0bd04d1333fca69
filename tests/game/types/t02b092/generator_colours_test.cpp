// The enemy generator's colour states: the colour steps, group flashes, gauges and link
// countdown, the clearable states and the lamp, and every member of the counted colour step.
#include "tests/game/types/t02b092/generator_fixture.h"

using namespace t02b092_test;
using namespace t02b092_generator;

namespace {

// --- colour states ---------------------------------------------------------------------------

TEST(EnemyGeneratorColours, OnceMembersFreeOnTheUpdateOfTheirLastList) {
    struct Case {
        uint32_t routine, table, lists;
        int frees_on;
    } cases[] = {{0x02C74E, 0x02C77C, 4, 7}, {0x02D35A, 0x02D388, 5, 9}};
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom({{0, c.routine}});
        put_palette(rom);
        put_list_table(rom, c.table, c.lists);
        RoutineHarness h(rom);
        put_generator(h.ram, 0);
        for (int update = 1; update <= c.frees_on; ++update) {
            ASSERT_EQ(h.ram.r16(own), gen_type) << update;
            clear_palette();
            run_generator(own);
            bool step = update % 2 == 1;
            uint32_t k = uint32_t(update - 1) / 2;
            if (step) EXPECT_EQ(lo_colour(4 * k + 1), 4 * k + 2) << update;
            else EXPECT_EQ(lo_colour(4 * k + 1), 0u) << update;
        }
        EXPECT_EQ(h.ram.r16(own), 0);
    }
}

TEST(EnemyGeneratorColours, CycleMemberWrapsAndWaitsOutItsDelay) {
    SyntheticRom rom = generator_rom({{0, 0x02C7FA}});
    put_palette(rom);
    put_list_table(rom, 0x02C82A, 5);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w16(own + 0x36, 5);
    for (int update = 1; update <= 5; ++update) run_generator(own);
    EXPECT_EQ(h.ram.r16(own + 0x30), 0);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + 0x30), 4);
    EXPECT_EQ(hi_colour(1), 2u); // hi loader
    for (int update = 0; update < 8; ++update) run_generator(own);
    EXPECT_EQ(h.ram.r16(own + 0x30), 0); // five lists, then back to 0
    EXPECT_EQ(h.ram.r16(own), gen_type);
}

TEST(EnemyGeneratorColours, AdvanceAndFiveMembers) {
    SyntheticRom rom = generator_rom({{0, 0x02C930}, {4, 0x02DE38}});
    put_palette(rom);
    put_list_table(rom, 0x02C968, 8);
    put_list_table(rom, 0x02DEB0, 20);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w16(own + 0x30, 31);
    run_generator(own);
    EXPECT_EQ(lo_colour(4 * 7 + 1), 4u * 7 + 2); // offset 0x1C
    EXPECT_EQ(h.ram.r16(own + 0x30), 0);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x94);
    clear_palette();
    put_generator(h.ram, 4);
    h.ram.w16(own + 0x30, 12);
    run_generator(own);
    for (uint32_t k : {3u, 7u, 11u, 15u, 19u}) EXPECT_EQ(lo_colour(4 * k + 1), 4 * k + 2) << k;
    EXPECT_EQ(h.ram.r16(own + 0x30), 0);
}

TEST(EnemyGeneratorColours, GroupFlashAlternatesModesAndFreesOnUpdateSeventeen) {
    SyntheticRom rom = generator_rom({{0, 0x02D47E}, {0x2C, 0x02D412}});
    put_palette(rom);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    run_generator(own); // set-up: group 0x34, lifetime 16
    const int modes[] = {1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1};
    for (int update = 1; update <= 17; ++update) {
        ASSERT_EQ(h.ram.r16(own), gen_type) << update;
        run_generator(own);
        uint32_t expect = modes[update - 1] == 1 ? 0x34 + 1 : 0x34 + 0x1001;
        EXPECT_EQ(lo_colour(0x34), expect) << update;
    }
    EXPECT_EQ(h.ram.r16(own), 0);
}

TEST(EnemyGeneratorColours, GroupFlashLifetimeEndingOnAModeTwoUpdateGoesOn) {
    SyntheticRom rom = generator_rom({{0, 0x02D448}});
    put_palette(rom);
    RoutineHarness h(rom);
    put_generator(h.ram, 0);
    h.ram.w8(own + 0x30, 1); // the next update is mode 2
    h.ram.w16(own + 0x32, 0x10);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own), gen_type);
    EXPECT_EQ(h.ram.r16(own + 0x36), 0xFFFF);
    EXPECT_EQ(hi_colour(0x10), 0x10u + 0x1001);
}

TEST(EnemyGeneratorColours, GaugeLightsGroupsByTheParentLevel) {
    // The two gauge states, each with its list table and its three groups.
    struct Gauge {
        uint32_t state_routine, table;
        uint32_t groups[3];
    } gauges[] = {{0x02C558, 0x02C5D0, {0x2D, 0x2A, 0x27}},
                  {0x02C5EE, 0x02C69E, {0x24, 0x21, 0x1D}}};
    for (const Gauge& g : gauges) {
        SyntheticRom rom = generator_rom({{0, g.state_routine}});
        put_palette(rom);
        put_list_table(rom, g.table, 3);
        RoutineHarness h(rom);
        const uint32_t parent = 0xFEC800;
        struct Case {
            uint16_t level;
            bool lit[3];
        } cases[] = {{0, {false, false, false}}, {1, {true, false, false}},
                     {2, {true, true, false}}, {3, {true, true, true}},
                     {0x8000, {true, true, true}}};
        for (const Case& c : cases) {
            clear_palette();
            put_generator(h.ram, 0);
            h.ram.w32(own + slot::link, parent);
            h.ram.w16(parent + 0x32, c.level);
            h.ram.w16(own + 0x36, 0x0080); // bit 8 after one rotation
            run_generator(own);
            EXPECT_EQ(lo_colour(1), 2u) << std::hex << g.state_routine << " " << c.level;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(lo_colour(g.groups[k]), c.lit[k] ? g.groups[k] + 0x1001 : 0u)
                    << std::hex << g.state_routine << " " << c.level << " " << k;
        }
    }
}

TEST(EnemyGeneratorColours, LinkCountdownAnimatesAndStopsAtZero) {
    SyntheticRom rom = generator_rom({{0, 0x02C5EE}});
    rom.put16(0x02C626, 0x0700).put16(0x02C628, 0x0701);
    RoutineHarness h(rom);
    const uint32_t parent = 0xFEC800;
    put_generator(h.ram, 0);
    h.ram.w32(own + slot::link, parent);
    h.ram.w16(parent + 0x30, 1);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(parent + 0x30), 0);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x2E3);
    run_generator(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x2E3);
    EXPECT_EQ(h.ram.r16(parent + 0x30), 0);
}

// --- clearing states -------------------------------------------------------------------------

TEST(EnemyGeneratorClearing, ClearableStatesFreeWithNoListApplied) {
    for (uint32_t routine : {0x02CFA4u, 0x02D00Cu, 0x02D046u, 0x02D080u, 0x02D0DCu, 0x02CD30u}) {
        for (uint16_t clear : {0x8000, 0xFFFF, 0x0001}) {
            SyntheticRom rom = generator_rom({{0, routine}});
            put_palette(rom);
            for (uint32_t t : {0x02CFDEu, 0x02D114u, 0x02D0B8u, 0x02CDB8u})
                put_list_table(rom, t, 4);
            RoutineHarness h(rom);
            clear_palette();
            put_generator(h.ram, 0);
            h.ram.w32(own + slot::link, 0xFEC800);
            h.ram.w16(own + 0x48, 0xFFFF);
            h.ram.w16(generator_clear, clear);
            run_generator(own);
            EXPECT_EQ(h.ram.r16(own), 0) << std::hex << routine;
            EXPECT_EQ(lo_colour(1), 0u) << std::hex << routine;
            EXPECT_EQ(hi_colour(1), 0u) << std::hex << routine;
        }
    }
}

TEST(EnemyGeneratorClearing, LampSetUpAndChannelPhases) {
    SyntheticRom rom = generator_rom({{0, 0x02CCEC}, {0x88, 0x02CD30}});
    put_palette(rom);
    rom.put16(0x02CD16, 0x4003);
    const uint32_t tables[] = {0x02CDB8, 0x02CE4C, 0x02CEE0, 0x02CF74};
    for (uint32_t t : tables) put_list_table(rom, t, 4);
    RoutineHarness h(rom);
    const uint32_t parent = 0xFEC800;
    put_generator(h.ram, 0);
    h.ram.w32(own + slot::link, parent);
    h.ram.w32(own + slot::y, 0x01205555); // whole part 288
    h.ram.w8(parent + slot::published_state, 0x05);
    run_generator(own);
    EXPECT_EQ(h.ram.r32(own + slot::y), 0x00E05555u);
    EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x20);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x88);
    EXPECT_EQ(lo_colour(3), 4u);
    // Channels 0 and 2 (bits set) step on updates 1, 5, 9; channels 1 and 3 on 1, 3, 5, ...
    uint16_t steps[4] = {0, 0, 0, 0};
    for (int update = 1; update <= 9; ++update) {
        uint16_t before[4];
        for (int k = 0; k < 4; ++k) before[k] = h.ram.r16(own + 0x30 + 2 * k);
        run_generator(own);
        for (int k = 0; k < 4; ++k) {
            bool stepped = h.ram.r16(own + 0x30 + 2 * k) != before[k];
            bool expect = (k % 2 == 0) ? (update % 4 == 1) : (update % 2 == 1);
            EXPECT_EQ(stepped, expect) << update << " " << k;
            steps[k] += stepped;
        }
    }
    EXPECT_EQ(steps[0], 3);
    EXPECT_EQ(steps[1], 5);
    EXPECT_EQ(h.ram.r16(own + 0x32), 4); // five steps through four lists: back at the second
}

// --- every colour-step member ----------------------------------------------------------------

enum class Step { cycle, once, advance, five };

struct ColourMember {
    uint32_t routine;
    Step variant;
    bool hi;
    uint32_t table;
    uint32_t lists;
    uint16_t next_state;
};

// All 23 members of the counted colour step with their variant, loader, list table, number of
// lists and the state the advance members write.
const ColourMember colour_members[] = {
    {0x02C6EE, Step::cycle, false, 0x02C77C, 4, 0},
    {0x02C71E, Step::cycle, false, 0x02C7D2, 4, 0},
    {0x02C74E, Step::once, false, 0x02C77C, 4, 0},
    {0x02C7A4, Step::once, false, 0x02C7D2, 4, 0},
    {0x02C7FA, Step::cycle, true, 0x02C82A, 5, 0},
    {0x02C85C, Step::cycle, true, 0x02C88C, 4, 0},
    {0x02C930, Step::advance, false, 0x02C968, 8, 0x94},
    {0x02C9A8, Step::cycle, false, 0x02C9D8, 6, 0},
    {0x02CA8C, Step::advance, false, 0x02CAC4, 8, 0xA4},
    {0x02CB14, Step::cycle, false, 0x02CB44, 6, 0},
    {0x02CC0C, Step::advance, false, 0x02CC44, 8, 0xB4},
    {0x02CC84, Step::cycle, false, 0x02CCB4, 6, 0},
    {0x02D138, Step::cycle, true, 0x02D168, 5, 0},
    {0x02D196, Step::cycle, true, 0x02D1C6, 5, 0},
    {0x02D1F4, Step::cycle, true, 0x02D224, 4, 0},
    {0x02D248, Step::cycle, true, 0x02D278, 4, 0},
    {0x02D29C, Step::cycle, true, 0x02D2CC, 5, 0},
    {0x02D2FA, Step::cycle, false, 0x02D3E4, 5, 0},
    {0x02D32A, Step::cycle, false, 0x02D388, 5, 0},
    {0x02D35A, Step::once, false, 0x02D388, 5, 0},
    {0x02D3B6, Step::once, false, 0x02D3E4, 5, 0},
    {0x02DA3C, Step::cycle, true, 0x02DA6C, 43, 0},
    {0x02DE38, Step::five, false, 0x02DEB0, 4, 0},
};

// A list table of n lists, list k holding the one group word of group k + 1 in mode 1 (its
// colour the long k + 2): within the 128 groups of a window for every table here.
constexpr uint32_t member_lists = 0x78000;
void put_member_lists(SyntheticRom& rom, uint32_t table, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) {
        rom.put32(table + 4 * k, member_lists + 4 * k);
        rom.put16(member_lists + 4 * k, uint16_t(0x4000 | (k + 1)))
            .put16(member_lists + 4 * k + 2, 0);
    }
}

// List k of a planted table shows group k + 1 in the window of the member's loader and leaves
// the same group of the other window alone.
void expect_list_shown(const ColourMember& m, uint32_t k, int update) {
    uint32_t g = k + 1;
    EXPECT_EQ(m.hi ? hi_colour(g) : lo_colour(g), g + 1) << std::hex << m.routine << " " << update;
    EXPECT_EQ(m.hi ? lo_colour(g) : hi_colour(g), 0u) << std::hex << m.routine << " " << update;
}

TEST(EnemyGeneratorColours, EveryMemberStepsItsOwnTableWithItsLoaderToItsBound) {
    ASSERT_EQ(std::size(colour_members), 23u);
    for (const ColourMember& m : colour_members) {
        SyntheticRom rom = generator_rom({{0, m.routine}});
        put_palette(rom);
        put_member_lists(rom, m.table, m.variant == Step::five ? 20 : m.lists);
        RoutineHarness h(rom);
        put_generator(h.ram, 0);
        if (m.variant == Step::advance) {
            // Every visit steps and leaves; the list changes every fourth visit, 32 visits a round.
            for (uint32_t visit = 0; visit < 33; ++visit) {
                clear_palette();
                h.ram.w16(own + slot::state, 0);
                run_generator(own);
                expect_list_shown(m, (visit % 32) / 4, int(visit));
                EXPECT_EQ(h.ram.r16(own + slot::state), m.next_state) << std::hex << m.routine;
                EXPECT_EQ(h.ram.r16(own + 0x36), 0) << std::hex << m.routine;
                EXPECT_EQ(h.ram.r16(own + 0x30), (visit + 1) % 32) << std::hex << m.routine;
            }
            continue;
        }
        // A step on every odd update; the once members free on the update of their last list,
        // the others start again from the first list.
        uint32_t last = m.variant == Step::once ? 2 * m.lists - 1 : 2 * m.lists + 1;
        for (uint32_t update = 1; update <= last; ++update) {
            ASSERT_EQ(h.ram.r16(own), gen_type) << std::hex << m.routine << " " << update;
            clear_palette();
            run_generator(own);
            uint32_t k = ((update - 1) / 2) % m.lists;
            if (update % 2 == 0) {
                EXPECT_EQ(m.hi ? hi_colour(k + 1) : lo_colour(k + 1), 0u)
                    << std::hex << m.routine << " " << update;
                continue;
            }
            if (m.variant == Step::five)
                for (uint32_t j = 0; j < 5; ++j) expect_list_shown(m, k + 4 * j, int(update));
            else expect_list_shown(m, k, int(update));
        }
        if (m.variant == Step::once) {
            EXPECT_EQ(h.ram.r16(own), 0) << std::hex << m.routine;
        } else {
            EXPECT_EQ(h.ram.r16(own), gen_type) << std::hex << m.routine;
            EXPECT_EQ(h.ram.r16(own + 0x30), 4) << std::hex << m.routine; // back past the first
            EXPECT_EQ(h.ram.r16(own + slot::state), 0) << std::hex << m.routine;
        }
    }
}

// The group flash's ways in cycles, each mode its own sequence to its rts; the palette service
// is timed alone on a board set up the same. Every row: addq.b #1,$30(a0) 16; btst #1,$30(a0)
// 16; the beq.s; move.w $32(a0),d0 12; ori.w #mode,d0 8; jsr 20; subq.w #1,$36(a0) 16; rts 16.
// Mode 2: beq.s not taken 8. Mode 1: beq.s taken 10, then bcc.s taken 10 while the lifetime
// was not 0, or bcc.s not taken 8 and clr.w (a0) 12.
TEST(EnemyGeneratorColours, EachWayOfTheGroupFlashInCycles) {
    struct Case {
        uint32_t routine;
        uint8_t counter;
        uint16_t lifetime, group;
        uint64_t way;
        bool freed;
    } cases[] = {
        {0x02D412, 1, 0, 0x8010, 8, false},
        {0x02D412, 0, 5, 0x4010, 10 + 10, false},
        {0x02D412, 3, 0, 0x4010, 10 + 8 + 12, true},
        {0x02D448, 2, 5, 0x8010, 8, false},
        {0x02D448, 0, 0, 0x4010, 10 + 8 + 12, true},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << int(c.counter) << " "
                                        << c.lifetime);
        const bool hi = c.routine == 0x02D448;
        SyntheticRom rom = generator_rom({{0, c.routine}});
        put_palette(rom);
        RoutineHarness h(rom);
        h.mark();
        if (hi) apply_palette_group_hi(c.group);
        else apply_palette_group_lo(c.group);
        const uint64_t service = h.cycles();
        put_generator(h.ram, 0);
        h.ram.w8(own + 0x30, c.counter);
        h.ram.w16(own + 0x32, 0x10);
        h.ram.w16(own + 0x36, c.lifetime);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        m68k_registry_lookup(c.routine)(r);
        EXPECT_EQ(h.cycles(), 16 + 16 + 12 + 8 + 20 + 16 + 16 + c.way + service);
        EXPECT_EQ(h.ram.r16(own) == 0, c.freed);
        EXPECT_EQ(h.ram.r16(own + 0x36), uint16_t(c.lifetime - 1));
    }
}

} // namespace
