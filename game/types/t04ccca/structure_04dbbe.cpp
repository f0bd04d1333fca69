// The block structure 0x04DBBE: a parent and one or two pieces run by one handler that only
// dispatches on the state word through the ROM table 0x04DBD6. Seven set-ups build the
// configurations, link the pieces to the parent (the parent to itself), write the mask of the
// standing blocks, stamp the footprints and load the colours; the two-block pair's hit and end
// routines live here, the other configurations' in structure_04dbbe_pieces.cpp. A piece whose
// spawn finds no slot is left out: nothing is written through it and its mask bit stays, so
// the parent waits until it is removed by other means.
#include <utility>

#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint32_t state_table = 0x04DBD6;

// A piece of a diagonal: its offsets from the parent.
struct Offset {
    Imm16 dx, dy;
};

enum class Footprint { type_own, fixed };

struct Diagonal {
    rt::Imm16 record;
    Offset pieces[2];
    Footprint footprint;
    Imm16 footprint_id;    // the fixed id
    Imm16 states[3];       // parent, piece 1, piece 2
    uint32_t colours;      // palette group list, high bank
};

constexpr Diagonal diagonal_04DE2E = {0x2D00, {{16, 16}, {32, 32}}, Footprint::type_own, 0,
                                      {0x40, 0x44, 0x48}, 0x04DF04};
constexpr Diagonal diagonal_04DF0C = {0x2D10, {{-16, 16}, {-32, 32}}, Footprint::type_own, 0,
                                      {0x4C, 0x50, 0x54}, 0x04DFD8};
constexpr Diagonal diagonal_04DFE0 = {0x2D10, {{-16, 16}, {-32, 32}}, Footprint::fixed, 0xD0,
                                      {0x68, 0x6C, 0x70}, 0x04E0C2};
constexpr Diagonal diagonal_04E0CA = {0x2D00, {{16, 16}, {32, 32}}, Footprint::fixed, 0xC0,
                                      {0x74, 0x78, 0x7C}, 0x04E1A2};
constexpr Diagonal diagonal_04E1AA = {0x2D00, {{16, 16}, {32, 32}}, Footprint::fixed, 0xC0,
                                      {0x80, 0x84, 0x88}, 0x04E292};

// link := the object itself; the mask; notify_parent for the object (its own parent).
void link_to_self(M68kRegs& r, Imm8 mask) {
    uint32_t a0 = r.a[0];
    put_address(a0, slot::link, a0); // move.l a0,$40(a0)
    put8(a0, live_block_mask, mask);
    notify(r);
}

template <const Diagonal& d> void stamp(M68kRegs& r, uint32_t a) {
    if constexpr (d.footprint == Footprint::type_own) grid_add(a);
    else footprint_stamp(r, a, d.footprint_id);
}

// The piece's whole x (and y) from the parent's plus the offsets.
void place_piece(uint32_t a0, uint32_t a1, Imm16 dx, bool y_too, Imm16 dy) {
    object_write16(a1, slot::x, uint16_t(object_read16(a0, slot::x) + dx.value));
    charge(12 + 8 + 12); // move.w 8(a0),d0; addi.w #dx,d0; move.w d0,8(a1)
    if (!y_too) return;
    object_write16(a1, slot::y, uint16_t(object_read16(a0, slot::y) + dy.value));
    charge(12 + 8 + 12); // move.w $C(a0),d0; addi.w #dy,d0; move.w d0,$C(a1)
}

// Piece K (0 or 1) of a diagonal, each its own run of instructions.
template <const Diagonal& d, int K> void diagonal_piece(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t a1 = spawn_piece_untested(r, d.record);
    // A full pool gave no slot: the port's own guard `a1 == 0`, no branch of the board's.
    if (a1 == 0) return;
    place_piece(a0, a1, d.pieces[K].dx, true, d.pieces[K].dy);
    copy_field(a0, a1, slot::sprite_code);
    put16(a1, slot::state, d.states[K + 1]);
    copy_field(a0, a1, slot::flash_source);
    stamp<d>(r, a1);
    key_from_y(r, a1);
}

template <const Diagonal& d> void build_diagonal(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    link_to_self(r, 7);
    set_state(a0, d.states[0]);
    uint16_t code = get16(a0, slot::sprite_code);
    charge(8 + 8 + 8); // subi.w #$292,d0; lsr.w #1,d0; addi.w #$538,d0
    put16_reg(a0, slot::flash_source, uint16_t(0x538 + (uint16_t(code - 0x292) >> 1)));
    stamp<d>(r, a0);
    key_from_y(r, a0);
    diagonal_piece<d, 0>(r);
    diagonal_piece<d, 1>(r);
    palette_list_hi(r, d.colours);
    cycle_charge_return();
}

// The pair's hit routines: no hit while the camera's whole y is below 0x420.
bool camera_low() {
    uint16_t y = ram_read16(camera::camera_y);
    charge(16 + 8); // move.w camera_y,d0; cmpi.w #$420,d0
    return bcs_s(y < 0x420);
}

// The end routines 0x04DE14 and 0x04E95C: hide and free once the mask is 0.
void free_when_clear(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t mask = get8(a0, live_block_mask);
    if (!bne_s(mask != 0)) {
        key_max(r, a0);
        free_slot(a0);
    }
    cycle_charge_return();
}

} // namespace

// 0x04DD16: builds the pair: the parent and one piece 24 further along x, each with footprint
// 0xE0, in states 0xA0 and 0xA4
void structure_04DBBE_build_pair(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    link_to_self(r, 3);
    set_state(a0, 0xA0);
    put16(a0, slot::flash_source, 0x0ABF);
    footprint_stamp(r, a0, 0xE0);
    key_from_y(r, a0);
    uint32_t a1 = spawn_piece_untested(r, 0x2D00);
    // A full pool gave no slot: the port's own guard `a1 != 0`, no branch of the board's.
    if (a1 != 0) {
        place_piece(a0, a1, 24, false, 0);
        copy_field(a0, a1, slot::sprite_code);
        copy_field(a0, a1, slot::flash_source);
        put16(a1, slot::state, 0xA4);
        footprint_stamp(r, a1, 0xE0);
        key_from_y(r, a1);
    }
    cycle_charge_return();
}

// 0x04E29A: builds the wide pair: the parent and one piece 216 further along x with their own
// sprites, footprint 0xE0 and the colour list 0x04E322, in states 0x8C and 0x90
void structure_04DBBE_build_wide_pair(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    link_to_self(r, 3);
    set_state(a0, 0x8C);
    put16(a0, slot::sprite_code, 0x0274);
    put16(a0, slot::flash_source, 0x0ABE);
    key_from_y(r, a0);
    footprint_stamp(r, a0, 0xE0);
    uint32_t a1 = spawn_piece_untested(r, 0x2D20);
    // A full pool gave no slot: the port's own guard `a1 != 0`, no branch of the board's.
    if (a1 != 0) {
        place_piece(a0, a1, 216, false, 0);
        put16(a1, slot::state, 0x90);
        put16(a1, slot::sprite_code, 0x0276);
        put16(a1, slot::flash_source, 0x0ABF);
        key_from_y(r, a1);
        footprint_stamp(r, a1, 0xE0);
    }
    palette_list_lo(r, 0x04E322);
    cycle_charge_return();
}

// 0x04DE2E: builds a diagonal of three blocks towards larger x and y with the type's own
// footprint, in states 0x40-0x48
void structure_04DBBE_build_diagonal_04DE2E(M68kRegs& r) { build_diagonal<diagonal_04DE2E>(r); }
// 0x04DF0C: builds a diagonal of three blocks towards smaller x and larger y with the type's
// own footprint, in states 0x4C-0x54
void structure_04DBBE_build_diagonal_04DF0C(M68kRegs& r) { build_diagonal<diagonal_04DF0C>(r); }
// 0x04DFE0: builds a diagonal towards smaller x and larger y with footprint 0xD0, in states
// 0x68-0x70
void structure_04DBBE_build_diagonal_04DFE0(M68kRegs& r) { build_diagonal<diagonal_04DFE0>(r); }
// 0x04E0CA: builds a diagonal towards larger x and y with footprint 0xC0, in states 0x74-0x7C
void structure_04DBBE_build_diagonal_04E0CA(M68kRegs& r) { build_diagonal<diagonal_04E0CA>(r); }
// 0x04E1AA: builds a diagonal towards larger x and y with footprint 0xC0, in states 0x80-0x88
void structure_04DBBE_build_diagonal_04E1AA(M68kRegs& r) { build_diagonal<diagonal_04E1AA>(r); }

// 0x04DD8E: the pair's parent block: once the camera is at y 0x420 or more, a destroying hit
// clears its bit of the mask and notifies the parent
void structure_04DBBE_pair_parent_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (camera_low()) return cycle_charge_return();
    if (!structure_04DBBE_take_hit(r)) return cycle_charge_return();
    clear_bits(a0, live_block_mask, 0x01);
    notify_hit(r);
    cycle_charge_return();
}

// 0x04DDAE: the pair's piece: once the camera is at y 0x420 or more, a destroying hit clears
// the piece's bit of the parent's mask and notifies the parent
void structure_04DBBE_pair_piece_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (camera_low()) return cycle_charge_return();
    if (!structure_04DBBE_take_hit(r)) return cycle_charge_return();
    r.a[1] = get32(a0, slot::link);
    clear_bits(r.a[1], live_block_mask, 0x02);
    notify_hit(r);
    cycle_charge_return();
}

// 0x04DE14: hides and frees the parent once no block of its structure stands
void structure_04DBBE_free_when_clear_04DE14(M68kRegs& r) { free_when_clear(r); }
// 0x04E95C: the same end as structure_04DBBE_free_when_clear_04DE14 at another table entry
void structure_04DBBE_free_when_clear_04E95C(M68kRegs& r) { free_when_clear(r); }

namespace {
// The routine set of the state table, in address order.
constexpr uint32_t states_04DBBE[] = {
    0x004BFC, 0x04DBD4, 0x04DD16, 0x04DD8E, 0x04DDAE, 0x04DDDC, 0x04DDF8, 0x04DE14, 0x04DE2E,
    0x04DF0C, 0x04DFE0, 0x04E0CA, 0x04E1AA, 0x04E29A, 0x04E39E, 0x04E3C4, 0x04E3EE, 0x04E418,
    0x04E438, 0x04E458, 0x04E478, 0x04E4A4, 0x04E4CA, 0x04E4F4, 0x04E51E, 0x04E53E, 0x04E55E,
    0x04E57E, 0x04E5AA, 0x04E5D0, 0x04E5FA, 0x04E624, 0x04E648, 0x04E668, 0x04E688, 0x04E6B4,
    0x04E6DA, 0x04E704, 0x04E72E, 0x04E752, 0x04E772, 0x04E792, 0x04E7BE, 0x04E7E4, 0x04E80E,
    0x04E838, 0x04E85C, 0x04E87C, 0x04E89C, 0x04E8C8, 0x04E8EE, 0x04E918, 0x04E93C, 0x04E95C};
constexpr M68kCallSet state_set = {states_04DBBE, sizeof states_04DBBE / sizeof states_04DBBE[0]};
} // namespace

// 0x04DBBE: block structure: runs the routine of its state table 0x04DBD6
void structure_04DBBE_update(M68kRegs& r) {
    dispatch(r, state_table, state_set);
    cycle_charge_return();
}

M68K_ROUTINE(0x04DBBE, structure_04DBBE_update);
M68K_ROUTINE(0x04DD16, structure_04DBBE_build_pair);
M68K_ROUTINE(0x04DD8E, structure_04DBBE_pair_parent_hit);
M68K_ROUTINE(0x04DDAE, structure_04DBBE_pair_piece_hit);
M68K_ROUTINE(0x04DE14, structure_04DBBE_free_when_clear_04DE14);
M68K_ROUTINE(0x04DE2E, structure_04DBBE_build_diagonal_04DE2E);
M68K_ROUTINE(0x04DF0C, structure_04DBBE_build_diagonal_04DF0C);
M68K_ROUTINE(0x04DFE0, structure_04DBBE_build_diagonal_04DFE0);
M68K_ROUTINE(0x04E0CA, structure_04DBBE_build_diagonal_04E0CA);
M68K_ROUTINE(0x04E1AA, structure_04DBBE_build_diagonal_04E1AA);
M68K_ROUTINE(0x04E29A, structure_04DBBE_build_wide_pair);
M68K_ROUTINE(0x04E95C, structure_04DBBE_free_when_clear_04E95C);
