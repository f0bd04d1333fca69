// Small steps shared by the player state routines.
#pragma once

#include <cstdint>

#include "game/objects/object_slot.h"
#include "game/players/players.h"
#include "game/routine.h"

namespace player_steps {

// Animation countdown +0x34 minus 1 (subq.w #1,$34(a0); bpl): true while the result is 0 or
// more.
inline bool count_down_running(uint32_t a0) {
    int16_t t = int16_t(rt::read16(a0 + player_slot::anim_timer) - 1);
    rt::write16(a0 + player_slot::anim_timer, uint16_t(t));
    rt::charge(16); // subq.w #1,$34(a0)
    return bpl_s(t >= 0);
}

// Whole x += the side step +0x40 (16-bit add; the fraction is not touched).
inline void add_side_step(uint32_t a0) {
    uint16_t step = rt::read16(a0 + player_slot::burst_count);
    rt::write16(a0 + slot::x, uint16_t(rt::read16(a0 + slot::x) + step));
    rt::charge(12 + 16); // move.w $40(a0),d0; add.w d0,8(a0)
}

// The player (0-2) whose slot a0 is. The player's bit of the masks follows the slot, also when
// a state routine has freed the slot earlier in the frame.
inline uint32_t player_of_slot(uint32_t a0) {
    return (((a0 & 0xFFFFFF) - players::slot_address(0)) / object_slot_size) %
           players::player_count;
}

// The four bounce sub-steps every bouncing state ends with, each called by bsr.
inline void bounce_sub_steps(uint32_t a0) {
    charge_bsr_w();
    player_check_view_edges(a0);
    charge_bsr_w();
    player_deflect(a0);
    charge_bsr_w();
    player_decay_speed(a0);
    charge_bsr_w();
    player_face_velocity(a0);
}

} // namespace player_steps
