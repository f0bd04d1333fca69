// A small tree of charges, right and wrong, for the timing check's own test.
#include "game/routine.h"

using namespace rt;

void right_steps(uint32_t a0) {
    charge(16); // cmpi.w #$10,$20(a0)
    charge(12 + 16); // move.b $11(a0),d0; btst #3,$24(a0)
    charge(4 + 10); // add.w d1,d5; bra.s next
    charge(18 + 16); // movea.l 0(a0,d0.w),a0; jsr (a0)
    charge(6 + 2 * 8); // lsr.w #8,d0
    charge(32); // add.b offset+1,d1 (twice)
    // move.w $12(a0),d6; move.w d6,d7;
    // or.w d6,d7
    charge(12 + 4 + 4);
    charge(2 * (16 + 24)); // move.l $38(a0),d0; add.l d0,$28(a0)
    (void)a0;
}

void wrong_steps(uint32_t a0) {
    charge(12); // cmpi.w #$10,$20(a0)
    charge(32); // move.l $38(a0),8(a0)
    charge(16 + 20); // bclr #0,$24(a0); btst #n,$10(a0)
    charge(22); // ror.w #8,d0; sbcd d1,d0; ror.w #8,d0
    charge(4); // lsl.w #4,d1
    charge(2 * (16 + 28)); // move.l $38(a0),d0; add.l d0,$28(a0)
    (void)a0;
}

void untimed_steps(uint32_t a0) {
    charge(12 + 8); // move.w; andi.w #7
    charge(40); // divu #10,d0
    (void)a0;
}

void unnamed_steps(uint32_t a0) {
    charge(20); // the X flag is cleared for the subtraction
    charge(16);
    charge(8); // not taken
    (void)a0;
}
