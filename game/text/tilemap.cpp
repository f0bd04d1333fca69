// The text layer's tile-level routines: blocks filled with one tile word, blocks copied from a
// run of words, tile lists laid down one row per word, and the sixteen-tile frame. Every cell
// is written whole through the bus; the cursor only moves where a tile list is laid.
#include "game/routine.h"
#include "game/text/text.h"

using namespace rt;
using namespace text;

uint32_t text_cursor_cell() {
    uint32_t a = text_tilemap;
    uint16_t row = ram_read16(text_cursor_row);
    a += sign_extend16(uint16_t(row << 7));
    uint16_t col = ram_read16(text_cursor_col);
    a += sign_extend16(uint16_t(col + col));
    // lea $200000,a0; move.w row,d3; lsl.w #7,d3; adda.w d3,a0; move.w col,d3; add.w d3,d3;
    // adda.w d3,a0
    charge(12 + 16 + 20 + 8 + 16 + 4 + 8);
    return a & 0xFFFFFF;
}

void text_fill_rect(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t& a0) {
    do {
        uint32_t a1 = a0;
        uint32_t d3 = d1;
        charge(4 + 4); // movea.l a0,a1; move.w d1,d3
        do {
            write16(a1, uint16_t(d2));
            a1 += 2;
            charge(8); // move.w d2,(a1)+
        } while (charge_dbcc(d3));
        a0 += 128;
        charge(8); // lea 128(a0),a0
    } while (charge_dbcc(d0));
    cycle_charge_return();
}

void text_fill_at_cursor(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t& a0) {
    a0 = text_cursor_cell();
    charge_bra();
    text_fill_rect(d0, d1, d2, a0);
}

void text_copy_block(uint32_t d0, uint32_t d1, uint32_t a0, uint32_t a1) {
    uint16_t source = 0, row = 0;
    charge(4 + 4); // moveq #0,d2; moveq #0,d3
    do {
        uint32_t d4 = d1;
        uint16_t cell = row;
        charge(4 + 4); // move.w d1,d4; move.w d3,d5
        do {
            write16(a1 + sign_extend16(cell), read16(a0 + sign_extend16(source)));
            source = uint16_t(source + 2);
            cell = uint16_t(cell + 2);
            charge(24 + 4 + 4); // move.w 0(a0,d2.w),0(a1,d5.w); addq.w #2,d2; addq.w #2,d5
        } while (charge_dbcc(d4));
        row = uint16_t(row + 128);
        charge(8); // addi.w #128,d3
    } while (charge_dbcc(d0));
    cycle_charge_return();
}

void text_copy_block_at_cursor(uint32_t d0, uint32_t d1, uint32_t a0) {
    uint32_t a1 = text_cursor_cell();
    charge_bra();
    text_copy_block(d0, d1, a0, a1);
}

void text_put_tiles(uint32_t& a0, uint32_t& a1) {
    for (;;) {
        write16(a1, read16(a0));
        a0 += 2;
        charge(12); // move.w (a0)+,(a1)
        a1 += 128;
        charge(8); // lea 128(a1),a1
        ram_write16(text_cursor_row, uint16_t(ram_read16(text_cursor_row) + 1));
        charge(20); // addq.w #1,abs
        uint8_t end = uint8_t(read16(a0));
        charge(12); // tst.b 1(a0)
        if (!bne_s(end != 0)) break;
    }
    cycle_charge_return();
}

void text_put_tiles_at_cursor(uint32_t& a0, uint32_t& a1) {
    a1 = text_cursor_cell();
    charge_bra();
    text_put_tiles(a0, a1);
}

namespace {

// One cell.
void put_cell(uint32_t& a1, rt::Imm16 tile) {
    write16(a1, tile.value);
    a1 += 2;
    charge(12); // move.w #imm,(a1)+
}

// The far side's cell of a row.
void put_far(uint32_t a1, uint16_t offset, rt::Imm16 tile) {
    write16(a1 + offset, tile.value);
    charge(16); // move.w #imm,d16(a1)
}

// A run of n cells of one tile (n of 0 writes none).
void put_run(uint32_t& a1, uint16_t count, rt::Imm16 tile) {
    uint32_t d = uint16_t(count - 1);
    charge(4); // move.w d4,d7
    if (ble_s(int16_t(count) <= 0)) return;
    do put_cell(a1, tile);
    while (charge_dbcc(d));
}

} // namespace

void text_draw_frame(uint32_t d0, uint32_t d1) {
    uint32_t row = text_cursor_cell();
    uint16_t h = uint16_t(d0), w = uint16_t(d1);
    uint16_t far = uint16_t(w + w); // the offset of column k + w
    charge(4 + 4); // move.w d1,d2; add.w d2,d2
    // The inner counts less one, in d4 and d5.
    uint16_t inner_columns = uint16_t(w - 3), inner_rows = uint16_t(h - 3);
    charge(4 + 4 + 4 + 4); // move.w d1,d4; subq.w #4,d4; move.w d0,d5; subq.w #4,d5

    // First row: the frame's left side.
    uint32_t a1 = row;
    charge(4); // movea.l a0,a1
    put_cell(a1, 0xC38A);
    put_cell(a1, 0xC389);
    put_run(a1, inner_columns, 0xC387);
    put_cell(a1, 0xC382);
    put_cell(a1, 0xC380);
    row += 128;
    charge(8); // lea 128(a0),a0

    put_far(row, 0, 0xC38B);
    put_far(row, far, 0xC381);
    row += 128;
    charge(8); // lea 128(a0),a0

    uint32_t d = uint16_t(inner_rows - 1);
    charge(4); // move.w d5,d7
    if (!ble_s(int16_t(inner_rows) <= 0)) {
        do {
            put_far(row, 0, 0xC38C);
            put_far(row, far, 0xC383);
            row += 128;
            charge(8); // lea 128(a0),a0
        } while (charge_dbcc(d));
    }

    put_far(row, 0, 0xC38E);
    put_far(row, far, 0xC384);
    row += 128;
    charge(8); // lea 128(a0),a0

    // Last row: the frame's right side.
    a1 = row;
    charge(4); // movea.l a0,a1
    put_cell(a1, 0xC38F);
    put_cell(a1, 0xC38D);
    put_run(a1, inner_columns, 0xC388);
    put_cell(a1, 0xC386);
    put_cell(a1, 0xC385);
    cycle_charge_return();
}
