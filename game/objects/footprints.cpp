// Collision-grid footprints: solid objects mark the cells they cover in the grid ring and clear
// them again from the cell stored at stamp time.
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"

using rt::charge;
using namespace services;

namespace {

constexpr uint32_t type_footprint_words = 0x01025A; // object_type_table + 0x0C

// The first cell of a stamp at the object's position plus (dx, dy); stores its ring offset in
// +0x04. False when the footprint lies above the grid window.
bool first_cell(uint32_t a0, uint16_t dx, uint16_t dy, uint32_t& cell) {
    uint32_t base =
        grid::collision_grid + uint32_t(int32_t(int16_t(ram_read16(grid::grid_ring_offset))));
    charge(12 + 16 + 8); // lea grid,a1; move.w ring_offset,d1; adda.w d1,a1
    charge(16);          // btst #7,$24(a0)
    if (!beq_s(rt::btst_flag(rt::read8(a0 + slot::flags) & 0x80))) {
        base += 2;
        charge(8); // addq.l #2,a1
    }
    uint16_t x = uint16_t(rt::read16(a0 + slot::x) + dx);
    uint16_t y = uint16_t(rt::read16(a0 + slot::y) + dy);
    uint16_t oy = ram_read16(grid::grid_origin_y);
    // move.w 8(a0),d2; add.w dn,d2; move.w $C(a0),d3; add.w dn,d3; cmp.w grid_origin_y,d3
    charge(12 + 4 + 12 + 4 + 16);
    if (bcs_s(y < oy)) return false;
    uint16_t row = uint16_t(((uint16_t(y - oy - 1)) & 0xFFF8) << 5);
    uint16_t column =
        uint16_t(int16_t(uint16_t(x - ram_read16(grid::grid_origin_x) - 1)) >> 1) & 0xFFFC;
    uint32_t sum = uint16_t(row + column);
    // sub.w grid_origin_y,d3; subq.w #1,d3; andi.w #$FFF8,d3; lsl.w #5,d3;
    // sub.w grid_origin_x,d2; subq.w #1,d2; asr.w #1,d2; andi.w #$FFFC,d2; add.w d2,d3;
    // moveq #0,d0; move.w d3,d0
    charge(16 + 4 + 8 + 16 + 16 + 4 + 8 + 8 + 4 + 4 + 4);
    cell = base + sum;
    charge(8 + 14); // adda.l d0,a1; cmpa.l #$1000000,a1
    if (!bcs_s(cell < 0x1000000)) {
        cell -= 0x4000;
        charge(16); // suba.l #$4000,a1
    }
    rt::write16(a0 + slot::grid_cell, uint16_t(cell & 0x3FFF));
    charge(4 + 8 + 12); // move.w an,d0; andi.w #$3FFF,d0; move.w d0,4(a0)
    return true;
}

uint32_t next_row(uint32_t row) {
    row += 0x100;
    charge(8 + 14); // lea $100(a1),a1; cmpa.l #$FFFFFF,a1; bls.s
    if (!bls_s(row <= 0xFFFFFF)) {
        row -= 0x4000;
        charge(16); // suba.l #$4000,a1
    }
    return row;
}

// Walks rows + 1 ring rows of columns + 1 cells from `row`, 4 bytes apart within a row.
template <typename Cell>
void walk_cells(uint32_t row, uint32_t columns, uint32_t rows, Cell cell) {
    uint32_t outer = rows;
    for (;;) {
        uint32_t inner = columns;
        uint32_t at = row;
        charge(4 + 4); // move.w d4,d5; movea.l a1,a3
        for (;;) {
            cell(at);
            at += 4;
            charge(8); // addq.l #4,a3
            if (!charge_dbcc(inner)) break;
        }
        row = next_row(row);
        if (!charge_dbcc(outer)) break;
    }
}

// The stored first cell of a clear.
uint32_t stored_cell(uint32_t a0) {
    charge(12 + 12 + 8); // lea grid,a1; move.w 4(a0),d0; adda.w d0,a1
    return grid::collision_grid + uint32_t(int32_t(int16_t(rt::read16(a0 + slot::grid_cell))));
}

uint16_t footprint_of_type(uint32_t a0) {
    int16_t index = int16_t(uint16_t(rt::read16(a0 + slot::handler_id) * 4));
    // move.w (a0),d0; add.w d0,d0; add.w d0,d0; lea type_footprint_words,a1;
    // move.w 0(a1,d0.w),d0
    charge(8 + 4 + 4 + 12 + 14);
    return rt::data16(type_footprint_words + uint32_t(int32_t(index)));
}

} // namespace

void grid_stamp_footprint(uint32_t d0, uint32_t a0) {
    uint32_t record = footprint_table + uint32_t(int32_t(int16_t(d0)));
    charge(12 + 8); // lea table,a2; adda.w d0,a2
    uint32_t cell = 0;
    uint16_t dx = rt::data16(record), dy = rt::data16(record + 2);
    charge(8 + 12); // move.w (a2),d0; move.w 2(a2),d1
    if (!first_cell(a0, dx, dy, cell)) {
        cycle_charge_return();
        return;
    }
    uint32_t columns = rt::data16(record + 4), rows = rt::data16(record + 6);
    uint8_t mask = uint8_t(rt::data16(record + 8));
    uint32_t bytes = rt::data32(record + 0x0C);
    // move.w 4(a2),d4; move.w 6(a2),d3; move.w 8(a2),d7; movea.l $C(a2),a4
    charge(12 + 12 + 12 + 16);
    walk_cells(cell, columns, rows, [&](uint32_t at) {
        uint8_t d = rt::data8(bytes);
        bytes = (bytes + 1) & 0xFFFFFF;
        charge(8 + 12); // move.b (a4)+,d6; tst.b 1(a3)
        if (!bne_s(rt::read8(at + 1) != 0)) {
            rt::write8(at + 1, d);
            charge(12 + 4); // move.b d6,1(a3); tst.b d6
            if (!beq_s(d == 0)) {
                rt::write8(at, uint8_t(rt::read8(at) | mask));
                charge(12); // or.b d7,(a3)
            }
        }
    });
    cycle_charge_return();
}

void grid_clear_footprint(uint32_t d0, uint32_t a0) {
    uint32_t record = footprint_table + uint32_t(int32_t(int16_t(d0)));
    charge(12 + 8); // lea footprint_table,a2; adda.w d0,a2
    uint32_t row = stored_cell(a0);
    uint32_t columns = rt::data16(record + 4), rows = rt::data16(record + 6);
    uint8_t mask = uint8_t(rt::data16(record + 8));
    // move.w 4(a2),d4; move.w 6(a2),d3; move.w 8(a2),d7; move.b d7,d5; not.b d5
    charge(12 + 12 + 12 + 4 + 4);
    walk_cells(row, columns, rows, [&](uint32_t at) {
        uint8_t high = rt::read8(at);
        charge(8 + 4); // move.b (a3),d6; and.b d7,d6
        if (!beq_s((high & mask) == 0)) {
            rt::write8(at + 1, 0);
            rt::write8(at, uint8_t(high & uint8_t(~mask)));
            charge(16 + 12); // clr.b 1(a3); and.b d5,(a3)
        }
    });
    cycle_charge_return();
}

void grid_stamp_shape(uint32_t d0, uint32_t a0) {
    uint32_t record = shape_table + (d0 & 0xFFFF);
    charge(12 + 4 + 4 + 8); // lea shape_table,a2; moveq #0,d1; move.w d0,d1; adda.l d1,a2
    uint32_t cell = 0;
    uint16_t dx = rt::data16(record), dy = rt::data16(record + 2);
    // move.b (a2)+,d0; lsl.w #8,d0; move.b (a2)+,d0 (and the same for dy into d1: the
    // record is read a byte at a time, high byte first)
    charge(2 * (8 + 22 + 8));
    if (!first_cell(a0, dx, dy, cell)) {
        cycle_charge_return();
        return;
    }
    uint32_t columns = rt::data16(record + 4), rows = rt::data16(record + 6);
    uint16_t w = rt::data16(record + 8);
    // move.b (a2)+,d4; lsl.w #8,d4; move.b (a2)+,d4 (and the same for the rows into d3 and
    // the OR word into d7)
    charge(3 * (8 + 22 + 8));
    walk_cells(cell, columns, rows, [&](uint32_t at) {
        rt::write16(at, uint16_t(rt::read16(at) | w));
        charge(12); // or.w d7,(a3)
    });
    cycle_charge_return();
}

void grid_clear_shape(uint32_t d0, uint32_t a0) {
    uint32_t record = shape_table + (d0 & 0xFFFF);
    charge(12 + 4 + 4 + 8); // lea shape_table,a2; moveq #0,d1; move.w d0,d1; adda.l d1,a2
    uint32_t row = stored_cell(a0);
    uint32_t columns = rt::data16(record + 4), rows = rt::data16(record + 6);
    uint16_t w = rt::data16(record + 8);
    charge(12 + 12 + 12 + 4); // move.w 4(a2),d4; move.w 6(a2),d3; move.w 8(a2),d7; not.w d7
    walk_cells(row, columns, rows, [&](uint32_t at) {
        rt::write16(at, uint16_t(rt::read16(at) & uint16_t(~w)));
        charge(12); // and.w d7,(a3)
    });
    cycle_charge_return();
}

void grid_add_object(uint32_t a0) {
    uint16_t offset = footprint_of_type(a0);
    charge_bra();
    grid_stamp_footprint(offset, a0);
}

void grid_remove_object(uint32_t a0) {
    uint16_t offset = footprint_of_type(a0);
    charge_bra();
    grid_clear_footprint(offset, a0);
}
