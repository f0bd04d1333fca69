// The walker: its cull by the view, the three set-ups, the 8-pixel checkpoints and the script
// states, each run frame by frame by the object runner.
#include "tests/game/types/t0262a0/walker_fixture.h"

using namespace walker_test;

namespace {

TEST(Walker, CullKeepsWithinTheViewAndFreesOutsideItOnTheOldSlotsWords) {
    struct Case {
        uint16_t x, y, camera_y;
        bool stays;
    } cases[] = {
        {0x0200 + 167, 0x0400, 0x0300, true},  {0x0200 - 167, 0x0400, 0x0300, true},
        {0x0200 + 168, 0x0400, 0x0300, false}, {0x0200 - 168, 0x0400, 0x0300, false},
        {0x0200, 0x02E0, 0x0300, false},       {0x0200, 0x02E1, 0x0300, true},
        {0x0200, 0x0400, 0x0010, false}, // camera_y below 32: the top wraps to 0xFFF0
        {0x0200, 0xFFF1, 0x0010, true},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram, 0x0200, c.camera_y);
        put_walker(h.ram, 0, c.x, c.y);
        h.ram.w8(own + slot::sprite_attr, 0x20);
        run_frame();
        EXPECT_EQ(live(), c.stays) << std::hex << c.x << " " << c.y;
        // The draw key came before the cull, also on a freed slot.
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2000 | (c.y & 0x0FFF)) << std::hex << c.y;
    }
}

TEST(Walker, PlacementSetUpReadsTheRecordOfTheStateWithItsLowBitsIgnored) {
    struct Case {
        uint16_t state;
        uint32_t record;
    } cases[] = {{0x100, 0}, {0x104, 1}, {0x1FC, 63}, {0x1FF, 63}, {0x1FD, 63}};
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom();
        uint32_t r = placements + 16 * c.record;
        rom.put16(r, 0x0123).put16(r + 2, 0x0456).put16(r + 4, 0x0789).put16(r + 6, 0xAB5C);
        rom.put32(r + 8, 0x050000).put32(r + 12, 0x051234);
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram, 0x0200, 0x7000); // the cull would free it: a set-up frame has none
        put_walker(h.ram, c.state);
        h.ram.w32(own + slot::x, 0x7777ABCD);
        h.ram.w32(own + slot::y, 0x7777DCBA);
        h.ram.w8(own + slot::flags, 0xE1);
        run_frame();
        ASSERT_TRUE(live()) << std::hex << c.state;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0xFC);
        EXPECT_EQ(h.ram.r32(own + slot::x), 0x0123ABCDu) << "the fraction stays";
        EXPECT_EQ(h.ram.r32(own + slot::y), 0x0456DCBAu);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0789);
        EXPECT_EQ(h.ram.r16(own + 0x4C), 0xAB5C);
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x5C);
        EXPECT_EQ(h.ram.r8(own + slot::flags), 2);
        EXPECT_EQ(h.ram.r32(own + look), 0x050000u);
        EXPECT_EQ(h.ram.r32(own + script), 0x051234u);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x4FFF); // 0x5C00 & 0x6000 | 0xFFF
    }
}

TEST(Walker, HeadingSetUpTakesTheHeadingFromTheStateWord) {
    struct Case {
        uint16_t state;
        uint8_t heading;
        uint32_t d8;
    } cases[] = {{0x4F0, 0xF0, 0}, {0x400, 0x00, 0}, {0x4F3, 0xF0, 0},
                 {0x8024, 0x24, 1}, {0xFF6C, 0x6C, 3}, {0x5E0, 0xE0, 7}};
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom();
        for (uint32_t d = 0; d < 8; ++d) rom.put16(default_look + 0x60 + 2 * d, 0x7000);
        rom.put16(default_look + 0x60, 0x0320);
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, c.state);
        h.ram.w8(own + slot::flags, 0x02);
        run_frame();
        EXPECT_EQ(h.ram.r8(own + slot::heading), c.heading) << std::hex << c.state;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0320 + c.d8) << std::hex << c.state;
        EXPECT_EQ(h.ram.r8(own + slot::flags), 0x62);
        EXPECT_EQ(h.ram.r32(own + script), direction_scripts + 4 * c.d8);
        EXPECT_EQ(h.ram.r32(own + look), default_look);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
    }
}

// The aimed set-up probes at 1, 2, 4, 8, 16 and 32 pixels up and left of the walker (the
// uniform speed table at the six speeds 0x68-0xB8).
uint32_t probe_cell_address(uint16_t x, uint16_t y) {
    return 0xFFC000 + ((uint32_t(y - 1) & 0xFFF8) << 5) + ((uint32_t(x - 1) >> 1) & ~3u);
}

TEST(Walker, AimedSetUpIsFreedByTheFirstBlockedProbeOfSix) {
    const uint16_t x = 0x0100, y = 0x0100;
    const uint16_t reach[6] = {1, 2, 4, 8, 16, 32};
    for (int blocked = 0; blocked <= 6; ++blocked) { // 0: a clear way
        SyntheticRom rom = walker_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram, 0x0180, 0x0000);
        put_walker(h.ram, 0x200, x, y);
        h.ram.w32(own + look, 0);
        if (blocked) {
            uint16_t s = reach[blocked - 1];
            h.ram.w16(probe_cell_address(uint16_t(x - s), uint16_t(y - s)), 0x0001);
        }
        // A blocked cell just past the last probe is never read.
        h.ram.w16(probe_cell_address(x - 64, y - 64), 0x0001);
        run_frame();
        EXPECT_EQ(live(), blocked == 0) << blocked;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0xFC) << blocked;
        // No player: the aim goes to the view centre (0x180, 0xA0), right of and above the
        // walker; with the empty arctangent and quadrant tables that is quadrant base 1 +
        // index 63, which rounds to the heading 0x40.
        EXPECT_EQ(h.ram.r8(own + slot::heading), 0x40) << blocked;
        EXPECT_EQ(h.ram.r32(own + script), direction_scripts + (0x40 >> 3)) << blocked;
        EXPECT_EQ(h.ram.r32(own + look), default_look);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0u);
    }
}

// Outside the grid window no cell is read: the probe sees the register as the aim left it,
// the quadrant flag, 1 when exactly one of the target's coordinates is the smaller.
TEST(Walker, AimedSetUpProbesOutsideTheGridSeeTheQuadrantFlagOfTheAim) {
    struct Case {
        uint16_t centre_x, centre_y;
        bool stays;
    } cases[] = {{0x0180, 0x0080, false}, {0x0080, 0x0180, false},
                 {0x0180, 0x0180, true},  {0x0080, 0x0080, true}};
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        h.ram.w16(grid::grid_origin_x, 0x1000); // every probe left of the window
        put_walker(h.ram, 0x2FC, 0x0100, 0x0100);
        h.ram.w16(camera::view_centre_x, c.centre_x);
        h.ram.w16(camera::view_centre_y, c.centre_y);
        run_frame();
        EXPECT_EQ(live(), c.stays) << std::hex << c.centre_x << " " << c.centre_y;
    }
}

// walk_and_halt acts at the first passed checkpoint: state 0xD8, else the state stays 0.
TEST(Walker, CheckpointPassesEveryEightPixelsOnTheAxisOfMotionByTheLowByte) {
    struct Case {
        uint8_t heading;  // 0x40: x moves (x axis); 0x00: no x speed (y axis)
        uint8_t speed;    // the walk speed class byte; 0 stands still (y axis)
        int16_t dx, dy;   // position - checkpoint
        bool passed;
        int16_t cx, cy;   // the checkpoints after, relative to the old ones
    } cases[] = {
        {0x40, walk_speed, 7, 3, false, 0, 0},     {0x40, walk_speed, 8, 3, true, 8, 3},
        {0x40, walk_speed, -11, 5, true, -8, 5},  {0x40, walk_speed, 0x103, 0, false, 0, 0},
        {0x40, walk_speed, -0x103, 0, false, 0, 0}, {0x40, walk_speed, 0x108, 2, true, 8, 2},
        {0x40, walk_speed, 3, 30, false, 0, 0},   {0x00, walk_speed, 30, 9, true, 30, 8},
        {0x00, walk_speed, 30, -8, true, 30, -8}, {0x40, 0, 30, 7, false, 0, 0},
        {0x40, 0, 3, -12, true, 3, -8},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom({{0, walk_and_halt}});
        for (uint32_t i = 0; i < 128; ++i) rom.put8(speed_class_table + i, c.speed);
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0);
        h.ram.w8(own + slot::heading, c.heading);
        h.ram.w16(own + checkpoint_x, uint16_t(0x0200 - c.dx));
        h.ram.w16(own + checkpoint_y, uint16_t(0x0400 - c.dy));
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.passed ? 0xD8 : 0) << c.dx << " " << c.dy;
        EXPECT_EQ(int16_t(h.ram.r16(own + checkpoint_x) - uint16_t(0x0200 - c.dx)), c.cx)
            << c.dx << " " << c.dy;
        EXPECT_EQ(int16_t(h.ram.r16(own + checkpoint_y) - uint16_t(0x0400 - c.dy)), c.cy)
            << c.dx << " " << c.dy;
    }
}

TEST(Walker, WalkStepAnimatesAndSetsTheVelocityAndProbeStepOfTheRoundedHeading) {
    struct Case {
        uint8_t heading;
        uint32_t vx, vy; // index table at o = d8 x 0x20: x = o / 4, y = o / 4 + 16 pixels
        uint8_t step_x, step_y; // speed 0x70: twice those
    } cases[] = {{0x00, 0x00000, 0x100000, 0, 32},   {0x0F, 0x00000, 0x100000, 0, 32},
                 {0x10, 0x80000, 0x180000, 16, 48},  {0xF0, 0x00000, 0x100000, 0, 32},
                 {0xEF, 0x380000, 0x480000, 112, 144}};
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom({{0, walk_and_halt}});
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0);
        h.ram.w8(own + slot::heading, c.heading);
        h.ram.w16(own + checkpoint_x, 0x0200);
        h.ram.w16(own + checkpoint_y, 0x0400);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0) << std::hex << int(c.heading);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), c.vx) << std::hex << int(c.heading);
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), c.vy) << std::hex << int(c.heading);
        EXPECT_EQ(h.ram.r8(own + slot::step_xy), c.step_x) << std::hex << int(c.heading);
        EXPECT_EQ(h.ram.r8(own + slot::step_xy + 1), c.step_y) << std::hex << int(c.heading);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0101);
        EXPECT_EQ(h.ram.r8(own + slot::anim_timer), 2); // frame time 3, two steps a call
    }
}

// A script at 0x052000: two-byte steps.
constexpr uint32_t script_a = 0x052000;

void put_script(SyntheticRom& rom, uint32_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) rom.put8(at++, b);
}

TEST(Walker, StartScriptSetsTheCheckpointsAndHitChecksFromState0x14) {
    struct Case {
        uint8_t state;
        bool standing;
    } cases[] = {{0x10, false}, {0x14, true}, {0x40, true}, {0xFC, true}};
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom({{0xFC, start_script}});
        put_script(rom, script_a, {c.state, 0x43});
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0xFC);
        h.ram.w32(own + script, script_a);
        h.ram.w8(own + slot::flags, 0x02);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state);
        EXPECT_EQ(h.ram.r8(own + slot::heading), 0x40);
        EXPECT_EQ(h.ram.r8(own + step_count), 3);
        EXPECT_EQ(h.ram.r32(own + script), script_a + 2);
        EXPECT_EQ(h.ram.r16(own + checkpoint_x), 0x0200);
        EXPECT_EQ(h.ram.r16(own + checkpoint_y), 0x0400);
        EXPECT_EQ(h.ram.r16(own + anim_frame_time), look_timing);
        EXPECT_EQ(h.ram.r8(own + slot::flags), c.standing ? 0x22 : 0x02) << int(c.state);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), c.standing ? 0u : 0x100000u) << int(c.state);
        EXPECT_EQ(h.ram.r8(own + slot::step_xy), 32); // the probe step stays
    }
}

// walk_script with the count 0 reads its next step at the first checkpoint; 0xC0 and 0xC4
// pick their next script from the candidate list after the step, in the same frame.
TEST(Walker, WalkScriptBranchesOn0xC0And0xC4InTheSameFrame) {
    constexpr uint32_t candidates[4] = {0x053000, 0x053100, 0x053200, 0x053300};
    struct Case {
        uint8_t step_state;
        uint8_t angle;   // toward the player (the view centre, on the walker's point)
        uint16_t draw;   // the random draw of the at-random pick
        uint32_t chosen; // index into candidates
        bool seed_after; // one draw was made
    } cases[] = {
        {0xC0, 0x40, 0x0000, 1, false}, // first heading 0x40 matches the second candidate
        {0xC0, 0xF8, 0x0000, 0, false}, // 0xF8 + 8 looks for 0x00
        {0xC0, 0x17, 0x0000, 0, false},
        {0xC0, 0x18, 0x0000, 2, false}, // 0x20: the third candidate
        {0xC0, 0x60, 0x0003, 3, true},  // no match among three: at random, r & 3 = 3
        {0xC4, 0x40, 0x0002, 2, true},
        {0xC4, 0x40, 0x7FFD, 1, true},
    };
    // After a step of walk_script, or as the state routine itself on the candidate list.
    for (bool as_state : {false, true})
    for (const Case& c : cases) {
        uint32_t branch = c.step_state == 0xC0 ? script_toward_player : script_at_random;
        SyntheticRom rom = walker_rom({{0, as_state ? branch : walk_script}});
        put_angle(rom, c.angle);
        put_script(rom, script_a, {c.step_state, 0x00});
        for (uint32_t i = 0; i < 4; ++i) rom.put32(script_a + 2 + 4 * i, candidates[i]);
        const uint8_t first_heading[4] = {0x00, 0x40, 0x20, 0x60};
        for (uint32_t i = 0; i < 4; ++i)
            put_script(rom, candidates[i], {uint8_t(0x80 + 4 * i), uint8_t(first_heading[i] | 5)});
        RoutineHarness h(rom);
        start_game(h.ram, seed_for(c.draw));
        put_view(h.ram, 0x0200, 0x0400 - 160); // the view centre on the walker
        put_walker(h.ram, 0);
        h.ram.w8(own + slot::heading, 0x40);
        h.ram.w16(own + checkpoint_x, 0x0200 - 8);
        h.ram.w16(own + checkpoint_y, 0x0400);
        h.ram.w32(own + script, as_state ? script_a + 2 : script_a);
        run_frame();
        uint32_t k = c.chosen;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x80 + 4 * k) << std::hex << int(c.angle);
        EXPECT_EQ(h.ram.r32(own + script), candidates[k] + 2) << std::hex << int(c.angle);
        EXPECT_EQ(h.ram.r8(own + slot::heading), first_heading[k]);
        EXPECT_EQ(h.ram.r8(own + step_count), 5);
        // One draw leaves the seed at the value it returned.
        EXPECT_EQ(h.ram.r16(core::random_seed), c.seed_after ? c.draw : seed_for(c.draw))
            << "draws";
    }
}

// A started game with the walker in state 0 at the view's centre, heading 0x40, its script at
// script_a.
void put_walking(RamView ram) {
    start_game(ram);
    put_view(ram);
    put_walker(ram, 0);
    ram.w8(own + slot::heading, 0x40);
    ram.w32(own + script, script_a);
}

TEST(Walker, WalkScriptCountsCheckpointsAndReadsTheNextStepAfterTheLast) {
    for (uint8_t count : {0, 1, 15}) {
        SyntheticRom rom = walker_rom({{0, walk_script}});
        put_script(rom, script_a, {0x24, 0x82});
        RoutineHarness h(rom);
        put_walking(h.ram);
        h.ram.w8(own + step_count, count);
        for (int n = 0; n <= count; ++n) {
            ASSERT_EQ(h.ram.r16(own + slot::state), 0) << int(count) << " " << n;
            h.ram.w16(own + checkpoint_x, 0x0200 - 8); // one checkpoint every frame
            run_frame();
        }
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x24) << int(count);
        EXPECT_EQ(h.ram.r8(own + slot::heading), 0x80);
        EXPECT_EQ(h.ram.r8(own + step_count), 2);
        // The new step's velocity: heading 0x80, offset 0x80: x = 32, y = 48 pixels.
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 32u << 16);
    }
}

TEST(Walker, ScriptStatesWithoutACountActAtTheirFirstCheckpoint) {
    struct Case {
        uint32_t routine;
        uint16_t state_after;
        bool freed;
    } cases[] = {{walk_script_jump, 0x2C, false}, {walk_and_halt, 0xD8, false},
                 {walk_and_vanish, 0, true}};
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom({{0, c.routine}});
        rom.put32(script_a, 0x054000); // the link of walk_script_jump
        put_script(rom, 0x054000, {0x2C, 0x21});
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0);
        h.ram.w8(own + slot::heading, 0x44);
        h.ram.w8(own + step_count, 0); // walk_and_vanish counts: 0 runs out at once
        h.ram.w32(own + script, script_a);
        h.ram.w16(own + checkpoint_x, 0x0200 - 3);
        run_frame();
        ASSERT_TRUE(live()) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0) << "no checkpoint yet";
        h.ram.w16(own + checkpoint_x, 0x0200 - 8);
        run_frame();
        EXPECT_EQ(live(), !c.freed) << std::hex << c.routine;
        if (c.freed) continue;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state_after) << std::hex << c.routine;
        if (c.routine == walk_and_halt) {
            EXPECT_EQ(h.ram.r8(own + aim_dir), 0x44);
            EXPECT_EQ(h.ram.r8(own + slot::heading), 0x44);
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), stand_base + 2);
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
            EXPECT_EQ(h.ram.r16(own + slot::anim_timer), 0);
        } else {
            EXPECT_EQ(h.ram.r32(own + script), 0x054002u);
            EXPECT_EQ(h.ram.r8(own + slot::heading), 0x20);
            EXPECT_EQ(h.ram.r8(own + step_count), 1);
        }
    }
}

TEST(Walker, WalkScriptEnterSwitchesHitChecksOnFor0x40AndAboveButNot0xC4) {
    struct Case {
        uint8_t state;
        bool hit_checks;
    } cases[] = {{0x3C, false}, {0x3F, false}, {0x40, true}, {0xC4, false}, {0xC0, true},
                 {0xFC, true}};
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom({{0, walk_script_enter}});
        put_script(rom, script_a, {c.state, 0x60});
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0);
        h.ram.w8(own + slot::heading, 0x40);
        h.ram.w8(own + slot::flags, 0x02);
        h.ram.w8(own + slot::sprite_attr, 0xFF);
        h.ram.w32(own + script, script_a);
        h.ram.w16(own + checkpoint_x, 0x0200 - 8);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state);
        EXPECT_EQ(h.ram.r8(own + target_heading), 0x40) << "the heading before the step";
        EXPECT_EQ(h.ram.r8(own + slot::heading), 0x60);
        EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0x40);
        EXPECT_EQ(h.ram.r8(own + slot::flags), c.hit_checks ? 0x22 : 0x02) << int(c.state);
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), c.hit_checks ? 0x9F : 0xFF) << int(c.state);
    }
}

TEST(Walker, WalkCountCountsFramesAndSwitchesTheProbeOn) {
    SyntheticRom rom = walker_rom({{0, walk_count}});
    RoutineHarness h(rom);
    start_game(h.ram);
    put_view(h.ram);
    put_walker(h.ram, 0);
    h.ram.w8(own + step_count, 2);
    run_frame();
    run_frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    run_frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0xA8);
    EXPECT_EQ(h.ram.r8(own + step_count), 0);
    EXPECT_EQ(h.ram.r8(own + slot::flags), 0x40);
}

TEST(Walker, WaitScriptReadsTheNextStepInItsEighthFrame) {
    SyntheticRom rom = walker_rom({{0, wait_script}});
    put_script(rom, script_a, {0x30, 0x21});
    RoutineHarness h(rom);
    start_game(h.ram);
    put_view(h.ram);
    put_walker(h.ram, 0);
    h.ram.w32(own + script, script_a);
    for (int frame = 1; frame <= 7; ++frame) {
        run_frame();
        ASSERT_EQ(h.ram.r16(own + slot::state), 0) << frame;
    }
    run_frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x30);
    EXPECT_EQ(h.ram.r8(own + tick_count), 0);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x20);
}

TEST(Walker, ScriptWhenNearReadsAtOnceWithNoPlayerAndWaitsForOneFarAway) {
    struct Case {
        bool player;
        uint16_t px;
        bool reads;
    } cases[] = {{false, 0, true}, {true, 0x0200 + 191, true}, {true, 0x0200 + 192, false}};
    for (const Case& c : cases) {
        SyntheticRom rom = walker_rom({{0, script_when_near}});
        put_script(rom, script_a, {0x30, 0x21});
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0);
        h.ram.w32(own + script, script_a);
        if (c.player) {
            h.ram.w8(players::active_players_mask, 1);
            h.ram.w16(0xFEC620 + slot::x, c.px);
            h.ram.w16(0xFEC620 + slot::y, 0x0400);
        }
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.reads ? 0x30 : 0) << c.px;
    }
}

// Player 1 40 away, up and to the right: with the empty angle tables quadrant 1 gives index 63,
// the aim 0x40. The walker stops facing it (stand pose 2, state 0xD8) while the aim is less
// than a quarter turn off its heading, and goes on with its script from a quarter turn on.
TEST(Walker, WalkAndStopNearStopsForAPlayerLessThanAQuarterTurnOff) {
    struct Case {
        uint8_t heading;
        bool stops;
    };
    for (Case c : {Case{0x01, true}, Case{0x00, false}, Case{0x7F, true}, Case{0x80, false}}) {
        SyntheticRom rom = walker_rom({{0, walk_and_stop_near}});
        put_script(rom, script_a, {0x30, 0x21});
        RoutineHarness h(rom);
        start_game(h.ram);
        put_view(h.ram);
        put_walker(h.ram, 0);
        h.ram.w8(own + slot::heading, c.heading);
        h.ram.w32(own + script, script_a);
        h.ram.w16(own + checkpoint_x, 0x0200 - 8); // a checkpoint passed on either axis
        h.ram.w16(own + checkpoint_y, 0x0400 - 8);
        h.ram.w8(players::active_players_mask, 1);
        h.ram.w16(0xFEC620 + slot::x, 0x0200 + 20);
        h.ram.w16(0xFEC620 + slot::y, 0x0400 - 20);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.stops ? 0xD8 : 0x30) << int(c.heading);
        EXPECT_EQ(h.ram.r8(own + aim_dir), 0x40) << int(c.heading);
        if (c.stops) {
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), stand_base + 2) << int(c.heading);
            EXPECT_EQ(h.ram.r8(own + slot::heading), c.heading);
        } else {
            EXPECT_EQ(h.ram.r32(own + script), script_a + 2) << int(c.heading);
        }
    }
}

TEST(Walker, WalkAndStopNearGoesOnWithItsScriptOutsideTheDistanceBand) {
    for (uint16_t distance : {16, 144, 300}) {
        SyntheticRom rom = walker_rom({{0, walk_and_stop_near}});
        put_script(rom, script_a, {0x30, 0x21});
        RoutineHarness h(rom);
        put_walking(h.ram);
        h.ram.w16(own + checkpoint_x, 0x0200 - 8);
        h.ram.w8(players::active_players_mask, 1);
        h.ram.w16(0xFEC620 + slot::x, uint16_t(0x0200 + distance));
        h.ram.w16(0xFEC620 + slot::y, 0x0400);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x30) << distance;
        EXPECT_EQ(h.ram.r32(own + script), script_a + 2);
    }
}

} // namespace
