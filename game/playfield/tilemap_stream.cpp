// Tilemap streaming: the background maps of layer 2 and of the back pair 3+4, kept filled
// around their scroll positions one 32-tile strip at a time.
#include "game/playfield/local.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"

namespace {

// 32 tiles 16 pixels apart along one axis.
void strip(uint32_t map, uint32_t dest1, uint32_t dest2, bool column,
           rt::Imm16 fixed_delta) {
    ram_write8(tilemap_stream::strip_tile_count, 32);
    cycle_charge_plain(20); // move.b #32,strip_tile_count
    uint16_t sy = ram_read16(tilemap_stream::stream_y), sx = ram_read16(tilemap_stream::stream_x);
    uint16_t fixed = uint16_t((column ? sy : sx) + fixed_delta.value);
    uint16_t running = uint16_t((column ? sx : sy) - 128);
    // move.w stream_y,d0; addi.w #delta,d0; move.w stream_x,d1; subi.w #128,d1 (x and y
    // swapped for a row)
    cycle_charge_plain(16 + 8 + 16 + 8);
    for (;;) {
        charge_bsr_w();
        if (column)
            draw_map_tile(fixed, running, map, dest1, dest2);
        else
            draw_map_tile(running, fixed, map, dest1, dest2);
        running = uint16_t(running + 16);
        cycle_charge_plain(8); // addi.w #16,d1
        uint8_t left = uint8_t(ram_read8(tilemap_stream::strip_tile_count) - 1);
        ram_write8(tilemap_stream::strip_tile_count, left);
        cycle_charge_plain(20); // subq.b #1,count
        if (!bne_s(left != 0)) break;
    }
    cycle_charge_return();
}

void stream_layer(uint32_t map_ptr, uint32_t streamed_y, uint32_t streamed_x, uint32_t dest1,
                  uint32_t dest2) {
    uint32_t map = ram_read32(map_ptr);
    cycle_charge_plain(20 + 12 + 12); // movea.l map,a0; lea dest1,an; lea dest2,an
    ram_write16(tilemap_stream::stream_prev_y, ram_read16(streamed_y));
    ram_write16(tilemap_stream::stream_prev_x, ram_read16(streamed_x));
    cycle_charge_plain(28 + 28); // move.w streamed_y,stream_prev_y; move.w streamed_x,stream_prev_x
    charge_bsr_w();
    stream_changed_strips(map, dest1, dest2);
    ram_write16(streamed_y, ram_read16(tilemap_stream::stream_y));
    ram_write16(streamed_x, ram_read16(tilemap_stream::stream_x));
    cycle_charge_plain(28 + 28); // move.w stream_y,streamed_y; move.w stream_x,streamed_x
    cycle_charge_return();
}

void redraw(rt::Imm8 bit, uint32_t map_y, uint32_t map_x, uint32_t streamed_y,
            uint32_t streamed_x,
            void (*stream)()) {
    cycle_charge_plain(20); // btst #bit,flags
    if (beq_s((ram_read8(tilemap_stream::playfield_scroll_flags) & bit.value) == 0)) {
        cycle_charge_return();
        return;
    }
    ram_write8(tilemap_stream::redraw_strip_count, 32);
    cycle_charge_plain(20); // move.b #32,redraw_strip_count
    for (;;) {
        uint16_t y = ram_read16(map_y);
        ram_write16(tilemap_stream::stream_y, y);
        ram_write16(streamed_y, uint16_t(y + 16));
        uint16_t x = ram_read16(map_x);
        ram_write16(tilemap_stream::stream_x, x);
        ram_write16(streamed_x, x);
        // move.w map_y,d0; move.w d0,stream_y; addi.w #16,d0; move.w d0,streamed_y;
        // move.w map_x,d0; move.w d0,stream_x; move.w d0,streamed_x
        cycle_charge_plain(16 + 16 + 8 + 16 + 16 + 16 + 16);
        charge_bsr_w();
        stream();
        ram_write16(map_y, uint16_t(ram_read16(map_y) - 16));
        cycle_charge_plain(24); // subi.w #16,map_y
        uint8_t left = uint8_t(ram_read8(tilemap_stream::redraw_strip_count) - 1);
        ram_write8(tilemap_stream::redraw_strip_count, left);
        cycle_charge_plain(20); // subq.b #1,redraw_strip_count
        if (!bne_s(left != 0)) break;
    }
    cycle_charge_return();
}

} // namespace

void scroll_playfield_layers() {
    cycle_charge_plain(20); // btst #3,flags
    if (beq_s((ram_read8(tilemap_stream::playfield_scroll_flags) & 0x08) == 0)) {
        cycle_charge_return();
        return;
    }
    cycle_charge_plain(20); // btst #0,flags
    if (!beq_s((ram_read8(tilemap_stream::playfield_scroll_flags) & 0x01) == 0)) {
        ram_write16(tilemap_stream::stream_y, ram_read16(tilemap_stream::layer2_stream_pos));
        ram_write16(tilemap_stream::stream_x, ram_read16(tilemap_stream::layer2_stream_pos + 2));
        // move.w layer2_stream_pos,stream_y; move.w layer2_stream_pos+2,stream_x
        cycle_charge_plain(28 + 28);
        charge_bsr_w();
        stream_playfield_layer_a();
    }
    cycle_charge_plain(20); // btst #1,flags, read again
    if (!beq_s((ram_read8(tilemap_stream::playfield_scroll_flags) & 0x02) == 0)) {
        ram_write16(tilemap_stream::stream_y, ram_read16(tilemap_stream::layer34_stream_pos));
        ram_write16(tilemap_stream::stream_x, ram_read16(tilemap_stream::layer34_stream_pos + 2));
        // move.w layer34_stream_pos,stream_y; move.w layer34_stream_pos+2,stream_x
        cycle_charge_plain(28 + 28);
        charge_bsr_w();
        stream_playfield_layer_b();
    }
    cycle_charge_return();
}

void redraw_playfield_layer_a() {
    redraw(0x01, tilemap_stream::layer_a_map_y, tilemap_stream::layer_a_map_x,
           tilemap_stream::layer_a_streamed_y, tilemap_stream::layer_a_streamed_x,
           stream_playfield_layer_a);
}

void redraw_playfield_layer_b() {
    redraw(0x02, tilemap_stream::layer_b_map_y, tilemap_stream::layer_b_map_x,
           tilemap_stream::layer_b_streamed_y, tilemap_stream::layer_b_streamed_x,
           stream_playfield_layer_b);
}

void stream_playfield_layer_a() {
    stream_layer(tilemap_stream::bg_map_ptr_a, tilemap_stream::layer_a_streamed_y,
                 tilemap_stream::layer_a_streamed_x, layer2_tilemap, layer2_tilemap);
}

void stream_playfield_layer_b() {
    stream_layer(tilemap_stream::bg_map_ptr_b, tilemap_stream::layer_b_streamed_y,
                 tilemap_stream::layer_b_streamed_x, layer3_tilemap, layer4_tilemap);
}

void stream_changed_strips(uint32_t map, uint32_t dest1, uint32_t dest2) {
    uint16_t now = ram_read16(tilemap_stream::stream_y) & 0xFFF0;
    uint16_t prev = ram_read16(tilemap_stream::stream_prev_y) & 0xFFF0;
    // move.w stream_y,d0; andi.w #$FFF0,d0; move.w stream_prev_y,d1; andi.w #$FFF0,d1;
    // cmp.w d0,d1
    cycle_charge_plain(16 + 8 + 16 + 8 + 4);
    if (!beq_s(now == prev)) {
        uint16_t d = uint16_t(prev - now);
        cycle_charge_plain(4); // sub.w d0,d1
        charge_bsr_w();
        if (bpl_s(rt::tst_w(d))) // bpl.s
            draw_column_strip_low(map, dest1, dest2);
        else
            draw_column_strip_high(map, dest1, dest2);
    }
    now = ram_read16(tilemap_stream::stream_x) & 0xFFF0;
    prev = ram_read16(tilemap_stream::stream_prev_x) & 0xFFF0;
    // move.w stream_x,d0; andi.w #$FFF0,d0; move.w stream_prev_x,d1; andi.w #$FFF0,d1;
    // cmp.w d0,d1
    cycle_charge_plain(16 + 8 + 16 + 8 + 4);
    if (!beq_s(now == prev)) {
        uint16_t d = uint16_t(prev - now);
        cycle_charge_plain(4); // sub.w d0,d1
        charge_bsr_w();
        if (bpl_s(rt::tst_w(d))) // bpl.s
            draw_row_strip_low(map, dest1, dest2);
        else
            draw_row_strip_high(map, dest1, dest2);
    }
    cycle_charge_return();
}

void draw_column_strip_low(uint32_t map, uint32_t dest1, uint32_t dest2) {
    strip(map, dest1, dest2, true, -128);
}
void draw_column_strip_high(uint32_t map, uint32_t dest1, uint32_t dest2) {
    strip(map, dest1, dest2, true, 368);
}
void draw_row_strip_low(uint32_t map, uint32_t dest1, uint32_t dest2) {
    strip(map, dest1, dest2, false, -128);
}
void draw_row_strip_high(uint32_t map, uint32_t dest1, uint32_t dest2) {
    strip(map, dest1, dest2, false, 368);
}

void draw_map_tile(uint32_t y, uint32_t x, uint32_t map, uint32_t dest1, uint32_t dest2) {
    uint16_t yw = uint16_t(y), xw = uint16_t(x);
    uint16_t entry =
        uint16_t((uint16_t(int16_t(xw) >> 8) << 6) + (uint16_t(int16_t(yw) >> 8) << 2));
    // move.w d1,d2; asr.w #8,d2; lsl.w #6,d2; move.w d0,d3; asr.w #8,d3; lsl.w #2,d3;
    // add.w d3,d2; (y in d0, x in d1, the map in a0, the destinations in a1 and a2)
    cycle_charge_plain(4 + 22 + 18 + 4 + 22 + 10 + 4);
    uint32_t at = map + sign_extend16(entry);
    uint32_t block = uint32_t(m68k_data_read16(at)) << 16;
    block |= m68k_data_read16(at + 2);
    cycle_charge_plain(18); // move.l 0(a0,d2.w),d4
    uint32_t tile = block + ((xw >> 4) & 15) * 32 + ((yw >> 4) & 15) * 2;
    // move.w d1,d2; lsr.w #4,d2; andi.w #15,d2; lsl.w #5,d2; move.w d0,d3; lsr.w #3,d3;
    // andi.w #$1E,d3; add.w d3,d2; movea.l d4,a3; adda.w d2,a3
    cycle_charge_plain(4 + 14 + 8 + 16 + 4 + 12 + 8 + 4 + 4 + 8);
    uint32_t offset = ((xw >> 4) & 31) * 64 + ((yw >> 4) & 31) * 2 + ((yw >> 9) & 1) * 0x800;
    // move.w d1,d2; lsr.w #4,d2; andi.w #31,d2; lsl.w #6,d2; move.w d0,d3; lsr.w #3,d3;
    // andi.w #$3E,d3; add.w d3,d2; move.w d0,d3; andi.w #$200,d3; lsl.w #2,d3; add.w d3,d2
    cycle_charge_plain(4 + 14 + 8 + 18 + 4 + 12 + 8 + 4 + 4 + 8 + 10 + 4);
    m68k_write16(dest1 + offset, m68k_data_read16(tile));
    cycle_charge_plain(18); // move.w (a3),0(a1,d2.w)
    m68k_write16(dest2 + offset, m68k_data_read16(tile));
    cycle_charge_plain(18); // move.w (a3),0(a2,d2.w)
    cycle_charge_return();
}
