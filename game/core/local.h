// Small helpers shared by the game core routines: the charge of one plain instruction, access
// at computed addresses and the board's input bytes.
#pragma once

#include <cstdint>

#include "board/m68k.h"

namespace core {

// A plain instruction of n cycles whose frame-end test lies in its last bus cycle.
inline void charge(uint32_t n) { cycle_charge_fixed(n, n > 4 ? n - 4 : 0); }

// Word, long and byte access at a computed address: work RAM directly when the access lies
// wholly inside one window, otherwise through the bus.
inline uint8_t read8(uint32_t a) {
    return work_ram_contains(a, 1) ? ram_read8(a) : bus_read8(a & 0xFFFFFF);
}
inline uint16_t read16(uint32_t a) {
    return work_ram_contains(a, 2) ? ram_read16(a) : bus_read16(a & 0xFFFFFF);
}
inline uint32_t read32(uint32_t a) {
    return work_ram_contains(a, 4) ? ram_read32(a) : bus_read32(a & 0xFFFFFF);
}
inline void write8(uint32_t a, uint8_t v) {
    if (work_ram_contains(a, 1)) ram_write8(a, v);
    else bus_write8(a & 0xFFFFFF, v);
}
inline void write16(uint32_t a, uint16_t v) {
    if (work_ram_contains(a, 2)) ram_write16(a, v);
    else bus_write16(a & 0xFFFFFF, v);
}
inline void write32(uint32_t a, uint32_t v) {
    if (work_ram_contains(a, 4)) ram_write32(a, v);
    else bus_write32(a & 0xFFFFFF, v);
}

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
