// The player states after a player has been brought down: the fast drop, the rise with its
// slow-down wait, and the two down states that report the loss of a life.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/local.h"
#include "game/players/players.h"
#include "game/routine.h"

using namespace rt;
using player_steps::add_side_step;
using player_steps::count_down_running;

namespace {

// The life-lost mark; with no life left, state 9.
void mark_life_lost(uint32_t a0, bool clear_side_step) {
    write8(a0 + player_slot::player_state_bits,
           uint8_t(read8(a0 + player_slot::player_state_bits) | player_state_bit::life_loss));
    charge(20); // bset #2,$4E(a0)
    uint8_t life_bits = read8(a0 + player_slot::player_life_bits);
    charge(16); // btst #0,$4F(a0)
    if (beq_s((life_bits & 1) == 0)) return;
    write16(a0 + slot::state, 9);
    write16(a0 + player_slot::anim_frame, 0);
    charge(16 + 16); // move.w #9,$20(a0); clr.w $32(a0)
    if (clear_side_step) {
        write16(a0 + player_slot::burst_count, 0);
        charge(16); // clr.w $40(a0)
    }
    write16(a0 + player_slot::anim_timer, 32);
    charge(16); // move.w #32,$34(a0)
}


} // namespace

M68K_ROUTINE(0x00C234, player_drop_start_step);
M68K_ROUTINE(0x00C2F0, player_rise_step);
M68K_ROUTINE(0x00C352, player_down_step);
M68K_ROUTINE(0x00C89C, player_down_blink_step);

// 0x00C234: starts a fast drop: a downward velocity, state 17 and a
// spawned object
void player_drop_start_step(uint32_t a0) {
    write16(a0 + slot::state, 17);
    charge(16); // move.w #17,$20(a0)
    write16(a0 + slot::y + 2, 0);
    charge(16); // clr.w $E(a0)
    write32(a0 + slot::vel_y, 0x00045000);
    charge(24); // move.l #$45000,$2C(a0)
    write16(a0 + player_slot::anim_timer, 4);
    charge(16); // move.w #4,$34(a0)
    uint16_t s = read16(a0 + player_slot::burst_count);
    charge(12); // move.w $40(a0),d0
    write16(a0 + slot::x, uint16_t(read16(a0 + slot::x) + s));
    charge(16 + 4); // add.w d0,8(a0); tst.w d0
    if (!bne_s(s != 0)) {
        uint32_t d0 = 0x2C60, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
        charge(8); // move.w #$2C60,d0
        charge_jsr_abs_l();
        spawn_child_object(d0, d1, a0, a1, a2, a3, z);
        if (!beq_s(rt::z_word(z))) {
            object_write32(a1, shot_slot::link, a0);
            charge(16); // move.l a0,$30(a1)
        }
    }
    uint16_t d = read16(a0 + player_slot::direction);
    charge(12 + 16); // move.w $36(a0),d0; lsl.w #5,d0
    write8(a0 + slot::heading, uint8_t(d * 0x20));
    charge(12); // move.b d0,$25(a0)
    cycle_charge_return();
}

// 0x00C2F0: accelerates the player upward over seven frames, then state
// 67
void player_rise_step(uint32_t a0) {
    add_side_step(a0);
    uint16_t active = read16(players::active_player_count);
    charge(16 + 4); // move.w active_player_count,d0; subq.w #1,d0
    if (!bne_s(active != 1)) {
        uint8_t frame = read8(core::vblank_count + 1);
        charge(20); // btst #0,$FEC001
        if (!beq_s((frame & 1) == 0)) {
            // The slow-down wait: 0x6000 passes of 10 cycles and a last one of 14, charged
            // pass by pass so that the frame ends inside the loop.
            uint32_t d0 = 0x6000;
            cycle_charge_fixed(8, 4); // move.w #$6000,d0
            while (charge_dbcc(d0)) {
            }
        }
    }
    write32(a0 + slot::vel_y, read32(a0 + slot::vel_y) - 0x4000);
    charge(32); // subi.l #$4000,$2C(a0)
    if (count_down_running(a0)) return cycle_charge_return();
    write16(a0 + player_slot::anim_timer, 4);
    charge(16); // move.w #4,$34(a0)
    uint16_t frame = uint16_t(read16(a0 + player_slot::anim_frame) + 1);
    write16(a0 + player_slot::anim_frame, frame);
    charge(16 + 12 + 4); // addq.w #1,$32(a0); move.w $32(a0),d0; subq.w #7,d0
    if (bmi_s(int16_t(uint16_t(frame - 7)) < 0)) return cycle_charge_return();
    write16(a0 + slot::state, 67);
    charge(16); // move.w #67,$20(a0)
    write32(a0 + slot::vel_x, 0);
    write32(a0 + slot::vel_y, 0x00020000);
    charge(24 + 24); // clr.l $28(a0); move.l #$20000,$2C(a0)
    write16(a0 + player_slot::anim_frame, 0);
    write16(a0 + player_slot::anim_timer, 17);
    charge(16 + 16); // clr.w $32(a0); move.w #17,$34(a0)
    cycle_charge_return();
}

// 0x00C352: waits out the countdown, then marks the life lost
void player_down_step(uint32_t a0) {
    add_side_step(a0);
    if (count_down_running(a0)) return cycle_charge_return();
    write16(a0 + slot::y + 2, 0);
    charge(16); // clr.w $E(a0)
    mark_life_lost(a0, true);
    cycle_charge_return();
}

// 0x00C89C: waits out the countdown blinking, then marks the life lost
void player_down_blink_step(uint32_t a0) {
    if (count_down_running(a0)) return cycle_charge_return();
    write8(a0 + slot::spawn_param, uint8_t(read8(a0 + slot::spawn_param) | 0x20));
    charge(20); // bset #5,$10(a0)
    write16(a0 + player_slot::countdown, 64);
    charge(16); // move.w #64,$4C(a0)
    write8(a0 + slot::sprite_attr, uint8_t(read8(a0 + slot::sprite_attr) & 0x7F));
    charge(20); // bclr #7,$14(a0)
    write16(a0 + player_slot::anim_timer, 32);
    charge(16); // move.w #32,$34(a0)
    uint16_t frame = uint16_t((read16(a0 + player_slot::anim_frame) + 1) & 1);
    write16(a0 + player_slot::anim_frame, frame);
    // addq.w #1,$32(a0); move.w $32(a0),d0; andi.w #1,d0; move.w d0,$32(a0)
    charge(16 + 12 + 8 + 12);
    if (bne_s(frame != 0)) return cycle_charge_return();
    mark_life_lost(a0, false);
    cycle_charge_return();
}
