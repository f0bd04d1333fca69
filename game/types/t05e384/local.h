// Steps shared by the routines of the family. The field, dispatch, spawn, sound, draw-key,
// animation and velocity steps are the shared ones (game/objects/field_steps.h,
// game/objects/call_steps.h); this header adds the palette loads. Every access through a slot
// address read from a slot (a partner, a spawn result) goes through object_read*/object_write*,
// so a missing object (address 0) reads ROM and its writes are dropped. The routines carry only
// the object register a0; the services' scratch registers are locals of these steps.
#pragma once

#include <cstdint>

#include "board/registry.h"
#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/objects/steps.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/text.h"
#include "game/types/t05e384/t05e384.h"

namespace t05e384_steps {

using namespace rt;

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::add16;
using field_steps::add32;
using field_steps::add8;
using field_steps::clear_bits;
using field_steps::count_reloaded;
using field_steps::count_to_zero8;
using field_steps::count_wrapped;
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::get16;
using field_steps::get32;
using field_steps::get8;
using field_steps::magnitude;
using field_steps::next_state;
using field_steps::partner;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put32;
using field_steps::put8;
using field_steps::put8_reg;
using field_steps::put_address;
using field_steps::set_bits;
using field_steps::set_state;
using field_steps::stop;
// call_steps (game/objects/call_steps.h)
using call_steps::angle;
using call_steps::angle_to;
using call_steps::animate;
using call_steps::call;
using call_steps::dispatch;
using call_steps::dispatch_offset;
using call_steps::free_slots_at_least;
using call_steps::grid_add;
using call_steps::grid_remove;
using call_steps::in_register;
using call_steps::jump_offset;
using call_steps::key_from_y;
using call_steps::key_max;
using call_steps::nearest_player;
using call_steps::pay;
using call_steps::random;
using call_steps::rebuild_velocity;
using call_steps::set_step;
using call_steps::sound;
using call_steps::spawn;
using call_steps::spawn_in_d0;
using call_steps::spawn_offset;
using call_steps::spawn_offset_untested;
using call_steps::spawn_untested;
using call_steps::velocity;
using call_steps::Velocity;

// ---------------------------------------------------------------------------------------------
// Services.
// ---------------------------------------------------------------------------------------------

// jsr spawn_child_object_offset with the record in d0 and the offsets in d2 and d3, all put
// there (and charged) by the caller.
inline call_steps::SpawnCall spawn_offset_loaded_call(uint32_t a0, uint16_t record, uint16_t dx,
                                                      uint16_t dy) {
    uint32_t d0 = record, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    charge_jsr_abs_l();
    spawn_child_object_offset(d0, d1, dx, dy, a0, a1, a2, a3, z);
    return {z, a1};
}
// ... then beq.s: the new slot, or 0 when the pool is full.
[[nodiscard]] inline uint32_t spawn_offset_loaded(uint32_t a0, uint16_t record, uint16_t dx,
                                                  uint16_t dy) {
    return call_steps::tested(spawn_offset_loaded_call(a0, record, dx, dy));
}
// ... with no branch after it, where the program tests nothing: the new slot, or 0 when the
// pool was full.
inline uint32_t spawn_offset_loaded_untested(uint32_t a0, uint16_t record, uint16_t dx,
                                             uint16_t dy) {
    return call_steps::untested(spawn_offset_loaded_call(a0, record, dx, dy));
}

// jsr velocity_from_direction (_boosted) with the direction already in d0 and the speed in d1,
// their loads charged by the caller: the X and Y velocity longs.
inline Velocity velocity_in_d0_d1(uint8_t direction, uint8_t speed, bool boosted = false) {
    return call_steps::velocity(call_steps::loaded(direction), call_steps::loaded(speed),
                                boosted);
}
// ... then move.l d2,$28(a0); move.l d3,$2C(a0) for the slot a.
inline void set_velocity_in_d0_d1(uint32_t a, uint8_t direction, uint8_t speed,
                                  bool boosted = false) {
    Velocity v = velocity_in_d0_d1(direction, speed, boosted);
    object_write32(a, slot::vel_x, v.x);
    object_write32(a, slot::vel_y, v.y);
    charge(16 + 16); // move.l d2,$28(a0); move.l d3,$2C(a0)
}

// move.w #group,d0; jsr apply_palette_group_lo / _hi: a group word the code names.
inline void palette_lo(rt::Imm16 group) {
    charge(8); // move.w #group,d0
    charge_jsr_abs_l();
    apply_palette_group_lo(group.value);
}
inline void palette_hi(rt::Imm16 group) {
    charge(8); // move.w #group,d0
    charge_jsr_abs_l();
    apply_palette_group_hi(group.value);
}
// jsr apply_palette_group_lo / _hi with the group word the caller has put in d0 (and charged).
inline void palette_lo_d0(uint16_t group) {
    charge_jsr_abs_l();
    apply_palette_group_lo(group);
}
inline void palette_hi_d0(uint16_t group) {
    charge_jsr_abs_l();
    apply_palette_group_hi(group);
}
// lea list,a1; jsr apply_palette_group_list_lo / _hi: a group list the code names.
inline void palette_list_lo(uint32_t list) {
    charge(12); // lea list,a1
    charge_jsr_abs_l();
    apply_palette_group_list_lo(list);
}
inline void palette_list_hi(uint32_t list) {
    charge(12); // lea list,a1
    charge_jsr_abs_l();
    apply_palette_group_list_hi(list);
}
// jsr apply_palette_group_list_lo with the list the caller has put in a1 (and charged).
inline void palette_list_lo_a1(uint32_t list) {
    charge_jsr_abs_l();
    apply_palette_group_list_lo(list);
}

} // namespace t05e384_steps
