// Linked in place of platform/process_handle.cpp: the same step, with the switch of tests/
// support/replacements/process.h in front.
#include "tests/support/replacements/process.h"

#include "platform/process.h"

#include <sys/syscall.h>
#include <unistd.h>

bool children_without_handles = false;

int open_process_handle(pid_t pid) {
    if (children_without_handles) return -1;
    return int(syscall(SYS_pidfd_open, pid, 0));
}
