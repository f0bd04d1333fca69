// Program entry.
#include <SDL.h>
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    fprintf(stderr, "vorlane: the host is not built yet\n");
    return 1;
}
