// The marker "the port's own guard" on what it names and on the flags before it, beside a right
// row of its shape (its line ends in `// control`): a board read held in a local, a reading step
// with no parameter named `field`, a reading lambda and a read in brackets, beside the port's own
// looks (game/objects/port_guards.h), direct or held, a read the board makes for its own work and
// a step's decided result; and a decision with no branch after a move, an andi, a statement
// between, in a `?:`, a switch or a while, beside a branch that reads the flags or another value.
#include "game/objects/port_guards.h"
#include "game/routine.h"

using namespace rt;

// A step that reads the board, with no parameter named `field`.
uint16_t state_of(uint32_t a0) {
    charge(12); // move.w $30(a0),d0
    return object_read16(a0, 0x30);
}
// A step that reads nothing of the board.
uint16_t masked(uint16_t v) { return uint16_t(v & 3); }

void read_looks(uint32_t a0, uint16_t v) {
    uint16_t s = object_read16(a0, 0x30);
    charge(12); // move.w $30(a0),d0
    charge(8); // cmpi.w #44,d0
    // A state between the table's entries: the port's own guard `(s & 3) != 0`.
    if (bhi_s(v > 44) || (s & 3) != 0) return;
    uint16_t p = port_guards::port_read16(a0, 0x30); // control
    charge(8); // cmpi.w #44,d0
    // The same, by the port's own look: the port's own guard `(p & 3) != 0`. // control
    if (bhi_s(v > 44) || (p & 3) != 0) return; // control
    charge(8); // cmpi.w #44,d0
    // The port's own guard `(port_guards::port_read16(a0, 0x30) & 1) != 0`. // control
    if (bhi_s(v > 44) || (port_guards::port_read16(a0, 0x30) & 1) != 0) return; // control
    charge(8); // cmpi.w #44,d0
    // By a step that reads: the port's own guard `state_of(a0) == 0`.
    if (bhi_s(v > 44) || state_of(a0) == 0) return;
    charge(8); // cmpi.w #44,d0
    // By a step that reads nothing: the port's own guard `masked(v) == 0`. // control
    if (bhi_s(v > 44) || masked(v) == 0) return; // control
    auto seen = [&] { return object_read8(a0, 0x31) != 0; };
    charge(8); // cmpi.w #44,d0
    // By a lambda that reads: the port's own guard `seen()`.
    if (bhi_s(v > 44) || seen()) return;
    charge(8); // cmpi.w #44,d0
    // A read inside brackets: the port's own guard `(object_read8(a0, 0x31) & 1) != 0`.
    if (bhi_s(v > 44) || (object_read8(a0, 0x31) & 1) != 0) return;
}

void flag_looks(uint32_t a0, uint32_t& d0, uint32_t& d1) {
    uint16_t m = object_read16(a0, 0x30);
    charge(12); // move.w $30(a0),d0
    if (m == 0) d0 += 1;
    uint16_t n = uint16_t(object_read16(a0, 0x32) & 0x0F);
    charge(12 + 8); // move.w $32(a0),d1; andi.w #$F,d1
    if (n == 0) d0 += 1;
    uint16_t t = uint16_t(d1);
    charge(4); // tst.w d1
    d0 += 2;
    if (t == 0) d0 += 1;
    charge(4); // tst.w d1
    d0 = t == 0 ? 1 : 2;
    charge(4); // tst.w d1
    switch (t) {
    case 0:
        d0 += 1;
        break;
    }
    charge(4); // tst.w d1
    while (t != 0) t = uint16_t(t - 1);
    uint16_t c = object_read16(a0, 0x30); // control
    charge(12); // move.w $30(a0),d0 // control
    if (!beq_s(c == 0)) d0 += 1; // control
    charge(4); // tst.w d1 // control
    if (bne_s(t != 0)) d0 += 1; // control
    if (t == 0) d0 += 1; // control
    uint16_t k = object_read16(a0, 0x30); // control
    charge(12); // move.w $30(a0),d0 // control
    if (d0 > 3) d1 += k; // control
}

// A plain decision on a read inside brackets, beside one on the port's own look.
void bracket_looks(uint32_t a0, uint32_t& d0) {
    if ((object_read8(a0, 0x31) & 1) != 0) d0 += 1;
    // The port's own guard `(port_guards::port_read8(a0, 0x31) & 1) != 0`. // control
    if ((port_guards::port_read8(a0, 0x31) & 1) != 0) d0 += 1; // control
}

// A step that charges its own branch and gives what it decided (0 where its beq.s was taken).
uint32_t spawned(uint32_t a0) {
    charge(12); // move.w $30(a0),d0
    return beq_s(object_read16(a0, 0x30) == 0) ? 0 : a0;
}

// A read the board makes for its own work (an address it writes through), on which the port
// decides too, and a step's decided result: neither is a read made for the port's decision.
void board_values(uint32_t a0, uint32_t& d0) {
    uint32_t c = object_read32(a0, 0x40); // control
    charge(16); // movea.l $40(a0),a1 // control
    // The port's own guard `c != 0`: the board writes through it whatever it holds. // control
    if (c != 0) object_write16(c, 0x30, 0); // control
    charge(8); // cmpi.w #44,d0 // control
    // The spawn gives 0 where its beq.s was taken: // control
    // the port's own guard `spawned(a0) != 0`. // control
    if (bhi_s(d0 > 44) || spawned(a0) != 0) d0 += 1; // control
}
