// The files a recording writes: new temporaries of its own beside the output, which take the
// output's place only once the recording is complete. No file of the player's is opened,
// written or followed through a link on the way, and a failed recording leaves what stood at
// the output as it was.
#pragma once

#include <cstddef>
#include <sys/types.h>

#include "platform/files.h" // folder_of

// Puts a reason into `buffer` and returns it; without a buffer an empty text is returned.
const char* say_reason(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Why a recording cannot end at `path`, put into `reason`; null when it can. A folder (a name
// ending in a slash at anything else is "not a folder", at nothing "no folder at" its name),
// anything but a regular file (a fifo, a device), a file that cannot be written (also one the
// player made read-only, whatever the user: "it is read-only") and a folder
// that cannot be written in (the finished file is renamed into place there) are refused. What
// stands at the path is looked at, never opened.
const char* output_refusal(const char* path, char* reason, size_t size);

// Creates a new temporary for a recording that ends at `path`, in the same folder:
// "vorlane-unfinished-" with eight random letters and digits and `suffix` (so the name fits the
// system's limit whatever the output's length), never a name that is there already and never
// through a link. Its path goes to `name`. The open file (closed on exec), or -1 with errno.
int create_temporary(const char* path, const char* suffix, mode_t mode, char* name, size_t size);

// Removes the temporary `name` when it is still the file open as `fd`: a file put there under
// that name since is left alone.
void remove_temporary(int fd, const char* name);

// Whether the file open as `fd` still has a name: a file whose folder was removed has none.
bool still_named(int fd);
// Whether `name` still is the file open as `fd` (the same device and inode; a link put at the
// name is not followed): a file renamed away, or another put in its place, is not.
bool names_open_file(int fd, const char* name);

// Puts the finished temporary `name`, open as `fd`, at `path`: its data reach the disk first,
// and `name` must still be that file. With `replace` whatever stands at `path` gives way (the
// name: a link is replaced, never followed); without it only a free name is taken. Null on
// success, else the reason, put into `reason`, with errno (EEXIST: something stood at `path`).
const char* put_in_place(int fd, const char* name, const char* path, bool replace, char* reason,
                         size_t size);
