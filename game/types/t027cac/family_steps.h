// Field instructions and service calls that the homing enemies and the segmented enemy share:
// immediate stores, bit sets and clears, the byte count-down, freeing and stopping, and the
// velocity service with its two stores. Register roles: a0 the object; d0 the direction, d1
// the speed byte, d2/d3 the X/Y velocity longs, a1 the speed table.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/objects/call_steps.h"
#include "game/objects/field_steps.h"
#include "game/objects/object_slot.h"

namespace family {

using field_steps::put8;
using field_steps::put16;
using field_steps::put32;
using field_steps::Imm8;
using field_steps::Imm16;
using field_steps::Imm32;
using field_steps::put8_reg;
using field_steps::put16_reg;
using field_steps::put32_reg;
using field_steps::put_address;
using field_steps::copy8;
using field_steps::copy16;
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::stop;
using register_steps::store_velocity;
using register_steps::store_step;

// ori.b/andi.b #mask,field(a0).
void or8(uint32_t a, uint32_t field, Imm8 mask);
void and8(uint32_t a, uint32_t field, Imm8 mask);
// jsr velocity_from_direction(_boosted): direction `dir` (d0) and the speed byte (d1), which
// the caller has loaded, into d2/d3.
void velocity(M68kRegs& r, uint8_t dir, uint8_t speed_byte, bool boosted);

// count_free_spawn_slots of a record: the free slots of its pool (d0).
uint32_t free_slots(M68kRegs& r, Imm16 record);

} // namespace family
