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
