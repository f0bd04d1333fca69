// Steps shared by the stage countdown, the pair trigger, the rising head, the leftward flyers,
// the short-lived animations, the aiming shooter, the side spawner and the followers. The
// field, spawn, sound, score and draw-key steps are those of the handler family 0512F8
// (game/types/t0512f8/local.h); this header adds the RAM word steps, the dispatch on another
// state field and the spawn at a world position. Register roles: a0 the object, a1 a new slot
// or a linked object, d0 a record offset or a result, d2/d3 a spawn's x and y.
#pragma once

#include <cstdint>

#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t0512f8/local.h"
#include "game/types/t062eb0/t062eb0.h"

namespace stage {

using namespace hp;
using field_steps::add32;

// tst.w abs.l / move.w abs.l,d0: the word at a RAM address.
inline uint16_t ram_word(uint32_t address) {
    rt::charge(16);
    return ram_read16(address);
}
// move.w #v,abs.l (clr.w and st abs.l alike).
inline void set_word(uint32_t address, uint16_t v) {
    rt::store_word(address, v);
}
// ori.w #bits,abs.l.
inline void or_word(uint32_t address, uint16_t bits) {
    ram_write16(address, uint16_t(ram_read16(address) | bits));
    rt::charge(28);
}
// subq.w #1,abs.l: the new value.
inline uint16_t decrement_word(uint32_t address) {
    uint16_t v = uint16_t(ram_read16(address) - 1);
    ram_write16(address, v);
    rt::charge(20);
    return v;
}
// move.w #$D700,hud_job_request: the HUD is cleared and redrawn.
inline void redraw_hud() {
    set_word(text::hud_job_request, 0xD700);
}

// subq.w #1,field(a0); bpl.s: true when the result is negative.
inline bool count_below_zero(uint32_t a, uint32_t field) {
    uint16_t v = uint16_t(object_read16(a, field) - 1);
    object_write16(a, field, v);
    rt::charge(16);
    return !charge_branch_byte(int16_t(v) >= 0);
}

// move.w field(a0),d0; lea table,a1; movea.l (a1,d0.w),a1; jsr (a1) on a state field other
// than +0x20; an address outside the set runs nothing.
inline void dispatch_on(M68kRegs& r, uint32_t field, uint32_t table, const M68kCallSet& set) {
    uint16_t offset = object_read16(r.a[0], field);
    r.d[0] = rt::set_low_word(r.d[0], offset);
    r.a[1] = table;
    rt::charge(12 + 12);
    uint32_t target = rt::data32(table + sign_extend16(offset));
    r.a[1] = target;
    rt::charge(18);
    cycle_charge_fixed(16, 12);
    m68k_call_known(set, target, r);
}

// The same ending in jmp (a1): the state routine's return ends the handler; a target outside
// the set returns at once.
inline void jump_on(M68kRegs& r, uint32_t field, uint32_t table, const M68kCallSet& set) {
    uint16_t offset = object_read16(r.a[0], field);
    r.d[0] = rt::set_low_word(r.d[0], offset);
    r.a[1] = table;
    rt::charge(12 + 12);
    uint32_t target = rt::data32(table + sign_extend16(offset));
    r.a[1] = target;
    rt::charge(18);
    cycle_charge_fixed(8, 4);
    if (!m68k_call_known(set, target, r)) cycle_charge_return();
}

// move.w #record,d0; move.w x,d2; move.w y,d3; jsr spawn_object_at; beq.s: true when a slot
// came (in a1). `operand_cycles` is what loading x and y cost.
inline bool spawn_at(M68kRegs& r, uint16_t record, uint16_t x, uint16_t y,
                     uint32_t operand_cycles = 16) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record);
    r.d[2] = rt::set_low_word(r.d[2], x);
    r.d[3] = rt::set_low_word(r.d[3], y);
    rt::charge(8 + operand_cycles);
    charge_jsr_abs_l();
    spawn_object_at(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return !charge_branch_byte(z != 0);
}

// jsr spawn_child_object with the record offset already in d0; beq.s: true when a slot came.
inline bool spawn_record_in_d0(M68kRegs& r) {
    uint32_t z = 0;
    charge_jsr_abs_l();
    spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return !charge_branch_byte(z != 0);
}

// clr.w (a1): frees the slot that a spawn of this call handed back.
inline void free_spawned(uint32_t a1) {
    free_slot(a1);
}

} // namespace stage
