// The marker "the port's own guard", beside a row of its shape that is right (its line ends in
// `// control`): a marker that names a read of the board, a decision with no branch on the flags
// of a charged test (marked or not), two operands named in one pair of backquotes, and the kept
// list of the decisions the marker lets pass (scripts/charge_timing/guard_markers.txt).
#include "game/routine.h"

using namespace rt;

// A field step that reads its field.
uint16_t get16(uint32_t a0, uint32_t field) {
    uint16_t v = object_read16(a0, field);
    charge(12); // move.w field(a0),d0
    return v;
}

void read_markers(uint32_t a0, uint32_t d0, uint16_t v) {
    charge(8); // cmpi.w #44,d0
    // A slot of address 0: the port's own guard `object_read8(a0, 0x30) == 0`.
    if (bhi_s(v > 44) || object_read8(a0, 0x30) == 0) return;
    charge(8); // cmpi.w #44,d0
    // The port's own guard `get16(a0, 0x20) == 0`, a field step's read.
    if (bhi_s(v > 44) || get16(a0, 0x20) == 0) return;
    charge(8); // cmpi.w #44,d0
    // The port's own guard `bus_read16(0x300000) != 0`, a read of the bus.
    if (bhi_s(v > 44) || bus_read16(0x300000) != 0) return;
    charge(8); // cmpi.w #44,d0
    // An index between the table's words: the port's own guard `(v & 3) != 0`. // control
    if (bhi_s(v > 44) || (v & 3) != 0) return; // control
}

// Two operands in one pair of backquotes: each is named.
void joined_markers(uint32_t d0, uint16_t v) {
    charge(8); // cmpi.w #44,d0
    // Two tests of the port's: the port's own guard `d0 == 0 || (v & 1) != 0`. // control
    if (bhi_s(v > 44) || d0 == 0 || (v & 1) != 0) return; // control
    charge(8); // cmpi.w #44,d0
    // Two tests of the port's: the port's own guard `d0 == 0 || (v & 7) != 0`.
    if (bhi_s(v > 44) || d0 == 0 || (v & 1) != 0) return;
}

// The flags a charged subq or tst leaves are the board's decision.
void flag_markers(uint32_t a0, uint32_t d0, uint32_t d1) {
    uint8_t beat = uint8_t(port_guards::port_read8(a0, 0x30) - 1);
    uint16_t t = uint16_t(d1);
    charge(16); // subq.b #1,$30(a0)
    // The beat runs out: the port's own guard `beat < 1`.
    if (beat < 1) charge(16); // move.b #7,$30(a0)
    charge(4); // tst.w d1
    if (t == 0) charge(4); // addq.w #1,d1
    charge(16); // subq.b #1,$30(a0) // control
    if (!bcc_s(beat >= 1)) charge(16); // move.b #7,$30(a0) // control
    charge(16); // subq.b #1,$30(a0) // control
    // The beat is the port's count too: the port's own guard `beat < 1`. // control
    if (beat < 1) d0 += 1; // control
    if (!bcc_s(beat >= 1)) charge(16); // move.b #7,$30(a0) // control
}

// The kept list: a decision it holds passes, one it does not hold fails (also a second one of
// an operand it holds once), and an entry that no marker passes fails at the list's line.
void listed_markers(uint32_t d0, uint16_t v) {
    charge(8); // cmpi.w #44,d0
    // A count of the port's: the port's own guard `(v & 2) != 0`. // control
    if (bhi_s(v > 44) || (v & 2) != 0) return; // control
    charge(8); // cmpi.w #44,d0
    // A count of the port's: the port's own guard `(v & 4) != 0`.
    if (bhi_s(v > 44) || (v & 4) != 0) return;
    charge(8); // cmpi.w #44,d0
    // The same count again, which the list holds once: the port's own guard `(v & 2) != 0`.
    if (bhi_s(v > 44) || (v & 2) != 0) return;
}
