// The slips the other rules leave alone, each fault beside a row of its shape that is right
// (marked `// control`): a plain operand joined to a branch helper.
#include "game/routine.h"

using namespace rt;

// A step that charges its own branch and returns the path it took.
bool flag_taken(uint32_t a0) {
    charge(16); // btst #1,$32(a0)
    return bne_s((object_read8(a0, 0x32) & 0x02) != 0);
}

// A jump-table index: its bound is the board's bhi.s, its alignment a test of the port's.
void joined_index(uint16_t v, uint32_t d1) {
    charge(8); // cmpi.w #44,d0
    if (bhi_s(v > 44) || (v & 3) != 0) return;
    charge(8); // cmpi.w #44,d0
    if (!bhi_s(v > 44) && (v & 3) == 0) d1 += 1;
    charge(8); // cmpi.w #44,d0
    if (!(bls_s(v <= 44) && bool(v & 1))) return;
    charge(8); // cmpi.w #44,d0
    if (v > 3 ? bhi_s(v > 44) : bls_s(v <= 44)) return;
    charge(8); // cmpi.w #44,d0
    // An index between the table's words: the port's own guard, it runs nothing.
    if (bhi_s(v > 44) || (v & 3) != 0) return; // control
    charge(8); // cmpi.w #44,d0
    if (!bhi_s(v > 44) && (v & 3) == 0) d1 += 1; // the port's own guard, as above // control
    charge(8); // cmpi.w #44,d0
    if (bhi_s(v > 44) ||
        (v & 1) != 0)
        return;
    charge(8); // cmpi.w #44,d0
    if (bhi_s(v > 44) ||
        (v & 3) != 0) // the port's own guard, as above // control
        return;
}

// Both operands branches: each is charged by its helper.
void joined_branches(uint32_t a0, uint32_t d0) {
    if (bne_s(d0 != 0) && bne_s(object_read16(a0, 0x20) != 0)) return; // control
    if (beq_s(d0 == 0) || beq_s(object_read16(a0, 0x22) == 0)) return; // control
    if (bne_s(d0 != 0) && flag_taken(a0)) return; // control
}
