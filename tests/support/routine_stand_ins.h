// Routines of a test in the place of the program's own, through the routine registry: a
// stand-in runs wherever the program would run the routine registered at its address (a
// computed call, the object handler dispatch, the game task's reset entry), until the address
// is restored. The program's call paths carry no test of their own for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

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
// in run i of the cases. VORLANE_CUT_NATIVE, beside it, names for each address the native
// function to cut to an immediate return in that run (by its distance from the symbol
// routine_cut_anchor and the bytes it may overwrite, "-" for none), so that the calls made by
// the routine's name do nothing too; the runs of the cut function count as the stand-in's. A
// cut the program cannot make ends it with "vorlane: cannot cut ..." and the reason.
// VORLANE_LIST_ROUTINES makes the program write to stdout, as it starts, one line for each
// registration: its address and the distance of its thunk from routine_cut_anchor (hex),
// "vorlane: routine 048BF0 thunk -1A2B40".
// scripts/sweep_routines.py runs the tests of a family so over its routines, to find those no
// test notices missing.

// Cuts the native function at `function` to an immediate return until the next cut or restore:
// with 5 bytes of `room` (the bytes up to the next function) it jumps to a counter that returns
// 0, with 3 it returns 0, with 1 or 2 it only returns; a cut with less room than the jump counts
// no runs. Returns null, or why it refuses the cut (and then leaves every cut as it was): the
// cut writes x86-64 code, needs a byte of room and, for the jump, the counter within a 32-bit
// distance.
const char* cut_native_function(void* function, size_t room);
// The function cut last is whole again.
void restore_native_function();
// Writes `length` bytes over the code at `at`, for a cut and a restore. The pages are writable
// only while they are written, and not executable then: code is never writable and executable
// at once. A cut of this function, as of the two above, is refused.
void write_native_code(unsigned char* at, const unsigned char* bytes, size_t length);
// How often a cut function with room for the jump ran since the run of the cases began.
uint64_t native_cut_runs();
// The counter a cut function jumps to, from which VORLANE_CUT_NATIVE measures its distances.
extern "C" uint64_t routine_cut_anchor();

// Writes the lines of VORLANE_LIST_ROUTINES to `out`, one for each registration made.
void list_registered_routines(FILE* out);

// The name registered at a 68000 address, or null.
const char* m68k_registry_name(uint32_t address);
