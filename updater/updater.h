// The self-updater: at start-up it asks the release service for the newest release, on
// request downloads and verifies its package and stages it below "update_new/", and the main
// thread then puts the files in place and starts the program again.
//
// Two worker threads ("updater check" and "updater download") do the web work; everything
// below is called on the main thread, and the status queries may be called in any frame.
#pragma once

// The values of updater_state().
enum UpdaterStateValue : int {
    updater_idle = 0,
    updater_checking = 1,
    updater_up_to_date = 2,
    updater_available = 3,
    updater_downloading = 4,
    updater_ready = 5,
    updater_error = 6,
};

// Build settings. The version is the one text the window title, the menu heading and the
// release check all use.
const char* program_version();
const char* updater_repository();
// The ending of this system's package among a release's files.
const char* updater_package_suffix();

// The updater's own files in the program folder: the list of the files an installation replaced,
// the folder a package is staged in, and the ending of the copy kept of each replaced file.
constexpr const char* updater_list_name = "update_old.txt";
constexpr const char* updater_staging_name = "update_new";
constexpr const char* updater_old_ending = ".old";

// Start-up, as soon as the program folder is known: deletes the ".old" files that the last
// installation left and that "update_old.txt" lists.
void updater_cleanup_old(const char* program_folder);
// The one reader of "update_old.txt" at `list_path`: calls `each` with every name it lists, in
// order. A line longer than 511 characters is skipped whole (a part of it would name another
// file), and so are an empty name, an absolute one and one with a colon, a control character
// or a ".." part. False when the list cannot be opened as a regular file.
bool updater_list_each(const char* list_path, void (*each)(const char* name, void* user),
                       void* user);
// Starts the check thread (state 1, then 2, 3 or 6). The folder ends with a slash.
void updater_start_check(const char* program_folder, const char* repository,
                         const char* package_suffix, const char* running_version);
// In state 3, or in state 6 once a package address is known: starts the download thread
// (state 4, then 5 or 6). Otherwise does nothing.
void updater_start_download();

// In state 6: downloads again when a package address is known, else checks again for a
// release with what the first check was given. Otherwise does nothing.
void updater_retry();

int updater_state();
// Download progress in percent, 0-100.
int updater_progress();
// The newest release's version text, without a leading "V": a copy, empty until a check has
// finished (it is never the text a check thread is writing).
const char* updater_release_version();
// In state 6 after a failed check or download: a copy of the reason ("the release tag \"x\" is
// not a version"). Empty in every other state.
const char* updater_failure();

// In state 5: moves the staged files into the program folder, keeping what they replace as
// ".old" files. True when every file is in place; on failure rolls back (the replaced files
// return, the added ones and the folders made for them go) and sets state 6.
bool updater_install();
// Stops the worker threads (a transfer in progress is aborted) and releases the web library.
// Call before the program exits; the status stays readable and the relaunch still works.
void updater_shutdown();
// After an installation and shutdown: starts the installed program with the same argument
// vector (`argv[0]` the program's name, ending with a null entry). True when it started.
bool relaunch_program(char** argv);
