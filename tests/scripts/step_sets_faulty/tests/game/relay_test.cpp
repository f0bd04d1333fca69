// A step using-declared through a namespace that brings its set in: one name from two sets, and
// one name from one set by two ways.
#include "game/objects/field_steps.h"
#include "game/objects/handler_steps.h"

namespace relay {
using namespace handler_steps;
} // namespace relay

namespace relayed {
using relay::partner;
using field_steps::partner;
} // namespace relayed

namespace relayed_once {
using relay::partner;
using handler_steps::partner;
} // namespace relayed_once
