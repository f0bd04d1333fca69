// Placeholders for routines whose own code is not written yet, one line each.
#include "game/text/text.h"
void add_player_score(uint32_t, uint32_t) {} // not built yet
