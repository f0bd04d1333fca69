// Steps shared by the routines of the family: the counting, state, freeing and animation
// instructions they all use, and the table dispatch of a state routine. Register roles: a0 the
// object; a1 the list or table; d0 the state or result, d1 the frame time.
#pragma once

#include <cstdint>
#include <utility>

#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/steps.h"
#include "game/routine.h"

namespace t0262a0_steps {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::count_wrapped;
using field_steps::free_slot;
using field_steps::set_state;
// register_steps (game/objects/register_steps.h)
using register_steps::sound;

// The 8-way direction of a heading byte, 0-7.
inline uint32_t d8(uint8_t h) { return uint8_t(h + 16) >> 5; }

// addq.w #n,$20(a0) for n up to 8, addi.w #n,$20(a0) above.
inline void add_state(uint32_t a0, rt::Imm16 n) { field_steps::add16(a0, slot::state, n); }

// jsr animate_object with the list a1 (already loaded) and moveq #reload,d1 before it; true on
// the call whose list restarted (Z set).
inline ZFlag animate(M68kRegs& r, rt::Imm8 reload) {
    uint32_t z = 0;
    r.d[1] = reload.value;
    rt::charge(4); // moveq #reload,d1
    charge_jsr_abs_l();
    animate_object(r.d[0], r.d[1], r.a[0], r.a[1], z);
    return rt::z_word(z);
}

// The table dispatch of a handler: move.w $20(a0),d0; lea table,a1; movea.l 0(a1,d0.w),a1;
// the routine's address in a1, returned.
uint32_t state_routine(M68kRegs& r, uint32_t table);

} // namespace t0262a0_steps
