// The empty routine that state and step tables name where nothing is to be done.
#include "game/types/t048bf0/t048bf0.h"

// 0x001028: <what it does>
void do_nothing() { cycle_charge_return(); } // 0x001028: rts

M68K_ROUTINE(0x001028, do_nothing);
