// A family that holds call_steps::random, brought in at file scope beside the C library's.
#include "game/types/t001000/local.h"

using namespace random_user;
