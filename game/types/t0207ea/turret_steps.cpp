// The turret's step routines: choose, aim and track the target, turn, click, fire along the
// facing, wait and switch modes.
#include "game/types/t0207ea/local.h"
#include "game/types/t0207ea/turret_local.h"

using namespace rt;
using namespace aim;

namespace {

constexpr uint32_t shot_record_table = 0x022CE8; // ROM: record words by facing
constexpr uint32_t shot_offset_table = 0x022EE2; // ROM: x word, y word by facing
constexpr uint16_t shot_sprite = 0x04C1;

void next_step(uint32_t a0) {
    object_write8(a0, turret_step, uint8_t(object_read8(a0, turret_step) + 1));
    charge(16); // addq.b #1,$3A(a0)
}

void call_choose(M68kRegs& r) {
    charge_bsr_w();
    choose_target_player(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[0], r.a[1]);
}
void call_aim(M68kRegs& r) {
    charge_bsr_w();
    aim_at_target(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[0], r.a[1], r.a[2]);
}
ZFlag call_matches(M68kRegs& r) {
    uint32_t z = 0;
    charge_bsr_w();
    facing_matches_target(r.d[0], r.a[0], z);
    return rt::z_word(z);
}
void call_down(M68kRegs& r) {
    charge_bsr_w();
    step_facing_down(r.d[0], r.d[1], r.a[0]);
}
void call_up(M68kRegs& r) {
    charge_bsr_w();
    step_facing_up(r.d[0], r.d[1], r.a[0]);
}

} // namespace

M68K_ROUTINE(0x022B82, turret_track_022B82);
M68K_ROUTINE(0x022BAA, turret_choose_022BAA);
M68K_ROUTINE(0x022BBC, turret_aim_022BBC);
M68K_ROUTINE(0x022BCE, turret_check_aim_022BCE);
M68K_ROUTINE(0x022BF0, turret_turn_down_next_022BF0);
M68K_ROUTINE(0x022C06, turret_turn_up_next_022C06);
M68K_ROUTINE(0x022C1C, turret_turn_down_022C1C);
M68K_ROUTINE(0x022C30, turret_click_down_022C30);
M68K_ROUTINE(0x022C4E, turret_turn_up_022C4E);
M68K_ROUTINE(0x022C62, turret_click_up_022C62);
M68K_ROUTINE(0x022C96, turret_fire_022C96);
M68K_ROUTINE(0x022D28, turret_wait_022D28);
M68K_ROUTINE(0x022D7A, turret_wait_short_022D7A);
M68K_ROUTINE(0x022D94, turret_next_mode_022D94);

// 0x022B82: chooses the target player and aims; the next step once the facing matches, else one
// turn toward it
void turret_track_022B82(M68kRegs& r) {
    call_choose(r);
    call_aim(r);
    if (beq_s(call_matches(r))) {
        next_step(r.a[0]);
    } else {
        charge_bsr_w();
        turn_toward_target_facing(r.d[0], r.d[1], r.a[0]);
    }
    cycle_charge_return();
}

// 0x022BAA: chooses the target player, then the next step
void turret_choose_022BAA(M68kRegs& r) {
    call_choose(r);
    next_step(r.a[0]);
    cycle_charge_return();
}

// 0x022BBC: aims at the target, then the next step
void turret_aim_022BBC(M68kRegs& r) {
    call_aim(r);
    next_step(r.a[0]);
    cycle_charge_return();
}

// 0x022BCE: step 4 when the facing matches the target, else the next step
void turret_check_aim_022BCE(M68kRegs& r) {
    if (beq_s(call_matches(r))) {
        object_write8(r.a[0], turret_step, 4);
        charge(16); // move.b #4,$3A(a0)
    } else {
        next_step(r.a[0]);
    }
    cycle_charge_return();
}

// 0x022BF0: turns the facing down one step, then switches to the next mode
void turret_turn_down_next_022BF0(M68kRegs& r) {
    call_down(r);
    charge_bra();
    turret_next_mode_022D94(r); // its return ends this step
}

// 0x022C06: turns the facing up one step, then switches to the next mode
void turret_turn_up_next_022C06(M68kRegs& r) {
    call_up(r);
    charge_bra();
    turret_next_mode_022D94(r);
}

// 0x022C1C: turns the facing down one step, then the next step
void turret_turn_down_022C1C(M68kRegs& r) {
    call_down(r);
    next_step(r.a[0]);
    cycle_charge_return();
}

// 0x022C30: sound 0x41, turns the facing down one step, then the next step
void turret_click_down_022C30(M68kRegs& r) {
    t0207ea_steps::sound(r, 0x41);
    call_down(r);
    next_step(r.a[0]);
    cycle_charge_return();
}

// 0x022C4E: turns the facing up one step, then the next step
void turret_turn_up_022C4E(M68kRegs& r) {
    call_up(r);
    next_step(r.a[0]);
    cycle_charge_return();
}

// 0x022C62: sound 0x41, turns the facing up one step, then the next step
void turret_click_up_022C62(M68kRegs& r) {
    t0207ea_steps::sound(r, 0x41);
    call_up(r);
    next_step(r.a[0]);
    cycle_charge_return();
}

// 0x022C96: while drawn, fires the shot of its facing (placed at the muzzle, sound 0x46, a wait of
// 4, the next step); counts the group event every run
void turret_fire_022C96(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    const ZFlag drawn = rt::btst_flag(object_read8(a0, slot::flags) & slot_flag::drawn);
    charge(16); // btst #0,$24(a0)
    if (!beq_s(drawn)) {
        uint32_t offset = (object_read8(a0, facing) * 2) & 0xFF;
        r.a[1] = shot_record_table;
        uint16_t record = data16(shot_record_table + offset);
        charge(4 + 12 + 4); // moveq #0,d0; move.b $32(a0),d0; add.b d0,d0
        charge(12 + 14);    // lea shot_record_table,a1; move.w (a1,d0.w),d0
        if (register_steps::spawn_in_d0(r, record)) {
            charge_bsr_w();
            place_turret_shot(r.d[0], a0, r.a[1]);
            t0207ea_steps::sound(r, 0x46);
            object_write8(a0, turret_wait, 4);
            charge(16); // move.b #4,$31(a0)
            next_step(a0);
        }
    }
    charge_bsr_w();
    count_group_event(a0);
    cycle_charge_return();
}

void place_turret_shot(uint32_t& d0, uint32_t a0, uint32_t a1) {
    uint8_t f = object_read8(a0, facing);
    uint32_t i = (f * 4) & 0xFF;
    d0 = i;
    charge(4 + 12 + 8); // moveq #0,d0; move.b $32(a0),d0; add.b d0,d0 twice
    object_write16(a1, slot::x,
                   uint16_t(object_read16(a0, slot::x) + data16(shot_offset_table + i)));
    charge(12 + 14 + 12); // move.w 8(a0),d1; add.w table(pc,d0.w),d1; move.w d1,8(a1)
    object_write16(a1, slot::y,
                   uint16_t(object_read16(a0, slot::y) + data16(shot_offset_table + 2 + i)));
    charge(12 + 14 + 12); // move.w $C(a0),d1; add.w table+2(pc,d0.w),d1; move.w d1,$C(a1)
    object_write8(a1, aim_angle, f);
    object_write8(a1, slot::heading, uint8_t(f * 16));
    object_write16(a1, slot::sprite_code, shot_sprite);
    charge(20 + 12 + 14); // move.b $32(a0),$45(a1); move.b $32(a0),d0; lsl.b #4,d0
    charge(12 + 16);      // move.b d0,$25(a1); move.w #$04C1,$26(a1)
    cycle_charge_return();
}

// 0x022D28: the long wait: counts the wait byte down by 1; at 0, step 3
void turret_wait_022D28(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t w = uint8_t(object_read8(a0, turret_wait) - 1);
    object_write8(a0, turret_wait, w);
    charge(16); // subq.b #1,$31(a0)
    if (!bne_s(w != 0)) { // bne.s
        object_write8(a0, turret_step, 3);
        charge(16); // move.b #3,$3A(a0)
    }
    cycle_charge_return();
}

// 0x022D7A: the short wait: counts the wait byte down by 2; at 0, the next step
void turret_wait_short_022D7A(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t w = uint8_t(object_read8(a0, turret_wait) - 2);
    object_write8(a0, turret_wait, w);
    charge(16); // subq.b #2,$31(a0)
    if (!bne_s(w != 0)) next_step(a0); // bne.s
    cycle_charge_return();
}

// 0x022D94: the mode switch: the next mode becomes the mode, the next mode 1, step and wait 0
void turret_next_mode_022D94(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, turret_mode, object_read8(a0, turret_next_mode));
    object_write8(a0, turret_next_mode, 1);
    object_write8(a0, turret_step, 0);
    object_write8(a0, turret_wait, 0);
    // move.b $39(a0),$38(a0); move.b #1,$39(a0); clr.b $3A(a0); clr.b $31(a0)
    charge(20 + 16 + 16 + 16);
    cycle_charge_return();
}
