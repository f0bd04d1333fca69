// The twin launchers: set-up and arm with their spawns (a later spawn that finds no slot frees
// the earlier ones of that call), the players-below test, the stop lines, the launch phase (only
// hit class 1 hurts its 32 hit points; it ends when the companion's state is 0), the pause and
// the withdrawal.
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t0708e8/fixture.h"

using namespace t0708e8_test;

namespace {

constexpr uint32_t table_a = 0x070A9E, table_b = 0x070D24;
constexpr uint32_t state_30 = 0x30;
constexpr uint32_t child_longs = launch::launcher_child_slots;

FamilyRom twin_rom(uint16_t child_count = 32) {
    FamilyRom r(child_count);
    r.table(table_a, {0x070AC8, 0x070B32, 0x070BE0, 0x070C62, 0x070CD4, 0x070CFC});
    r.table(table_b, {0x070D4E, 0x070DBE, 0x070E6C, 0x070EEE, 0x070F5E, 0x070F86});
    for (uint16_t record : {0x3CA0, 0x3EF0, 0x38E0, 0x3D90, 0x3DA0, 0x29B0, 0x2730, 0x2980})
        r.record(record);
    return r;
}

struct Twin {
    void (*update)(uint32_t);
    int16_t sign; // -1 for A (slides left), +1 for B
};
constexpr Twin twin_a = {twin_launcher_a_update, -1};
constexpr Twin twin_b = {twin_launcher_b_update, 1};

uint16_t field(uint32_t f) { return ram_read16(object + f); }

// The launcher in `state` at (x, y); the grid around it; the camera at 0.
void place(uint16_t state, uint16_t x = 0x1600, uint16_t y = 0x300) {
    put_object(object, state, x, y, state_30);
    put_grid_origin(uint16_t(x - 0x100), uint16_t(y - 0x100));
    ram_write16(camera::camera_y, 0);
}

// Three children, each with a linked object, in the launcher child longs; a companion.
constexpr uint32_t companion = 0xFEE360;
uint32_t stage_child(uint32_t n) { return 0xFEE3C0 + 0xC0 * n; }
void put_group() {
    put_object(companion);
    ram_write32(object + 0x4C, companion);
    for (uint32_t n = 0; n < 3; ++n) {
        put_object(stage_child(n));
        put_object(stage_child(n) + 0x60);
        ram_write32(stage_child(n) + slot::link, stage_child(n) + 0x60);
        ram_write32(child_longs + 4 * n, stage_child(n));
    }
}

TEST(TwinLaunchers, SetUpSpawnsTheEscortAndTheThreeStageChildren) {
    struct Case {
        Twin twin;
        int16_t escort_dx;
        uint16_t xs[3], y;
        uint8_t param;
    };
    for (Case c : {Case{twin_a, 0, {0x15B0, 0x15DC, 0x1608}, 0x2AC, 0x00},
                   Case{twin_b, -25, {0x1450, 0x1422, 0x13F8}, 0x3DC, 0x80}}) {
        FamilyRom r = twin_rom();
        FamilyTest t(r);
        place(0);
        c.twin.update(object);
        EXPECT_EQ(field(state_30), 4);
        EXPECT_EQ(ram_read8(object + slot::hit_points), 0x20);
        EXPECT_EQ(ram_read8(object + slot::spawn_param), c.param);
        uint32_t escort = child_of(0x3CA0);
        ASSERT_NE(escort, 0u);
        EXPECT_EQ(ram_read16(escort + slot::x), uint16_t(0x1600 + c.escort_dx));
        EXPECT_EQ(ram_read16(escort + slot::y), 0x300 - 5);
        EXPECT_EQ(ram_read32(escort + 0x4C), object);
        for (uint32_t n = 0; n < 3; ++n) {
            uint32_t child = ram_read32(child_longs + 4 * n);
            ASSERT_NE(child, 0u);
            EXPECT_EQ(ram_read16(child + slot::sprite_code), 0x3EF0);
            EXPECT_EQ(ram_read16(child + slot::x), c.xs[n]);
            EXPECT_EQ(ram_read16(child + slot::y), c.y);
        }
    }
}

TEST(TwinLaunchers, ASetUpThatFindsNoSlotPartWayFreesWhatItSpawnedAndTriesAgain) {
    FamilyRom r = twin_rom();
    FamilyTest t(r);
    place(0);
    fill_child_pool();
    ram_write16(child_slot(3), 0);
    ram_write16(child_slot(7), 0);
    twin_launcher_a_update(object);
    EXPECT_EQ(field(state_30), 0);
    EXPECT_EQ(children(0x3CA0), 0u);
    EXPECT_EQ(children(0x3EF0), 0u);
    EXPECT_EQ(ram_read32(child_longs), 0u);
    for (uint32_t n : {10, 11, 12, 13}) ram_write16(child_slot(n), 0);
    twin_launcher_a_update(object);
    EXPECT_EQ(field(state_30), 4);
    EXPECT_EQ(children(0x3CA0), 1u);
    EXPECT_EQ(children(0x3EF0), 3u);
}

// The first twin's set-up (0x070AC8) alone where a spawn finds no slot: move.w #$3CA0,d0 8,
// moveq #0,d2 4, moveq #-5,d3 4, jsr spawn_child_object_offset 20, beq.s (10 taken: rts 16,
// 62); move.l a0,$4C(a1) 16; each stage child move.w #$3EF0,d0 8, move.w #x,d2 8, move.w
// #$2AC,d3 8, jsr spawn_object_at 20, beq.s (10 taken: rts 16), move.l a1,abs.l 20 (the first
// child failing 130, the second 202); all made: move.b #$20,$11(a0) 16, move.w #4,$30(a0) 16,
// rts 16: 324. The port's taking back of what a set-up that could not finish made is no
// instruction of the board's and charges nothing.
TEST(TwinLaunchers, ASetUpTakesTheBoardsTimeWhereASpawnFindsNoSlot) {
    const struct {
        uint32_t made; // spawns that find a slot: the escort, then the stage children
        int64_t own;
    } cases[] = {{0, 62}, {1, 130}, {2, 202}, {4, 324}};
    const uint16_t child_x[3] = {0x15B0, 0x15DC, 0x1608};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        auto with_board = [&](auto run) {
            FamilyRom r = twin_rom();
            FamilyTest t(r);
            place(0);
            fill_child_pool();
            for (uint32_t n = 0; n < c.made; ++n) ram_write16(child_slot(n), 0);
            run(t.h);
        };
        auto replay = [&](service_calls::Replay&) {
            uint32_t d0 = 0x3CA0, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
            spawn_child_object_offset(d0, d1, 0, uint16_t(-5), object, a1, a2, a3, z);
            for (uint32_t n = 0; z == 0 && n < 3; ++n) {
                d0 = 0x3EF0;
                spawn_object_at(d0, d1, child_x[n], 0x2AC, object, a1, a2, a3, z);
            }
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, 0x070AC8, object, replay), c.own);
    }
}

TEST(TwinLaunchers, PlayersAreBelowOnlyWhenEveryLivePlayerIsAndOneIs) {
    struct Case {
        uint16_t ids[3], ys[3];
        bool below;
    };
    for (Case c : {Case{{0, 0, 0}, {0, 0, 0}, false}, Case{{4, 0, 0}, {577, 0, 0}, true},
                   Case{{4, 0, 0}, {576, 0, 0}, false}, Case{{4, 8, 0}, {600, 500, 0}, false},
                   Case{{4, 0, 12}, {600, 0, 700}, true}, Case{{0, 8, 0}, {0, 577, 0}, true}}) {
        FamilyRom r = twin_rom();
        FamilyTest t(r);
        for (uint32_t n = 0; n < 3; ++n) {
            ram_write16(player_1 + 0x60 * n, c.ids[n]);
            ram_write16(player_1 + 0x60 * n + slot::y, c.ys[n]);
        }
        EXPECT_EQ(all_players_below(576), c.below) << c.ids[0] << c.ids[1] << c.ids[2];
    }
}

// The counts are tested in turn: tst.w d2; beq.s (no player below: false), then cmp.w d1,d2;
// bne.s (a live player not below: false). Against player 1 alone and below (both branches
// not taken 8). Player 1 not below skips its count (bmi.s not taken 8 in place of 10 and the
// addq.w #1,d2 4); a live player 2 adds its addq.w #1,d1; move.w d0,d3; sub.w $C(a1),d3 and
// bmi.s not taken in place of the beq.s taken 10 of an empty slot.
TEST(TwinLaunchers, ThePlayerCountsAreEachTestedByTheirOwnBranch) {
    struct Case {
        const char* what;
        uint16_t ids[2], ys[2];
        int64_t extra;
    };
    const Case cases[] = {
        {"player 1 below", {4, 0}, {577, 0}, 0},
        {"player 1 above", {4, 0}, {576, 0}, -(10 + 4) + 8 + 10 - (8 + 4 + 8)},
        {"player 2 above", {4, 8}, {577, 500}, -10 + 8 + 4 + 4 + 12 + 8 + 10 - 8},
    };
    int64_t base = 0;
    for (const Case& c : cases) {
        FamilyRom r = twin_rom();
        FamilyTest t(r);
        for (uint32_t n = 0; n < 2; ++n) {
            ram_write16(player_1 + 0x60 * n, c.ids[n]);
            ram_write16(player_1 + 0x60 * n + slot::y, c.ys[n]);
        }
        t.h.mark();
        bool below = all_players_below(576);
        int64_t cycles = int64_t(t.h.cycles());
        EXPECT_EQ(below, c.extra == 0) << c.what;
        if (c.extra == 0) base = cycles;
        EXPECT_EQ(cycles - base, c.extra) << c.what;
    }
}

TEST(TwinLaunchers, ArmWaitsForTheCameraOrThePlayersThenSlidesTheGroup) {
    struct Case {
        Twin twin;
        uint16_t camera_line, player_line;
        int16_t companion_dx;
        uint8_t heading;
    };
    for (Case c : {Case{twin_a, 416, 576, -68, 0xA0}, Case{twin_b, 720, 896, 68, 0x60}}) {
        FamilyRom r = twin_rom();
        FamilyTest t(r);
        place(4);
        put_group();
        ram_write32(object + 0x4C, 0);
        ram_write16(camera::camera_y, uint16_t(c.camera_line - 1));
        ram_write16(player_1, 4);
        ram_write16(player_1 + slot::y, c.player_line);
        c.twin.update(object);
        EXPECT_EQ(field(state_30), 4);
        ram_write16(player_1 + slot::y, uint16_t(c.player_line + 1));
        c.twin.update(object);
        EXPECT_EQ(field(state_30), 8);
        uint32_t comp = ram_read32(object + 0x4C);
        ASSERT_NE(comp, 0u);
        EXPECT_EQ(ram_read16(comp + slot::sprite_code), 0x38E0);
        EXPECT_EQ(ram_read16(comp + slot::x), uint16_t(0x1600 + c.companion_dx));
        EXPECT_EQ(ram_read8(comp + slot::flags) & 0x20, 0);
        EXPECT_EQ(int16_t(ram_read16(comp + slot::vel_x)), 8 * c.twin.sign);
        EXPECT_EQ(int16_t(ram_read16(object + slot::vel_x)), 8 * c.twin.sign);
        EXPECT_EQ(ram_read8(object + slot::heading), c.heading);
        for (uint16_t record : {0x3D90, 0x3DA0}) {
            ASSERT_EQ(children(record), 1u);
            EXPECT_EQ(ram_read32(child_of(record) + 0x4C), object);
        }
        for (uint32_t n = 0; n < 3; ++n)
            for (uint32_t a : {stage_child(n), stage_child(n) + 0x60})
                EXPECT_EQ(int16_t(ram_read16(a + slot::vel_x)), 8 * c.twin.sign);
    }
}

TEST(TwinLaunchers, WithTheCameraAtItsLineNoPlayerIsNeeded) {
    FamilyRom r = twin_rom();
    FamilyTest t(r);
    place(4);
    put_group();
    ram_write16(camera::camera_y, 416);
    twin_launcher_a_update(object);
    EXPECT_EQ(field(state_30), 8);
}

TEST(TwinLaunchers, AnArmThatFindsNoSlotForAFollowerLeavesNoSecondCompanion) {
    for (Twin twin : {twin_a, twin_b}) {
        FamilyRom r = twin_rom();
        FamilyTest t(r);
        place(4);
        put_group();
        ram_write32(object + 0x4C, 0);
        ram_write16(camera::camera_y, 1000);
        fill_child_pool();
        ram_write16(child_slot(20), 0); // room for the companion only
        twin.update(object);
        EXPECT_EQ(field(state_30), 4);
        EXPECT_EQ(children(0x38E0), 0u);
        ram_write16(child_slot(20), 0);
        ram_write16(child_slot(21), 0); // the companion and one follower
        twin.update(object);
        EXPECT_EQ(children(0x38E0) + children(0x3D90), 0u);
        for (uint32_t n : {20, 21, 22}) ram_write16(child_slot(n), 0);
        twin.update(object);
        EXPECT_EQ(field(state_30), 8);
        EXPECT_EQ(children(0x38E0), 1u);
        EXPECT_EQ(children(0x3D90), 1u);
        EXPECT_EQ(children(0x3DA0), 1u);
    }
}

// The first twin's arm (0x070B32) alone with the camera below its line: move.w camera_y,d0 16,
// subi.w #416,d0 8, bpl.s 10; move.w #$38E0,d0 8, moveq #-68,d2 4, moveq #0,d3 4, jsr
// spawn_child_object_offset 20, beq.s (10 taken: rts 16, 96); move.l a1,$4C(a0) 16, bclr
// #5,$24(a1) 20; move.b #$A0,$25(a0) 16, move.w #-8,$28(a0) 16; move.w #-8,$28(a1) 16, bclr
// #5,$14(a1) 20; move.w #$3D90,d0 8, jsr spawn_child_object 20, beq.s (10 taken: rts 16,
// 236); move.l a0,$4C(a1) 16; move.w #$3DA0,d0 8, jsr 20, beq.s (10 taken: rts 16, 288);
// move.l a0,$4C(a1) 16; each child movea.l abs.l,a1 20, move.l $40(a1),a2 16, move.w
// #-8,$28(a1) 16, move.w #-8,$28(a2) 16 (204); move.w #8,$30(a0) 16; rts 16: 522. The port's
// taking back of the companion and the first follower is no instruction of the board's and
// charges nothing.
TEST(TwinLaunchers, AnArmTakesTheBoardsTimeWhereASpawnFindsNoSlot) {
    const struct {
        uint32_t made; // the companion, then the two followers
        int64_t own;
    } cases[] = {{0, 96}, {1, 236}, {2, 288}, {3, 522}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        auto with_board = [&](auto run) {
            FamilyRom r = twin_rom();
            FamilyTest t(r);
            place(4);
            put_group();
            ram_write32(object + 0x4C, 0);
            ram_write16(camera::camera_y, 1000);
            fill_child_pool();
            for (uint32_t n = 0; n < c.made; ++n) ram_write16(child_slot(20 + n), 0);
            run(t.h);
        };
        auto replay = [&](service_calls::Replay& calls) {
            uint32_t d0 = 0x38E0, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
            spawn_child_object_offset(d0, d1, uint16_t(-68), 0, object, a1, a2, a3, z);
            if (z != 0 || calls.spawn(0x3D90, object) == 0) return;
            calls.spawn(0x3DA0, object);
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, 0x070B32, object, replay), c.own);
    }
}

TEST(TwinLaunchers, TheGroupStopsAtTheStopLineAndTheLaunchSignalRises) {
    struct Case {
        Twin twin;
        uint16_t before, at;
        uint16_t companion_state;
    };
    for (Case c : {Case{twin_a, 0x1531, 0x1530, 0x90}, Case{twin_b, 0x14CF, 0x14D0, 0xA0}}) {
        FamilyRom r = twin_rom();
        FamilyTest t(r);
        place(8, c.before);
        put_group();
        for (uint32_t a : {object, companion, stage_child(0), stage_child(2) + 0x60})
            ram_write32(a + slot::vel_x, 0x00080000);
        c.twin.update(object);
        EXPECT_EQ(field(state_30), 8);
        ram_write16(object + slot::x, c.at);
        c.twin.update(object);
        EXPECT_EQ(field(state_30), 12);
        EXPECT_EQ(ram_read16(companion + slot::state), c.companion_state);
        EXPECT_EQ(ram_read8(companion + slot::flags) & 0x20, 0x20);
        for (uint32_t a : {object, companion, stage_child(0), stage_child(2) + 0x60})
            EXPECT_EQ(ram_read32(a + slot::vel_x), 0u);
        EXPECT_EQ(ram_read16(timed_event::launch_signal), 0xFFFF);
        EXPECT_TRUE(stamped_at(c.at, 0x300));
        EXPECT_EQ(ram_read32(object + 0x48), child_of(0x29B0));
        EXPECT_EQ(sounds(0x54), 1u);
    }
}

TEST(TwinLaunchers, OnlyHitClass1HurtsAndZeroHitPointsLeftSurvives) {
    for (uint8_t hit_class : {0, 2, 3, 10}) {
        FamilyRom r = twin_rom();
        FamilyTest t(r);
        place(12);
        put_group();
        ram_write16(companion + slot::state, 0x90);
        ram_write8(object + slot::hit_points, 0x20);
        ram_write16(object + 0x36, 0);
        link_hitter(object, hit_class, 0x40);
        twin_launcher_a_update(object);
        EXPECT_EQ(ram_read8(object + slot::hit_points), 0x20) << int(hit_class);
        EXPECT_EQ(field(state_30), 12);
        EXPECT_EQ(ram_read8(object + slot::sprite_attr), 0x3B);
    }
    FamilyRom r = twin_rom();
    FamilyTest t(r);
    place(12);
    put_group();
    ram_write16(companion + slot::state, 0x90);
    ram_write8(object + slot::hit_points, 0x20);
    link_hitter(object, 1, 0x20);
    twin_launcher_a_update(object);
    EXPECT_EQ(ram_read8(object + slot::hit_points), 0);
    EXPECT_EQ(ram_read8(object + slot::sprite_attr), 0x25);
    EXPECT_EQ(field(state_30), 12);
    int calls = 0;
    while (field(state_30) == 12 && calls < 20) {
        twin_launcher_a_update(object);
        ++calls;
    }
    EXPECT_EQ(calls, 5); // the hit delay of 4
    EXPECT_EQ(field(state_30), 16);
}

TEST(TwinLaunchers, ThePhaseEndsWhenTheCompanionsStateIs0) {
    for (Twin twin : {twin_a, twin_b}) {
        FamilyRom r = twin_rom();
        FamilyTest t(r);
        place(12);
        put_group();
        put_object(other);
        ram_write32(object + 0x48, other);
        ram_write16(companion + slot::state, 0x90);
        twin.update(object);
        EXPECT_EQ(field(state_30), 12) << twin.sign;
        EXPECT_EQ(ram_read8(object + slot::sprite_attr), 0x3B) << twin.sign;
        ram_write16(companion + slot::state, 0);
        twin.update(object);
        EXPECT_EQ(field(state_30), 16) << twin.sign;
        EXPECT_EQ(field(0x32), 32) << twin.sign;
        EXPECT_EQ(ram_read16(launch::launch_end_signal), 0xFFFF) << twin.sign;
        EXPECT_EQ(ram_read16(other), 0) << twin.sign;
        EXPECT_EQ(sounds(0x37), 1u) << twin.sign;
        ASSERT_EQ(children(0x2730), 1u) << twin.sign;
        EXPECT_EQ(ram_read16(child_of(0x2730) + slot::x), 0x1608) << twin.sign; // both at +8
    }
}

// While the companion runs, the launch phase passes the beq.s of its tst.w and counts its hit
// delay: move.b #$3B,$F(a0) 16; movea.l $4C(a0),a1 16; tst.w $20(a1) 12; beq.s 8; subq.w
// #1,$36(a0) 16; then bpl.s taken 10 and rts 16, or bpl.s 8, tst.w $18(a0) 12, beq.s taken 10
// and rts 16 with no partner. A companion at state 0 takes the beq.s to the phase's end.
TEST(TwinLaunchers, TheLaunchCountsItsHitDelayWhileTheCompanionRuns) {
    struct Case {
        uint16_t delay;
        uint32_t tail;
    };
    for (Case c : {Case{3, 10 + 16}, Case{0, 8 + (12 + 10) + 16}}) {
        SCOPED_TRACE(c.delay);
        FamilyRom r = twin_rom();
        FamilyTest t(r);
        place(12);
        put_group();
        ram_write16(companion + slot::state, 4);
        ram_write16(object + 0x36, c.delay);
        const uint32_t launch[] = {0x070C62};
        M68kRegs regs{};
        regs.a[0] = object;
        t.h.mark();
        ASSERT_TRUE(m68k_call_known({launch, 1}, 0x070C62, regs));
        EXPECT_EQ(field(0x36), uint16_t(c.delay - 1));
        EXPECT_EQ(field(state_30), 12);
        EXPECT_EQ(t.h.cycles(), 16 + 16 + 12 + 8 + 16 + c.tail);
    }
}

TEST(TwinLaunchers, PausesFor33CallsHoldingPullModeAt0ThenWithdraws) {
    for (Twin twin : {twin_a, twin_b}) {
        FamilyRom r = twin_rom();
        FamilyTest t(r);
        place(16);
        put_group();
        ram_write16(object + 0x32, 32);
        grid_add_object(object);
        int calls = 0;
        while (field(state_30) == 16 && calls < 50) {
            ram_write16(runner::pull_mode, 4);
            twin.update(object);
            EXPECT_EQ(ram_read16(runner::pull_mode), 0);
            ++calls;
        }
        EXPECT_EQ(calls, 33);
        EXPECT_EQ(field(state_30), 20);
        EXPECT_EQ(int16_t(ram_read16(object + slot::vel_x)), -4 * twin.sign);
        EXPECT_EQ(int16_t(ram_read16(companion + slot::vel_x)), -4 * twin.sign);
        EXPECT_FALSE(stamped_at(0x1600, 0x300));
    }
}

TEST(TwinLaunchers, PastTheWithdrawalLineTheyFreeTheCompanionAndThemselves) {
    struct Case {
        Twin twin;
        uint16_t before, at;
        int16_t effect_dx;
    };
    for (Case c : {Case{twin_a, 0x15CF, 0x15D0, -176}, Case{twin_b, 0x1431, 0x1430, 176}}) {
        FamilyRom r = twin_rom();
        FamilyTest t(r);
        place(20, c.before);
        put_group();
        c.twin.update(object);
        EXPECT_EQ(ram_read16(object), own_type);
        ram_write16(object + slot::x, c.at);
        c.twin.update(object);
        EXPECT_EQ(ram_read16(object), 0);
        EXPECT_EQ(ram_read16(companion), 0);
        EXPECT_EQ(ram_read16(flow::stage_event_word), 0xFFFF);
        ASSERT_EQ(children(0x2980), 1u);
        EXPECT_EQ(ram_read16(child_of(0x2980) + slot::x), uint16_t(c.at + c.effect_dx));
    }
}

} // namespace
