// The slips the other rules leave alone, each fault beside a row of its shape that is right
// (marked `// control`): flags made at another width than the instruction that leaves them.
#include "game/routine.h"

using namespace rt;

void flag_widths(uint32_t d0, uint32_t d1) {
    charge(4); // subq.b #1,d0
    if (bcs_s(rt::cmp_w(d0, 1))) return;
    charge(4); // subq.b #1,d0 // control
    if (bcs_s(rt::cmp_b(d0, 1))) return; // control
    charge(4); // addq.w #1,d1
    if (beq_s(rt::tst_l(d1))) return;
    charge(4); // addq.w #1,d1 // control
    if (beq_s(rt::tst_w(d1))) return; // control
    charge(4 + 8); // move.b d0,d1; addq.w #4,a0 // control
    if (bmi_s(rt::tst_b(d1))) return; // control
}

Flags masked(uint32_t d0) {
    charge(8); // andi.w #$F0,d0
    return rt::tst_b(d0);
}

Flags masked_right(uint32_t d0) {
    charge(8); // andi.w #$F0,d0 // control
    return rt::tst_w(d0); // control
}

Flags tested(uint32_t d0) {
    charge(4); // tst.w d0
    return rt::tst_b(d0);
}
