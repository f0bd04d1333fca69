// Test helper: writes its whole argument vector, each argument followed by a zero byte, into
// the file named by its first argument. Stands in for a relaunched program.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    FILE* f = fopen(argv[1], "wb");
    if (!f) return 1;
    for (int i = 0; i < argc; ++i) fwrite(argv[i], 1, strlen(argv[i]) + 1, f);
    return fclose(f) == 0 ? 0 : 1;
}
