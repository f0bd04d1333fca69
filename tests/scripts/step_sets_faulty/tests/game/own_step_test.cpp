// A step reached through a family's using-declaration, beside another family's own function.
#include "game/types/t001000/local.h"

using namespace through_declared;
using namespace own_put;
