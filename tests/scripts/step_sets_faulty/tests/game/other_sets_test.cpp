// Two step sets without a name in common.
#include "game/objects/field_steps.h"
#include "game/objects/register_steps.h"

using namespace field_steps;
using namespace register_steps;
