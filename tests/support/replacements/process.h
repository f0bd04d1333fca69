// The process handles of children with a way in for tests. A test program that links
// vorlane_test_process_replacements runs this in place of the program's own (platform/
// process_handle.cpp): unset, it makes the handle as the program's does.
#pragma once

// While set, a child is started with no handle, as on a system that has none, so that it is
// signalled through the fallback by id.
extern bool children_without_handles;
