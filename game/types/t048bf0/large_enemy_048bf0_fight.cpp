// The fight of the arena boss: hold, opening, the ring of small homing objects, the attack with
// its drift, closing, the target choice and glide, the hit step with its three phases and the
// break-up into debris.
#include <utility>

#include "game/types/t048bf0/local.h"

namespace round_boss_steps {

using namespace large_enemy_048BF0;

namespace {

constexpr uint16_t ring_record = 0x3790;
constexpr uint16_t debris_record = 0x39B0;
constexpr uint16_t phase_record = 0x2700;
constexpr uint32_t ring_offsets = 0x0489A6;   // ROM: 12 entries of dx word, dy word
constexpr uint32_t debris_offsets = 0x048F92; // ROM: 16 entries of dx word, dy word
constexpr uint32_t glide_steps = 0x048DC6;    // ROM bytes by distance code / 16 - 5
constexpr uint32_t hold_times = 0x048DCF;     // ROM bytes by phase

// Fields of a ring or debris object.
constexpr uint32_t ring_index = 0x44;  // byte: its index in the ring
constexpr uint32_t ring_kind = 0x46;  // byte: 0xFF for the debris

// The attack request: bit 4 of +0x4F, the fan index at rest, state 80.
void start_attack(uint32_t a0) {
    set_state(a0, 80);
    set_bits(a0, bits, 0x10);
    put8(a0, fan_index, 8);
}

// Closing: frame 3 and a sprite refresh, no longer open or hit-checked, state 48.
void start_closing(uint32_t a0) {
    set_state(a0, 48);
    put8(a0, frame, 3);
    set_bits(a0, bits, 0x40);
    clear_bits(a0, bits, 0x20);
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
}

// x, y words := the target point plus the whole words of the velocity that direction +0x3E
// and speed +0x3F give: the offset of the boss from its target.
void place_from_target(uint32_t a0) {
    Velocity v = velocity(loaded(object_read8(a0, back_direction)),
                          loaded(object_read8(a0, distance_code)), false);
    charge(12 + 12); // move.b $3E(a0),d0; move.b $3F(a0),d1
    object_write16(a0, slot::x, uint16_t(object_read16(a0, target_x) + (v.x >> 16)));
    object_write16(a0, slot::y, uint16_t(object_read16(a0, target_y) + (v.y >> 16)));
    // swap d1; add.w $3A(a0),d1; move.w d1,8(a0); swap d2; add.w $3C(a0),d2; move.w d2,$C(a0)
    charge(4 + 12 + 12 + 4 + 12 + 12);
}

// Up to `count` objects of `record` at the offsets of `table` by index (first, first - 4, ...
// 0); byte +0x44 := the index; a full pool ends the series.
void spawn_ring_objects(uint32_t a0, Imm16 record, uint32_t table, Imm8 first,
                        bool debris) {
    put8(a0, spawn_index, first);
    for (;;) {
        uint32_t p = spawn(a0, record);
        if (p == 0) break;
        uint8_t i = get8(a0, spawn_index);
        put_address(p, slot::link, a0);
        put8_reg(p, ring_index, i);
        charge(14 + 14); // move.w table(pc,d0.w),d1; move.w table+2(pc,d0.w),d2
        object_write16(p, slot::x, uint16_t(object_read16(p, slot::x) + data16(table + i)));
        object_write16(p, slot::y, uint16_t(object_read16(p, slot::y) + data16(table + i + 2)));
        charge(16 + 16); // add.w d1,8(a1); add.w d2,$C(a1)
        if (debris) put8(p, ring_kind, 0xFF);
        add8(a0, spawn_index, -4);
        charge(8); // cmpi.b #3,d0
        if (!bhi_s(i > 3)) break;
    }
}

} // namespace

// A new target point near the nearest player, and the direction and distance code from it
// back to the boss.
void large_enemy_048BF0_pick_target(uint32_t a0) {
    uint32_t p = nearest_player(a0);
    uint16_t m = uint16_t((random() & 0x1F) | 0x40);
    charge(8 + 8); // andi.w #$1F,d0; ori.w #$40,d0
    uint16_t x = get16(a0, slot::x);
    uint16_t tx;
    charge(12); // cmp.w 8(a1),d1
    if (bcs_s(x < object_read16(p, slot::x))) {
        tx = uint16_t(x + m);
        charge(4 + 8); // add.w d0,d1; cmpi.w #$1160,d1
        // sub.w d0,d1; sub.w d0,d1
        if (!bcs_s(tx < 0x1160)) tx = uint16_t(x - m), charge(8);
    } else {
        tx = uint16_t(x - m);
        charge(4 + 8); // sub.w d0,d1; cmpi.w #$10A0,d1
        if (!bcc_s(tx >= 0x10A0)) { // bcc.s to the join
            tx = uint16_t(x + m);
            charge(4 + 4); // add.w d0,d1; add.w d0,d1
            charge_bra(); // bra.s past the rightward target
        }
    }
    put16_reg(a0, target_x, tx);
    uint16_t ty = uint16_t(0xF70 + (random() & 0x3F));
    charge(8 + 8); // andi.w #$3F,d0; addi.w #$F70,d0
    put16_reg(a0, target_y, ty);
    uint32_t d0 = uint32_t(ty) << 16, d1 = uint32_t(tx) << 16;
    uint32_t d2 = get32(a0, slot::y), d3 = get32(a0, slot::x);
    uint32_t d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0, a3 = 0, xf = 0;
    charge(4 + 4 + 4 + 4); // swap d0; swap d1; clr.w d0; clr.w d1
    charge_jsr_abs_l();
    direction_between_points(d0, d1, d2, d3, d4, d5, d6, a1, a2, a3, xf);
    charge(8); // eori.b #$80,d0
    put8_reg(a0, back_direction, uint8_t(d0 ^ 0x80));
    put8_reg(a0, distance_code, uint8_t(d1));
    cycle_charge_return();
}

// The idle animation: frames 2, 1, 0, 2 ... every 8 frames.
void large_enemy_048BF0_idle_step(uint32_t a0) {
    if (count_wrapped8(a0, anim_timer)) {
        put8(a0, anim_timer, 7);
        set_bits(a0, bits, 0x40);
        uint8_t f = object_read8(a0, frame);
        object_write8(a0, frame, uint8_t(f - 1));
        charge(16); // subq.b #1,$34(a0)
        if (!bcc_s(rt::hs_b(f, 1))) put8(a0, frame, 2); // bcc.s: 0 before
    }
    cycle_charge_return();
}

// The ring of up to twelve small homing objects, state 64; a pool with no room sends the boss into
// an attack instead and keeps the ring for the next opening.
void large_enemy_048BF0_spawn_ring(uint32_t a0) {
    set_state(a0, 64);
    put8(a0, step_timer, 64);
    put8(a0, fan_index, 8);
    if (!bne_s(free_spawn_slots(ring_record) != 0)) {
        put8(a0, action_toggle, 1);
        charge(12); // tst.b $32(a0)
        if (!beq_s(object_read8(a0, phase) == 0))
            call(large_enemy_048BF0_pick_target, a0);
        start_attack(a0);
        cycle_charge_return();
        return;
    }
    spawn_ring_objects(a0, ring_record, ring_offsets, 44, false);
    cycle_charge_return();
}

// 24, 32: the hold; then blinking stops, sound 0x67 and the opening.
void large_enemy_048BF0_hold(uint32_t a0) {
    if (count_wrapped8(a0, step_timer)) {
        put8(a0, step_timer, 7);
        clear_bits(a0, bits, 0x80);
        sound(0x67);
        set_state(a0, 56);
    }
    cycle_charge_return();
}
void large_enemy_048BF0_pause_entry(uint32_t a0) { enter(large_enemy_048BF0_hold, a0); }

// 56: frames 6 to 2, 8 frames apart; open and hit-checked from frame 2, then a ring or an
// attack by turns.
void large_enemy_048BF0_open(uint32_t a0) {
    if (count_wrapped8(a0, step_timer)) {
        put8(a0, step_timer, 7);
        uint8_t f = add8(a0, frame, -1);
        set_bits(a0, bits, 0x40);
        charge(16); // cmpi.b #2,$34(a0)
        if (beq_s(f == 2)) {
            set_bits(a0, slot::flags, slot_flag::hit_checks);
            set_bits(a0, bits, 0x20);
            toggle_bits(a0, action_toggle, 0x01);
            charge(12); // tst.b $37(a0)
            if (beq_s(object_read8(a0, action_toggle) == 0)) {
                call(large_enemy_048BF0_spawn_ring, a0);
            } else {
                charge(12); // tst.b $32(a0)
                if (!beq_s(object_read8(a0, phase) == 0))
                    call(large_enemy_048BF0_pick_target, a0);
                start_attack(a0);
            }
        }
    }
    cycle_charge_return();
}

// 60, 64: 65 frames with the ring out; then phase 2 attacks while open, the others close.
void large_enemy_048BF0_ring_wait(uint32_t a0) {
    call(large_enemy_048BF0_idle_step, a0);
    if (count_wrapped8(a0, step_timer)) {
        charge(12 + 8); // move.b $32(a0),d0; cmpi.b #2,d0
        if (beq_s(object_read8(a0, phase) == 2)) {
            put8(a0, action_toggle, 1);
            call(large_enemy_048BF0_pick_target, a0);
            start_attack(a0);
        } else {
            put8(a0, step_timer, 7);
            start_closing(a0);
        }
    }
    cycle_charge_return();
}

// 68, 80: drift toward the target in phases 1 and 2 while the overlay fires; when its fan is
// done, a ring in phase 2 or the close.
void large_enemy_048BF0_attack_wait(uint32_t a0) {
    charge(12); // tst.b $32(a0)
    bool drifting = !beq_s(object_read8(a0, phase) == 0);
    if (drifting) drifting = !bne_s(test_bits(a0, bits, 0x08));
    if (drifting) {
        uint8_t s = add8(a0, distance_code, -1);
        charge(16); // cmpi.b #$50,$3F(a0)
        if (bcs_s(s < 0x50)) set_bits(a0, bits, 0x08);
        place_from_target(a0);
    }
    call(large_enemy_048BF0_idle_step, a0);
    if (!bne_s(test_bits(a0, bits, 0x10))) {
        put8(a0, fan_index, 8);
        put8(a0, step_timer, 7);
        clear_bits(a0, bits, 0x08);
        charge(12 + 8); // move.b $32(a0),d0; cmpi.b #2,d0
        if (beq_s(object_read8(a0, phase) == 2))
            call(large_enemy_048BF0_spawn_ring, a0);
        else start_closing(a0);
    }
    cycle_charge_return();
}
void large_enemy_048BF0_drift_entry_b(uint32_t a0) { enter(large_enemy_048BF0_attack_wait, a0); }
void large_enemy_048BF0_drift_entry_a(uint32_t a0) { enter(large_enemy_048BF0_drift_entry_b, a0); }

// 36, 48: frames 3 to 6, 8 frames apart; closed, blinking, a new target and the glide.
void large_enemy_048BF0_close(uint32_t a0) {
    if (count_wrapped8(a0, step_timer)) {
        put8(a0, step_timer, 7);
        set_bits(a0, bits, 0x40);
        uint8_t f = add8(a0, frame, 1);
        charge(16); // cmpi.b #6,$34(a0)
        if (beq_s(f == 6)) {
            set_bits(a0, bits, 0xC0);
            call(large_enemy_048BF0_pick_target, a0);
            set_state(a0, 52);
        }
    }
    cycle_charge_return();
}
void large_enemy_048BF0_step_frames_entry_b(uint32_t a0) { enter(large_enemy_048BF0_close, a0); }
void large_enemy_048BF0_step_frames_entry_a(uint32_t a0) {
    enter(large_enemy_048BF0_step_frames_entry_b, a0);
}

// 52: slides along the line to the target while the distance code shrinks; below 0x50 the
// hold.
void large_enemy_048BF0_glide(uint32_t a0) {
    uint8_t s = get8(a0, distance_code);
    // moveq #0,d1; move.b d0,d1; lsr.b #4,d1; subq.w #5,d1; add.b glide_steps(pc,d1.w),d0
    charge(4 + 4 + 14 + 4 + 14);
    int16_t index = int16_t((s >> 4) - 5);
    uint8_t n = uint8_t(s + data8(uint32_t(int32_t(glide_steps) + index)));
    put8_reg(a0, distance_code, n);
    charge(8); // cmpi.b #$50,d0
    if (bcs_s(n < 0x50)) {
        set_state(a0, 32);
        charge(12); // tst.b $37(a0)
        if (bne_s(object_read8(a0, action_toggle) != 0)) {
            put8(a0, step_timer, 16);
        } else {
            charge(12 + 14); // move.b $32(a0),d0; move.b hold_times(pc,d0.w),d1
            put8_reg(a0, step_timer, data8(hold_times + object_read8(a0, phase)));
        }
    } else {
        place_from_target(a0);
    }
    cycle_charge_return();
}

// Damage by phase (d0 the damage): phases 0 and 1 end below their threshold with a shake and
// the freeze; phase 2 ends the boss.
void large_enemy_048BF0_damage_phase_0(uint32_t d0, uint32_t a0) {
    uint8_t h = add8_reg(a0, slot::hit_points, uint8_t(-d0)); // sub.b d0,$11(a0)
    charge(12 + 12); // move.b $41(a0),d1; cmp.b $11(a0),d1
    if (bcs_s(h < object_read8(a0, threshold))) {
        put8(a0, phase, 1);
        spawn_untested(a0, phase_record);
        shake();
        store_word(large_enemy_048BF0_freeze, 64);
        charge(12 + 8 + 12); // move.b $33(a0),d0; lsr.b #1,d0; move.b d0,$41(a0)
        object_write8(a0, threshold, uint8_t(object_read8(a0, initial_hit_points_field) >> 1));
    }
    cycle_charge_return();
}
void large_enemy_048BF0_damage_phase_1(uint32_t d0, uint32_t a0) {
    uint8_t h = add8_reg(a0, slot::hit_points, uint8_t(-d0)); // sub.b d0,$11(a0)
    charge(12 + 12); // move.b $41(a0),d1; cmp.b $11(a0),d1
    if (bcs_s(h < object_read8(a0, threshold))) {
        put8(a0, phase, 2);
        spawn_untested(a0, phase_record);
        shake();
        store_word(large_enemy_048BF0_freeze, 64);
    }
    cycle_charge_return();
}
void large_enemy_048BF0_damage_phase_2(uint32_t d0, uint32_t a0) {
    uint8_t before = object_read8(a0, slot::hit_points);
    add8_reg(a0, slot::hit_points, uint8_t(-d0)); // sub.b d0,$11(a0); bls.s
    if (bcc_s(uint8_t(d0) >= before)) {
        clear_bits(a0, slot::flags, slot_flag::hit_checks);
        put8(a0, slot::hit_points, 0);
        set_state(a0, 96);
        put16(a0, slot::sprite_code, 0xD4A);
        set_bits(a0, bits, 0x01);
        put8(a0, anim_timer, 64);
        sound(0x6D);
        spawn_untested(a0, phase_record);
    }
    cycle_charge_return();
}

// One accepted hit of a partner of class 1 to 7: sound, damage by phase, score, eight flash
// frames and the gauge.
void large_enemy_048BF0_take_hit(uint32_t a0) {
    uint32_t p = hitter(a0);
    if (p == 0) {
        cycle_charge_return();
        return;
    }
    sound(0x6D);
    uint32_t d0 = get8(p, slot::hit_points);
    uint8_t ph = get8(a0, phase);
    void (*const damage[])(uint32_t, uint32_t) = {large_enemy_048BF0_damage_phase_0,
                                                  large_enemy_048BF0_damage_phase_1,
                                                  large_enemy_048BF0_damage_phase_2};
    for (uint8_t k = 0; k < 3; ++k) {
        charge(8); // cmpi.b #k,d0
        if (beq_s(ph == k)) {
            charge_bsr_w();
            damage[k](d0, a0);
            break;
        }
    }
    pay(a0);
    put8(a0, flash, 8);
    uint32_t g = get8(a0, slot::hit_points), d1 = 0, d2 = 0;
    charge_jsr_abs_l();
    update_boss_gauge(g, d1, d2);
    cycle_charge_return();
}

// 88, 96: sixteen debris objects 48 frames after the destruction, then the wreck frames up to
// 0xD4F and the resting wreck of state 100.
void large_enemy_048BF0_break_up(uint32_t a0) {
    uint8_t t = object_read8(a0, anim_timer);
    object_write8(a0, anim_timer, uint8_t(t - 1));
    charge(16); // subq.b #1,$38(a0)
    if (bcs_s(rt::lo_b(t, 1))) { // bcs.s: 0 before
        put8(a0, anim_timer, 15);
        uint16_t c = add16(a0, slot::sprite_code, 1);
        charge(16); // cmpi.w #$D4F,$26(a0)
        if (beq_s(c == 0xD4F)) set_state(a0, 100);
    } else {
        charge(16); // cmpi.b #16,$38(a0)
        if (beq_s(uint8_t(t - 1) == 16))
            spawn_ring_objects(a0, debris_record, debris_offsets, 60, true);
    }
    cycle_charge_return();
}
void large_enemy_048BF0_ring_entry(uint32_t a0) { enter(large_enemy_048BF0_break_up, a0); }

} // namespace round_boss_steps
