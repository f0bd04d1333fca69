// The complete synthetic ROM sets the whole-program tests run on. A test run writes them once
// (the test_sets_write test, into the folder named by VORLANE_TEST_SETS) and removes them at
// its end (test_sets_remove); a test program started on its own writes them once into a
// temporary folder that goes when it exits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/synthetic_set.h"

enum class TestSet {
    vblank_handler, // the vertical-blank vector points at 0x000100, the test game's handler
    zeroed,         // a plain zeroed program image
};

constexpr TestSet test_set_kinds[] = {TestSet::vblank_handler, TestSet::zeroed};

// The folder name of a kind below the shared folder.
const char* test_set_name(TestSet kind);
// Writes a complete set of `kind` (idle sound program; `options` for the rest) below
// `folder`. "" on success, else an error text.
std::string write_test_set(const std::string& folder, TestSet kind,
                           SyntheticSetOptions options = {});
// The folder of the shared set of `kind`; empty when it could not be written.
const std::string& shared_test_set(TestSet kind);
