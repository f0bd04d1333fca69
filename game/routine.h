// The access and charge helpers of the translated routines of the game, in namespace `rt`.
//
// A routine file includes this header, board/m68k.h (which it brings) and the headers of the
// subsystems whose names it uses; it defines no helpers of its own. Write
// `using namespace rt;` (or `using rt::charge;` and the like) at the top of the file, or name
// the helpers as `rt::read16(...)`.
//
// - charge(n): a plain instruction (or run of instructions) of n cycles, after its bus
//   accesses; the frame-end test lies in its last bus cycle.
// - charge_without_check(n): cycles charged with no frame-end test, for the first steps of a
//   read-modify-write whose last step is charged with `charge`.
// - read8/16/32, write8/16/32: access at a computed address, work RAM directly and anything
//   else through the bus; word and long accesses take the even address, as the bus does.
// - data8/16/32: ROM data (program ROM or work RAM) at a computed address, byte by byte.
// - store_byte/word/long(address, value): a move of an immediate (or a clear) to an absolute
//   long address, 20, 20 and 28 cycles.
// - set_low_word, set_low_byte: a register with its low word or low byte replaced, as a
//   .w or .b move into a data register leaves it.
#pragma once

#include <cstdint>

#include "board/m68k.h"

namespace rt {

inline void charge(uint32_t n) { cycle_charge_plain(n); }

// A read-modify-write of a word that the vertical blank also changes (a credit word: read,
// change, write back) charges its first instructions with this and the last one with
// `charge`, so the vertical blank runs before or after the whole sequence and never between
// its read and its write; the total stays the same.
inline void charge_without_check(uint32_t n) {
    board_runtime.cycle_counter += n;
    board_runtime.wait_cycles = 0;
}

inline uint8_t read8(uint32_t a) { return m68k_read8(a); }
inline uint16_t read16(uint32_t a) { return m68k_read16(a); }
inline uint32_t read32(uint32_t a) { return m68k_read32(a); }
inline void write8(uint32_t a, uint8_t v) { m68k_write8(a, v); }
inline void write16(uint32_t a, uint16_t v) { m68k_write16(a, v); }
inline void write32(uint32_t a, uint32_t v) { m68k_write32(a, v); }

inline uint8_t data8(uint32_t a) { return *m68k_data_pointer(a & 0xFFFFFF); }
inline uint16_t data16(uint32_t a) { return m68k_data_read16(a & 0xFFFFFF); }
inline uint32_t data32(uint32_t a) { return m68k_data_read32(a & 0xFFFFFF); }

// MOVE.B / MOVE.W #imm or CLR.B / CLR.W to an absolute long address: 20 cycles.
inline void store_byte(uint32_t address, uint8_t value) {
    m68k_write8(address, value);
    cycle_charge_plain(20);
}
inline void store_word(uint32_t address, uint16_t value) {
    m68k_write16(address, value);
    cycle_charge_plain(20);
}
// MOVE.L #imm / CLR.L to an absolute long address: 28 cycles.
inline void store_long(uint32_t address, uint32_t value) {
    m68k_write32(address, value);
    cycle_charge_plain(28);
}

inline uint32_t set_low_word(uint32_t r, uint32_t w) { return (r & 0xFFFF0000u) | (w & 0xFFFF); }
inline uint32_t set_low_byte(uint32_t r, uint32_t b) { return (r & 0xFFFFFF00u) | (b & 0xFF); }

} // namespace rt
