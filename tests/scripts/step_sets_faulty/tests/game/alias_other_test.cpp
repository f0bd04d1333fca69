// Two step sets without a name in common, one of them through an alias.
#include "game/objects/field_steps.h"
#include "game/objects/register_steps.h"

namespace rs = register_steps;
using namespace field_steps;
using namespace rs;
