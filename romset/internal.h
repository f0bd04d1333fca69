// Shared helpers of the romset folder, for its own files and tests. Not for other subsystems.
#pragma once

#include <cstddef>
#include <cstdint>

#include "romset/romset.h"

// Every buffer of the ROM set code is obtained through this (a calloc of one block, zero-filled,
// in allocate.cpp) and released with free().
void* romset_allocate(size_t size);

// rom_set_search, reporting every archive or folder it reads, in order, with the number of
// images stored from it, to `report` when that is not null.
int rom_set_search_reporting(RomSet& set, const char* path,
                             void (*report)(const char* place, int stored));

// The zip reader of rom_set_read_zip over an archive already in memory (the archive steps after
// reading the file). Returns the number of images stored; `damaged` (when given) is set when
// the archive is cut short or corrupt (see RomSet::damaged_archives) and left alone otherwise.
// A member of a missing image packed by another method is noted in RomSet::unpackable, one
// stored with a packed size other than its size in RomSet::damaged_members, with
// `archive_path` (empty when null) as its archive.
int rom_set_read_zip_memory(RomSet& set, const uint8_t* file, uint64_t size,
                            bool* damaged = nullptr, const char* archive_path = nullptr);

// The source record of the file open as `fd` under `path`: the file and the folder of `path`
// ("." for a bare name). A part that cannot be looked at stays 0.
RomSource rom_source_of(int fd, const char* path);

// Notes `path` in RomSet::unreadable with `error` when that error says the place stands there
// but cannot be opened or entered (not: nothing there, not of the kind looked for, or 0):
// once for each file or folder (by device and inode, by path when it cannot be looked at), and
// in RomSet::unreadable_of_search when it is the search's first.
void rom_set_note_unreadable(RomSet& set, const char* path, int error, bool folder);
