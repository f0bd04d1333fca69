// The layer boss's body: the movement step's phases and limits, the guns' turn and bursts, the
// cannon's player test, and a few of the controller's pattern states.
#include "game/playfield/playfield.h"
#include "game/players/player_record.h"
#include "tests/game/types/t032e7c/fixture.h"

using namespace t032e7c_test;

namespace {

// Slots are 0x60 bytes apart, and the tests count on this order: place() stores entries 0 to 6 in
// the controller's part pointers, and later tests name parts by index alone. Reordering the array
// therefore changes what parts[1], parts[5] or parts[6] means throughout the file.
constexpr uint32_t parts[7] = {0xFEE360, 0xFEE3C0, 0xFEE420, 0xFEE480,
                               0xFEE4E0, 0xFEE540, 0xFEE5A0};
// parts: 0x2AA0, hit part, 0x2AC0, gun 1, gun 2, side 1, side 2
constexpr uint32_t cannon = parts[1];
constexpr uint32_t gun_1 = parts[3];
constexpr uint32_t gun_2 = parts[4];

// Each test builds a new Body for the ROM, opens a RoutineHarness on it and then calls place() to
// fill the RAM. Values that a test plants itself, such as another controller state, must come
// after place(), which would overwrite them.
struct Body {
    SyntheticRom rom;
    Body() {
        put_boss_tables(rom);
        put_children(rom, 16);
        put_sound_table(rom);
        // This is the state table entry for 0x60, the state that place() gives the controller. The
        // step tests stay in that state, while the pattern tests replace it with 20, 24 or 40.
        for (uint32_t state : {0x60}) put_longs(rom, 0x032E18 + state, {0x0F0000});
    }
    void place(RamView ram) const {
        ram.w16(own + slot::handler_id, 0x40);
        ram.w16(own + slot::state, 0x60);
        ram.w16(layer_boss_state, 0x40); // the ending machine idle
        ram.w32(layer_boss_slot, own);
        ram.w32(own + 0x38, parts[0]);
        ram.w32(layer_boss_hit_part, parts[1]);
        ram.w32(own + 0x40, parts[2]);
        ram.w32(layer_boss_gun_1, parts[3]);
        ram.w32(layer_boss_gun_2, parts[4]);
        ram.w32(layer_boss_side_1, parts[5]);
        ram.w32(layer_boss_side_2, parts[6]);
        // Positions are 16.16 fixed point, so this is x 0x400, and the word at slot::x is the
        // whole part. The controller starts midway between the limits set below, so a test that
        // doesn't plant a position is 0x100 away from every limit.
        ram.w32(own + slot::x, 0x04000000);
        ram.w32(own + slot::y, 0x06000000);
        // The parts stand away from the controller, at 0x100, 0x200, so a step that copied the
        // controller's position to them instead of adding the velocity would show.
        for (uint32_t p : parts) {
            ram.w16(p + slot::handler_id, 0x48);
            ram.w32(p + slot::x, 0x01000000);
            ram.w32(p + slot::y, 0x02000000);
        }
        ram.w16(layer_boss_min_x, 0x300);
        ram.w16(layer_boss_max_x, 0x500);
        ram.w16(layer_boss_min_y, 0x500);
        ram.w16(layer_boss_max_y, 0x700);
    }
};

// Phase 8 is the moving phase. It adds the velocity to the controller and all seven parts, and
// subtracts it from the layer's scroll, so that the picture on layer two follows the body: x
// 0x400.0 less 0.5 is 0x3FF.8, while scroll x 0x180.0 becomes 0x180.8.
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
    // The scroll jobs take only the whole part: 0x180.8 gives 0x0180, and 0x10.0 less 2.0 gives
    // 0x000E.
    EXPECT_EQ(h.ram.r16(core::job_scroll_2_x), 0x0180);
    EXPECT_EQ(h.ram.r16(core::job_scroll_2_y), 0x000E);
    EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 8);
    EXPECT_EQ(h.ram.r16(layer_boss_last_x), 0x3FF);
    EXPECT_EQ(h.ram.r16(layer_boss_last_y), 0x602);
}

// Both replacement pointers are set but only bit 3 of the side flags is, which selects side 2's
// replacement. A pointer alone must not divert the movement: side 1 still moves its original slot,
// and the slot that isn't in use stays where it was.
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

// One frame of phase 8 from a planted position and velocity. The limits are not symmetrical: x
// 0x300 going left already stops at min_x, while x 0x500 going right still moves and only 0x501
// stops. The body can thus end a step beyond its maximum.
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
        // A limit moves the phase on to 12, clears the step index and sets one bit: 0 for min y, 1
        // for max y, 2 for min x, 3 for max x. The index is planted as 5 so that its clearing
        // shows.
        bool ended = c.bit != 0xFF;
        EXPECT_EQ(h.ram.r16(layer_boss_step_phase), ended ? 12 : 8) << c.x << " " << c.y;
        EXPECT_EQ(h.ram.r8(layer_boss_bound_hits), ended ? 1u << c.bit : 0u) << c.x << " " << c.y;
        EXPECT_EQ(h.ram.r16(layer_boss_step_index), ended ? 0 : 5);
        // In the first case the x limit is hit while dy is 1.0, and y must stay too: the test
        // comes before the whole move, not before each axis.
        EXPECT_EQ(h.ram.r16(own + slot::y), c.y_moved ? c.y + 1 : c.y) << c.x << " " << c.y;
    }
}

// The word at +0x40 of the cannon is 0xFFFF while it fires, as the cannon's player test below sets
// it. The step then ends in phase 12 like one at a limit, but with no bound bit, and the body
// doesn't move in that frame.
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
    // Each gun gets a different leftover, so the loop below proves that +0x40 and +0x4A are both
    // cleared, one on each gun. State 4 is the waiting state, and phase 0 lets the next step
    // begin.
    h.ram.w16(gun_2 + 0x40, 3);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 0);
    for (uint32_t g : {gun_1, gun_2}) {
        EXPECT_EQ(h.ram.r16(g + slot::state), 4);
        EXPECT_EQ(h.ram.r16(g + 0x40), 0);
        EXPECT_EQ(h.ram.r16(g + 0x4A), 0);
    }
}

// Phase 0 hands the step number to the guns at +0x40 and goes to phase 4, which holds until both
// bytes of the ready word are 0xFF. Gun type 0x0341C8 reports with 0x00FF. Leaving phase 4 clears
// the word, so an old report can't release a later step.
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
    // Gun 2 isn't wrecked, yet it keeps 9 instead of taking 3: with gun 1 at state 32 the new step
    // reaches neither gun, and the ready word keeps its value too.
    EXPECT_EQ(h.ram.r16(gun_2 + 0x40), 9);
    EXPECT_EQ(h.ram.r16(layer_boss_guns_ready), 0x00FF);
}

// The gun of type 0x0341C8 with its state table in order (0 init ... 16 wreck, 20 nothing).
SyntheticRom gun_rom() {
    // Both gun types get a table here, so one ROM serves the tests that run either handler. States
    // are byte offsets into six longs, and the last two routines, 16 and 20, are shared by the
    // types.
    SyntheticRom rom;
    put_children(rom, 16);
    put_longs(rom, 0x0341A0, {0x0341DA, 0x0341EA, 0x03420E, 0x034294, 0x0340C2, 0x0340E4});
    put_longs(rom, 0x033F6E, {0x033FA4, 0x033FB8, 0x033FE0, 0x03406A, 0x0340C2, 0x0340E4});
    for (uint32_t i = 0; i < 10; ++i) {
        put_longs(rom, 0x0342EC + 4 * i, {0x0B0000 + 0x10 * i});
        put_longs(rom, 0x0340E6 + 4 * i, {0x0B0000 + 0x10 * i});
        // Each of the ten steps has its own list of three words, with the step in the high byte
        // and the frame in the low one: step 3 holds 0x300, 0x301, 0x302.
        for (uint32_t f = 0; f < 3; ++f) rom.put16(0x0B0000 + 0x10 * i + 2 * f, uint16_t(0x100 * i + f));
    }
    return rom;
}

// A gun that never reports ends up swinging between two headings, and rest is the upper of the
// two.
struct TurnCase {
    uint8_t heading;
    uint16_t target;
    int reports; // frame of the report, 0 for never (within 40 frames)
    uint8_t rest;
};

// The heading is compared before it is turned, so arrival is reported one frame later: from 0x40
// to 0x30 takes eight turns of 2, and the ninth frame reports. An odd distance never matches:
// toward 0x45 the gun goes on between 0x44 and 0x46. Targets 0x70 and 0x10 lie outside the range,
// so the gun stays about 0x60 or 0x20 without a report.
TEST_F(LayerBossTest, GunTurnsByTwoWithinItsRangeAndReportsOnlyOnAnExactHeading) {
    const TurnCase cases[] = {
        {0x22, 0x20, 2, 0x20}, {0x40, 0x40, 1, 0x40}, {0x5E, 0x70, 0, 0x60},
        {0x40, 0x45, 0, 0x46}, {0x40, 0x30, 9, 0x30}, {0x21, 0x10, 0, 0x20},
    };
    for (const TurnCase& c : cases) {
        SyntheticRom rom = gun_rom();
        RoutineHarness h(rom);
        h.ram.w16(own + slot::handler_id, 0x48);
        h.ram.w16(own + slot::state, 8);
        h.ram.w8(own + slot::heading, c.heading);
        h.ram.w16(own + 0x42, c.target);
        int reported = 0;
        uint8_t heading = c.heading;
        for (int f = 1; f <= 40 && !reported; ++f) {
            run<layer_boss_companion_0341C8_update>(own);
            if (h.ram.r16(own + slot::state) == 12) reported = f;
            heading = h.ram.r8(own + slot::heading);
        }
        EXPECT_EQ(reported, c.reports) << int(c.heading) << " " << c.target;
        if (c.reports == 0) {
            // A heading that passes over the target swings about it.
            EXPECT_TRUE(heading == c.rest || heading == uint8_t(c.rest - 2)) << int(heading);
        } else {
            EXPECT_EQ(heading, c.rest);
            EXPECT_EQ(h.ram.r16(layer_boss_guns_ready), 0x00FF);
        }
    }
}

// Only the gun is run, so the shots of the first burst still stand where they were spawned and
// their positions can be read at the end. Five bursts of two need 10 of the 16 slots; a smaller
// pool would lose shots.
TEST_F(LayerBossTest, GunFiresFiveBurstsOfTwoShotsNineFramesApart) {
    for (bool second_type : {false, true}) {
        SyntheticRom rom = gun_rom();
        // Entry e of the muzzle table holds the offsets x = e and y = 0x100 + e, so a shot's
        // position tells which entry it used.
        for (uint32_t e = 0; e < 64; ++e) rom.put16(0x034760 + 4 * e, uint16_t(e)).put16(0x034762 + 4 * e, uint16_t(0x100 + e));
        RoutineHarness h(rom);
        h.ram.w16(own + slot::handler_id, 0x48);
        h.ram.w16(own + slot::state, 12);
        h.ram.w16(own + 0x40, 3);      // step 3
        h.ram.w16(own + 0x32, 1);      // frame 1: the first burst in the 4th frame
        h.ram.w16(own + slot::x, 0x200);
        h.ram.w16(own + slot::y, 0x300);
        std::vector<int> bursts;
        for (int f = 1; f <= 60; ++f) {
            uint32_t n = children(16);
            if (second_type) run<layer_boss_companion_033F96_update>(own);
            else run<layer_boss_companion_0341C8_update>(own);
            if (children(16) != n) {
                EXPECT_EQ(children(16) - n, 2u) << f;
                bursts.push_back(f);
            }
        }
        EXPECT_EQ(bursts, (std::vector<int>{4, 13, 22, 31, 40}));
        // The entry is the step plus a base by type, and the second shot's is 16 further on. For
        // step 3 the first type uses entries 35 and 51, the other 3 and 19. Entry 35 puts the
        // first shot at x 0x223, y 0x423.
        uint16_t base = second_type ? 0 : 32;
        uint32_t shot_1 = pool_slot(15), shot_2 = pool_slot(14);
        EXPECT_EQ(h.ram.r16(shot_1 + slot::x), 0x200 + 3 + base);
        EXPECT_EQ(h.ram.r16(shot_1 + slot::y), 0x300 + 0x100 + 3 + base);
        EXPECT_EQ(h.ram.r16(shot_2 + slot::x), 0x200 + 3 + base + 16);
    }
}

// The wreck routine is common to both types, but the draw key is not: one type goes on taking it
// from y, the other has the fixed 0x0FFF. The two blasts stand 8 above and 8 below the gun.
TEST_F(LayerBossTest, WreckedGunsKeepTheirDrawKeyAsTheirTypeDoes) {
    for (bool second_type : {false, true}) {
        SyntheticRom rom = gun_rom();
        RoutineHarness h(rom);
        h.ram.w16(own + slot::handler_id, 0x48);
        h.ram.w16(own + slot::state, 16);
        h.ram.w16(own + slot::y, 0x0345);
        if (second_type) run<layer_boss_companion_033F96_update>(own);
        else run<layer_boss_companion_0341C8_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 36);
        EXPECT_EQ(children(16, 0x3AD0), 2u);
        EXPECT_EQ(h.ram.r16(pool_slot(0) + slot::y), 0x0345 - 8);
        EXPECT_EQ(h.ram.r16(pool_slot(1) + slot::y), 0x0345 + 8);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), second_type ? 0x0FFF : 0x0345);
    }
}

// The accepted window is dx from -7 to 8 and dy of -0x60 or less, y growing downward. The cases
// stand on both sides of each edge.
struct PlayerCase {
    int16_t dx, dy; // player position minus the cannon's
    bool fires;
};

TEST_F(LayerBossTest, CannonFiresForAPlayerInLineAtLeast0x60Above) {
    const PlayerCase cases[] = {
        {0, -0x60, true}, {0, -0x5F, false}, {-8, -0x80, false}, {-7, -0x80, true},
        {8, -0x80, true}, {9, -0x80, false}, {0, 0x10, false},
    };
    for (const PlayerCase& c : cases) {
        Body b;
        RoutineHarness h(b.rom);
        b.place(h.ram);
        h.ram.w16(cannon + slot::state, 12);
        h.ram.w16(cannon + slot::x, 0x400);
        h.ram.w16(cannon + slot::y, 0x600);
        h.ram.w16(layer_boss_rest_timer, 0xFFFF);
        // With player 1 inactive, the cannon has to find its target in the second player slot,
        // 0x60 after the first.
        h.ram.w8(players::active_players_mask, 0x02); // player 2 only
        h.ram.w16(player_slots + 0x60 + slot::x, uint16_t(0x400 + c.dx));
        h.ram.w16(player_slots + 0x60 + slot::y, uint16_t(0x600 + c.dy));
        run<layer_boss_companion_0343C6_update>(cannon);
        EXPECT_EQ(h.ram.r16(cannon + slot::state), c.fires ? 0x1C : 12) << c.dx << " " << c.dy;
        EXPECT_EQ(h.ram.r16(cannon + 0x40), c.fires ? 0xFFFF : 0) << c.dx << " " << c.dy;
        EXPECT_EQ(h.ram.r16(cannon + 0x46), c.fires ? 64 : 0xFFFF) << c.dx << " " << c.dy;
    }
}

// A count of 16 at +0x44 gives the shot in frame 17, as zero is still waited through. The shot
// goes up at 4.0 a frame, and its follower holds the shot's slot at +0x4C. Firing also reloads the
// rest timer.
TEST_F(LayerBossTest, CannonChargesSeventeenFramesThenFiresRecoilsAndReturns) {
    Body b;
    RoutineHarness h(b.rom);
    b.place(h.ram);
    start_game(h.ram);
    h.ram.w16(cannon + slot::state, 0x1C);
    h.ram.w16(cannon + 0x44, 16);
    // The cannon reaches its neighbours through these pointers: the 0x2AA0 part recoils with it,
    // and the 0x2AC0 part, which stays at y 0x200, is the mark the recoil is measured from.
    h.ram.w32(cannon + 0x48, parts[0]);
    h.ram.w32(cannon + 0x4C, parts[2]);
    h.ram.w16(layer_boss_rest_reload, 77);
    int fired = 0;
    for (int f = 1; f <= 20 && !fired; ++f) {
        run<layer_boss_companion_0343C6_update>(cannon);
        if (h.ram.r16(cannon + slot::state) == 16) fired = f;
    }
    EXPECT_EQ(fired, 17);
    uint32_t shot = pool_slot(15), follower = pool_slot(14);
    EXPECT_EQ(h.ram.r16(shot + slot::sprite_code), 0x2C40);
    EXPECT_EQ(h.ram.r32(shot + slot::vel_y), 0xFFFC0000u);
    EXPECT_EQ(h.ram.r8(shot + slot::sprite_attr), 0x55);
    EXPECT_EQ(h.ram.r32(follower + 0x4C), shot);
    EXPECT_EQ(h.ram.r8(follower + slot::owner_players), 0x0C);
    EXPECT_EQ(h.ram.r32(layer_boss_companion_0343C6_child), follower);
    EXPECT_EQ(h.ram.r16(layer_boss_rest_timer), 77);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x47});
    // Recoil: 4.0 a frame until 24.0 below the 0x2AC0 part (state 16 -> 20 in the 6th frame).
    h.ram.w16(cannon + slot::state, 16);
    int frames = 0;
    while (h.ram.r16(cannon + slot::state) == 16 && frames < 20) {
        run<layer_boss_companion_0343C6_update>(cannon);
        ++frames;
    }
    // The state table has recoil at 16 and return at 20 in this ROM.
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(h.ram.r16(cannon + slot::y), 0x200 + 24);
    EXPECT_EQ(h.ram.r16(parts[0] + slot::y), 0x200 + 24);
    frames = 0;
    while (h.ram.r16(cannon + slot::state) == 20 && frames < 40) {
        run<layer_boss_companion_0343C6_update>(cannon);
        ++frames;
    }
    EXPECT_EQ(frames, 25);
    EXPECT_EQ(h.ram.r32(cannon + slot::y), 0x02000000u);
    EXPECT_EQ(h.ram.r16(cannon + slot::state), 12);
    // Clearing +0x40 ends the firing mark that stops the body's steps, and state 12 lets the
    // cannon look for a player again.
    EXPECT_EQ(h.ram.r16(cannon + 0x40), 0);
}

// The controller already stands at the view centre, so a single frame acts: it leaves state 20,
// loads the count of 32 that state 24 runs down, and resets the step index.
TEST_F(LayerBossTest, WaitCentreActsAtTheCentreAndSweepsPreferTheTimeOut) {
    Body b;
    RoutineHarness h(b.rom);
    b.place(h.ram);
    h.ram.w16(cam::view_centre_x, 0x400);
    h.ram.w16(own + slot::state, 20); // wait_centre
    h.ram.w16(layer_boss_step_phase, 8);
    h.ram.w16(layer_boss_step_index, 10);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 24);
    EXPECT_EQ(h.ram.r16(own + 0x4E), 32);
    EXPECT_EQ(h.ram.r16(layer_boss_step_index), 0);
    // Sweep A 1 (state 40) with the time-out and bit 3: the time-out wins, the bit stays.
    h.ram.w16(own + slot::state, 40);
    h.ram.w16(layer_boss_step_phase, 16);
    h.ram.w16(layer_boss_step_frames, 191);
    h.ram.w8(layer_boss_bound_hits, 0x08);
    // 191 + the frame tail's count: the test sees 191 in this frame.
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 44) << "bit 3: step 10";
    EXPECT_EQ(h.ram.r16(layer_boss_step_index), 10);
    h.ram.w16(own + slot::state, 40);
    // The time-out begins at 192. With 191 above, the max x bit chose state 44; here the same bit
    // is set again, but the time-out is tested first and leads to 48.
    h.ram.w16(layer_boss_step_frames, 192);
    h.ram.w8(layer_boss_bound_hits, 0x08);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 48);
}

// After the centre, +0x4E counts down to zero: a count of N starts the parts in the N-th frame,
// when the count less one is 0 or less as a signed word. A count of 0x8000 less one is 0x7FFF,
// which is above 0: that count runs down through the whole positive range first.
TEST_F(LayerBossTest, BodyPiecesStartWhenTheEntranceCountReachesZero) {
    struct Case {
        uint16_t count;
        int acting_frame;
    } cases[] = {{32, 32}, {2, 2}, {1, 1}, {0, 1}, {0xFFFF, 1}, {0x8001, 1}, {0x8000, 0x8000}};
    // The checks run on every frame up to the acting one, so an early start fails as well as a
    // late one. They are ASSERTs because the 0x8000 case runs 32768 frames, and one wrong frame
    // would otherwise repeat its failure thousands of times.
    for (const Case& c : cases) {
        Body b;
        RoutineHarness h(b.rom);
        b.place(h.ram);
        h.ram.w16(own + slot::state, 24); // start_parts
        h.ram.w16(own + 0x4E, c.count);
        h.ram.w16(layer_boss_pattern_timer, 0);
        for (uint32_t p : {parts[1], parts[5], parts[6]}) h.ram.w16(p + slot::state, 0);
        for (int frame = 1; frame <= c.acting_frame; ++frame) {
            run<layer_boss_update>(own);
            bool acted = frame == c.acting_frame;
            ASSERT_EQ(h.ram.r16(own + slot::state), acted ? 28 : 24) << c.count << " frame " << frame;
            ASSERT_EQ(h.ram.r16(own + 0x4E), uint16_t(c.count - frame)) << c.count;
            // The cannon and the two side parts start together in state 12, in the same frame that
            // sets the pattern timer to 640.
            for (uint32_t p : {parts[1], parts[5], parts[6]})
                ASSERT_EQ(h.ram.r16(p + slot::state), acted ? 12 : 0) << c.count << " frame " << frame;
            ASSERT_EQ(h.ram.r16(layer_boss_pattern_timer), acted ? 640 : 0) << c.count;
        }
    }
}

} // namespace
