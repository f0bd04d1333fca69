// Object types of the handler family 0262A0: the animated effect, the burst effect and the
// walker. The handlers are reached through the handler table and take and hand back the whole
// register set (object register a0), which their state routines carry on.
#pragma once

#include <cstdint>

#include "board/m68k.h"

void object_0262A0_update(M68kRegs& r); // 0x0262A0
void object_026676_update(M68kRegs& r); // 0x026676
void object_063FBA_update(M68kRegs& r); // 0x063FBA
