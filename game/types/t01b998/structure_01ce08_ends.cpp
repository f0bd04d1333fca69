// Structure 0x01CE08: the destroyed-part steps that run on the countdown a destroying shot
// leaves, the row built with final colours in aux_word, the fixed companions, the hand-over of
// an empty root to its follow-up, the pieces that break on the root's tally and the palette
// steps of the parts that leave.
#include <utility>

#include "game/objects/objects.h"
#include "game/types/t01b998/structure_local.h"
#include "game/types/t01b998/t01b998.h"

using namespace rt;
using namespace structure_steps;

namespace {

// --- destroyed-part steps -------------------------------------------------------------------

void count_kill() {
    ram_write16(structure::event_kill_count, uint16_t(ram_read16(structure::event_kill_count) + 1));
    charge(20); // addq.w #1,event_kill_count
}

// A piece leaves: its group, sprite 0, footprint out, hidden and freed.
void remove_after_countdown(M68kRegs& r, Imm16 group, bool kill) {
    if (!countdown_ran_out(r)) return cycle_charge_return();
    group_hi(r, group);
    object_write16(r.a[0], slot::sprite_code, 0);
    charge(16); // clr.w $26(a0)
    grid_remove(r);
    if (kill) count_kill();
    key_max(r);
    object_write16(r.a[0], slot::handler_id, 0);
    charge(12); // clr.w (a0)
    cycle_charge_return();
}

// A part whose slot lives on: its group, sprite 0, the next state, footprint out.
void end_body_after_countdown(M68kRegs& r, Imm16 group, Imm16 next, bool kill) {
    if (!countdown_ran_out(r)) return cycle_charge_return();
    group_hi(r, group);
    object_write16(r.a[0], slot::sprite_code, 0);
    object_write16(r.a[0], slot::state, next.value);
    charge(16 + 16); // clr.w $26(a0); move.w #next,$20(a0)
    grid_remove(r);
    if (kill) count_kill();
    cycle_charge_return();
}

// Clears the part's piece bit itself: a root (bit 0) moves to state 0, a piece is freed.
void clear_piece_bit_after_countdown(M68kRegs& r, Imm8 bit, bool flash) {
    if (flash) flash_attribute(r);
    if (!countdown_ran_out(r)) return cycle_charge_return();
    if (!flash) call_palette_of_field(r, slot::aux_word);
    const bool root = bit.value == 0;
    clear_piece_bit(r, bit);
    object_write16(r.a[0], slot::sprite_code, 0);
    charge(16); // clr.w $26(a0)
    grid_remove(r);
    if (root) {
        object_write16(r.a[0], slot::state, 0);
        charge(16); // clr.w $20(a0)
    } else {
        key_max(r);
        object_write16(r.a[0], slot::handler_id, 0);
        charge(12); // clr.w (a0)
    }
    cycle_charge_return();
}

// 0x01DDB0, 0x01DDD0, 0x01DDF0, 0x01E306, 0x01E326, 0x01E40C, 0x01E42C, 0x01E56A, 0x01E590,
// 0x01E5B6, 0x01E6F0: the removal steps of the pieces: when the countdown runs out, the piece
// leaves with its group word (some also count an event kill)
template <uint16_t Group, bool Kill> void removal_step(M68kRegs& r) {
    remove_after_countdown(r, Group, Kill);
}
// 0x01DD90, 0x01E2E6, 0x01E3EC, 0x01E544, 0x01E6B2: a part whose slot lives on: when the countdown
// runs out, its group word, sprite 0, its next state and the footprint out (one also counts an
// event kill)
template <uint16_t Group, uint16_t Next, bool Kill> void end_body_step(M68kRegs& r) {
    end_body_after_countdown(r, Group, Next, Kill);
}
// 0x01DC4E, 0x01DC74, 0x01DCA0, 0x01E0E6, 0x01E11A, 0x01E154: when the countdown runs out, the part
// clears its own piece bit (with or without the flash attribute): a root moves to state 0, a piece
// is freed
template <uint8_t Bit, bool Flash> void clear_bit_step(M68kRegs& r) {
    clear_piece_bit_after_countdown(r, Bit, Flash);
}

// --- the row with final colours ---------------------------------------------------------------

// One piece of the row: x + dx, state, the root's sprite and flash codes, its final colour.
void row_piece(M68kRegs& r, Imm16 dx, Imm16 state, Imm16 final_group) {
    uint32_t a0 = r.a[0];
    uint32_t a1 = spawn_record_untested(r, 0x2400);
    // A full pool leaves this piece out: the port's own guard `a1 == 0`, no branch of the board's.
    if (a1 == 0) return;
    object_write32(a1, slot::link, a0);
    object_write16(a1, slot::x, uint16_t(object_read16(a0, slot::x) + dx.value));
    object_write16(a1, slot::state, state.value);
    object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
    object_write16(a1, slot::flash_source, object_read16(a0, slot::flash_source));
    object_write16(a1, slot::aux_word, final_group.value);
    // move.l a0,$40(a1); move.w 8(a0),d0; addi.w #dx,d0; move.w d0,8(a1); move.w #state,$20(a1);
    // move.w $26(a0),$26(a1); move.w flash(a0),flash(a1); move.w #group,aux(a1)
    charge(16 + 12 + 8 + 12 + 16 + 20 + 20 + 16);
}

// 0x01D490: a root and two pieces 27 and 54 pixels to its right; no footprint, no draw key.
void build_three_piece_row(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write32(a0, slot::link, a0);
    object_write8(a0, piece_mask, 0x07);
    charge(16 + 16); // move.l a0,$40(a0); move.b #$07,$44(a0)
    notify(r);
    object_write16(a0, slot::state, 0xB0);
    object_write16(a0, slot::flash_source, 0x1A7);
    object_write16(a0, slot::aux_word, 0x80C5);
    charge(16 + 16 + 16); // move.w #$B0,$20(a0); move.w #$1A7,$30(a0); move.w #$80C5,2(a0)
    row_piece(r, 27, 0xB4, 0x80CA);
    row_piece(r, 54, 0xB8, 0x80D0);
    palette_list_hi(r, 0x01D526);
    cycle_charge_return();
}

// --- companions, hand-over and breaking pieces ----------------------------------------------

// 0x01DE58, 0x01DEA4: a companion at a fixed place; retried every frame until a slot comes.
void spawn_fixed_companion(M68kRegs& r, Imm16 x, Imm16 companion_state,
                           Imm16 next) {
    if (!spawn_record(r, 0x29C0)) return cycle_charge_return();
    uint32_t a0 = r.a[0], a1 = r.a[1];
    object_write8(a1, slot::flags, object_read8(a1, slot::flags) | 0x02);
    object_write32(a1, slot::link, a0);
    object_write16(a1, slot::x, x.value);
    object_write16(a1, slot::y, 522);
    object_write16(a1, slot::sprite_code, 739);
    object_write16(a1, slot::state, companion_state.value);
    object_write16(a1, companion_mark, 0x8888);
    // bset #1,$24(a1); move.l a0,$40(a1); move.w #x,8(a1); move.w #522,$C(a1);
    // move.w #739,$26(a1); move.w #state,$20(a1); move.w #$8888,$36(a1)
    charge(20 + 16 + 16 + 16 + 16 + 16 + 16);
    object_write8(a0, slot::flags, object_read8(a0, slot::flags) | 0x02);
    object_write16(a0, slot::state, next.value);
    object_write8(a0, slot::heading, 0);
    object_write16(a0, slot::sprite_code, 87);
    // bset #1,$24(a0); move.w #next,$20(a0); clr.b $25(a0); move.w #87,$26(a0)
    charge(20 + 16 + 16 + 16);
    cycle_charge_return();
}

// 0x01DE58: spawns the companion at x 396 (its state 0xE0) and goes on to state 0x5C; retried every
// frame until a slot comes
void spawn_fixed_companion_01DE58(M68kRegs& r) { spawn_fixed_companion(r, 396, 0xE0, 0x5C); }
// 0x01DEA4: spawns the companion at x 628 (its state 0xE4) and goes on to state 0x60; retried every
// frame until a slot comes
void spawn_fixed_companion_01DEA4(M68kRegs& r) { spawn_fixed_companion(r, 628, 0xE4, 0x60); }

// A root whose mask is empty frees itself and, unless its allowance byte is 0xFF, leaves a
// follow-up from the root's place; the follow-up may take the root's own slot.
void hand_over_when_pieces_gone(M68kRegs& r, Imm16 follow_up_state) {
    uint32_t a0 = r.a[0];
    charge(12); // tst.b $44(a0)
    if (bne_s(tst_b(object_read8(a0, piece_mask)))) return cycle_charge_return();
    key_max(r);
    object_write16(a0, slot::handler_id, 0);
    charge(12 + 16); // clr.w (a0); cmpi.b #$FF,$25(a0)
    if (beq_s(cmp_b(object_read8(a0, slot::heading), 0xFF))) return cycle_charge_return();
    if (spawn_record(r, 0x29C0)) {
        object_write16(r.a[1], slot::state, follow_up_state.value);
        charge(16); // move.w #state,$20(a1)
    }
    cycle_charge_return();
}

// 0x01DE10, 0x01E346, 0x01E44C, 0x01E5DC: once the root's pieces are gone, it frees itself and
// leaves a follow-up in state 0x44, 0x48, 0x4C or 0x68
template <uint16_t State> void hand_over_step(M68kRegs& r) { hand_over_when_pieces_gone(r, State); }

// 0x01E18E (own tally non-zero), 0x01E1D4 and 0x01E220 (the root's tally at least 2 or 3):
// a part shows itself and breaks.
void break_on_parent_tally(M68kRegs& r, Imm16 threshold) {
    uint32_t a0 = r.a[0];
    uint16_t tally;
    if (threshold.value == 0) {
        tally = object_read16(a0, hit_tally);
        charge(12); // tst.w $34(a0)
        if (beq_s(tally == 0)) return cycle_charge_return();
    } else {
        r.a[1] = object_read32(a0, slot::link);
        tally = object_read16(r.a[1], hit_tally);
        charge(16 + 16); // movea.l $40(a0),a1; cmpi.w #n,$34(a1)
        if (bcs_s(tally < threshold.value)) return cycle_charge_return();
    }
    spawn_record_untested(r, 0x3A60);
    object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) - 0x50));
    object_write16(a0, slot::sprite_code, 413);
    object_write16(a0, slot::countdown, 1);
    charge(20 + 16 + 16); // subi.w #$50,$20(a0); move.w #413,$26(a0); move.w #1,$4C(a0)
    grid_add(r);
    key_from_y(r);
    flash_attribute(r);
    cycle_charge_return();
}

// 0x01E18E: the part shows itself and breaks once its own tally is non-zero
void break_on_parent_tally_01E18E(M68kRegs& r) { break_on_parent_tally(r, 0); }
// 0x01E1D4: the part shows itself and breaks once the root's tally is at least 2
void break_on_parent_tally_01E1D4(M68kRegs& r) { break_on_parent_tally(r, 2); }
// 0x01E220: the part shows itself and breaks once the root's tally is at least 3
void break_on_parent_tally_01E220(M68kRegs& r) { break_on_parent_tally(r, 3); }

} // namespace

// 0x01E6D0, 0x056650: when its countdown runs out, the piece leaves: group word 0x80CA, sprite 0,
// footprint out of the grid, hidden and freed
void remove_piece_after_countdown(M68kRegs& r) { remove_after_countdown(r, 0x80CA, false); }

M68K_ROUTINE(0x01E6D0, remove_piece_after_countdown);
M68K_ROUTINE(0x056650, remove_piece_after_countdown);
M68K_ROUTINE(0x01DDB0, (removal_step<0x8025, false>));
M68K_ROUTINE(0x01DDD0, (removal_step<0x802A, false>));
M68K_ROUTINE(0x01DDF0, (removal_step<0x8030, false>));
M68K_ROUTINE(0x01E306, (removal_step<0x8075, false>));
M68K_ROUTINE(0x01E326, (removal_step<0x807A, false>));
M68K_ROUTINE(0x01E40C, (removal_step<0x8065, false>));
M68K_ROUTINE(0x01E42C, (removal_step<0x806A, false>));
M68K_ROUTINE(0x01E56A, (removal_step<0x8085, true>));
M68K_ROUTINE(0x01E590, (removal_step<0x808A, true>));
M68K_ROUTINE(0x01E5B6, (removal_step<0x8090, true>));
M68K_ROUTINE(0x01E6F0, (removal_step<0x80D0, false>));
M68K_ROUTINE(0x01DD90, (end_body_step<0x8020, 0x140, false>));
M68K_ROUTINE(0x01E2E6, (end_body_step<0x8070, 0x148, false>));
M68K_ROUTINE(0x01E3EC, (end_body_step<0x8060, 0x14C, false>));
M68K_ROUTINE(0x01E544, (end_body_step<0x8080, 0x150, true>));
M68K_ROUTINE(0x01E6B2, (end_body_step<0x80C5, 0, false>));
M68K_ROUTINE(0x01E0E6, (clear_bit_step<0, true>));
M68K_ROUTINE(0x01E11A, (clear_bit_step<1, true>));
M68K_ROUTINE(0x01E154, (clear_bit_step<2, true>));
M68K_ROUTINE(0x01DC4E, (clear_bit_step<0, false>));
M68K_ROUTINE(0x01DC74, (clear_bit_step<1, false>));
M68K_ROUTINE(0x01DCA0, (clear_bit_step<2, false>));
M68K_ROUTINE(0x01D490, build_three_piece_row);
M68K_ROUTINE(0x01DE58, spawn_fixed_companion_01DE58);
M68K_ROUTINE(0x01DEA4, spawn_fixed_companion_01DEA4);
M68K_ROUTINE(0x01DE10, hand_over_step<0x44>);
M68K_ROUTINE(0x01E346, hand_over_step<0x48>);
M68K_ROUTINE(0x01E44C, hand_over_step<0x4C>);
M68K_ROUTINE(0x01E5DC, hand_over_step<0x68>);
M68K_ROUTINE(0x01E18E, break_on_parent_tally_01E18E);
M68K_ROUTINE(0x01E1D4, break_on_parent_tally_01E1D4);
M68K_ROUTINE(0x01E220, break_on_parent_tally_01E220);
