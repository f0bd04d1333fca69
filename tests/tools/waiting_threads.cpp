// Test helper: stands in for an ffmpeg whose work is in a second thread while its first thread
// waits for it, and that uses no processor time and reads and writes nothing meanwhile. The
// first thread waits for the second; the second waits in vfork for a child that writes its
// process id into the file named by the first argument and then waits for a signal (the system
// shows a thread in vfork as waiting on the disk, D). Once the case ends that child, the second
// thread ends, and the program runs the rest of its arguments as a program in its place.
// Usage: waiting_threads PID_FILE PROGRAM ARGUMENTS...
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

const char* pid_file = nullptr;

void* wait_in_vfork(void*) {
    pid_t child = vfork();
    if (child == 0) {
        // Only calls the system makes directly: the child shares the memory of its parent.
        char text[24];
        int n = snprintf(text, sizeof text, "%d\n", int(getpid()));
        int fd = open(pid_file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || write(fd, text, size_t(n)) != n || close(fd) != 0) _exit(1);
        for (;;) pause(); // the case ends it with a signal
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    pid_file = argv[1];
    pthread_t second;
    if (pthread_create(&second, nullptr, wait_in_vfork, nullptr) != 0) return 3;
    pthread_join(second, nullptr);
    execvp(argv[2], argv + 2);
    return 4;
}
