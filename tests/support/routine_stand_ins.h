// Routines of a test in the place of the program's own, through the routine registry: a
// stand-in runs wherever the program would run the routine registered at its address (a
// computed call, the object handler dispatch, the game task's reset entry), until the address
// is restored. The program's call paths carry no test of their own for it.
#pragma once

#include <cstdint>

#include "board/registry.h"

// Runs `thunk` at `address` (its high byte ignored) from now on, in place of the routine
// registered there; an address where none is registered gets the stand-in as its routine.
void stand_in_routine(uint32_t address, M68kThunk thunk);
// The address runs the routine its registrations give it again (nothing, if none does).
void restore_routine(uint32_t address);

// A test program started with VORLANE_DO_NOTHING_AT set to a 68000 address (hex, as
// "0x048BF0" or "048BF0") runs a do-nothing stand-in there in every test case, also after a
// case restores the address, and at the end of the run writes to stderr how often the stand-in
// ran and how many cases failed: "vorlane: the do-nothing routine at 048BF0 ran 12 times; 1
// cases failed". A list of addresses separated by commas, with --gtest_repeat, takes address i
// in run i of the cases. scripts/sweep_routines.py runs the tests of a family so over its
// routines, to find those no test notices missing.

// The name registered at a 68000 address, or null.
const char* m68k_registry_name(uint32_t address);
