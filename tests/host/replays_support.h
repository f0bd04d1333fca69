// Helpers of the replay, state and practice tests: the program's helpers under the names these
// tests use, and a synthetic ROM set whose program is a plain zeroed image.
#pragma once

#include "tests/host/program_support.h"

namespace replay_test {

inline std::string temp_dir() { return make_temp_dir(); }
using ::base_folder;
using ::write_text;

inline int run_program(std::vector<std::string> args) { return run_host_main(std::move(args)); }

// One complete set for the whole test program; empty when it could not be written.
inline const std::string& rom_folder() {
    static std::string folder = [] {
        std::string d = make_temp_dir();
        SyntheticSetOptions options;
        options.regions[0] = SyntheticRom().image;
        options.regions[1] = idle_sound_program();
        return write_synthetic_set(d, options).empty() ? d : std::string();
    }();
    return folder;
}

} // namespace replay_test
