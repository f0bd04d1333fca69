// Object types of the handler family 0552D4: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void structure_0552D4_update(uint32_t& a0); // 0x0552D4
