// Helpers of the game core routines beyond the shared ones of game/routine.h: the board's input
// bytes.
#pragma once

#include <cstdint>

#include "game/routine.h"

namespace core {

// The player-3 and coin-3 byte of the DSW3 port: the low byte of the word at 0x320000 (its high
// byte reads 0).
inline uint8_t read_dsw3_byte() { return uint8_t(bus_read16(dsw3_port)); }

// The active-high control long of the three players: the DSW3 byte in bits 16-23 over the
// INPUTS word, complemented. Bits 24-31 come from a register that holds 0, so they read 0xFF.
inline uint32_t read_control_long() {
    uint32_t w = uint32_t(read_dsw3_byte()) << 16;
    w |= bus_read16(inputs_port);
    return ~w;
}

} // namespace core
