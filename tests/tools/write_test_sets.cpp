// write_test_sets FOLDER: writes every shared synthetic set of the whole-program tests below
// FOLDER (see tests/support/test_sets.h), replacing what was there.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/test_sets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: write_test_sets FOLDER\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::remove_all(argv[1], ec);
    for (TestSet kind : test_set_kinds) {
        std::string folder = std::string(argv[1]) + "/" + test_set_name(kind);
        std::string error = write_test_set(folder, kind);
        if (!error.empty()) {
            fprintf(stderr, "write_test_sets: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
