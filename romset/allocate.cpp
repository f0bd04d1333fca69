// The ROM set code's allocation. It lives alone in this file: the tests' support library links
// its own in its place, one that a test can make fail.
#include <cstdlib>

#include "romset/internal.h"

void* romset_allocate(size_t size) { return calloc(1, size); }
