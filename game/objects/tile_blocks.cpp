// Tile blocks: rectangles of ROM tile words copied into, or erased from, two tilemaps at once,
// wrapping within the 32 x 32 tile RAM.
#include "game/objects/objects.h"
#include "game/routine.h"

using rt::charge;
using namespace services;

namespace {

// Walks the block's w x h offsets; `draw` copies the source words, else writes zeros. A row
// length or row count of 0 makes an empty block.
void walk_block(uint32_t d0, uint32_t a1, uint32_t a2, uint32_t& a3, bool draw) {
    uint32_t record = rt::data32(tile_block_table + uint32_t(int32_t(int16_t(d0))));
    charge(12 + 18); // lea tile_block_table,a3; movea.l 0(a3,d0.w),a3
    uint32_t w = rt::data8(record);
    uint32_t h = rt::data8(record + 1);
    uint32_t source = rt::data32(record + 2);
    uint16_t start = rt::data16(record + 6);
    a3 = (record + 8) & 0xFFFFFF;
    // moveq #0,d1; move.b (a3)+,d1; subq.w #1,d1 (and the same for the rows into d2)
    charge(2 * (4 + 8 + 4));
    if (draw)
        charge(12 + 8); // movea.l (a3)+,a4; move.w (a3)+,d3
    else
        charge(8 + 8); // addq.l #4,a3; move.w (a3)+,d3
    charge(4); // tst.w d1
    bool empty = bmi_s(int16_t(w - 1) < 0); // bmi.s: a row length of 0
    if (!empty) {
        charge(4); // tst.w d2
        empty = bmi_s(int16_t(h - 1) < 0); // bmi.s: a row count of 0
    }
    if (empty) {
        cycle_charge_return();
        return;
    }
    uint32_t row_start = start;
    uint32_t source_row = 0;
    uint32_t rows = h - 1;
    for (;;) {
        uint32_t offset = row_start;
        uint32_t column = 0;
        charge(4 + 4); // move.w d3,d4; moveq #0,d5
        uint32_t columns = w - 1;
        for (;;) {
            if (draw) {
                bus_write16(word_indexed(a1, offset), rt::data16(source + source_row + column));
                charge(24); // move.w 0(a4,d5.w),0(a1,d4.w)
                bus_write16(word_indexed(a2, offset), rt::data16(source + source_row + column));
                charge(24); // move.w 0(a4,d5.w),0(a2,d4.w)
            } else {
                bus_write16(word_indexed(a1, offset), 0);
                charge(14); // move.w dn,0(a1,d4.w): a register holding 0
                bus_write16(word_indexed(a2, offset), 0);
                charge(14); // move.w dn,0(a2,d4.w)
            }
            column += 2;
            offset = ((offset + 2) & 0x3F) | (offset & 0x7C0);
            // move.w d4,d6; addq.w #2,d4; andi.w #$3F,d4; andi.w #$7C0,d6; or.w d6,d4;
            // addq.w #2,d5
            charge(4 + 4 + 8 + 8 + 4 + 4);
            if (!charge_dbcc(columns)) break;
        }
        row_start = (row_start + 64) & 0x7FE;
        source_row += 32;
        charge(8 + 8 + 8); // addi.w #64,d3; andi.w #$7FE,d3; lea 32(a4),a4
        if (!charge_dbcc(rows)) break;
    }
    cycle_charge_return();
}

} // namespace

void draw_tile_block(uint32_t d0, uint32_t a1, uint32_t a2, uint32_t& a3) {
    walk_block(d0, a1, a2, a3, true);
}

void erase_tile_block(uint32_t d0, uint32_t a1, uint32_t a2, uint32_t& a3) {
    walk_block(d0, a1, a2, a3, false);
}

void draw_tile_block_pf1(uint32_t d0, uint32_t& a3) {
    charge(12 + 12); // lea layer2_tilemap,a1; lea layer2_tilemap,a2
    charge_bra();
    draw_tile_block(d0, layer2_tilemap, layer2_tilemap, a3);
}

void draw_tile_block_pf2(uint32_t d0, uint32_t& a3) {
    charge(12 + 12); // lea layer3_tilemap,a1; lea layer4_tilemap,a2
    charge_bra();
    draw_tile_block(d0, layer3_tilemap, layer4_tilemap, a3);
}

void erase_tile_block_pf1(uint32_t d0, uint32_t& a3) {
    charge(12 + 12); // lea layer2_tilemap,a1; lea layer2_tilemap,a2
    charge_bra();
    erase_tile_block(d0, layer2_tilemap, layer2_tilemap, a3);
}
