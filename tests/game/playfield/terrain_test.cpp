/*
 * Checks how two packed streams, level 0 and level 1, become terrain cells in a ring of 64 rows by
 * 64 cells at 0xFFC000. The first tests call the strip decoders directly and compare both the
 * cells and the three pointers that the decoders advance. Later ones go through
 * build_terrain_grid, which lays 56 row strips, and stream_terrain_step, which adds one strip when
 * the camera has moved far enough. Each test fills a synthetic ROM, hands it to a harness and then
 * calls the routine. The last one expects the process to exit when a stream runs off the ROM.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t s0_at = 0x0A0000; // level-0 stream
constexpr uint32_t s1_at = 0x0A8000; // level-1 stream

// Level 0 supplies the high word of a cell and level 1 the low word. `end` includes the step to
// the neighbouring column that a column strip makes when it finishes. The used counts are bytes,
// and level 0's includes the end code, which only that stream carries.
struct Strip {
    std::vector<uint8_t> level0, level1;
    uint32_t start;
    int kind; // 0 row, 1 column left, 2 column right
    uint32_t end;
    std::vector<std::pair<uint32_t, uint32_t>> cells; // address, the cell's two words
    uint32_t s0_used, s1_used;
};

TEST(PlayfieldTerrain, DecodeOneStrip) {
    // A stream byte holds a run count in its high nibble and a value in its low one; 0x00 instead
    // announces a two-byte base word that is ORed into the values after it. In the second case 00
    // 12 34 sets base 0x1234, 25 gives two cells of 0x1234 | 5 = 0x1235, and 1F ends the strip. On
    // level 0 a low nibble of 15 ends it whatever the count.
    const Strip cases[] = {
        // base word, runs, end code; the level-1 run of 3 is cut off by the end
        {{0x31, 0x0F},
         {0x00, 0x80, 0x00, 0x22, 0x13},
         0xFFC000,
         0,
         0xFFC00C,
         {{0xFFC000, 0x00018002}, {0xFFC004, 0x00018002}, {0xFFC008, 0x00018003}},
         2,
         5},
        {{0x00, 0x12, 0x34, 0x25, 0x1F},
         {0x30},
         0xFFC100,
         0,
         0xFFC108,
         {{0xFFC100, 0x12350000}, {0xFFC104, 0x12350000}},
         5,
         1},
        // nibble 15 is an ordinary value on level 1
        {{0x11, 0xFF}, {0x1F}, 0xFFC000, 0, 0xFFC004, {{0xFFC000, 0x0001000F}}, 2, 1},
        // the end code first: nothing written; a row keeps its pointer, columns step
        {{0x2F}, {0x11}, 0xFFC040, 0, 0xFFC040, {{0xFFC040, 0xAAAAAAAA}}, 1, 0},
        {{0x2F}, {0x11}, 0xFFC000, 1, 0xFFC0FC, {}, 1, 0},
        {{0x2F}, {0x11}, 0xFFC044, 1, 0xFFC040, {}, 1, 0},
        {{0x2F}, {0x11}, 0xFFC0FC, 2, 0xFFC000, {}, 1, 0},
        {{0x2F}, {0x11}, 0xFFC044, 2, 0xFFC048, {}, 1, 0},
        {{0x2F}, {0x11}, 0xFFFFFC, 2, 0x0100FF00, {}, 1, 0},
        // row wrap at the end of the ring, column wrap to the ring's first row
        {{0x21, 0x0F},
         {0x22},
         0xFFFFFC,
         0,
         0xFFC004,
         {{0xFFFFFC, 0x00010002}, {0xFFC000, 0x00010002}},
         2,
         1},
        {{0x21, 0x0F},
         {0x22},
         0xFFFF08,
         1,
         0xFFC104,
         {{0xFFFF08, 0x00010002}, {0xFFC008, 0x00010002}},
         2,
         1},
    };
    for (const Strip& c : cases) {
        SyntheticRom rom;
        rom.put_bytes(s0_at, c.level0);
        rom.put_bytes(s1_at, c.level1);
        RoutineHarness h(rom, false);
        // The fill covers the whole ring, 64 rows of 0x100 bytes, so a cell that was not written
        // reads 0xAAAAAAAA.
        h.ram.fill(0xFFC000, 0x4000, 0xAA);
        uint32_t p = c.start, s0 = s0_at, s1 = s1_at;
        if (c.kind == 0) decode_terrain_row(p, s0, s1);
        if (c.kind == 1) decode_terrain_column_left(p, s0, s1);
        if (c.kind == 2) decode_terrain_column_right(p, s0, s1);
        EXPECT_EQ(p, c.end) << std::hex << c.start;
        EXPECT_EQ(s0 - s0_at, c.s0_used) << std::hex << c.start;
        EXPECT_EQ(s1 - s1_at, c.s1_used) << std::hex << c.start;
        for (auto [a, v] : c.cells)
            EXPECT_EQ(h.ram.r32(a), v) << std::hex << a;
    }
}

TEST(PlayfieldTerrain, CountZeroRunCoversWholeStrips) {
    // a run of count 0 lasts 65536 cells: the column passes 1024 times through the ring
    // before the end code is read
    SyntheticRom rom;
    // Only the whole byte 0x00 announces a base word; 0x03 is a run with count 0 and value 3.
    rom.put_bytes(s0_at, {0x03, 0x0F});
    rom.put_bytes(s1_at, {0x04});
    RoutineHarness h(rom, false);
    h.ram.fill(0xFFC000, 0x4000, 0xAA);
    uint32_t p = 0xFFC010, s0 = s0_at, s1 = s1_at;
    decode_terrain_column_left(p, s0, s1);
    EXPECT_EQ(s0, s0_at + 2);
    // 65536 is a multiple of 64, so the run ends back at 0xFFC010 and the end code then steps one
    // cell left.
    EXPECT_EQ(p, 0xFFC00Cu);
    for (uint32_t row = 0; row < 64; ++row)
        EXPECT_EQ(h.ram.r32(0xFFC010 + 0x100 * row), 0x00030004u);
    EXPECT_EQ(h.ram.r32(0xFFC014), 0xAAAAAAAAu);
}

TEST(PlayfieldTerrain, ColumnRightPastTheRingEnd) {
    // ending at 0xFFFFFC leaves the pointer at 0x0100FF00: the next strip's first cell is lost
    SyntheticRom rom;
    // The first strip is an end code alone and only moves the pointer. The second has two cells:
    // one aimed at 0x0100FF00, one wrapped to 0xFFC000. Its end code then steps right from
    // 0xFFC100 to 0xFFC104.
    rom.put_bytes(s0_at, {0x2F, 0x21, 0x0F});
    rom.put_bytes(s1_at, {0x25});
    RoutineHarness h(rom, false);
    h.ram.fill(0xFFC000, 0x4000, 0xAA);
    uint32_t p = 0xFFFFFC, s0 = s0_at, s1 = s1_at;
    decode_terrain_column_right(p, s0, s1);
    ASSERT_EQ(p, 0x0100FF00u);
    decode_terrain_column_right(p, s0, s1);
    EXPECT_EQ(h.ram.r32(0xFFFF00), 0xAAAAAAAAu);
    EXPECT_EQ(h.ram.r32(0xFFC000), 0x00010005u);
    EXPECT_EQ(p, 0xFFC104u);
    // The low 24 bits of 0x0100FF00 are 0x00FF00, a ROM address, so the image must be unchanged
    // too.
    EXPECT_EQ(rom.image[0xFF00], 0);
}

// Streams for n row strips: strip k has level-0 value (k / 15) << 8 | k % 15, level 1
// k << 4 | 1.
void put_build_streams(SyntheticRom& rom, uint32_t at0, uint32_t at1, uint32_t n) {
    // Sized up front and filled in place: gcc 12 at -O3 sees a false overflow in growing
    // inserts here.
    std::vector<uint8_t> l0(9 * n), l1(4 * n);
    for (uint32_t k = 0; k < n; ++k) {
        // Modulo 15 keeps the nibble off 15, which would end the level-0 strip early.
        uint8_t v = uint8_t(k % 15);
        // Four runs of 15 and one of 4 make 64 cells, a full ring row. Strip 17 has base 0x0100
        // and value 2, so its cells hold 0x0102.
        const uint8_t strip0[9] = {0x00,           uint8_t(k / 15),  0x00,
                                   uint8_t(0xF0 | v), uint8_t(0xF0 | v), uint8_t(0xF0 | v),
                                   uint8_t(0xF0 | v), uint8_t(0x40 | v), 0x0F};
        // The base word is k << 4 split over two bytes. The run after it has count 0, so it
        // outlasts the row and level 0's end code cuts it off; a strip therefore uses exactly four
        // bytes. Strip 17 gives 0x0110 | 1 = 0x0111.
        const uint8_t strip1[4] = {0x00, uint8_t(k >> 4), uint8_t(k << 4), 0x01};
        std::copy(strip0, strip0 + 9, l0.begin() + 9 * k);
        std::copy(strip1, strip1 + 4, l1.begin() + 4 * k);
    }
    rom.put_bytes(at0, l0);
    rom.put_bytes(at1, l1);
}

TEST(PlayfieldTerrain, BuildFillsRingRowsAndResetsThePosition) {
    SyntheticRom rom;
    // Step 8 selects entry 8 / 4 = 2; an entry is two longs, the level-0 pointer and then the
    // level-1 pointer.
    rom.put32(0x0B0098 + 2 * 8, s0_at).put32(0x0B0098 + 2 * 8 + 4, s1_at);
    // One strip more than the build uses, so a row too many would put real cells over the 0xAA
    // fill at 0xFFF800.
    put_build_streams(rom, s0_at, s1_at, 57);
    RoutineHarness h(rom, false);
    h.ram.fill(0xFFC000, 0x4000, 0xAA);
    h.ram.w16(grid::terrain_step, 8);
    h.ram.w16(grid::terrain_stream_alt, 1); // the build ignores the alternate table
    h.ram.w8(flow::auto_scroll_mode, 0x84);
    build_terrain_grid();
    // Columns 0, 21, 42 and 63 are sampled, which includes both ends of the row.
    for (uint32_t row = 0; row < 56; ++row)
        for (uint32_t col = 0; col < 64; col += 21) {
            uint32_t want = (uint32_t(row / 15) << 8 | (row % 15)) << 16 | (row << 4 | 1);
            ASSERT_EQ(h.ram.r32(0xFFC000 + 0x100 * row + 4 * col), want) << row << " " << col;
        }
    // 56 rows of 0x100 bytes are 0x3800, so the next row starts at 0xFFF800; the ring offset is
    // the low word of that address.
    EXPECT_EQ(h.ram.r32(0xFFF800), 0xAAAAAAAAu);
    EXPECT_EQ(h.ram.r32(grid::grid_write_ptr), 0xFFF800u);
    EXPECT_EQ(h.ram.r32(grid::terrain_stream_level0), s0_at + 9 * 56);
    EXPECT_EQ(h.ram.r32(grid::terrain_stream_level1), s1_at + 4 * 56);
    EXPECT_EQ(h.ram.r16(grid::grid_ring_offset), 0xF800);
    EXPECT_EQ(h.ram.r8(flow::auto_scroll_mode), 0x04);
}

// Steps count in fours: with alt 0, step 4 feeds rows, 8 a left column and 20 a right column. Bit
// 7 of mode requests the next step. Camera steps are signed, so 0xFFF8 is -8. A stream pointer
// nine bytes past the start of its set means that one strip was decoded.
struct StepCase {
    const char* what;
    uint16_t step, alt;
    uint8_t mode;
    uint16_t camera_step_x, camera_step_y;
    uint16_t ring_offset;
    uint16_t want_step, want_origin_x, want_origin_y, want_offset;
    uint32_t want_s0; // stream pointer afterwards
};

// A strip is due only when the origin enters another 8-pixel cell: 0x100 + 3 does not, 0x100 + 8
// does. Rows move the ring offset by 0x100, columns by 4 inside the same 0x100 bytes, so going
// left from 0x1200 gives 0x12FC. A request at step 4 first moves to step 8 and loads entry 2,
// 0x0C0200, then decodes from there to 0x0C0209.
TEST(PlayfieldTerrain, StreamingStep) {
    // the table entries of steps 0-80 point at stream sets 0x0C0000 + 0x100 * index
    const StepCase cases[] = {
        {"row within the cell", 4, 0, 0, 0, 3, 0xF800, 4, 0x100, 0x103, 0xF800, 0x0C0000},
        {"row crossing", 4, 0, 0, 0, 8, 0xF800, 4, 0x100, 0x108, 0xF900, 0x0C0009},
        {"row of 16 pixels: one strip", 4, 0, 0, 0, 16, 0xF800, 4, 0x100, 0x110, 0xF900, 0x0C0009},
        {"row ring wrap", 4, 0, 0, 0, 8, 0x3F00, 4, 0x100, 0x108, 0x0000, 0x0C0009},
        {"row ring wrap keeps the column", 4, 0, 0, 0, 8, 0x3F24, 4, 0x100, 0x108, 0x0024,
         0x0C0009},
        {"row moving up still steps down", 4, 0, 0, 0, 0xFFF8, 0x1000, 4, 0x100, 0x0F8, 0x1100,
         0x0C0009},
        {"column left from 0", 8, 0, 0, 0xFFF8, 0, 0x1200, 8, 0x0F8, 0x100, 0x12FC, 0x0C0009},
        {"column left", 8, 0, 0, 8, 0, 0x1210, 8, 0x108, 0x100, 0x120C, 0x0C0009},
        {"column right from 0xFC", 20, 0, 0, 8, 0, 0x12FC, 20, 0x108, 0x100, 0x1200, 0x0C0009},
        {"column right", 20, 0, 0, 8, 0, 0x1210, 20, 0x108, 0x100, 0x1214, 0x0C0009},
        {"request: next step loaded, then its routine", 4, 0, 0x84, 8, 0, 0x1210, 8, 0x108, 0x100,
         0x120C, 0x0C0209},
        {"alternate step 76 uses the first entry", 76, 1, 0, 0, 8, 0xF800, 76, 0x100, 0x108, 0xF900,
         0x0C0009},
        {"alternate step below 76 runs nothing", 72, 1, 0, 8, 8, 0xF800, 72, 0x100, 0x100, 0xF800,
         0x0C0000},
        {"alternate request", 76, 1, 0x80, 0, 8, 0xF800, 80, 0x100, 0x108, 0xF900, 0x0C0109},
        {"step past the table", 76, 0, 0, 8, 8, 0xF800, 76, 0x100, 0x100, 0xF800, 0x0C0000},
        {"step not a multiple of 4", 6, 0, 0, 8, 8, 0xF800, 6, 0x100, 0x100, 0xF800, 0x0C0000},
    };
    for (const StepCase& c : cases) {
        SyntheticRom rom;
        for (uint32_t i = 0; i <= 20; ++i) {
            rom.put32(0x0B0098 + 8 * i, 0x0C0000 + 0x100 * i);
            rom.put32(0x0B0098 + 8 * i + 4, 0x0D0000 + 0x100 * i);
            // One strip per set is enough, and its 64 cells serve for columns as well because the
            // ring is as high as it is wide.
            put_build_streams(rom, 0x0C0000 + 0x100 * i, 0x0D0000 + 0x100 * i, 1);
        }
        RoutineHarness h(rom, false);
        h.ram.w16(grid::terrain_step, c.step);
        h.ram.w16(grid::terrain_stream_alt, c.alt);
        h.ram.w8(flow::auto_scroll_mode, c.mode);
        h.ram.w16(camera::camera_step_x, c.camera_step_x);
        h.ram.w16(camera::camera_step_y, c.camera_step_y);
        h.ram.w16(grid::grid_origin_x, 0x100);
        h.ram.w16(grid::grid_origin_y, 0x100);
        h.ram.w16(grid::grid_ring_offset, c.ring_offset);
        h.ram.w32(grid::grid_write_ptr, 0xFFC000);
        // Both pointers start at set 0, so a step that loads another table entry shows up in
        // want_s0.
        h.ram.w32(grid::terrain_stream_level0, 0x0C0000);
        h.ram.w32(grid::terrain_stream_level1, 0x0D0000);
        stream_terrain_step();
        EXPECT_EQ(h.ram.r16(grid::terrain_step), c.want_step) << c.what;
        EXPECT_EQ(h.ram.r16(grid::grid_origin_x), c.want_origin_x) << c.what;
        EXPECT_EQ(h.ram.r16(grid::grid_origin_y), c.want_origin_y) << c.what;
        EXPECT_EQ(h.ram.r16(grid::grid_ring_offset), c.want_offset) << c.what;
        EXPECT_EQ(h.ram.r32(grid::terrain_stream_level0), c.want_s0) << c.what;
        EXPECT_EQ(h.ram.r8(flow::auto_scroll_mode) & 0x80, 0) << c.what;
    }
}

TEST(PlayfieldTerrainDeathTest, StreamPastTheProgramRomStops) {
    SyntheticRom rom;
    // The 0x00 announces a base word whose high byte is the last ROM byte, so its low byte would
    // come from 0x100000.
    rom.put8(0x0FFFFE, 0x00).put8(0x0FFFFF, 0x12);
    auto run = [&] {
        RoutineHarness h(rom, false);
        uint32_t p = 0xFFC000, s0 = 0x0FFFFE, s1 = s1_at;
        decode_terrain_row(p, s0, s1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(3),
                "the program read data where it has none, at 100000");
}

} // namespace
