// Object types of the handler family 02B092: the homing flyer and the enemy generator. Both
// handlers are reached through the handler table and take and hand back the whole register
// set (object register a0), which their state routines carry on.
#pragma once

#include <cstdint>

#include "board/m68k.h"

void homing_flyer_update(M68kRegs& r);    // 0x02B092
void enemy_generator_update(M68kRegs& r); // 0x02BFD8
