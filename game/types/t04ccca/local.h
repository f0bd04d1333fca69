// Steps shared by the structures, the set piece, the stage event controller, the eased target,
// the capture points and the carriers: field reads and stores, countdowns, the ROM state table
// dispatch, spawns, sounds, draw keys, colours and footprints. Every access through a slot
// address read from a slot (a link, a parent, a piece, a companion) or handed back by a spawn
// goes through object_read*/object_write*, so a missing object (address 0) reads ROM and its
// writes are dropped. Register roles: a0 the object; a1 a new slot or a linked object; d0 a
// record offset, a sound id or a group word.
#pragma once

#include <cstdint>

#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/steps.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/types/t04ccca/t04ccca.h"

namespace t04ccca_steps {

using namespace rt;

// Shared steps, each from the one set that declares it. The family's own sound, partner and
// animate (below) stand in for the shared steps of those names. The routines carry the whole
// register set, so a name that call_steps and register_steps both declare comes from
// register_steps; only the grid steps come from call_steps (on the slot address alone).
// field_steps (game/objects/field_steps.h)
using field_steps::add16;
using field_steps::add16_reg;
using field_steps::add32_reg;
using field_steps::add8;
using field_steps::clear_bits;
using field_steps::copy16;
using field_steps::copy32;
using field_steps::count_wrapped;
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::get16;
using field_steps::get32;
using field_steps::get8;
using field_steps::next_state;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put32;
using field_steps::put32_reg;
using field_steps::put8;
using field_steps::put8_reg;
using field_steps::put_address;
using field_steps::set_bits;
using field_steps::set_state;
using field_steps::test_bits;
// call_steps (game/objects/call_steps.h)
using call_steps::grid_add;
using call_steps::grid_remove;
// register_steps (game/objects/register_steps.h)
using register_steps::dispatch;
using register_steps::free_spawn_slots;
using register_steps::group_hi;
using register_steps::group_hi_in_d0;
using register_steps::group_lo;
using register_steps::group_lo_in_d0;
using register_steps::group_with_bits;
using register_steps::key_from_y;
using register_steps::key_max;
using register_steps::notify;
using register_steps::notify_hit;
using register_steps::palette_list_hi;
using register_steps::palette_list_lo;
using register_steps::random;
using register_steps::result;
using register_steps::spawn;
using register_steps::spawn_from_register;
using register_steps::spawn_from_register_untested;
using register_steps::spawn_in_d0;
using register_steps::spawn_offset;
using register_steps::spawn_offset_untested;

// The state word +0x20.
inline uint16_t state_of(uint32_t a) { return get16(a, slot::state); }

// moveq #id,d0 (the byte sign-extended into the whole register); jsr request_sound.
inline void sound(M68kRegs& r, rt::Imm16 id) {
    r.d[0] = sign_extend8(id.value);
    rt::charge(4); // moveq #id,d0
    charge_jsr_abs_l();
    request_sound(r.d[0]);
}

// jsr spawn_child_object_offset with the record in d0 and the offsets in d2 and d3, all put
// there (and charged) by the caller; beq.s: the new slot (in a1), or 0 when the pool is full.
[[nodiscard]] inline uint32_t spawn_offset_loaded(M68kRegs& r, uint16_t record, int16_t dx,
                                                 int16_t dy) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record);
    r.d[2] = rt::set_low_word(r.d[2], uint16_t(dx));
    r.d[3] = rt::set_low_word(r.d[3], uint16_t(dy));
    charge_jsr_abs_l();
    spawn_child_object_offset(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return beq_s(rt::z_word(z)) ? 0 : r.a[1];
}

// jsr apply_palette_group_list_lo with the list the caller has put in a1 (and charged).
inline void palette_list_lo_a1(M68kRegs& r, uint32_t list) {
    r.a[1] = list;
    charge_jsr_abs_l();
    apply_palette_group_list_lo(r.a[1]);
}

// jsr grid_add_object / grid_remove_object on the slot a; move.w #id,d0 and
// jsr grid_stamp_footprint / grid_clear_footprint.
inline void footprint_stamp(M68kRegs& r, uint32_t a, Imm16 id) {
    r.d[0] = rt::set_low_word(r.d[0], id.value);
    rt::charge(8); // move.w #id,d0
    charge_jsr_abs_l();
    grid_stamp_footprint(r.d[0], a);
}
inline void footprint_clear(M68kRegs& r, uint32_t a, Imm16 id) {
    r.d[0] = rt::set_low_word(r.d[0], id.value);
    rt::charge(8); // move.w #id,d0
    charge_jsr_abs_l();
    grid_clear_footprint(r.d[0], a);
}

// move.w field(a0),field(a1): a word of the object copied into the same field of a1.
inline void copy_field(uint32_t a0, uint32_t a1, uint32_t field) {
    field_steps::copy16(a1, field, a0, field);
}

// tst.w $18(a0) (12); beq.s: the hit partner when the high word of +0x18 is non-zero, else 0 (the
// caller loads it, movea.l $18(a0),a1).
inline uint32_t partner(uint32_t a) {
    if (beq_s(tst_w(get16(a, slot::hit_partner)))) return 0;
    return object_read32(a, slot::hit_partner);
}

} // namespace t04ccca_steps

// ---------------------------------------------------------------------------------------------
// The structures' shared steps (structure_damage.cpp).
// ---------------------------------------------------------------------------------------------

namespace t04ccca_steps {

// The damage routines of the two structures' blocks: true (d0 = -1, Z clear) when this call
// destroyed the block.
bool structure_04DBBE_take_hit(M68kRegs& r);
bool structure_04CECA_take_hit(M68kRegs& r);

// The piece of a set-up: move.w #record,d0; jsr spawn_child_object (the set-ups test no
// spawn); when a slot came, its link := the parent and the returned slot; 0 when the pool was
// full (nothing is then written through it: a guard of the port's own, charging nothing).
uint32_t spawn_piece_untested(M68kRegs& r, rt::Imm16 record);

// The high byte of the parent's published state: the mask of the blocks still standing.
constexpr uint32_t live_block_mask = slot::published_state;

} // namespace t04ccca_steps

namespace t04ccca_steps {

// moveq #time,d1; lea list,a1; jsr animate_object / step_animation_list: true when the list
// started over in this call.
inline ZFlag animate(M68kRegs& r, uint32_t list, rt::Imm8 time) {
    uint32_t z = 0;
    r.d[1] = uint32_t(int8_t(time.value));
    r.a[1] = list;
    rt::charge(4 + 12); // moveq #time,d1; lea list,a1
    charge_jsr_abs_l();
    animate_object(r.d[0], r.d[1], r.a[0], r.a[1], z);
    return rt::z_word(z);
}
inline ZFlag step_list(M68kRegs& r, uint32_t list, Imm8 time) {
    uint32_t z = 0;
    r.d[1] = uint32_t(int8_t(time.value));
    r.a[1] = list;
    rt::charge(4 + 12); // moveq #time,d1; lea list,a1
    charge_jsr_abs_l();
    step_animation_list(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], z);
    return rt::z_word(z);
}
// The same with a frame time the caller has computed in d1 (and charged).
inline ZFlag step_list_d1(M68kRegs& r, uint32_t list, uint16_t time) {
    uint32_t z = 0;
    r.d[1] = rt::set_low_word(r.d[1], time);
    r.a[1] = list;
    rt::charge(12); // lea list,a1
    charge_jsr_abs_l();
    step_animation_list(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], z);
    return rt::z_word(z);
}

// jsr award_score_by_index with the index the caller has put in d0 (and charged).
inline void score_by_index(M68kRegs& r, uint16_t index) {
    r.d[0] = rt::set_low_word(r.d[0], index);
    charge_jsr_abs_l();
    award_score_by_index(r.d[0], r.d[3], r.a[0]);
}

// The stage event controller's chase: its four group words G1-G4 (the set-ups write them, the
// chase steps light one at a time; bit 15 of G4 makes a chase of three steps).
constexpr uint32_t chase_g1 = 0x30; // word
constexpr uint32_t chase_g2 = 0x32; // word
constexpr uint32_t chase_g3 = 0x34; // word
constexpr uint32_t chase_g4 = 0x36; // word

// The stage event controller's routines that the set piece also runs on its own slot.
void apply_fixed_group_pair(M68kRegs& r); // colour_cycles.cpp, 0x0503BC
void launcher_spawn_step(M68kRegs& r);    // timed_spawners.cpp, 0x0503D2 and 0x04EE1C

} // namespace t04ccca_steps
