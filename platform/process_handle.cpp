// The process handle of a child just started (platform/process.h).
#include "platform/process.h"

#include <sys/syscall.h>
#include <unistd.h>

int open_process_handle(pid_t pid) { return int(syscall(SYS_pidfd_open, pid, 0)); }
