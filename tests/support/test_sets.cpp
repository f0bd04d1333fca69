/*
 * Writes synthetic ROM sets and finds one for each kind, preferring a folder prepared beforehand
 * over writing its own. The chosen path is kept for the life of the process.
 */
#include "tests/support/test_sets.h"

#include <sys/stat.h>

#include <cstdlib>

#include "tests/support/synthetic_rom.h"
#include "tests/support/temp_folder.h"

const char* test_set_name(TestSet kind) {
    return kind == TestSet::vblank_handler ? "vblank_handler" : "zeroed";
}

std::string write_test_set(const std::string& folder, TestSet kind, SyntheticSetOptions options) {
    SyntheticRom program;
    if (kind == TestSet::vblank_handler) program.vblank_vector(0x000100);
    // Regions 0 and 1 are replaced whatever the caller put in `options`.
    options.regions[0] = program.image;
    options.regions[1] = idle_sound_program();
    return write_synthetic_set(folder, options);
}

namespace {

bool is_folder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

const std::string& shared_test_set(TestSet kind) {
    static std::string folders[2];
    std::string& folder = folders[kind == TestSet::vblank_handler ? 0 : 1];
    // A failed write leaves the entry empty, so the next call tries again.
    if (!folder.empty()) return folder;
    const char* shared = getenv("VORLANE_TEST_SETS");
    if (shared && *shared && is_folder(std::string(shared) + "/" + test_set_name(kind))) {
        folder = std::string(shared) + "/" + test_set_name(kind);
        return folder;
    }
    // Created only when first needed, then shared by both kinds.
    static TempFolder own("vorlane_sets"); // removed at exit
    std::string path = own.path + "/" + test_set_name(kind);
    // An empty result from `write_test_set` means success.
    if (!own.path.empty() && write_test_set(path, kind).empty()) folder = path;
    return folder;
}
