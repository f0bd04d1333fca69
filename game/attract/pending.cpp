// Placeholders for routines whose own code is not written yet, one line each.
#include "game/attract/attract.h"
#include "game/core/core.h"
