// Routines of game/flow that other parts of the game call.
#pragma once

#include <cstdint>

#include "board/m68k.h"

// Object handlers reached through the handler table (object register a0).
void blinking_timed_object_update(uint32_t a0); // 0x00A7A6
void warp_box_object_update(uint32_t a0); // 0x00AA7C
void object_06CC72_update(uint32_t a0); // 0x06CC72
void round_exit_update(uint32_t& a0); // 0x074AC2

// The credited game, entered from the frame wait once credits exist; ends through end_game.
void run_credited_game();
