// The player carriers: the drop, the descent's stop and script step, and the exits.
#include "tests/game/types/t04ccca/carrier_fixture.h"

using namespace carrier_test;

namespace {

class PlayerCarrierTest : public BoardHooksTest {};

// A carrier of `handler` at own carrying player slot 0 with the given step.
void place_carrier(RamView ram, uint16_t state, uint32_t step) {
    // The tests call the update routine directly, so one id serves for all the carriers. It has to
    // be non-zero, because a handler id of 0 is how the tests recognise a freed slot.
    place(ram, own, 0x0140, state);
    place(ram, player, 0x0004);
    ram.w32(own + slot::link, player);
    // The step is signed 16.16 fixed point, added to the player's position on each carrying run:
    // 0x00040000 is 4 pixels forward and 0xFFFC0000 is 4 pixels back.
    ram.w32(own + 0x44, step);
}

// The two carriers that carry the player to a place: pinned on their line, stepped, and on
// arrival handed to the player's state 0x44 with its input word, a sound and the effect; a
// step that does not reach the end point leaves both carrying.
TEST_F(PlayerCarrierTest, EachCarryHandsThePlayerOverOnArrivalOnly) {
    // along_x tells which coordinate the step moves; the other one is pinned to a fixed line. Each
    // carrier has one row that arrives in a single run and one with step 0 that stays where it is.
    const struct {
        void (*handler)(M68kRegs&);
        uint32_t table, routine;
        bool along_x;
        uint32_t step;
        bool arrives;
        uint16_t input;
    } cases[] = {
        {object_050D1A_update, 0x050D12, 0x050D28, false, 0x00040000, true, 0x6D},
        {object_050D1A_update, 0x050D12, 0x050D28, false, 0, false, 0x6D},
        {object_05121E_update, 0x051216, 0x05122C, true, 0xFFFC0000, true, 0x10D},
        {object_05121E_update, 0x051216, 0x05122C, true, 0, false, 0x10D},
    };
    for (const auto& c : cases) {
        SyntheticRom rom = family_rom();
        // The update finds its routine through a state table in the ROM, so the entry for the
        // state under test has to be planted before the carrier runs.
        plant_state(rom, c.table, 0, c.routine);
        RoutineHarness h(rom);
        start_game(h.ram);
        place_carrier(h.ram, 0, c.step);
        h.ram.w16(own + slot::y, 500);
        h.ram.w16(camera::camera_x, 1000);
        // Both start points lie within one step of the end: 980 - 4 = 976 arrives along x, and 498
        // + 4 = 502 arrives along y. The position is not pulled back, so 502 is also the final y.
        h.ram.w16(player + slot::x, 980);
        h.ram.w16(player + slot::y, 498);
        // Both speeds start non-zero so that the checks can see them cleared. That happens on
        // every carrying run, not just on arrival, because the carrier moves the player by its own
        // step.
        h.ram.w32(player + slot::vel_x, 0x00011000);
        h.ram.w32(player + slot::vel_y, 0x00022000);
        run_on(c.handler, own);
        std::string what = std::to_string(c.routine) + "/" + std::to_string(c.step);
        EXPECT_EQ(h.ram.r32(player + slot::vel_x), 0u) << what;
        EXPECT_EQ(h.ram.r32(player + slot::vel_y), 0u) << what;
        // The pinned coordinate, x 1676 or y 1462, is written whether or not the carry arrives, so
        // it doesn't depend on arrives here.
        EXPECT_EQ(h.ram.r16(player + slot::x), c.along_x ? (c.arrives ? 976 : 980) : 1676);
        EXPECT_EQ(h.ram.r16(player + slot::y), c.along_x ? 1462 : (c.arrives ? 502 : 498));
        EXPECT_EQ(h.ram.r16(own + slot::state), c.arrives ? 4 : 0) << what;
        // Arrival loads the count that the exit state runs down; the exit test below starts from
        // this same 0x40.
        EXPECT_EQ(h.ram.r16(own + 0x30), c.arrives ? 0x40 : 0) << what;
        EXPECT_EQ(h.ram.r16(player + slot::state), c.arrives ? 0x44 : 0) << what;
        EXPECT_EQ(h.ram.r8(player + slot::hit_points), c.arrives ? 0x20 : 0) << what;
        EXPECT_EQ(h.ram.r16(player + 0x30), c.arrives ? c.input : 0) << what;
        EXPECT_EQ(children(pool_count, 0x2CF0), c.arrives ? 1u : 0u) << what;
        EXPECT_EQ(sounds(), c.arrives ? std::vector<uint8_t>{0x62} : std::vector<uint8_t>{});
    }
}

// The carrier along x frees itself once its player's slot is free.
TEST_F(PlayerCarrierTest, TheCarrierAlongXEndsWhenItsPlayerIsGone) {
    for (uint16_t player_id : {uint16_t(0), uint16_t(4)}) {
        SyntheticRom rom = family_rom();
        plant_state(rom, 0x051216, 0, 0x05122C);
        RoutineHarness h(rom);
        place_carrier(h.ram, 0, 0);
        h.ram.w16(camera::camera_x, 1000);
        h.ram.w16(player + slot::x, 980);
        h.ram.w16(player + slot::handler_id, player_id);
        run_on(object_05121E_update, own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), player_id == 0 ? 0 : 0x0140) << player_id;
        // The y of an empty slot stays 0: the carrier looks for its player before it pins the line
        // at 1462, so it doesn't write into a slot that may be given to another object.
        EXPECT_EQ(h.ram.r16(player + slot::y), player_id == 0 ? 0 : 1462) << player_id;
    }
}

// The stop's gate: with the big structure's signal set the carrier goes on to its drop (state
// 8), silently; without it, it holds the player (state 0x0C) with a sound.
TEST_F(PlayerCarrierTest, TheGateDropsWhileTheSignalIsSetAndHoldsOtherwise) {
    for (uint16_t signal : {uint16_t(0xFFFF), uint16_t(0)}) {
        SyntheticRom rom = family_rom();
        plant_state(rom, 0x050EF8, 4, 0x050F4C);
        RoutineHarness h(rom);
        start_game(h.ram);
        place_carrier(h.ram, 4, 0);
        h.ram.w16(flow::big_structure_signal, signal);
        // A state that neither path sets, so the check can tell a player left alone by the drop
        // from one that the hold puts in state 0x0B.
        h.ram.w16(player + slot::state, 0x20);
        run_on(object_050F08_update, own);
        bool holds = signal == 0;
        // The player is pinned to x 4749 on both paths, before or regardless of the choice the
        // signal makes.
        EXPECT_EQ(h.ram.r16(player + slot::x), 4749) << signal;
        EXPECT_EQ(h.ram.r16(own + slot::state), holds ? 0x0C : 8) << signal;
        EXPECT_EQ(h.ram.r16(player + slot::state), holds ? 0x0B : 0x20) << signal;
        EXPECT_EQ(h.ram.r16(own + 0x30), holds ? 0x40 : 0) << signal;
        EXPECT_EQ(sounds(), holds ? std::vector<uint8_t>{0x62} : std::vector<uint8_t>{});
    }
}

TEST_F(PlayerCarrierTest, TheDropFreesTheCarrierWhenThePlayerReachesY1136) {
    SyntheticRom rom = family_rom();
    plant_state(rom, 0x050EF8, 8, 0x050F86);
    RoutineHarness h(rom);
    place_carrier(h.ram, 8, 0x00020000);
    // At 2 pixels a run the player is at 1134 after the first update, still carried, and at 1136
    // after the second, where reaching the mark exactly is enough to end the drop.
    h.ram.w16(player + slot::y, 1132);
    run_on(object_050F08_update, own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x0140);
    EXPECT_EQ(h.ram.r16(player + slot::x), 4749);
    run_on(object_050F08_update, own);
    EXPECT_EQ(h.ram.r16(player + slot::y), 1136);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
    // The player is released with the carrier's step as its own vertical speed, so the fall goes
    // on at the same rate once the carrier is gone.
    EXPECT_EQ(h.ram.r32(player + slot::vel_y), 0x00020000u);
    // The capture points set this cooldown to 0x7FFF when they take a player, and the drop
    // replaces it with a shorter one.
    EXPECT_EQ(h.ram.r16(player + slot::hit_cooldown), 0x800);
    EXPECT_NE(h.ram.r8(player + slot::flags) & 0x40, 0);
}

// A step that ends exactly on the stop at y 1116 keeps carrying; one pixel past it stops there.
TEST_F(PlayerCarrierTest, TheDescentStopsOnlyPastY1116) {
    struct Case {
        uint32_t step;
        uint16_t y, state;
    };
    // 1110 + 6 = 1116 is on the stop and the state stays 0, while 1110 + 7 = 1117 is past it and
    // is set back to 1116. Since y ends the same in both rows, only the state tells them apart.
    const Case cases[] = {{0x00060000, 1116, 0}, {0x00070000, 1116, 4}};
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        plant_state(rom, 0x050EF8, 0, 0x050F16);
        RoutineHarness h(rom);
        place_carrier(h.ram, 0, c.step);
        h.ram.w16(player + slot::y, 1110);
        run_on(object_050F08_update, own);
        EXPECT_EQ(h.ram.r16(player + slot::y), c.y) << std::hex << c.step;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << std::hex << c.step;
    }
}

TEST_F(PlayerCarrierTest, TheDescentClampsAtTheStopAndTheLastStopSetsScriptStep120Once) {
    SyntheticRom rom = family_rom();
    plant_state(rom, 0x050EF8, 0, 0x050F16);
    RoutineHarness h(rom);
    // 1110 + 10 = 1120 overshoots by 4 pixels, so the 1116 checked below can only come from the
    // clamp.
    place_carrier(h.ram, 0, 0x000A0000);
    h.ram.w16(player + slot::y, 1110);
    run_on(object_050F08_update, own);
    EXPECT_EQ(h.ram.r16(player + slot::y), 1116);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);

    // The second half moves on to the last descent, which has its own table and routine. Placing
    // the carrier again puts it back in state 0 after the first half left it in state 4.
    plant_state(rom, 0x05101E, 0, 0x051034);
    place_carrier(h.ram, 0, 0x00040000);
    // The first run reaches 1198 and leaves the script step alone. The second would reach 1202, is
    // clamped to 1200 and sets script step 120, one of the two steps at which the twins capture.
    h.ram.w16(player + slot::y, 1194);
    run_on(object_051026_update, own);
    EXPECT_EQ(h.ram.r16(flow::stage_script_step), 0);
    run_on(object_051026_update, own);
    EXPECT_EQ(h.ram.r16(player + slot::y), 1200);
    EXPECT_EQ(h.ram.r16(flow::stage_script_step), 120);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r16(own + 0x30), 0x40);
}

// The last descent arrives in the run whose step lands exactly on y 1200; a step that ends one
// pixel short keeps carrying.
TEST_F(PlayerCarrierTest, TheLastDescentArrivesOnTheRunThatLandsOnY1200) {
    struct Case {
        uint16_t from, y, state, script_step;
    };
    // Here landing exactly on the line counts as arrival, 1196 + 4 = 1200, unlike the earlier
    // descent, which has to go past 1116. A change to either compare must keep this difference.
    const Case cases[] = {{1196, 1200, 4, 120}, {1195, 1199, 0, 0}};
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        plant_state(rom, 0x05101E, 0, 0x051034);
        RoutineHarness h(rom);
        place_carrier(h.ram, 0, 0x00040000);
        h.ram.w16(player + slot::y, c.from);
        run_on(object_051026_update, own);
        EXPECT_EQ(h.ram.r16(player + slot::y), c.y) << c.from;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << c.from;
        EXPECT_EQ(h.ram.r16(flow::stage_script_step), c.script_step) << c.from;
    }
}

TEST_F(PlayerCarrierTest, EveryExitLowersThePriorityAndSetsTheHeading) {
    struct Case {
        uint32_t table, routine;
        uint16_t x, y;
        uint8_t heading;
        void (*handler)(M68kRegs&);
    };
    // The x and y are fixed places, one per exit, and don't depend on where the player was
    // carried; no position is set up for it here. The last descent alone uses heading 0x20.
    const Case cases[] = {{0x050D12, 0x050D8C, 0x6E0, 0x37D, 0x40, object_050D1A_update},
                          {0x051216, 0x05129E, 0x520, 0x5F4, 0x40, object_05121E_update},
                          {0x050EF8, 0x050FBC, 0x12E8, 0x468, 0x40, object_050F08_update},
                          {0x05101E, 0x05108E, 0x12BA, 0x4E2, 0x20, object_051026_update}};
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        plant_state(rom, c.table, 4, c.routine);
        RoutineHarness h(rom);
        place_carrier(h.ram, 4, 0);
        // The count has to pass below zero and not just reach it: 64 runs bring 0x40 down to 0
        // with the carrier still in its slot, and the 65th releases the player and frees the slot.
        h.ram.w16(own + 0x30, 0x40);
        h.ram.w8(player + slot::sprite_attr, 0x01);
        // Starts non-zero so that the check for 0 after the exit shows that the class was cleared.
        h.ram.w8(player + slot::hit_class, 0x05);
        run_on(c.handler, own, 64);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x0140) << std::hex << c.routine;
        run_on(c.handler, own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(player + slot::x), c.x) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(player + slot::y), c.y) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(player + slot::sprite_attr), 0xFE) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(player + slot::hit_class), 0) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(player + slot::heading), c.heading) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(player + slot::state), 0x56) << std::hex << c.routine;
        // All four exits send the player off at the same 3 pixels a run along x.
        EXPECT_EQ(h.ram.r32(player + slot::vel_x), 0x00030000u) << std::hex << c.routine;
    }
}

} // namespace
