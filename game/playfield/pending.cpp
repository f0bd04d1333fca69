// Placeholders for routines whose own code is not written yet, one line each.
#include "game/playfield/playfield.h"
