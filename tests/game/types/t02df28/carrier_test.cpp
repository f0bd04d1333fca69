// The gun carrier 0x02E7C0 and its gun: the spawn, blink and ride, the route cues, the
// hand-over, the gun's fire frames and its bob.
#include "game/playfield/playfield.h"
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t02df28/stage_fixture.h"

using namespace t02df28_test;
using namespace t02df28_stage;

namespace {

// --- gun carrier -------------------------------------------------------------------------------

TEST_F(StageObjectTest, CarrierSpawnsItsGunWhichBlinksSixtyFiveCallsAndRidesOnIt) {
    SyntheticRom rom = stage_rom();
    RoutineHarness h(rom);
    put_object(h.ram, carrier_slot, own_type);
    h.ram.w16(carrier_slot + slot::x, 0x200);
    h.ram.w16(carrier_slot + slot::y, 0x300);
    h.ram.w8(carrier_slot + slot::sprite_attr, 0x60);
    carrier(carrier_slot);
    uint32_t gun = pool_slot(7);
    EXPECT_EQ(h.ram.r16(gun + slot::sprite_code), 0x34B0);
    EXPECT_EQ(h.ram.r32(gun + slot::link), carrier_slot);
    EXPECT_EQ(h.ram.r32(carrier_slot + slot::link), gun);
    EXPECT_EQ(h.ram.r8(gun + stage_objects::gun_flags), 1);
    EXPECT_EQ(h.ram.r8(carrier_slot + slot::sprite_attr), 0x10);
    EXPECT_EQ(h.ram.r16(carrier_slot + slot::sprite_code), 0x992);
    EXPECT_EQ(h.ram.r16(carrier_slot + 0x34), 3);
    EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), 4);
    EXPECT_EQ(h.ram.r16(carrier_slot + slot::draw_key), 0x0FFF);
    carrier(carrier_slot, 3); // state 4 waits
    EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), 4);

    carrier(gun); // set-up: +24 from the carrier and +6
    EXPECT_EQ(h.ram.r16(gun + slot::x), 0x200);
    EXPECT_EQ(h.ram.r16(gun + slot::y), 0x300 + 24 + 6);
    EXPECT_EQ(h.ram.r16(gun + slot::sprite_code), 0x978);
    EXPECT_EQ(h.ram.r16(gun + slot::draw_key), 0x6000 | (0x300 + 30)); // the flip bits at spawn
    for (int call = 1; call <= 64; ++call) {
        carrier(gun);
        ASSERT_EQ(h.ram.r16(gun + slot::sprite_code), call % 2 ? 0 : 0x978) << call;
        ASSERT_EQ(h.ram.r16(gun + 0x30), 4) << call;
    }
    EXPECT_EQ(h.ram.r16(gun + slot::y), 0x300 + 24 + 6); // rebuilt every call
    carrier(gun); // the 65th blink call
    EXPECT_EQ(h.ram.r16(gun + slot::sprite_code), 0x978);
    EXPECT_EQ(h.ram.r16(gun + 0x30), 8);
    EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), 8);
}

// The carrier's first call (0x02E7C0 in carrier mode, state 0) on a free pool and on a full
// one: the run less its spawn and its draw key replayed alone (service_calls.h) is its own
// instructions. btst #0,$4F(a0) 16, beq.s taken 10; the state's jump: move.w $30(a0),d0 12,
// cmpi.w #28,d0 8, bhi.s not taken 8, andi.w #3,d0 8, bne.s not taken 8, move.w
// jt(pc,d0.w),d0 14, jsr jt(pc,d0.w) 22; state 0: move.w #$34B0,d0 8, jsr spawn_child_object
// 20, no branch after it, move.l a0,$40(a1) 16, move.l a1,$40(a0) 16, bset #0,$4F(a1) 20,
// move.w #3,$34(a0) 16, move.b #$10,$14(a0) 16, move.w #$992,$26(a0) 16, move.w #4,$30(a0)
// 16, rts 16; jsr set_draw_key_max 20; rts 16. A full pool writes through address 0 the same.
TEST_F(StageObjectTest, CarrierSetUpTakesItsInstructionsTimeWithAndWithoutRoomForTheGun) {
    constexpr int64_t own_time = 16 + 10 + (12 + 8 + 8 + 8 + 8 + 14 + 22) +
                                 (8 + 20 + 16 + 16 + 20 + 16 + 16 + 16 + 16 + 16) + 20 + 16;
    for (bool full : {false, true}) {
        SyntheticRom rom = stage_rom(full ? 1 : 8);
        auto with_board = [&](auto run) {
            RoutineHarness h(rom);
            if (full) h.ram.w16(pool_slot(0), child_type);
            put_object(h.ram, carrier_slot, own_type);
            run(h);
        };
        int64_t t = service_calls::own_cycles(with_board, 0x02E7C0, carrier_slot,
                                              [](service_calls::Replay& c) {
            c.spawn(0x34B0, carrier_slot);
            set_draw_key_max(c.r.d[7], carrier_slot);
        });
        EXPECT_EQ(t, own_time) << full; // 302
    }
}

TEST_F(StageObjectTest, CarrierMovesOnlyOnItsRoutesCueAndPausesTwentyFiveCalls) {
    struct Case {
        uint16_t state, cue, route;
        uint32_t vel_x;
        uint16_t pause_state, gun_after, next;
    };
    const Case cases[] = {
        {8, 0x97D, 1, 0x00020000, 12, 8, 16},  {8, 0x97D, 0, 0, 12, 8, 16},
        {8, 0x97D, 2, 0, 12, 8, 16},           {16, 0x983, 2, 0xFFFE0000, 20, 16, 24},
        {16, 0x983, 1, 0, 20, 16, 24},         {16, 0x983, 0, 0, 20, 16, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " route " << c.route);
        SyntheticRom rom = stage_rom();
        RoutineHarness h(rom);
        put_pair(h.ram, c.state, 8);
        h.ram.w16(carrier_slot + 0x38, c.route);
        h.ram.w16(own + slot::sprite_code, uint16_t(c.cue + 1));
        carrier(carrier_slot, 3);
        EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), c.state); // waits for the cue
        h.ram.w16(own + slot::sprite_code, c.cue);
        carrier(carrier_slot);
        EXPECT_EQ(h.ram.r32(carrier_slot + slot::vel_x), c.vel_x);
        EXPECT_EQ(h.ram.r16(own + 0x30), 12);
        EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), c.pause_state);
        carrier(carrier_slot, 24);
        EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), c.pause_state);
        EXPECT_EQ(h.ram.r16(own + 0x30), 12);
        carrier(carrier_slot); // the 25th call
        EXPECT_EQ(h.ram.r16(own + 0x30), c.gun_after);
        EXPECT_EQ(h.ram.r32(carrier_slot + slot::vel_x), 0u);
        EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), c.next);
    }
}

TEST_F(StageObjectTest, CarrierHandsOverOnceTheGunsFirstListHasRunOut) {
    SyntheticRom rom = stage_rom();
    RoutineHarness h(rom);
    put_pair(h.ram, 24, 16);
    carrier(carrier_slot, 2);
    EXPECT_EQ(children(8), 0u);
    h.ram.w8(own + stage_objects::gun_flags, 3);
    carrier(carrier_slot);
    uint32_t next = pool_slot(0); // searched from the first slot
    EXPECT_EQ(h.ram.r16(next + slot::sprite_code), 0x34A0);
    EXPECT_EQ(h.ram.r16(next + slot::y), 0x300 + 256);
    EXPECT_EQ(h.ram.r32(next + slot::link), carrier_slot);
    EXPECT_EQ(h.ram.r16(carrier_slot + 0x30), 28);
    carrier(carrier_slot, 3);
    EXPECT_EQ(children(8), 1u);
}

TEST_F(StageObjectTest, GunAnimatesFiresAtTwoFramesAndGoesOnWithItsSecondList) {
    SyntheticRom rom = stage_rom(2, 1);
    rom.put_bytes(0x02EAE8, {0x01, 0x15, 0x13, 0x15, 0x13, 0x00}); // 0x978, 0x98C, 0x98A ...
    rom.put_bytes(0x02EB13, {0x07, 0x08, 0x00});
    RoutineHarness h(rom);
    start_game(h.ram);
    put_pair(h.ram, 28, 8);
    h.ram.w16(own + stage_objects::sprite_base, 0x977);
    h.ram.w16(own + stage_objects::anim_index, 0xFFFF); // as the blink leaves it
    carrier(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x978);
    carrier(own, 7);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x978);
    carrier(own); // frame 0x98C: a shot to +x
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x98C);
    uint32_t s = pool_slot(1);
    EXPECT_EQ(h.ram.r16(s + slot::sprite_code), 0x25C0);
    EXPECT_EQ(h.ram.r16(s + slot::x), 0x200 + 24);
    EXPECT_EQ(h.ram.r16(s + slot::y), 0x318 + 40);
    EXPECT_EQ(h.ram.r16(s + 0x48), 40);
    EXPECT_EQ(h.ram.r16(s + 0x4A), 92);
    EXPECT_EQ(h.ram.r32(s + 0x4C), own);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x6B});
    carrier(own, 8); // 0x98A: a shot to -x
    s = pool_slot(0);
    EXPECT_EQ(h.ram.r16(s + slot::x), 0x200 - 24);
    EXPECT_EQ(h.ram.r16(s + 0x4A), 96);
    carrier(own, 8); // the first pool is full: record 0x3FC0
    EXPECT_EQ(h.ram.r16(second_pool + slot::sprite_code), 0x3FC0);
    EXPECT_EQ(h.ram.r16(second_pool + 0x4A), 92);
    EXPECT_EQ(sounds().size(), 3u);
    carrier(own, 8); // both pools full: no shot, no sound
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x98A);
    EXPECT_EQ(sounds().size(), 3u);
    carrier(own, 8); // the end of list 1 shows its first byte again
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x978);
    EXPECT_EQ(h.ram.r8(own + stage_objects::gun_flags), 3);
    carrier(own, 8);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x977 + 8); // list 2 from its second byte
    carrier(own, 8);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x977 + 7);
}

// The animation step's paths after the frame's compare, on boards that differ only in the
// frame the step takes: each run less its callees (spawn_child_object and request_sound, timed
// alone on the same board) differs from the run that fires nothing by its path's own
// instructions. No fire: beq.s not taken 8, cmpi.w #$98A,d0 8, beq.s not taken 8, rts 16.
// Frame 0x98C: beq.s taken 10, moveq #24,d2 4, moveq #92,d3 4, bra.s 10; frame 0x98A: beq.s
// not taken 8, cmpi.w 8, beq.s taken 10, moveq #-24,d2 4, moveq #96,d3 4. Then both: move.w
// #$25C0,d0 8, jsr abs.l 20, beq.s not taken 8; tst.l d0 4, beq.s not taken 8; add.w d2,8(a1)
// 16, addi.w #40,$C(a1) 20, move.w #40,$48(a1) 16, move.w d3,$4A(a1) 12, move.l a0,$4C(a1)
// 16; moveq #$6B,d0 4, jsr abs.l 20; rts 16.
TEST_F(StageObjectTest, GunFirePathsTakeTheTimeOfTheirInstructions) {
    constexpr int64_t fired = 8 + 20 + 8 + 4 + 8 + 16 + 20 + 16 + 12 + 16 + 4 + 20 + 16;
    struct Case {
        const char* what;
        uint16_t index; // anim_index before the step: the byte at list + index + 1
        uint16_t frame;
        int64_t path;
        int16_t dx;
        uint16_t param_b;
    };
    const Case cases[] = {
        {"no fire", 0xFFFF, 0x978, 8 + 8 + 8 + 16, 0, 0},
        {"+x", 0, 0x98C, 10 + 4 + 4 + 10 + fired, 24, 92},
        {"-x", 1, 0x98A, 8 + 8 + 10 + 4 + 4 + fired, -24, 96},
    };
    SyntheticRom rom = stage_rom(2, 1);
    rom.put_bytes(0x02EAE8, {0x01, 0x15, 0x13, 0x00}); // 0x978, 0x98C, 0x98A
    auto board = [](const RoutineHarness& h, uint16_t index) {
        start_game(h.ram);
        put_pair(h.ram, 28, 8);
        h.ram.w16(own + slot::x, 0x200);
        h.ram.w16(own + stage_objects::sprite_base, 0x977);
        h.ram.w16(own + stage_objects::anim_timer, 0); // the step acts
        h.ram.w16(own + stage_objects::anim_index, index);
    };
    int64_t base = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool fires = c.dx != 0;
        int64_t run = 0, callees = 0;
        {
            RoutineHarness h(rom);
            board(h, c.index);
            M68kRegs regs{};
            regs.a[0] = own;
            h.mark();
            object_02E7C0_anim_fire_step(regs);
            run = int64_t(h.cycles());
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.frame);
            EXPECT_EQ(children(2, 0x25C0), fires ? 1u : 0u);
            if (fires) {
                uint32_t s = pool_slot(1);
                EXPECT_EQ(h.ram.r16(s + slot::x), uint16_t(0x200 + c.dx));
                EXPECT_EQ(h.ram.r16(s + 0x4A), c.param_b);
            }
        }
        if (fires) {
            RoutineHarness h(rom);
            board(h, c.index);
            M68kRegs regs{};
            regs.a[0] = own;
            regs.d[0] = 0x25C0;
            uint32_t z = 0;
            h.mark();
            spawn_child_object(regs.d[0], regs.d[1], regs.a[0], regs.a[1], regs.a[2],
                               regs.a[3], z);
            uint32_t d0 = 0x6B;
            request_sound(d0);
            callees = int64_t(h.cycles());
        }
        const int64_t rest = run - callees - c.path;
        if (&c == &cases[0]) base = rest;
        EXPECT_EQ(rest, base);
    }
}

TEST_F(StageObjectTest, GunBobsOnEvenFramesAndHoldsInStateTwelve) {
    SyntheticRom rom = stage_rom();
    rom.put16(0x02E9B4, 3).put16(0x02E9B6, 0xFFFE).put16(0x02E9B8, 0);
    RoutineHarness h(rom);
    put_pair(h.ram, 28, 16);
    h.ram.w16(own + stage_objects::anim_timer, 100); // no animation step in these calls
    const std::pair<uint16_t, int> calls[] = {{0, -2}, {1, -2}, {2, 3}, {3, 3}, {4, -2}};
    for (auto [vblank, bob] : calls) {
        h.ram.w16(core::vblank_count, vblank);
        carrier(own);
        EXPECT_EQ(h.ram.r16(own + slot::y), uint16_t(0x300 + 24 + bob)) << vblank;
    }
    EXPECT_EQ(h.ram.r16(own + stage_objects::anim_timer), 95);
    h.ram.w16(own + stage_objects::anim_timer, 100);
    h.ram.w16(own + 0x30, 12);
    h.ram.w16(own + slot::sprite_code, 0x985);
    h.mark();
    carrier(own, 3);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x985);
    EXPECT_EQ(h.ram.r16(own + slot::y), 0x300 + 24);
    EXPECT_EQ(h.ram.r16(own + stage_objects::anim_timer), 100);
    EXPECT_GT(h.cycles(), 0u);
}

} // namespace
