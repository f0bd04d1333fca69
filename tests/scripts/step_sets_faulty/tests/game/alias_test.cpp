// Two step sets with a name in common, one of them through an alias.
#include "game/objects/field_steps.h"
#include "game/objects/handler_steps.h"

namespace hs = handler_steps;
using namespace field_steps;
using namespace hs;
