// The running program's own path and starting another program, without a shell.
#pragma once

#include <cstddef>
#include <sys/types.h>

// The full path of the running executable (the link /proc/self/exe). False when it cannot be
// read or does not fit into `size` bytes; `path` is then empty.
bool program_own_path(char* path, size_t size);

// Starts `path` with the argument vector `argv` (ending with a null entry), the current
// environment and folder; no descriptor beyond standard input, output and error is handed
// on. Returns the new process's id, or -1 when it could not be started. The caller does not
// wait for it.
pid_t spawn_program(const char* path, char* const* argv);

// The host's last work before a fatal stop of the game or sound program ends the process:
// what a player would otherwise lose is finished. Null (the start) means none.
void set_fatal_stop_cleanup(void (*cleanup)());
// Runs the cleanup once; a fatal stop inside it, or a later one, runs nothing more.
void run_fatal_stop_cleanup();
