#include <gtest/gtest.h>

#include "game/objects/object_slot.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t obj = 0xFEC740;

// Every cell's level words name the cell: level 0 its index, level 1 the index's complement,
// both of type 0 so that reading a cell changes nothing.
void fill_named_grid(const RoutineHarness& h) {
    for (uint32_t i = 0; i < 4096; ++i) {
        h.ram.w16(0xFFC000 + 4 * i, uint16_t(i & 0x0FFF));
        h.ram.w16(0xFFC000 + 4 * i + 2, uint16_t((i ^ 0x0FFF) & 0x0FFF));
    }
}

TEST(PlayfieldGrid, AxisPeekColumnsAreUnsigned) {
    struct Case {
        int16_t ring_offset;
        uint16_t rel_x, rel_y;
        uint8_t flags;
        uint16_t want;
    };
    const Case cases[] = {
        {0x0100, 1, 1, 0, 64},
        {0x0100, 9, 9, 0, 129},
        // rel x 0 is column 0x1FFF, not -1: past the ring end and wrapped once
        {0x0000, 0, 1, 0, 4095},
        {0x0100, 0, 1, 0, 1}, // 0xFFC100 + 0x7FFC - 0x4000 is still past the end
        {int16_t(0xF800), 1, 65, 0x80, 0 ^ 0x0FFF}, // level 1
        {int16_t(0xF800), 1, 64, 0, 1},             // below the ring
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        fill_named_grid(h);
        h.ram.w8(obj + slot::flags, c.flags);
        uint32_t cell = 0xABCD0000;
        grid_peek_cell(c.rel_x, c.rel_y, obj, 0xFFC000 + uint32_t(int32_t(c.ring_offset)), cell);
        EXPECT_EQ(cell, 0xABCD0000u | c.want) << c.rel_x << "," << c.rel_y;
        EXPECT_EQ(h.ram.r8(obj + slot::flags), c.flags); // no cell type is applied
    }
}

} // namespace
