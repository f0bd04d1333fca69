// Host side of the main-CPU runtime.
#pragma once

#include <cstdint>

#include "board/registry.h"

// Installs the bus clock, sets up the board, copies the ROM data tables, resets the runtime
// and creates the game task. Returns null on success, else an error text.
const char* m68k_runtime_init(const uint8_t* program_rom);
// The runtime and the board in their reset state; memory is not touched.
void m68k_runtime_reset();
// Runs the game task until it yields at the end of the current board frame.
void run_game_frame();
// Asks the game task to restart from its reset entry at its next resume.
void request_board_reset();
// Test support: counts turns of the game's per-frame wait loop.
uint64_t m68k_idle_marks();
// Test seam: when set, a fatal stop calls it first with its text and address; a hook that
// returns leaves the stop to end the process. On the game task it may hand control over.
extern void (*m68k_fatal_hook)(const char* text, uint32_t address);
// Test seam: when set, a computed call asks it for the address to call in place of the one it
// was given (defined with the registry).
extern uint32_t (*m68k_call_known_stand_in)(const M68kCallSet& set, uint32_t address);
