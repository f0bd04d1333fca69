// Shared set-up of the largest structure's tests: the family 0512F8's synthetic ROM and board
// (its own type in group 2, a child type in group 6, sounds that send their own id, palette
// banks whose colours name their list and group, a score table) with this type's state table,
// its attribute table, the block footprint 0x10, a score list of the pieces' hit scores and the
// structure's own spawn records; the handler is called directly on slots of group 2.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "game/types/t0552d4/t0552d4.h"
#include "tests/game/types/t0512f8/fixture.h"

namespace big_test {

using namespace hp_test;

constexpr uint32_t state_table = 0x0552F6;
constexpr uint32_t attr_table = 0x0570B2;
constexpr uint8_t block_cell = 0x5C; // the cell byte of the block footprint 0x10
constexpr uint16_t block_hit_points = 6;

// The list of the pieces' hit scores of hitter class 1: count n pays n ten-thousands (BCD).
constexpr uint32_t piece_score_list = 0x0A8800;

struct StructureRom : FamilyRom {
    StructureRom(uint16_t own_count = 24, uint16_t child_count = 32)
        : FamilyRom(child_count, own_count) {
        // Attributes by attr_step: 0x11, 0x22, 0x33, 0x44 in the low bytes.
        for (uint32_t k = 0; k < 4; ++k)
            rom.put16(attr_table + 2 * k, uint16_t(0xA000 + 0x11 * (k + 1)));
        // The block footprint: one cell, mask bit 0, its own cell byte.
        uint32_t f = services::footprint_table + 0x10;
        rom.put16(f + 8, 1).put32(f + 0x0C, 0x0A0010);
        rom.put8(0x0A0010, block_cell);
        rom.put32(services::piece_hit_score_table + 4, piece_score_list);
        for (uint32_t n = 1; n < 16; ++n)
            rom.put32(piece_score_list + 8 * n + 4, (n / 10) << 20 | (n % 10) << 16);
        rom.put16(0x000B80 + 2 * 0x3B, 0x3B);
        record(0x38F0, 0, 0, own_type, block_hit_points);
        record(0x3A60);
    }
    // State s of the table leads to `routine`.
    StructureRom& at(uint16_t s, uint32_t routine) {
        state(state_table, s, routine);
        return *this;
    }
};

inline void run(uint32_t s, int calls = 1) {
    for (int k = 0; k < calls; ++k) {
        uint32_t a0 = s;
        structure_0552D4_update(a0);
    }
}

// The footprint byte at (x, y) of grid level 1, where the blocks stand.
inline uint8_t level1_cell_at(uint16_t x, uint16_t y) {
    return ram_read8(grid_cell_of(x, y) + 3);
}

// The slot of group 2 in `state`, or 0.
inline uint32_t own_in_state(uint16_t state) {
    for (uint32_t i = 0; i < 24; ++i)
        if (ram_read16(own_slot(i)) == own_type && ram_read16(own_slot(i) + slot::state) == state)
            return own_slot(i);
    return 0;
}

} // namespace big_test
