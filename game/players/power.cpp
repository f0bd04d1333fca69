// Player states of the powered form: the launch start, the power bounce in which the stick
// steers a bouncing player until its power countdown runs out, and the end step that brakes the
// player over sixteen timed frames before handing back the normal state.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/local.h"
#include "game/players/players.h"
#include "game/routine.h"

using namespace rt;
using player_steps::count_down_running;

namespace {

constexpr uint32_t terrain_byte = slot::mode_word + 1;   // +0x1F
constexpr uint32_t previous_terrain = slot::cull_margin; // +0x15
constexpr int32_t steer_cap = 0x30000;
constexpr uint16_t never_pushed_y = 0x880;

// bsr to a sub-step.
void sub_step(void (*step)(uint32_t), uint32_t a0) {
    charge_bsr_w();
    step(a0);
}

// velocity + acceleration (in d1), kept only while its magnitude stays below the cap.
void steer_component(uint32_t a0, uint32_t field, uint32_t acceleration) {
    int32_t t = int32_t(read32(a0 + field) + acceleration);
    charge(16 + 8 + 4); // move.l field(a0),d0; add.l d1,d0; move.l d0,d2
    int32_t magnitude = t;
    if (!bpl_s(t >= 0)) {
        magnitude = int32_t(0u - uint32_t(t));
        charge(6); // neg.l d2
    }
    charge(14); // cmpi.l #$30000,d2
    if (bge_s(magnitude >= steer_cap)) return;
    write32(a0 + field, uint32_t(t));
    charge(16); // move.l d0,field(a0)
}

// v -= v >> 4 (arithmetic shift).
void brake_component(uint32_t a0, uint32_t field) {
    int32_t v = int32_t(read32(a0 + field));
    write32(a0 + field, uint32_t(v - (v >> 4)));
    // move.l field(a0),d0; move.l d0,d1; asr.l #4,d1; sub.l d1,d0; move.l d0,field(a0)
    charge(16 + 4 + 16 + 8 + 16);
}

// Stuck counter := 0 and stuck y := the whole y.
void restart_stuck_test(uint32_t a0, uint16_t y) {
    write16(a0 + player_slot::stuck_counter, 0);
    charge(16); // clr.w $50(a0)
    write16(a0 + player_slot::stuck_y, y);
    charge(12); // move.w d0,$52(a0)
}


} // namespace

M68K_ROUTINE(0x00CC6E, player_launch_start_step);
M68K_ROUTINE(0x00CD22, player_power_bounce_step);
M68K_ROUTINE(0x00CD88, player_bounce_end_step);

// 0x00CC6E: a launch velocity by the direction and state 84
void player_launch_start_step(uint32_t a0) {
    write16(a0 + slot::state, 84);
    charge(16); // move.w #84,$20(a0)
    uint16_t d = read16(a0 + player_slot::direction);
    uint32_t offset = sign_extend16(uint16_t(d * 8));
    charge(12 + 12 + 12); // move.w $36(a0),d0; lsl.w #3,d0; lea table,a1
    write32(a0 + slot::vel_x, read32(players::launch_velocities + offset));
    write32(a0 + slot::vel_y, read32(players::launch_velocities + 4 + offset));
    charge(30 + 30); // move.l 0(a1,d0.w),$28(a0); move.l 4(a1,d0.w),$2C(a0)
    write16(a0 + player_slot::anim_frame, 0);
    write16(a0 + player_slot::anim_timer, 2);
    write16(a0 + player_slot::burst_count, 0);
    write16(a0 + player_slot::power_word, 0);
    write16(a0 + player_slot::countdown, 1);
    // clr.w $32(a0); move.w #2,$34(a0); clr.w $40(a0); clr.w $48(a0); move.w #1,$4C(a0)
    charge(16 + 16 + 16 + 16 + 16);
    uint32_t d0 = players::launch_sound;
    charge(4); // moveq #$2A,d0
    charge_jsr_abs_l();
    request_sound(d0);
    d = read16(a0 + player_slot::direction);
    charge(12 + 16); // move.w $36(a0),d0; lsl.w #5
    write8(a0 + slot::heading, uint8_t(d << 5));
    charge(12); // move.b d0,$25(a0)
    cycle_charge_return();
}

// 0x00CD22: the powered flight with its bounce steps
void player_power_bounce_step(uint32_t a0) {
    write16(a0 + player_slot::power_word, 0);
    charge(16); // clr.w $48(a0)
    int16_t power = int16_t(read16(a0 + player_slot::contact_timer) - 1);
    write16(a0 + player_slot::contact_timer, uint16_t(power));
    charge(16); // subq.w #1,$4A(a0)
    if (!bpl_s(power >= 0)) {
        write16(a0 + player_slot::contact_timer, 0xFFFF);
        charge(16); // move.w #$FFFF,$4A(a0)
        uint8_t terrain = read8(a0 + terrain_byte);
        charge(12 + 8); // move.b $1F(a0),d0; andi.b #$50,d0
        if (!bne_s((terrain & 0x50) != 0)) {
            write16(a0 + slot::state, 86);
            write8(a0 + slot::hit_class, 0);
            write16(a0 + player_slot::anim_frame, 0);
            write16(a0 + player_slot::anim_timer, 1);
            // move.w #86,$20(a0); clr.b 6(a0); clr.w $32(a0); move.w #1,$34(a0)
            charge(16 + 16 + 16 + 16);
            write8(a0 + slot::sprite_attr, uint8_t(read8(a0 + slot::sprite_attr) - 3));
            charge(16); // subq.b #3,$14(a0)
        }
    }
    if (!count_down_running(a0)) {
        write16(a0 + player_slot::anim_timer, 2);
        charge(16); // move.w #2,$34(a0)
        write16(a0 + player_slot::anim_frame,
                uint16_t((read16(a0 + player_slot::anim_frame) + 1) & 3));
        // addq.w #1,$32(a0); move.w $32(a0),d0; andi.w #3,d0; move.w d0,$32(a0)
        charge(16 + 12 + 8 + 12);
    }
    sub_step(player_check_view_edges, a0);
    sub_step(player_steer_by_stick, a0);
    sub_step(player_deflect, a0);
    sub_step(player_decay_speed, a0);
    sub_step(player_unstick, a0);
    sub_step(player_face_velocity, a0);
    cycle_charge_return();
}

void player_steer_by_stick(uint32_t a0) {
    uint8_t before = read8(a0 + previous_terrain);
    charge(16); // btst #4,$15(a0)
    if (!beq_s((before & 0x10) == 0)) return cycle_charge_return();
    uint32_t n = read16(a0 + player_slot::input_word) & 0x0F;
    uint32_t entry = players::steer_accelerations + 8 * n;
    charge(12 + 8 + 12 + 12); // move.w $30(a0),d0; andi.w #$F,d0; lsl.w #3,d0; lea table,a1
    uint32_t ax = read32(entry);
    charge(18); // move.l 0(a1,d0.w),d1
    steer_component(a0, slot::vel_x, ax);
    uint32_t ay = read32(entry + 4);
    charge(18); // move.l 4(a1,d0.w),d1
    steer_component(a0, slot::vel_y, ay);
    cycle_charge_return();
}

void player_unstick(uint32_t a0) {
    uint32_t vy = read32(a0 + slot::vel_y);
    charge(16); // tst.l $2C(a0)
    if (beq_s(vy == 0)) {
        write16(a0 + player_slot::stuck_counter, 0);
        charge(16); // clr.w $50(a0)
        return cycle_charge_return();
    }
    uint16_t y = read16(a0 + slot::y);
    charge(12 + 12); // move.w $C(a0),d0; cmp.w $52(a0),d0
    if (bne_s(y != read16(a0 + player_slot::stuck_y))) {
        restart_stuck_test(a0, y);
        return cycle_charge_return();
    }
    int16_t count = int16_t(read16(a0 + player_slot::stuck_counter) + 1);
    write16(a0 + player_slot::stuck_counter, uint16_t(count));
    charge(16 + 16); // addq.w #1,$50(a0); cmpi.w #64,$50(a0)
    if (blt_s(count < 64)) return cycle_charge_return();
    charge(8); // cmpi.w #$880,d0
    if (beq_s(y == never_pushed_y)) {
        restart_stuck_test(a0, y);
        return cycle_charge_return();
    }
    write16(a0 + player_slot::stuck_counter, 0);
    charge(16); // clr.w $50(a0)
    write32(a0 + slot::vel_y, 0);
    charge(24); // clr.l $2C(a0)
    uint16_t side = uint16_t(~read16(a0 + player_slot::push_side));
    write16(a0 + player_slot::push_side, side);
    charge(16 + 12); // not.w $54(a0); move.w $54(a0),d0
    if (bne_s(side != 0)) { // bne.s
        write32(a0 + slot::vel_x, 0x20000u);
        charge(24); // move.l #$20000,$28(a0)
    } else {
        write32(a0 + slot::vel_x, 0xFFFE0000u);
        charge(24); // move.l #$FFFE0000,$28(a0)
        charge_bra();
    }
    cycle_charge_return();
}

// 0x00CD88: brakes over 16 frames, then state 2 with a fresh
// invulnerability and a linked object
void player_bounce_end_step(uint32_t a0) {
    brake_component(a0, slot::vel_x);
    brake_component(a0, slot::vel_y);
    if (!count_down_running(a0)) {
        uint16_t frame = read16(a0 + player_slot::anim_frame);
        charge(12 + 4); // move.w $32(a0),d0; add.w d0,d0
        write16(a0 + player_slot::anim_timer,
                read16(players::bounce_end_lengths + sign_extend16(uint16_t(frame * 2))));
        charge(12 + 22); // lea bounce_end_lengths,a1; move.w 0(a1,d0.w),$34(a0)
        frame = uint16_t((frame + 1) & 0x0F);
        write16(a0 + player_slot::anim_frame, frame);
        // addq.w #1,$32(a0); move.w $32(a0),d0; andi.w #$F,d0; move.w d0,$32(a0)
        charge(16 + 12 + 8 + 12);
        if (!bne_s(frame != 0)) {
            charge_jsr_abs_l();
            start_hit_immunity(a0);
            write16(a0 + slot::state, 2);
            charge(16); // move.w #2,$20(a0)
            write32(a0 + slot::vel_x, 0);
            write32(a0 + slot::vel_y, 0);
            charge(24 + 24); // clr.l $28(a0); clr.l $2C(a0)
            write8(a0 + slot::hit_class, 0);
            charge(16); // clr.b 6(a0)
            uint32_t d0 = players::bounce_end_record, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
            charge(8); // move.w #$3070,d0
            charge_jsr_abs_l();
            spawn_child_object(d0, d1, a0, a1, a2, a3, z);
            if (!beq_s(rt::z_word(z))) {
                object_write32(a1, shot_slot::link, a0);
                charge(16); // move.l a0,$30(a1)
                uint16_t id = read16(a0 + slot::handler_id);
                object_write16(a1, shot_slot::velocity_index, uint16_t(id - 4));
                charge(8 + 4 + 12); // move.w (a0),d0; subq.w #4,d0; move.w d0,$34(a1)
            }
        }
    }
    player_steps::bounce_sub_steps(a0);
    cycle_charge_return();
}
