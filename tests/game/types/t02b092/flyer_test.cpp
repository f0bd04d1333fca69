// The homing flyer: the handler's dispatch and after-steps, the homing variants, the burst,
// the course timer and the bouncing chain.
#include "tests/game/types/t02b092/fixture.h"

using namespace t02b092_test;

namespace {

constexpr uint32_t state_table = 0x02B0CC;
constexpr uint32_t object_wipe = 0xFEC594;
constexpr uint16_t flyer_type = 0x0040;

// A ROM whose state table holds `entries` from state 0 on.
SyntheticRom flyer_rom(std::initializer_list<uint32_t> entries) {
    SyntheticRom rom;
    uint32_t s = 0;
    for (uint32_t e : entries) rom.put32(state_table + 4 * s++, e);
    put_speed_tables(rom);
    return rom;
}

void put_flyer(RamView ram, uint32_t slot, uint16_t x, uint16_t state) {
    ram.w16(slot + slot::handler_id, flyer_type);
    ram.w16(slot + slot::x, x);
    ram.w16(slot + slot::y, 0x0100);
    ram.w16(slot + slot::state, state);
}

TEST(HomingFlyer, SideDistanceFreesAfterTheRoutineAndTheDrawKeyIsAlwaysReset) {
    SyntheticRom rom = flyer_rom({0x02B77A}); // straight shot launch: life 24, next state
    RoutineHarness h(rom);
    const uint16_t centre = 0x4000;
    h.ram.w16(camera::view_centre_x, centre);
    struct Case {
        int32_t dx;
        bool freed;
    } cases[] = {
        {0, false}, {159, false}, {-159, false}, {160, true}, {-160, true}, {0x8000, true}};
    for (const Case& c : cases) {
        h.ram.fill(own, 0x60, 0);
        put_flyer(h.ram, own, uint16_t(centre + c.dx), 0);
        h.ram.w16(own + slot::draw_key, 0x1234);
        h.ram.w8(own + slot::sprite_attr, 0x65);
        run_flyer(own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), c.freed ? 0 : flyer_type) << c.dx;
        EXPECT_EQ(h.ram.r16(own + 0x30), 24) << "the routine ran first, " << c.dx;
        EXPECT_EQ(h.ram.r16(own + slot::state), 4) << c.dx;
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x6000) << c.dx;
    }
}

TEST(HomingFlyer, WipeFreesEveryStateAfterItsRoutine) {
    SyntheticRom rom = flyer_rom({0x02B0CA, 0x02B77A, 0x02BECE, 0x0DEAD0});
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x100);
    h.ram.w16(object_wipe, 1);
    for (uint16_t state : {0, 4, 8, 12}) {
        h.ram.fill(own, 0x60, 0);
        put_flyer(h.ram, own, 0x100, state);
        h.ram.w16(own + slot::draw_key, 0x0FFF);
        run_flyer(own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0) << state;
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0) << state;
    }
    // The routines ran before the wipe: the straight launch and the end timer left their marks.
    h.ram.fill(own, 0x60, 0);
    put_flyer(h.ram, own, 0x100, 8);
    run_flyer(own);
    EXPECT_EQ(h.ram.r16(own + 0x36), 3);
    EXPECT_EQ(h.ram.r16(own + slot::state), 12);
}

TEST(HomingFlyer, EmptyOrUnknownStateKeepsTheSlotAsItWas) {
    SyntheticRom rom = flyer_rom({0x02B0CA, 0x02B0CB});
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x100);
    for (uint16_t state : {0, 4}) {
        h.ram.fill(own, 0x60, 0);
        put_flyer(h.ram, own, 0x120, state);
        h.ram.w32(own + 0x30, 0x11223344);
        h.mark();
        run_flyer(own);
        EXPECT_GT(h.cycles(), 0u);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), flyer_type);
        EXPECT_EQ(h.ram.r16(own + slot::state), state);
        EXPECT_EQ(h.ram.r32(own + 0x30), 0x11223344u);
    }
}

// The side distance is made positive only when it is negative: bpl.s is taken (10) for 0 and
// for +1 alike, and -1 adds the untaken bpl.s (8) and neg.w d0 (4), two cycles more.
TEST(HomingFlyer, OnlyANegativeSideDistanceIsNegated) {
    SyntheticRom rom = flyer_rom({0x02B0CA});
    RoutineHarness h(rom);
    const uint16_t centre = 0x0100;
    h.ram.w16(camera::view_centre_x, centre);
    uint64_t cycles[3];
    const int16_t d[3] = {1, 0, -1}; // view_centre_x - x
    for (int i = 0; i < 3; ++i) {
        h.ram.fill(own, 0x60, 0);
        put_flyer(h.ram, own, uint16_t(centre - d[i]), 0);
        h.mark();
        run_flyer(own);
        cycles[i] = h.cycles();
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), flyer_type) << d[i];
    }
    EXPECT_EQ(cycles[1], cycles[0]) << "a distance of 0 is not negated";
    EXPECT_EQ(cycles[2], cycles[0] + 2) << "-1 is";
}

// Variant 1: the set-up, then 31 homing frames; the 32nd ends it.
TEST(HomingFlyer, VariantOneHomesThirtyOneFramesAndEndsOnTheThirtySecond) {
    SyntheticRom rom = flyer_rom({0x02B1BC, 0x02B208, 0x02B0CA});
    for (uint32_t k = 0; k < 2; ++k) rom.put32(0x02B2EE + 4 * k, 0x51000 + 0x10 * k);
    rom.put16(0x51000, 0x0100).put16(0x51002, 0x0101);
    rom.put16(0x51010, 0x0200);
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x100);
    h.ram.w16(camera::view_centre_y, 0x180);
    put_flyer(h.ram, own, 0x100, 0);
    h.ram.w8(own + slot::reaction_armed, 0x90); // start direction 0x90
    h.ram.w8(own + slot::flags, 0xE0);
    run_flyer(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x90);
    EXPECT_EQ(h.ram.r8(own + 0x41), 0x90);
    EXPECT_EQ(h.ram.r8(own + 0x40), 0x60);
    EXPECT_EQ(h.ram.r16(own + 0x30), 31);
    EXPECT_EQ(h.ram.r16(own + 0x34), 7);
    EXPECT_EQ(h.ram.r8(own + 0x57), 4); // second list for a start direction of 0x80 or more
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 6);
    EXPECT_EQ(h.ram.r8(own + slot::flags), 0xA0); // grid probe off
    run_flyer(own);
    // First homing frame: the re-aim timer ran out at once; period 7 then 11, speed + 1.
    EXPECT_EQ(h.ram.r16(own + 0x32), 7);
    EXPECT_EQ(h.ram.r16(own + 0x34), 11);
    EXPECT_EQ(h.ram.r8(own + 0x40), 0x61);
    EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0x0200); // the second list's first word
    for (int frame = 2; frame <= 31; ++frame) {
        run_flyer(own);
        ASSERT_EQ(h.ram.r16(own + slot::state), 4) << frame;
    }
    EXPECT_EQ(h.ram.r16(own + 0x30), 0);
    EXPECT_NE(h.ram.r32(own + slot::vel_x) | h.ram.r32(own + slot::vel_y), 0u);
    run_flyer(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 8);
    EXPECT_EQ(h.ram.r8(own + slot::flags), 0);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
    EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0u);
    EXPECT_EQ(h.ram.r16(own + slot::anim_timer), 0);
}

TEST(HomingFlyer, VariantOneTouchedEndsWithoutCounting) {
    SyntheticRom rom = flyer_rom({0x02B208, 0x02B0CA});
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x100);
    put_flyer(h.ram, own, 0x100, 0);
    h.ram.w16(own + 0x30, 5);
    h.ram.w32(own + slot::hit_partner, 0xFEC680);
    run_flyer(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r16(own + 0x30), 5);
}

// Each path of the homing step of variant 1: tst.w $18(a0) 12 and a bne.s to the end, taken
// (10) on a touch; else 8, subq.w #1,$30(a0) 16 and bcc.s, taken (10) past the end while life
// is left, or 8 into it as the life wraps. The end: clr.w $4E(a0) 16, clr.l $28(a0) 24,
// clr.l $2C(a0) 24, clr.b $24(a0) 16 and addq.w #4,$20(a0) 16: 96; then rts 16. Past it:
// bsr.w 18 to the animation by selector (move.w $56(a0),d0 12, lea 12, movea.l (a1,d0.w),a1
// 18, moveq #0,d1 4, jsr animate_object 20, rts 16: 100), move.b $25(a0),d0 12,
// move.b $41(a0),d1 12, jsr turn_toward_dir16 20, add.b d0,$25(a0) 16 (60), move.b $25(a0),d0
// 12, move.b $40(a0),d1 12, jsr velocity_from_direction_boosted 20, move.l d2,$28(a0) 16,
// move.l d3,$2C(a0) 16 (76), subq.w #1,$32(a0) 16, bcc.s taken 10 while the re-aim waits, rts
// 16 (42): 12 + 8 + 16 + 10 + 100 + 60 + 76 + 42 = 324, and what the three services take
// (timed alone on the same slot and registers).
TEST(HomingFlyer, EachPathOfTheFirstHomingStepTakesItsInstructionsTime) {
    SyntheticRom rom = flyer_rom({0x02B208});
    rom.put32(0x02B2EE, 0x51000);
    rom.put16(0x51000, 0x0100).put16(0x51002, 0x0101);
    RoutineHarness h(rom);
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk homing = m68k_registry_lookup(0x02B208);
    ASSERT_NE(homing, nullptr);
    auto put = [&h](bool touched, uint16_t life) {
        h.ram.fill(own, 0x60, 0);
        put_flyer(h.ram, own, 0x100, 4);
        h.ram.w8(own + slot::heading, 0x40);
        h.ram.w8(own + 0x41, 0x40);
        h.ram.w8(own + 0x40, 0x60);
        h.ram.w16(own + 0x30, life);
        h.ram.w16(own + 0x32, 5);
        h.ram.w32(own + slot::vel_x, 0x00010000);
        if (touched) h.ram.w32(own + slot::hit_partner, 0xFEC680);
    };
    // The services of the path that homes on, each timed alone.
    put(false, 5);
    uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, a1 = 0, x = 0, z = 0;
    h.mark();
    animate_object(d0, d1, own, 0x51000, z);
    uint64_t services = h.cycles();
    d0 = 0x40;
    d1 = 0x40;
    h.mark();
    turn_toward_dir16(d0, d1, d2, a1);
    services += h.cycles();
    d0 = 0x40;
    d1 = 0x60;
    h.mark();
    velocity_from_direction_boosted(d0, d1, d2, d3, a1, x);
    services += h.cycles();
    struct Case {
        const char* path;
        bool touched;
        uint16_t life;
        uint64_t cycles;
        bool ends;
    };
    const Case cases[] = {
        {"touched", true, 5, 134, true},             // 12 + 10 + 96 + 16
        {"life out", false, 0, 156, true},           // 12 + 8 + 16 + 8 + 96 + 16
        {"homes on", false, 5, 324 + services, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        put(c.touched, c.life);
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        homing(regs);
        EXPECT_EQ(h.cycles(), c.cycles);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.ends ? 8 : 4);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x) == 0, c.ends);
        EXPECT_EQ(h.ram.r16(own + 0x30), c.touched ? c.life : uint16_t(c.life - 1));
    }
}

TEST(HomingFlyer, VariantTwoEndsInItsSpawnAndFreesEvenWhenThePoolIsFull) {
    for (uint16_t pool : {2, 0}) {
        SyntheticRom rom = flyer_rom({0x02B5CE});
        put_child_pool(rom, pool == 0 ? 1 : pool);
        put_record(rom, 0x3AB0, 0x0C);
        RoutineHarness h(rom);
        h.ram.w16(camera::view_centre_x, 0x100);
        if (pool == 0) h.ram.w16(pool_slot(0), 0x0008); // the only slot is taken
        put_flyer(h.ram, own, 0x100, 0);
        h.ram.w16(own + 0x30, 0); // the life runs out on this frame
        run_flyer(own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
        if (pool) {
            EXPECT_EQ(live_in_pool(pool, child_type), 1u);
            EXPECT_EQ(h.ram.r16(pool_slot(1) + slot::state), 0x0C);
        }
    }
}

TEST(HomingFlyer, VariantThreeCountsItsLifeByteAndEndsBlinking) {
    SyntheticRom rom = flyer_rom({0x02B96E, 0x02B9A0, 0x02BA14});
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x100);
    put_flyer(h.ram, own, 0x100, 0);
    h.ram.w8(own + slot::hit_points, 0x40);
    h.ram.w8(own + slot::flags, 0x60);
    run_flyer(own);
    EXPECT_EQ(h.ram.r16(own + 0x34), 0x1F0F);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x40);
    h.ram.w32(own + slot::hit_partner, 0xFEC680); // touching does not end variant 3
    run_flyer(own);
    // First homing frame: life 0x1F -> 0x1E, then the reload takes 0x1E0F and the life + 1.
    EXPECT_EQ(h.ram.r16(own + 0x32), 0x1E0F);
    EXPECT_EQ(h.ram.r8(own + 0x34), 0x1F);
    int frames = 1;
    while (h.ram.r16(own + slot::state) == 4 && frames < 100) {
        run_flyer(own);
        ++frames;
    }
    EXPECT_EQ(frames, 33); // 0x1F counted from the second frame on, out on the 33rd
    EXPECT_EQ(h.ram.r8(own + slot::flags) & 0x20, 0);
    EXPECT_EQ(h.ram.r8(own + slot::spawn_param) & 0x20, 0x20);
    for (int f = 1; f <= 16; ++f) {
        ASSERT_EQ(h.ram.r16(own + slot::handler_id), flyer_type) << f;
        run_flyer(own);
    }
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0); // end count 0x0F: freed on the 16th
}

TEST(HomingFlyer, BurstWithRoomForThreePiecesLeavesFourSlots) {
    SyntheticRom rom = flyer_rom({0x02BA20});
    put_child_pool(rom, 3);
    put_record(rom, 0x2D50, 0);
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x100);
    put_flyer(h.ram, own, 0x100, 0);
    h.ram.w16(own + slot::y + 2, 0x8000);
    run_flyer(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r8(own + 0x30), 7);
    EXPECT_EQ(h.ram.r16(own + slot::y), 0x108);
    EXPECT_EQ(h.ram.r16(own + slot::y + 2), 0x8000);
    EXPECT_EQ(live_in_pool(3), 3u);
    // Spawned from the last slot down: pieces 1, 2, 3.
    struct Piece {
        uint32_t slot;
        uint16_t state;
        int16_t dx, dy;
    } pieces[] = {{pool_slot(2), 8, 6, -2}, {pool_slot(1), 12, 8, -4}, {pool_slot(0), 16, 6, -6}};
    for (const Piece& p : pieces) {
        EXPECT_EQ(h.ram.r16(p.slot + slot::state), p.state);
        EXPECT_EQ(h.ram.r8(p.slot + 0x30), 7);
        EXPECT_EQ(h.ram.r16(p.slot + slot::x), uint16_t(0x100 + p.dx));
        EXPECT_EQ(h.ram.r16(p.slot + slot::y), uint16_t(0x108 + p.dy));
        EXPECT_EQ(h.ram.r16(p.slot + slot::x + 2), 0); // fractions as the spawn left them
    }
}

TEST(HomingFlyer, CourseEndTimerFollowsTheDifficulty) {
    SyntheticRom rom = flyer_rom({0x02BB4C + 2 * 0x50}); // course variant of direction 0x40
    rom.put32(0x02BDD2 + 8, 0x12345678);
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x100);
    const uint16_t expected[] = {48, 40, 32, 24};
    for (uint16_t d = 0; d < 4; ++d) {
        h.ram.fill(own, 0x60, 0);
        put_flyer(h.ram, own, 0x100, 0);
        h.ram.w16(core::difficulty_offset, d);
        run_flyer(own);
        EXPECT_EQ(h.ram.r16(own + 0x36), expected[d]) << d;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x80);
        EXPECT_EQ(h.ram.r8(own + slot::heading), 0x40);
        EXPECT_EQ(h.ram.r32(own + 0x40), 0x12345678u);
    }
}

TEST(HomingFlyer, DelayedVariantSetsOffOnItsEighthFrame) {
    SyntheticRom rom = flyer_rom({0x02BB14 + 3 * 0x50});
    rom.put16(0x02BDAE + 4, 0x0033); // round_index 8: the word 4 bytes on
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x100);
    h.ram.w16(0xFEC57E, 8);
    put_flyer(h.ram, own, 0x100, 0);
    h.ram.w8(own + 0x30, 7);
    for (int f = 1; f <= 7; ++f) run_flyer(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    run_flyer(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x24);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x60);
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x33);
    EXPECT_EQ(h.ram.r16(own + 0x36), 48);
}

// Every direction's three launch routines, each at its own address: the delayed one sets off on
// its eighth frame (not its seventh) into 0x24, the straight one into 0x54 with the sprite of
// the state that ran it, the course one into 0x80 with its direction's record.
TEST(HomingFlyer, EachDirectionsLaunchesSetTheirHeadingAndNextState) {
    for (uint32_t k = 0; k < 8; ++k) {
        const uint8_t d = uint8_t(0x20 * k);
        const uint32_t base = 0x02BB14 + 0x50 * k;
        SCOPED_TRACE(int(d));
        SyntheticRom rom = flyer_rom({base, base + 0x20, base + 0x38});
        rom.put32(state_table + 0x34, base + 0x20);
        rom.put16(0x02BDAE, 0x0033);
        rom.put32(0x02BE2A, 0x060000).put16(0x060000, 0x1234);
        rom.put32(0x02BDD2 + 4 * k, 0x11110000 + k);
        RoutineHarness h(rom);
        h.ram.w16(camera::view_centre_x, 0x100);
        struct Case {
            const char* what;
            uint16_t state;
            int frames;
            uint16_t want_state, want_timer;
        } cases[] = {{"delayed, seventh frame", 0, 7, 0, 0},
                     {"delayed, eighth frame", 0, 8, 0x24, 48},
                     {"straight", 0x34, 1, 0x54, 64},
                     {"course", 8, 1, 0x80, 48}};
        for (const Case& c : cases) {
            h.ram.fill(own, 0x60, 0);
            put_flyer(h.ram, own, 0x100, c.state);
            h.ram.w8(own + 0x30, 7);
            for (int f = 0; f < c.frames; ++f) run_flyer(own);
            EXPECT_EQ(h.ram.r16(own + slot::state), c.want_state) << c.what;
            EXPECT_EQ(h.ram.r16(own + 0x36), c.want_timer) << c.what;
            EXPECT_EQ(h.ram.r8(own + slot::heading), c.want_state ? d : 0) << c.what;
        }
        EXPECT_EQ(h.ram.r32(own + 0x40), 0x11110000 + k); // the course's record
        put_flyer(h.ram, own, 0x100, 0x34);
        run_flyer(own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1234);
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 9);
        put_flyer(h.ram, own, 0x100, 0);
        h.ram.w8(own + 0x30, 0);
        run_flyer(own);
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x33); // round 0's word
    }
}

TEST(HomingFlyer, VariantTwoSetUpHomesFromItsHeadingWithItsTimers) {
    SyntheticRom rom = flyer_rom({0x02B594});
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x100);
    put_flyer(h.ram, own, 0x100, 0);
    h.ram.w8(own + slot::heading, 0x30);
    run_flyer(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r8(own + 0x41), 0x30);
    EXPECT_EQ(h.ram.r8(own + 0x40), 0x60);
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 6);
    EXPECT_EQ(h.ram.r16(own + 0x30), 39);
    EXPECT_EQ(h.ram.r16(own + 0x34), 3);
}

// The two end routines free the slot: the end animation when its list restarts, the heading
// end when its byte count runs out (count 2: on the third frame).
TEST(HomingFlyer, EndRoutinesFreeTheSlotAtTheirEnd) {
    {
        SyntheticRom rom = flyer_rom({0x02B2A4});
        rom.put16(0x02B2B8, 0x0B11).put16(0x02B2BA, 0x0B12).put16(0x02B2BC, 0);
        RoutineHarness h(rom);
        h.ram.w16(camera::view_centre_x, 0x100);
        put_flyer(h.ram, own, 0x100, 0);
        run_flyer(own);
        EXPECT_EQ(h.ram.r16(own), flyer_type); // the list plays first
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0B11);
        for (int f = 2; f <= 4 && h.ram.r16(own) != 0; ++f) run_flyer(own);
        EXPECT_EQ(h.ram.r16(own), 0);
    }
    {
        SyntheticRom rom = flyer_rom({0x02B656});
        RoutineHarness h(rom);
        h.ram.w16(camera::view_centre_x, 0x100);
        put_flyer(h.ram, own, 0x100, 0);
        h.ram.w8(own + 0x35, 2);
        for (int f = 1; f <= 2; ++f) run_flyer(own);
        EXPECT_EQ(h.ram.r16(own), flyer_type);
        run_flyer(own);
        EXPECT_EQ(h.ram.r16(own), 0);
    }
}

TEST(HomingFlyer, StraightProbeLaunchLoadsItsEndTimerAndMovesOn) {
    SyntheticRom rom = flyer_rom({0x02B744});
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x100);
    put_flyer(h.ram, own, 0x100, 0);
    h.ram.w8(own + slot::heading, 0x40);
    run_flyer(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x24);
    EXPECT_EQ(h.ram.r16(own + 0x36), 128);
    EXPECT_NE(h.ram.r32(own + slot::vel_x) | h.ram.r32(own + slot::vel_y), 0u); // it moves
}

// The blink end and the last sprite count word +0x36 down and free the slot when it runs out:
// from 3 on the 4th frame, from 1 on the 2nd.
TEST(HomingFlyer, CountedEndsFreeTheSlotWhenTheirCountRunsOut) {
    const struct Case {
        uint32_t routine;
        uint16_t count;
        int frees_on;
        uint16_t sprite;
    } cases[] = {{0x02BEE8, 3, 4, 0x0777}, {0x02BEE8, 1, 2, 0x0777}, {0x02BF50, 1, 2, 903}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.count);
        SyntheticRom rom = flyer_rom({c.routine});
        RoutineHarness h(rom);
        h.ram.w16(camera::view_centre_x, 0x100);
        put_flyer(h.ram, own, 0x100, 0);
        h.ram.w16(own + slot::sprite_code, 0x0777);
        h.ram.w16(own + 0x36, c.count);
        for (int f = 1; f < c.frees_on; ++f) run_flyer(own);
        EXPECT_EQ(h.ram.r16(own), flyer_type);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.sprite);
        run_flyer(own);
        EXPECT_EQ(h.ram.r16(own), 0);
    }
}

// A chain entered at its entry state: launch, bounce at a wall, end.
TEST(HomingFlyer, ChainFromItsEntryMakesTwoSegments) {
    SyntheticRom rom = flyer_rom({0x02B35A, 0x02B36C, 0x02B444, 0x02B50E});
    for (uint32_t s = 0; s < 8; ++s) {
        rom.put32(0x02B3E4 + 4 * s, 0x52000); // launch list: one picture
        rom.put32(0x02B534 + 4 * s, 0x52000);
    }
    rom.put16(0x52000, 0x0300);
    put_child_pool(rom, 4);
    put_record(rom, 0x3DE0, 4, flyer_type); // a new segment starts in the launch
    put_type(rom, flyer_type, 0, 0, 0, pool_byte, 0);
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x100);
    put_flyer(h.ram, own, 0x100, 0);
    h.ram.w8(own + slot::reaction_armed, 0x20);
    // Segments made: the first one and every spawn (the spawn counter counts them).
    auto made = [&] { return 1u + h.ram.r16(spawn_serial); };
    // Runs a segment until it is freed, putting a wall under it when it flies.
    auto run_segment = [&](uint32_t seg) {
        for (int f = 0; f < 20 && h.ram.r16(seg) != 0; ++f) {
            if (h.ram.r16(seg + slot::state) == 8) h.ram.w8(seg + 0x1F, 0x10);
            run_flyer(seg);
        }
        EXPECT_EQ(h.ram.r16(seg), 0);
    };
    run_flyer(own);
    EXPECT_EQ(h.ram.r16(own + 0x40), 1);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4); // entry ran on into the launch
    EXPECT_EQ(h.ram.r8(own + slot::flags) & 0x60, 0x60);
    run_segment(own);
    ASSERT_EQ(made(), 2u);
    uint32_t second = pool_slot(3);
    EXPECT_EQ(h.ram.r16(second + 0x40), 0);
    // The wall of kind 0 sends it straight back, so the reflection turns by +0x20.
    EXPECT_EQ(h.ram.r8(second + slot::heading), uint8_t(0x20 + 0x80 + 0x20));
    run_segment(second);
    EXPECT_EQ(made(), 2u);
    EXPECT_EQ(live_in_pool(4), 0u);
}

TEST(HomingFlyer, ShotFliesItsLifeThenFadesAndAWallEndsEitherPhase) {
    SyntheticRom rom = flyer_rom({0x02B77A, 0x02B79A, 0x02B830});
    for (uint32_t q = 0; q < 4; ++q) rom.put32(0x02B7E0 + 8 * q, 0x53000 + 0x10 * q);
    rom.put16(0x53010, 0x0777);
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x100);
    put_flyer(h.ram, own, 0x100, 0);
    h.ram.w8(own + slot::heading, 0x30); // quarter 1: the second long
    h.ram.w8(own + slot::flags, 0x20);
    run_flyer(own);
    EXPECT_EQ(h.ram.r16(own + 0x30), 24);
    int frames = 0;
    while (h.ram.r16(own + slot::state) == 4 && frames < 100) {
        run_flyer(own);
        ++frames;
    }
    EXPECT_EQ(frames, 25);
    EXPECT_EQ(h.ram.r16(own + 0x30), 8);
    EXPECT_EQ(h.ram.r8(own + slot::spawn_param) & 0x20, 0x20);
    EXPECT_EQ(h.ram.r8(own + slot::flags) & 0x20, 0);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0777);
    for (int f = 1; f <= 8; ++f) run_flyer(own);
    EXPECT_EQ(h.ram.r16(own), flyer_type);
    run_flyer(own);
    EXPECT_EQ(h.ram.r16(own), 0); // the fade frees on its 9th frame
    // A wall on the first flight frame frees before any animation.
    put_flyer(h.ram, own, 0x100, 4);
    h.ram.w8(own + 0x1F, 0x01);
    h.ram.w16(own + slot::sprite_code, 0x0123);
    run_flyer(own);
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0123);
}

TEST(HomingFlyer, FragmentsTakeTheirFinalSpriteByDirection) {
    struct Case {
        uint32_t routine;
        uint8_t dir;
        uint16_t final_sprite;
    } cases[] = {{0x02B860, 0x40, 0x0B69}, {0x02B870, 0x60, 0x0B6A}, {0x02B880, 0x80, 0x0B6B},
                 {0x02B890, 0xA0, 0x0B6A}, {0x02B8A0, 0xC0, 0x0B69}};
    for (const Case& c : cases) {
        SyntheticRom rom = flyer_rom({c.routine});
        rom.put32(state_table + 0xA0, 0x02B8DE).put32(state_table + 0xA4, 0x02B962);
        for (uint32_t t = 0; t < 8; ++t) rom.put32(0x02B924 + 4 * t, 0x54000 + 0x10 * t);
        rom.put16(0x54000 + 0x10 * (c.dir >> 5), 0x0555); // the truncated sector's list
        RoutineHarness h(rom);
        h.ram.w16(camera::view_centre_x, 0x100);
        put_flyer(h.ram, own, 0x100, 0);
        run_flyer(own);
        EXPECT_EQ(h.ram.r8(own + slot::heading), c.dir);
        EXPECT_EQ(h.ram.r16(own + 0x30), c.final_sprite);
        EXPECT_EQ(h.ram.r16(own + 0x32), 15);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0xA0);
        int frames = 0;
        while (h.ram.r16(own + slot::state) == 0xA0 && frames < 200) {
            run_flyer(own);
            ++frames;
        }
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.final_sprite);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
        for (int f = 1; f <= 7; ++f) run_flyer(own);
        EXPECT_EQ(h.ram.r16(own), flyer_type);
        run_flyer(own);
        EXPECT_EQ(h.ram.r16(own), 0); // the fragment end frees on its 8th frame
    }
}

TEST(HomingFlyer, StopperIgnoresPlayerHittersAndStopsOnHarmlessContact) {
    SyntheticRom rom = flyer_rom({0x02BEF4});
    RoutineHarness h(rom);
    h.ram.w16(camera::view_centre_x, 0x100);
    const uint32_t other = 0xFEC800;
    for (uint8_t hit_class : {1, 0}) {
        put_flyer(h.ram, own, 0x100, 0);
        h.ram.w16(own + 0x36, 10);
        h.ram.w32(own + slot::vel_x, 0x10000);
        h.ram.w32(own + slot::hit_partner, other);
        h.ram.w8(other + slot::hit_class, hit_class);
        run_flyer(own);
        if (hit_class) {
            EXPECT_EQ(h.ram.r16(own + slot::state), 0);
            EXPECT_EQ(h.ram.r16(own + 0x36), 9);
        } else {
            EXPECT_EQ(h.ram.r16(own + slot::state), 0x28);
            EXPECT_EQ(h.ram.r16(own + 0x36), 1);
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 902);
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
        }
    }
}

// The stopper's tests in their order, told apart by their times against the run without a
// partner that counts its timer (tst.w $18(a0) 12, beq.s taken 10, tst.b $1F(a0) 12, bne.s
// 8, the count): a partner of a non-zero class adds beq.s 8 for the taken 10, movea.l
// $18(a0),a1 16, tst.b 6(a1) 12 and bne.s taken 10 to the wall test (+36). Against the stop on
// a wall without a partner (tst.w 12, beq.s taken 10, tst.b $1F(a0) 12, bne.s taken 10: 44),
// the stop on a partner of class 0 takes beq.s 8, movea.l 16, tst.b 12, bne.s not taken 8 and
// the bra.s 10 past the wall and timer tests to the stop (66: +22). A partner whose high word is
// 0 is no partner: its low word is not looked at.
TEST(HomingFlyer, StopperTestsItsPartnerFirstAndOnlyOneOfClassZeroStopsIt) {
    struct Case {
        const char* what;
        uint32_t partner;
        uint8_t hit_class, wall;
        bool stops;
    };
    const uint32_t other = 0xFEC800;
    const Case cases[] = {
        {"no partner, counting", 0, 0, 0, false},
        {"a partner of class 1, counting", other, 1, 0, false},
        {"a low word only, counting", 0x0000C800, 0, 0, false},
        {"a wall, no partner", 0, 0, 1, true},
        {"a partner of class 0", other, 0, 0, true},
        {"a partner of class 0 at a wall", other, 0, 1, true},
    };
    uint64_t cycles[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        SyntheticRom rom = flyer_rom({0x02BEF4});
        RoutineHarness h(rom);
        h.ram.w16(camera::view_centre_x, 0x100);
        put_flyer(h.ram, own, 0x100, 0);
        h.ram.w16(own + 0x36, 10);
        h.ram.w32(own + slot::hit_partner, c.partner);
        h.ram.w8(own + 0x1F, c.wall);
        h.ram.w8(other + slot::hit_class, c.hit_class);
        h.mark();
        run_flyer(own);
        cycles[i] = h.cycles();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.stops ? 0x28 : 0);
        EXPECT_EQ(h.ram.r16(own + 0x36), c.stops ? 1 : 9);
    }
    EXPECT_EQ(cycles[1], cycles[0] + 36) << "a partner of class 1";
    EXPECT_EQ(cycles[2], cycles[0]) << "the low word only";
    EXPECT_EQ(cycles[4], cycles[3] + 22) << "a partner of class 0";
    EXPECT_EQ(cycles[5], cycles[4]) << "class 0 stops before the wall is looked at";
}

} // namespace
