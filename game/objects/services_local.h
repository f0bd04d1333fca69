// Shared helpers of the object services: instruction charges and the RAM and ROM accesses at
// computed addresses.
#pragma once

#include <cstdint>

#include "board/m68k.h"

namespace svc {

// A fixed-time instruction (or run of instructions) of n cycles, after its bus accesses; the
// frame-end test lies in its last bus cycle.
inline void charge(uint32_t n) { cycle_charge_plain(n); }

// Computed work-RAM or bus addresses.
inline uint8_t read8(uint32_t a) { return m68k_read8(a); }
inline uint16_t read16(uint32_t a) { return m68k_read16(a); }
inline uint32_t read32(uint32_t a) { return m68k_read32(a); }
inline void write8(uint32_t a, uint8_t v) { m68k_write8(a, v); }
inline void write16(uint32_t a, uint16_t v) { m68k_write16(a, v); }
inline void write32(uint32_t a, uint32_t v) { m68k_write32(a, v); }

// ROM data at a computed address (program ROM or work RAM), byte by byte.
inline uint8_t data8(uint32_t a) { return *m68k_data_pointer(a & 0xFFFFFF); }
inline uint16_t data16(uint32_t a) { return m68k_data_read16(a & 0xFFFFFF); }
inline uint32_t data32(uint32_t a) { return m68k_data_read32(a & 0xFFFFFF); }

inline uint32_t set_low_word(uint32_t r, uint32_t w) { return (r & 0xFFFF0000u) | (w & 0xFFFF); }
inline uint32_t set_low_byte(uint32_t r, uint32_t b) { return (r & 0xFFFFFF00u) | (b & 0xFF); }

// Spawning steps shared by the spawn routines and stage placement (spawn.cpp).
enum class SpawnForm { child, child_offset, at_point, at_view };
// Record, type record, pool byte and descriptor (a2, a3); returns the type record address.
uint32_t locate_pool(uint32_t record, uint32_t& a2, uint32_t& a3, bool write_pool_offset);
// The first free slot of the pool from its last slot down or its first slot up, or 0.
uint32_t search_pool(uint32_t a3, bool downward, uint32_t& d1);
// Fills every spawned field of the slot; at_view takes the owner byte from record_offset.
void fill_slot(SpawnForm form, uint32_t slot, uint32_t record, uint32_t type, uint32_t parent,
               uint32_t record_offset, uint16_t x_word, uint16_t y_word);

// The start of a piece report (pieces.cpp): the hit counted and scored, the spawned flag d2
// cleared.
void start_piece_report(uint32_t& d0, uint32_t& d2, uint32_t& d3, uint32_t a0, uint32_t& a1);
// The end of a piece report (pieces.cpp): the last spawn placed when the spawned flag in d2 is
// set, then the parent's snapshot of its published state; a1 ends on the parent.
void finish_piece_report(uint32_t d2, uint32_t a0, uint32_t& a1);

} // namespace svc
