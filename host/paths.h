// The record of the files and folders a run reads or writes, made once at start-up: what every
// output is judged against (host/paths.cpp), the folders the tidy-up looks in and the folder
// the updater is given.
#pragma once

#include <cstdint>

#include "romset/romset.h"

// What the program writes at a path of the command line, the settings or the record key.
enum class ProgramOutput { picture, recording, settings };

// How an output meets an entry of the record.
enum class RunFileMeets : uint8_t {
    file,   // at the entry's name (also before anything is there) or its device and inode
    folder, // at the folder itself, by name or by device and inode
    below,  // at the folder itself, or at any name in it or below it
    // at a name in the folder that ends in the updater's ending for the copies it keeps,
    // beside a file of the name without it (the copies the last update listed are entries of
    // their own, judged before)
    old_copies,
};

// One file or folder of the run.
struct RunFile {
    // The refusal of an output at it; for RunFileMeets::old_copies its beginning, the name
    // of the file beside the copy after it.
    const char* reason;
    const char* below_reason; // for RunFileMeets::below, the refusal of an output in it
    RunFileMeets meets;
    int8_t output;    // the ProgramOutput it is the path of (not judged against itself), or -1
    bool written_in;  // a folder the program writes its files into: the tidy-up looks there
    char path[1100];  // absolute when the current folder could be named at start-up
};

// Where an output goes, as its judgement found it: the file written (its links followed) and
// whether anything stood there then. Both names are held whole: a longer one is refused.
struct OutputPlace {
    char given[1100]; // the path as judged
    char target[1100];
    bool judged, stood;
};

// The folders the program writes into, at most (run_files_written_in).
constexpr int run_files_max = 64;

struct RunFiles {
    // Held on the heap, as many as the run has (the updater's list may name any number of
    // copies); released by run_files_free.
    RunFile* files;
    int count, capacity;
    // The ROM set's files and folders, by device and inode, once the set is found.
    RomSource rom[rom_image_count];
    bool rom_known;
    // The program's own file could be named neither by the system nor from the program's path
    // as started: no output can be judged against it, so none is written.
    bool program_unnamed;
    // The settings file as it was read, whether or not it may be written.
    char settings_path[1100];
    // The program's folder, with a slash at its end (the updater's).
    char program_folder[1100];
    OutputPlace places[3]; // by ProgramOutput
    // The recording "--record" asked for was refused when it was to be put in place.
    bool recording_refused;
};
