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
    uint32_t rel_x = uint16_t(pf::whole(m68k_read32(s + slot::x)) - origin_x);
    uint32_t rel_y = uint16_t(pf::whole(m68k_read32(s + slot::y)) - origin_y);
    cycle_charge_plain(2 * (16 + 4));
    uint32_t result = 0;
    charge_bsr_w();
    grid_probe_cell(rel_x, rel_y, origin_x, origin_y, s, ring_base, result);
    m68k_write16(s + slot::mode_word, uint16_t(result));
    cycle_charge_plain(12);
}

// One axis of the per-axis path: the probe point moved by the axis velocity alone; the axis
// moves by its whole velocity when the cell's low byte is 0.
void move_axis(uint32_t s, uint32_t field, uint32_t velocity_field, uint32_t origin_x,
               uint32_t origin_y, uint32_t step_x, uint32_t step_y, uint32_t ring_base) {
    uint32_t v = m68k_read32(s + velocity_field);
    cycle_charge_plain(16 + 4);
    if (charge_branch_byte(v == 0)) return;
    bool along_x = field == slot::x;
    uint32_t x = m68k_read32(s + slot::x) + (along_x ? v : 0);
    uint32_t y = m68k_read32(s + slot::y) + (along_x ? 0 : v);
    uint32_t rel_x = uint16_t(pf::whole(x) + step_x - origin_x);
    uint32_t rel_y = uint16_t(pf::whole(y) + step_y - origin_y);
    cycle_charge_plain(2 * (16 + 4 + 4 + 4) + 8);
    uint32_t cell = 0;
    charge_bsr_w();
    grid_peek_cell(rel_x, rel_y, s, ring_base, cell);
    cycle_charge_plain(4); // tst.b d0
    if (charge_branch_byte((cell & 0xFF) == 0)) {
        m68k_write32(s + field, along_x ? x : y);
        cycle_charge_plain(24);
    }
}

} // namespace

void grid_peek_cell(uint32_t rel_x, uint32_t rel_y, uint32_t s, uint32_t ring_base,
                    uint32_t& cell) {
    uint16_t column = uint16_t((uint16_t(rel_x - 1) >> 3) << 2);
    uint16_t row = row_offset(rel_y);
    cycle_charge_plain(4 + 12 + 10 + 4 + 8 + 16); // subq, lsr.w #3, lsl.w #2, subq, andi, lsl.w #5
    uint32_t address = ring_base + sign_extend16(uint16_t(column + row));
    cycle_charge_plain(4 + 8);
    bool outside = false;
    cell = (cell & 0xFFFF0000u) | pf::ring_word(address, s, outside);
    cycle_charge_return();
}

void move_player_on_grid(uint32_t s) {
    uint32_t ring_base = 0xFFC000 + sign_extend16(ram_read16(grid::grid_ring_offset));
    uint32_t origin_x = ram_read16(grid::grid_origin_x);
    uint32_t origin_y = ram_read16(grid::grid_origin_y);
    cycle_charge_plain(12 + 16 + 8 + 16 + 16);
    m68k_write16(s + slot::mode_word, 0);
    cycle_charge_plain(16); // clr.w $1E(a0)
    uint8_t flags = m68k_read8(s + slot::flags);
    uint32_t step_x = sign_extend8(m68k_read8(s + slot::step_xy));
    uint32_t step_y = sign_extend8(m68k_read8(s + slot::step_xy + 1));
    cycle_charge_plain(16); // btst #6,$24(a0)

    if (!charge_branch_byte((flags & slot_flag::probe_grid) != 0)) { // no probing
        charge_bsr_w();
        apply_velocity(s);
        take_cell_under(origin_x, origin_y, s, ring_base);
        cycle_charge_return();
        return;
    }

    cycle_charge_plain(16);                                           // cmpi.b #3,6(a0)
    if (!charge_branch_byte(m68k_read8(s + slot::hit_class) != 3)) { // one look-ahead probe
        uint32_t nx = m68k_read32(s + slot::x) + m68k_read32(s + slot::vel_x);
        uint32_t ny = m68k_read32(s + slot::y) + m68k_read32(s + slot::vel_y);
        cycle_charge_plain(2 * (16 + 18 + 4));
        uint32_t rel_x = uint16_t(pf::whole(nx) + step_x - origin_x);
        uint32_t rel_y = uint16_t(pf::whole(ny) + step_y - origin_y);
        cycle_charge_plain(2 * (12 + 4 + 4 + 4));
        uint16_t offset = uint16_t(column_offset_asr(rel_x) + row_offset(rel_y));
        cycle_charge_plain(4 + 8 + 8 + 4 + 8 + 16 + 4);
        uint32_t address = ring_base + offset; // the sum taken unsigned
        cycle_charge_plain(8);
        bool outside = false;
        uint16_t word = pf::ring_word(address, s, outside);
        m68k_write16(s + slot::mode_word, word);
        cycle_charge_plain(12);
        uint8_t b = uint8_t(word);
        cycle_charge_plain(4 + 10); // tst.b dn; btst #4,dn
        bool moves = b == 0 || (b & 0x10) != 0 || (b & 0x0F) == 0;
        if (charge_branch_byte(moves)) {
            m68k_write32(s + slot::x, nx);
            m68k_write32(s + slot::y, ny);
            cycle_charge_plain(2 * 16);
            if (b & 0x10) {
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
