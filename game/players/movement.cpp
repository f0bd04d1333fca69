// The player states of movement by the stick, the hit reaction and the knock-back: standing,
// walking, taking a hit (knock-back or fall), the knock-back motion, the settle and the side arc.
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

constexpr uint32_t stand_step_address = 0x00C144;
constexpr uint32_t walk_step_address = 0x00C17A;

uint32_t direction_of(uint32_t a0) { return read16(a0 + player_slot::direction); }

// The heading byte from the direction: direction x 0x20, its low byte; the stand step takes
// the direction AND 7.
template <bool masked> void set_heading_from_direction(uint32_t a0) {
    uint16_t d = uint16_t(direction_of(a0));
    charge(12); // move.w $36(a0),d0
    if constexpr (masked) {
        d &= 7;
        charge(8); // andi.w #7,d0
    }
    charge(16); // lsl.w #5,d0
    write8(a0 + slot::heading, uint8_t(d * 0x20));
    charge(12); // move.b d0,$25(a0)
}

// The three calls the stand and walk steps share.
void fire_ball_and_hit(uint32_t a0) {
    charge_jsr_abs_l();
    player_fire(a0);
    charge_jsr_abs_l();
    player_use_ball(a0);
    charge_bsr_w();
    player_check_hit(a0);
}

void request_effect(rt::Imm16 id) {
    uint32_t d0 = id.value;
    charge(4); // moveq #id,d0
    charge_jsr_abs_l();
    request_sound(d0);
}

void lower_vel_y(uint32_t a0, Imm32 amount) {
    write32(a0 + slot::vel_y, read32(a0 + slot::vel_y) - amount.value);
    if (amount.quick) charge(24); // subq.l #amount,$2C(a0)
    else charge(32);              // subi.l #amount,$2C(a0)
}

template <uint32_t k> void knockback_thunk(M68kRegs& r) {
    player_knockback_step(r.a[object_register], k);
}

} // namespace

M68K_ROUTINE(0x00C0F4, player_move_by_stick);
M68K_ROUTINE(0x00C848, player_settle_step);
M68K_ROUTINE(0x00C868, player_side_arc_step);
M68K_ROUTINE(0x00C39A, knockback_thunk<0>);
M68K_ROUTINE(0x00C3E6, knockback_thunk<1>);
M68K_ROUTINE(0x00C432, knockback_thunk<2>);
M68K_ROUTINE(0x00C47E, knockback_thunk<3>);
M68K_ROUTINE(0x00C4CA, knockback_thunk<4>);
M68K_ROUTINE(0x00C516, knockback_thunk<5>);
M68K_ROUTINE(0x00C562, knockback_thunk<6>);
M68K_ROUTINE(0x00C5AE, knockback_thunk<7>);
M68K_ROUTINE(0x00C5FA, knockback_thunk<8>);
M68K_ROUTINE(0x00C646, knockback_thunk<9>);
M68K_ROUTINE(0x00C692, knockback_thunk<10>);
M68K_ROUTINE(0x00C6DE, knockback_thunk<11>);
M68K_ROUTINE(0x00C72A, knockback_thunk<12>);
M68K_ROUTINE(0x00C776, knockback_thunk<13>);
M68K_ROUTINE(0x00C7C2, knockback_thunk<14>);
M68K_ROUTINE(0x00C80E, knockback_thunk<15>);

// 0x00C0F4: the direction from the stick, then the stand or walk step
void player_move_by_stick(uint32_t a0) {
    uint32_t n = read8(a0 + player_slot::input_word + 1) & 0x0F;
    charge(12 + 8 + 4); // move.b $31(a0),d0; andi.w #$F,d0; add.w d0,d0
    uint16_t d = read16(players::stick_direction_table + 2 * n);
    charge(12 + 14); // lea stick_direction_table,a1; move.w 0(a1,d0.w),d1
    if (!bmi_s(rt::tst_w(d))) { // bmi.s
        write16(a0 + player_slot::direction, d);
        charge(12); // move.w d1,$36(a0)
    }
    uint32_t r = read32(players::stick_step_table + 4 * n) & 0xFFFFFF;
    charge(4 + 12 + 18 + 8); // add.w d0,d0; lea steps,a1; movea.l 0(a1,d0.w),a1; jmp (a1)
    if (r == stand_step_address) player_stand_step(a0);
    else if (r == walk_step_address) player_walk_step(a0);
    else cycle_charge_return(); // no step of its own at that address
}

// 0x00C144: standing: state 2, no motion, fire, ball and hit checks
void player_stand_step(uint32_t a0) {
    uint8_t before = read8(a0 + player_slot::direction + 5);
    charge(16); // btst #0,$3B(a0)
    if (!beq_s((before & 1) == 0)) {
        uint16_t d = read16(a0 + player_slot::direction + 4);
        write16(a0 + player_slot::direction, d);
        write16(a0 + player_slot::direction + 2, d);
        charge(20 + 20); // move.w $3A(a0),$36(a0); move.w $3A(a0),$38(a0)
    }
    write16(a0 + slot::state, 2);
    charge(16); // move.w #2,$20(a0)
    write32(a0 + slot::vel_x, 0);
    write32(a0 + slot::vel_y, 0);
    write16(a0 + player_slot::anim_frame, 0);
    write16(a0 + player_slot::anim_timer, 0);
    charge(24 + 24 + 16 + 16); // clr.l $28(a0); clr.l $2C(a0); clr.w $32(a0); clr.w $34(a0)
    fire_ball_and_hit(a0);
    set_heading_from_direction<true>(a0);
    cycle_charge_return();
}

// 0x00C17A: walking: state 3, the four-frame walk cycle, fire, ball and
// hit checks
void player_walk_step(uint32_t a0) {
    write16(a0 + slot::state, 3);
    charge(16); // move.w #3,$20(a0)
    if (!count_down_running(a0)) {
        write16(a0 + player_slot::anim_timer, 7);
        charge(16); // move.w #7,$34(a0)
        write16(a0 + player_slot::anim_frame,
                uint16_t((read16(a0 + player_slot::anim_frame) + 1) & 3));
        // addq.w #1,$32(a0); move.w $32(a0),d0; andi.w #3,d0; move.w d0,$32(a0)
        charge(16 + 12 + 8 + 12);
    }
    uint32_t offset = sign_extend16(uint16_t(direction_of(a0) * 8));
    charge(12 + 12 + 12); // move.w $36(a0),d0; lsl.w #3,d0; lea table,a1
    write32(a0 + slot::vel_x, read32(players::walk_velocity_table + offset));
    write32(a0 + slot::vel_y, read32(players::walk_velocity_table + 4 + offset));
    charge(30 + 30); // move.l 0(a1,d0.w),$28(a0); move.l 4(a1,d0.w),$2C(a0)
    fire_ball_and_hit(a0);
    set_heading_from_direction<false>(a0);
    cycle_charge_return();
}

void player_check_hit(uint32_t a0) {
    uint16_t immune = read16(a0 + player_slot::countdown);
    charge(12); // tst.w $4C(a0)
    if (bne_s(immune != 0)) return cycle_charge_return();
    uint32_t p = read32(a0 + slot::hit_partner);
    charge(16); // move.l $18(a0),d0
    if (beq_s(p == 0)) return cycle_charge_return();
    charge(4); // movea.l d0,a1
    uint8_t hc = object_read8(p, slot::hit_class);
    charge(12 + 8); // move.b 6(a1),d0; cmpi.b #$10,d0
    if (bcs_s(hc < 0x10)) return cycle_charge_return();

    write8(a0 + slot::flags, uint8_t(read8(a0 + slot::flags) & ~0x08));
    charge(20); // bclr #3,$24(a0)
    write8(a0 + slot::hit_class, 0);
    charge(16); // clr.b 6(a0)
    write32(a0 + slot::vel_x, 0);
    write32(a0 + slot::vel_y, 0);
    charge(24 + 24); // clr.l $28(a0); clr.l $2C(a0)
    write16(a0 + player_slot::anim_timer, 0);
    write16(a0 + player_slot::anim_frame, 0);
    write16(a0 + player_slot::weapon_kind, 0);
    write16(a0 + player_slot::power_word, 0);
    charge(16 + 16 + 16 + 16); // clr.w $34(a0); clr.w $32(a0); clr.w $44(a0); clr.w $48(a0)
    write16(a0 + player_slot::player_state_bits,
            uint16_t(read16(a0 + player_slot::player_state_bits) | 0x0A80));
    charge(20); // ori.w #$0A80,$4E(a0)

    charge(8); // subi.b #$12,d0
    if (bmi_s(int8_t(uint8_t(hc - 0x12)) < 0)) {
        // Knock-back: the state by direction and the hitter's heading sector.
        uint8_t h = object_read8(p, slot::heading);
        uint32_t s = ((uint32_t(h) + 8) >> 4) & 0x0E;
        charge(12 + 4 + 14 + 8); // move.b $25(a1),d2; addq.b #8,d2; lsr.b #4,d2; andi.w #$E,d2
        uint32_t index = sign_extend16(uint16_t(direction_of(a0) * 16 + s));
        charge(12 + 14 + 4); // move.w $36(a0),d1; lsl.w #4,d1; add.w d2,d1
        write16(a0 + slot::state, read16(players::hit_state_table + index));
        charge(12 + 22); // lea hit_state_table,a2; move.w 0(a2,d1.w),$20(a0)
        write32(a0 + slot::vel_x, read32(players::knockback_velocity_table + 4 * s));
        write32(a0 + slot::vel_y, read32(players::knockback_velocity_table + 4 + 4 * s));
        // add.w d2,d2; add.w d2,d2; lea knockback_velocity_table,a2;
        // move.l 0(a2,d2.w),$28(a0); move.l 4(a2,d2.w),$2C(a0)
        charge(4 + 4 + 12 + 30 + 30);
        uint32_t d0 = 0x2CD0, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
        charge(8); // move.w #$2CD0,d0
        charge_jsr_abs_l();
        spawn_child_object(d0, d1, a0, a1, a2, a3, z);
        if (beq_s(rt::z_word(z))) return cycle_charge_return();
        object_write32(a1, shot_slot::link, a0);
        charge(16); // move.l a0,$30(a1)
        object_write16(a1, shot_slot::velocity_index, uint16_t(4 * s));
        charge(12); // move.w d2,$34(a1)
        request_effect(0x28);
        return cycle_charge_return();
    }

    // Fall reaction.
    write16(a0 + player_slot::burst_count, 0);
    charge(16); // clr.w $40(a0)
    write8(a0 + slot::flags, uint8_t((read8(a0 + slot::flags) & ~0x40) | 0x04));
    charge(20 + 20); // bclr #6,$24(a0); bset #2,$24(a0)
    charge(12);      // tst.b 6(a1)
    if (!bpl_s(rt::tst_b(hc))) { // bpl.s
        write8(a0 + player_slot::player_state_bits,
               uint8_t(read8(a0 + player_slot::player_state_bits) | 0x10));
        charge(20); // bset #4,$4E(a0)
        uint8_t h = object_read8(p, slot::heading);
        charge(12); // tst.b $25(a1)
        if (bmi_s(rt::tst_b(h))) { // bmi.s
            write16(a0 + player_slot::burst_count, 0xFFFC);
            charge(16); // move.w #$FFFC,$40(a0)
        } else {
            write16(a0 + player_slot::burst_count, 4);
            charge(16); // move.w #4,$40(a0)
            charge_bra();
        }
    }
    write16(a0 + slot::state, 7);
    charge(16); // move.w #7,$20(a0)
    request_effect(0x29);
    cycle_charge_return();
}

void player_knockback_start(uint32_t a0, uint32_t k) {
    write16(a0 + slot::state, uint16_t(20 + 2 * k));
    charge(16); // move.w #20+2k,$20(a0)
    write16(a0 + player_slot::anim_frame, 0);
    write16(a0 + player_slot::anim_timer, 3);
    charge(16 + 16); // clr.w $32(a0); move.w #3,$34(a0)
    cycle_charge_return();
}

void player_knockback_step(uint32_t a0, uint32_t k) {
    lower_vel_y(a0, 0x2000);
    if (count_down_running(a0)) return cycle_charge_return();
    write16(a0 + player_slot::anim_timer, 3);
    charge(16); // move.w #3,$34(a0)
    uint16_t frame = uint16_t((read16(a0 + player_slot::anim_frame) + 1) & 3);
    write16(a0 + player_slot::anim_frame, frame);
    // addq.w #1,$32(a0); move.w $32(a0),d0; andi.w #3,d0; move.w d0,$32(a0)
    charge(16 + 12 + 8 + 12);
    if (bne_s(frame != 0)) return cycle_charge_return();
    write16(a0 + slot::state, uint16_t(51 + k));
    charge(16); // move.w #51+k,$20(a0)
    write32(a0 + slot::vel_x, 0);
    charge(24); // clr.l $28(a0)
    write32(a0 + slot::vel_y, 0x8000);
    charge(24); // move.l #$8000,$2C(a0)
    write16(a0 + player_slot::anim_timer, 7);
    charge(16); // move.w #7,$34(a0)
    cycle_charge_return();
}

// 0x00C848: slows the knock-back, then the state 17 further on
void player_settle_step(uint32_t a0) {
    lower_vel_y(a0, 0x2000);
    if (count_down_running(a0)) return cycle_charge_return();
    write16(a0 + slot::state, uint16_t(read16(a0 + slot::state) + 17));
    charge(20); // addi.w #17,$20(a0)
    write32(a0 + slot::vel_y, 0);
    charge(24); // clr.l $2C(a0)
    write16(a0 + player_slot::anim_timer, 32);
    charge(16); // move.w #32,$34(a0)
    cycle_charge_return();
}

// 0x00C868: the sideways arc of a fall, then state 18
void player_side_arc_step(uint32_t a0) {
    add_side_step(a0);
    lower_vel_y(a0, 0x4000);
    if (count_down_running(a0)) return cycle_charge_return();
    write16(a0 + slot::state, 18);
    charge(16); // move.w #18,$20(a0)
    write8(a0 + slot::flags, uint8_t(read8(a0 + slot::flags) & ~0x04));
    charge(20); // bclr #2,$24(a0)
    write32(a0 + slot::vel_y, 0);
    charge(24); // clr.l $2C(a0)
    write16(a0 + player_slot::anim_frame, 7);
    write16(a0 + player_slot::anim_timer, 48);
    charge(16 + 16); // move.w #7,$32(a0); move.w #48,$34(a0)
    cycle_charge_return();
}
