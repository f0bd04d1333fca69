// The block structure 0x04CECA: a column of four blocks (the parent and three pieces 16, 32
// and 48 further along y) run by one handler that only dispatches on the state word through
// the ROM table 0x04CEDA. Two set-ups build a column, the end routines free the parent once no
// block stands and drop an object, and one destroyed routine of a parent lives here; the
// blocks' own routines are in structure_04ceca_pieces.cpp. A piece whose spawn finds no slot
// is left out: nothing is written through it and its mask bit stays.
#include <utility>

#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint32_t state_table = 0x04CEDA;
constexpr uint32_t column_lists = 0x04D74A; // ROM longs: palette group list by state value

// link := itself, mask 0x0F, notify_parent; flash source := sprite code + 1.
void start_column(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put_address(a0, slot::link, a0);
    put8(a0, live_block_mask, 0x0F);
    notify(r);
    uint16_t code = get16(a0, slot::sprite_code);
    charge(4); // addq.w #1,d0
    put16_reg(a0, slot::flash_source, uint16_t(code + 1));
}

// 4S + 0x10 + 4k from the parent's state word, which holds S until the set-up ends.
void state_by_parent(uint32_t a0, uint32_t a1, int k) {
    uint16_t s = state_of(a0); // move.w $20(a0),d0
    charge(4 + 4 + 8);         // add.w d0,d0; add.w d0,d0; addi.w #$10+4k,d0
    put16_reg(a1, slot::state, uint16_t(4 * s + 0x10 + 4 * k));
}

// Piece K (1-3), 16K further along y; its state from the parent's (ByState) or 0x50 + 4K.
template <bool ByState, int K> void spawn_piece_k(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t a1 = spawn_piece_untested(r, 0x2D30);
    // A full pool gave no slot: the port's own guard `a1 == 0`, no branch of the board's.
    if (a1 == 0) return;
    object_write16(a1, slot::y, uint16_t(object_read16(a0, slot::y) + 16 * K));
    charge(12 + 8 + 12); // move.w $C(a0),d0; addi.w #16*k,d0; move.w d0,$C(a1)
    copy_field(a0, a1, slot::sprite_code);
    if constexpr (ByState) state_by_parent(a0, a1, K);
    else set_state(a1, 0x50 + 4 * K); // move.w #state,$20(a1)
    copy_field(a0, a1, slot::flash_source);
    copy_field(a0, a1, slot::aux_word);
    grid_add(a1);
    key_from_y(r, a1);
}

// The three pieces.
template <bool ByState> void spawn_pieces(M68kRegs& r) {
    spawn_piece_k<ByState, 1>(r);
    spawn_piece_k<ByState, 2>(r);
    spawn_piece_k<ByState, 3>(r);
}

void free_and_drop(M68kRegs& r, Imm16 drop_state) {
    uint32_t a0 = r.a[0];
    uint8_t mask = get8(a0, live_block_mask);
    if (bne_s(mask != 0)) return cycle_charge_return();
    key_max(r, a0);
    free_slot(a0);
    charge(16); // cmpi.b #$FF,$25(a0)
    if (beq_s(object_read8(a0, slot::heading) == 0xFF)) return cycle_charge_return();
    uint32_t a1 = spawn(r, 0x2CF0);
    if (a1 != 0) put16(a1, slot::state, drop_state);
    cycle_charge_return();
}

} // namespace

// 0x04D618: builds a column of four blocks whose states and colour list follow the state word
// (the pieces 16, 32 and 48 further along y) and joins the grid
void structure_04CECA_build_column_by_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    start_column(r);
    put16(a0, slot::aux_word, 5);
    grid_add(a0);
    key_from_y(r, a0);
    spawn_pieces<true>(r);
    // The spawns and services have taken d0: S again from the state word, for the list and
    // then for the parent's own state 4S + 0x10.
    uint16_t s = state_of(a0); // move.w $20(a0),d0
    palette_list_hi<register_steps::ListLoad::table>(r, data32(column_lists + sign_extend16(s)));
    s = state_of(a0); // move.w $20(a0),d0
    charge(4 + 4 + 8); // add.w d0,d0; add.w d0,d0; addi.w #$10,d0
    put16_reg(a0, slot::state, uint16_t(4 * s + 0x10));
    cycle_charge_return();
}

// 0x04D778: builds the column of four blocks with the fixed states from 0x50 and the colour
// list 0x04D88E
void structure_04CECA_build_column_fixed(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    start_column(r);
    set_state(a0, 0x50);
    put16(a0, slot::aux_word, 5);
    grid_add(a0);
    key_from_y(r, a0);
    spawn_pieces<false>(r);
    palette_list_hi(r, 0x04D88E);
    cycle_charge_return();
}

// 0x04DA0A: once no block of the column stands, frees the parent and, unless its heading byte
// is 0xFF, drops an object of record 0x2CF0 in state 0x6C
void structure_04CECA_free_and_drop_04DA0A(M68kRegs& r) { free_and_drop(r, 0x6C); }
// 0x04DB7A: the same end as structure_04CECA_free_and_drop_04DA0A with the dropped object in
// state 0x74
void structure_04CECA_free_and_drop_04DB7A(M68kRegs& r) { free_and_drop(r, 0x74); }

// 0x04DB08: a destroyed parent: lights group 0x6A, moves to state 0xA4 and leaves the grid
void structure_04CECA_parent_destroyed_04DB08(M68kRegs& r) {
    group_hi(r, 0x806A);
    set_state(r.a[0], 0xA4);
    grid_remove(r.a[0]);
    cycle_charge_return();
}

namespace {
constexpr uint32_t states_04CECA[] = {
    0x04CFBA, 0x04CFBC, 0x04CFE6, 0x04D010, 0x04D03A, 0x04D064, 0x04D0A6, 0x04D0E8,
    0x04D12A, 0x04D17C, 0x04D1E8, 0x04D22C, 0x04D26E, 0x04D2B0, 0x04D2F2, 0x04D31C, 0x04D346,
    0x04D370, 0x04D39A, 0x04D3DC, 0x04D41E, 0x04D460, 0x04D4A2, 0x04D50E, 0x04D552, 0x04D594,
    0x04D5D6, 0x04D618, 0x04D778, 0x04D90A, 0x04D930, 0x04D95A, 0x04D984, 0x04D9AE, 0x04D9CE,
    0x04D9E2, 0x04D9F6, 0x04DA0A, 0x04DA42, 0x04DA74, 0x04DAAA, 0x04DADE, 0x04DB08, 0x04DB1C,
    0x04DB3C, 0x04DB5A, 0x04DB7A};
constexpr M68kCallSet state_set = {states_04CECA, sizeof states_04CECA / sizeof states_04CECA[0]};
} // namespace

// 0x04CECA: block structure: runs the routine of its state table 0x04CEDA
void structure_04CECA_update(M68kRegs& r) {
    dispatch(r, state_table, state_set);
    cycle_charge_return();
}

M68K_ROUTINE(0x04CECA, structure_04CECA_update);
M68K_ROUTINE(0x04D618, structure_04CECA_build_column_by_state);
M68K_ROUTINE(0x04D778, structure_04CECA_build_column_fixed);
M68K_ROUTINE(0x04DA0A, structure_04CECA_free_and_drop_04DA0A);
M68K_ROUTINE(0x04DB08, structure_04CECA_parent_destroyed_04DB08);
M68K_ROUTINE(0x04DB7A, structure_04CECA_free_and_drop_04DB7A);
