// The composite boss units: the sequencer's first frame, the block steps with the first
// selector, the landing with its shake and selector, the animation clock's modes, the rise's
// height sprites and sweep, the followers, the dead check and the rerun of state 108.
#include "game/playfield/playfield.h"
#include "tests/game/types/t032e7c/composite_fixture.h"

using namespace composite_test;

namespace {

constexpr uint32_t state = 0x30;
constexpr uint32_t step_timer = 0x34;
constexpr uint32_t anim = 0x36;
constexpr uint32_t intro = 0x44;
constexpr uint32_t flags = 0x4F;
constexpr uint32_t signals = 0x55;
constexpr uint32_t seq = unit_slot[1];

struct Units {
    SyntheticRom rom;
    explicit Units(uint16_t pool = 12) {
        put_group_children(rom, pool);
        // the animation: 0xA70, 0xA72, 0xA74, 0xA76 at offsets 0-6, then the 0 word
        for (uint32_t i = 0; i < 4; ++i) rom.put16(0x035A22 + 2 * i, uint16_t(0xA70 + 2 * i));
        for (uint32_t i = 0; i < 6; ++i) rom.put16(0x035E38 + 2 * i, uint16_t(0xB00 + i));
        rom.put32(0x035BE2, 0xFF000000); // an empty colour list
    }
};

void run_unit(uint32_t s, int frames = 1) { step<composite_boss_sequencer_update>(s, frames); }

void place_master_hp(RamView ram, uint8_t hp) {
    place_group(ram);
    ram.w8(master_slot + slot::hit_points, hp);
    for (uint32_t u : unit_slot) ram.w8(u + flags, 1); // past the intro
}

TEST(CompositeBossUnits, TheSequencersFirstFrameRunsIntroZeroAndUnitStateSixteen) {
    Units u;
    RoutineHarness h(u.rom);
    place_master_hp(h.ram, 50);
    h.ram.w8(seq + flags, 0); // the sequencer before its intro
    for (uint32_t i = 0; i < 3; ++i) h.ram.w32(composite_boss_unit_objs + 4 * i, 0xAAAAAAAA);
    h.ram.w16(seq + slot::x, 0xC00);
    h.ram.w8(seq + slot::sprite_attr, 0x2F);
    run_unit(seq);
    ASSERT_EQ(children(12, 0x32B0), 2u);
    uint32_t left = h.ram.r32(composite_boss_unit_objs),
             right = h.ram.r32(composite_boss_unit_objs + 8);
    EXPECT_EQ(h.ram.r16(left + slot::x), 0xC00 - 64);
    EXPECT_EQ(h.ram.r16(right + slot::x), 0xC00 + 64);
    EXPECT_EQ(h.ram.r16(left + state), 16);
    EXPECT_EQ(h.ram.r16(left + 0x32), 0);
    EXPECT_EQ(h.ram.r16(right + 0x32), 4);
    EXPECT_EQ(h.ram.r8(right + flags) & 1, 1);
    EXPECT_EQ(h.ram.r32(composite_boss_unit_objs + 4), seq);
    EXPECT_EQ(h.ram.r32(seq + slot::link), seq);
    EXPECT_EQ(h.ram.r16(seq + 0x32), 2);
    EXPECT_EQ(h.ram.r16(seq + intro), 4);
    // unit state 16 in the same call
    uint32_t follower = child_of(12, 0x32C0);
    ASSERT_NE(follower, 0u);
    EXPECT_EQ(h.ram.r32(follower + slot::link), seq);
    EXPECT_EQ(h.ram.r8(follower + flags) & 1, 1);
    EXPECT_EQ(h.ram.r16(seq + slot::sprite_code), 0xA7B);
    EXPECT_EQ(h.ram.r8(seq + slot::sprite_attr), 0x24);
    EXPECT_EQ(h.ram.r16(seq + state), 20);
}

TEST(CompositeBossUnits, AFullPoolLeavesZeroForTheOuterUnits) {
    Units u(1);
    RoutineHarness h(u.rom);
    place_master_hp(h.ram, 50);
    h.ram.w8(seq + flags, 0); // the sequencer before its intro
    h.ram.w16(pool_slot(0) + slot::handler_id, 0x44);
    run_unit(seq);
    EXPECT_EQ(h.ram.r32(composite_boss_unit_objs), 0u);
    EXPECT_EQ(h.ram.r32(composite_boss_unit_objs + 8), 0u);
    EXPECT_EQ(h.ram.r32(composite_boss_unit_objs + 4), seq);
    EXPECT_EQ(h.ram.r16(seq + state), 20);
}

TEST(CompositeBossUnits, TheLastBlockPairComesWithTheTwoPlacementsAndSelectorTwo) {
    Units u;
    RoutineHarness h(u.rom);
    place_master_hp(h.ram, 50);
    h.ram.w8(seq + flags, 0); // the sequencer before its intro
    h.ram.w16(seq + intro, 4);
    h.ram.w16(seq + state, 88); // holding: only the intro acts
    h.ram.w8(composite_boss_selector, 0xFF);
    h.ram.w16(grid::terrain_stream_alt, 0x1234);
    run_unit(seq);
    EXPECT_EQ(h.ram.r16(seq + intro), 4) << "waits for the end of the script";
    h.ram.w8(flow::script_end_flag, 1);
    run_unit(seq);
    EXPECT_EQ(h.ram.r16(seq + intro), 8);
    EXPECT_EQ(h.ram.r8(seq + 0x38), 7);
    run_unit(seq, 7);
    EXPECT_EQ(h.ram.r8(seq + 0x39), 0);
    run_unit(seq);
    EXPECT_EQ(h.ram.r8(seq + 0x39), 4) << "the first pair on the 8th call";
    run_unit(seq, 55);
    EXPECT_EQ(h.ram.r8(seq + 0x39), 28);
    EXPECT_EQ(h.ram.r8(composite_boss_selector), 0xFF);
    EXPECT_EQ(children(12, 0x2CC0), 0u);
    run_unit(seq);
    EXPECT_EQ(h.ram.r8(seq + 0x39), 32);
    EXPECT_EQ(h.ram.r8(composite_boss_selector), 2);
    EXPECT_EQ(children(12, 0x2CC0), 2u);
    bool first = false, second = false;
    for (uint32_t i = 0; i < 12; ++i) {
        uint32_t s = pool_slot(i);
        if (h.ram.r16(s) == 0 || h.ram.r16(s + slot::sprite_code) != 0x2CC0) continue;
        EXPECT_EQ(h.ram.r16(s + 0x50), 0x1234);
        first |= h.ram.r16(s + slot::x) == 0xB88 && h.ram.r16(s + slot::y) == 0x6B0;
        second |= h.ram.r16(s + slot::x) == 0xC78 && h.ram.r16(s + slot::y) == 0x710;
    }
    EXPECT_TRUE(first && second);
    EXPECT_EQ(h.ram.r8(seq + flags) & 1, 1);
    EXPECT_EQ(h.ram.r16(seq + intro), 8);
    run_unit(seq, 16);
    EXPECT_EQ(h.ram.r8(seq + 0x39), 32) << "the intro runs no more";
}

struct LandingCase {
    uint8_t signals, flags;
    uint16_t shake_word;
    uint8_t selector;
};

TEST(CompositeBossUnits, ALandingShakesAndNamesTheUnitUnlessMarked) {
    const LandingCase cases[] = {
        {0, 0x00, 0x00FF, 4},
        {1, 0x00, 0xFFFF, 4},
        {0, 0x80, 0x00FF, 0xFF},
        {1, 0x81, 0xFFFF, 0xFF}};
    for (const LandingCase& c : cases) {
        Units u;
        RoutineHarness h(u.rom);
        place_master_hp(h.ram, 50);
        uint32_t s = unit_slot[2];
        h.ram.w16(s + state, 40);
        h.ram.w16(s + 0x32, 4);
        h.ram.w16(s + slot::y, 2000);
        h.ram.w16(s + slot::vel_y, 0xFFFC);
        h.ram.w8(s + signals, c.signals);
        h.ram.w8(s + flags, uint8_t(c.flags | 1));
        h.ram.w8(s + slot::sprite_attr, 0x33);
        h.ram.w8(composite_boss_selector, 0xFF);
        h.ram.w16(0xFEC612, 0x1234);
        run_unit(s);
        EXPECT_EQ(h.ram.r16(s + state), 40) << "2000 is not below 2000";
        h.ram.w16(s + slot::y, 1999);
        run_unit(s);
        SCOPED_TRACE(testing::Message() << int(c.signals) << " " << int(c.flags));
        EXPECT_EQ(h.ram.r16(0xFEC612), c.shake_word);
        EXPECT_EQ(h.ram.r8(composite_boss_selector), c.selector);
        EXPECT_EQ(h.ram.r16(s + slot::y), 2000);
        EXPECT_EQ(h.ram.r16(s + slot::vel_y), 0);
        EXPECT_EQ(h.ram.r8(s + slot::sprite_attr), 0x34);
        EXPECT_EQ(h.ram.r8(s + flags), (c.flags | 1) & 0x7F);
        EXPECT_EQ(h.ram.r8(s + signals), c.signals & 0xFE);
        EXPECT_EQ(h.ram.r16(s + state), 20);
    }
}

struct ClockCase {
    uint16_t state; // 20 mode 0, 48 mode 4, 40 mode 8
    uint16_t offset_before, offset_after, timer_after, sprite_after;
};

TEST(CompositeBossUnits, TheAnimationClockLoopsOrHoldsByMode) {
    const ClockCase cases[] = {
        {20, 2, 4, 8, 0xA74}, {20, 6, 0, 8, 0xA70}, // the 0 word wraps to the first frame
        {48, 4, 6, 8, 0xA76}, {48, 6, 6, 0, 0x0},  // mode 4 holds at 6
        {40, 6, 0, 8, 0xA70}, {40, 0, 0, 0, 0x0},  // mode 8 holds at 0
    };
    for (const ClockCase& c : cases) {
        Units u;
        RoutineHarness h(u.rom);
        place_master_hp(h.ram, 50);
        h.ram.w16(master_slot + state, 0x10); // the master still emerging
        uint32_t s = unit_slot[0];
        h.ram.w16(s + state, c.state);
        h.ram.w16(s + slot::y, 0x810); // below its stop: no landing
        h.ram.w16(s + anim, c.offset_before);
        h.ram.w16(s + step_timer, 1);
        run_unit(s);
        EXPECT_EQ(h.ram.r16(s + step_timer), 0) << "not due yet";
        run_unit(s);
        SCOPED_TRACE(testing::Message() << "state " << c.state << " offset " << c.offset_before);
        EXPECT_EQ(h.ram.r16(s + anim), c.offset_after);
        EXPECT_EQ(h.ram.r16(s + step_timer), c.timer_after);
        EXPECT_EQ(h.ram.r16(s + slot::sprite_code), c.sprite_after);
    }
}

TEST(CompositeBossUnits, OpenHoldsUntilTheMasterReachesItsStateEighteenHex) {
    Units u;
    RoutineHarness h(u.rom);
    place_master_hp(h.ram, 50);
    uint32_t s = unit_slot[1];
    h.ram.w16(s + state, 48);
    h.ram.w16(master_slot + state, 0x14);
    run_unit(s, 3);
    EXPECT_EQ(h.ram.r16(s + state), 48);
    h.ram.w16(master_slot + state, 0x18);
    run_unit(s);
    EXPECT_EQ(h.ram.r16(s + state), 52);
}

TEST(CompositeBossUnits, TheRiseShowsHeightSpritesSweepsAndWrapsBelow) {
    Units u;
    RoutineHarness h(u.rom);
    place_master_hp(h.ram, 50);
    uint32_t s = unit_slot[1];
    h.ram.w16(s + state, 36);
    h.ram.w16(s + slot::x, 0xC00);
    h.ram.w16(s + slot::y, 0x72F);
    h.ram.w16(s + step_timer, 5);
    run_unit(s);
    EXPECT_EQ(h.ram.r16(s + slot::sprite_code), 0xB00);
    EXPECT_EQ(h.ram.r16(s + step_timer), 5) << "no clock in the band";
    h.ram.w16(s + slot::y, 0x6E0);
    run_unit(s);
    EXPECT_EQ(h.ram.r16(s + slot::sprite_code), 0xB05);
    h.ram.w16(s + slot::y, 0x6DF);
    run_unit(s);
    EXPECT_EQ(h.ram.r16(s + step_timer), 4) << "above the band the clock runs";
    // group 4: one caught just above, one beside, one launched before, one too far aside
    const uint32_t g4 = 0xFEEF60;
    struct Obj { uint16_t x, y; uint8_t param; };
    const Obj objs[] = {{0xC10, 0x6DF - 60, 0}, {0xC00, 0x6DF + 10, 0}, {0xC00, 0x6DF - 60, 1},
                        {0xC30, 0x6DF - 60, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
        uint32_t o = g4 + 0x60 * i;
        h.ram.w16(o, 0x50);
        h.ram.w16(o + slot::x, objs[i].x);
        h.ram.w16(o + slot::y, objs[i].y);
        h.ram.w8(o + slot::spawn_param, objs[i].param);
        h.ram.w16(o + slot::state, 4);
    }
    run_unit(s);
    EXPECT_EQ(h.ram.r16(g4 + slot::state), 0x40);
    EXPECT_EQ(h.ram.r8(g4 + slot::spawn_param) & 1, 1);
    EXPECT_EQ(h.ram.r16(g4 + slot::vel_x), 0xFFFF) << "(0xC00 - 0xC10) >> 4";
    EXPECT_EQ(h.ram.r16(g4 + slot::vel_y), 0xFFFE);
    EXPECT_EQ(h.ram.r16(g4 + 0x60 + slot::state), 0x48);
    EXPECT_EQ(h.ram.r16(g4 + 0xC0 + slot::state), 4);
    EXPECT_EQ(h.ram.r16(g4 + 0x120 + slot::state), 4);
    h.ram.w16(s + slot::y, 0x617);
    run_unit(s);
    EXPECT_EQ(h.ram.r16(s + slot::y), 0x810);
    EXPECT_EQ(h.ram.r16(s + slot::sprite_code), 0xA7B);
    EXPECT_EQ(h.ram.r16(s + anim), 0);
    EXPECT_EQ(h.ram.r16(s + state), 40);
}

// A rising lift at (0xC00, y) takes group 4's objects by their place: beside it less than 48
// either way, from 80 above it to 48 above it they are launched (state 0x40, moving
// (lift x - x) / 16 across and -2 up), from 48 above to 144 below they go to state 0x48,
// elsewhere nothing. The compares are unsigned: 80 above a lift at y 40 is y 0xFFD8.
TEST(CompositeBossUnits, APushTakesGroupFourObjectsByTheirPlaceBesideTheLift) {
    struct Case {
        int16_t dx, dy;
        uint8_t param;
        uint16_t lift_y;
        uint16_t want_state;
    };
    const Case cases[] = {
        {47, -60, 0, 0x700, 0x40},  {48, -60, 0, 0x700, 4},   {-47, -60, 0, 0x700, 0x40},
        {-48, -60, 0, 0x700, 4},    {0, 33, 0, 0x700, 0x48},  {0, 143, 0, 0x700, 0x48},
        {0, 144, 0, 0x700, 4},      {0, -47, 0, 0x700, 0x48}, {0, -48, 0, 0x700, 0x40},
        {0, -79, 0, 0x700, 0x40},   {0, -80, 0, 0x700, 4},    {0, -60, 1, 0x700, 4},
        {0, -30, 0, 40, 4},
    };
    for (const Case& c : cases) {
        Units u;
        RoutineHarness h(u.rom);
        place_master_hp(h.ram, 50);
        uint32_t s = unit_slot[1];
        h.ram.w16(s + state, 36);
        h.ram.w16(s + slot::x, 0xC00);
        h.ram.w16(s + slot::y, c.lift_y);
        h.ram.w16(s + step_timer, 5);
        const uint32_t o = 0xFEEF60; // the first slot of group 4
        h.ram.w16(o, 0x50);
        h.ram.w16(o + slot::x, uint16_t(0xC00 + c.dx));
        h.ram.w16(o + slot::y, uint16_t(c.lift_y + c.dy));
        h.ram.w8(o + slot::spawn_param, c.param);
        h.ram.w16(o + slot::state, 4);
        run_unit(s);
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " lift y " << c.lift_y);
        EXPECT_EQ(h.ram.r16(o + slot::state), c.want_state);
        if (c.want_state == 0x40) {
            EXPECT_EQ(h.ram.r8(o + slot::spawn_param) & 1, 1);
            EXPECT_EQ(h.ram.r16(o + slot::vel_x), uint16_t(int16_t(-c.dx) >> 4));
            EXPECT_EQ(h.ram.r16(o + slot::vel_y), 0xFFFE);
        }
    }
}

TEST(CompositeBossUnits, ALaunchWithFullPoolsStillSoundsAndFlies) {
    Units u(1);
    u.rom.put16(0x000B80 + 2 * 0x5B, 0x80 + 0x5B);
    RoutineHarness h(u.rom);
    place_master_hp(h.ram, 50);
    start_game(h.ram);
    h.ram.w16(pool_slot(0), 0x44);
    uint32_t s = unit_slot[0];
    h.ram.w16(s + state, 32);
    run_unit(s);
    EXPECT_EQ(h.ram.r16(s + slot::vel_y), 0xFFFC);
    EXPECT_EQ(h.ram.r16(s + state), 36);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x5B});
    board_state.sound_command_hook = nullptr;
}

TEST(CompositeBossUnits, WithTheMasterDeadUnitsAreDestroyedFollowersLeaveAndPosesHold) {
    Units u;
    RoutineHarness h(u.rom);
    place_master_hp(h.ram, 0);
    h.ram.w16(unit_slot[0] + state, 20);
    h.ram.w16(unit_slot[1] + state, 88);
    uint32_t f = pool_slot(5);
    h.ram.w16(f, 0x48);
    h.ram.w16(f + state, 4);
    h.ram.w32(f + slot::link, unit_slot[1]);
    h.ram.w8(f + flags, 1);
    h.ram.w16(unit_slot[1] + slot::x, 0x999);
    run_unit(unit_slot[0]);
    EXPECT_EQ(h.ram.r16(unit_slot[0] + state), 64);
    run_unit(unit_slot[0]);
    EXPECT_EQ(h.ram.r16(unit_slot[0]), 0);
    EXPECT_EQ(children(12, 0x2440), 1u);
    run_unit(unit_slot[1], 3);
    EXPECT_EQ(h.ram.r16(unit_slot[1] + state), 88);
    run_unit(f);
    EXPECT_EQ(h.ram.r16(f), 0);
    EXPECT_EQ(h.ram.r16(f + slot::x), 0) << "no copy once the master is dead";
}

TEST(CompositeBossUnits, AFollowerShowsItselfThenTracksItsUnit) {
    Units u;
    RoutineHarness h(u.rom);
    place_master_hp(h.ram, 9);
    uint32_t f = pool_slot(5);
    h.ram.w16(f, 0x48);
    h.ram.w32(f + slot::link, unit_slot[2]);
    h.ram.w8(f + flags, 1);
    h.ram.w16(unit_slot[2] + slot::x, 0x999);
    h.ram.w16(unit_slot[2] + slot::y, 0x777);
    run_unit(f);
    EXPECT_EQ(h.ram.r16(f + slot::sprite_code), 0xA7F);
    EXPECT_EQ(h.ram.r8(f + slot::sprite_attr) & 0x40, 0x40);
    EXPECT_EQ(h.ram.r16(f + state), 4);
    run_unit(f);
    EXPECT_EQ(h.ram.r16(f + slot::x), 0x999);
    EXPECT_EQ(h.ram.r16(f + slot::y), 0x777);
}

TEST(CompositeBossUnits, StateOneHundredEightRerunsTheHandlerOnceAndReturns) {
    Units u;
    RoutineHarness h(u.rom);
    place_master_hp(h.ram, 9);
    uint32_t s = unit_slot[0];
    h.ram.w8(s + flags, 1);
    h.ram.w16(s + state, 108);
    run_unit(s);
    EXPECT_EQ(h.ram.r16(s + state), 108);
    // the intro's 124 reaches the same routine: the rerun runs the intro again, which reruns
    // nothing more
    h.ram.w8(s + flags, 0);
    h.ram.w16(s + intro, 124);
    h.ram.w16(s + state, 20);
    h.ram.w16(s + step_timer, 5);
    run_unit(s);
    EXPECT_EQ(h.ram.r16(s + step_timer), 3) << "idle ran twice: once rerun, once itself";
}

} // namespace

// The horizontal test of a live slot, on each side of the unit at x 0xC00, y 0x700: beq.s not
// taken 8 (for the free slot's 10), btst #0,$10(a1) 16, bne.s not taken 8, move.w $08(a1),d0
// 12, cmp.w d0,d4 4, then the side's bcc.s: not taken 8 for a slot to the right, taken 10 to
// the left; each side's move.w d4,d1 4, addi.w / subi.w #48,d1 8 and cmp 4, and its bcc.s:
// taken 10 for a slot 48 or more away; not taken 8 within, the right side's bra.s 10 over the
// left side's compare, then the vertical test of a slot 80 above: move.w $0C(a1),d0 12,
// addi.w #32,d0 8, cmp.w d0,d5 4, bcs.s not taken 8, addi.w #80,d0 8, cmp.w d0,d5 4, bcs.s
// not taken 8 (no push).
TEST(CompositeBossUnits, APushTestsEachSideWithItsOwnBound) {
    struct Case {
        const char* what;
        uint16_t slot_x;
        uint64_t added;
    };
    const uint64_t all_free = 12 + 12 + 12 + 4 + 16 * (8 + 10 + 8) + 15 * 10 + 14 + 16;
    const uint64_t live = -10 + 8 + 16 + 8 + 12 + 4;
    const uint64_t side = 4 + 8 + 4;
    const uint64_t vertical = 12 + 8 + 4 + 8 + 8 + 4 + 8;
    const Case cases[] = {
        {"right, 48 away", 0xC30, live + 8 + side + 10},
        {"right, 47 away", 0xC2F, live + 8 + side + 8 + 10 + vertical},
        {"left, 48 away", 0xBD0, live + 10 + side + 10},
        {"left, 47 away", 0xBD1, live + 10 + side + 8 + vertical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Units u;
        RoutineHarness h(u.rom);
        const uint32_t s = unit_slot[1];
        h.ram.w16(s + slot::x, 0xC00);
        h.ram.w16(s + slot::y, 0x700);
        const uint32_t o = 0xFEEF60 + 5 * 0x60;
        h.ram.w16(o, 0x50);
        h.ram.w16(o + slot::x, c.slot_x);
        h.ram.w16(o + slot::y, 0x700 - 80);
        h.ram.w16(o + slot::state, 4);
        M68kRegs r{};
        r.a[0] = s;
        h.mark();
        composite_boss::composite_boss_sequencer_push_objects(r);
        EXPECT_EQ(h.cycles(), all_free + c.added);
        EXPECT_EQ(h.ram.r16(o + slot::state), 4);
    }
}

// The push looks at group 4's 16 slots, the last at 0xFEF500; group 5's first slot, 0xFEF560,
// right after them, is not looked at.
TEST(CompositeBossUnits, APushLooksAtGroupFoursSixteenSlotsOnly) {
    struct Case {
        uint32_t slot_address;
        uint16_t want_state;
    };
    const Case cases[] = {{0xFEEF60, 0x48}, {0xFEF500, 0x48}, {0xFEF560, 4}};
    for (const Case& c : cases) {
        Units u;
        RoutineHarness h(u.rom);
        place_master_hp(h.ram, 50);
        uint32_t s = unit_slot[1];
        h.ram.w16(s + state, 36);
        h.ram.w16(s + slot::x, 0xC00);
        h.ram.w16(s + slot::y, 0x700);
        h.ram.w16(s + step_timer, 5);
        const uint32_t o = c.slot_address;
        h.ram.w16(o, 0x50);
        h.ram.w16(o + slot::x, 0xC00);
        h.ram.w16(o + slot::y, 0x700 + 33);
        h.ram.w16(o + slot::state, 4);
        run_unit(s);
        EXPECT_EQ(h.ram.r16(o + slot::state), c.want_state) << std::hex << c.slot_address;
    }
}

// The push's cycles: move.w $08(a0),d4 12; move.w $0C(a0),d5 12; lea $FEEF60.l,a1 12 (work
// RAM is out of a short address's reach); moveq #15,d7 4; per slot tst.w (a1) 8 and
// lea $60(a1),a1 8, a free slot's beq.s taken 10; dbf d7 10 fifteen times and 14 at the end;
// rts 16. A live slot already launched adds the
// beq.s not taken 8 (not 10), btst #0,$10(a1) 16 and a bne.s taken 10.
TEST(CompositeBossUnits, APushTakesItsSlotLoopsTimes) {
    struct Case {
        bool launched_slot;
        uint64_t cycles;
    };
    // 636 in all
    const uint64_t all_free = 12 + 12 + 12 + 4 + 16 * (8 + 10 + 8) + 15 * 10 + 14 + 16;
    const Case cases[] = {{false, all_free}, {true, all_free - 10 + 8 + 16 + 10}};
    for (const Case& c : cases) {
        Units u;
        RoutineHarness h(u.rom);
        const uint32_t s = unit_slot[1];
        h.ram.w16(s + slot::x, 0xC00);
        h.ram.w16(s + slot::y, 0x700);
        const uint32_t o = 0xFEEF60 + 5 * 0x60;
        if (c.launched_slot) {
            h.ram.w16(o, 0x50);
            h.ram.w8(o + slot::spawn_param, 1);
        }
        M68kRegs r{};
        r.a[0] = s;
        h.mark();
        composite_boss::composite_boss_sequencer_push_objects(r);
        EXPECT_EQ(h.cycles(), c.cycles) << c.launched_slot;
    }
}

// A slot right under the lift's x takes the left side's bound (the right side is for a slot
// whose x is above the lift's): the bcc.s after cmp.w d0,d4 taken 10, move.w d4,d1 4, subi.w
// #48,d1 8, cmp.w d0,d1 4, then bcc.s: not taken 8 within reach; taken 10 for a lift at x 16,
// whose x - 48 wraps above the slot's. The slot 33 below the lift: move.w $0C(a1),d0 12, addi.w
// #32,d0 8, cmp.w d0,d5 4, bcs.s taken 10, subi.w #144,d0 8, cmp.w d0,d5 4, bcs.s taken 10,
// move.w #$48,$20(a1) 16. The rest as in the side test above.
TEST(CompositeBossUnits, ASlotAtTheLiftsXTakesTheLeftSidesBound) {
    struct Case {
        uint16_t x;
        uint64_t added;
        uint16_t want_state;
    };
    const uint64_t all_free = 12 + 12 + 12 + 4 + 16 * (8 + 10 + 8) + 15 * 10 + 14 + 16;
    const uint64_t live = -10 + 8 + 16 + 8 + 12 + 4;
    const uint64_t left = 10 + 4 + 8 + 4;
    const uint64_t pushed = (12 + 8 + 4 + 10) + (8 + 4 + 10) + 16;
    const Case cases[] = {
        {0xC00, live + left + 8 + pushed, 0x48},
        {16, live + left + 10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Units u;
        RoutineHarness h(u.rom);
        const uint32_t s = unit_slot[1];
        h.ram.w16(s + slot::x, c.x);
        h.ram.w16(s + slot::y, 0x700);
        const uint32_t o = 0xFEEF60 + 5 * 0x60;
        h.ram.w16(o, 0x50);
        h.ram.w16(o + slot::x, c.x);
        h.ram.w16(o + slot::y, 0x700 + 33);
        h.ram.w16(o + slot::state, 4);
        M68kRegs lift{};
        lift.a[0] = s;
        const uint64_t before = h.cycles();
        composite_boss::composite_boss_sequencer_push_objects(lift);
        EXPECT_EQ(h.cycles() - before, all_free + c.added);
        EXPECT_EQ(h.ram.r16(o + slot::state), c.want_state);
    }
}

// Each path of the animation clock, a subroutine that every animated state calls with moveq
// #mode,d0 (4) and bsr.w (18), timed through the handler on a unit past its intro. The
// handler: btst #0,$4F(a0) 16, bne.s taken 10, move.w $30(a0),d0 12, cmpi.w #108,d0 8, bhi.s
// not taken 8, jsr table(pc,d0.w) 22, bra.w 10, and its rts 16: 102. The dead check with the
// master alive: bsr.w 18, movea.l composite_boss_master_obj,a1 20, move.b $11(a1),d0 12, bne.s
// taken 10, rts 16: 76. The clock: subq.w #1,$34(a0) 16 and bcc.s, taken 10 while it counts
// and then rts 16 (42); when due bcc.s 8, move.w $36(a0),d1 12, tst.w d0 4 (40), then
//   mode 0: beq.s taken 10, bsr.w 18, the step, rts 16;
//   mode 4: beq.s 8, cmpi.w #4,d0 8, bne.s 8, cmpi.w #6,d1 8, then at offset 6 beq.s taken 10,
//           clr.w $34(a0) 16, rts 16 (114), else beq.s 8, bsr.w 18, the step, rts 16;
//   mode 8: beq.s 8, cmpi.w #4,d0 8, bne.s taken 10, cmpi.w #8,d0 8, bne.s 8, tst.w d1 4, then
//           at offset 0 bne.s 8, clr.w $34(a0) 16, rts 16 (126), else bne.s taken 10, bsr.w
//           18, the step, rts 16.
// The step without a wrap: move.w #8,$34(a0) 16, addq.w #2,$36(a0) 16, move.w $36(a0),d0 12,
// move.w table(pc,d0.w),d1 14, move.w d1,$26(a0) 12, bne.s taken 10, rts 16: 96.
// After the clock: idle (20) its rts 16; open (48) movea.l composite_boss_master_obj,a1 20,
// cmpi.w #$18,$30(a1) 16, bcs.s taken 10 (the master at 0x10), rts 16; close (52) tst.w
// $36(a0) 12, bne.s taken 10 and rts 16, or at offset 0 bne.s 8, move.w #20,$30(a0) 16, rts 16.
TEST(CompositeBossUnits, EachPathOfTheAnimationClockTakesItsInstructionsTime) {
    struct Case {
        const char* path;
        uint16_t state, timer, offset;
        uint64_t cycles;
        uint16_t offset_after, state_after;
    };
    const Case cases[] = {
        // 102 + 76 + 22 + 42 + 16
        {"idle, counting", 20, 5, 2, 258, 2, 20},
        // 102 + 76 + 22 + 40 + 10 + 18 + 96 + 16 + 16
        {"idle, a step", 20, 0, 2, 396, 4, 20},
        // 102 + 76 + 22 + 42 + 62
        {"open, counting", 48, 5, 4, 304, 4, 48},
        // 102 + 76 + 22 + 40 + 32 + 8 + 18 + 96 + 16 + 62
        {"open, a step", 48, 0, 4, 472, 6, 48},
        // 102 + 76 + 22 + 114 + 62
        {"open, holding at 6", 48, 0, 6, 376, 6, 48},
        // 102 + 76 + 22 + 42 + 12 + 10 + 16
        {"close, counting", 52, 5, 2, 280, 2, 52},
        // 102 + 76 + 22 + 40 + 46 + 10 + 18 + 96 + 16 + 38
        {"close, a step", 52, 0, 2, 464, 4, 52},
        // 102 + 76 + 22 + 126 + 12 + 8 + 16 + 16
        {"close, holding at 0", 52, 0, 0, 378, 0, 20},
        // the return: 102 + 76 + 22 + 42 + cmpi.w #2000,$0C(a0) 16, bcs.s 8, rts 16
        {"return, counting", 40, 5, 2, 282, 2, 40},
        // the pose's wait: 102 + bsr.w 18 + 76 + 22 + 42 + cmpi.w #$A7E,$26(a0) 16, bne.s
        // taken 10, rts 16, and its own rts 16
        {"pose wait, counting", 84, 5, 2, 318, 2, 84},
        // the arming: 102 + 76 + 22 + 42 + cmpi.w #$A7E,$26(a0) 16, bne.s taken 10, rts 16
        {"arming, counting", 100, 5, 2, 284, 2, 100},
        // the arming's clock runs in mode 0, so at offset 6 it steps and wraps: 102 + 76 + 22
        // + 40 + beq.s taken 10, bsr.w 18, the step with its wrap (move.w #8,$34(a0) 16,
        // addq.w #2,$36(a0) 16, move.w $36(a0),d0 12, move.w table(pc,d0.w),d1 14, move.w
        // d1,$26(a0) 12, bne.s 8, clr.w $36(a0) 16, move.w table(pc),$26(a0) 20, rts 16: 130),
        // the clock's rts 16, cmpi.w #$A7E,$26(a0) 16, bne.s taken 10, rts 16
        {"arming, a step that wraps", 100, 0, 6, 456, 0, 100},
        // the pose: andi.b #$F0,$14(a0) 20, ori.b #3,$14(a0) 20, addq.w #4,$30(a0) 16, then
        // bsr.w 18 to the wait for the frame 0xA7E and its rts 16 as in the pose's wait:
        // 102 + 40 + 16 + 18 + 76 + 22 + 42 + 16 + 10 + 16 + 16
        {"pose, counting", 80, 5, 2, 374, 2, 84},
        // state 68 leads into the pose by a bra.s 10: 374 + 10
        {"pose from state 68, counting", 68, 5, 2, 384, 2, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Units u;
        RoutineHarness h(u.rom);
        place_master_hp(h.ram, 50);
        h.ram.w16(master_slot + state, 0x10);
        const uint32_t s = unit_slot[0];
        h.ram.w16(s + state, c.state);
        h.ram.w16(s + step_timer, c.timer);
        h.ram.w16(s + anim, c.offset);
        h.ram.w16(s + slot::y, 0x810); // below its stop: no landing
        h.mark();
        run_unit(s);
        EXPECT_EQ(h.cycles(), c.cycles);
        EXPECT_EQ(h.ram.r16(s + anim), c.offset_after);
        EXPECT_EQ(h.ram.r16(s + state), c.state_after);
    }
}

// The rise's three ways through its height test, timed through the handler (102, as above)
// with the master alive (dead check 76) and group 4 empty: bsr.w 18 and the push over sixteen
// free slots 636, move.w $0C(a0),d0 12, cmpi.w #$6E0,d0 8, then
//   in the band: bcs.s 8, cmpi.w #$730,d0 8, bcc.s 8, move.w #$730,d1 8, sub.w d0,d1 4, andi.w
//   #$FFF0,d1 8, lsr.w #3,d1 12, move.w table(pc,d1.w),d2 14, move.w d2,$26(a0) 12 and bra.s 10
//   over the clock;
//   below it: bcs.s taken 10 to the clock; above it: bcs.s 8, cmpi.w #$730,d0 8, bcc.s taken 10;
//   the clock counting: moveq #4,d0 4, bsr.w 18, 42;
// then cmpi.w #$618,$0C(a0) 16, bcc.s taken 10, rts 16.
TEST(CompositeBossUnits, EachWayThroughTheRisesHeightTestTakesItsInstructionsTime) {
    struct Case {
        const char* path;
        uint16_t y;
        uint64_t cycles;
        uint16_t sprite_after, timer_after;
    };
    const Case cases[] = {
        // 102 + 76 + 18 + 636 + 12 + 8 + 8 + 8 + 8 + 58 + 10 + 42
        {"in the band", 0x700, 986, 0xB03, 5},
        // 102 + 76 + 18 + 636 + 12 + 8 + 10 + 22 + 42 + 42
        {"below the band", 0x6DF, 968, 0, 4},
        // 102 + 76 + 18 + 636 + 12 + 8 + 8 + 8 + 10 + 22 + 42 + 42
        {"above the band", 0x740, 984, 0, 4},
        // below the band and over the top: 102 + 76 + 18 + 636 + 12 + 8 + 10 + 22 + 42, then
        // cmpi.w #$618,$0C(a0) 16, bcc.s 8, move.w #$A7B,$26(a0) 16, move.w #0,$36(a0) 16,
        // move.w #$810,$0C(a0) 16, addq.w #4,$30(a0) 16, rts 16
        {"over the top", 0x617, 1030, 0xA7B, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Units u;
        RoutineHarness h(u.rom);
        place_master_hp(h.ram, 50);
        const uint32_t s = unit_slot[1];
        h.ram.w16(s + state, 36);
        h.ram.w16(s + slot::x, 0xC00);
        h.ram.w16(s + slot::y, c.y);
        h.ram.w16(s + step_timer, 5);
        h.mark();
        run_unit(s);
        EXPECT_EQ(h.cycles(), c.cycles);
        EXPECT_EQ(h.ram.r16(s + slot::sprite_code), c.sprite_after);
        EXPECT_EQ(h.ram.r16(s + step_timer), c.timer_after);
    }
}
