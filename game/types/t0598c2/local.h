// Steps shared by the state routines of the family: the family 0512F8's field, spawn, sound,
// score, draw-key and notification steps, with the footprint, easing and hit-test calls that the
// composite enemies and the breakable obstacle make. Register roles: a0 the object, a1 a new
// slot or a linked object, d0 an argument or a service's result.
#pragma once

#include <cstdint>

#include "game/flow/flow.h"
#include "game/types/t004302/t004302.h"
#include "game/types/t0512f8/local.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t0598c2/t0598c2.h"

namespace composite {

using namespace hp;

// moveq #footprint,d0 (move.w above 0x7F); jsr grid_stamp_footprint / grid_clear_footprint on
// the slot a.
inline void load_footprint(M68kRegs& r, uint16_t footprint) {
    r.d[0] = footprint < 0x80 ? footprint : rt::set_low_word(r.d[0], footprint);
    rt::charge(footprint < 0x80 ? 4 : 8);
}
inline void stamp(M68kRegs& r, uint32_t a, uint16_t footprint) {
    load_footprint(r, footprint);
    charge_jsr_abs_l();
    grid_stamp_footprint(r.d[0], a);
}
inline void unstamp(M68kRegs& r, uint32_t a, uint16_t footprint) {
    load_footprint(r, footprint);
    charge_jsr_abs_l();
    grid_clear_footprint(r.d[0], a);
}

// jsr ease_to_target_x / ease_to_target_y on the object.
inline void ease_x(M68kRegs& r) {
    uint32_t x = 0;
    charge_jsr_abs_l();
    ease_to_target_x(r.d[0], r.d[1], r.d[6], r.d[7], r.a[0], x);
}
inline void ease_y(M68kRegs& r) {
    uint32_t x = 0;
    charge_jsr_abs_l();
    ease_to_target_y(r.d[0], r.d[1], r.d[6], r.d[7], r.a[0], x);
}

// jsr check_link_timer / take_hit_knockback; beq.s: true on an accepted hit.
inline bool link_timer_hit(M68kRegs& r) {
    uint32_t z = 0;
    charge_jsr_abs_l();
    check_link_timer(r.d[0], r.a[0], r.a[1], z);
    return !charge_branch_byte(z != 0);
}
inline bool knockback_hit(M68kRegs& r) {
    uint32_t z = 0;
    charge_jsr_abs_l();
    take_hit_knockback(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.d[7], r.a[0],
                       r.a[1], z);
    return !charge_branch_byte(z != 0);
}

// tst.w abs.l; bne.s: a shared word is non-zero.
inline bool word_set(uint32_t address) {
    rt::charge(16);
    return charge_branch_byte(ram_read16(address) != 0);
}

} // namespace composite
