// The drifter: 24 frames of life, three sprite steps, y-only drift after the eighth frame and a
// draw key of 0 with the flip bits every frame.
#include "tests/game/types/t027cac/fixture.h"

using namespace t027cac_test;

namespace {

constexpr uint32_t drifter_state_table = 0x02BF7A;

SyntheticRom drifter_rom() {
    SyntheticRom rom = family_rom();
    rom.put32(drifter_state_table, 0x02BF82).put32(drifter_state_table + 4, 0x02BFC4);
    return rom;
}

TEST(Drifter, LivesTwentyFourFramesAndStepsItsSpriteThreeTimes) {
    SyntheticRom rom = drifter_rom();
    RoutineHarness h(rom);
    put_object(h.ram, own, id_drifter, 0x0100, 0x0200, 0);
    h.ram.w16(own + slot::sprite_code, 0x0500);
    h.ram.w8(own + slot::sprite_attr, 0x60);
    h.ram.w32(own + slot::vel_x, 0x00010000);
    h.ram.w32(own + slot::vel_y, 0x00020000);
    const uint16_t sprite_after[9] = {0, 0x0500, 0x0501, 0x0501, 0x0502, 0x0502, 0x0503, 0x0503,
                                      0x0503};
    for (int frame = 1; frame <= 24; ++frame) {
        ASSERT_EQ(h.ram.r16(own), id_drifter) << frame;
        h.ram.w16(own + slot::draw_key, 0x0ABC);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x6000) << frame;
        EXPECT_EQ(h.ram.r16(own + slot::x), 0x0100 + (frame < 8 ? frame : 8)) << frame;
        EXPECT_EQ(h.ram.r16(own + slot::y), 0x0200 + 2 * frame) << frame;
        if (frame <= 8) {
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), sprite_after[frame]);
        }
        EXPECT_EQ(h.ram.r16(own + slot::state), frame < 8 ? 0 : 4) << frame;
        EXPECT_EQ(h.ram.r16(own), frame < 24 ? id_drifter : 0) << frame;
    }
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0503);
}

TEST(Drifter, OddStartsAndUnknownStates) {
    SyntheticRom rom = drifter_rom();
    rom.put32(drifter_state_table + 8, 0x02BF84); // not a drifter routine
    RoutineHarness h(rom);
    // The second state with its tick at 0 frees in the first frame.
    put_object(h.ram, own, id_drifter, 0x0100, 0x0200, 4);
    run_frame();
    EXPECT_EQ(h.ram.r16(own), 0);
    // Three steps already taken: the second state from the second frame, no sprite step.
    put_object(h.ram, own, id_drifter, 0x0100, 0x0200, 0);
    h.ram.w16(own + 0x32, 3);
    h.ram.w16(own + slot::sprite_code, 0x0700);
    run_frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    run_frame();
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r16(own + 0x30), 15);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0700);
    // An unknown state stands with its draw key cleared.
    put_object(h.ram, own, id_drifter, 0x0100, 0x0200, 8);
    h.ram.w32(own + slot::vel_y, 0x00010000);
    h.ram.w16(own + slot::draw_key, 0x0ABC);
    for (int frame = 0; frame < 30; ++frame) run_frame();
    EXPECT_EQ(h.ram.r16(own), id_drifter);
    EXPECT_EQ(h.ram.r16(own + slot::y), 0x0200);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0);
}

// One call of the drifter's first state, by the handler's own instructions at the 68000's
// published timings:
//   dispatch   move.w $20(a0),d0 12; lea abs.l,a1 12; movea.l (a1,d0.w),a1 18; jsr (a1) 16 = 58
//   drift      move.l $28(a0),d0 16; add.l d0,$08(a0) 24; the same for y 40          = 80
//   tick       addq.w #1,$30(a0) 16; cmpi.w #2,$30(a0) 16                            = 32
//   step       clr.w $30(a0) 16; addq.w #1,$32(a0) 16; cmpi.w #4,$32(a0) 16          = 48
//   sprite     addq.w #1,$26(a0) 16; the end   move.w #15,$30(a0) 16; move.w #4,$20(a0) 16
//   tail       the state's rts 16; bsr.w 18, the draw key routine, rts 16
struct DrifterFrame {
    uint16_t tick, steps;
    uint64_t own_cycles;
};
const DrifterFrame drifter_frames[] = {
    {0, 0, 58 + 80 + 32 + 10 + 16 + 18 + 16},                // blt.s taken: no step
    {1, 0, 58 + 80 + 32 + 8 + 48 + 8 + 16 + 16 + 18 + 16},   // a sprite step
    {1, 3, 58 + 80 + 32 + 8 + 48 + 10 + 32 + 16 + 18 + 16},  // the last step: state 4
};

TEST(Drifter, AFrameChargesItsInstructions) {
    SyntheticRom rom = drifter_rom();
    RoutineHarness h(rom);
    put_object(h.ram, own, id_drifter, 0x0100, 0x0200, 0);
    h.mark();
    uint32_t d0 = 0;
    clear_draw_key(d0, own);
    uint64_t draw_key = h.cycles();
    ASSERT_GT(draw_key, 0u);
    for (const DrifterFrame& f : drifter_frames) {
        put_object(h.ram, own, id_drifter, 0x0100, 0x0200, 0);
        h.ram.w16(own + 0x30, f.tick);
        h.ram.w16(own + 0x32, f.steps);
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        drifter_update(regs);
        EXPECT_EQ(h.cycles(), f.own_cycles + draw_key) << f.tick << " " << f.steps;
    }
}

} // namespace
