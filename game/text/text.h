// Routines of game/text that other parts of the game call.
#pragma once

#include <cstdint>

#include "board/m68k.h"

// Scoring: adds the packed-BCD amount in d0 to the player named by the object's hit partner.
void add_player_score(uint32_t d0, uint32_t a0);
