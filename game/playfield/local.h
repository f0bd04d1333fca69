// Small helpers shared by the playfield routines: field access at computed addresses and the
// charge of one plain instruction.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/objects/object_slot.h"

namespace pf {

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

inline uint32_t sext16(uint32_t v) { return uint32_t(int32_t(int16_t(uint16_t(v)))); }
inline uint32_t sext8(uint32_t v) { return uint32_t(int32_t(int8_t(uint8_t(v)))); }
inline uint16_t whole(uint32_t v) { return uint16_t(v >> 16); }

// The grid cell word an object sees at window-relative (rel_x, rel_y), 1 outside the ring;
// and the word at a ring cell address (grid_probe.cpp).
// `outside` is set when no cell was read.
uint16_t grid_cell_word(uint32_t rel_x, uint32_t rel_y, uint32_t s, uint32_t ring_base,
                        bool& outside);
uint16_t ring_word(uint32_t address, uint32_t s, bool& outside);

} // namespace pf
