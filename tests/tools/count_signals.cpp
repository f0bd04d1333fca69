// Test helper: counts the signals it is sent. It holds back the signal numbered by its first
// argument (a real-time signal, so that each one sent is kept, none merged), writes one byte
// to its standard error once it does, and waits for its standard input to end; then it writes
// the number of those signals it holds ("2\n") to its standard error and exits with 0.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int counted = atoi(argv[1]);
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, counted);
    if (sigprocmask(SIG_BLOCK, &held, nullptr) != 0) return 1;
    if (write(2, "r", 1) != 1) return 1;
    char c;
    while (read(0, &c, 1) > 0) {
    }
    int count = 0;
    const timespec none = {0, 0};
    while (sigtimedwait(&held, nullptr, &none) == counted) count++;
    dprintf(2, "%d\n", count);
    return 0;
}
