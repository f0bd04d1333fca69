#include <gtest/gtest.h>

#include "game/objects/object_slot.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t obj = 0xFEC740;
constexpr uint16_t ox = 0x1000, oy = 0x2000;

// Every cell's level words name the cell: level 0 its index, level 1 the index's complement,
// both of type 0 so that reading a cell changes nothing.
void fill_named_grid(const RoutineHarness& h) {
    for (uint32_t i = 0; i < 4096; ++i) {
        h.ram.w16(0xFFC000 + 4 * i, uint16_t(i & 0x0FFF));
        h.ram.w16(0xFFC000 + 4 * i + 2, uint16_t((i ^ 0x0FFF) & 0x0FFF));
    }
}

// The ring at its base and the window's origin at (ox, oy).
void grid_at(const RoutineHarness& h) {
    h.ram.w16(grid::grid_ring_offset, 0);
    h.ram.w16(grid::grid_origin_x, ox);
    h.ram.w16(grid::grid_origin_y, oy);
}

uint32_t probe(int16_t ring_offset, uint16_t rel_x, uint16_t rel_y, uint32_t start = 0xABCD0000) {
    uint32_t result = start;
    grid_probe_cell(rel_x, rel_y, ox, oy, obj, 0xFFC000 + uint32_t(int32_t(ring_offset)), result);
    return result;
}

TEST(PlayfieldGrid, CellAddressRules) {
    struct Case {
        int16_t ring_offset;
        uint16_t rel_x, rel_y;
        uint8_t flags;
        uint16_t want;
    };
    const Case cases[] = {
        {0x0000, 1, 1, 0, 0},
        {0x0000, 8, 8, 0, 0},
        {0x0000, 9, 1, 0, 1},
        {0x0000, 1, 9, 0, 64},
        {0x0000, 512, 512, 0, 4095},
        {0x0000, 0, 1, 0, 1},
        {0x0100, 0, 1, 0, 63},
        {0x0100, 1, 0, 0, 0},
        {0x0100, 1, 1, 0, 64},
        {0x0024, 9, 9, 0, 64 + 10},
        // column offsets past the end of a ring row carry into the next row
        {0x00FC, 9, 1, 0, 64},
        {int16_t(0xF800), 1, 1, 0, 1},
        {int16_t(0xF800), 1, 64, 0, 1},
        {int16_t(0xF800), 1, 65, 0, 0},
        {int16_t(0xF800), 1, 72, 0, 0},
        {int16_t(0xF800), 1, 73, 0, 64},
        // past the ring end the address wraps once to its first rows
        {0x3F00, 1, 1, 0, 4032},
        {0x3F00, 1, 9, 0, 0},
        {0x3F00, 1, 17, 0, 64},
        // level 1
        {0x0000, 9, 1, 0x80, 1 ^ 0x0FFF},
        {int16_t(0xF800), 1, 1, 0x80, 1},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        fill_named_grid(h);
        h.ram.w8(obj + slot::flags, c.flags);
        uint32_t r = probe(c.ring_offset, c.rel_x, c.rel_y);
        EXPECT_EQ(r, 0xABCD0000u | c.want)
            << std::hex << c.ring_offset << " " << c.rel_x << "," << c.rel_y;
    }
}

TEST(PlayfieldGrid, CellTypes) {
    struct Case {
        uint16_t word;
        uint8_t flags, attr;
        uint8_t want_flags, want_attr;
    };
    const Case cases[] = {
        {0x0000, 0x00, 0x07, 0x00, 0x07}, {0x1000, 0x00, 0x07, 0x80, 0x07},
        {0x1000, 0x80, 0x07, 0x80, 0x07}, {0x2000, 0x80, 0x07, 0x00, 0x07},
        {0x3000, 0x00, 0x47, 0x00, 0x27}, {0x4000, 0x00, 0x67, 0x00, 0x07},
        {0x5000, 0x00, 0x27, 0x00, 0x47}, {0xA00F, 0x00, 0x07, 0x00, 0x07},
        {0xF0FF, 0x80, 0x67, 0x80, 0x67},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        h.ram.w16(0xFFC000, c.word); // cell 0, level 0
        h.ram.w16(0xFFC002, c.word); // and level 1
        h.ram.w8(obj + slot::flags, c.flags);
        h.ram.w8(obj + slot::sprite_attr, c.attr);
        EXPECT_EQ(probe(0, 1, 1, 0), c.word);
        EXPECT_EQ(h.ram.r8(obj + slot::flags), c.want_flags) << std::hex << c.word;
        EXPECT_EQ(h.ram.r8(obj + slot::sprite_attr), c.want_attr) << std::hex << c.word;
    }
}

TEST(PlayfieldGrid, LevelSwitchActsOnTheNextProbe) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    h.ram.w16(0xFFC000, 0x1005); // level 0: to level 1
    h.ram.w16(0xFFC002, 0x0042);
    EXPECT_EQ(probe(0, 1, 1, 0), 0x1005u);
    EXPECT_EQ(probe(0, 1, 1, 0), 0x0042u);
}

TEST(PlayfieldGrid, PushCells) {
    // object at window (40.0, 40.0): cell (4, 4); the pushes probe around it
    struct Case {
        uint16_t type_word;
        uint8_t flags;
        int8_t step_x, step_y;
        uint32_t blocked_cell; // cell index made solid, or 0xFFFF for none
        uint32_t want_x, want_y;
        uint16_t want_result;
    };
    const uint32_t x0 = uint32_t(ox + 40) << 16, y0 = uint32_t(oy + 40) << 16;
    const Case cases[] = {
        {0x6000, 0x00, 0, 0, 0xFFFF, x0 + 0x8000, y0 - 0x4000, 0x6000}, // probes its own cell
        {0x7000, 0x00, 0, 0, 0xFFFF, x0, y0 + 0x10000, 0x0000},
        {0x8000, 0x00, 0, 0, 0xFFFF, x0, y0 - 0x10000, 0x8000},
        {0x9000, 0x00, 0, 0, 0xFFFF, x0, y0 - 0x8000, 0x9000},
        // y 41 lies in cell row 5, 39 in row 4: the probe point decides
        {0x7000, 0x00, 0, 0, 5 * 64 + 4, x0, y0, 0x0003},
        {0x8000, 0x00, 0, 0, 4 * 64 + 4, x0, y0, 0x8003},
        // step_xy moves the probe point
        {0x7000, 0x00, 8, 0, 5 * 64 + 5, x0, y0, 0x0003},
        {0x7000, 0x00, 8, 0, 5 * 64 + 4, x0, y0 + 0x10000, 0x0000},
        // not pushed: the result is the push cell's own word
        {0x7001, 0x04, 0, 0, 0xFFFF, x0, y0, 0x7001},
        // a probe point outside the window moves when the cell's own nibble is 0
        {0x7030, 0x00, 0, -128, 0xFFFF, x0, y0 + 0x10000, 0x7030},
        {0x7031, 0x00, 0, -128, 0xFFFF, x0, y0, 0x7031},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        h.ram.w16(0xFFC000 + 4 * (4 * 64 + 4), c.type_word); // the cell under the object
        if (c.blocked_cell == 4 * 64 + 4) {
            h.ram.w16(0xFFC000 + 4 * c.blocked_cell, 0x8003);
        } else if (c.blocked_cell != 0xFFFF) {
            h.ram.w16(0xFFC000 + 4 * c.blocked_cell, 0x0003);
        }
        h.ram.w8(obj + slot::flags, c.flags);
        h.ram.w32(obj + slot::x, x0);
        h.ram.w32(obj + slot::y, y0);
        h.ram.w8(obj + slot::step_xy, uint8_t(c.step_x));
        h.ram.w8(obj + slot::step_xy + 1, uint8_t(c.step_y));
        uint32_t cell = h.ram.r16(0xFFC000 + 4 * (4 * 64 + 4));
        apply_cell_type(ox, oy, obj, 0xFFC000, cell);
        EXPECT_EQ(h.ram.r32(obj + slot::x), c.want_x) << std::hex << c.type_word;
        EXPECT_EQ(h.ram.r32(obj + slot::y), c.want_y) << std::hex << c.type_word;
        EXPECT_EQ(cell & 0xFFFF, c.want_result) << std::hex << c.type_word;
    }
}

TEST(PlayfieldGrid, PointTestWindow) {
    struct Case {
        uint16_t x, y;
        uint16_t want;
    };
    const Case cases[] = {
        {ox + 1, oy + 1, 0x0011}, {ox + 511, oy + 1, 0x0022}, {ox + 512, oy + 1, 0x5555},
        {ox - 1, oy + 1, 0x5555}, {ox + 1, oy + 512, 0x5555}, {ox + 1, uint16_t(oy - 1), 0x5555},
        {ox + 9, oy + 9, 0x1033}, // a type cell is read, not applied
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        grid_at(h);
        h.ram.w16(0xFFC000, 0x0011);
        h.ram.w16(0xFFC000 + 4 * 63, 0x0022);
        h.ram.w16(0xFFC000 + 4 * 65, 0x1033);
        uint32_t result = 0x5555;
        grid_test_at_object(c.x, c.y, obj, result);
        EXPECT_EQ(result, c.want) << c.x << "," << c.y;
        EXPECT_EQ(h.ram.r8(obj + slot::flags), 0);
    }
}

// A point outside the window costs only the tests that run: lea ring,a1 12, move.w
// grid_ring_offset,d2 16, adda.w d2,a1 8, move.w grid_origin_x,dn and grid_origin_y,dn 16 each,
// bsr.w 18; per axis tested move.w d0,d2 4, sub.w d4,d2 4, cmpi.w #512,d2 8 and its bcc.s (10
// taken, 8 not); the two rts 16 each. An x outside ends before y is tested.
TEST(PlayfieldGrid, APointOutsideTheWindowCostsOnlyTheTestsThatRun) {
    constexpr uint64_t entry = 12 + 16 + 8 + 16 + 16 + 18;
    constexpr uint64_t axis = 4 + 4 + 8;
    struct Case {
        uint16_t x, y;
        uint64_t cycles;
    };
    const Case cases[] = {
        {ox + 512, oy + 1, entry + axis + 10 + 16 + 16},
        {ox - 1, oy + 1, entry + axis + 10 + 16 + 16},
        {ox + 1, oy + 512, entry + axis + 8 + axis + 10 + 16 + 16},
        {ox + 1, uint16_t(oy - 1), entry + axis + 8 + axis + 10 + 16 + 16},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        grid_at(h);
        uint32_t result = 0x5555;
        h.mark();
        grid_test_at_object(c.x, c.y, obj, result);
        EXPECT_EQ(result, 0x5555u) << c.x << "," << c.y;
        EXPECT_EQ(h.cycles(), c.cycles) << c.x << "," << c.y;
    }
}

} // namespace
