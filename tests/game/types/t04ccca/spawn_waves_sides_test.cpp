// The spawn wave's side: loaded into d6 by the side tests, tested on each try for the step and
// after four blocked tries for the mark.
#include "board/registry.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "tests/game/types/t04ccca/controller_fixture.h"

using namespace t04ccca_controller_test;

namespace {

class SpawnWaveSideTest : public BoardHooksTest {};

// Every try lies left of the grid window and sees the carried d5 (1: blocked). The side: tst.b
// $32(a0) 12; bne.s (taken 10, moveq #0,d6 4) else 8; tst.b $33(a0) 12; bne.s (taken 10,
// moveq #-1,d6 4, bra.s 10) else 8; btst #1,vblank_count+1 20; beq.s (taken 10, moveq #0,d6 4;
// else 8, moveq #-1,d6 4, bra.s 10). A try: jsr random_step 20 (move.w random_seed,d0 16;
// addi.w #$9E29,d0 8; move.w d0,random_seed 16; rts 16); andi.w #$FF,d0 8; subi.w #128,d0 8;
// tst.b side_spawn_mode 16; its arm: sideways bne.s taken 10, add.w d0,$C(a0) 16, tst.b d6 4,
// then on the first side beq.s not taken 8, addi.w #144,8(a0) 20 and bra.s 10, on the second
// beq.s taken 10 and addi.w #-144,8(a0) 20; else bne.s not taken 8, add.w d0,8(a0) 16, tst.b
// d6 4, then beq.s not taken 8, addi.w #176,$C(a0) 20 and bra.s 10, or beq.s taken 10,
// addi.w #-192,$C(a0) 20 and bra.s 10; move.w 8(a0),d0 12; move.w $C(a0),d1 12; jsr
// grid_test_at_object 20 (its time probed alone); tst.b d5 4; beq.s not taken 8. The mark:
// tst.b d6 4; beq.s: taken 10 to move.b #$FF,$33(a0) 16, not taken 8 to move.b #$FF,$32(a0)
// 16.
TEST_F(SpawnWaveSideTest, TheSideInD6ChoosesEachTrysStepAndTheMark) {
    struct Case {
        const char* what;
        uint8_t mark32, mark33, vblank, sideways;
        uint64_t side;  // the side tests and load
        uint64_t arm;   // one try's arm
        uint64_t mark;  // tst.b d6 and its beq.s
        bool first;
    };
    const uint64_t first_load = 4 + 10, second_load = 4;
    const Case cases[] = {
        {"first marked", 0xFF, 0, 0x02, 0, (12 + 10) + second_load, 8 + 16 + 4 + 10 + 20 + 10,
         4 + 10, false},
        {"second marked", 0, 0xFF, 0x00, 0, (12 + 8) + (12 + 10) + first_load,
         8 + 16 + 4 + 8 + 20 + 10, 4 + 8, true},
        {"frame bit set", 0, 0, 0x02, 0, (12 + 8) + (12 + 8) + 20 + 8 + first_load,
         8 + 16 + 4 + 8 + 20 + 10, 4 + 8, true},
        {"frame bit clear", 0, 0, 0x00, 0, (12 + 8) + (12 + 8) + 20 + 10 + second_load,
         8 + 16 + 4 + 10 + 20 + 10, 4 + 10, false},
        {"sideways, first", 0, 0xFF, 0x00, 0xFF, (12 + 8) + (12 + 10) + first_load,
         10 + 16 + 4 + 8 + 20 + 10, 4 + 8, true},
        {"sideways, second", 0xFF, 0, 0x02, 0xFF, (12 + 10) + second_load,
         10 + 16 + 4 + 10 + 20, 4 + 10, false},
    };
    const uint64_t random = 20 + 16 + 8 + 16 + 16;
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticRom rom = controller_rom();
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x04FA40);
        h.ram.w8(flow::side_spawn_mode, c.sideways);
        h.ram.w16(camera::view_centre_x, 0x0400);
        h.ram.w16(camera::view_centre_y, 0x0300);
        h.ram.w8(core::vblank_count + 1, c.vblank);
        h.ram.w16(core::random_seed, 0);
        h.ram.w16(grid::grid_origin_x, 0x8000);
        h.ram.w8(own + 0x32, c.mark32);
        h.ram.w8(own + 0x33, c.mark33);
        // The services alone on this board: the free-slot count of record 0x30D0 and one
        // probe outside the window.
        uint32_t d0 = 0x30D0, a2 = 0, a3 = 0, d5 = 1;
        h.mark();
        count_free_spawn_slots(d0, a2, a3);
        const uint64_t count_free = h.cycles();
        h.mark();
        grid_test_at_object(0x0400, 0x0300, own, d5);
        const uint64_t probe = h.cycles();
        M68kRegs r{};
        r.a[0] = own;
        r.d[5] = 1;
        h.mark();
        m68k_registry_lookup(0x04FA40)(r);
        // btst #1,hud_job_request+1 20; bne.s 8; tst.b event_running 16; bne.s 8; subq.w
        // #1,$30(a0) 16; bcc.s 8; jsr random_step; andi.w #$F,d0 8; addi.w #16,d0 8; move.w
        // d0,$30(a0) 12; move.w view_centre_x,8(a0) 24; move.w view_centre_y,$C(a0) 24;
        // move.w #$30D0,d0 8; jsr count_free_spawn_slots 20; cmpi.b #5,d0 8; bcs.s 8; (the
        // side); clr.w $32(a0) 16; moveq #3,d7 4; four tries with dbra d7 (10 three times, 14
        // at the end); (the mark); rts 16.
        const uint64_t one_try = random + 8 + 8 + 16 + c.arm + 12 + 12 + 20 + probe + 4 + 8;
        EXPECT_EQ(h.cycles(), (20 + 8) + (16 + 8) + (16 + 8) + random + 8 + 8 + 12 + 24 + 24 +
                                  (8 + 20 + count_free + 8 + 8) + c.side + 16 + 4 +
                                  4 * one_try + (3 * 10 + 14) + c.mark + 16 + 16);
        EXPECT_EQ(h.ram.r8(own + 0x32), c.first ? 0xFF : 0);
        EXPECT_EQ(h.ram.r8(own + 0x33), c.first ? 0 : 0xFF);
    }
}

} // namespace
