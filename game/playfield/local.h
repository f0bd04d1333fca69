// Small helpers shared by the playfield routines: the whole part of a 16.16 value and the
// collision-grid cell read.
#pragma once

#include <cstdint>

#include "board/condition_codes.h"
#include "board/m68k.h"
#include "game/objects/object_slot.h"

namespace playfield_steps {

inline uint16_t whole(uint32_t v) {
    return uint16_t(v >> 16);
}

// The grid cell word an object sees at window-relative (rel_x, rel_y), 1 outside the ring;
// and the word at a ring cell address (grid_probe.cpp).
// `outside` is set when no cell was read.
uint16_t grid_cell_word(uint32_t rel_x, uint32_t rel_y, uint32_t s, uint32_t ring_base,
                        bool& outside);
uint16_t ring_word(uint32_t address, uint32_t s, bool& outside);

} // namespace playfield_steps
