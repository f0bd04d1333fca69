// Steps shared by the routines of the family 0207EA: table dispatch, countdowns, spawns and
// sounds on the whole register set. Every access through a slot address read from a slot goes
// through object_read*/object_write*, so a missing object (address 0) reads ROM and its writes
// are dropped. Register roles: a0 the object; d0 a spawn record offset or a sound id; a1 a new
// slot or a linked object.
#pragma once

#include <cstdint>

#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/steps.h"
#include "game/routine.h"
#include "game/types/t0207ea/t0207ea.h"

namespace t0207ea_steps {

// Shared steps, each from the one set that declares it (the family's files call them as
// t0207ea_steps::name).
// field_steps (game/objects/field_steps.h)
using field_steps::count_below_zero;
using field_steps::count_wrapped;
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::record_type;
// register_steps (game/objects/register_steps.h)
using register_steps::grid_add;
using register_steps::grid_remove;
using register_steps::key_from_y;
using register_steps::sound;
using register_steps::spawn;
using register_steps::spawn_offset;
using register_steps::spawn_offset_untested;

constexpr uint32_t return_only = 0x001028; // a routine that only returns

// Table dispatch of a state, mode or step byte of the object: the long at table + offset names
// the routine, run when the call site knows it. `byte_scale`: the byte is multiplied by 4 in
// 8 bits (add.b d0,d0 twice), else as a word (lsl.w #2,d0).
template <bool byte_scale>
inline void dispatch_byte(M68kRegs& r, uint32_t field, uint32_t table, const M68kCallSet& set) {
    uint32_t v = object_read8(r.a[0], field);
    uint32_t offset = byte_scale ? (v * 4) & 0xFF : v * 4;
    r.d[0] = offset;
    rt::charge(4 + 12); // moveq #0,d0; move.b field(a0),d0
    if constexpr (byte_scale)
        rt::charge(4 + 4); // add.b d0,d0; add.b d0,d0
    else
        rt::charge(10); // lsl.w #2,d0
    r.a[1] = table;
    rt::charge(12); // lea table,a1
    uint32_t routine = rt::data32(table + offset);
    r.a[1] = routine;
    rt::charge(18); // movea.l (a1,d0.w),a1
    rt::charge_jsr_ind(); // jsr (a1)
    m68k_call_known(set, routine, r);
}

// Dispatch of the state word +0x20 as a byte offset into a ROM long table.
inline void dispatch_state_word(M68kRegs& r, uint32_t table, const M68kCallSet& set) {
    uint16_t state = object_read16(r.a[0], slot::state);
    r.d[0] = rt::set_low_word(r.d[0], state);
    rt::charge(12); // move.w $20(a0),d0
    r.a[1] = table;
    rt::charge(12); // lea table,a1
    uint32_t routine = rt::data32(table + sign_extend16(state));
    r.a[1] = routine;
    rt::charge(18); // movea.l (a1,d0.w),a1
    rt::charge_jsr_ind(); // jsr (a1)
    m68k_call_known(set, routine, r);
}

} // namespace t0207ea_steps
