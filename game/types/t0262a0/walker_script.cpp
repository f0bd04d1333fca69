// The walker's script states: walking the script's heading for its count of 8-pixel
// checkpoints, reading the next 2-byte step, picking the next script by the nearest player's
// direction or at random, waiting for a player to come near, and the steps that stop, vanish
// or jump to another script.
#include "game/routine.h"
#include "game/objects/objects.h"
#include "game/types/t0262a0/walker_local.h"

using namespace rt;
using namespace walker;

namespace {

// Stops, faces the direction d (the byte +0x48) and takes state 0xD8 (the heading is kept).
void stop_facing(M68kRegs& r, uint8_t d) {
    uint32_t a0 = r.a[0];
    r.a[1] = object_read32(a0, look);
    uint16_t code = uint16_t(data16(r.a[1] + look_stand_base) + (d >> 5));
    object_write16(a0, slot::sprite_code, code);
    object_write16(a0, slot::flash_code, 0);
    charge(16 + 12); // movea.l $34(a0),a1; move.w $60(a1),d1
    charge(4 + 12 + 16); // moveq #0,d0; move.b $48(a0),d0; lsr.b #5,d0
    charge(4 + 12 + 16); // add.w d0,d1; move.w d1,$26(a0); clr.w $22(a0)
    field_steps::stop(a0);
    object_write16(a0, slot::anim_timer, 0);
    charge(16); // clr.w $4E(a0)
    set_state(a0, 0xD8);
}

// 0x0270DA: marks its checkpoint and starts its script's first step; from state 0x14 on it stands
// with hit checks on
void object_063FBA_start_script(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write16(a0, checkpoint_x, object_read16(a0, slot::x));
    object_write16(a0, checkpoint_y, object_read16(a0, slot::y));
    charge(20 + 20); // move.w $08(a0),$3C(a0); move.w $0C(a0),$3E(a0)
    call(object_063FBA_read_script_step, r);
    r.a[1] = object_read32(a0, look);
    object_write16(a0, anim_frame_time, data16(r.a[1] + look_timing));
    charge(16 + 20); // movea.l $34(a0),a1; move.w $66(a1),$32(a0)
    call(velocity_from_heading, r);
    call(step_from_heading, r);
    charge(16); // cmpi.w #$14,$20(a0)
    if (!bcs_s(object_read16(a0, slot::state) < 0x14)) { // bcs.s done
        object_write8(a0, slot::flags, object_read8(a0, slot::flags) | 0x20);
        charge(20); // ori.b #$20,$24(a0)
        field_steps::stop(a0);
    }
    cycle_charge_return();
}

// 0x0272DA: walks its script's steps; a step of state 0xC0 or 0xC4 chooses its branch at once,
// toward the player or at random
void object_063FBA_walk_script(M68kRegs& r) {
    if (!beq_s(!walk(r)) && count_wrapped8(r.a[0], step_count)) {
        call(object_063FBA_read_script_step, r);
        uint16_t s = object_read16(r.a[0], slot::state);
        r.d[0] = set_low_word(r.d[0], s);
        charge(12 + 8); // move.w $20(a0),d0; cmpi.w #$C0,d0
        if (beq_s(s == 0xC0)) {
            charge_bra();
            object_063FBA_script_toward_player(r);
            return;
        }
        charge(8); // cmpi.w #$C4,d0
        if (beq_s(s == 0xC4)) {
            charge_bra();
            object_063FBA_script_at_random(r);
            return;
        }
        call(velocity_from_heading, r);
        call(step_from_heading, r);
    }
    cycle_charge_return();
}

// 0x02726C: walks its script's steps with cull margin 0x40; from a step's state 0x40 on (not 0xC4),
// hit checks on and priority bits off
void object_063FBA_walk_script_enter(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!beq_s(!walk(r)) && count_wrapped8(a0, step_count)) {
        object_write8(a0, target_heading, object_read8(a0, slot::heading));
        charge(20); // move.b $25(a0),$49(a0)
        call(object_063FBA_read_script_step, r);
        object_write8(a0, slot::cull_margin, 0x40);
        charge(16); // move.b #$40,$15(a0)
        call(velocity_from_heading, r);
        call(step_from_heading, r);
        uint16_t s = object_read16(a0, slot::state);
        r.d[0] = set_low_word(r.d[0], s);
        charge(12 + 8); // move.w $20(a0),d0; cmpi.w #$40,d0
        if (!bcs_s(s < 0x40)) {
            charge(8); // cmpi.w #$C4,d0
            if (!beq_s(s == 0xC4)) {
                object_write8(a0, slot::flags, object_read8(a0, slot::flags) | 0x20);
                object_write8(a0, slot::sprite_attr, object_read8(a0, slot::sprite_attr) & 0x9F);
                charge(20 + 20); // ori.b #$20,$24(a0); andi.b #$9F,$14(a0)
            }
        }
    }
    cycle_charge_return();
}

// 0x0274D2: walks to the checkpoint, then follows its script's link to another script and takes
// that script's step
void object_063FBA_walk_script_jump(M68kRegs& r) {
    if (!beq_s(!walk(r))) {
        uint32_t a0 = r.a[0];
        r.a[1] = object_read32(a0, script);
        object_write32(a0, script, data32(r.a[1]));
        charge(16 + 24); // movea.l $38(a0),a1; move.l (a1),$38(a0)
        script_step(r);
    }
    cycle_charge_return();
}

// 0x027486: walks its step count of checkpoints, then frees the slot
void object_063FBA_walk_and_vanish(M68kRegs& r) {
    if (!beq_s(!walk(r)) && count_wrapped8(r.a[0], step_count)) free_slot(r.a[0]);
    cycle_charge_return();
}

// 0x0275C2: walks to the checkpoint, then stops facing its heading, aims along it and goes to state
// 0xD8
void object_063FBA_walk_and_halt(M68kRegs& r) {
    if (!beq_s(!walk(r))) {
        uint32_t a0 = r.a[0];
        call(object_063FBA_face_and_stop, r);
        object_write8(a0, aim_dir, object_read8(a0, slot::heading));
        charge(20); // move.b $25(a0),$48(a0)
        set_state(a0, 0xD8);
    }
    cycle_charge_return();
}

// 0x027512: walks to the checkpoint; stops facing a player 17 to 143 away within a quarter turn
// ahead, else takes its script step
void object_063FBA_walk_and_stop_near(M68kRegs& r) {
    if (!beq_s(!walk(r))) {
        uint32_t a0 = r.a[0];
        find_nearest(r);
        uint16_t m = uint16_t(r.d[1] - 80);
        charge(8); // subi.w #80,d1
        if (!bpl_s(int16_t(m) >= 0)) { // bpl.s
            m = uint16_t(-m);
            charge(4); // neg.w d1
        }
        r.d[1] = set_low_word(r.d[1], m);
        charge(8); // cmpi.w #64,d1
        if (bcc_s(m >= 64)) {
            script_step(r);
        } else {
            uint8_t d = uint8_t((angle_to(r, false) + 8) & 0xE0);
            object_write8(a0, aim_dir, d);
            uint8_t e = uint8_t(d - object_read8(a0, slot::heading));
            // addq.b #8,d0; andi.b #$E0,d0; move.b d0,$48(a0); sub.b $25(a0),d0
            charge(4 + 8 + 12 + 12);
            if (!bpl_s(int8_t(e) >= 0)) { // bpl.s
                e = uint8_t(-e);
                charge(4); // neg.b d0
            }
            r.d[0] = set_low_byte(r.d[0], e);
            charge(8); // cmpi.b #64,d0
            if (bcs_s(e < 64)) stop_facing(r, d); // bcs.s stop
            else script_step(r);
        }
    }
    cycle_charge_return();
}

// 0x0270BC: walks for its step count of frames, then state 0xA8 with grid probing on
void object_063FBA_walk_count(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    call(object_063FBA_walk_step, r);
    if (count_wrapped8(a0, step_count)) {
        object_write8(a0, step_count, 0);
        charge(16); // clr.b $30(a0)
        set_state(a0, 0xA8);
        object_write8(a0, slot::flags, object_read8(a0, slot::flags) | 0x40);
        charge(20); // ori.b #$40,$24(a0)
    }
    cycle_charge_return();
}

// 0x027690: waits 8 frames, then takes its script step
void object_063FBA_wait_script(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t t = uint8_t(object_read8(a0, tick_count) + 1);
    object_write8(a0, tick_count, t);
    charge(16 + 16); // addq.b #1,$31(a0); cmpi.b #8,$31(a0)
    if (!bcs_s(t < 8)) {
        object_write8(a0, tick_count, 0);
        charge(16); // clr.b $31(a0)
        script_step(r);
    }
    cycle_charge_return();
}

// 0x027232: takes its script step once a player is nearer than 192
void object_063FBA_script_when_near(M68kRegs& r) {
    find_nearest(r);
    charge(8); // cmpi.w #192,d1
    if (!bcc_s(rt::hs_w(r.d[1], 192))) script_step(r); // bcc.s done
    cycle_charge_return();
}

} // namespace

namespace walker {

// 0x0273D6: takes the first of its script's three branches that heads toward the nearest player,
// else one at random
void object_063FBA_script_toward_player(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    find_nearest(r);
    uint8_t d = uint8_t((angle_to(r, false) + 8) & 0xE0);
    r.d[0] = set_low_byte(r.d[0], d);
    r.a[1] = object_read32(a0, script);
    charge(4 + 8 + 16); // addq.b #8,d0; andi.b #$E0,d0; movea.l $38(a0),a1
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t candidate = data32(r.a[1] + 4 * i);
        r.a[2] = candidate;
        uint8_t h = uint8_t(data8(candidate + 1) & 0xE0);
        r.d[1] = set_low_byte(r.d[1], h);
        charge(16 + 12 + 8 + 4); // movea.l n(a1),a2; move.b 1(a2),d1; andi.b #$E0,d1; cmp.b d0,d1
        if (beq_s(h == d)) {
            object_write32(a0, script, candidate);
            charge(16); // move.l a2,$38(a0)
            script_step(r);
            cycle_charge_return();
            return;
        }
    }
    charge_bra();
    object_063FBA_script_at_random(r);
}

// 0x027410: takes one of its script's four branches at random
void object_063FBA_script_at_random(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t pick = uint16_t((register_steps::random(r) & 3) << 2);
    r.d[0] = set_low_word(r.d[0], pick);
    r.a[1] = object_read32(a0, script);
    object_write32(a0, script, data32(r.a[1] + pick));
    // andi.w #3,d0; lsl.w #2,d0; movea.l $38(a0),a1; move.l 0(a1,d0.w),$38(a0)
    charge(8 + 10 + 16 + 30);
    script_step(r);
    cycle_charge_return();
}

} // namespace walker

namespace {
void script_toward_player_thunk(M68kRegs& r) { object_063FBA_script_toward_player(r); }
void script_at_random_thunk(M68kRegs& r) { object_063FBA_script_at_random(r); }
} // namespace

M68K_ROUTINE(0x0270BC, object_063FBA_walk_count);
M68K_ROUTINE(0x0270DA, object_063FBA_start_script);
M68K_ROUTINE(0x027232, object_063FBA_script_when_near);
M68K_ROUTINE(0x02726C, object_063FBA_walk_script_enter);
M68K_ROUTINE(0x0272DA, object_063FBA_walk_script);
M68K_ROUTINE(0x0273D6, script_toward_player_thunk);
M68K_ROUTINE(0x027410, script_at_random_thunk);
M68K_ROUTINE(0x027486, object_063FBA_walk_and_vanish);
M68K_ROUTINE(0x0274D2, object_063FBA_walk_script_jump);
M68K_ROUTINE(0x027512, object_063FBA_walk_and_stop_near);
M68K_ROUTINE(0x0275C2, object_063FBA_walk_and_halt);
M68K_ROUTINE(0x027690, object_063FBA_wait_script);
