// The homing enemies' travel mark, script step, watch, timed stop and heading starts.
#include "game/core/core.h"
#include "game/text/text.h"
#include "game/types/t027cac/homing_local.h"
#include "tests/game/types/t027cac/fixture.h"

using namespace t027cac_test;

namespace {

constexpr uint32_t state_table = 0x027CF6;
using core::random_seed;
using text::frames_since_score_change;

SyntheticRom states_rom(uint32_t routine) {
    SyntheticRom rom = family_rom();
    for (uint32_t s = 4; s < 0x100; s += 4) rom.put32(state_table + s, 0x027CF4);
    rom.put32(state_table, routine);
    for (uint32_t k = 0; k < 8; ++k) rom.put32(type_table + 4 * k, 0x061000);
    rom.put16(type_table + 0x60, 0x0300).put16(type_table + 0x66, 0x0502);
    return rom;
}

// walk_leg_then_stop stops in state 0xD8 on the frame a leg completes.
TEST(HomingTravelMark, LegsOfEightPixels) {
    struct Case {
        const char* name;
        uint32_t vel_x, vel_y;
        int16_t dx, dy;      // position minus mark
        bool leg;
        uint16_t mark_x, mark_y; // after the frame
    } cases[] = {
        {"7 px on x", 1, 1, 7, 30, false, 0x0100 - 7, 0x0100 - 30},
        {"8 px on x", 1, 1, 8, 30, true, 0x0100, 0x0100},
        {"-8 px on x", 1, 0, -8, 3, true, 0x0100, 0x0100},
        {"y when vel_x is 0", 0, 0, 30, 8, true, 0x0100, 0x0100},
        {"0x104: low byte 4", 1, 0, 0x104, 0, false, uint16_t(0x0100 - 0x104), 0x0100},
        {"300 moves 8 only", 1, 0, 300, 5, true, uint16_t(0x0100 - 300 + 8), 0x0100},
    };
    SyntheticRom rom = states_rom(0x028A9C);
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        put_enemy(h.ram);
        h.ram.w8(own + slot::heading, 0x44);
        h.ram.w32(own + slot::vel_x, c.vel_x);
        h.ram.w32(own + slot::vel_y, c.vel_y);
        h.ram.w16(own + 0x3C, uint16_t(0x0100 - c.dx));
        h.ram.w16(own + 0x3E, uint16_t(0x0100 - c.dy));
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.leg ? 0xD8 : 0) << c.name;
        EXPECT_EQ(h.ram.r16(own + 0x3C), c.mark_x) << c.name;
        EXPECT_EQ(h.ram.r16(own + 0x3E), c.mark_y) << c.name;
        if (c.leg) {
            EXPECT_EQ(h.ram.r8(own + 0x48), 0x44) << c.name;
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0302) << c.name;
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u) << c.name;
        }
    }
}

TEST(HomingScriptStep, StopsFromStateByte0x14AndTakesTheLinkSnapshot) {
    constexpr uint32_t linked = 0xFEC680;
    for (uint8_t state : {0x13, 0x14}) {
        SyntheticRom rom = states_rom(0x0284A0); // start_script_step
        rom.put8(script, state).put8(script + 1, 0x35);
        rom.put32(0x50000 + 0x40, 0x00010000); // X of direction 0x40; speed 0xFE scales by 512
        RoutineHarness h(rom);
        put_enemy(h.ram);
        h.ram.w16(own + slot::x, 0x0123);
        h.ram.w32(own + slot::link, linked);
        h.ram.w8(linked + 0x44, 0x5A);
        h.ram.w16(random_seed, 0x61D7); // the next random word is 0: a speed change of -4
        run_frame();
        EXPECT_EQ(h.ram.r16(own + 0x3C), 0x0123);
        EXPECT_EQ(h.ram.r16(own + 0x3E), 0x0100);
        EXPECT_EQ(h.ram.r16(own + slot::state), state);
        EXPECT_EQ(h.ram.r8(own + slot::heading), 0x30);
        EXPECT_EQ(h.ram.r8(own + 0x30), 5);
        EXPECT_EQ(h.ram.r8(own + 0x32), 0x05);
        EXPECT_EQ(h.ram.r8(own + 0x33), 0xFE);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), state < 0x14 ? 0x02000000u : 0u) << int(state);
        EXPECT_EQ(h.ram.r8(own + 0x49), state < 0x14 ? 0 : 0x5A) << int(state);
    }
}

TEST(HomingWatch, NearPlayerLinkChangeOrScoreIdleEndTheWatch) {
    constexpr uint32_t linked = 0xFEC680;
    struct Case {
        const char* name;
        uint16_t idle;
        uint8_t type_flags, link_byte;
        uint16_t player_distance;
        uint16_t state, idle_after;
    } cases[] = {
        {"nothing", 0xFF, 0, 0x11, 0x200, 0x00, 0xFF},
        {"score idle", 0x100, 0, 0x11, 0x200, 0xFC, 0},
        {"score idle switched off", 0x100, 0x80, 0x11, 0x200, 0x00, 0x100},
        {"link changed", 0, 0x80, 0x12, 0x200, 0xFC, 0},
        {"player at 0x7F", 0, 0x80, 0x11, 0x7F, 0xFC, 0},
        {"player at 0x80", 0, 0x80, 0x11, 0x80, 0x00, 0},
    };
    SyntheticRom rom = states_rom(0x0285EA);
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        put_enemy(h.ram);
        h.ram.w8(own + 0x4C, c.type_flags);
        h.ram.w8(own + 0x49, 0x11);
        h.ram.w32(own + slot::link, linked);
        h.ram.w8(linked + 0x44, c.link_byte);
        put_player(h.ram, uint16_t(0x0100 + c.player_distance), 0x0100);
        h.ram.w16(frames_since_score_change, c.idle);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << c.name;
        EXPECT_EQ(h.ram.r16(frames_since_score_change), c.idle_after) << c.name;
    }
}

// The score-idle check's paths: btst #7,$4C(a0) (16); bne.s (10 taken, 8 not); cmpi.w
// #$100,frames_since_score_change (20); bcs.s (10 taken, 8 not); clr.w
// frames_since_score_change (20); move.w #$D0,$20(a0) (16); rts (16).
TEST(HomingWatch, TheScoreIdleCheckTakesItsBranchesTime) {
    struct Case {
        const char* name;
        uint8_t type_flags;
        uint16_t idle;
        uint16_t state;
        uint64_t cycles;
    } cases[] = {
        {"switched off", 0x80, 0x100, 0x00, 16 + 10 + 16},
        {"not idle", 0x00, 0xFF, 0x00, 16 + 8 + 20 + 10 + 16},
        {"idle", 0x00, 0x100, 0xD0, 16 + 8 + 20 + 8 + 20 + 16 + 16},
    };
    SyntheticRom rom = states_rom(0x0285EA);
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        put_enemy(h.ram);
        h.ram.w8(own + 0x4C, c.type_flags);
        h.ram.w16(frames_since_score_change, c.idle);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        homing::check_score_idle(r);
        EXPECT_EQ(h.cycles(), c.cycles) << c.name;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << c.name;
    }
}

TEST(HomingTimed, StopOnContactOrTimer) {
    SyntheticRom rom = states_rom(0x027E16);
    RoutineHarness h(rom);
    put_enemy(h.ram);
    h.ram.w8(own + 0x4B, 3);
    h.ram.w32(own + slot::vel_x, 0x00010000);
    for (int frame = 1; frame <= 3; ++frame) {
        run_frame();
        ASSERT_EQ(h.ram.r16(own + slot::state), 0) << frame;
    }
    run_frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0xA8);
    EXPECT_EQ(h.ram.r8(own + 0x4B), 0);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
    put_enemy(h.ram);
    h.ram.w8(own + 0x4B, 3);
    h.ram.w8(own + 0x1F, 0x02);
    run_frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0xA8);
    EXPECT_EQ(h.ram.r8(own + 0x4B), 3);
}

TEST(HomingStarts, HeadingStartsByTypeAndRange) {
    struct Case {
        uint16_t id, state;
        uint8_t heading;
        uint16_t sprite;
        uint8_t flags;
        uint32_t path;
        uint16_t next, word4c;
    } cases[] = {
        {id_063196, 0x3F0, 0xF0, 0x0700, 0x61, script, 0x24, 0},
        {id_063196, 0x46C, 0x6C, 0x0000, 0x01, 0x063330 + 12, 0x14, 0},
        {id_06360A, 0x4F3, 0xF0, 0x0800, 0x61, 0x06392A, 0x14, 0},
        {id_064544, 0x36C, 0x6C, 0x0903, 0x61, 0x0647C8 + 12, 0x14, 0xE0AC},
    };
    SyntheticRom rom = states_rom(0x027CF4);
    rom.put16(0x07818A, 0x0700).put16(0x0782EA, 0x0800).put16(0x0785CA, 0x0900);
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        put_enemy(h.ram, c.state, c.id);
        h.ram.w16(own + slot::draw_key, 0x0ABC);
        run_frame();
        EXPECT_EQ(h.ram.r8(own + slot::heading), c.heading) << std::hex << c.state;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.sprite) << std::hex << c.state;
        EXPECT_EQ(h.ram.r8(own + slot::flags), c.flags) << std::hex << c.state;
        EXPECT_EQ(h.ram.r32(own + 0x38), c.path) << std::hex << c.state;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.next) << std::hex << c.state;
        EXPECT_EQ(h.ram.r16(own + 0x4C), c.word4c) << std::hex << c.state;
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0ABC) << "no draw key in a start frame";
    }
}

// At a completed leg with a player 64 away (x and y distances summed), the enemy stands to aim
// when its heading is less than 64 from the aim (0x40 here) either way round, and reads its next
// pair at 64.
TEST(HomingSteering, StandsToAimWithinSixtyThreeOfTheAim) {
    struct Case {
        uint8_t heading;
        bool aims;
    } cases[] = {{0x01, true}, {0x00, false}, {0x7F, true}, {0x80, false}};
    for (const Case& c : cases) {
        SyntheticRom rom = states_rom(0x0289D2);
        put_angle_down_right(rom, 0x38); // (0x38 + 8) & 0xE0 = 0x40
        rom.put8(script, 0x0C).put8(script + 1, 0x13);
        RoutineHarness h(rom);
        put_enemy(h.ram);
        h.ram.w8(own + slot::heading, c.heading);
        h.ram.w16(own + 0x3E, 0x0100 - 8); // a leg is complete in this frame
        put_player(h.ram, 0x0120, 0x0120); // 32 + 32 away
        run_frame();
        EXPECT_EQ(h.ram.r8(own + 0x48), 0x40) << int(c.heading);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.aims ? 0xD8 : 0x0C) << int(c.heading);
    }
}

// The last state of each type's aimed range starts aimed (state 0xFC); the first past it starts
// by heading (state 0x24 or 0x14).
TEST(HomingStarts, AimedRangeEndsWhereTheHeadingStartsBegin) {
    struct Case {
        uint16_t id, state, next;
    } cases[] = {
        {id_063196, 0x2FC, 0xFC}, {id_063196, 0x300, 0x24}, {id_06360A, 0x3FC, 0xFC},
        {id_06360A, 0x400, 0x14}, {id_064544, 0x2FC, 0xFC}, {id_064544, 0x300, 0x14},
    };
    SyntheticRom rom = states_rom(0x027CF4);
    rom.put16(0x07818A, 0x0700).put16(0x0782EA, 0x0800).put16(0x0785CA, 0x0900);
    RoutineHarness h(rom);
    for (const Case& c : cases) {
        put_enemy(h.ram, c.state, c.id);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.next) << std::hex << c.id << " " << c.state;
    }
}

// A new pair naming 0xC4 (or 0xC0) chooses its branch in the same frame; step_and_pause_legs
// stops after each leg but the last.
TEST(HomingScriptStep, BranchStatesRunAtOnce) {
    struct Case {
        uint32_t routine;
        uint8_t branch_state;
        uint8_t count;
        uint16_t state;
        uint32_t path; // path_script after the frame
    } cases[] = {
        {0x028678, 0xC4, 0, 0x1C, script + 0x28}, // random 3: the fourth branch
        {0x028678, 0xC0, 0, 0x14, script + 0x24}, // toward the player (direction 0x00)
        {0x028746, 0xC4, 0, 0x1C, script + 0x28},
        {0x028746, 0xC4, 2, 0x04, script},        // a leg with count left: stop, state + 4
        {0x028634, 0xC4, 0, 0xC4, script + 2},    // follow_script_legs does not branch
    };
    for (const Case& c : cases) {
        SyntheticRom rom = states_rom(c.routine);
        rom.put8(script, c.branch_state).put8(script + 1, 0x00);
        rom.put32(script + 2, script + 0x20).put32(script + 6, script + 0x22);
        rom.put32(script + 10, script + 0x24).put32(script + 14, script + 0x26);
        rom.put8(script + 0x20, 0x10).put8(script + 0x21, 0x23);
        rom.put8(script + 0x22, 0x14).put8(script + 0x23, 0x05);
        rom.put8(script + 0x24, 0x18).put8(script + 0x25, 0x47);
        rom.put8(script + 0x26, 0x1C).put8(script + 0x27, 0x67);
        put_angle_down_right(rom, 0x07);
        RoutineHarness h(rom);
        put_enemy(h.ram);
        put_player(h.ram, 0x0140, 0x0140);
        h.ram.w8(own + 0x30, c.count);
        h.ram.w16(own + 0x3E, 0x0100 - 8);
        h.ram.w16(core::random_seed, 0x61DA); // the next random word is 3
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state) << c.routine << " " << int(c.count);
        EXPECT_EQ(h.ram.r32(own + 0x38), c.path) << c.routine;
    }
}

// One frame of the idle state whose hit entry is the idle routine too, on the view centre.
// The handler's own instructions, at the 68000's published timings:
//   first dispatch   move.w $20(a0),d0 12; lea abs.l,a1 12; movea.l (a1,d0.w),a1 18;
//                    jsr (a1) 16; the idle state's rts 16                          =  74
//   draw key         jsr abs.l 20 (the routine itself charged as it charges alone)  =  20
//   second dispatch  move.w $20(a0),d0 12; cmpi.w #$100,d0 8; bcc.s not taken 8;
//                    lea abs.l,a1 12; movea.l (a1,d0.w),a1 18; jsr (a1) 16; rts 16  =  90
//   distance test    move.w abs.l,d0 16; sub.w $08(a0),d0 12; bpl.s taken 10;
//                    cmpi.w #160,d0 8; bcs.s taken 10                               =  56
//   return           rts 16                                                        =  16
constexpr uint64_t idle_frame_own_cycles = 74 + 20 + 90 + 56 + 16;

TEST(HomingHandlers, EveryFrameChargesCycles) {
    SyntheticRom rom = states_rom(0x027CF4);
    rom.put32(0x027F5E, 0x027CF4); // the hit entry of state 0
    RoutineHarness h(rom);
    put_enemy(h.ram);
    h.mark();
    uint32_t d6 = 0, d7 = 0;
    set_draw_key_from_y(d6, d7, own);
    uint64_t draw_key = h.cycles();
    ASSERT_GT(draw_key, 0u);
    put_enemy(h.ram);
    h.mark();
    M68kRegs regs{};
    regs.a[0] = own;
    homing_enemy_027CAC_update(regs);
    uint64_t idle = h.cycles();
    EXPECT_EQ(idle, idle_frame_own_cycles + draw_key);
    EXPECT_EQ(h.ram.r16(own), id_027cac);
    h.mark();
    homing_enemy_027CAC_update(regs);
    EXPECT_EQ(h.cycles(), idle) << "the same frame costs the same";
}

} // namespace

namespace {

// The bounce phase's partner test: with both timers run out and no contact, tst.w $18(a0) and
// its beq.s leave without a partner (taken, 10); a partner of class 15 falls through (8) to
// movea.l $18(a0),a1 16, move.b 6(a1),d0 12, cmpi.b #15,d0 8 and leaves at that beq.s (10).
// The two runs differ only in the partner.
TEST(HomingBounce, APartnerOfClassFifteenIsReadAfterItsTest) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk bounce = m68k_registry_lookup(0x028E74);
    ASSERT_NE(bounce, nullptr);
    constexpr uint32_t hitter = 0xFEC680;
    uint64_t cycles[2] = {};
    for (int linked = 0; linked < 2; ++linked) {
        SyntheticRom rom = states_rom(0x028E74);
        RoutineHarness h(rom);
        put_enemy(h.ram);
        h.ram.w8(own + 0x4A, 0);
        h.ram.w8(own + 0x4B, 0);
        h.ram.w8(own + 0x1F, 0);
        h.ram.w16(hitter + slot::handler_id, 0x0008);
        h.ram.w8(hitter + slot::hit_class, 15);
        h.ram.w32(own + slot::hit_partner, linked ? hitter : 0u);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        bounce(r);
        cycles[linked] = h.cycles();
    }
    EXPECT_EQ(cycles[1] - cycles[0], uint64_t((8 + 16 + 12 + 8 + 10) - 10));
}

// A contact with bit 4 set bounces the enemy by its zone and jumps with bra.s past the other
// contacts; a contact of 0 is passive. Both timers run out, no partner, and the step count
// 0x10 the bounce writes stands in both runs, so the two differ in the contact arms alone. The
// bounce: beq.s not taken 8; jsr bounce_object_by_zone 20; move.b #$10,$30(a0) 16; move.w
// #state,$04(a0) 16; bsr.w set_step_from_heading 18; bra.s 10. The passive contact: beq.s
// taken 10; tst.b d0 4; beq.s taken 10. bounce_object_by_zone and then set_step_from_heading
// are timed alone on a board set up the same.
TEST(HomingBounce, AZoneBounceJumpsPastTheOtherContacts) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk bounce = m68k_registry_lookup(0x028E74);
    ASSERT_NE(bounce, nullptr);
    auto board = [](RamView ram, uint8_t contact) {
        put_enemy(ram);
        ram.w8(own + 0x4A, 0);
        ram.w8(own + 0x4B, 0);
        ram.w8(own + 0x30, 0x10);
        ram.w8(own + 0x25, 0x20);
        ram.w8(own + 0x1F, contact);
        ram.w32(own + slot::hit_partner, 0);
    };
    uint64_t alone = 0;
    {
        SyntheticRom rom = states_rom(0x028E74);
        RoutineHarness h(rom);
        board(h.ram, 0x10);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        bounce_object_by_zone(own);
        homing::set_step_from_heading(r);
        alone = h.cycles();
    }
    uint64_t cycles[2] = {};
    const uint8_t contacts[2] = {0x10, 0x00};
    for (int i = 0; i < 2; ++i) {
        SyntheticRom rom = states_rom(0x028E74);
        RoutineHarness h(rom);
        board(h.ram, contacts[i]);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        bounce(r);
        cycles[i] = h.cycles();
    }
    EXPECT_EQ(cycles[0] + (10 + 4 + 10), cycles[1] + (8 + 20 + 16 + 16 + 18 + 10) + alone);
}

} // namespace
