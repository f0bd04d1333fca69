// The round's frame step calls with a way in for tests. A test program that links
// vorlane_test_flow_replacements runs these in place of the program's own (game/flow/
// frame_steps.cpp): unset, they call as the program's do.
#pragma once

// When set, each frame step call hands it the routine it is about to call, as a plain function
// pointer (compare it with reinterpret_cast<void (*)()>(&routine)).
extern void (*frame_step_watch)(void (*routine)());
