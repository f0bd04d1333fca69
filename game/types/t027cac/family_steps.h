// Field instructions and service calls that the homing enemies and the segmented enemy share:
// immediate stores, bit sets and clears, the byte count-down, freeing and stopping, and the
// velocity service with its two stores. Register roles: a0 the object; d0 the direction, d1
// the speed byte, d2/d3 the X/Y velocity longs, a1 the speed table.
#pragma once

#include <cstdint>

#include "board/condition_codes.h"
#include "board/m68k.h"
#include "game/objects/object_slot.h"
#include "game/objects/steps.h"

namespace t027cac_steps {

// The immediates (game/routine.h).
using rt::Imm8;
using rt::Imm16;
// Shared steps, each from the one set that declares it, for the family's own steps and for the
// homing enemies' and the segmented enemy's routines, which bring this namespace in.
// field_steps (game/objects/field_steps.h)
using field_steps::copy8;
using field_steps::count_held8;
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::put16;
using field_steps::put32;
using field_steps::put8;
using field_steps::put_address;
using field_steps::set_state;
using field_steps::stop;
using field_steps::test_bits;
// register_steps (game/objects/register_steps.h)
using register_steps::find_nearest;
using register_steps::random;
using register_steps::sound_word;
using register_steps::spawn;
using register_steps::store_step;
using register_steps::store_velocity;

// ori.b/andi.b #mask,field(a0).
void or8(uint32_t a, uint32_t field, Imm8 mask);
void and8(uint32_t a, uint32_t field, Imm8 mask);
// jsr velocity_from_direction(_boosted): direction `dir` (d0) and the speed byte (d1), which
// the caller has loaded, into d2/d3.
void velocity(M68kRegs& r, uint8_t dir, uint8_t speed_byte, bool boosted);

// move.w #record,d0; jsr count_free_spawn_slots; cmpi.w #needed,d0: the free slots of the
// record's pool (d0) against `needed`, the flags for the caller's bcs / bcc.
Flags free_slots(M68kRegs& r, Imm16 record, Imm16 needed);

} // namespace t027cac_steps
