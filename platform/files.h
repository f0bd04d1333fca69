// Files written whole or not at all: the data go to a temporary file beside the target, which
// replaces the target by a rename only once every write and the close have succeeded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

struct stat;

struct FileReplace {
    FILE* file;
    char path[1024];
    char temp_path[1100];
};

// Where a path's file lies: its folder, "." for a bare name, "/" for a name in the root.
void folder_of(const char* path, char* folder, size_t size);
std::string folder_of(const std::string& path);
// Whether the regular file at `path` (`info` its status) is one the player made read-only (no
// write permission for anyone, which stops the superuser here too) or one this user may not
// write.
bool file_read_only(const char* path, const struct stat& info);

// Creates the temporary file for `path` in the target's folder: "vorlane-<twelve random
// hexadecimal digits>.tmp", made anew (never a file or link already standing there), a name
// short enough for any folder whatever the target's own name. Null when the path is too long
// or it cannot be created. The temporary stays locked (flock) while it is open: no start of
// the program takes it for one a killed program left.
FILE* file_replace_open(FileReplace& replace, const char* path);
// Flushes, closes and renames the temporary file over the target, checking every step; on any
// failure the temporary file is removed and the old target stays as it was. With `replace`
// false the temporary takes only a free name: where anything stands at the target by then, the
// commit fails with errno EEXIST.
bool file_replace_commit(FileReplace& replace, bool replace_target = true);
// As file_replace_commit over a target that stood at a judgement of it (`device` and `inode`),
// without replacing a file put there since: the temporary and the target are exchanged
// (rename_exchange, platform/directory.h), and the file taken out, now at the temporary's name,
// must be the one judged and pass `still_judged`; else the exchange is undone, the temporary
// removed and false given with `put_there` set (errno EEXIST). Where nothing stands at the
// target by then, the temporary takes only the free name; where the exchange is refused as
// not there (call_not_here, platform/directory.h), the target is judged so at its own name
// just before the temporary is renamed over it (an edit that lands between that look and the
// rename is lost: only the exchange keeps it).
bool file_replace_commit_over(FileReplace& replace, uint64_t device, uint64_t inode,
                              bool (*still_judged)(const char* taken_out, void* data),
                              void* data, bool& put_there);
// A test's look at the moment just before a temporary takes its target's place (`target` the
// name it takes); null in a run.
extern void (*file_replace_put_hook)(const char* target);
// Drops the temporary file; the target is not touched.
void file_replace_abort(FileReplace& replace);
// One buffer written to `path` through a temporary file.
bool write_file_replace(const char* path, const void* data, size_t size);
// How old, by its last change, a temporary of file_replace_open must be before a start of the
// program removes it: one just made is locked only a moment after it is made.
constexpr int abandoned_temporary_seconds = 600;
// Removes the temporaries of file_replace_open that a killed program left in `folder`: plain
// files of this user named "vorlane-<twelve hexadecimal digits>.tmp", unchanged for
// abandoned_temporary_seconds before `now`, that no running program holds locked. Links and
// every other name are left alone. How many were removed.
int remove_abandoned_temporaries(const char* folder, time_t now);
// Creates a folder; an existing folder counts as success.
bool make_directory(const char* path);
// Opens `path` for reading ("rb") only when it is a regular file (a link to one counts); a
// fifo, a device or a folder is refused at once, without waiting on it (errno EINVAL). Null
// when it cannot be opened or is refused.
FILE* open_regular_file(const char* path);
// The file `path` stands for: the path itself, or the file its symbolic links lead to (a
// link's relative text read from the link's folder), into `target`. False when the links lead
// back to a link met before or go on for more than 40 steps (errno ELOOP), or a link cannot be
// read; `target` is then the last name reached.
bool link_target(const char* path, std::string& target);
// Why a path that ends in a slash (which names a folder) cannot be a folder, put into `reason`:
// "it is not a folder" when something else stands at its name, "no folder at <name>" when
// nothing does. Null for a path without the slash or one at a folder.
const char* trailing_slash_refusal(const char* path, char* reason, size_t size);
