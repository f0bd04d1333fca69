// The slips the other rules leave alone, each fault beside a row of its shape that is right
// (marked `// control`): bools the check cannot follow, results dropped and Scc bytes.
#include "game/routine.h"

using namespace rt;

struct Found {
    bool flag;
    Flags flags;
};

// A bool handed to a branch helper is one whose compare the check can follow.
void wrapped_bools(uint32_t a0, bool given, const Found& s, const Found* p, const bool* marks) {
    if (bne_s(bool(given))) return;
    if (bne_s(static_cast<bool>(given))) return;
    bool none = object_read16(a0, 0x18) == 0;
    charge(12); // tst.w $18(a0)
    if (beq_s(bool(none))) return; // control
    if (bne_s(!static_cast<bool>(none))) return; // control
    if (bne_s(static_cast<bool>(none))) return;
    if (bne_s(s.flag)) return;
    if (bne_s(p->flag)) return;
    if (beq_s(!marks[1])) return;
    if (bne_s(bool(s.flag))) return;
    if (bne_s(s.flag != 0)) return; // control
    if (bne_s(s.flags)) return; // control
}

// A branch's result is the path the code takes.
void dropped_results(uint32_t d0, uint32_t& d1) {
    (void)beq_s(d0 == 0);
    if (d0 == 0) return;
    std::ignore = bne_s(d0 != 0);
    [[maybe_unused]] bool taken = bcs_s(d0 < 5);
    static_cast<void>(charge_dbcc(d1));
    (void)d1; // control
    bool below = bcs_s(d0 < 5); // control
    if (below) return; // control
}

// An Scc sets a byte and charges no branch.
void scc_branches(uint32_t d0, uint32_t& d1) {
    if (scc_d(d0 == 0)) return;
    if (bne_s(scc_d(d0 < 5))) return;
    while (sne_d(rt::z_word(d0))) d0 = 0;
    bool set = scc_d(d0 == 0);
    if (bne_s(set)) return;
    d1 = set_low_byte(d1, scc_d(d0 == 0) ? 0xFF : 0); // control
    if (bne_s(d1 != 0)) return; // control
}
