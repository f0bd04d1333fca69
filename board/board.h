// Board set-up and frame calls used by the runtime and the host.
#pragma once

#include <cstdint>

// Clears the board record (keeping its two hooks), records the program region and sets the
// power-on input words.
void board_init(const uint8_t* program_rom);
// Board frame 0, no interrupt pending, priority control word 0. Memory is not cleared.
void board_reset();
// The next board frame: its vertical-blank phase and interrupt.
void board_frame_start();
