// Field instructions and service calls that the homing enemies and the segmented enemy share:
// immediate stores, bit sets and clears, the byte count-down, freeing and stopping, and the
// velocity service with its two stores. Register roles: a0 the object; d0 the direction, d1
// the speed byte, d2/d3 the X/Y velocity longs, a1 the speed table.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/objects/object_slot.h"

namespace family {

inline uint8_t get8(uint32_t a, uint32_t field) { return object_read8(a, field); }
inline uint16_t get16(uint32_t a, uint32_t field) { return object_read16(a, field); }
inline uint32_t get32(uint32_t a, uint32_t field) { return object_read32(a, field); }
// move.b/move.w/move.l #v,field(a0).
void put8(uint32_t a, uint32_t field, uint8_t v);
void put16(uint32_t a, uint32_t field, uint16_t v);
void put32(uint32_t a, uint32_t field, uint32_t v);
// ori.b/andi.b #mask,field(a0).
void or8(uint32_t a, uint32_t field, uint8_t mask);
void and8(uint32_t a, uint32_t field, uint8_t mask);
// subq.b #1,field(a0); bcc: true on the call that found 0 (the byte wraps to 0xFF).
bool count_down(uint32_t a, uint32_t field);
// clr.w (a0).
void free_slot(uint32_t a);
// clr.l $28(a0); clr.l $2C(a0).
void stop(uint32_t a);
// velocity_from_direction(_boosted) of direction `dir` and speed byte into d2/d3.
void velocity(M68kRegs& r, uint8_t dir, uint8_t speed_byte, bool boosted);
// d2/d3 into vel_x/vel_y; the low bytes of their whole parts into step_xy.
void store_velocity(M68kRegs& r);
void store_step(M68kRegs& r);

// count_free_spawn_slots of a record: the free slots of its pool (d0).
uint32_t free_slots(M68kRegs& r, uint16_t record);

} // namespace family
