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
// The byte pair in video memory that an address selects (its high byte and bit 0 ignored),
// or null: the tilemaps, scroll RAMs, sprite lists and palette RAM that the bus reaches.
uint8_t* video_ram_decode(uint32_t address);
