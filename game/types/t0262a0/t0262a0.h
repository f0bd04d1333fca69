// Object types of the handler family 0262A0: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void object_0262A0_update(uint32_t a0); // 0x0262A0
void object_026676_update(uint32_t a0); // 0x026676
void object_063FBA_update(uint32_t& a0); // 0x063FBA
