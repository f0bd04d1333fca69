// The walker's roaming, turning, pause and burst states: roaming that re-aims at the nearest
// player at every checkpoint and stands when it runs into a marked cell, turning on the spot
// toward a target heading, short pauses, and three-way bursts of children.
#include <utility>

#include "game/routine.h"
#include "game/objects/objects.h"
#include "game/types/t0262a0/walker_local.h"

using namespace rt;
using namespace walker;

namespace {

// ((r & 0x0F) - 8 + a + 4) & 0xF0: the aim spread of the angle a with a draw.
uint8_t aim_spread(M68kRegs& r, uint8_t a) {
    uint16_t d = register_steps::random(r);
    charge(8 + 4 + 4 + 4); // andi.w #$0F,d0; subq.b #8,d0; add.b d1,d0; addq.b #4,d0
    charge(8);             // andi.b #$F0,d0
    return uint8_t(((d & 0x0F) - 8 + a + 4) & 0xF0);
}

// e = (to - from) mod 256, negated when bit 7 is set.
uint8_t turn_distance(M68kRegs& r, uint8_t to, uint8_t from) {
    uint8_t e = uint8_t(to - from);
    charge(12 + 12); // move.b $49(a0),d0; sub.b $25(a0),d0
    if (!bpl_s(int8_t(e) >= 0)) { // bpl.s
        e = uint8_t(-e);
        charge(4); // neg.b d0
    }
    r.d[0] = set_low_byte(r.d[0], e);
    return e;
}

// s = turn_toward_dir16(heading, target_heading); heading += s. Returns s.
uint8_t turn_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    r.d[0] = set_low_byte(r.d[0], object_read8(a0, slot::heading));
    r.d[1] = set_low_byte(r.d[1], object_read8(a0, target_heading));
    charge(12 + 12); // move.b $25(a0),d0; move.b $49(a0),d1
    charge_jsr_abs_l();
    turn_toward_dir16(r.d[0], r.d[1], r.d[2], r.a[1]);
    uint8_t s = uint8_t(r.d[0]);
    object_write8(a0, slot::heading, uint8_t(object_read8(a0, slot::heading) + s));
    charge(16); // add.b d0,$25(a0)
    return s;
}

// The walk, the turn timer and the block test that both roaming states begin with; true when
// the walker was blocked and stood.
bool roam_blocked(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    call(object_063FBA_walk_step, r);
    if (!count_wrapped8(a0, turn_timer)) return false;
    object_write8(a0, turn_timer, 0);
    charge(16); // clr.b $4A(a0)
    uint8_t cell = object_read8(a0, probe_cell_low);
    charge(12); // tst.b $1F(a0)
    if (beq_s(cell == 0)) return false; // beq.s clear
    object_write8(a0, turn_timer, 3);
    uint8_t heading = object_read8(a0, slot::heading);
    charge(16 + 16); // move.b #3,$4A(a0); move.b $25(a0),-(sp)
    uint32_t x = 0;
    charge_jsr_abs_l();
    rebuild_velocity_from_heading(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], a0,
                                  r.a[1], r.a[2], r.a[3], x);
    object_write8(a0, target_heading, object_read8(a0, slot::heading));
    object_write8(a0, slot::heading, heading);
    charge(20 + 16); // move.b $25(a0),$49(a0); move.b (sp)+,$25(a0)
    call(object_063FBA_face_and_stop, r);
    object_write16(a0, saved_state, object_read16(a0, slot::state));
    charge(20); // move.w $20(a0),$50(a0)
    set_state(a0, 0x30);
    return true;
}

// 0x026E20: roams, turning toward its target heading; every few checkpoints aims near the nearest
// player (state 0xAC)
void object_063FBA_roam_and_aim(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (roam_blocked(r)) return cycle_charge_return();
    turn_step(r);
    call(velocity_from_heading, r);
    call(step_from_heading, r);
    charge_bsr_w();
    if (beq_s(!object_063FBA_pass_checkpoint(r)) || !count_wrapped8(a0, step_count))
        return cycle_charge_return();
    set_state(a0, 0xAC);
    find_nearest(r);
    uint8_t a = angle_to(r, true);
    r.d[1] = set_low_byte(r.d[1], a);
    charge(4); // move.b d0,d1
    object_write8(a0, target_heading, aim_spread(r, a));
    charge(12); // move.b d0,$49(a0)
    uint8_t n = uint8_t(register_steps::random(r) & 3);
    object_write8(a0, step_count, n);
    charge(8 + 12); // andi.b #3,d0; move.b d0,$30(a0)
    call(velocity_from_heading, r);
    call(step_from_heading, r);
    cycle_charge_return();
}

// 0x026EDE: roams; at a checkpoint, faces and stops (state 0xB0) when a player 64 to 192 away lies
// ahead, else state 0xA8
void object_063FBA_roam_and_approach(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (roam_blocked(r)) return cycle_charge_return();
    charge_bsr_w();
    if (beq_s(!object_063FBA_pass_checkpoint(r))) return cycle_charge_return();
    object_write8(a0, step_count, uint8_t(register_steps::random(r) & 7));
    charge(8 + 12); // andi.b #7,d0; move.b d0,$30(a0)
    find_nearest(r);
    uint16_t m = uint16_t(r.d[1] - 128);
    charge(8); // subi.w #128,d1
    if (!bpl_s(int16_t(m) >= 0)) { // bpl.s
        m = uint16_t(-m);
        charge(4); // neg.w d1
    }
    r.d[1] = set_low_word(r.d[1], m);
    charge(8); // cmpi.w #64,d1
    if (bcc_s(m >= 64)) {
        set_state(a0, 0xA8);
        return cycle_charge_return();
    }
    uint8_t a = angle_to(r, true);
    r.d[1] = set_low_byte(r.d[1], a);
    charge(4); // move.b d0,d1
    object_write8(a0, target_heading, aim_spread(r, a));
    charge(12); // move.b d0,$49(a0)
    uint8_t e = turn_distance(r, object_read8(a0, target_heading), object_read8(a0, slot::heading));
    charge(8); // cmpi.b #32,d0
    if (bcs_s(e < 32)) {
        call(object_063FBA_face_and_stop, r);
        set_state(a0, 0xB0);
    } else {
        set_state(a0, 0xA8);
    }
    cycle_charge_return();
}

// The shared start of the turning states: the standing pose of the heading before the turn,
// then one turn step; true when the walker already faced its target.
bool turn_to_target(M68kRegs& r) {
    call(object_063FBA_face_and_stop, r);
    uint8_t s = turn_step(r);
    charge(4); // tst.b d0
    return !bne_s(s != 0);
}

// 0x026D14: stands turning toward its target heading; once facing it, dashes along it (state 0xAC,
// turn timer 0x1F)
void object_063FBA_turn_and_dash(M68kRegs& r) {
    if (turn_to_target(r)) {
        call(step_from_heading, r);
        set_state(r.a[0], 0xAC);
        object_write8(r.a[0], turn_timer, 0x1F);
        charge(16); // move.b #$1F,$4A(a0)
        call(object_063FBA_set_knock_velocity, r);
    }
    cycle_charge_return();
}

// 0x026D7C: stands turning toward its target heading; once facing it, state 8
void object_063FBA_turn_and_step(M68kRegs& r) {
    if (turn_to_target(r)) {
        call(step_from_heading, r);
        set_state(r.a[0], 8);
    }
    cycle_charge_return();
}

// 0x026DCC: stands turning toward its target heading; once facing it, walks along it in state 0xA8
void object_063FBA_turn_and_walk(M68kRegs& r) {
    if (turn_to_target(r)) {
        call(velocity_from_heading, r);
        call(step_from_heading, r);
        set_state(r.a[0], 0xA8);
    }
    cycle_charge_return();
}

// True when the count reached the limit, with the count cleared.
bool tick_reaches(uint32_t a0, Imm8 limit) {
    uint8_t t = uint8_t(object_read8(a0, tick_count) + 1);
    object_write8(a0, tick_count, t);
    charge(16 + 16); // addq.b #1,$31(a0); cmpi.b #limit,$31(a0)
    if (bcs_s(t < limit.value)) return false; // bcs.s
    object_write8(a0, tick_count, 0);
    charge(16); // clr.b $31(a0)
    return true;
}

// 0x027080: pauses 7 frames, then state 0xA8
void object_063FBA_pause(M68kRegs& r) {
    if (tick_reaches(r.a[0], 7)) set_state(r.a[0], 0xA8);
    cycle_charge_return();
}

// 0x02709A: pauses 7 frames, then launches along its heading in state 0xBC
void object_063FBA_pause_and_launch(M68kRegs& r) {
    if (tick_reaches(r.a[0], 7)) {
        call(object_063FBA_set_launch_velocity, r);
        call(step_from_heading, r);
        set_state(r.a[0], 0xBC);
    }
    cycle_charge_return();
}

// 0x02749E: stands for 16 frames, then walks on along its heading with grid probing (state 0xA8)
void object_063FBA_stand_and_go(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    call(object_063FBA_face_and_stop, r);
    if (tick_reaches(a0, 16)) {
        object_write8(a0, target_heading, object_read8(a0, slot::heading));
        object_write8(a0, slot::flags, object_read8(a0, slot::flags) | 0x40);
        charge(20 + 20); // move.b $25(a0),$49(a0); ori.b #$40,$24(a0)
        set_state(a0, 0xA8);
        call(velocity_from_heading, r);
        call(step_from_heading, r);
    }
    cycle_charge_return();
}

// The bursts: at the limit, the next state, then three children toward D, D + 0x10 and
// D - 0x10 from the record of D's eighth of a turn when three slots are free.
void fire(M68kRegs& r, Imm8 limit, Imm16 next, uint32_t direction) {
    uint32_t a0 = r.a[0];
    if (!tick_reaches(a0, limit)) return cycle_charge_return();
    set_state(a0, next);
    r.d[0] = set_low_word(r.d[0], burst_record);
    charge(8); // move.w #$3500,d0
    charge_jsr_abs_l();
    count_free_spawn_slots(r.d[0], r.a[2], r.a[3]);
    charge(8); // cmpi.b #3,d0
    if (bcs_s(rt::lo_b(r.d[0], 3))) return cycle_charge_return();
    uint8_t d = uint8_t((object_read8(a0, direction) + 16) & 0xE0);
    r.d[2] = set_low_byte(r.d[2], d);
    charge(12 + 8 + 8); // move.b dir(a0),d2; addi.b #$10,d2; andi.b #$E0,d2
    const uint8_t headings[3] = {d, uint8_t(d | 0x10), uint8_t(d - 0x10)};
    for (int i = 0; i < 3; ++i) {
        uint8_t h = headings[i];
        uint32_t z = 0;
        r.d[0] = burst_record + (d >> 1);
        charge(4 + 4 + 8 + 8); // moveq #0,d0; move.b d2,d0; lsr.b #1,d0; addi.w #$3500,d0
        charge_jsr_abs_l();
        spawn_child_object(r.d[0], r.d[1], a0, r.a[1], r.a[2], r.a[3], z);
        if (beq_s(rt::z_word(z))) break; // beq.s done
        if (i == 1) charge(8); // ori.b #$10,d2: the second heading
        if (i == 2) charge(8); // subi.b #$20,d2: the third
        object_write8(r.a[1], slot::heading, h);
        charge(12); // move.b d2,$25(a1)
    }
    cycle_charge_return();
}

// 0x026FD0: after 7 frames fires a burst of three shots around its heading, then state 0xB4
void object_063FBA_fire_burst(M68kRegs& r) { fire(r, 7, 0xB4, slot::heading); }

// 0x0275E0: after 16 frames fires a burst of three shots around its aim, then state 0xE0
void object_063FBA_fire_aimed_burst(M68kRegs& r) { fire(r, 16, 0xE0, aim_dir); }

} // namespace

M68K_ROUTINE(0x026D14, object_063FBA_turn_and_dash);
M68K_ROUTINE(0x026D7C, object_063FBA_turn_and_step);
M68K_ROUTINE(0x026DCC, object_063FBA_turn_and_walk);
M68K_ROUTINE(0x026E20, object_063FBA_roam_and_aim);
M68K_ROUTINE(0x026EDE, object_063FBA_roam_and_approach);
M68K_ROUTINE(0x026FD0, object_063FBA_fire_burst);
M68K_ROUTINE(0x027080, object_063FBA_pause);
M68K_ROUTINE(0x02709A, object_063FBA_pause_and_launch);
M68K_ROUTINE(0x02749E, object_063FBA_stand_and_go);
M68K_ROUTINE(0x0275E0, object_063FBA_fire_aimed_burst);
