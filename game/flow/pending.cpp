// Placeholders for routines whose own code is not written yet, one line each.
#include "game/flow/flow.h"
#include "game/attract/attract.h"
#include "game/core/core.h"

#include "game/objects/runners.h"

void run_results_scene() {} // not built yet
