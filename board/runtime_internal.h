// The runtime's own steps, for the board's files and the tests' support library. Not for other
// subsystems.
#pragma once

#include <cstdint>

// The routine the game task runs at its start and after each board reset.
constexpr uint32_t m68k_reset_entry_address = 0x077C90;

// Turns of the game's per-frame wait loop since the program started (m68k_idle_mark and
// m68k_idle_passes count them); nothing of the program reads it.
extern uint64_t m68k_idle_mark_count;

// The fatal stop itself: prints the line, runs the host's clean-up and ends the process with
// exit code 3. m68k_fatal (fatal.cpp) comes here.
[[noreturn]] void m68k_fatal_stop(const char* text, uint32_t address);
