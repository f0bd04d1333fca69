// The board's computed calls and fatal stop with a way in for tests. A test program that links
// vorlane_test_board_replacements runs these in place of the program's own (board/
// computed_call.cpp and board/fatal.cpp): with both hooks unset they do what the program's do.
#pragma once

#include <cstdint>

#include "board/registry.h"

// When set, a computed call asks it for the address to call in place of the one it was given;
// the call site's set still decides whether anything runs.
extern uint32_t (*m68k_call_known_stand_in)(const M68kCallSet& set, uint32_t address);
// When set, a fatal stop calls it first with its text and address; a hook that returns leaves
// the stop to end the process. On the game task it may hand control over.
extern void (*m68k_fatal_hook)(const char* text, uint32_t address);
