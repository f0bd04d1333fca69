// The multi-piece structure 0x01E710: the handler, its empty state, the state that shows the
// colour code kept in +0x30, and the three building states (a column of five, a column of four
// and a row of four). A piece whose spawn finds its pool full is left out of the build: the
// board's program does not test the spawn, and its skip is a guard of the port's own.
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/types/t01b998/structure_local.h"
#include "game/types/t01b998/t01b998.h"

using namespace rt;
using namespace structure_steps;

namespace {

constexpr uint32_t structure_01E710_state_table = 0x01E72E; // ROM longs by state

// Every routine the state table can name besides the draw-key services, sorted ascending.
const uint32_t structure_01E710_states[] = {
    0x01E720, 0x01E8CE, 0x01EA12, 0x01EB22, 0x01EC2E, 0x01EC58, 0x01EC82, 0x01ECAC,
    0x01ECD6, 0x01ED00, 0x01ED42, 0x01ED84, 0x01EDC6, 0x01EE08, 0x01EE56, 0x01EE66, 0x01EEE0,
    0x01EF28, 0x01EF6E, 0x01EFB4, 0x01EFFA, 0x01F040, 0x01F06A, 0x01F094, 0x01F0BE, 0x01F0E8,
    0x01F12A, 0x01F16C, 0x01F1AE, 0x01F1F0, 0x01F268, 0x01F2AC, 0x01F2FA, 0x01F346, 0x01F392,
    0x01F3BA, 0x01F3E2, 0x01F416, 0x01F43E, 0x01F474, 0x01F4AA, 0x01F4EC, 0x01F522, 0x01F57A,
    0x01F5B0, 0x01F5EA, 0x01F624,
};
static_assert(sizeof structure_01E710_states / sizeof structure_01E710_states[0] == 47);
const M68kCallSet structure_01E710_state_set = {structure_01E710_states, 47};

constexpr uint16_t row_footprint = 0x10; // footprint record of the row's parts

// 0x01EE56: the colour code kept in +0x30, then the draw key from y.
void structure_01E710_show_stored_palette(M68kRegs& r) {
    call_palette_of_field(r, slot::flash_source);
    key_from_y(r);
    cycle_charge_return();
}

// The root's own set-up: link to itself, the mask, a notification of itself.
void link_root(M68kRegs& r, Imm8 mask) {
    uint32_t a0 = r.a[0];
    object_write32(a0, slot::link, a0);
    object_write8(a0, piece_mask, mask.value);
    charge(16 + 16); // move.l a0,$40(a0); move.b #mask,$44(a0)
    notify(r);
}

void stamp_row_part(M68kRegs& r, uint32_t part) {
    r.d[0] = row_footprint;
    charge(4); // moveq #$10,d0
    charge_jsr_abs_l();
    grid_stamp_footprint(r.d[0], part);
}

// Variants 0 and 1: a column of `Pieces` pieces 16 pixels apart below the root. The pieces are
// written out one by one, each with its own addi.w #dy and move.w #state.
template <uint8_t Mask, uint16_t Flash, uint16_t State, size_t Pieces>
void build_column(M68kRegs& r, uint32_t palette_list) {
    uint32_t a0 = r.a[0];
    link_root(r, Mask);
    object_write16(a0, slot::flash_source, Flash);
    object_write16(a0, slot::state, State);
    object_write16(a0, rebuilds_left, 5);
    charge(16 + 16 + 16); // move.w #flash,$30(a0); move.w #state,$20(a0); move.w #5,2(a0)
    grid_add(r);
    key_from_y(r);
    unrolled<Pieces>([&]<size_t I>() {
        constexpr Imm16 dy = 16 * (I + 1), state = State + 4 * (I + 1);
        uint32_t a1 = spawn_record_untested(r, 0x2430);
        // A full pool gave no slot: the port's own guard `a1 == 0`, no branch of the board's.
        if (a1 == 0) return;
        object_write32(a1, slot::link, a0);
        object_write16(a1, slot::y, uint16_t(object_read16(a0, slot::y) + dy.value));
        object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
        object_write16(a1, slot::state, state.value);
        object_write16(a1, rebuilds_left, object_read16(a0, rebuilds_left));
        object_write16(a1, slot::flash_source, object_read16(a0, slot::flash_source));
        charge(16 + 12 + 8); // move.l a0,$40(a1); move.w $C(a0),d0; addi.w #dy,d0
        charge(12 + 20 + 16); // move.w d0,$C(a1); move.w $26(a0),$26(a1); move.w #state,$20(a1)
        charge(20 + 20); // move.w 2(a0),2(a1); move.w $30(a0),$30(a1)
        place_new_part(r, true);
    });
    palette_list_hi(r, palette_list);
    cycle_charge_return();
}

// 0x01E8CE: variant 0, a root and four pieces.
void structure_01E710_build_column_of_five(M68kRegs& r) {
    build_column<0x1F, 0x017C, 0x60, 4>(r, 0x01EA06);
}

// 0x01EA12: variant 1, a root and three pieces.
void structure_01E710_build_column_of_four(M68kRegs& r) {
    build_column<0x0F, 0x017D, 0x74, 3>(r, 0x01EB18);
}

// 0x01EB22: variant 2, a root and three pieces 24 pixels apart to its right, each with its own
// sprite and flash codes and the row footprint.
void structure_01E710_build_row_of_four(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    link_root(r, 0x0F);
    object_write16(a0, slot::state, 0x84);
    object_write16(a0, slot::flash_source, 0x0178);
    object_write16(a0, rebuilds_left, 5);
    charge(16 + 16 + 16); // move.w #$84,$20(a0); move.w #$178,$30(a0); move.w #5,2(a0)
    stamp_row_part(r, a0);
    key_from_y(r);
    // The three pieces written out, each with its own dx, sprite, flash and state immediates.
    unrolled<3>([&]<size_t I>() {
        constexpr uint16_t k = I + 1;
        constexpr Imm16 dx = 24 * k, sprite = 0x019E + k, flash = 0x0178 + k, state = 0x84 + 4 * k;
        uint32_t a1 = spawn_record_untested(r, 0x2420);
        // A full pool gave no slot: the port's own guard `a1 == 0`, no branch of the board's.
        if (a1 == 0) return;
        object_write32(a1, slot::link, a0);
        object_write16(a1, slot::x, uint16_t(object_read16(a0, slot::x) + dx.value));
        object_write16(a1, slot::sprite_code, sprite.value);
        object_write16(a1, slot::flash_source, flash.value);
        object_write16(a1, rebuilds_left, object_read16(a0, rebuilds_left));
        object_write16(a1, slot::state, state.value);
        charge(16 + 12 + 8); // move.l a0,$40(a1); move.w 8(a0),d0; addi.w #dx,d0
        charge(12 + 16 + 16); // move.w d0,8(a1); move.w #sprite,$26(a1); move.w #flash,$30(a1)
        charge(20 + 16); // move.w 2(a0),2(a1); move.w #state,$20(a1)
        charge(6); // exg a0,a1
        stamp_row_part(r, a1);
        charge_jsr_abs_l();
        set_draw_key_from_y(r.d[6], r.d[7], a1);
        charge(6); // exg a0,a1
    });
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x01E710, structure_01E710_update);
M68K_ROUTINE(0x01EE56, structure_01E710_show_stored_palette);
M68K_ROUTINE(0x01E8CE, structure_01E710_build_column_of_five);
M68K_ROUTINE(0x01EA12, structure_01E710_build_column_of_four);
M68K_ROUTINE(0x01EB22, structure_01E710_build_row_of_four);

// 0x01E710: handler of the structure: jumps to the routine of its state
void structure_01E710_update(M68kRegs& r) {
    structure_steps::jump(r, structure_01E710_state_table, structure_01E710_state_set);
}
