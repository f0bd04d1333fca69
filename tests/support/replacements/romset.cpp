// Linked in place of romset/allocate.cpp.
#include "tests/support/replacements/romset.h"

#include <cstdlib>

#include "romset/internal.h"

void* (*romset_allocate_stand_in)(size_t size) = nullptr;

void* romset_allocate(size_t size) {
    return romset_allocate_stand_in ? romset_allocate_stand_in(size) : calloc(1, size);
}
