// The one header a family includes for the shared object steps: the field steps
// (field_steps), the service calls for routines on a0 alone (call_steps) or on the whole
// register set (register_steps), and the handler families' steps (handler_steps).
// No file brings a set in whole with a using-directive. A family brings each shared step it
// calls into its own namespace with a using-declaration, one a line, grouped under a comment
// naming the set that declares it (`using field_steps::put16;`), or names the set at the call
// (`register_steps::parent_of(r)`). A name is using-declared from one set only: where two sets
// declare a step of the same name, or the family declares its own, the calls of the others name
// their set. game/types/README.md maps each instruction form to its step.
#pragma once

#include "game/objects/call_steps.h"
#include "game/objects/field_steps.h"
#include "game/objects/handler_steps.h"
#include "game/objects/register_steps.h"
#include "game/routine.h"
