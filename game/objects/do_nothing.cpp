// The empty routine that state and step tables name where nothing is to be done.
#include "game/objects/objects.h"

// 0x001028: only returns (rts): a bare return
void do_nothing() { cycle_charge_return(); }

M68K_ROUTINE(0x001028, do_nothing);
