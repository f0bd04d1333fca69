// A step set brought in whole through a namespace alias, beside another namespace's alias.
#include "game/types/t001000/local.h"

namespace fsa = field_steps;
using namespace fsa;

namespace words = runtime_words;
using namespace words;
