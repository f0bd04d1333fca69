// A family's function of a global function's name, both reached at file scope.
#include "game/core/core.h"
#include "game/types/t001000/local.h"

using namespace panel_family;
