/*
 * Drives the object and player movement routines on a RAM image and checks where each slot ends
 * up, the cell word it records and the result handed back. A case sets the ring offset and window
 * origin, fills one slot with position, velocity and flags, plants words in the grid cells its
 * look-ahead points will hit, then calls the routine. Slot positions are 16.16 world coordinates,
 * while cells are addressed by window coordinates, so the origin links the two. One test counts
 * cycles rather than positions, for probe points that fall outside the 512 by 512 window.
 */
#include <gtest/gtest.h>

#include "game/objects/object_slot.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

namespace {

// Nonzero and different per axis, so a routine that forgets to subtract the origin, or mixes up
// the axes, probes the wrong place.
constexpr uint16_t ox = 0x1000, oy = 0x2000;

// Ring offset 0 puts the window's first row at the start of the ring, 0xFFC000. cell_of assumes
// exactly this layout and does not follow a shifted ring.
void grid_at(const RoutineHarness& h) {
    h.ram.w16(grid::grid_ring_offset, 0);
    h.ram.w16(grid::grid_origin_x, ox);
    h.ram.w16(grid::grid_origin_y, oy);
}
// The level-0 word of the cell that holds window point (x, y).
uint32_t cell_of(uint16_t x, uint16_t y) {
    // Cells are 8 units wide, counted from 1, so 1 to 8 share a column. A cell takes 4 bytes and a
    // row of 64 takes 256. For (108, 100) the column is 107 >> 3 = 13 and the row 99 >> 3 = 12,
    // giving 0xFFCC34.
    return 0xFFC000 + 256 * ((y - 1) >> 3) + 4 * ((x - 1) >> 3);
}

// One slot moved once by a frame routine. The first fields are the setup; moves, mode_word and
// result are what must be found afterwards.
struct Case {
    const char* what;
    uint32_t slot;
    bool frame_b; // moved by move_objects_b, else by move_objects_a
    uint8_t flags;
    uint16_t window_x; // start position in the window; velocity (8, 0)
    uint16_t cell;     // word of the probed cell
    // Value passed in by reference. It shows through when no cell is read, and for group 3 outside
    // the window it even decides whether the object is blocked.
    uint32_t start_result;
    int moves; // velocities applied
    // Expected word in the slot afterwards; 0xEEEE means the routine did not write it.
    uint16_t mode_word;
    uint32_t result;
};

TEST(PlayfieldMovement, PassRules) {
    const uint8_t P = slot_flag::probe_grid;
    // Two rows use the last slot of a group: 0xFED160 + 0x60 * 24 is 0xFEDA60, where group 2
    // starts, and 0xFF1360 + 0x60 * 20 is 0xFF1AE0, where group 9 starts. A walk that stops one
    // slot early fails there. In the outside rows an extra velocity is applied: from 504 the probe
    // is at 512 and the object ends at 520. Group 3 takes the low nibble of the old word instead,
    // so 0x12 leaves 2 and gets just one move, while 0x10 leaves 0 and gets two.
    const Case cases[] = {
        {"no probe", 0xFEC740, false, 0, 100, 0x0003, 7, 1, 0xEEEE, 7},
        {"group 0 not stopped", 0xFEC740, false, P, 100, 0x0003, 0, 1, 0xEEEE, 3},
        {"group 0 records bit 5", 0xFEC740, false, P, 100, 0x0023, 0, 1, 0x0023, 0x23},
        {"group 0 outside: two moves", 0xFEC740, false, P, 504, 0x0003, 9, 2, 0xEEEE, 9},
        {"group 0 probe at 511 inside", 0xFEC740, false, P, 503, 0x0023, 0, 1, 0x0023, 0x23},
        {"group 3 blocked", 0xFEE360, false, P, 100, 0x0003, 0, 0, 0x0003, 3},
        {"group 3 bits 4-7 pass", 0xFEE360, false, P, 100, 0x00F0, 0, 1, 0x00F0, 0},
        {"group 1 free", 0xFED160 + 0x60 * 23, false, P, 100, 0x1230, 5, 1, 0x1230, 0},
        {"group 3 outside, old word blocks", 0xFEE360, false, P, 505, 0, 0x12, 1, 0x0012, 2},
        {"group 3 outside, old word free", 0xFEE360, false, P, 505, 0, 0x10, 2, 0x0010, 0},
        {"group 2 low nibble passes", 0xFEDA60, true, P, 100, 0x0003, 0, 1, 0xEEEE, 3},
        {"group 2 bit 7 stops", 0xFEDA60, true, P, 100, 0x0080, 0, 0, 0x0080, 0x80},
        {"group 4 blocked", 0xFEEF60, true, P, 100, 0x0005, 0, 0, 0x0005, 5},
        {"group 5 surface moves", 0xFEF560, true, P, 100, 0x0013, 0, 1, 0x0013, 0x13},
        {"group 5 blocked", 0xFEF560, true, P, 100, 0x0023, 0, 0, 0x0023, 3},
        {"group 6", 0xFEFB60, true, P, 100, 0x0001, 0, 0, 0x0001, 1},
        {"group 8", 0xFF1360 + 0x60 * 19, true, P, 100, 0x0000, 0, 1, 0x0000, 0},
        {"group 9", 0xFF1AE0, true, P, 100, 0x0002, 0, 0, 0x0002, 2},
        {"group 7 never, frame a", 0xFF0760, false, 0, 100, 0, 0, 0, 0xEEEE, 0},
        {"group 7 never, frame b", 0xFF0760, true, 0, 100, 0, 0, 0, 0xEEEE, 0},
        {"group 2 not in frame a", 0xFEDA60, false, 0, 100, 0, 0, 0, 0xEEEE, 0},
        {"group 0 not in frame b", 0xFEC740, true, 0, 100, 0, 0, 0, 0xEEEE, 0},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        grid_at(h);
        // A nonzero handler marks the slot as live; with 0 the walk would pass over it and every
        // row would expect no move.
        h.ram.w16(c.slot + slot::handler_id, 0x20);
        h.ram.w8(c.slot + slot::flags, c.flags);
        h.ram.w32(c.slot + slot::x, uint32_t(ox + c.window_x) << 16);
        h.ram.w32(c.slot + slot::y, uint32_t(oy + 100) << 16);
        h.ram.w32(c.slot + slot::vel_x, 0x00080000);
        h.ram.w16(c.slot + slot::mode_word, 0xEEEE);
        // A probe at 512 or beyond has no cell. For 513 cell_of would run into the first column of
        // the next row and plant a word that has nothing to do with the case.
        if (c.window_x + 8 < 512) h.ram.w16(cell_of(c.window_x + 8, 100), c.cell);
        uint32_t result = c.start_result;
        if (c.frame_b)
            move_objects_b(result);
        else
            move_objects_a(result);
        // The whole long is compared, so a stray change in the fraction fails too.
        EXPECT_EQ(h.ram.r32(c.slot + slot::x), uint32_t(ox + c.window_x + 8 * c.moves) << 16)
            << c.what;
        EXPECT_EQ(h.ram.r32(c.slot + slot::y), uint32_t(oy + 100) << 16) << c.what;
        EXPECT_EQ(h.ram.r16(c.slot + slot::mode_word), c.mode_word) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST(PlayfieldMovement, FreeSlotsAndCellTypesOfBlockedObjects) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    grid_at(h);
    // Neighbouring slots of group 3, 0x60 apart: the free one comes first, so the walk has to step
    // over it and still reach the live one.
    const uint32_t a = 0xFEE360, b = a + 0x60;
    h.ram.w8(a + slot::flags, slot_flag::probe_grid); // free: never moved
    h.ram.w32(a + slot::vel_x, 0x00080000);
    h.ram.w16(b + slot::handler_id, 0x20);
    h.ram.w8(b + slot::flags, slot_flag::probe_grid);
    h.ram.w32(b + slot::x, uint32_t(ox + 100) << 16);
    h.ram.w32(b + slot::y, uint32_t(oy + 100) << 16);
    h.ram.w32(b + slot::vel_x, 0x00080000);
    h.ram.w16(cell_of(108, 100), 0x1003); // blocked, and to level 1
    uint32_t result = 0;
    move_objects_a(result);
    EXPECT_EQ(h.ram.r32(a + slot::x), 0u);
    EXPECT_EQ(h.ram.r32(b + slot::x), uint32_t(ox + 100) << 16);
    // The high digit of 0x1003 switches the level even though the low nibble 3 refused the move,
    // so the cell type takes effect for a blocked object as well.
    EXPECT_EQ(h.ram.r8(b + slot::flags), slot_flag::probe_grid | slot_flag::grid_level);
    EXPECT_EQ(result, 3u);
}

TEST(PlayfieldMovement, ProbeOffsetsAndCentre) {
    // step_xy moves the look-ahead point of the generic probe; group 0's probe ignores it
    for (bool centre : {false, true}) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        // The origin and the grid base are passed as arguments here, so the grid variables in RAM
        // need no setup.
        const uint32_t s = 0xFEC740;
        h.ram.w32(s + slot::x, uint32_t(ox + 100) << 16);
        h.ram.w32(s + slot::y, uint32_t(oy + 100) << 16);
        // With velocity (0, 2) the plain look-ahead point is (100, 102). Adding the signed step
        // bytes, x first and then y, moves it to (84, 118), which lies in a different cell, so the
        // word returned tells which point was read.
        h.ram.w32(s + slot::vel_y, 0x00020000);
        h.ram.w8(s + slot::step_xy, 0xF0);     // -16
        h.ram.w8(s + slot::step_xy + 1, 0x10); // +16
        h.ram.w16(cell_of(84, 118), 0x0041);
        h.ram.w16(cell_of(100, 102), 0x0042);
        uint32_t result = 0;
        if (centre)
            move_object_probe_centre(ox, oy, s, 0xFFC000, result);
        else
            move_object_probe_grid(ox, oy, s, 0xFFC000, result);
        EXPECT_EQ(result, centre ? 0x42u : 0x41u);
        EXPECT_EQ(h.ram.r32(s + slot::y), uint32_t(oy + 100) << 16); // not moved by the probe
    }
}

// A probe point outside the window costs only the tests that run, then the move: move.l
// 8(a0),d2 16, add.l $28(a0),d2 18, swap d2 4 and the same for y; the grid probe's offsets
// move.b $1C(a0),d4 12, ext.w d4 4, add.w d4,d2 4 per axis; sub.w dn,dn 4 per axis; cmpi.w
// #512,dn 8 and its bcc.s (10 taken, 8 not) per axis tested; bsr.w 18 to apply_velocity
// (move.l 16, add.l 24 per axis, rts 16); the rts 16. An x outside ends before y is tested.
TEST(PlayfieldMovement, AProbeOutsideTheWindowCostsOnlyTheTestsThatRun) {
    // The parts come to 76, 40 and 114 cycles. The rows therefore expect 232 for x outside, 248
    // for y outside, where both axes get tested, and 272 for the grid probe with its offsets.
    constexpr uint64_t next = 2 * (16 + 18 + 4);
    constexpr uint64_t offsets = 2 * (12 + 4 + 4);
    constexpr uint64_t moved = 18 + 2 * (16 + 24) + 16;
    struct Case {
        bool centre;
        uint16_t x, y; // window position; no velocity
        uint64_t cycles;
    };
    const Case cases[] = {
        {true, 600, 100, next + 2 * 4 + 8 + 10 + moved + 16},
        {true, 100, 600, next + 2 * 4 + 8 + 8 + 8 + 10 + moved + 16},
        {false, 600, 100, next + offsets + 2 * 4 + 8 + 10 + moved + 16},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        const uint32_t s = 0xFEC740;
        h.ram.w32(s + slot::x, uint32_t(ox + c.x) << 16);
        h.ram.w32(s + slot::y, uint32_t(oy + c.y) << 16);
        uint32_t result = 0x1234;
        // Counting starts here, after the slot is set up, so the count covers the call.
        h.mark();
        if (c.centre)
            move_object_probe_centre(ox, oy, s, 0xFFC000, result);
        else
            move_object_probe_grid(ox, oy, s, 0xFFC000, result);
        // No cell was read, so the caller's value has to come back unchanged.
        EXPECT_EQ(result, 0x1234u) << c.x << "," << c.y;
        EXPECT_EQ(h.cycles(), c.cycles) << c.centre << " " << c.x << "," << c.y;
    }
}

// One call of move_player_on_grid. Unlike the object cases, four cells are planted, because the
// player may probe the axes separately and the second probe depends on whether the first one let
// it move.
struct PlayerCase {
    const char* what;
    // With probing on, hit class 3 takes the single probe at the diagonal target and 0 takes the
    // probes per axis.
    uint8_t flags, hit_class;
    uint32_t vel_x, vel_y;
    uint16_t cell_xy, cell_x_only, cell_y_only, cell_here; // words at the probe points
    // Velocities applied on each axis, 0 or 1; the check multiplies them by 8.
    int moved_x, moved_y;
    uint16_t mode_word;
};

TEST(PlayfieldMovement, PlayerPaths) {
    // The two paths judge words differently: 0x00E0 and 0x0013 pass the single probe, while 0x0040
    // and 0x0010 stop an axis. In the sliding row x meets 0x0040 and stays at 100, so y probes
    // (100, 108), moves, and 0x0700 is recorded. In the last row x moves first, so y probes (108,
    // 108), is stopped by 0x0010, and the recorded word is the 0 of the cell the player stands on.
    const uint8_t P = slot_flag::probe_grid;
    // player at window (100, 100); velocity 8 on an axis; cells: (108,108), (108,100),
    // (100,108) and (100,100); the per-axis probes read the cell the player ends on as well
    const PlayerCase cases[] = {
        {"no probing walks through", 0, 0, 0x80000, 0x80000, 0x0003, 0x0003, 0x0003, 0, 1, 1,
         0x0003},
        {"single probe free", P, 3, 0x80000, 0x80000, 0x0000, 0x0003, 0x0003, 0, 1, 1, 0x0000},
        {"single probe bits 5-7 pass", P, 3, 0x80000, 0x80000, 0x00E0, 0x0003, 0x0003, 0, 1, 1,
         0x00E0},
        {"single probe surface", P, 3, 0x80000, 0x80000, 0x0013, 0x0003, 0x0003, 0, 1, 1, 0x0013},
        {"single probe blocked", P, 3, 0x80000, 0x80000, 0x0001, 0, 0, 0, 0, 0, 0x0001},
        {"per axis slides along a wall", P, 0, 0x80000, 0x80000, 0x0000, 0x0040, 0x0700, 0, 0, 1,
         0x0700},
        {"per axis both free", P, 0, 0x80000, 0x80000, 0x0900, 0x0000, 0x0001, 0, 1, 1, 0x0900},
        {"per axis y blocked after x", P, 0, 0x80000, 0x80000, 0x0010, 0x0000, 0x0000, 0x0000, 1, 0,
         0x0000},
    };
    for (const PlayerCase& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        grid_at(h);
        const uint32_t s = 0xFEC620;
        h.ram.w8(s + slot::flags, c.flags);
        h.ram.w8(s + slot::hit_class, c.hit_class);
        h.ram.w32(s + slot::x, uint32_t(ox + 100) << 16);
        h.ram.w32(s + slot::y, uint32_t(oy + 100) << 16);
        h.ram.w32(s + slot::vel_x, c.vel_x);
        h.ram.w32(s + slot::vel_y, c.vel_y);
        h.ram.w16(s + slot::mode_word, 0xEEEE);
        h.ram.w16(cell_of(108, 108), c.cell_xy);
        h.ram.w16(cell_of(108, 100), c.cell_x_only);
        h.ram.w16(cell_of(100, 108), c.cell_y_only);
        h.ram.w16(cell_of(100, 100), c.cell_here);
        move_player_on_grid(s);
        EXPECT_EQ(h.ram.r32(s + slot::x), uint32_t(ox + 100 + 8 * c.moved_x) << 16) << c.what;
        EXPECT_EQ(h.ram.r32(s + slot::y), uint32_t(oy + 100 + 8 * c.moved_y) << 16) << c.what;
        // Recorded even when probing is off: the first row walks onto 0x0003 and still stores it.
        EXPECT_EQ(h.ram.r16(s + slot::mode_word), c.mode_word) << c.what;
    }
}

TEST(PlayfieldMovement, PlayerProbeBelowTheRingBlocks) {
    SyntheticRom rom;
    RoutineHarness h(rom, false);
    grid_at(h);
    // As a signed word this is -0x800, eight rows before the ring start. The probe at y 24 is in
    // row 23 >> 3 = 2, so its address 0xFFBA00 lies below 0xFFC000. Rows 0 to 7, up to y 64, have
    // no cell.
    h.ram.w16(grid::grid_ring_offset, 0xF800); // right after a build
    const uint32_t s = 0xFEC620;
    // Both probe paths must treat the gap alike. The slot is written afresh on each pass because
    // the RAM is shared between them.
    for (uint8_t hit_class : {uint8_t(3), uint8_t(0)}) {
        h.ram.w8(s + slot::flags, slot_flag::probe_grid);
        h.ram.w8(s + slot::hit_class, hit_class);
        h.ram.w32(s + slot::x, uint32_t(ox + 100) << 16);
        h.ram.w32(s + slot::y, uint32_t(oy + 20) << 16);
        h.ram.w32(s + slot::vel_y, 0x00040000);
        move_player_on_grid(s);
        EXPECT_EQ(h.ram.r32(s + slot::y), uint32_t(oy + 20) << 16);
        // A point below the ring reads as word 1, which both paths take as blocking.
        EXPECT_EQ(h.ram.r16(s + slot::mode_word), 1);
    }
}

} // namespace
