// The slips the other rules leave alone, each fault beside a row of its shape that is right
// (marked `// control`): the marker "the port's own guard", in one form, naming what it passes.
#include "game/routine.h"

using namespace rt;

void guards(uint32_t a0, uint32_t count, bool stop) {
    // The port reads a slot of address 0 as empty.
    if (object_read16(a0, 0x20) == 0) return;
    if (object_read16(a0, 0x22) == 0) return; // a port's guard
    if (read16(a0) == 0) return; // the port's own guard `read16(a0) == 0`
    // A slot of address 0 holds nothing: the port's own
    // guard `object_read16(a0, 0x26) == 0`.
    if (object_read16(a0, 0x26) == 0) return; // control
    // The port's own guard `object_read16(a0, 0x28) == 0`, said apart from the decision.

    if (object_read16(a0, 0x28) == 0) return;
    do {
        charge(8); // move.w (a0)+,d0
        // No branch of the board's: the port stops here.
        if (stop) break;
        if (stop) return; // The port's own guard `stop`: the port stops here. // control
    } while (charge_dbcc(count)); // dbf d7
}

// The marker lets pass the operands it names and no other: a read beside the one it names, in
// the same condition, is refused, as is every operand under a marker that names none.
void named_guards(uint32_t a0, uint32_t d0, uint16_t v) {
    charge(8); // cmpi.w #44,d0
    // An index between the table's words: the port's own guard `(v & 3) != 0`.
    if (bhi_s(v > 44) || (v & 3) != 0 || object_read8(a0, 0x30) == 0) return;
    charge(8); // cmpi.w #44,d0
    // An index between the table's words: the port's own guard `(v & 3) != 0`.
    if (bhi_s(v > 44) || (v & 3) != 0) return; // control
    // A count of the port's: the port's own guard `d0 == 0`.
    if (d0 == 0 && object_read16(a0, 0x2A) == 0) return;
    // A slot of address 0 holds nothing: the port's own guard `object_read16(a0, 0x2C) == 0`.
    if (object_read16(a0, 0x2C) == 0) return; // control
    charge(8); // cmpi.w #44,d0
    // Two tests of the port's: the port's own guard `d0 == 0` and `(v & 1) != 0`.
    if (bhi_s(v > 44) || d0 == 0 || (v & 1) != 0) return; // control
    charge(8); // cmpi.w #44,d0
    // A guard said in the old form, which names no operand: the port's own guard.
    if (bhi_s(v > 44) || (v & 3) != 0) return;
    charge(8); // cmpi.w #44,d0
    // The port's own guard `(v & 7) != 0`, naming another operand than the one there.
    if (bhi_s(v > 44) || (v & 3) != 0) return;
}
