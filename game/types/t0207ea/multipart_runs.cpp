// The multi-part enemy's horizontal runs between its x bounds, the start of a spin launch, the
// wait for the end of the stage script and the choice of the next attack.
#include <utility>

#include "game/types/t0207ea/multipart_local.h"

using namespace rt;
using namespace multipart_body;

namespace {

constexpr uint16_t run_first_frame = 0x220; // 544
constexpr uint16_t run_last_frame = 0x225;

uint16_t damage_phase_of(uint32_t a0) {
    uint16_t phase = object_read16(a0, damage_phase);
    charge(12); // move.w $3A(a0),d0
    return phase;
}

// The attack choice by the damage phase: 0, 4 and 8 each call theirs, other values nothing.
void attack_by_phase(M68kRegs& r) {
    uint16_t phase = damage_phase_of(r.a[0]);
    if (!beq_s(phase == 0)) { // beq.s
        charge(8); // cmpi.w #4,d0
        if (!beq_s(phase == 4)) { // beq.s
            charge(8); // cmpi.w #8,d0
            if (bne_s(phase != 8)) return; // bne.s
        }
    }
    charge_bsr_w();
    if (phase == 0) multipart_enemy_aim_dive(r);
    else if (phase == 4) multipart_enemy_pick_dive(r);
    else multipart_enemy_prepare_spin(r);
}

// The walk shared by the run and the return run: `loop` wraps the frames, tests the left bound
// at 0x1D0 and clamps to 0x1C0, and lengthens the frames outside phase 0.
template <bool loop> void walk(M68kRegs& r, uint32_t table) {
    uint32_t a0 = r.a[0];
    uint8_t sig = object_read8(a0, part_signals);
    object_write8(a0, part_signals, sig & ~0x02);
    charge(20); // bclr #1,$4F(a0)
    if (!beq_s((sig & 0x02) == 0)) put32(a0, slot::vel_x, 0); // beq.s
    if (!timer_fires(a0)) return cycle_charge_return();
    uint16_t sprite = uint16_t(object_read16(a0, slot::sprite_code) + 1);
    object_write16(a0, slot::sprite_code, sprite);
    charge(16 + 16); // addq.w #1,$26(a0); cmpi.w #$225,$26(a0)
    if (bhi_s(sprite > run_last_frame)) {
        if (!loop) {
            attack_by_phase(r);
            return cycle_charge_return();
        }
        sprite = run_first_frame;
        put16(a0, slot::sprite_code, run_first_frame);
    }
    uint32_t i = sign_extend16(uint16_t((sprite - run_first_frame) * 4));
    r.a[1] = table;
    uint16_t timer = data16(table + i);
    uint16_t step = data16(table + i + 2);
    object_write16(a0, step_timer, timer);
    r.d[1] = set_low_word(r.d[1], step);
    uint16_t nx = uint16_t(x_of(a0) + step);
    r.d[2] = set_low_word(r.d[2], nx);
    // move.w $26(a0),d0; subi.w #$220,d0; add.w d0,d0; add.w d0,d0; lea table,a1
    charge(12 + 8 + 4 + 4 + 12);
    // move.w (a1,d0.w),$32(a0); move.w 2(a1,d0.w),d1; move.w 8(a0),d2; add.w d1,d2
    charge(22 + 14 + 12 + 4);
    constexpr uint16_t left_test = loop ? 0x1D0 : 0x1B0; // the cmpi.w immediate
    // A step past a bound puts the body on it, clears +0x34 and starts a new run.
    auto turn = [&] {
        put16(a0, path_select, 0);
        charge_bsr_w();
        multipart_enemy_start_run(r);
        cycle_charge_return();
    };
    charge(8); // cmpi.w #left_test,d2
    if (!bcc_s(cmp_w(nx, left_test))) { // bcc.s: not left of the band
        if constexpr (loop) put16(a0, slot::x, 0x1C0);
        else put16(a0, slot::x, 0x1B0);
        charge_bra(); // bra.s: over the right bound's test to the turn
        return turn();
    }
    charge(8); // cmpi.w #$240,d2
    if (bcc_s(cmp_w(nx, 0x240))) { // bcc.s: at the right bound or past it
        put16(a0, slot::x, 0x240);
        return turn();
    }
    object_write16(a0, slot::vel_x, step);
    charge(12); // move.w d1,$28(a0)
    charge(12); // tst.w $3A(a0)
    if (!beq_s(object_read16(a0, damage_phase) == 0)) { // beq.s
        uint16_t t = object_read16(a0, step_timer);
        if (loop) {
            object_write16(a0, step_timer, uint16_t(t + 1));
            charge(16); // addq.w #1,$32(a0)
        } else {
            object_write16(a0, step_timer, uint16_t(t - 4));
            charge(16); // subq.w #4,$32(a0)
        }
    }
    signal(a0, 3);
    cycle_charge_return();
}

// The side of a new run: the flags of the body's x less the limit, for the caller's bcc.s to the
// left run. Right when the player is to the left and the body at 432 or less, or the player is
// not to the left and the body below 576. The two compares join at that one bcc.s: the first
// jumps over the second with a bra.s.
Flags run_right(M68kRegs& r, rt::Imm16 left_limit_exclusive) {
    uint32_t a0 = r.a[0];
    find_nearest(r);
    uint16_t px = object_read16(r.a[1], slot::x), bx = x_of(a0);
    charge(12 + 12); // move.w 8(a1),d0; cmp.w 8(a0),d0
    if (!bcc_s(cmp_w(px, bx))) {
        charge(16); // cmpi.w #left_limit_exclusive,8(a0)
        const Flags side = cmp_w(bx, left_limit_exclusive.value);
        charge_bra(); // bra.s: over the other compare, to the side's bcc.s
        return side;
    }
    charge(16); // cmpi.w #576,8(a0)
    return cmp_w(bx, 576);
}

// The run's start on the side of `side` (run_right's flags): each arm writes its state, its
// velocity and, for the run, its step byte; the right arm jumps over the left one.
template <bool step_byte>
void start_walk(uint32_t a0, Flags side, Imm16 right_state, Imm16 left_state) {
    if (!bcc_s(side)) { // bcc.s: the body at the limit or past it runs left
        put16(a0, body_state, right_state);
        put32(a0, slot::vel_x, 0x000A0000u);
        if constexpr (step_byte) put8(a0, slot::step_xy, 0x20);
        charge_bra(); // bra.s: over the left arm
    } else {
        put16(a0, body_state, left_state);
        put32(a0, slot::vel_x, 0xFFFE0000u);
        if constexpr (step_byte) put8(a0, slot::step_xy, 0xE0);
    }
    put16(a0, step_timer, 10);
}

} // namespace

void multipart_enemy_walk_cycle(M68kRegs& r, uint32_t table) { walk<false>(r, table); }
void multipart_enemy_walk_loop(M68kRegs& r, uint32_t table) { walk<true>(r, table); }

void multipart_enemy_start_dash(M68kRegs& r) {
    uint32_t a0 = r.a[0], x = 0;
    ram_write8(multipart::multipart_flags, ram_read8(multipart::multipart_flags) | 0x02);
    charge(24); // bset #1,abs
    put8(a0, script_index, 0);
    add_state(a0, 4);
    r.d[0] = object_read8(a0, launch_direction);
    r.d[1] = set_low_word(r.d[1], 0x68);
    charge(4 + 12 + 8); // moveq #0,d0; move.b $42(a0),d0; move.w #$68,d1
    charge_jsr_abs_l();
    velocity_from_direction_boosted(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    register_steps::store_velocity(r);
    put16(a0, step_timer, 2);
    put16(a0, slot::step_xy, 0);
    cycle_charge_return();
}

void multipart_enemy_wait_for_start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    const Flags ended = rt::tst_b(ram_read8(flow::script_end_flag));
    charge(16); // tst.b script_end_flag
    if (beq_s(ended)) return cycle_charge_return(); // beq.s
    t0207ea_steps::sound(r, 0x3B);
    put8(a0, flash_count, 0);
    charge_bsr_w();
    multipart_enemy_start_run(r);
    object_write8(a0, slot::flags, object_read8(a0, slot::flags) | slot_flag::hit_checks);
    r.d[0] = object_read8(a0, slot::hit_points);
    charge(20 + 4 + 12); // bset #5,$24(a0); moveq #0,d0; move.b $11(a0),d0
    charge_jsr_abs_l();
    start_boss_gauge(r.d[0], r.d[1]);
    cycle_charge_return();
}

void multipart_enemy_start_run(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, slot::sprite_code, run_first_frame);
    signal(a0, 3);
    start_walk<true>(a0, run_right(r, 433), 20, 16);
    cycle_charge_return();
}

void multipart_enemy_aim_dive(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    new_frame(a0, run_first_frame);
    put16(a0, step_timer, 8);
    put16(a0, body_state, 24);
    find_nearest(r);
    uint8_t d = angle_from_body(r, object_read16(r.a[1], slot::x), object_read16(r.a[1], slot::y));
    charge(8); // cmpi.b #112,d0
    if (bcs_s(d < 112)) {
        put16(a0, path_select, 4);
    } else {
        charge(8); // cmpi.b #144,d0
        if (bcs_s(d < 144)) put16(a0, path_select, 2);
        else put16(a0, path_select, 0);
    }
    cycle_charge_return();
}

void multipart_enemy_pick_dive(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    register_steps::random(r);
    charge(10); // btst #0,d0
    if (!beq_s((r.d[0] & 1) == 0)) {
        charge_bsr_w();
        multipart_enemy_aim_dive(r);
        return cycle_charge_return();
    }
    new_frame(a0, run_first_frame);
    put16(a0, step_timer, 8);
    put16(a0, body_state, 24);
    put16(a0, path_select, 2);
    put8(a0, drop_armed, 1);
    cycle_charge_return();
}

void multipart_enemy_prepare_spin(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    new_frame(a0, 0x02D3);
    put16(a0, step_timer, 16);
    find_nearest(r);
    uint8_t d = angle_from_body_to_y(r, object_read16(r.a[1], slot::x), 1472);
    put8_reg(a0, launch_direction, d);
    put16(a0, body_state, 84);
    cycle_charge_return();
}

void multipart_enemy_choose_attack(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!timer_fires(a0)) return cycle_charge_return();
    ram_write8(multipart::multipart_flags, ram_read8(multipart::multipart_flags) & ~0x01);
    charge(24); // bclr #0,abs
    put8(a0, path_index, 4);
    signal(a0, 1);
    attack_by_phase(r);
    cycle_charge_return();
}

// The return run's side choice, used by the wait for the released child.
namespace multipart_body {
void start_return_run(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, slot::sprite_code, run_first_frame);
    signal(a0, 3);
    start_walk<false>(a0, run_right(r, 432), 40, 36);
}
} // namespace multipart_body
