// Helpers of the replay, state and practice tests: the program's helpers under the names these
// tests use, and a synthetic ROM set whose program is a plain zeroed image.
#pragma once

#include "tests/host/program_support.h"

namespace replay_test {

using ::base_folder;
using ::write_text;

inline int run_program(std::vector<std::string> args) { return run_host_main(std::move(args)); }

// The shared set of these tests; empty when it could not be written.
inline const std::string& rom_folder() { return shared_test_set(TestSet::zeroed); }

} // namespace replay_test
