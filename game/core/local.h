// Small helpers shared by the game core routines: the charges, access at computed addresses
// and the board's input bytes.
#pragma once

#include <cstdint>

#include "board/m68k.h"

namespace core {

// A plain instruction of n cycles whose frame-end test lies in its last bus cycle.
inline void charge(uint32_t n) { cycle_charge_plain(n); }

// The cycles of an instruction charged without a frame-end test. A read-modify-write of a
// credit word (read, change, write back) charges its instructions with this and the last one
// with `charge`, so the vertical blank, which adds coins, runs before or after the whole
// sequence and never between its read and its write; the total stays the same.
inline void charge_without_check(uint32_t n) {
    board_runtime.cycle_counter += n;
    board_runtime.wait_cycles = 0;
}

// Access at a computed address: work RAM directly, anything else through the bus.
inline uint8_t read8(uint32_t a) { return m68k_read8(a); }
inline uint16_t read16(uint32_t a) { return m68k_read16(a); }
inline uint32_t read32(uint32_t a) { return m68k_read32(a); }
inline void write8(uint32_t a, uint8_t v) { m68k_write8(a, v); }
inline void write16(uint32_t a, uint16_t v) { m68k_write16(a, v); }
inline void write32(uint32_t a, uint32_t v) { m68k_write32(a, v); }

// The player-3 and coin-3 byte of the DSW3 port: the low byte of the word at 0x320000 (its high
// byte reads 0).
inline uint8_t read_dsw3_byte() { return uint8_t(bus_read16(0x320000)); }

// The active-high control long of the three players: the DSW3 byte in bits 16-23 over the
// INPUTS word, complemented. Bits 24-31 come from a register that holds 0, so they read 0xFF.
inline uint32_t read_control_long() {
    uint32_t w = uint32_t(read_dsw3_byte()) << 16;
    w |= bus_read16(0xFF4582);
    return ~w;
}

} // namespace core
