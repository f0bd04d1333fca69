// Test helper: reads its standard input to the end and discards it, then exits with 0. Stands
// in for the video encoder where only the cost of feeding it counts. When the environment
// variable DISCARD_INPUT_REPORT names a file, it first appends to it one line with the size of
// its standard input's pipe buffer (0 when that is no pipe) followed by its arguments, each
// after a space.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (const char* report = getenv("DISCARD_INPUT_REPORT")) {
        FILE* f = fopen(report, "a");
        if (!f) return 1;
        int size = fcntl(0, F_GETPIPE_SZ);
        fprintf(f, "%d", size < 0 ? 0 : size);
        for (int i = 1; i < argc; i++) fprintf(f, " %s", argv[i]);
        fprintf(f, "\n");
        if (fclose(f) != 0) return 1;
    }
    static char buffer[1 << 20];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    return 0;
}
