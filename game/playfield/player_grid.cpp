// Movement of one object (the players) by its velocity against the collision grid.
#include "game/playfield/local.h"
#include "game/playfield/playfield.h"

namespace {

uint16_t column_offset_asr(uint32_t rel_x) {
    return uint16_t(int16_t(uint16_t((rel_x - 1) & 0xFFF8)) >> 1);
}
uint16_t row_offset(uint32_t rel_y) { return uint16_t(((rel_y - 1) & 0xFFF8) << 5); }

// The cell type under the object's whole position taken, and its result word kept in
// mode_word.
void take_cell_under(uint32_t origin_x, uint32_t origin_y, uint32_t s, uint32_t ring_base) {
    uint32_t rel_x = uint16_t(pf::whole(pf::read32(s + slot::x)) - origin_x);
    uint32_t rel_y = uint16_t(pf::whole(pf::read32(s + slot::y)) - origin_y);
    pf::charge(2 * (16 + 4));
    uint32_t result = 0;
    charge_bsr_w();
    grid_probe_cell(rel_x, rel_y, origin_x, origin_y, s, ring_base, result);
    pf::write16(s + slot::mode_word, uint16_t(result));
    pf::charge(12);
}

// One axis of the per-axis path: the probe point moved by the axis velocity alone; the axis
// moves by its whole velocity when the cell's low byte is 0.
void move_axis(uint32_t s, uint32_t field, uint32_t velocity_field, uint32_t origin_x,
               uint32_t origin_y, uint32_t step_x, uint32_t step_y, uint32_t ring_base) {
    uint32_t v = pf::read32(s + velocity_field);
    pf::charge(16 + 4);
    if (charge_branch_byte(v == 0)) return;
    bool along_x = field == slot::x;
    uint32_t x = pf::read32(s + slot::x) + (along_x ? v : 0);
    uint32_t y = pf::read32(s + slot::y) + (along_x ? 0 : v);
    uint32_t rel_x = uint16_t(pf::whole(x) + step_x - origin_x);
    uint32_t rel_y = uint16_t(pf::whole(y) + step_y - origin_y);
    pf::charge(2 * (16 + 4 + 4 + 4) + 8);
    uint32_t cell = 0;
    charge_bsr_w();
    grid_peek_cell(rel_x, rel_y, s, ring_base, cell);
    pf::charge(4); // tst.b d0
    if (charge_branch_byte((cell & 0xFF) == 0)) {
        pf::write32(s + field, along_x ? x : y);
        pf::charge(24);
    }
}

} // namespace

void grid_peek_cell(uint32_t rel_x, uint32_t rel_y, uint32_t s, uint32_t ring_base,
                    uint32_t& cell) {
    uint16_t column = uint16_t((uint16_t(rel_x - 1) >> 3) << 2);
    uint16_t row = row_offset(rel_y);
    pf::charge(4 + 12 + 10 + 4 + 8 + 16); // subq, lsr.w #3, lsl.w #2, subq, andi, lsl.w #5
    uint32_t address = ring_base + pf::sext16(uint16_t(column + row));
    pf::charge(4 + 8);
    bool outside = false;
    cell = (cell & 0xFFFF0000u) | pf::ring_word(address, s, outside);
    cycle_charge_return();
}

void move_player_on_grid(uint32_t s) {
    uint32_t ring_base = 0xFFC000 + pf::sext16(ram_read16(grid::grid_ring_offset));
    uint32_t origin_x = ram_read16(grid::grid_origin_x);
    uint32_t origin_y = ram_read16(grid::grid_origin_y);
    pf::charge(12 + 16 + 8 + 16 + 16);
    pf::write16(s + slot::mode_word, 0);
    pf::charge(16); // clr.w $1E(a0)
    uint8_t flags = pf::read8(s + slot::flags);
    uint32_t step_x = pf::sext8(pf::read8(s + slot::step_xy));
    uint32_t step_y = pf::sext8(pf::read8(s + slot::step_xy + 1));
    pf::charge(16); // btst #6,$24(a0)

    if (!charge_branch_byte((flags & slot_flag::probe_grid) != 0)) { // no probing
        charge_bsr_w();
        apply_velocity(s);
        take_cell_under(origin_x, origin_y, s, ring_base);
        cycle_charge_return();
        return;
    }

    pf::charge(12 + 8); // cmpi.b #3,6(a0)
    if (!charge_branch_byte(pf::read8(s + slot::hit_class) != 3)) { // one look-ahead probe
        uint32_t nx = pf::read32(s + slot::x) + pf::read32(s + slot::vel_x);
        uint32_t ny = pf::read32(s + slot::y) + pf::read32(s + slot::vel_y);
        pf::charge(2 * (16 + 18 + 4));
        uint32_t rel_x = uint16_t(pf::whole(nx) + step_x - origin_x);
        uint32_t rel_y = uint16_t(pf::whole(ny) + step_y - origin_y);
        pf::charge(2 * (12 + 4 + 4 + 4));
        uint16_t offset = uint16_t(column_offset_asr(rel_x) + row_offset(rel_y));
        pf::charge(4 + 8 + 8 + 4 + 8 + 16 + 4);
        uint32_t address = ring_base + offset; // the sum taken unsigned
        pf::charge(8);
        bool outside = false;
        uint16_t word = pf::ring_word(address, s, outside);
        pf::write16(s + slot::mode_word, word);
        pf::charge(12);
        uint8_t b = uint8_t(word);
        pf::charge(4 + 10); // tst.b; btst #4
        bool moves = b == 0 || (b & 0x10) != 0 || (b & 0x0F) == 0;
        if (charge_branch_byte(moves)) {
            pf::write32(s + slot::x, nx);
            pf::write32(s + slot::y, ny);
            pf::charge(2 * 16);
            if (b & 0x10) {
                charge_bsr_w();
                apply_zone_surface(s);
            }
        }
        uint32_t cell = word;
        pf::charge(12); // move.w $1E(a0),d0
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
