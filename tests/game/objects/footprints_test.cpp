/*
 * Checks how an object's footprint and shape are written into the collision grid and taken out
 * again. The grid is a ring of 0x4000 bytes with 0x100 bytes per row and four per cell, one word
 * for each of two levels. A stamp turns the object's position into a cell offset and stores it in
 * the object's grid_cell; the footprint clear then works from that stored offset, so it must
 * follow a stamp. In a footprint cell the high byte holds the owner's mask and the low byte its
 * occupancy.
 */
#include "game/playfield/playfield.h"
#include "tests/game/objects_fixture.h"

using namespace objects_test;

namespace {

constexpr uint32_t obj = 0xFEC740;
constexpr uint16_t ox = 0x1000, oy = 0x2000;
constexpr uint16_t fp = 0x0010; // footprint offset: 3 x 2 cells, mask 0x40

// Builds the tables the routines read. Column and row counts are stored less one, so 2 and 1 mean
// 3 x 2 cells, and the six cell bytes run row by row. The shape at 0x20 covers 2 x 1 cells with
// the word 0x8101, and type 8 is tied to the footprint.
SyntheticRom footprint_rom() {
    SyntheticRom rom;
    uint32_t r = footprint_table + fp;
    rom.put16(r, 0).put16(r + 2, 0).put16(r + 4, 2).put16(r + 6, 1).put16(r + 8, 0x0040);
    rom.put32(r + 0x0C, 0x31000).put_bytes(0x31000, {1, 0, 3, 4, 5, 6});
    uint32_t s = shape_table + 0x20;
    rom.put16(s, 0).put16(s + 2, 0).put16(s + 4, 1).put16(s + 6, 0).put16(s + 8, 0x8101);
    put_type(rom, 8, 0, 0, 0, 0x10, 0, fp);
    return rom;
}

// Places the object and the grid window. Bit 7 of flags selects the second level, and handler_id 8
// is what lets grid_add_object find the footprint through the type.
void setup(RamView ram, uint16_t x, uint16_t y, uint16_t ring = 0, uint8_t flags = 0) {
    ram.w16(grid::grid_ring_offset, ring);
    ram.w16(grid::grid_origin_x, ox);
    ram.w16(grid::grid_origin_y, oy);
    ram.w16(obj + slot::x, x);
    ram.w16(obj + slot::y, y);
    ram.w8(obj + slot::flags, flags);
    ram.w16(obj + slot::handler_id, 8);
}

TEST(ObjectsFootprints, StampWritesCellBytesAndMask) {
    SyntheticRom rom = footprint_rom();
    RoutineHarness h(rom);
    setup(h.ram, ox + 17, oy + 9); // grid row 1, column 2
    grid_stamp_footprint(fp, obj);
    EXPECT_EQ(h.ram.r16(obj + slot::grid_cell), 0x108);
    const uint32_t cells[] = {0xFFC108, 0xFFC10C, 0xFFC110, 0xFFC208, 0xFFC20C, 0xFFC210};
    const uint8_t bytes[] = {1, 0, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(h.ram.r8(cells[i] + 1), bytes[i]) << i;
        // A cell byte of 0 leaves its cell without the mask as well, as the second cell shows.
        EXPECT_EQ(h.ram.r8(cells[i]), bytes[i] ? 0x40 : 0) << i;
        EXPECT_EQ(h.ram.r16(cells[i] + 2), 0) << i; // the other level
    }
}

TEST(ObjectsFootprints, FirstCellEdges) {
    struct Case {
        const char* name;
        uint16_t x, y, ring;
        uint8_t flags;
        uint32_t first, second_row; // 0: nothing stamped
        uint16_t stored;
    };
    // Row 1 starts at 0x100, and an x equal to the origin falls one column to the left, so the
    // offset is 0x100 - 4 = 0x00FC. From ring row 0x3F00 the next row would be 0x4000, which wraps
    // to the start of the grid. Level 1 adds 2 to the address.
    const Case cases[] = {
        {"one above the window", ox + 17, oy - 1, 0, 0, 0, 0, 0x5555},
        {"x at the origin", ox, oy + 9, 0, 0, 0xFFC0FC, 0xFFC1FC, 0x00FC},
        {"last ring row wraps", ox + 1, oy + 1, 0x3F00, 0, 0xFFFF00, 0xFFC000, 0x3F00},
        {"level 1", ox + 17, oy + 9, 0, 0x80, 0xFFC10A, 0xFFC20A, 0x010A},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = footprint_rom();
        RoutineHarness h(rom);
        setup(h.ram, c.x, c.y, c.ring, c.flags);
        // A marker that must survive when the object lies above the window and nothing is stamped.
        h.ram.w16(obj + slot::grid_cell, 0x5555);
        grid_stamp_footprint(fp, obj);
        EXPECT_EQ(h.ram.r16(obj + slot::grid_cell), c.stored) << c.name;
        if (c.first == 0) {
            for (uint32_t a = grid::collision_grid; a < grid::collision_grid + 0x4000; a += 2)
                ASSERT_EQ(h.ram.r16(a), 0) << c.name;
            continue;
        }
        EXPECT_EQ(h.ram.r8(c.first + 1), 1) << c.name;
        EXPECT_EQ(h.ram.r8(c.second_row + 1), 4) << c.name;
        grid_clear_footprint(fp, obj);
        EXPECT_EQ(h.ram.r8(c.first + 1), 0) << c.name;
        EXPECT_EQ(h.ram.r8(c.second_row), 0) << c.name;
    }
}

TEST(ObjectsFootprints, OccupiedCellsAndForeignMasks) {
    SyntheticRom rom = footprint_rom();
    RoutineHarness h(rom);
    setup(h.ram, ox + 17, oy + 9);
    h.ram.w8(0xFFC10C + 0, 0x02); // a terrain cell: high byte 0x02, occupancy 9
    h.ram.w8(0xFFC10C + 1, 9);
    h.ram.w8(0xFFC110 + 0, 0x01);
    h.ram.w8(0xFFC110 + 1, 7);
    grid_stamp_footprint(fp, obj);
    EXPECT_EQ(h.ram.r8(0xFFC10D), 9); // kept
    EXPECT_EQ(h.ram.r8(0xFFC10C), 0x02);
    EXPECT_EQ(h.ram.r8(0xFFC111), 7);
    EXPECT_EQ(h.ram.r8(0xFFC209), 4); // the next row still takes its own bytes
    // Moving does not change where the clear works; cells without the mask keep their bytes.
    h.ram.w16(obj + slot::x, 0x0000);
    // The clear empties only cells that carry the footprint's mask, 0x40. The two cells occupied
    // beforehand never received it, so their 9 and 7 remain.
    grid_clear_footprint(fp, obj);
    EXPECT_EQ(h.ram.r8(0xFFC109), 0);
    EXPECT_EQ(h.ram.r8(0xFFC108), 0);
    EXPECT_EQ(h.ram.r8(0xFFC10D), 9);
    EXPECT_EQ(h.ram.r8(0xFFC111), 7);
    EXPECT_EQ(h.ram.r8(0xFFC209), 0);
}

TEST(ObjectsFootprints, TypeFootprintAndShapes) {
    SyntheticRom rom = footprint_rom();
    RoutineHarness h(rom);
    setup(h.ram, ox + 17, oy + 9);
    grid_add_object(obj);
    EXPECT_EQ(h.ram.r8(0xFFC109), 1);
    grid_remove_object(obj);
    EXPECT_EQ(h.ram.r8(0xFFC109), 0);
    // Bits already in the cell must outlive the shape: 0x0006 with 0x8101 reads 0x8107, and
    // clearing takes out just 0x8101, leaving 0x0006.
    h.ram.w16(0xFFC108, 0x0006);
    grid_stamp_shape(0x20, obj);
    EXPECT_EQ(h.ram.r16(0xFFC108), 0x8107);
    EXPECT_EQ(h.ram.r16(0xFFC10C), 0x8101);
    EXPECT_EQ(h.ram.r16(0xFFC110), 0);
    grid_clear_shape(0x20, obj);
    EXPECT_EQ(h.ram.r16(0xFFC108), 0x0006);
    EXPECT_EQ(h.ram.r16(0xFFC10C), 0);
}

} // namespace
