// The slips the other rules leave alone, each fault beside a row of its shape that is right
// (marked `// control`): the port's own guard, said in one form only.
#include "game/routine.h"

using namespace rt;

void guards(uint32_t a0, uint32_t count, bool stop) {
    // The port reads a slot of address 0 as empty.
    if (object_read16(a0, 0x20) == 0) return;
    if (object_read16(a0, 0x22) == 0) return; // a port's guard
    if (object_read16(a0, 0x24) == 0) return; // the port's own guard // control
    // A slot of address 0 holds nothing: the port's own
    // guard.
    if (object_read16(a0, 0x26) == 0) return; // control
    // The port's own guard, said above a comment that lies apart from the decision.

    if (object_read16(a0, 0x28) == 0) return;
    do {
        charge(8); // move.w (a0)+,d0
        // No branch of the board's: the port stops here.
        if (stop) break;
        if (stop) return; // The port's own guard: a slot of address 0 holds nothing. // control
    } while (charge_dbcc(count)); // dbf d7
}
