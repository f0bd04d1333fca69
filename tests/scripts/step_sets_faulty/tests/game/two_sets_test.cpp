// Two step sets with a name in common.
#include "game/objects/field_steps.h"
#include "game/objects/handler_steps.h"

using namespace field_steps;
using namespace handler_steps;
