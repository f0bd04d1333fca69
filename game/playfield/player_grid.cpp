// Movement of one object (the players) by its velocity against the collision grid.
#include "game/playfield/local.h"
#include "game/playfield/playfield.h"

namespace {

uint16_t column_offset_asr(uint32_t rel_x) {
    return uint16_t(int16_t(uint16_t((rel_x - 1) & 0xFFF8)) >> 1);
}
uint16_t row_offset(uint32_t rel_y) {
    return uint16_t(((rel_y - 1) & 0xFFF8) << 5);
}

// The cell type under the object's whole position taken, and its result word kept in
// mode_word.
void take_cell_under(uint32_t origin_x, uint32_t origin_y, uint32_t s, uint32_t ring_base) {
    uint32_t rel_x = uint16_t(playfield_steps::whole(m68k_read32(s + slot::x)) - origin_x);
    uint32_t rel_y = uint16_t(playfield_steps::whole(m68k_read32(s + slot::y)) - origin_y);
    // move.l 8(a0),d0; swap d0; sub.w d4,d0 (and the same for y into d1)
    cycle_charge_plain(2 * (16 + 4 + 4));
    uint32_t result = 0;
    charge_bsr_w();
    grid_probe_cell(rel_x, rel_y, origin_x, origin_y, s, ring_base, result);
    m68k_write16(s + slot::mode_word, uint16_t(result));
    cycle_charge_plain(12); // move.w d0,$1E(a0)
}

// One axis of the per-axis path: the probe point moved by the axis velocity alone; the axis
// moves by its whole velocity when the cell's low byte is 0.
void move_axis(uint32_t s, uint32_t field, uint32_t velocity_field, uint32_t origin_x,
               uint32_t origin_y, uint32_t step_x, uint32_t step_y, uint32_t ring_base) {
    uint32_t v = m68k_read32(s + velocity_field);
    cycle_charge_plain(16); // move.l velocity(a0),d2
    if (beq_s(v == 0)) return;
    bool along_x = field == slot::x;
    uint32_t x = m68k_read32(s + slot::x) + (along_x ? v : 0);
    uint32_t y = m68k_read32(s + slot::y) + (along_x ? 0 : v);
    uint32_t rel_x = uint16_t(playfield_steps::whole(x) + step_x - origin_x);
    uint32_t rel_y = uint16_t(playfield_steps::whole(y) + step_y - origin_y);
    // move.l position(a0),d0; add.l d2,d0; move.l d0,d6; swap d0; move.b step(a0),d3;
    // ext.w d3; add.w d3,d0; sub.w d4,d0 (the moving axis)
    cycle_charge_plain(16 + 8 + 4 + 4 + 12 + 4 + 4 + 4);
    // move.w position(a0),d1; move.b step(a0),d3; ext.w d3; add.w d3,d1; sub.w d5,d1 (the
    // other axis)
    cycle_charge_plain(12 + 12 + 4 + 4 + 4);
    uint32_t cell = 0;
    charge_bsr_w();
    grid_peek_cell(rel_x, rel_y, s, ring_base, cell);
    cycle_charge_plain(4); // tst.b d0
    if (beq_s((cell & 0xFF) == 0)) {
        m68k_write32(s + field, along_x ? x : y);
        cycle_charge_plain(16); // move.l d6,position(a0)
    }
}

} // namespace

void grid_peek_cell(uint32_t rel_x, uint32_t rel_y, uint32_t s, uint32_t ring_base,
                    uint32_t& cell) {
    uint16_t column = uint16_t((uint16_t(rel_x - 1) >> 3) << 2);
    uint16_t row = row_offset(rel_y);
    // subq.w #1,d0; lsr.w #3,d0; lsl.w #2,d0; subq.w #1,d1; andi.w #$FFF8,d1; lsl.w #5,d1
    cycle_charge_plain(4 + 12 + 10 + 4 + 8 + 16);
    uint32_t address = ring_base + sign_extend16(uint16_t(column + row));
    cycle_charge_plain(4 + 12); // add.w d1,d0; lea 0(a4,d0.w),a1
    bool outside = false;
    cell = (cell & 0xFFFF0000u) | playfield_steps::ring_word(address, s, outside);
    cycle_charge_return();
}

void move_player_on_grid(uint32_t s) {
    uint32_t ring_base = 0xFFC000 + sign_extend16(ram_read16(grid::grid_ring_offset));
    uint32_t origin_x = ram_read16(grid::grid_origin_x);
    uint32_t origin_y = ram_read16(grid::grid_origin_y);
    // lea collision_grid,a4; move.w grid_ring_offset,d0; adda.w d0,a4;
    // move.w grid_origin_x,d4; move.w grid_origin_y,d5
    cycle_charge_plain(12 + 16 + 8 + 16 + 16);
    m68k_write16(s + slot::mode_word, 0);
    cycle_charge_plain(16); // clr.w $1E(a0)
    uint8_t flags = m68k_read8(s + slot::flags);
    uint32_t step_x = sign_extend8(m68k_read8(s + slot::step_xy));
    uint32_t step_y = sign_extend8(m68k_read8(s + slot::step_xy + 1));
    cycle_charge_plain(16); // btst #6,$24(a0)

    if (!bne_s((flags & slot_flag::probe_grid) != 0)) { // no probing
        charge_bsr_w();
        apply_velocity(s);
        take_cell_under(origin_x, origin_y, s, ring_base);
        cycle_charge_return();
        return;
    }

    cycle_charge_plain(16);                                           // cmpi.b #3,6(a0)
    if (!bne_s(m68k_read8(s + slot::hit_class) != 3)) { // one look-ahead probe
        uint32_t nx = m68k_read32(s + slot::x) + m68k_read32(s + slot::vel_x);
        uint32_t ny = m68k_read32(s + slot::y) + m68k_read32(s + slot::vel_y);
        // move.l 8(a0),d6; add.l $28(a0),d6; move.l d6,d0; swap d0 (and the same for y into
        // d7 and d1)
        cycle_charge_plain(2 * (16 + 18 + 4 + 4));
        uint32_t rel_x = uint16_t(playfield_steps::whole(nx) + step_x - origin_x);
        uint32_t rel_y = uint16_t(playfield_steps::whole(ny) + step_y - origin_y);
        // move.b $1C(a0),d2; ext.w d2; add.w d2,d0; sub.w d4,d0 (and the same for y)
        cycle_charge_plain(2 * (12 + 4 + 4 + 4));
        uint16_t offset = uint16_t(column_offset_asr(rel_x) + row_offset(rel_y));
        // subq.w #1,d0; andi.w #$FFF8,d0; asr.w #1,d0; subq.w #1,d1; andi.w #$FFF8,d1;
        // lsl.w #5,d1; add.w d1,d0
        cycle_charge_plain(4 + 8 + 8 + 4 + 8 + 16 + 4);
        uint32_t address = ring_base + offset; // the sum taken unsigned
        cycle_charge_plain(4 + 4 + 12); // moveq #0,d2; move.w d0,d2; lea 0(a4,d2.l),a1
        bool outside = false;
        uint16_t word = playfield_steps::ring_word(address, s, outside);
        m68k_write16(s + slot::mode_word, word);
        cycle_charge_plain(12); // move.w d0,$1E(a0)
        uint8_t b = uint8_t(word);
        // An empty cell, a cell of bit 4 and one whose low four bits are 0 let the object move;
        // each test branches to the move, the last one past it.
        bool moves = true;
        cycle_charge_plain(4); // tst.b d0
        if (!beq_s(b == 0)) {
            cycle_charge_plain(10); // btst #4,d0
            if (!bne_s((b & 0x10) != 0)) {
                cycle_charge_plain(8); // andi.b #$0F,d0
                moves = !bne_s((b & 0x0F) != 0);
            }
        }
        if (moves) {
            m68k_write32(s + slot::x, nx);
            m68k_write32(s + slot::y, ny);
            cycle_charge_plain(16 + 16); // move.l d6,8(a0); move.l d7,$C(a0)
            cycle_charge_plain(10);      // btst #4,d0
            if (!beq_s((b & 0x10) == 0)) {
                charge_bsr_w();
                apply_zone_surface(s);
            }
        }
        uint32_t cell = word;
        cycle_charge_plain(12); // move.w $1E(a0),d0
        charge_bsr_w();
        apply_cell_type(origin_x, origin_y, s, ring_base, cell);
        cycle_charge_return();
        return;
    }

    // per axis: each axis moves by its whole velocity or not at all
    move_axis(s, slot::x, slot::vel_x, origin_x, origin_y, step_x, step_y, ring_base);
    move_axis(s, slot::y, slot::vel_y, origin_x, origin_y, step_x, step_y, ring_base);
    take_cell_under(origin_x, origin_y, s, ring_base);
    cycle_charge_return();
}
