// The stage event controller's clocked colour states: the blinkers' lifetimes (a wrapped one
// never ends), the chase with a three-step fourth word and the cycle's clock.
#include "game/playfield/playfield.h"
#include "tests/game/types/t04ccca/controller_fixture.h"

using namespace t04ccca_controller_test;

namespace {

class ControllerColourTest : public BoardHooksTest {};

void run(int times = 1) { run_on(stage_event_controller_update, own, times); }

TEST_F(ControllerColourTest, TheTimedBlinkerEndsOnlyOnARunWithItsBlinkBitClear) {
    struct Case {
        uint8_t counter, lifetime;
        int ends_on; // 0: never within 600 runs
        std::vector<uint32_t> lists; // the list shown on runs 1, 2, ...
    };
    const Case cases[] = {{0, 0, 1, {1}}, {1, 0, 0, {2}}, {0, 4, 5, {1, 2, 2, 1, 1}}};
    for (const Case& c : cases) {
        SyntheticRom rom = states_rom();
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x050448);
        h.ram.w16(own + 0x30, 0x0044);
        h.ram.w8(own + 0x32, c.counter);
        h.ram.w8(own + slot::hit_points, c.lifetime);
        int ended = 0;
        for (int n = 1; n <= 600 && ended == 0; ++n) {
            run();
            if (size_t(n) <= c.lists.size()) {
                EXPECT_EQ(shown_lo(0x44), c.lists[n - 1]) << int(c.lifetime) << " run " << n;
            }
            if (h.ram.r16(own + slot::handler_id) == 0) ended = n;
        }
        EXPECT_EQ(ended, c.ends_on) << int(c.counter) << " " << int(c.lifetime);
    }
}

TEST_F(ControllerColourTest, TheStateBlinkerHandsOverToItsChildWithTheStateOfItsOffset) {
    SyntheticRom rom = states_rom();
    rom.put16(0x050580 + 2, 0x4021).put16(0x05058C + 2, 0x8021).put16(0x050542 + 2, 0x0123);
    RoutineHarness h(rom);
    place_controller(rom, h.ram, 0x0504B0, 0x94);
    run();
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0) << "lifetime 0, counter 1: out at once";
    EXPECT_EQ(shown_lo(0x21), 2u) << "the group is left as on the set runs";
    uint32_t child = last_pool_slot(pool_count);
    EXPECT_EQ(h.ram.r16(child + slot::state), 0x0123);
    EXPECT_NE(h.ram.r8(child + slot::sprite_attr) & 0x40, 0);
}

TEST_F(ControllerColourTest, AChaseWithBit15InItsFourthWordRunsThreeSteps) {
    SyntheticRom rom = states_rom();
    plant_state(rom, table, 0x80, 0x050662);
    plant_state(rom, table, 0x84, 0x050694);
    plant_state(rom, table, 0x88, 0x0506C2);
    plant_state(rom, table, 0x8C, 0x0506FE);
    plant_state(rom, table, 0x10, 0x050622);
    RoutineHarness h(rom);
    place(h.ram, own, controller_type, 0x10);
    run();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x80);
    h.ram.w16(own + 0x36, 0x80E5);
    std::vector<uint16_t> states;
    for (int n = 0; n < 8; ++n) {
        run();
        states.push_back(h.ram.r16(own + slot::state));
    }
    EXPECT_EQ(states, (std::vector<uint16_t>{0x84, 0x84, 0x88, 0x88, 0x80, 0x80, 0x84, 0x84}));
    EXPECT_EQ(shown_hi(0xC0), 2u) << "G1 lit at the step of 0x80";
    EXPECT_EQ(shown_hi(0xE5), 1u) << "the low 12 bits of G4 back to list 1";
}

// Without bit 15 in G4 the chase runs its fourth step: G4 lit, G3 back to list 1, state 0x80.
TEST_F(ControllerColourTest, TheChasesFourthStepLightsG4AndGoesBackToTheFirst) {
    SyntheticRom rom = states_rom();
    RoutineHarness h(rom);
    place_controller(rom, h.ram, 0x0506FE, 0x8C);
    h.ram.w16(own + 0x34, 0x00C1);
    h.ram.w16(own + 0x36, 0x00D2);
    run();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x80);
    EXPECT_EQ(h.ram.r16(own + 0x38), 1);
    EXPECT_EQ(shown_hi(0xD2), 2u) << "G4 lit";
    EXPECT_EQ(shown_hi(0xC1), 1u) << "G3 back";
}

// Both cycles load the pair at the index from their own two tables, through the low bank.
TEST_F(ControllerColourTest, EachCycleLoadsThePairOfItsOwnTables) {
    const struct {
        uint32_t routine, first, second;
    } cases[] = {{0x04F88E, 0x04F8D4, 0x04F8E4}, {0x04F912, 0x04F958, 0x04F968}};
    for (const auto& c : cases) {
        SyntheticRom rom = states_rom();
        rom.put16(c.first + 4, 0x4031).put16(c.second + 4, 0x8032);
        RoutineHarness h(rom);
        place_controller(rom, h.ram, c.routine);
        h.ram.w16(own + 0x32, 4);
        run();
        EXPECT_EQ(shown_lo(0x31), 1u) << std::hex << c.routine;
        EXPECT_EQ(shown_lo(0x32), 2u) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + 0x32), 6) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + 0x30), 1) << std::hex << c.routine;
    }
}

// The fixed pair: groups 0x40AA and 0x40B0 through the high bank, then the next state.
TEST_F(ControllerColourTest, TheFixedPairLoadsItsTwoGroupsAndMovesOn) {
    SyntheticRom rom = states_rom();
    RoutineHarness h(rom);
    place_controller(rom, h.ram, 0x0503BC);
    run();
    EXPECT_EQ(shown_hi(0xAA), 1u);
    EXPECT_EQ(shown_hi(0xB0), 1u);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
}

// The endless blinker: list 2 of the groups 0x47 and 0x4A on the runs whose new counter has
// bit 1 set, list 1 on the others; it never ends.
TEST_F(ControllerColourTest, TheFixedBlinkerShowsListTwoOnTwoRunsOfFour) {
    SyntheticRom rom = states_rom();
    RoutineHarness h(rom);
    place_controller(rom, h.ram, 0x050418);
    std::vector<uint32_t> lists;
    for (int n = 0; n < 8; ++n) {
        run();
        EXPECT_EQ(shown_lo(0x4A), shown_lo(0x47)) << n;
        lists.push_back(shown_lo(0x47));
    }
    EXPECT_EQ(lists, (std::vector<uint32_t>{1, 2, 2, 1, 1, 2, 2, 1}));
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), controller_type);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
}

TEST_F(ControllerColourTest, TheCycleEnteredWithCountdownThreeStepsOnItsFourthRun) {
    SyntheticRom rom = states_rom();
    RoutineHarness h(rom);
    place_controller(rom, h.ram, 0x04F88E);
    h.ram.w16(own + 0x30, 3);
    h.ram.w16(own + 0x32, 10);
    std::vector<uint16_t> index;
    for (int n = 0; n < 6; ++n) {
        run();
        index.push_back(h.ram.r16(own + 0x32));
    }
    EXPECT_EQ(index, (std::vector<uint16_t>{10, 10, 10, 0, 0, 2}));
}

} // namespace

namespace {

// The time of apply_palette_group_lo for `word` on this board, taken by that service alone.
uint64_t palette_lo_time(RoutineHarness& h, uint16_t word) {
    h.mark();
    apply_palette_group_lo(word);
    return h.cycles();
}

// The three blinkers, called as their state routines, each path written out: addq.b #1,$32(a0)
// 16; btst #1,$32(a0) 16; beq.s to the arm of a clear bit (10 taken, 8 not); each group through
// its jsr apply_palette_group_lo 20 (move.w #group,d0 8 before it where the group is an
// immediate), the service's own time taken alone on the same board; each arm ends in its own
// rts 16. The timed blinker reads move.w $30(a0),d0 12 first and puts in ori.w #$8000 or
// #$4000,d0 8; its set arm ends subq.b #1,$11(a0) 16, its clear arm the same with bcc.s taken 10
// (the lifetime not out).
TEST_F(ControllerColourTest, EachBlinkerBranchesOnBit1OfItsNewCountAndEachArmReturns) {
    struct Case {
        uint32_t routine;
        uint8_t counter; // before the call
        std::vector<uint16_t> words;
        uint32_t own_time;
    };
    const Case cases[] = {
        {0x050418, 1, {0x8047, 0x804A}, 16 + 16 + 8 + 2 * (8 + 20) + 16},
        {0x050418, 0, {0x4047, 0x404A}, 16 + 16 + 10 + 2 * (8 + 20) + 16},
        {0x050448, 1, {0x8044}, 12 + 16 + 16 + 8 + 8 + 20 + 16 + 16},
        {0x050448, 0, {0x4044}, 12 + 16 + 16 + 10 + 8 + 20 + 16 + 10 + 16},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        SyntheticRom rom = states_rom();
        RoutineHarness h(rom);
        place_controller(rom, h.ram, c.routine);
        uint64_t palette = 0;
        for (uint16_t w : c.words) palette += palette_lo_time(h, w);
        h.ram.w16(own + 0x30, 0x0044);
        h.ram.w8(own + 0x32, c.counter);
        h.ram.w8(own + slot::hit_points, 5);
        const M68kThunk routine = m68k_registry_lookup(c.routine);
        ASSERT_NE(routine, nullptr);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        routine(r);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << int(c.counter));
        EXPECT_EQ(h.cycles(), c.own_time + palette);
        EXPECT_EQ(shown_lo(c.words[0] & 0xFF), c.words[0] & 0x8000 ? 2u : 1u);
        EXPECT_EQ(h.ram.r8(own + 0x32), c.counter + 1);
    }
}

// The state blinker on a run whose new count has bit 1 set, called as its routine:
// move.w $20(a0),d1 12; move.w d1,d2 4; subi.b #$90,d1 8; lsr.b #1,d1 8; addq.b #1,$32(a0) 16;
// btst #1,$32(a0) 16; beq.s not taken 8; lea $05058C,a1 12; move.w 0(a1,d1.w),d0 14;
// cmpi.w #$A0,d2 8; bcs.s to the lo call (taken 10) or not taken 8, jsr apply_palette_group_hi
// 20 and bra.s 10 over the lo call; the service's time taken alone on the same board;
// subq.b #1,$11(a0) 16; rts 16.
TEST_F(ControllerColourTest, TheStateBlinkersHiCallJumpsOverItsLoCall) {
    struct Case {
        uint16_t state;
        bool hi;
        uint32_t own_time;
    };
    const Case cases[] = {
        {0x94, false, 12 + 4 + 8 + 8 + 16 + 16 + 8 + 12 + 14 + 8 + 10 + 20 + 16 + 16},
        {0xA0, true, 12 + 4 + 8 + 8 + 16 + 16 + 8 + 12 + 14 + 8 + 8 + 20 + 10 + 16 + 16},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        SyntheticRom rom = states_rom();
        const uint32_t k = (c.state - 0x90) >> 1;
        rom.put16(0x05058C + k, 0x8021);
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x0504B0, c.state);
        h.mark();
        if (c.hi) apply_palette_group_hi(0x8021);
        else apply_palette_group_lo(0x8021);
        const uint64_t palette = h.cycles();
        h.ram.w8(own + 0x32, 1);
        h.ram.w8(own + slot::hit_points, 5);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        m68k_registry_lookup(0x0504B0)(r);
        EXPECT_EQ(h.cycles(), c.own_time + palette) << std::hex << c.state;
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), 4);
    }
}

} // namespace
