// The branch charges' own definitions, which the timing check leaves alone.
#pragma once

inline bool charge_branch_byte(bool taken) { return taken; }
inline bool beq_s(bool taken) { return charge_branch_byte(taken); }
inline bool bmi_s(bool taken) { return charge_branch_byte(taken); }
inline bool charge_dbcc(uint32_t& counter, bool condition = false) { return !condition; }
