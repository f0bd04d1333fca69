// The collision-grid overlay of 0x05BFFC: the HUD jobs held at every update, the map printed in
// 2 of every 16 frames, a digit for a cell with a non-zero low nibble and the empty-cell tiles
// otherwise, one text column per probe row.
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "tests/game/types/t05887a/fixture.h"

using namespace family_05887a_test;

namespace {

constexpr uint32_t table = 0x05C010;
constexpr uint16_t empty_tile = 0x0077;

struct Overlay {
    FamilyRom rom = family_rom();
    Overlay() {
        rom.state(table, 8, 0x05C0DC);
        rom.rom.put32(0x006256 + 12, 0x00636A); // selector 12: one digit
        for (uint32_t d = 0; d < 16; ++d) rom.rom.put16(0x006266 + 2 * d, uint16_t(0x0100 + d));
        rom.rom.put16(0x05C182, empty_tile).put16(0x05C184, 0);
    }
};

uint16_t text_cell(uint32_t row, uint32_t column) {
    return bus_read16(0x200000 + 128 * row + 2 * column);
}
void run() { row_scroll_object_05BFFC_update(object); }

// A printing frame maps the 32 x 40 cells of the view onto text rows 0-31 of columns 0-39.
TEST(GridOverlay05BFFC, PrintsTheLowNibbleOfEveryCellInView) {
    Overlay o;
    FamilyTest t(o.rom);
    put_object(object, 8);
    clear_grid();
    t.h.ram.w16(camera::camera_x, 0);
    t.h.ram.w16(camera::camera_y, 0);
    t.h.ram.w16(core::vblank_count, 0x0011);
    put_cell(4, 4, 0x0003);
    put_cell(12, 4, 0xFFF0);
    put_cell(4 + 8 * 31, 4 + 8 * 39, 0x000A);
    run();
    EXPECT_EQ(text_cell(0, 0), 0x3103);
    EXPECT_EQ(text_cell(1, 0), empty_tile);
    EXPECT_EQ(text_cell(2, 0), empty_tile);
    EXPECT_EQ(text_cell(31, 39), 0x310A);
    EXPECT_EQ(text_cell(30, 39), empty_tile);
    EXPECT_EQ(text_cell(0, 40), 0);
    EXPECT_EQ(t.h.ram.r16(text::text_cursor_row), 0);
    EXPECT_EQ(t.h.ram.r16(text::text_cursor_col), 40);
    EXPECT_EQ(t.h.ram.r16(object + slot::x), 4);
    EXPECT_EQ(t.h.ram.r16(object + slot::y), 324);
    EXPECT_EQ(t.h.ram.r16(core::hud_jobs_hold), 0xFFFF);
}

// Outside the grid window a probe reads no cell: the first one prints empty, a later one
// repeats the cell before it.
TEST(GridOverlay05BFFC, ProbesOutsideTheWindowRepeatTheCellBefore) {
    Overlay o;
    FamilyTest t(o.rom);
    put_object(object, 8);
    clear_grid();
    t.h.ram.w16(grid::grid_origin_x, 8); // x 4 lies left of the window
    t.h.ram.w16(camera::camera_x, 0);
    t.h.ram.w16(camera::camera_y, 0);
    t.h.ram.w16(core::vblank_count, 0);
    put_cell(4 + 8 * 31, 4, 0x0005);
    run();
    EXPECT_EQ(text_cell(0, 0), empty_tile);
    EXPECT_EQ(text_cell(31, 0), 0x3105);
    EXPECT_EQ(text_cell(0, 1), 0x3105);
    EXPECT_EQ(text_cell(1, 1), empty_tile);
}

// In the other frames only the HUD jobs are held; the probe and the cursor stay.
TEST(GridOverlay05BFFC, OtherFramesOnlyHoldTheHudJobs) {
    for (uint16_t frame : {0x0002, 0x0004, 0x0008, 0x000F}) {
        Overlay o;
        FamilyTest t(o.rom);
        put_object(object, 8, 0, 77, 88);
        clear_grid();
        t.h.ram.w16(text::text_cursor_col, 9);
        t.h.ram.w16(core::vblank_count, frame);
        run();
        EXPECT_EQ(t.h.ram.r16(core::hud_jobs_hold), 0xFFFF) << frame;
        EXPECT_EQ(t.h.ram.r16(text::text_cursor_col), 9) << frame;
        EXPECT_EQ(t.h.ram.r16(object + slot::x), 77);
        EXPECT_EQ(t.h.ram.r16(object + slot::y), 88);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 8);
    }
}

// A cell with a non-zero low nibble prints its digit and jumps with bra.s past the empty
// cell's tiles. Two printing frames differ in the first probe's cell alone (0x0003 or 0), so
// in its arms alone, each print timed alone on a board set up the same (the cursor at row 0,
// column 0). The digit: beq.s not taken 8; move.l d0,bcd_print_value_b 20; moveq #12,d0 4;
// move.w #$3000,d1 8; jsr text_print_bcd_b 20; bra.s 10. The empty cell: beq.s taken 10;
// move.l a0,-(sp) 12; lea list,a0 12; movea.l (sp)+,a0 12; jsr text_put_tiles_at_cursor 20.
TEST(GridOverlay05BFFC, ADigitJumpsPastTheEmptyCellsTiles) {
    Overlay o;
    auto board = [](FamilyTest& t, uint16_t first) {
        put_object(object, 8);
        clear_grid();
        t.h.ram.w16(camera::camera_x, 0);
        t.h.ram.w16(camera::camera_y, 0);
        t.h.ram.w16(core::vblank_count, 0x0010);
        put_cell(4, 4, first);
        t.h.ram.w16(text::text_cursor_row, 0);
        t.h.ram.w16(text::text_cursor_col, 0);
    };
    uint64_t digit_alone = 0, tiles_alone = 0;
    {
        FamilyTest t(o.rom);
        board(t, 0x0003);
        ram_write32(text::bcd_print_value_b, 3);
        t.h.mark();
        text_print_bcd_b(0x3000, 12);
        digit_alone = t.h.cycles();
    }
    {
        FamilyTest t(o.rom);
        board(t, 0);
        uint32_t a0 = 0x05C182, a1 = 0;
        t.h.mark();
        text_put_tiles_at_cursor(a0, a1);
        tiles_alone = t.h.cycles();
    }
    uint64_t frames[2] = {};
    const uint16_t cells[2] = {0x0003, 0};
    for (int i = 0; i < 2; ++i) {
        FamilyTest t(o.rom);
        board(t, cells[i]);
        t.h.mark();
        run();
        frames[i] = t.h.cycles();
        EXPECT_EQ(text_cell(0, 0), i == 0 ? 0x3103 : empty_tile);
    }
    EXPECT_EQ(frames[0] + (10 + 12 + 12 + 12 + 20) + tiles_alone,
              frames[1] + (8 + 20 + 4 + 8 + 20 + 10) + digit_alone);
}

} // namespace
