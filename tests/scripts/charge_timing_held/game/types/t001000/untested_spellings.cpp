// More spellings of a decision on the untested spawn's result, each refused unmarked beside a
// right row of its shape (its line ends in `// control`): a local given it in brackets, a field
// of a record and of a reference, what a pointer points at, a range-for over the results, a
// flag made with `>`, a masked and a shifted result, a function and a lambda that hand it back
// under a name that does not say so, the slot register read after a form whose result is thrown
// away, and a condition with an index bracket before the decision.
#include "game/routine.h"

using namespace rt;

struct Pieces {
    uint32_t first;
    uint32_t second;
};

uint32_t new_piece(M68kRegs& r) { return spawn_record_untested(r, 0x3A10); }

void unmarked_spellings(M68kRegs& r, uint32_t a0, Pieces& kept, uint32_t* out) {
    uint32_t a1(spawn_record_untested(r, 0x3A10));
    if (a1 == 0) return;
    Pieces pieces;
    pieces.first = spawn_record_untested(r, 0x3A10);
    if (!pieces.first) return;
    kept.second = spawn_record_untested(r, 0x3A10);
    if (kept.second == 0) return;
    *out = spawn_record_untested(r, 0x3A10);
    if (*out == 0) return;
    uint32_t* at = &a1;
    if (*at != 0) object_write16(a0, 0x20, 1);
    uint32_t slots[2] = {spawn_record_untested(r, 0x3A10), spawn_record_untested(r, 0x3A20)};
    for (uint32_t slot : slots)
        if (slot == 0) return;
    bool made = a1 > 0;
    if (made) object_write16(a0, 0x22, 1);
    uint32_t low = a1 & 0x00FFFFFF;
    if (low) object_write16(a0, 0x24, 1);
    bool high = (a1 >> 8) != 0;
    if (high) object_write16(a0, 0x26, 1);
    auto piece = [&] { return spawn_record_untested(r, 0x3A10); };
    object_write32(a0, 0x40, piece());
    handler_steps::spawn_offset_untested(r, 0x3A10, 4, 4);
    if (r.a[1] == 0) return;
    uint16_t v[2] = {object_read16(a0, 0x30), 0};
    if (v[0] != 0 && a1 == 0) return;
}

void marked_spellings(M68kRegs& r, uint32_t a0, Pieces& kept) { // control
    uint32_t a1(spawn_record_untested(r, 0x3A10)); // control
    // A piece that found no slot is skipped: the port's own guard `a1 == 0`. // control
    if (a1 == 0) return; // control
    kept.first = spawn_record_untested(r, 0x3A10); // control
    object_write32(kept.first, 0x40, a0); // control
    uint32_t slots[2] = {spawn_record_untested(r, 0x3A10), a0}; // control
    for (uint32_t slot : slots) // control
        object_write16(slot, 0x20, 1); // control
    bool far = object_read16(a0, 0x30) > 0; // control
    if (far) object_write16(a0, 0x22, 1); // control
    if (r.a[1] == 0) return; // control
    spawn_offset_untested(r, 0x3A10, 4, 4); // control
    r.a[1] = a0; // control
    if (r.a[1] == 0) return; // control
    auto piece_untested = [&] { return spawn_record_untested(r, 0x3A10); }; // control
    object_write32(a0, 0x40, piece_untested()); // control
    object_write32(a0, 0x44, new_piece_untested(r)); // control
} // control
