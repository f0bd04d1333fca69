// A family that holds call_steps::random, brought in at file scope beside the C library's: not
// a fault, as the C library does not grow and a same-parameter match is an ambiguous call.
#include "game/types/t001000/local.h"

using namespace random_user;
