// The ROM set code's allocation with a way in for tests. A test program that links
// vorlane_test_romset_replacements runs this in place of the program's own (romset/
// allocate.cpp): unset, it allocates as the program's does.
#pragma once

#include <cstddef>

// When set, every allocation of the ROM set code is made by it (null: the allocation fails).
extern void* (*romset_allocate_stand_in)(size_t size);
