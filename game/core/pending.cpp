// Placeholders for routines whose own code is not written yet, one line each.
#include "game/core/core.h"
void random_step(uint32_t&, uint32_t&) {} // not built yet
