// The walker's hit reaction, roaming, turning, pauses and bursts, its flight after a hit and
// its end states, each run frame by frame by the object runner.
#include "game/types/t0262a0/walker_local.h"
#include "tests/game/types/t0262a0/walker_fixture.h"

using namespace walker_test;

namespace {

// The knock state of index i is 4i, so every entry names its own state.
SyntheticRom hit_rom(uint16_t pool_count = 2) {
    SyntheticRom rom = walker_rom();
    route(rom, 0, nothing, take_hit);
    // The last entry is 4 * 63 = 252, so all 64 states fit a byte and none wraps onto another. An
    // expected state of 0x0C therefore proves that index 3 was read.
    for (uint32_t i = 0; i < 64; ++i) rom.put8(knock_state_table + i, uint8_t(4 * i));
    // The default of two slots leaves room for a walker to move in. The test of a full pool asks
    // for one slot and occupies it itself.
    put_pool(rom, knock_pool, knock_pool_first, pool_count, 0x60);
    return rom;
}

// The classes sit on the edges of the choice: 0 does nothing, 1 and 3 knock along, 4 and 0x80
// knock away. 0x80 ends up with the high classes, so the class is compared as an unsigned byte.
TEST(WalkerHit, PartnerClassChoosesNothingKnockAlongOrKnockAway) {
    enum Kind { none, along, away };
    struct Case {
        bool partner;
        uint8_t cls;
        Kind kind;
    } cases[] = {{false, 3, none}, {true, 0, none},   {true, 1, along},
                 {true, 3, along}, {true, 4, away},   {true, 0x80, away}};
    for (const Case& c : cases) {
        SyntheticRom rom = hit_rom();
        put_angle(rom, 0x40);
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0);
        h.ram.w8(own + slot::heading, 0xF0);
        // 0x22 is a marker. A hit that is taken writes the step count, so finding 0x22 again shows
        // that the reaction wrote nothing.
        h.ram.w8(own + step_count, 0x22);
        if (c.partner) put_partner(h.ram, c.cls, 0x50);
        run_frame();
        uint32_t moved = knock_pool_first;
        switch (c.kind) {
        case none:
            EXPECT_TRUE(live()) << int(c.cls);
            EXPECT_FALSE(live(moved));
            EXPECT_EQ(h.ram.r16(own + slot::state), 0);
            EXPECT_EQ(h.ram.r8(own + step_count), 0x22);
            EXPECT_TRUE(sounds().empty());
            break;
        case along:
            // A knock along moves the walker into the other pool and frees its old slot, so code
            // that runs after the hit must not go on using the old address.
            EXPECT_FALSE(live()) << int(c.cls);
            ASSERT_TRUE(live(moved)) << int(c.cls);
            EXPECT_EQ(h.ram.r16(moved + slot::state), 0x0C) << int(c.cls);
            EXPECT_EQ(h.ram.r32(moved + slot::hit_partner), partner) << "not cleared";
            break;
        case away:
            EXPECT_TRUE(live()) << int(c.cls);
            EXPECT_FALSE(live(moved));
            EXPECT_EQ(h.ram.r16(own + slot::state), 0x88) << int(c.cls);
            EXPECT_EQ(h.ram.r32(own + slot::hit_partner), partner) << "not cleared";
            break;
        }
        if (c.kind != none) {
            // The whole log is compared, so a second sound in the same frame would fail as well as
            // a missing one.
            EXPECT_EQ(sounds(), std::vector<uint8_t>{0x65}) << int(c.cls);
        }
    }
}

// Heading 0xF0 (d8 0) hit by a partner heading 0x50 (new heading 0x60, d8 3): the state is the
// byte at 0x027808 + 3; the draw r & 0x0F = 0 turns the heading to 0x5C, pose index 7.
TEST(WalkerHit, KnockAlongTakesTheHittersHeadingAndMovesIntoPool0x70) {
    // Both draws have a low nibble of 0 and must give the same heading, which shows that the upper
    // bits of the draw do not count.
    for (uint16_t r : {0x0000, 0x5670}) {
        SyntheticRom rom = hit_rom();
        RoutineHarness h(rom);
        start_game(h.ram, seed_for(r));
        put_view(h.ram);
        put_walker(h.ram, 0);
        h.ram.w8(own + slot::heading, 0xF0);
        // Flag 0x02 goes in and 0x42 comes out: the hit adds 0x40 and keeps what was already set.
        h.ram.w8(own + slot::flags, 0x02);
        h.ram.w8(own + contact_timer, 0x01);
        h.ram.w16(own + slot::flash_code, 0x1234);
        put_partner(h.ram, 2, 0x50);
        run_frame();
        // Both slots of the pool are free, and the move takes the first one. The children of a
        // burst fill their pool from the other end.
        uint32_t m = knock_pool_first;
        ASSERT_TRUE(live(m));
        EXPECT_FALSE(live());
        EXPECT_EQ(h.ram.r16(m + slot::state), 0x0C);
        EXPECT_EQ(h.ram.r8(m + slot::heading), 0x5C);
        // The pose faces against the new heading, rounded to an eighth of a circle: 0x5C + 0x80 +
        // 0x10 = 0xEC, and 0xEC >> 5 = 7. Without the rounding 0x10 it would be 6.
        EXPECT_EQ(h.ram.r16(m + slot::sprite_code), along_base + 7);
        EXPECT_EQ(h.ram.r16(m + slot::flash_code), 0);
        EXPECT_EQ(h.ram.r8(m + step_count), 0x3F);
        EXPECT_EQ(h.ram.r8(m + tick_count), 0x0F);
        EXPECT_EQ(h.ram.r16(m + slot::anim_timer), 0x0300);
        EXPECT_EQ(h.ram.r8(m + slot::flags), 0x42);
        EXPECT_EQ(h.ram.r8(m + slot::hit_class), 2);
        EXPECT_EQ(h.ram.r8(m + launch_speed), 0x70);
        EXPECT_EQ(h.ram.r8(m + slot::hit_points), 3);
        EXPECT_EQ(h.ram.r8(m + contact_timer), 0x0F);
        EXPECT_EQ(h.ram.r8(m + slot::owner_players), 0x0C);
        // velocity_from_direction(0x5C, 0x68): the uniform table, -1 pixel on both axes.
        EXPECT_EQ(h.ram.r32(m + slot::vel_x), 0xFFFF0000u);
        EXPECT_EQ(h.ram.r32(m + slot::vel_y), 0xFFFF0000u);
        // step_from_heading: 0x5C rounds to 0x60, offset 0x60: 24 and 40 pixels, doubled.
        EXPECT_EQ(h.ram.r8(m + slot::step_xy), 48);
        EXPECT_EQ(h.ram.r8(m + slot::step_xy + 1), 80);
        // The seed was r + 0x61D7 and each draw takes 0x61D7 off, so a seed equal to r means
        // exactly one draw.
        EXPECT_EQ(h.ram.r16(core::random_seed), r);
    }
}

// When the move finds no slot, the walker stays where it is but has already taken the knock state.
// Its step count is then 0 instead of the 0x3F of a successful move, while the tick count is 0x0F
// in both cases.
TEST(WalkerHit, KnockAlongWithPool0x70FullStaysWithStepCountZero) {
    SyntheticRom rom = hit_rom(1);
    RoutineHarness h(rom);
    start_game(h.ram);
    put_view(h.ram);
    put_walker(h.ram, 0);
    h.ram.w8(own + slot::heading, 0xF0);
    // A handler id other than 0 is what marks a slot as taken, so this one write fills the pool.
    h.ram.w16(knock_pool_first + slot::handler_id, child_type); // the pool's one slot in use
    put_partner(h.ram, 1, 0x50);
    run_frame();
    EXPECT_TRUE(live());
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x0C);
    EXPECT_EQ(h.ram.r8(own + step_count), 0);
    EXPECT_EQ(h.ram.r8(own + tick_count), 0x0F);
    EXPECT_EQ(h.ram.r16(knock_pool_first + slot::state), 0) << "the occupant is untouched";
}

// The partner on the walker's point: the angle is the planted 0x40, the heading 0xC8.
TEST(WalkerHit, KnockAwayTurnsOppositeTheHitterAndTruncatesThePose) {
    SyntheticRom rom = hit_rom();
    put_angle(rom, 0x40);
    RoutineHarness h(rom);
    // A known seed is planted so that the last check can tell an untouched seed from one that was
    // drawn from.
    start_game(h.ram, seed_for(0x1234));
    put_view(h.ram);
    put_walker(h.ram, 0);
    h.ram.w8(own + slot::heading, 0x10);
    h.ram.w8(own + contact_timer, 0x05);
    put_partner(h.ram, 5, 0x00, 0x0200, 0x0400, 0x04);
    run_frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x88);
    // Half a circle from the angle 0x40 is 0xC0, and the result lies 8 beyond it. The walker's old
    // heading 0x10 has no part in it.
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0xC8);
    // The pose is the heading cut to its top three bits: 0xC8 >> 5 = 6.
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), away_base + 6);
    EXPECT_EQ(h.ram.r8(own + contact_timer), 0x05) << "not written";
    EXPECT_EQ(h.ram.r8(own + step_count), 0x3F);
    EXPECT_EQ(h.ram.r16(own + slot::anim_timer), 0x0300);
    // The walker takes over the players of the partner that hit it, here the 0x04 given to
    // put_partner.
    EXPECT_EQ(h.ram.r8(own + slot::owner_players), 0x04);
    // The hit class becomes 2 although the partner's class is 5, so it is not a copy of the
    // partner's.
    EXPECT_EQ(h.ram.r8(own + slot::hit_class), 2);
    // step_from_heading: 0xC8 rounds to 0xC0: 48 and 64 pixels, doubled.
    EXPECT_EQ(h.ram.r8(own + slot::step_xy), 96);
    EXPECT_EQ(h.ram.r8(own + slot::step_xy + 1), 128);
    EXPECT_EQ(h.ram.r16(core::random_seed), seed_for(0x1234)) << "no draw";
}

// Roaming: the walk step, then the blocked test once turn_timer has run down.
TEST(WalkerRoam, BlockedTestWaitsForTheTurnTimerThenStandsFacingItsHeading) {
    struct Case {
        uint32_t routine;
        uint8_t cell;    // low byte of probe_cell
        uint8_t target;  // the heading that heading_from_velocity gives
    } cases[] = {{roam_and_aim, 0x20, 0xC4},      // kind 0: the heading reversed
                 {roam_and_approach, 0x20, 0xC4},
                 {roam_and_aim, 0x03, 0x33}};     // kind 3: its rebound table
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom({{0x10, c.routine}});
        // The pointers are 4 bytes each, so kind 3 is found at offset 12.
        rom.put32(services::heading_table_pointers + 4 * 3, 0x058000);
        // Every entry holds 0x33, so the expected target does not depend on which entry the
        // velocity selects.
        for (uint32_t i = 0; i < 64; ++i) rom.put8(0x058000 + i, 0x33);
        put_speed_code_lists(rom);
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0x10);
        // Heading and target start equal, so the roaming state has nothing to turn. The reversed
        // heading expected for kind 0 is 0x44 + 0x80 = 0xC4.
        h.ram.w8(own + slot::heading, 0x44);
        h.ram.w8(own + target_heading, 0x44);
        h.ram.w8(own + step_count, 9);
        // Five frames count the timer down to 0 and the sixth finds it there. The blocked cell is
        // present from the start but has no effect until then.
        h.ram.w8(own + turn_timer, 5);
        h.ram.w8(own + 0x1F, c.cell);
        // The mark lies at the walker's own x, so the checkpoint distance starts at 0, well short
        // of the 8 pixels that would make the walker re-aim instead.
        h.ram.w16(own + checkpoint_x, 0x0200);
        for (int frame = 1; frame <= 5; ++frame) {
            run_frame();
            ASSERT_EQ(h.ram.r16(own + slot::state), 0x10) << frame;
        }
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x30) << std::hex << c.routine;
        // The roaming state is kept aside when the walker goes to stand in state 0x30.
        EXPECT_EQ(h.ram.r16(own + saved_state), 0x10);
        EXPECT_EQ(h.ram.r8(own + turn_timer), 3);
        EXPECT_EQ(h.ram.r8(own + slot::heading), 0x44) << "kept";
        EXPECT_EQ(h.ram.r8(own + target_heading), c.target) << std::hex << c.routine;
        // The pose follows the heading that was kept, 0x44 >> 5 = 2. The new target 0xC4 would
        // give 6, so the turn itself has not begun yet.
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), stand_base + 2);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0u);
    }
}

// The view centre on the walker's point: angle_to_point_scaled gives the planted 0x40.
TEST(WalkerRoam, RoamAndAimReAimsAtTheCheckpointWithTwoDraws) {
    // The low nibble of the first draw decides the target: 0 and 3 give 0x30, 8 and 0x0F give
    // 0x40. The cases with 0xABC above the nibble show that the rest of the draw is ignored.
    struct Case {
        uint16_t r1;
        uint8_t target;
    } cases[] = {{0x0000, 0x30}, {0x000F, 0x40}, {0xABC8, 0x40}, {0xABC3, 0x30}};
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom({{0x10, roam_and_aim}});
        put_angle(rom, 0x40);
        RoutineHarness h(rom);
        start_game(h.ram, seed_for(c.r1));
        put_view(h.ram, 0x0200, 0x0400 - 160);
        put_walker(h.ram, 0x10);
        h.ram.w8(own + slot::heading, 0x44);
        h.ram.w8(own + target_heading, 0x44);
        h.ram.w8(own + turn_timer, 1);
        h.ram.w8(own + 0x1F, 0x20); // blocked, but the turn timer still runs
        // Eight pixels is the shortest distance that passes the checkpoint test, because its
        // compare rejects values below 8.
        h.ram.w16(own + checkpoint_x, 0x0200 - 8);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0xAC) << c.r1;
        EXPECT_EQ(h.ram.r8(own + target_heading), c.target) << c.r1;
        // The second draw gives the step count from its low two bits. For a first draw of 0 the
        // next is 0x9E29, which leaves 1.
        EXPECT_EQ(h.ram.r8(own + step_count), next_draw(c.r1) & 3) << c.r1;
        // The seed now holds the second draw itself, so no third one was made.
        EXPECT_EQ(h.ram.r16(core::random_seed), next_draw(c.r1));
    }
}

TEST(WalkerRoam, RoamAndApproachGoesOnRoamingOutsideTheDistanceBand) {
    // 64 and 192 count as outside just as 400 does. A change of either compare from strict to
    // inclusive would show here.
    for (uint16_t distance : {64, 192, 400}) {
        SyntheticRom rom = walker_rom({{0x10, roam_and_approach}});
        RoutineHarness h(rom);
        start_game(h.ram, seed_for(0x000D));
        put_view(h.ram);
        put_walker(h.ram, 0x10);
        h.ram.w8(own + slot::heading, 0x40);
        h.ram.w8(own + turn_timer, 1);
        h.ram.w16(own + checkpoint_x, 0x0200 - 8);
        h.ram.w8(players::active_players_mask, 1);
        h.ram.w16(0xFEC620 + slot::x, 0x0200);
        // The player shares the walker's x, so the whole distance lies along y.
        h.ram.w16(0xFEC620 + slot::y, uint16_t(0x0400 + distance));
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0xA8) << distance;
        // The draw 0x0D leaves 5 under the mask 7.
        EXPECT_EQ(h.ram.r8(own + step_count), 5) << "r1 & 7";
        EXPECT_EQ(h.ram.r16(core::random_seed), 0x000D) << "one draw";
    }
}

// Turning: cur 0x40 toward 0x80 steps 0x10 (turn table), then the remainder 0x30 (entry 0),
// then faces the target; the pose is the heading before each turn.
TEST(WalkerTurn, TurningStatesTurnThenActWhenFacing) {
    struct Case {
        uint32_t routine;
        uint16_t state;
        bool dash;
    } cases[] = {{turn_and_dash, 0xAC, true}, {turn_and_step, 8, false},
                 {turn_and_walk, 0xA8, false}};
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom({{0x10, c.routine}});
        // This is the entry read for the first gap of 0x40. The gap of 0x30 in the next frame
        // finds a 0 in the table, and a 0 makes the turn take all that is left.
        rom.put8(services::turn_table + 0x50 + 9, 0x10);
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0x10);
        h.ram.w8(own + slot::heading, 0x40);
        h.ram.w8(own + target_heading, 0x80);
        // A junk velocity is planted so that the zero expected during the turn proves that turning
        // stops the walker.
        h.ram.w32(own + slot::vel_x, 0x12345678);
        const uint8_t headings[3] = {0x50, 0x80, 0x80};
        // Poses are rounded: 0x50 + 0x10 = 0x60 gives 3, where plain truncation would give 2. The
        // third pose comes from 0x80, reached at the end of the second frame.
        const uint16_t poses[3] = {2, 3, 4};
        for (int frame = 0; frame < 3; ++frame) {
            run_frame();
            EXPECT_EQ(h.ram.r8(own + slot::heading), headings[frame]) << frame;
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), stand_base + poses[frame]) << frame;
            // The third frame faces the target and hands over, so its state and velocity depend on
            // the routine and are checked after the loop.
            if (frame < 2) {
                ASSERT_EQ(h.ram.r16(own + slot::state), 0x10) << frame;
                EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u) << frame;
            }
        }
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(own + turn_timer), c.dash ? 0x1F : 0) << std::hex << c.routine;
        // 0x80: the dash's 0x68 reads the uniform table; the walk its index table, offset 0x80.
        uint32_t vx = c.dash ? 0xFFFF0000u : c.routine == turn_and_walk ? 32u << 16 : 0u;
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), vx) << std::hex << c.routine;
        // The step is set from heading 0x80 for all three routines, even for turn_and_step, which
        // leaves the velocity at 0.
        EXPECT_EQ(h.ram.r8(own + slot::step_xy), 64) << std::hex << c.routine;
    }
}

TEST(WalkerPause, PausesCountUpToTheirLimitAndHandOver) {
    struct Case {
        uint32_t routine;
        int frames;
        uint16_t state;
    } cases[] = {
        {walker_test::pause, 7, 0xA8}, {pause_and_launch, 7, 0xBC}, {stand_and_go, 16, 0xA8}};
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom({{0x10, c.routine}});
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0x10);
        h.ram.w8(own + slot::heading, 0x43);
        h.ram.w8(own + launch_speed, 0x78); // the uniform table, doubled
        for (int frame = 1; frame < c.frames; ++frame) {
            run_frame();
            ASSERT_EQ(h.ram.r16(own + slot::state), 0x10) << frame;
        }
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << std::hex << c.routine;
        // The count goes back to 0 on leaving, so the next state can count its own frames from the
        // start.
        EXPECT_EQ(h.ram.r8(own + tick_count), 0);
        if (c.routine == pause_and_launch) {
            // Speeds are 16.16 fixed point: the uniform table's -1 pixel, doubled, is -2 pixels,
            // or 0xFFFE0000.
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0xFFFE0000u);
            EXPECT_EQ(h.ram.r8(own + slot::step_xy), 32);
        }
        if (c.routine == stand_and_go) {
            // The target is set to the present heading, so the walk begins with nothing left to
            // turn.
            EXPECT_EQ(h.ram.r8(own + target_heading), 0x43);
            EXPECT_EQ(h.ram.r8(own + slot::flags), 0x40);
            // Heading 0x43 rounds to 0x40, and the table entry there holds 16 pixels, half of the
            // 32 found for 0x80.
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), 16u << 16);
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), stand_base + 2);
        }
    }
}

// Burst records 0x3500-0x3570; 0x3530 makes children of a type whose pool holds two slots.
SyntheticRom burst_rom(uint32_t routine, uint16_t pool) {
    SyntheticRom rom = walker_rom({{0x10, routine}});
    put_child_pool(rom, pool);
    // One record for each eighth of a circle, 0x10 bytes apart. Number 3 is left out because it
    // needs a child type with a pool of its own.
    for (uint32_t d = 0; d < 8; ++d)
        if (d != 3) put_record(rom, 0x3500 + 0x10 * d);
    put_spawn_record(rom, 0x3530, 0, 0, small_child_type, 0x3530, 0, 0, 0);
    put_type(rom, small_child_type, 0, 0, 0, small_child_pool, 0);
    put_pool(rom, small_child_pool, small_pool_first, 2, 0x60);
    return rom;
}

// The direction is rounded to an eighth, which selects the record: 0x0F + 0x10 = 0x1F gives 0,
// while 0x10 + 0x10 = 0x20 gives 1 and record 0x3510. 0xF5 wraps past 0xFF and also gives 0. The
// children head along the rounded direction, then 0x10 more, then 0x10 less, with byte wrap: 0x00,
// 0x10, 0xF0.
TEST(WalkerBurst, ThreeChildrenAlongTheRoundedDirectionFromItsRecord) {
    struct Case {
        uint32_t routine;
        bool aimed;
        uint8_t direction;
        uint16_t pool;
        uint32_t record;
        std::vector<uint8_t> headings; // of the children made
        uint16_t state;
    } cases[] = {
        {fire_burst, false, 0xF5, 8, 0x3500, {0x00, 0x10, 0xF0}, 0xB4},
        {fire_burst, false, 0x0F, 8, 0x3500, {0x00, 0x10, 0xF0}, 0xB4},
        {fire_burst, false, 0x10, 8, 0x3510, {0x20, 0x30, 0x10}, 0xB4},
        {fire_aimed_burst, true, 0xC0, 8, 0x3560, {0xC0, 0xD0, 0xB0}, 0xE0},
        {fire_burst, false, 0x6F, 8, 0x3530, {0x60, 0x70}, 0xB4}, // its pool runs out
        {fire_burst, false, 0xF5, 2, 0x3500, {}, 0xB4},           // under three free slots
        {fire_aimed_burst, true, 0xF5, 3, 0x3500, {0x00, 0x10, 0xF0}, 0xE0},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = burst_rom(c.routine, c.pool);
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0x10);
        h.ram.w8(own + (c.aimed ? aim_dir : slot::heading), c.direction);
        // The direction field that the routine should not read gets 0x80, which would select
        // record 0x3540 and so expose a mix-up of the two.
        h.ram.w8(own + (c.aimed ? slot::heading : aim_dir), 0x80);
        int limit = c.aimed ? 16 : 7;
        for (int frame = 1; frame < limit; ++frame) run_frame();
        ASSERT_EQ(h.ram.r16(own + slot::state), 0x10);
        ASSERT_EQ(live_children(c.pool), 0u);
        run_frame(); // the limit-th frame fires
        // The state moves on whether three, two or no children were made, so a full pool cannot
        // hold the walker in the firing state.
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << std::hex << int(c.direction);
        EXPECT_EQ(h.ram.r8(own + tick_count), 0);
        // A spawn takes the last free slot of its pool.
        bool small = c.record == 0x3530;
        // Three free slots are asked for in the usual child pool before the burst begins. Record
        // 0x3530 passes that test, yet its children go to the small pool, so the third one fails
        // and two remain.
        uint32_t first = small ? small_pool_first : pool_first;
        uint32_t count = small ? 2 : c.pool;
        uint32_t made = 0;
        for (uint32_t i = 0; i < count; ++i) made += ram_read16(first + 0x60 * i) != 0;
        EXPECT_EQ(made, c.headings.size()) << std::hex << int(c.direction);
        if (!small) {
            EXPECT_EQ(live_children(c.pool), c.headings.size());
        }
        for (size_t i = 0; i < c.headings.size(); ++i) {
            // Slots fill from the end: in a pool of 8 the first child is in slot 7, the next in 6,
            // the last in 5.
            uint32_t child = first + 0x60 * (count - 1 - uint32_t(i));
            ASSERT_NE(ram_read16(child), 0) << std::hex << int(c.direction) << " " << i;
            EXPECT_EQ(h.ram.r16(child + slot::sprite_code), c.record) << std::hex << c.record;
            EXPECT_EQ(h.ram.r8(child + slot::heading), c.headings[i]) << std::hex << c.record;
        }
    }
}

// Flight: turn_timer and contact_timer at 0 run the probe and the partner test at once.
// Variant A from state 0x10: its bounce state is 0x84.
SyntheticRom flight_rom() {
    SyntheticRom rom = walker_rom({{0x10, flight_a}, {0x20, flight_b}});
    put_angle(rom, 0x40);
    put_speed_code_lists(rom);
    return rom;
}

void put_flier(RamView ram, uint16_t state = 0x10) {
    put_walker(ram, state);
    ram.w8(own + slot::heading, 0x40);
    ram.w8(own + step_count, 5);
    // Bit 0x40 is set here so that its removal shows when a partner carries the walker off, which
    // leaves 0x20.
    ram.w8(own + slot::flags, 0x60);
    // Owner 0x01 differs from the partner's 0x08, so the owner afterwards tells whether it was
    // taken over. Of the deflecting classes, 0 and 3 pass it on and those from 4 up do not.
    ram.w8(own + slot::owner_players, 0x01);
}

TEST(WalkerFlight, PartnerClass12CarriesOffClassesFrom16AreIgnoredOthersDeflect) {
    enum Kind { carried, ignored, deflected };
    struct Case {
        uint8_t cls;
        Kind kind;
        bool takes_owner;
    } cases[] = {{12, carried, false},  {16, ignored, false},  {0x11, ignored, false},
                 {0xFF, ignored, false}, {0, deflected, true}, {3, deflected, true},
                 {4, deflected, false}, {11, deflected, false}, {13, deflected, false},
                 {15, deflected, false}};
    for (const Case& c : cases) {
        SyntheticRom rom = flight_rom();
        RoutineHarness h(rom);
        start_game(h.ram, seed_for(0x0004));
        put_view(h.ram);
        put_flier(h.ram);
        put_partner(h.ram, c.cls, 0x21, 0x0200, 0x0400, 0x08);
        // The positions get fractions so that the check sees the full 32 bits being copied, not
        // just the whole pixels.
        h.ram.w32(partner + slot::x, 0x02008000);
        h.ram.w32(partner + slot::y, 0x04004000);
        run_frame();
        uint16_t state = h.ram.r16(own + slot::state);
        switch (c.kind) {
        case carried:
            // The carried state lies 0x18 above the current one: 0x10 + 0x18 = 0x28.
            EXPECT_EQ(state, 0x28);
            EXPECT_EQ(h.ram.r8(partner + slot::heading), 0x22);
            // Once carried, the walker reuses its script and checkpoint fields for the x and y of
            // the point it follows. Code that runs in the carried states must not read them with
            // their earlier meaning.
            EXPECT_EQ(h.ram.r32(own + script), 0x02008000u);
            EXPECT_EQ(h.ram.r32(own + checkpoint_x), 0x04004000u);
            EXPECT_EQ(h.ram.r16(own + release_y), 0x0400 - 24);
            EXPECT_EQ(h.ram.r8(own + slot::flags), 0x20);
            EXPECT_EQ(h.ram.r8(own + contact_timer), 0);
            break;
        case ignored:
            EXPECT_EQ(state, 0x10) << int(c.cls);
            EXPECT_EQ(h.ram.r8(own + slot::heading), 0x40) << int(c.cls);
            EXPECT_EQ(h.ram.r8(own + contact_timer), 0) << int(c.cls);
            EXPECT_EQ(h.ram.r8(partner + slot::heading), 0x21) << int(c.cls);
            break;
        case deflected:
            EXPECT_EQ(state, 0x84) << int(c.cls);
            EXPECT_EQ(h.ram.r8(own + contact_timer), 7) << int(c.cls);
            EXPECT_EQ(h.ram.r8(own + slot::flags), 0x60) << int(c.cls);
            // Heading 0x40 toward the partner at 0x40: mirrored to 0xC0; the draw 4 adds 0.
            EXPECT_EQ(h.ram.r8(own + slot::heading), 0xC0) << int(c.cls);
            EXPECT_EQ(h.ram.r16(core::random_seed), 0x0004) << "one draw";
            break;
        }
        EXPECT_EQ(h.ram.r8(own + slot::owner_players), c.takes_owner ? 0x08 : 0x01)
            << int(c.cls);
        // The flight count drops by one in every case, so a contact neither skips nor repeats a
        // frame of the count.
        EXPECT_EQ(h.ram.r8(own + step_count), 4) << int(c.cls);
    }
}

TEST(WalkerFlight, TimersSuspendTheBounceAndTheContactCheck) {
    SyntheticRom rom = flight_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    put_view(h.ram);
    put_flier(h.ram);
    // A count of 20 keeps the flight from ending by itself within the three frames.
    h.ram.w8(own + step_count, 20);
    h.ram.w8(own + turn_timer, 2);
    h.ram.w8(own + 0x1F, 0x01);
    put_partner(h.ram, 12, 0x00);
    run_frame();
    run_frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10) << "neither bounce nor partner";
    // The third frame finds turn_timer at 0: a bounce with bit 4 clear clears contact_timer,
    // so the partner is taken in the same frame.
    run_frame();
    // The bounce sets 0x84 first and the carry then adds its 0x18 to that, giving 0x9C. With the
    // two steps swapped the bounce would overwrite the carried state.
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x84 + 0x18);
    EXPECT_EQ(h.ram.r8(own + turn_timer), 7);
}

TEST(WalkerFlight, FlightEndsAfterItsCountFacingAgainstTheHeading) {
    // The pose is the opposite heading rounded to an eighth: 0x70 + 0x80 + 0x10 wraps to 0 and
    // gives 0, while 0x6F gives 0xFF and pose 7. The two values sit on either side of that edge.
    struct Case {
        uint16_t state;
        uint8_t heading;
        uint16_t pose;
    } cases[] = {{0x10, 0x00, 4}, {0x10, 0x70, 0}, {0x20, 0x6F, 7}, {0x20, 0x90, 1}};
    for (const Case& c : cases) {
        SyntheticRom rom = flight_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_flier(h.ram, c.state);
        h.ram.w8(own + slot::heading, c.heading);
        // A count of 0x3F lasts 64 frames, since the frame that finds 0 is still flown and ends
        // the flight.
        h.ram.w8(own + step_count, 0x3F);
        // The timer outlasts the 64 frames, so no probe can bounce the walker and restart the
        // count.
        h.ram.w8(own + turn_timer, 100);
        h.ram.w16(own + slot::flash_code, 0x0999);
        for (int frame = 1; frame < 64; ++frame) {
            run_frame();
            ASSERT_EQ(h.ram.r16(own + slot::state), c.state) << frame;
        }
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state + 8);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), away_base + c.pose) << int(c.heading);
        EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0);
    }
}

TEST(WalkerFlight, ZoneBounceInTheLastFrameFliesSixteenMore) {
    SyntheticRom rom = flight_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    put_view(h.ram);
    put_flier(h.ram, 0x20);
    h.ram.w8(own + step_count, 0);
    h.ram.w8(own + 0x1F, 0x10);
    run_frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x80) << "variant B's bounce state";
    // The bounce sets the count to 0x10 before the frame's own countdown, which leaves 0x0F, or 16
    // more frames. It also wins over the end of the flight, which would have led to 0x28.
    EXPECT_EQ(h.ram.r8(own + step_count), 0x0F);
}

TEST(WalkerEnd, SlideTakesASixteenthOffTheSpeedEachFrame) {
    // The new speed is v - (v >> 4) with an arithmetic shift. For 0x00010000 that is 0x10000 -
    // 0x1000 = 0xF000. The shift rounds down, so -1 >> 4 is still -1 and a speed of -1 reaches 0,
    // while 15 >> 4 is 0 and a speed of 15 stays as it is.
    struct Case {
        uint32_t before, after;
    } cases[] = {{0x00010000, 0x0000F000}, {0xFFFFFFFF, 0x00000000}, {0xFFFFFFF0, 0xFFFFFFF1},
                 {0x0000000F, 0x0000000F}, {0x80000000, 0x88000000}};
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom({{0x10, slide_to_rest}});
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0x10);
        // The tick count is above 0, so the slide does not end in this frame and the velocity
        // shows the reduction alone.
        h.ram.w8(own + tick_count, 2);
        h.ram.w8(own + turn_timer, 9);
        h.ram.w32(own + slot::vel_x, c.before);
        h.ram.w32(own + slot::vel_y, c.before);
        run_frame();
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), c.after) << std::hex << c.before;
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), c.after) << std::hex << c.before;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    }
}

// With the counts a hit leaves: a slide of 16 frames, 4 frames at rest, 8 blinking.
TEST(WalkerEnd, SlideRestAndBlinkRunTheirCountsAndFreeTheSlot) {
    SyntheticRom rom = walker_rom({{0x10, slide_to_rest}, {0x18, start_blinking},
                                   {0x28, blink_out}});
    RoutineHarness h(rom);
    start_game(h.ram);
    put_view(h.ram);
    put_walker(h.ram, 0x10);
    h.ram.w8(own + tick_count, 0x0F);
    h.ram.w8(own + turn_timer, 0xF0);
    h.ram.w32(own + slot::vel_x, 0x00030000);
    // The state is checked after every frame but the last, which is the one that hands over; the
    // caller checks its result. A failed ASSERT leaves this lambda but not the test around it.
    auto run = [&](int frames, uint16_t state) {
        for (int frame = 1; frame < frames; ++frame) {
            run_frame();
            ASSERT_EQ(h.ram.r16(own + slot::state), state) << frame;
        }
        run_frame();
    };
    run(16, 0x10);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x18);
    // Sixteen reductions leave about a third of 0x00030000, so a speed of 0 here means that the
    // end of the slide clears it outright.
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
    // Three is the count for the rest that follows, and it lasts 4 frames because the frame that
    // finds 0 still counts.
    EXPECT_EQ(h.ram.r8(own + step_count), 3);
    run(4, 0x18);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x28);
    EXPECT_EQ(h.ram.r8(own + slot::spawn_param), 0x20);
    run(8, 0x28);
    EXPECT_FALSE(live());
}

TEST(WalkerEnd, CarriedOffFollowsAFallingTargetUntilReleased) {
    struct Case {
        uint32_t routine;
        uint16_t release;
        // The release height is held against the walker's own y of 0x0400, not the target's
        // 0x03F0: 0x03FF keeps it alive, and an equal 0x0400 already frees it.
        bool stays;
    } cases[] = {{carried_a, 0x03FF, true}, {carried_b, 0x0400, false}, {carried_a, 0x0500, false}};
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom({{0x10, c.routine}});
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0x10);
        h.ram.w32(own + script, 0x02000000);
        h.ram.w32(own + checkpoint_x, 0x03F08000);
        h.ram.w16(own + release_y, c.release);
        run_frame();
        EXPECT_EQ(live(), c.stays) << c.release;
        // This holds for the freed walkers too: the target is moved before the release, and
        // freeing the slot leaves the field readable.
        EXPECT_EQ(h.ram.r32(own + checkpoint_x), 0x03EC8000u) << "the target falls 4 pixels";
        uint16_t list_code = c.routine == carried_a ? 0x0301 : 0x0201;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), list_code);
    }
}

// The checkpoint test along x, by its instructions at the 68000's published timings:
// tst.l $28(a0) 16; beq.s not taken 8; move.w $08(a0),d0 12; sub.w $3C(a0),d0 12;
// bpl.s taken 10 (or not taken 8 and neg.w d0 4); cmpi.b #8,d0 8; bcs.s taken 10 (not passed)
// or not taken 8, then move.w $08(a0),$3C(a0) 20; move.w $0C(a0),$3E(a0) 20; subq.w #8,d0 4;
// bmi.s taken 10 and add.w d0,$3C(a0) 16, or not taken 8 and sub.w d0,$3C(a0) 16; rts 16.
TEST(WalkerRoam, TheCheckpointTestChargesItsInstructions) {
    struct Case {
        int16_t distance;
        bool passed;
        // When the mark is passed it moves to 8 pixels from its old place rather than to the
        // walker: at distance 10 it ends 2 pixels behind. The surplus counts toward the next
        // checkpoint, so the spacing does not drift with speed.
        uint16_t mark_after;
        uint64_t cycles;
    } cases[] = {
        {3, false, 0x0200 - 3, 16 + 8 + 24 + 10 + 8 + 10 + 16},
        {10, true, 0x0200 - 2, 16 + 8 + 24 + 10 + 8 + 8 + 40 + 4 + 8 + 16 + 16},
        {-10, true, 0x0200 + 2, 16 + 8 + 24 + 8 + 4 + 8 + 8 + 40 + 4 + 10 + 16 + 16},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom();
        RoutineHarness h(rom);
        put_walker(h.ram, 0);
        // An x speed other than 0 makes the test measure along x, the path whose cycles are added
        // up in the cases.
        h.ram.w32(own + slot::vel_x, 0x00010000);
        h.ram.w16(own + checkpoint_x, uint16_t(0x0200 - c.distance));
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        EXPECT_EQ(walker::object_063FBA_pass_checkpoint(regs), c.passed) << c.distance;
        EXPECT_EQ(h.cycles(), c.cycles) << c.distance;
        EXPECT_EQ(h.ram.r16(own + checkpoint_x), c.mark_after) << c.distance;
    }
}

// A probe cell with bit 4 set bounces the flier by its zone and jumps with bra.s past the
// rebuilt velocity; a cell of 0 skips the bounce. The two frames differ in the bounce alone:
// beq.s not taken 8 (the cell not 0); btst #4,d0 10; beq.s not taken 8; jsr
// bounce_object_by_zone 20; move.b #$10,$30(a0) 16; bra.s 10; move.w #$84,$04(a0) 16; bsr.w
// 18 to the knock step, against beq.s taken 10. bounce_object_by_zone and then the knock step
// are timed alone on a board set up the same.
TEST(WalkerFlight, AZoneBounceJumpsPastTheRebuiltVelocity) {
    // Both boards differ in the cell alone, so whatever else a frame costs cancels out when the
    // two are compared.
    auto board = [](RamView ram, uint8_t cell) {
        start_game(ram);
        put_view(ram);
        put_flier(ram);
        ram.w8(own + step_count, 20);
        ram.w8(own + 0x1F, cell);
    };
    uint64_t alone = 0;
    {
        SyntheticRom rom = flight_rom();
        RoutineHarness h(rom);
        board(h.ram, 0x10);
        h.mark();
        // The calls and writes follow the order of the flight's bounce path, so the knock step
        // meets the same count and state as in a real frame. The two writes are charged separately
        // in the sum below, at 16 cycles each.
        bounce_object_by_zone(own);
        h.ram.w8(own + step_count, 0x10);
        h.ram.w16(own + slot::state, 0x84);
        M68kRegs r{};
        r.a[0] = own;
        walker::object_063FBA_set_knock_step(r);
        alone = h.cycles();
    }
    uint64_t frames[2] = {};
    const uint8_t cells[2] = {0x10, 0x00};
    for (int i = 0; i < 2; ++i) {
        SyntheticRom rom = flight_rom();
        RoutineHarness h(rom);
        board(h.ram, cells[i]);
        h.mark();
        run_frame();
        frames[i] = h.cycles();
        EXPECT_EQ(h.ram.r16(own + slot::state), i == 0 ? 0x84 : 0x10);
    }
    // Each side gets what the other frame spent on its own branch: 10 for the branch taken with an
    // empty cell, against 106 of bounce instructions plus the two calls timed alone. Adding to
    // both sides avoids subtracting unsigned values.
    EXPECT_EQ(frames[0] + 10, frames[1] + (8 + 10 + 8 + 20 + 16 + 10 + 16 + 18) + alone);
}

} // namespace
