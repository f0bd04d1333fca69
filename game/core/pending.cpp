// Placeholders for routines whose own code is not written yet, one line each.
#include "game/core/core.h"

// clang-format off
