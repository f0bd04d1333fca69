// Player states of the ball attack and the poses around it: turning and firing on the spot, the
// spinning shot burst that a ball press starts, the recovery pose that ends the object wipe,
// the round-exit pose, the timed launch and the flickering bounce.
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/local.h"
#include "game/players/players.h"
#include "game/routine.h"

using namespace rt;
using player_steps::count_down_running;

namespace {

uint16_t direction_of(uint32_t a0) { return read16(a0 + player_slot::direction); }

// heading := (direction AND 7) x 0x20.
void heading_from_direction(uint32_t a0) {
    uint8_t h = uint8_t((direction_of(a0) & 7) << 5);
    charge(12 + 8 + 16); // move.w $36(a0),d0; andi.w #7,d0; lsl.w #5,d0
    write8(a0 + slot::heading, h);
    charge(12); // move.b d0,$25(a0)
}

// Animation countdown := 1 and frame + 1, the new frame compared with n: its flags, for the
// caller's branch.
Flags next_pose_frame(uint32_t a0, rt::Imm16 n) {
    write16(a0 + player_slot::anim_timer, 1);
    charge(16); // move.w #1,$34(a0)
    uint16_t frame = uint16_t(read16(a0 + player_slot::anim_frame) + 1);
    write16(a0 + player_slot::anim_frame, frame);
    charge(16 + 12 + 8); // addq.w #1,$32(a0); move.w $32(a0),d0; cmpi.w #n,d0
    return rt::cmp_w(frame, n.value);
}

void clear_heading(uint32_t a0) {
    write8(a0 + slot::heading, 0);
    charge(16); // clr.b $25(a0)
}


} // namespace

M68K_ROUTINE(0x00C118, player_turn_and_fire_step);
M68K_ROUTINE(0x00C1BC, player_spin_burst_step);
M68K_ROUTINE(0x00C26A, player_recover_step);
M68K_ROUTINE(0x00C2BC, player_round_exit_step);
M68K_ROUTINE(0x00CCAC, player_timed_launch_step);
M68K_ROUTINE(0x00CCEC, player_flicker_bounce_step);

// 0x00C118: turns by the stick and fires, standing still
void player_turn_and_fire_step(uint32_t a0) {
    uint32_t n = read8(a0 + player_slot::input_word + 1) & 0x0F;
    charge(12 + 8 + 4); // move.b $31(a0),d0; andi.w #$F,d0; add.w d0,d0
    uint16_t d = read16(players::stick_direction_table + 2 * n);
    charge(12 + 14); // lea stick_direction_table,a1; move.w 0(a1,d0.w),d1
    if (!bmi_s(rt::tst_w(d))) { // bmi.s
        write16(a0 + player_slot::direction, d);
        charge(12); // move.w d1,$36(a0)
    }
    write32(a0 + slot::vel_x, 0);
    write32(a0 + slot::vel_y, 0);
    write16(a0 + player_slot::anim_timer, 0);
    write16(a0 + player_slot::anim_frame, 0);
    charge(24 + 24 + 16 + 16); // clr.l $28(a0); clr.l $2C(a0); clr.w $34(a0); clr.w $32(a0)
    charge_jsr_abs_l();
    player_fire(a0);
    heading_from_direction(a0);
    cycle_charge_return();
}

// 0x00C1BC: the spin burst: turns and spawns a shot each frame until the
// burst countdown runs out
void player_spin_burst_step(uint32_t a0) {
    write8(a0 + player_slot::input_word + 1, 0);
    charge(16); // clr.b $31(a0)
    int16_t count = int16_t(read16(a0 + player_slot::volley_timer) - 1);
    write16(a0 + player_slot::volley_timer, uint16_t(count));
    charge(16); // subq.w #1,$3C(a0)
    if (bmi_s(count < 0)) {
        write16(a0 + slot::state, 8);
        write16(a0 + player_slot::anim_frame, 0);
        write16(a0 + player_slot::anim_timer, 1);
        write16(a0 + player_slot::burst_count, 0);
        // move.w #8,$20(a0); clr.w $32(a0); move.w #1,$34(a0); clr.w $40(a0)
        charge(16 + 16 + 16 + 16);
        heading_from_direction(a0);
        return cycle_charge_return();
    }
    charge(16); // btst #0,$3D(a0)
    if (beq_s((count & 1) == 0)) {
        write16(a0 + player_slot::direction, uint16_t((direction_of(a0) - 1) & 7));
        // subq.w #1,$36(a0); move.w $36(a0),d0; andi.w #7,d0; move.w d0,$36(a0)
        charge(16 + 12 + 8 + 12);
    }
    uint16_t index = uint16_t((read16(a0 + player_slot::volley_direction) - 1) & 0x0F);
    write16(a0 + player_slot::volley_direction, index);
    // subq.w #1,$3E(a0); move.w $3E(a0),d1; andi.w #$F,d1; move.w d1,$3E(a0)
    charge(16 + 12 + 8 + 12);
    uint16_t id = read16(a0 + slot::handler_id);
    uint16_t base = read16(players::shot_record_bases + sign_extend16(uint16_t(id >> 1)));
    charge(8 + 8 + 12 + 14); // move.w (a0),d0; lsr.w #1,d0; lea bases,a1; move.w 0(a1,d0.w),d0
    uint16_t record = uint16_t((base | uint16_t(index << 4)) + 0x0B00);
    charge(4 + 14 + 4 + 8); // move.w d1,d2; lsl.w #4,d2; or.w d0,d2; addi.w #$B00,d2
    uint32_t d0 = record, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    charge_jsr_abs_l();
    spawn_child_object(d0, d1, a0, a1, a2, a3, z);
    // A shot that finds no slot is skipped; the burst goes on.
    if (!beq_s(rt::z_word(z))) {
        uint32_t entry = players::spin_burst_velocities + sign_extend16(uint16_t(index * 8));
        charge(12 + 12 + 12); // move.w $3E(a0),d0; lsl.w #3,d0; lea spin_burst_velocities,a2
        object_write32(a1, slot::vel_x, read32(entry));
        object_write32(a1, slot::vel_y, read32(entry + 4));
        charge(30 + 30); // move.l 0(a2,d0.w),$28(a1); move.l 4(a2,d0.w),$2C(a1)
        object_write16(a1, shot_slot::lifetime, 19);
        charge(16); // move.w #19,$46(a1)
    }
    heading_from_direction(a0);
    cycle_charge_return();
}

// 0x00C26A: the recovery pose after the burst: 24 frames, then state 2
void player_recover_step(uint32_t a0) {
    write8(a0 + player_slot::input_word + 1, 0);
    charge(16); // clr.b $31(a0)
    if (!count_down_running(a0)) {
        if (!bcs_s(next_pose_frame(a0, 24))) {
            write16(a0 + slot::state, 2);
            charge(16); // move.w #2,$20(a0)
            write8(a0 + slot::flags, uint8_t(read8(a0 + slot::flags) | 0x08));
            charge(20); // bset #3,$24(a0)
            write16(a0 + player_slot::anim_timer, 0);
            write16(a0 + player_slot::anim_frame, 0);
            charge(16 + 16); // clr.w $34(a0); clr.w $32(a0)
            store_word(players::object_wipe, 0);
            charge_jsr_abs_l();
            start_hit_immunity(a0);
        }
    }
    clear_heading(a0);
    cycle_charge_return();
}

// 0x00C2BC: the round exit pose: after 26 frames the round is ended
void player_round_exit_step(uint32_t a0) {
    if (!count_down_running(a0)) {
        if (!bcs_s(next_pose_frame(a0, 26))) {
            write8(flow::round_flags, uint8_t(read8(flow::round_flags) | 0x02));
            charge(24); // ori.b #2,round_flags
            write16(a0 + player_slot::anim_timer, 0x7FFF);
            charge(16); // move.w #$7FFF,$34(a0)
        }
    }
    clear_heading(a0);
    cycle_charge_return();
}

// 0x00CCAC: frames timed from ROM, then state 85 with a launch
// velocity by the direction
void player_timed_launch_step(uint32_t a0) {
    if (count_down_running(a0)) return cycle_charge_return();
    uint16_t frame = read16(a0 + player_slot::anim_frame);
    charge(12 + 4); // move.w $32(a0),d0; add.w d0,d0
    write16(a0 + player_slot::anim_timer,
            read16(players::timed_launch_lengths + sign_extend16(uint16_t(frame * 2))));
    charge(12 + 22); // lea timed_launch_lengths,a1; move.w 0(a1,d0.w),$34(a0)
    frame = uint16_t((frame + 1) & 0x0F);
    write16(a0 + player_slot::anim_frame, frame);
    // addq.w #1,$32(a0); move.w $32(a0),d0; andi.w #$F,d0; move.w d0,$32(a0)
    charge(16 + 12 + 8 + 12);
    if (bne_s(frame != 0)) return cycle_charge_return();
    write16(a0 + slot::state, 85);
    charge(16); // move.w #85,$20(a0)
    uint32_t offset = sign_extend16(uint16_t(direction_of(a0) * 8));
    charge(12 + 12 + 12); // move.w $36(a0),d0; lsl.w #3,d0; lea table,a1
    write32(a0 + slot::vel_x, read32(players::timed_launch_velocities + offset));
    write32(a0 + slot::vel_y, read32(players::timed_launch_velocities + 4 + offset));
    charge(30 + 30); // move.l 0(a1,d0.w),$28(a0); move.l 4(a1,d0.w),$2C(a0)
    cycle_charge_return();
}

// 0x00CCEC: the flickering bounce: 16 frames, then state 13
void player_flicker_bounce_step(uint32_t a0) {
    uint16_t c = uint16_t(~read16(a0 + player_slot::anim_timer));
    write16(a0 + player_slot::anim_timer, c);
    charge(16); // not.w $34(a0)
    uint8_t attr = read8(a0 + slot::sprite_attr);
    if (beq_s(c == 0)) { // beq.s
        write8(a0 + slot::sprite_attr, uint8_t(attr - 3));
        charge(16); // subq.b #3,$14(a0)
    } else {
        write8(a0 + slot::sprite_attr, uint8_t(attr + 3));
        charge(16); // addq.b #3,$14(a0)
        charge_bra();
    }
    uint16_t frame = uint16_t((read16(a0 + player_slot::anim_frame) + 1) & 0x0F);
    write16(a0 + player_slot::anim_frame, frame);
    // addq.w #1,$32(a0); move.w $32(a0),d0; andi.w #$F,d0; move.w d0,$32(a0)
    charge(16 + 12 + 8 + 12);
    if (!bne_s(frame != 0)) {
        write16(a0 + slot::state, 13);
        charge(16); // move.w #13,$20(a0)
        write8(a0 + slot::sprite_attr, uint8_t(read8(a0 + slot::sprite_attr) + 3));
        charge(16); // addq.b #3,$14(a0)
    }
    player_steps::bounce_sub_steps(a0);
    cycle_charge_return();
}
