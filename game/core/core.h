// Routines of game/core that other parts of the game call.
#pragma once

#include <cstdint>

#include "board/m68k.h"

// random_seed += 0x9E29; the new seed in the low word of d0, X the carry.
void random_step(uint32_t& d0, uint32_t& x);
