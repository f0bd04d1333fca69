// The spawn that the board's program does not test (spawn_record_untested, and a step set's
// spawn..._untested): a decision on its result is "the port's own guard", refused unmarked, beside
// a right row of its shape (its line ends in `// control`): an if on the call, on a local holding
// it and on a flag made from that local, a `?:`, a `&&` and a step set's form, beside the marked
// decision, the value handed on or returned undecided and the tested form's beq.s.
#include "game/routine.h"

using namespace rt;

void unmarked_spawns(M68kRegs& r, uint32_t a0, uint32_t count) {
    if (spawn_record_untested(r, 0x3A10) == 0) return;
    uint32_t a1 = spawn_record_untested(r, 0x3A10);
    if (a1 == 0) return;
    bool made = a1 != 0;
    if (!made) return;
    uint32_t kept = a1 != 0 ? a1 : a0;
    bool more = count > 1 && a1 != 0;
    if (!register_steps::spawn_from_register_untested(r, count)) return;
    object_write16(kept, 0x20, uint16_t(more));
}

void marked_spawns(M68kRegs& r, uint32_t a0) {
    uint32_t a1 = spawn_record_untested(r, 0x3A10); // control
    // A member that found no slot is skipped: the port's own guard `a1 == 0`. // control
    if (a1 == 0) return; // control
    object_write32(a1, 0x40, a0); // control
    free_slot(spawn_record_untested(r, 0x3A10)); // control
    if (!spawn_record(r, 0x3A10)) return; // control
}

// The untested form handed back undecided: the caller's decision. // control
uint32_t handed_on_untested(M68kRegs& r) { return spawn_record_untested(r, 0x3A10); } // control
