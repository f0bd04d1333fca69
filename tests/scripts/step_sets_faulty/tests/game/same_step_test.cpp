// One step reached twice: through a family's using-declaration, and from its set.
#include "game/types/t001000/local.h"

using namespace through_declared;
using namespace field_steps;
