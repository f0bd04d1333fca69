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
    // An index between the table's words: the port's own guard `(v & 3) != 0`, it runs nothing.
    if (bhi_s(v > 44) || (v & 3) != 0) return; // control
    charge(8); // cmpi.w #44,d0
    if (!bhi_s(v > 44) && (v & 3) == 0) d1 += 1; // The port's own guard `(v & 3) == 0`. // control
    charge(8); // cmpi.w #44,d0
    if (bhi_s(v > 44) ||
        (v & 1) != 0)
        return;
    charge(8); // cmpi.w #44,d0
    if (bhi_s(v > 44) ||
        (v & 3) != 0) // the port's own guard `(v & 3) != 0`, as above // control
        return;
}

// Both operands branches: each is charged by its helper.
void joined_branches(uint32_t a0, uint32_t d0) {
    if (bne_s(d0 != 0) && bne_s(object_read16(a0, 0x20) != 0)) return; // control
    if (beq_s(d0 == 0) || beq_s(object_read16(a0, 0x22) == 0)) return; // control
    if (bne_s(d0 != 0) && flag_taken(a0)) return; // control
}

// A plain operand beside a step that charges its own branch is a decision beside that branch.
void joined_steps(uint32_t a0, uint32_t a1, uint16_t v) {
    if (flag_taken(a0) || (v & 3) != 0) return;
    if (!flag_taken(a0) && object_read8(a0, 0x33) == 0) return;
    // An index between the table's words: the port's own guard `(v & 3) != 0`, it runs nothing.
    if (flag_taken(a0) || (v & 3) != 0) return; // control
    if (flag_taken(a0) || flag_taken(a1)) return; // control
    if (flag_taken(a0)) return; // control
}

// A loop's condition and a returned join are read as an if's.
bool joined_loops(uint32_t a0, uint16_t v, uint32_t d0) {
    while (bne_s(object_read16(a0, 0x20) != 0) && (v & 1) != 0) v >>= 1;
    for (uint32_t i = 0; i < 4 && flag_taken(a0); ++i) d0 += 1;
    do {
        d0 -= 1;
    } while (bne_s(d0 != 0) || v == 3);
    // A bound of the port's table: the port's own guard `(v & 1) != 0`, no branch of the board's.
    while (bne_s(object_read16(a0, 0x20) != 0) && (v & 1) != 0) v >>= 1; // control
    while (bne_s(d0 != 0) && flag_taken(a0)) d0 -= 1; // control
    for (; beq_s(d0 == 0) || flag_taken(a0);) d0 += 1; // control
    if (v == 7) return bne_s(d0 != 0) && (v & 1) != 0;
    // The port's own guard `(v & 1) != 0`: an odd index has no table word.
    if (v == 8) return bne_s(d0 != 0) && (v & 1) != 0; // control
    if (v == 9) return bne_s(d0 != 0) || flag_taken(a0); // control
    return false;
}

// A value a returned ?: chooses is no decision: only its condition is.
uint32_t joined_choice(uint32_t a0, uint32_t d0) {
    return beq_s(d0 == 0) ? 0 : a0; // control
}

// A loop on a read of the board is a plain decision as an if on it is; a fold's pack is none.
template <uint32_t... a>
bool joined_reads(uint32_t a0) {
    while (object_read16(a0, 0x20) != 0) a0 += 4;
    // A slot the port's own table ends with: the port's own guard
    // `object_read16(a0, 0x20) != 0`, no branch of the board's.
    while (object_read16(a0, 0x20) != 0) a0 += 4; // control
    return (flag_taken(a) || ...); // control
}
// A literal beside a branch is no decision of its own, a plain operand is.
void joined_literals(uint16_t v) {
    if (bhi_s(v > 44) || false) return; // control
    if (bhi_s(v > 44) || v == 0) return;
}
