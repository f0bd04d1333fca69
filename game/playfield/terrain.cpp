// The collision grid ring and the terrain builder: two run-length streams in ROM, one per
// level word, decoded a strip of cells at a time.
#include "game/routine.h"
#include "game/flow/flow.h"
#include "game/playfield/local.h"
#include "game/playfield/playfield.h"

namespace {

constexpr uint32_t terrain_map_table = 0x0B0098;
constexpr uint32_t terrain_map_table_alt = 0x0B0000;

enum class Stride { row, column_left, column_right };

uint8_t stream_byte(uint32_t p) {
    return *m68k_data_pointer(p);
}

void decode_strip(Stride stride, uint32_t& p, uint32_t& s0, uint32_t& s1) {
    uint32_t base0 = 0, base1 = 0, count0 = 1, count1 = 1, value0 = 0, value1 = 0;
    cycle_charge_plain(4 + 4 + 4 + 4); // moveq #0,d0; moveq #0,d1; moveq #1,d4; moveq #1,d5
    cycle_charge_plain(4 + 4);         // moveq #0,d2; moveq #0,d6
    for (;;) {
        count0 = (count0 & 0xFFFF0000u) | uint16_t(count0 - 1);
        cycle_charge_plain(4); // subq.w #1,d4
        if (!bne_s(uint16_t(count0) != 0)) {
            uint32_t nibble = 0;
            charge_bsr_s();
            read_terrain_run_level0(base0, count0, value0, nibble, s0);
            cycle_charge_plain(8); // cmpi.b #15,d3
            if (!bne_s(uint8_t(nibble) != 15)) break;
        }
        count1 = (count1 & 0xFFFF0000u) | uint16_t(count1 - 1);
        cycle_charge_plain(4); // subq.w #1,d5
        if (!bne_s(uint16_t(count1) != 0)) {
            charge_bsr_s();
            read_terrain_run_level1(base1, count1, value1, s1);
        }
        m68k_write16(p, uint16_t(value0));
        cycle_charge_plain(8); // move.w d0,(a0)
        m68k_write16(p + 2, uint16_t(value1));
        cycle_charge_plain(12); // move.w d1,2(a0)
        if (stride == Stride::row) {
            p += 4;
            cycle_charge_plain(8 + 6); // addq.l #4,a0; cmpa.l an,a0
            if (!bcs_s(p < 0xFFFFFF)) {
                p = 0xFFC000;
                cycle_charge_plain(12); // lea collision_grid,a0
            }
        } else {
            p += 0x100;
            cycle_charge_plain(8 + 6); // lea $100(a0),a0; cmpa.l an,a0
            if (!bls_s(p <= 0xFFFFFE)) {
                p = 0xFFC000 + (p & 0xFF);
                cycle_charge_plain(16); // suba.l #$4000,a0
            }
        }
        charge_bra();
    }
    if (stride == Stride::column_left) {
        cycle_charge_plain(4 + 4); // move.w a0,d6; tst.b d6: the low byte of the pointer
        if (bne_s((p & 0xFF) != 0)) { // bne.s
            p -= 4;
            cycle_charge_plain(8); // subq.l #4,a0
        } else {
            p |= 0xFC;
            cycle_charge_plain(8); // lea $FC(a0),a0
            charge_bra();
        }
    } else if (stride == Stride::column_right) {
        p += 4;
        cycle_charge_plain(8);     // addq.l #4,a0
        cycle_charge_plain(4 + 4); // move.w a0,d6; tst.b d6
        if (!bne_s((p & 0xFF) != 0)) {
            p = (p & 0xFFFF0000u) | uint16_t(p - 0x100);
            cycle_charge_plain(8); // lea $FF00(a0),a0 (back a ring row)
        }
    }
    cycle_charge_return();
}

// The table entry of the current step into the two stream pointers.
void load_streams(uint32_t table) {
    uint32_t entry = table + sign_extend16(uint16_t(ram_read16(grid::terrain_step) * 2));
    cycle_charge_plain(16 + 4 + 12); // move.w step,d0; add.w d0,d0; lea table,a0
    cycle_charge_plain(8);           // adda.w d0,a0
    ram_write32(grid::terrain_stream_level0, m68k_data_read32(entry));
    cycle_charge_plain(28); // move.l (a0)+,terrain_stream_level0
    ram_write32(grid::terrain_stream_level1, m68k_data_read32(entry + 4));
    cycle_charge_plain(28); // move.l (a0),terrain_stream_level1
}

// One strip of the given kind at grid_write_ptr, the pointers stored back.
void decode_at_write_ptr(void (*decode)(uint32_t&, uint32_t&, uint32_t&)) {
    uint32_t p = ram_read32(grid::grid_write_ptr);
    uint32_t s0 = ram_read32(grid::terrain_stream_level0);
    uint32_t s1 = ram_read32(grid::terrain_stream_level1);
    // movea.l grid_write_ptr,a0; movea.l terrain_stream_level0,a1;
    // movea.l terrain_stream_level1,a2
    cycle_charge_plain(20 + 20 + 20);
    charge_bsr_w();
    decode(p, s0, s1);
    ram_write32(grid::grid_write_ptr, p);
    ram_write32(grid::terrain_stream_level0, s0);
    ram_write32(grid::terrain_stream_level1, s1);
    // move.l a0,grid_write_ptr; move.l a1,terrain_stream_level0; move.l a2,terrain_stream_level1
    cycle_charge_plain(20 + 20 + 20);
}

// Moves the origin word by the camera step; true when it crossed an 8-pixel line.
bool origin_crossed(uint32_t origin, uint32_t step) {
    uint16_t old = ram_read16(origin);
    uint16_t now = uint16_t(old + ram_read16(step));
    ram_write16(origin, now);
    // move.w origin,d0; move.w d0,d1; add.w step,d0; move.w d0,origin; eor.w d0,d1;
    // andi.w #$FFF8,d1
    cycle_charge_plain(16 + 4 + 16 + 16 + 4 + 8);
    return !beq_s((now & 0xFFF8) == (old & 0xFFF8));
}

} // namespace

void read_terrain_run_level0(uint32_t& base, uint32_t& count, uint32_t& value, uint32_t& nibble,
                             uint32_t& stream) {
    for (;;) {
        uint8_t code = stream_byte(stream);
        cycle_charge_plain(8); // move.b (a1),d3
        if (!beq_s(code == 0)) {
            stream += 1;
            count = (count & 0xFFFF0000u) | uint16_t(code >> 4);
            nibble = (nibble & 0xFFFFFF00u) | (code & 0x0F);
            value = (value & 0xFFFF0000u) | uint16_t(base | (code & 0x0F));
            // clr.w d4; move.b d3,d4; lsr.b #4,d4; andi.b #$F,d3; move.w d2,d0; or.b d3,d0;
            // addq.l #1,a1
            cycle_charge_plain(4 + 4 + 14 + 8 + 4 + 4 + 8);
            break;
        }
        base =
            (base & 0xFFFF0000u) | uint16_t(stream_byte(stream + 1) << 8 | stream_byte(stream + 2));
        stream += 3;
        // move.b 1(a1),d2; lsl.w #8,d2; move.b 2(a1),d2; addq.l #3,a1
        cycle_charge_plain(12 + 22 + 12 + 8);
        charge_bra();
    }
    cycle_charge_return();
}

void read_terrain_run_level1(uint32_t& base, uint32_t& count, uint32_t& value, uint32_t& stream) {
    for (;;) {
        uint8_t code = stream_byte(stream);
        cycle_charge_plain(8); // move.b (a2),d3
        if (!beq_s(code == 0)) {
            stream += 1;
            count = (count & 0xFFFF0000u) | uint16_t(code >> 4);
            value = (value & 0xFFFF0000u) | uint16_t(base | (code & 0x0F));
            // clr.w d5; move.b d3,d5; lsr.b #4,d5; andi.b #$F,d3; move.w d6,d1; or.b d3,d1;
            // addq.l #1,a2
            cycle_charge_plain(4 + 4 + 14 + 8 + 4 + 4 + 8);
            break;
        }
        base =
            (base & 0xFFFF0000u) | uint16_t(stream_byte(stream + 1) << 8 | stream_byte(stream + 2));
        stream += 3;
        // move.b 1(a2),d6; lsl.w #8,d6; move.b 2(a2),d6; addq.l #3,a2
        cycle_charge_plain(12 + 22 + 12 + 8);
        charge_bra();
    }
    cycle_charge_return();
}

void decode_terrain_row(uint32_t& p, uint32_t& s0, uint32_t& s1) {
    decode_strip(Stride::row, p, s0, s1);
}
void decode_terrain_column_left(uint32_t& p, uint32_t& s0, uint32_t& s1) {
    decode_strip(Stride::column_left, p, s0, s1);
}
void decode_terrain_column_right(uint32_t& p, uint32_t& s0, uint32_t& s1) {
    decode_strip(Stride::column_right, p, s0, s1);
}

void build_terrain_grid() {
    load_streams(terrain_map_table);
    uint32_t p = grid::collision_grid;
    uint32_t s0 = ram_read32(grid::terrain_stream_level0);
    uint32_t s1 = ram_read32(grid::terrain_stream_level1);
    // lea ring,a0; movea.l level0,an; movea.l level1,an; moveq #55,d7
    cycle_charge_plain(12 + 20 + 20 + 4);
    uint32_t counter = 55;
    do {
        charge_bsr_w();
        decode_terrain_row(p, s0, s1);
    } while (charge_dbcc(counter));
    ram_write32(grid::grid_write_ptr, p);
    ram_write32(grid::terrain_stream_level0, s0);
    ram_write32(grid::terrain_stream_level1, s1);
    // move.l a0,grid_write_ptr; move.l a1,terrain_stream_level0; move.l a2,terrain_stream_level1
    cycle_charge_plain(20 + 20 + 20);
    ram_write16(grid::grid_ring_offset, 0xF800);
    cycle_charge_plain(20); // move.w #$F800,grid_ring_offset
    ram_write8(flow::auto_scroll_mode, uint8_t(ram_read8(flow::auto_scroll_mode) & 0x7F));
    cycle_charge_plain(24); // bclr #7,auto_scroll_mode
    cycle_charge_return();
}

void stream_terrain_step() {
    uint8_t mode = ram_read8(flow::auto_scroll_mode);
    ram_write8(flow::auto_scroll_mode, uint8_t(mode & 0x7F));
    cycle_charge_plain(24); // bclr #7,auto_scroll_mode
    if (!beq_s(rt::btst_flag(mode & 0x80))) {
        ram_write16(grid::terrain_step, uint16_t(ram_read16(grid::terrain_step) + 4));
        cycle_charge_plain(20); // addq.w #4,terrain_step
        cycle_charge_plain(16); // tst.w terrain_stream_alt
        const uint16_t alt = ram_read16(grid::terrain_stream_alt);
        // beq.s: the alternative table's load, laid out first, ends with a bra.s past the other
        if (!beq_s(rt::tst_w(alt))) {
            load_streams(terrain_map_table_alt);
            charge_bra();
        } else {
            load_streams(terrain_map_table);
        }
    }
    uint16_t step = ram_read16(grid::terrain_step);
    cycle_charge_plain(16 + 16); // move.w terrain_step,d0; tst.w terrain_stream_alt
    const uint16_t alt = ram_read16(grid::terrain_stream_alt);
    int32_t index = int32_t(int16_t(step));
    if (!beq_s(rt::tst_w(alt))) { // beq.s
        index -= 76;
        cycle_charge_plain(8); // subi.w #76,d0
    }
    cycle_charge_plain(12 + 14); // lea table,a0; jmp 0(a0,d0.w)
    if ((step & 3) != 0 || index < 0 || index > 18 * 4) {
        cycle_charge_return();
        return;
    }
    charge_bra(); // the table slot's branch
    switch (index / 4) {
    case 2:
    case 7:
    case 12:
        stream_terrain_column_left();
        break;
    case 5:
        stream_terrain_column_right();
        break;
    default:
        stream_terrain_row();
        break;
    }
}

void stream_terrain_row() {
    if (origin_crossed(grid::grid_origin_y, camera::camera_step_y)) {
        decode_at_write_ptr(decode_terrain_row);
        uint16_t off = uint16_t(ram_read16(grid::grid_ring_offset) + 0x100);
        cycle_charge_plain(16 + 8 + 8); // move.w offset,d0; addi.w #$100,d0; cmpi.w #$4000,d0
        if (!blt_s(rt::lt_w(off, 0x4000))) {
            off &= 0x3FFF;
            cycle_charge_plain(8); // andi.w #$3FFF,d0
        }
        ram_write16(grid::grid_ring_offset, off);
        cycle_charge_plain(16); // move.w d0,grid_ring_offset
    }
    cycle_charge_return();
}

void stream_terrain_column_left() {
    if (origin_crossed(grid::grid_origin_x, camera::camera_step_x)) {
        decode_at_write_ptr(decode_terrain_column_left);
        uint16_t off = ram_read16(grid::grid_ring_offset);
        cycle_charge_plain(16); // tst.b grid_ring_offset+1
        if (bne_s((off & 0xFF) != 0)) { // bne.s
            ram_write16(grid::grid_ring_offset, uint16_t(off - 4));
            cycle_charge_plain(20); // subq.w #4,grid_ring_offset
        } else {
            ram_write16(grid::grid_ring_offset, uint16_t((off & 0xFF00) | 0xFC));
            cycle_charge_plain(20); // move.b #$FC,grid_ring_offset+1
            charge_bra();
        }
    }
    cycle_charge_return();
}

void stream_terrain_column_right() {
    if (origin_crossed(grid::grid_origin_x, camera::camera_step_x)) {
        decode_at_write_ptr(decode_terrain_column_right);
        uint16_t off = ram_read16(grid::grid_ring_offset);
        cycle_charge_plain(16 + 8); // move.w grid_ring_offset,d0; cmpi.b #$FC,d0
        if (!bne_s((off & 0xFF) != 0xFC)) {
            off = uint16_t(off & 0xFF00);
            cycle_charge_plain(4); // clr.b d0
            charge_bra();
        } else {
            off = uint16_t(off + 4);
            cycle_charge_plain(4); // addq.w #4,d0
        }
        ram_write16(grid::grid_ring_offset, off);
        cycle_charge_plain(16); // move.w d0,grid_ring_offset
    }
    cycle_charge_return();
}
