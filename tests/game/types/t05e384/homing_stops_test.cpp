// The homing enemy standing and ending: the mark child, the stops, the end frame and the played
// lists.
#include "tests/game/types/t05e384/homing_enemy_fixture.h"

namespace homing_enemy_test {
namespace {

class HomingStopsTest : public FamilyTest {};

TEST_F(HomingStopsTest, TheMarkChildComesWithinThirtyNineOfXE00) {
    struct Case {
        uint16_t x;
        bool spawned;
    };
    for (Case c : {Case{0x0E00 + 39, true}, Case{0x0E00 - 39, true}, Case{0x0E00 + 40, false},
                   Case{0x0E00 - 40, false}}) {
        SyntheticRom rom = enemy_rom({{0x30, 0x05ECF6, idle}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x30, c.x);
        h.ram.w16(camera::view_centre_x, c.x);
        update();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x2C) << c.x;
        EXPECT_EQ(h.ram.r8(own + 0x31), 0xFF);
        EXPECT_EQ(children(16), c.spawned ? 1u : 0u) << c.x;
        if (c.spawned) {
            uint32_t m = pool_slot(15);
            EXPECT_EQ(h.ram.r16(m + slot::state), 0x2C);
            EXPECT_EQ(h.ram.r16(m + slot::sprite_code), 0x08E0);
            EXPECT_EQ(h.ram.r8(m + slot::sprite_attr), 0x4C);
        }
    }
}

TEST_F(HomingStopsTest, AStopShowsTheFlashCodeOfTheRoundedHeading) {
    SyntheticRom rom = enemy_rom({{0x0C, 0x05EA56, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x0C);
    h.ram.w32(own + slot::vel_x, 0x10000);
    h.ram.w16(own + 0x4E, 0x0304);
    update();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x80);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0804);
    EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0x080C);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
    EXPECT_EQ(h.ram.r16(own + 0x4E), 0);
}

TEST_F(HomingStopsTest, TheEndFrameVanishesOnTheEighthCall) {
    SyntheticRom rom = enemy_rom({{0x30, 0x05E8D2, idle}, {0x34, 0x05E900, idle}});
    RoutineHarness h(rom);
    enemy(h.ram, 0x30);
    h.ram.w8(own + slot::heading, 0x5F); // rounds to direction 3
    update();
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x203);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x34);
    for (int call = 1; call <= 8; ++call) {
        update();
        EXPECT_EQ(h.ram.r16(own) == 0, call == 8) << call;
    }
}

// The end frame's time: the list of the heading (move.b $25(a0),d0 12, moveq #0,d0 4,
// addi.b #$10,d0 8, lsr.b #5,d0 16, add.w d0,d0 twice 8, lea 12, movea.l 0(a1,d0.w),a1 18), its
// first word copied (move.w (a1),$26(a0) 16), the flash code and the countdown set (16 each),
// addq.w #4,$20(a0) 16 and rts 16.
TEST_F(HomingStopsTest, TheEndFrameTakesTheTimesOfItsListLookUp) {
    SyntheticRom rom = enemy_rom({{0x30, 0x05E8D2, idle}});
    RoutineHarness h(rom);
    ASSERT_EQ(m68k_registry_build(), nullptr);
    enemy(h.ram, 0x30);
    h.ram.w8(own + slot::heading, 0x5F);
    const M68kThunk end_frame = m68k_registry_lookup(0x05E8D2);
    ASSERT_NE(end_frame, nullptr);
    M68kRegs regs{};
    regs.a[0] = own;
    h.mark();
    end_frame(regs);
    EXPECT_EQ(h.cycles(), 12 + 4 + 8 + 16 + 8 + 12 + 18 + 16 + 16 + 16 + 16 + 16);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x203);
}

TEST_F(HomingStopsTest, ThePlayedListsChangeTheStateOnlyWhenTheyRestart) {
    SyntheticRom rom = enemy_rom({{0x08, 0x05EA10, idle}});
    rom.put16(0x05EA28, 0x300).put16(0x05EA2A, 0x301).put16(0x05EA2C, 0);
    RoutineHarness h(rom);
    enemy(h.ram, 0x08);
    int changed = 0;
    for (int call = 1; call <= 4 && changed == 0; ++call) {
        update();
        if (h.ram.r16(own + slot::state) == 4) changed = call;
    }
    EXPECT_EQ(changed, 2); // two list steps per call with frame time 0
}

// The first list's time around animate_object: lea list,a1 12, moveq #0,d1 4, jsr (xxx).l 20,
// then bne.s, taken while the list plays (10; rts 16) and not taken in the call where it
// restarts (8; move.w #4,$20(a0) 16; rts 16). animate_object's own time is measured on the same
// object state.
TEST_F(HomingStopsTest, TheFirstListChargesItsBranchOnTheRestart) {
    SyntheticRom rom = enemy_rom({{0x08, 0x05EA10, idle}});
    rom.put16(0x05EA28, 0x310).put16(0x05EA2A, 0x311).put16(0x05EA2C, 0);
    RoutineHarness h(rom);
    ASSERT_EQ(m68k_registry_build(), nullptr);
    enemy(h.ram, 0x08);
    const M68kThunk play = m68k_registry_lookup(0x05EA10);
    ASSERT_NE(play, nullptr);
    struct Row {
        uint64_t around;
        uint16_t state_after;
    };
    const Row rows[] = {{12 + 4 + 20 + 10 + 16, 0x08}, {12 + 4 + 20 + 8 + 16 + 16, 0x04}};
    for (const Row& row : rows) {
        uint8_t before[0x50];
        for (uint32_t i = 0; i < sizeof before; ++i) before[i] = h.ram.r8(own + i);
        uint32_t d0 = 0, d1 = 0, z = 0;
        h.mark();
        animate_object(d0, d1, own, 0x05EA28, z);
        const uint64_t animation = h.cycles();
        for (uint32_t i = 0; i < sizeof before; ++i) h.ram.w8(own + i, before[i]);
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        play(regs);
        EXPECT_EQ(h.cycles(), animation + row.around) << row.state_after;
        EXPECT_EQ(h.ram.r16(own + slot::state), row.state_after);
    }
}

// The second list: while it plays the state stays; when it restarts the enemy stops and leaves
// as 0x05EA56 does: flags |= 0x60, heading 0x80, speed 0x50, stopped facing it, state 0x10.
TEST_F(HomingStopsTest, TheSecondListStopsTheEnemyFacingHeading80WhenItRestarts) {
    SyntheticRom rom = enemy_rom({{0x0C, 0x05EA74, idle}});
    rom.put16(0x05EAA2, 0x310).put16(0x05EAA4, 0x311).put16(0x05EAA6, 0);
    RoutineHarness h(rom);
    enemy(h.ram, 0x0C);
    h.ram.w8(own + slot::heading, 0x20);
    h.ram.w32(own + slot::vel_x, 0x10000);
    h.ram.w32(own + slot::vel_y, 0x20000);
    h.ram.w8(own + slot::flags, 0x00);
    update();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x0C) << "the list still plays";
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x20);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x10000u);
    update();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    EXPECT_EQ(h.ram.r8(own + slot::heading), 0x80);
    EXPECT_EQ(h.ram.r8(own + 0x30), 0x50); // the move speed
    EXPECT_EQ(h.ram.r8(own + slot::flags) & 0x60, 0x60);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0804);
    EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0x080C);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
    EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0u);
    EXPECT_EQ(h.ram.r16(own + 0x4E), 0);
}

// The timed halt: a timer that has not run out only counts down; at 0 the enemy stops, its
// animation restarts and it goes to state 0x28 with a timer of 3.
TEST_F(HomingStopsTest, TheTimedHaltStopsWhenItsTimerRunsOut) {
    struct Case {
        uint8_t timer, timer_after;
        uint16_t state_after;
        uint32_t vel_after;
        uint16_t anim_after;
    } cases[] = {{1, 0, 0x30, 0x10000, 0x0304}, {0, 3, 0x28, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        SyntheticRom rom = enemy_rom({{0x30, 0x05ECD4, idle}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x30);
        h.ram.w8(own + 0x31, c.timer);
        h.ram.w32(own + slot::vel_x, 0x10000);
        h.ram.w32(own + slot::vel_y, 0x10000);
        h.ram.w16(own + 0x4E, 0x0304);
        h.ram.w16(own + slot::sprite_code, 0x0805);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x31), c.timer_after);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state_after);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), c.vel_after);
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), c.vel_after);
        EXPECT_EQ(h.ram.r16(own + 0x4E), c.anim_after);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0805);
    }
}

// The end animation plays the list of the heading's direction (frame time 3, two counts a
// call) and frees the enemy on the call that finds the list's end.
TEST_F(HomingStopsTest, TheEndAnimationPlaysTheHeadingsListOnceThenFrees) {
    SyntheticRom rom = enemy_rom({{0x30, 0x05ED3C, idle}});
    for (uint32_t d = 0; d < 8; ++d) {
        uint32_t list = 0x0B0000 + 0x10 * d;
        rom.put32(0x05F09A + 4 * d, list);
        rom.put16(list, uint16_t(0x0900 + 0x10 * d)).put16(list + 2, uint16_t(0x0901 + 0x10 * d));
        rom.put16(list + 4, 0);
    }
    RoutineHarness h(rom);
    enemy(h.ram, 0x30);
    h.ram.w8(own + slot::heading, 0x40); // direction 2
    const uint16_t codes[] = {0x0920, 0x0920, 0x0921, 0x0921};
    for (int call = 1; call <= 4; ++call) {
        update();
        ASSERT_EQ(h.ram.r16(own), enemy_id) << call;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), codes[call - 1]) << call;
    }
    update();
    EXPECT_EQ(h.ram.r16(own), 0);
}

// The walk before a stop: a timer that has not run out only counts down; at 0 the enemy faces
// its heading, stops and goes to state 0x14 with a timer of 16.
TEST_F(HomingStopsTest, TheWalkStopsFacingItsHeadingWhenItsTimerRunsOut) {
    struct Case {
        uint8_t timer, timer_after;
        uint16_t state_after;
        uint32_t vel_after;
    } cases[] = {{2, 1, 0x30, 0x10000}, {0, 0x10, 0x14, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        SyntheticRom rom = enemy_rom({{0x30, 0x05ED64, idle}});
        RoutineHarness h(rom);
        enemy(h.ram, 0x30);
        h.ram.w8(own + slot::heading, 0x40); // direction 2
        h.ram.w8(own + 0x31, c.timer);
        h.ram.w32(own + slot::vel_x, 0x10000);
        h.ram.w32(own + slot::vel_y, 0x10000);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x31), c.timer_after);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state_after);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), c.vel_after);
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), c.vel_after);
        if (c.state_after == 0x14) {
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0802);
            EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0x080A);
            EXPECT_EQ(h.ram.r16(own + 0x4E), 0);
        }
    }
}

} // namespace
} // namespace homing_enemy_test
