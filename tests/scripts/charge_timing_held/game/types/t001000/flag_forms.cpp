// The flags of each add, sub, or, and and eor form with no branch reading them, beside a right
// row of its shape (its line ends in `// control`): a decision on the value its statement reads
// from the board (add, sub, or, and) or on the data register it writes (addi, addq, addx, subx,
// ori, eor, eori), beside the branch that reads those flags.
#include "game/routine.h"

using namespace rt;

void memory_flag_forms(uint32_t a0, uint32_t& d0, uint32_t& d1) {
    uint16_t s = uint16_t(object_read16(a0, 0x30) + d1);
    charge(12); // add.w $30(a0),d1
    if (s == 0) d0 += 1;
    uint16_t u = uint16_t(d1 - object_read16(a0, 0x30));
    charge(12); // sub.w $30(a0),d1
    if (u == 0) d0 += 1;
    uint16_t o = uint16_t(d1 | object_read16(a0, 0x30));
    charge(12); // or.w $30(a0),d1
    if (o == 0) d0 += 1;
    uint16_t n = uint16_t(d1 & object_read16(a0, 0x30));
    charge(12); // and.w $30(a0),d1
    if (n == 0) d0 += 1;
    uint16_t c = uint16_t(d1 + object_read16(a0, 0x30)); // control
    charge(12); // add.w $30(a0),d1 // control
    if (!beq_s(c == 0)) d0 += 1; // control
}

void register_flag_forms(uint32_t& d0, uint16_t d2) {
    uint16_t d1 = uint16_t(d0);
    d1 = uint16_t(d1 + 4);
    charge(8); // addi.w #4,d1
    if (d1 == 0) d0 += 1;
    d1 = uint16_t(d1 + 1);
    charge(4); // addq.w #1,d1
    if (d1 == 0) d0 += 1;
    d1 = uint16_t(d1 + d2);
    charge(4); // addx.w d2,d1
    if (d1 == 0) d0 += 1;
    d1 = uint16_t(d1 - d2);
    charge(4); // subx.w d2,d1
    if (d1 == 0) d0 += 1;
    d1 = uint16_t(d1 | 4);
    charge(8); // ori.w #4,d1
    if (d1 == 0) d0 += 1;
    d1 = uint16_t(d1 ^ d2);
    charge(4); // eor.w d2,d1
    if (d1 == 0) d0 += 1;
    d1 = uint16_t(d1 ^ 4);
    charge(8); // eori.w #4,d1
    if (d1 == 0) d0 += 1;
    d1 = uint16_t(d1 ^ 4); // control
    charge(8); // eori.w #4,d1 // control
    if (!beq_s(d1 == 0)) d0 += 1; // control
}
