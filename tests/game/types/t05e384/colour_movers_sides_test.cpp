// The colour script's edge spawner: its side loaded into d6 by the side tests, tested on each
// try for the step and after four blocked tries for the mark.
#include "board/registry.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

class ColourEdgeSideTest : public FamilyTest {};

// Every try lies left of the grid window: a blocked point. The side: tst.b $32(a0) 12; bne.s
// (taken 10, moveq #0,d6 4) else 8; tst.b $33(a0) 12; bne.s (taken 10, moveq #-1,d6 4, bra.s
// 10) else 8; btst #1,vblank_count+1 20; beq.s (taken 10, moveq #0,d6 4; else 8, moveq #-1,d6
// 4, bra.s 10). A try: jsr random_step 20 (move.w random_seed,d0 16; addi.w #$9E29,d0 8;
// move.w d0,random_seed 16; rts 16); andi.w #$FF,d0 8; subi.w #128,d0 8; tst.b side_spawn_mode
// 16; its arm: sideways bne.s taken 10, add.w d0,$C(a0) 16, tst.b d6 4, then on the plus side
// beq.s not taken 8, addi.w #128,8(a0) 20 and bra.s 10, on the minus side beq.s taken 10 and
// addi.w #-128,8(a0) 20; else bne.s not taken 8, add.w d0,8(a0) 16, tst.b d6 4, then beq.s
// not taken 8, addi.w #160,$C(a0) 20 and bra.s 10, or beq.s taken 10, addi.w #-160,$C(a0) 20
// and bra.s 10; moveq #-1,d5 4; move.w 8(a0),d0 12; move.w $C(a0),d1 12; jsr
// grid_test_at_object 20 (its time probed alone); tst.b d5 4; beq.s not taken 8; rts 16. The
// mark: tst.b d6 4; beq.s: taken 10 to move.b #$FF,$33(a0) 16, not taken 8 to move.b
// #$FF,$32(a0) 16.
TEST_F(ColourEdgeSideTest, TheSideInD6ChoosesEachTrysStepAndTheMark) {
    struct Case {
        const char* what;
        uint8_t plus_failed, minus_failed, frame, across_x;
        uint64_t choice; // the side tests and load
        uint64_t step;   // one try's arm
        uint64_t mark;   // tst.b d6 and its beq.s
        bool plus;
    };
    const uint64_t plus_load = 4 + 10, minus_load = 4;
    const Case cases[] = {
        {"plus marked", 0xFF, 0, 0x02, 0, (12 + 10) + minus_load, 8 + 16 + 4 + 10 + 20 + 10,
         4 + 10, false},
        {"minus marked", 0, 0xFF, 0x00, 0, (12 + 8) + (12 + 10) + plus_load,
         8 + 16 + 4 + 8 + 20 + 10, 4 + 8, true},
        {"frame bit set", 0, 0, 0x02, 0, (12 + 8) + (12 + 8) + 20 + 8 + plus_load,
         8 + 16 + 4 + 8 + 20 + 10, 4 + 8, true},
        {"frame bit clear", 0, 0, 0x00, 0, (12 + 8) + (12 + 8) + 20 + 10 + minus_load,
         8 + 16 + 4 + 10 + 20 + 10, 4 + 10, false},
        {"sideways, plus", 0, 0xFF, 0x00, 0xFF, (12 + 8) + (12 + 10) + plus_load,
         10 + 16 + 4 + 8 + 20 + 10, 4 + 8, true},
        {"sideways, minus", 0xFF, 0, 0x02, 0xFF, (12 + 10) + minus_load, 10 + 16 + 4 + 10 + 20,
         4 + 10, false},
    };
    const uint64_t random = 20 + 16 + 8 + 16 + 16;
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticRom rom = family_rom(16, {0x3410});
        RoutineHarness h(rom);
        colour_object(h.ram, 0x08);
        h.ram.w16(camera::view_centre_x, 1000);
        h.ram.w16(camera::view_centre_y, 1000);
        h.ram.w8(flow::side_spawn_mode, c.across_x);
        h.ram.w8(core::vblank_count + 1, c.frame);
        h.ram.w16(core::random_seed, 0);
        put_grid(h.ram, 0, 0x8000, 0x8000);
        h.ram.w8(own + 0x32, c.plus_failed);
        h.ram.w8(own + 0x33, c.minus_failed);
        // The services alone on this board: the free-slot count of record 0x3410 and one
        // probe outside the window.
        uint32_t d0 = 0x3410, a2 = 0, a3 = 0, d5 = 0xFF;
        h.mark();
        count_free_spawn_slots(d0, a2, a3);
        const uint64_t count_free = h.cycles();
        h.mark();
        grid_test_at_object(1000, 1000, own, d5);
        const uint64_t probe = h.cycles();
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        m68k_registry_lookup(0x061980)(r);
        // tst.b script_end_flag 16; beq.s taken 10; tst.b event_running 16; beq.s taken 10;
        // subq.w #1,$30(a0) 16; bcc.s 8; jsr random_step; move.w d0,$30(a0) 12; andi.w #$F,d0
        // 8; addi.w #$10,d0 8; move.w view_centre_x,8(a0) 24; move.w view_centre_y,$C(a0) 24;
        // move.w #$3410,d0 8; jsr count_free_spawn_slots 20; cmpi.b #5,d0 8; bcs.s 8; (the
        // side); clr.w $32(a0) 16; moveq #3,d7 4; four tries with dbra d7 (10 three times, 14
        // at the end); (the mark); rts 16.
        const uint64_t one_try =
            random + 8 + 8 + 16 + c.step + 4 + 12 + 12 + 20 + probe + 4 + 8;
        EXPECT_EQ(h.cycles(), (16 + 10) + (16 + 10) + (16 + 8) + random + 12 + 8 + 8 + 24 +
                                  24 + (8 + 20 + count_free + 8 + 8) + c.choice + 16 + 4 +
                                  4 * one_try + (3 * 10 + 14) + c.mark + 16 + 16);
        EXPECT_EQ(h.ram.r8(own + 0x32), c.plus ? 0xFF : 0);
        EXPECT_EQ(h.ram.r8(own + 0x33), c.plus ? 0 : 0xFF);
    }
}

} // namespace
