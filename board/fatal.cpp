// The fatal stop of the emulated program. It lives alone in this file: the tests' support
// library links its own in its place, one that a test can have look at the stop first.
#include "board/m68k.h"
#include "board/runtime_internal.h"

void m68k_fatal(const char* text, uint32_t address) { m68k_fatal_stop(text, address); }
