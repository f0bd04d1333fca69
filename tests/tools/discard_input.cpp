// Test helper: reads its standard input to the end and discards it, then exits with 0. Stands
// in for the video encoder where only the cost of feeding it counts.
#include <unistd.h>

int main() {
    static char buffer[1 << 20];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    return 0;
}
