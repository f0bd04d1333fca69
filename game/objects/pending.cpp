// Placeholders for routines whose own code is not written yet, one line each.
#include "game/objects/objects.h"

// clang-format off
// clang-format on
