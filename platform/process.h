// The running program's own path, and starting other programs without a shell: one that goes
// on by itself (the relaunch after an update) or a child that the caller waits for and ends.
#pragma once

#include <cstddef>
#include <sys/types.h>

// The full path of the running executable (the link /proc/self/exe). False when it cannot be
// read or does not fit into `size` bytes; `path` is then empty.
bool program_own_path(char* path, size_t size);
// The file `name` is run as: itself when it holds a slash, else the first executable regular
// file of that name in the search path. False when there is none, and for a name with a slash
// that `path` cannot hold whole (cut, it would name another file).
bool find_program(const char* name, char* path, size_t size);

// Starts `path` with the argument vector `argv` (ending with a null entry), the current
// environment and folder, as a program of its own that outlives this one; no descriptor beyond
// standard input, output and error is handed on, and the broken-pipe signal is at its default
// in it. Returns the new process's id, or -1 when it could not be started. The caller does not
// wait for it.
pid_t start_detached_program(const char* path, char* const* argv);

// A child the caller waits for: its id and its process handle (a pidfd, -1 where the system
// has none), through which it is signalled. `pid` is 0 when there is none.
struct ChildProcess {
    pid_t pid;
    int handle;
};

// What a child is started with: its standard input (-1: /dev/null), its standard error (-1:
// this program's), and open files handed on under their own numbers.
struct ChildFiles {
    int input;
    int messages;
    const int* passed;
    int passed_count;
};

// Starts `argv` as a child: argv[0] itself when it holds a slash, else the first executable
// regular file of that name in the search path. No signal is blocked in it and the broken-pipe
// signal is at its default (an ignored file-size signal stays ignored, so a write past the
// limit fails with its reason). It leads a process group of its own. The child ends with this
// program, however this one ends: the system kills it when its starter goes (its parent-death
// signal), also after a signal no handler sees; what it started itself (a wrapper's ffmpeg)
// has no such signal: it ends when its input does, or with its group once the child is waited
// for. False, with no child, when it could not be started.
bool start_child(char* const* argv, const ChildFiles& files, ChildProcess& child);
// Sends `signal` once to the child and what it started: while the child is not yet waited for,
// to its process group, which is its own (so a wrapper's ffmpeg is signalled with it); when its
// group is gone, to the child alone through its handle, or, where there is none, by its id only
// while it is still this program's child. Once it was waited for, nothing is sent (its handle
// reaches no other process): its number, free then, may be another process's, also one that
// leads a group of that number. False when it is gone.
bool signal_child(const ChildProcess& child, int signal);
// Waits for the child to end, as long as that takes (an interrupted wait goes on); its status
// into `status`. What is left of its process group (what a wrapper started and that did not
// end with it, such as an ffmpeg that ignores the request to stop) is killed first, while the
// ended child still holds its number and with it the group's, so that group alone is reached;
// only then is the child taken away and its number free. False when it cannot be waited for
// (it was waited for elsewhere, where its group was not ended): nothing is sent then.
bool wait_for_child(const ChildProcess& child, int& status);
// Looks whether the child has ended, without waiting: `ended` says so, and an ended child is
// waited for as wait_for_child does (its group killed first, its status into `status`). False
// when it cannot be waited for.
bool look_for_child_end(const ChildProcess& child, bool& ended, int& status);
// Closes the child's handle; `child` is none after it. A child not yet waited for is killed
// and waited for first (with what is left of its group); once it was waited for, nothing is
// sent.
void release_child(ChildProcess& child);
// The child's process handle (a pidfd), -1 where the system has none. Alone in its file
// (platform/process_handle.cpp), so that a test program can link one that makes none.
int open_process_handle(pid_t pid);

// The host's last work before a fatal stop of the game or sound program ends the process:
// what a player would otherwise lose is finished. Null (the start) means none.
void set_fatal_stop_cleanup(void (*cleanup)());
// Runs the cleanup once; a fatal stop inside it, or a later one, runs nothing more.
void run_fatal_stop_cleanup();
