// Reading the collision grid: world points to cells, the level word an object sees, and the
// cell types that change an object standing on them.
#include "game/playfield/local.h"
#include "game/playfield/playfield.h"

namespace playfield_steps {

// The level word of the cell at window-relative (rel_x, rel_y) for the object, or 1 when the
// cell address lies outside the ring. Column offsets are formed by an arithmetic shift.
uint16_t grid_cell_word(uint32_t rel_x, uint32_t rel_y, uint32_t s, uint32_t ring_base,
                        bool& outside) {
    uint16_t column = uint16_t(int16_t(uint16_t((rel_x - 1) & 0xFFF8)) >> 1);
    uint16_t row = uint16_t(((rel_y - 1) & 0xFFF8) << 5);
    // subq.w #1,d0; andi.w #$FFF8,d0; asr.w #1,d0; subq.w #1,d1; andi.w #$FFF8,d1; lsl.w #5,d1
    cycle_charge_plain(4 + 8 + 8 + 4 + 8 + 16);
    uint32_t address = ring_base + sign_extend16(uint16_t(column + row));
    cycle_charge_plain(4 + 4 + 8); // add.w d1,d0; ext.l d0; adda.l d0,an
    return ring_word(address, s, outside);
}

// The level word at a cell address of the ring, or 1 when the address lies outside it.
uint16_t ring_word(uint32_t address, uint32_t s, bool& outside) {
    outside = true;
    cycle_charge_plain(14); // cmpa.l #$FFC000,a1
    if (bcs_s(address < 0xFFC000)) return 1;
    cycle_charge_plain(14); // cmpa.l #$1000000,a1
    if (!bcs_s(address < 0x1000000)) {
        address -= 0x4000;
        cycle_charge_plain(8);  // lea $C000(a1),a1
        cycle_charge_plain(14); // cmpa.l #$1000000,a1
        if (bcc_s(address >= 0x1000000)) return 1;
    }
    outside = false;
    cycle_charge_plain(16); // btst #7,$24(a0)
    uint8_t flags = m68k_read8(s + slot::flags);
    const bool level1 = !beq_s(rt::btst_flag(flags & slot_flag::grid_level));
    if (level1) cycle_charge_plain(8); // addq.l #2,a1
    uint16_t word = m68k_read16((address + (level1 ? 2 : 0)) & ~1u);
    cycle_charge_plain(8); // move.w (a1),d0
    return word;
}

} // namespace playfield_steps

namespace {

uint32_t with_word(uint32_t reg, uint16_t word) {
    return (reg & 0xFFFF0000u) | word;
}

// The push of one axis by a constant: addi.l #d,dn on the probe point, addi.l #d,field(a0) on
// the position; an axis the cell does not push has neither.
template <uint32_t d> void charge_push_point() {
    if constexpr (d != 0) cycle_charge_plain(16); // addi.l #d,d0
}
template <uint32_t d> void charge_push_move() {
    if constexpr (d != 0) cycle_charge_plain(32); // addi.l #d,8(a0) (or $C(a0))
}

// A push cell: probe the point the push would reach; move there when it is free.
template <uint32_t dx, uint32_t dy>
void push(uint32_t origin_x, uint32_t origin_y, uint32_t s, uint32_t ring_base, uint32_t& cell) {
    cycle_charge_plain(16); // btst #2,$24(a0)
    if (bne_s((m68k_read8(s + slot::flags) & slot_flag::any_level) != 0)) {
        cycle_charge_return();
        return;
    }
    uint32_t x = m68k_read32(s + slot::x);
    uint32_t y = m68k_read32(s + slot::y);
    uint32_t px = playfield_steps::whole(x + dx) + sign_extend8(m68k_read8(s + slot::step_xy));
    uint32_t py = playfield_steps::whole(y + dy) + sign_extend8(m68k_read8(s + slot::step_xy + 1));
    cycle_charge_plain(16); // move.l 8(a0),d0
    charge_push_point<dx>();
    cycle_charge_plain(4 + 12 + 4 + 4); // swap d0; move.b $1C(a0),d2; ext.w d2; add.w d2,d0
    cycle_charge_plain(16);             // move.l $C(a0),d1
    charge_push_point<dy>();
    cycle_charge_plain(4 + 12 + 4 + 4); // swap d1; move.b $1D(a0),d2; ext.w d2; add.w d2,d1
    charge_bsr_w();
    grid_cell_at_point(px & 0xFFFF, py & 0xFFFF, origin_x, origin_y, s, ring_base, cell);
    cycle_charge_plain(4 + 8); // move.w d0,d2; andi.w #$F,d2
    if (!bne_s((cell & 0xF) != 0)) {
        m68k_write32(s + slot::x, x + dx);
        m68k_write32(s + slot::y, y + dy);
        charge_push_move<dx>();
        charge_push_move<dy>(); // addi.l #dy,$C(a0)
    }
    cycle_charge_return();
}

} // namespace

void grid_probe_cell(uint32_t rel_x, uint32_t rel_y, uint32_t origin_x, uint32_t origin_y,
                     uint32_t s, uint32_t ring_base, uint32_t& result) {
    bool outside = false;
    result =
        with_word(result, playfield_steps::grid_cell_word(rel_x, rel_y, s, ring_base, outside));
    if (!outside) {
        charge_bsr_w();
        apply_cell_type(origin_x, origin_y, s, ring_base, result);
    }
    cycle_charge_return();
}

void apply_cell_type(uint32_t origin_x, uint32_t origin_y, uint32_t s, uint32_t ring_base,
                     uint32_t& cell) {
    uint32_t type = (cell >> 12) & 0xF;
    // move.w d0,d1; rol.w #4,d1; andi.w #$F,d1; add.w d1,d1; jmp table(pc,d1.w)
    cycle_charge_plain(4 + 14 + 8 + 4 + 14);
    charge_bra(); // the table entry's bra.s
    uint8_t flags = m68k_read8(s + slot::flags);
    uint8_t attr = m68k_read8(s + slot::sprite_attr);
    switch (type) {
    case 1:
        m68k_write8(s + slot::flags, uint8_t(flags | 0x80));
        cycle_charge_plain(20); // bset #7,$24(a0)
        break;
    case 2:
        m68k_write8(s + slot::flags, uint8_t(flags & 0x7F));
        cycle_charge_plain(20); // bclr #7,$24(a0)
        break;
    case 3:
        m68k_write8(s + slot::sprite_attr, uint8_t((attr & ~0x40) | 0x20));
        cycle_charge_plain(20 + 20); // bclr #6,$14(a0); bset #5,$14(a0)
        break;
    case 4:
        m68k_write8(s + slot::sprite_attr, uint8_t(attr & ~0x60));
        cycle_charge_plain(20); // andi.b #$9F,$14(a0)
        break;
    case 5:
        m68k_write8(s + slot::sprite_attr, uint8_t((attr | 0x40) & ~0x20));
        cycle_charge_plain(20 + 20); // bset #6,$14(a0); bclr #5,$14(a0)
        break;
    case 6:
        charge_bsr_w();
        cell_push_6(origin_x, origin_y, s, ring_base, cell);
        break;
    case 7:
        charge_bsr_w();
        cell_push_7(origin_x, origin_y, s, ring_base, cell);
        break;
    case 8:
        charge_bsr_w();
        cell_push_8(origin_x, origin_y, s, ring_base, cell);
        break;
    case 9:
        charge_bsr_w();
        cell_push_9(origin_x, origin_y, s, ring_base, cell);
        break;
    default:
        break;
    }
    cycle_charge_return();
}

void cell_push_6(uint32_t origin_x, uint32_t origin_y, uint32_t s, uint32_t ring_base,
                 uint32_t& cell) {
    push<0x8000, uint32_t(-0x4000)>(origin_x, origin_y, s, ring_base, cell);
}
void cell_push_7(uint32_t origin_x, uint32_t origin_y, uint32_t s, uint32_t ring_base,
                 uint32_t& cell) {
    push<0, 0x10000>(origin_x, origin_y, s, ring_base, cell);
}
void cell_push_8(uint32_t origin_x, uint32_t origin_y, uint32_t s, uint32_t ring_base,
                 uint32_t& cell) {
    push<0, uint32_t(-0x10000)>(origin_x, origin_y, s, ring_base, cell);
}
void cell_push_9(uint32_t origin_x, uint32_t origin_y, uint32_t s, uint32_t ring_base,
                 uint32_t& cell) {
    push<0, uint32_t(-0x8000)>(origin_x, origin_y, s, ring_base, cell);
}

void grid_cell_at_point(uint32_t x, uint32_t y, uint32_t origin_x, uint32_t origin_y, uint32_t s,
                        uint32_t ring_base, uint32_t& result) {
    uint16_t dx = uint16_t(x - origin_x);
    uint16_t dy = uint16_t(y - origin_y);
    cycle_charge_plain(4 + 4 + 8); // move.w d0,d2; sub.w d4,d2; cmpi.w #512,d2
    bool beyond = bcc_s(rt::cmp_w(dx, 512)); // bcc.s
    if (!beyond) {
        cycle_charge_plain(4 + 4 + 8); // move.w dn,dn; sub.w dn,dn; cmpi.w #512,dn (y)
        beyond = bcc_s(rt::cmp_w(dy, 512)); // bcc.s
    }
    if (beyond) {
        cycle_charge_return();
        return;
    }
    bool outside = false;
    result = with_word(result, playfield_steps::grid_cell_word(dx, dy, s, ring_base, outside));
    cycle_charge_return();
}

void grid_test_at_object(uint32_t x, uint32_t y, uint32_t s, uint32_t& result) {
    uint32_t ring_base = 0xFFC000 + sign_extend16(ram_read16(grid::grid_ring_offset));
    uint32_t origin_x = ram_read16(grid::grid_origin_x);
    uint32_t origin_y = ram_read16(grid::grid_origin_y);
    // lea ring,a1; move.w grid_ring_offset,d2; adda.w d2,a1; move.w grid_origin_x,dn;
    // move.w grid_origin_y,dn
    cycle_charge_plain(12 + 16 + 8 + 16 + 16);
    charge_bsr_w();
    grid_cell_at_point(x, y, origin_x, origin_y, s, ring_base, result);
    cycle_charge_return();
}
