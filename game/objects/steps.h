// The one header a family includes for the shared object steps: the field steps
// (field_steps), the service calls for routines on a0 alone (call_steps) or on the whole
// register set (register_steps), and the handler families' steps (handler_steps).
// game/types/README.md maps each instruction form to its step and says which namespaces a family
// brings in.
#pragma once

#include "game/objects/call_steps.h"
#include "game/objects/field_steps.h"
#include "game/objects/handler_steps.h"
#include "game/objects/register_steps.h"
#include "game/routine.h"
