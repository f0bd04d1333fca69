// Steps shared by the state routines of the largest structure: the shared field, spawn, sound,
// score, draw-key, footprint and palette steps it calls (game/objects, each named below with its
// set), and this type's own constants and steps.
// Register roles: a0 the object, a1 a new slot or a linked object, d0 an argument or a result.
#pragma once

#include <cstdint>
#include <utility>

#include "game/objects/steps.h"
#include "game/types/t0552d4/t0552d4.h"

namespace structure_0552D4 {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::add16;
using field_steps::clear_bits;
using field_steps::count_wrapped;
using field_steps::free_slot;
using field_steps::get16;
using field_steps::get32;
using field_steps::get8;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put8;
using field_steps::put_address;
using field_steps::set_bits;
using field_steps::set_state;
using field_steps::test_bits;
// call_steps (game/objects/call_steps.h)
using call_steps::grid_add;
using call_steps::grid_remove;
// register_steps (game/objects/register_steps.h)
using register_steps::clear_footprint;
using register_steps::jump;
using register_steps::key_from_y;
using register_steps::key_max;
using register_steps::notify;
using register_steps::notify_hit;
using register_steps::palette_list_hi;
using register_steps::palette_list_lo;
using register_steps::stamp_footprint;
// handler_steps (game/objects/handler_steps.h)
using handler_steps::add_state;
using handler_steps::done;
using handler_steps::drawn;
using handler_steps::exchange;
using handler_steps::palette_hi;
using handler_steps::palette_lo;
using handler_steps::partner;
using handler_steps::pay;
using handler_steps::pay_amount;
using handler_steps::pay_by_index;
using handler_steps::sound;
using handler_steps::spawn;
using handler_steps::take_damage;

// Per-type fields of the structure's slots.
constexpr uint32_t attr_step = 0x32;   // word: attribute cycle counter of the blocks
constexpr uint32_t member_mask = 0x44; // byte of a parent or first member: one bit per member

// ROM data.
constexpr uint32_t attr_cycle_table = 0x0570B2; // four words; the low byte of each is an attribute

// The block footprint that the builders stamp and a destroyed block clears.
constexpr uint16_t block_footprint = 0x10;

// movea.l $40(a0),a1; bclr #bit,$44(a1) (or of a0 itself): clears a member's bit in the mask.
template <uint32_t bit> inline void clear_member_bit(M68kRegs& r, uint32_t owner) {
    clear_bits(owner, member_mask, uint8_t(1u << bit));
    (void)r;
}

// The attribute cycle: attr_step += 2; sprite_attr := the low byte of the table word at
// attr_step & 6, one entry a call.
inline void cycle_attribute(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t step = add16(a0, attr_step, 2);
    r.d[0] = rt::set_low_word(r.d[0], step & 6);
    r.a[1] = attr_cycle_table;
    rt::charge(12 + 8 + 12); // move.w $32(a0),d0; andi.w #6,d0; lea attr_cycle_table,a1
    object_write8(a0, slot::sprite_attr, rt::data8(attr_cycle_table + (step & 6) + 1));
    rt::charge(22); // move.b 1(a1,d0.w),$14(a0)
}

// One piece of a cluster of three: record 0x38F0 linked to the parent, `dx` pixels off its x
// (and `dy` off its y when `move_y`), in `state`, with its draw key. A piece that finds no slot
// is left out.
inline void spawn_cluster_piece(M68kRegs& r, rt::Imm16 dx, rt::Imm16 state,
                                bool move_y = false,
                                rt::Imm16 dy = 0) {
    uint32_t a0 = r.a[0];
    uint32_t a1 = spawn_record_untested(r, 0x38F0);
    // The board's program does not test the spawn; a piece that found no slot would have its
    // fields and draw key written through whatever a1 holds: the port's own guard `a1 == 0`
    // leaves it out, charging nothing.
    if (a1 == 0) return;
    object_write32(a1, slot::link, a0);
    object_write16(a1, slot::x, uint16_t(object_read16(a0, slot::x) + dx.value));
    // move.l a0,$40(a1); move.w 8(a0),d0; addi.w #dx,d0; move.w d0,8(a1)
    rt::charge(16 + 12 + 8 + 12);
    if (move_y) {
        object_write16(a1, slot::y, uint16_t(object_read16(a0, slot::y) + dy.value));
        rt::charge(12 + 8 + 12); // move.w $C(a0),d0; addi.w #dy,d0; move.w d0,$C(a1)
    }
    object_write16(a1, slot::state, state.value);
    rt::charge(16); // move.w #state,$20(a1)
    exchange();
    key_from_y(r, a1);
    exchange();
}

// The set-up of a group of two: the object becomes the first member (mask 3, its flash sprite,
// state `first_state`); the second member, linked to it, stands 32 pixels below with its sprite,
// that sprite + 1 as its flash sprite and `second_state`; then the group's colours. No draw keys
// are written; a second member that finds no slot is left out, and the colours still load.
template <uint16_t flash, uint16_t first_state, uint16_t second_sprite, uint16_t second_state,
          uint32_t list>
void two_member_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put_address(a0, slot::link, a0);
    put8(a0, member_mask, 0x03);
    notify(r);
    put16(a0, slot::flash_source, flash);
    set_state(a0, first_state);
    uint32_t a1 = spawn_record_untested(r, 0x38F0);
    // The board's program does not test the spawn; a second member that found no slot would
    // have its fields written through whatever a1 holds: the port's own guard `a1 != 0` leaves
    // them out, charging nothing.
    if (a1 != 0) {
        object_write32(a1, slot::link, a0);
        object_write16(a1, slot::y, uint16_t(object_read16(a0, slot::y) + 32));
        // move.l a0,$40(a1); move.w $C(a0),d0; addi.w #32,d0; move.w d0,$C(a1)
        rt::charge(16 + 12 + 8 + 12);
        put16(a1, slot::sprite_code, second_sprite);
        put16(a1, slot::flash_source, uint16_t(second_sprite + 1));
        put16(a1, slot::state, second_state);
    }
    palette_list_hi(r, list);
    done();
}

// The colour step of a destroyed member of a group of two: when the countdown runs out, the
// list-2 colour, the next sprite and state 0.
template <uint16_t group> void two_member_colour_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::countdown)) {
        palette_hi(r, group);
        add16(a0, slot::sprite_code, 1);
        set_state(a0, 0);
    }
    done();
}

} // namespace structure_0552D4
