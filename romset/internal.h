// Shared helpers of the romset folder and its test seams. Not for other subsystems.
#pragma once

#include <cstddef>
#include <cstdint>

#include "romset/romset.h"

// Every buffer of the ROM set code is obtained through this (default: calloc of one block,
// zero-filled) and released with free(). Test seam: replace it to make allocations fail.
extern void* (*romset_allocate)(size_t size);

// Test seam: when set, rom_set_search reports every archive or folder it reads, in order,
// with the number of images stored from it.
extern void (*rom_set_search_hook)(const char* place, int stored);

// The zip reader of rom_set_read_zip over an archive already in memory (the archive steps after
// reading the file). Returns the number of images stored.
int rom_set_read_zip_memory(RomSet& set, const uint8_t* file, uint64_t size);
