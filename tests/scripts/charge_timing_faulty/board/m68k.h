// The branch charges' own definitions, which the timing check leaves alone, and two call
// helpers, which it times.
#pragma once // control

inline bool charge_branch_byte(bool taken) { return taken; } // control
inline bool beq_s(bool taken) { return charge_branch_byte(taken); } // control
inline bool bmi_s(bool taken) { return charge_branch_byte(taken); } // control
inline bool charge_dbcc(uint32_t& counter, bool condition = false) { return !condition; } // control

// Call and return helpers are their instruction's charge: timed as the instruction they name.
inline void charge_bra() { cycle_charge_fixed(10, 6); } // bra.s label // control
inline void charge_bsr_w() { cycle_charge_fixed(20, 16); } // bsr.w label
