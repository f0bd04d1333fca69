// A small tree whose charges all agree with what they name, for the timing check's --complete:
// one charge names an instruction of operand-dependent time, one names nothing.
#include "game/routine.h"

using namespace rt;

inline void charge_rotate(uint32_t count) { charge(6 + 2 * (count & 63)); } // control

void steps(uint32_t& d0, uint32_t d1) {
    charge(8); // move.w (a0),d0 // control
    charge_rotate(d1); // control
    rt::divu(d0, 3, 4); // control
    charge(4 + 4); // add.w d0,d0; add.w d0,d0 // control
    charge(140); // divu #3,d0
    charge(16);
}
