// Folder listing, a rename that never replaces its target and one that exchanges two names.
#pragma once

#include <cstddef>

// Calls `visit` with the name of every plain file in `folder` (folders are skipped), in the
// order the system lists them, until it returns false. False when the folder cannot be read.
bool directory_list_files(const char* folder, bool (*visit)(const char* name, void* user),
                          void* user);
// Whether a failed call's `error` means that the call is not there for these names: a file
// system that cannot (EINVAL, EOPNOTSUPP), a kernel without it (ENOSYS) or a filter that
// refuses it (EPERM). A caller takes its fallback then.
bool call_not_here(int error);
// Renames `from` to `to` only when nothing exists at `to`; false on any failure, with both
// names left as they were.
bool rename_no_replace(const char* from, const char* to);
// Exchanges what the names `a` and `b` stand for, both there, at one moment (renameat2's
// RENAME_EXCHANGE); false on any failure, with errno (call_not_here: the exchange is not
// there).
bool rename_exchange(const char* a, const char* b);
// Removes the file `name` of `folder` only when it is a plain file there: a name with a folder
// part, a symbolic link (which is not followed) or anything else is left alone. False when
// nothing was removed.
bool remove_plain_file(const char* folder, const char* name);
