// Steps shared by the state routines of the largest structure: the family 0512F8's field,
// spawn, sound, score, draw-key, footprint and palette steps, and this type's own constants.
// Register roles: a0 the object, a1 a new slot or a linked object, d0 an argument or a result.
#pragma once

#include <cstdint>

#include "game/types/t0512f8/local.h"
#include "game/types/t0552d4/t0552d4.h"

namespace big {

using namespace hp;

// Per-type fields of the structure's slots.
constexpr uint32_t attr_step = 0x32;   // word: attribute cycle counter of the blocks
constexpr uint32_t member_mask = 0x44; // byte of a parent or first member: one bit per member

// ROM data.
constexpr uint32_t attr_cycle_table = 0x0570B2; // four words; the low byte of each is an attribute

// The block footprint that the builders stamp and a destroyed block clears.
constexpr uint16_t block_footprint = 0x10;

// moveq #footprint,d0; jsr grid_stamp_footprint / grid_clear_footprint on the slot a.
inline void stamp(M68kRegs& r, uint32_t a, uint16_t footprint) {
    r.d[0] = footprint;
    rt::charge(4);
    charge_jsr_abs_l();
    grid_stamp_footprint(r.d[0], a);
}
inline void unstamp(M68kRegs& r, uint32_t a, uint16_t footprint) {
    r.d[0] = footprint;
    rt::charge(4);
    charge_jsr_abs_l();
    grid_clear_footprint(r.d[0], a);
}

// movea.l $40(a0),a1; bclr #bit,$44(a1) (or of a0 itself): clears a member's bit in the mask.
inline void clear_member_bit(M68kRegs& r, uint32_t owner, uint32_t bit) {
    clear_bits(owner, member_mask, uint8_t(1u << bit));
    (void)r;
}
inline uint32_t parent_of(M68kRegs& r) {
    r.a[1] = get32(r.a[0], slot::link);
    return r.a[1];
}

// bsr damage step; beq.s: true when the step destroyed the object.
inline bool destroyed_by(bool (*step)(M68kRegs&), M68kRegs& r) {
    charge_bsr_w();
    return !charge_branch_byte(!step(r));
}

} // namespace big
