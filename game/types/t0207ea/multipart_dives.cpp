// The multi-part enemy's dives along its ROM paths, the attack points with their drops or the
// contact animation, the wait for a released child and the drop sequences.
#include "game/types/t0207ea/multipart_local.h"

using namespace rt;
using namespace multipart_body;

namespace {

constexpr uint32_t path_table = 0x0209DA;         // ROM longs by 2 x path index
constexpr uint32_t wait_frame_list = 0x0209F2;    // ROM: control word, sprite word
constexpr uint32_t contact_frame_list = 0x020BC6; // ROM sprite words, 0 ends a pass
constexpr uint32_t drop_frames_a = 0x020C3E;      // ROM sprite words, 0 ends
constexpr uint32_t drop_frames_b = 0x020C90;
constexpr uint32_t drop_offsets = 0x0203CA;       // ROM: dx, dy, drop_param bytes

// The attack point: a player in the box around (x, y - 16) starts the contact animation.
bool player_at_point(M68kRegs& r) {
    uint32_t a0 = r.a[0], x = 0, d7 = r.d[7];
    uint32_t cx = x_of(a0), cy = uint16_t(y_of(a0) - 16);
    // move.w 8(a0),d0; move.w $C(a0),d1; subi.w #16,d1; move.w #64,d2; move.w #32,d3
    charge(12 + 12 + 8 + 8 + 8);
    charge(16); // movem.l d7,-(a7)
    charge_jsr_abs_l();
    hit_test_players(cx, cy, 64, 32, r.d[4], r.d[5], r.d[6], d7, r.a[1], r.a[2], x);
    charge(20); // movem.l (sp)+,d7
    charge(4); // tst.w d5
    return !bmi_s(int16_t(uint16_t(r.d[5])) < 0); // bmi.s
}

void drop_sequence(M68kRegs& r, uint32_t table, bool a) {
    uint32_t a0 = r.a[0];
    if (!timer_fires(a0)) return cycle_charge_return();
    uint8_t k = uint8_t(object_read8(a0, path_index) + 2);
    object_write8(a0, path_index, k);
    charge(16); // addq.b #2,$35(a0)
    uint16_t sprite = data16(table + k);
    charge(4 + 12 + 12 + 14); // moveq #0,d0; move.b $35(a0),d0; lea table,a1; move.w (a1,d0.w),d0
    new_frame_reg(a0, sprite);
    if (!beq_s(sprite == 0)) {
        charge_bsr_w();
        multipart_enemy_drop(r);
        put16(a0, step_timer, 16);
        return cycle_charge_return();
    }
    if (a) {
        put16(a0, slot::sprite_code, 0x022B);
        put16(a0, step_timer, 32);
        put8(a0, path_index, 4);
        put16(a0, body_state, 24);
    } else {
        put16(a0, slot::sprite_code, 0x02D3);
        put16(a0, step_timer, 32);
        add_state(a0, 4);
    }
    cycle_charge_return();
}

} // namespace

void multipart_enemy_follow_path(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!timer_fires(a0)) return cycle_charge_return();
    uint8_t hi = object_read8(a0, path_select);
    object_write8(a0, path_select, hi | 1);
    charge(20); // bset #0,$34(a0)
    if (!bne_s((hi & 1) != 0)) put16(a0, list_index, 0); // bne.s
    uint32_t k = object_read8(a0, path_index);
    uint32_t path = data32(path_table + 2 * k);
    uint32_t e = (path + sign_extend16(object_read16(a0, list_index))) & 0xFFFFFF;
    r.a[1] = e;
    charge(4 + 12 + 4); // moveq #0,d0; move.b $35(a0),d0; add.w d0,d0
    charge(12 + 18); // lea path_table,a1; movea.l (a1,d0.w),a1
    charge(12 + 8); // move.w $38(a0),d1; adda.w d1,a1
    new_frame_from_entry(a0, e);
    uint16_t w = data16(e);
    r.d[1] = set_low_word(r.d[1], w);
    object_write16(a0, step_timer, w & 0xFF);
    object_write16(a0, list_index, uint16_t(object_read16(a0, list_index) + 4));
    // move.w (a1),d1; moveq #0,d0; move.b d1,d0; move.w d0,$32(a0); addq.w #4,$38(a0)
    charge(8 + 4 + 4 + 12 + 16);
    charge(10); // btst #14,d1
    if (!beq_s((w & 0x4000) == 0)) {
        if (player_at_point(r)) {
            put16(a0, body_state, 48);
            object_write8(a0, contact_index, object_read8(a0, path_index));
            charge(20); // move.b $35(a0),$4A(a0)
            put8(a0, contact_repeats, 3);
            put16(a0, step_timer, 4);
            return cycle_charge_return();
        }
        uint16_t phase = object_read16(a0, damage_phase);
        charge(12); // move.w $3A(a0),d0
        bool plain = beq_s(phase == 0); // beq.s
        if (!plain) {
            charge(8); // cmpi.w #8,d0
            plain = beq_s(phase == 8); // beq.s
        }
        bool armed = false;
        if (!plain) {
            charge(8); // cmpi.w #4,d0
            armed = !bne_s(phase != 4); // bne.s
        }
        if (plain) {
            charge_bsr_w();
            multipart_enemy_drop(r);
        } else if (armed) {
            charge_bsr_w();
            multipart_enemy_armed_drop(r);
        }
        return cycle_charge_return();
    }
    charge(10); // btst #15,d1
    if (!beq_s(rt::btst_flag(w & 0x8000))) {
        put16(a0, path_select, 0);
        charge_bsr_w();
        multipart_enemy_start_run(r);
    }
    cycle_charge_return();
}

void multipart_enemy_drop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t k = 2u * object_read8(a0, path_index);
    uint8_t param = data8(drop_offsets + 2 + k);
    object_write8(a0, drop_param, param);
    uint16_t dx = uint16_t(sign_extend8(data8(drop_offsets + k)));
    uint16_t dy = uint16_t(sign_extend8(data8(drop_offsets + 1 + k)));
    // moveq #0,d0; move.b $35(a0),d0; add.w d0,d0; lea drop_offsets,a1; move.b 2(a1,d0.w),$4E(a0)
    charge(4 + 12 + 4 + 12 + 22);
    charge(14 + 4 + 14 + 4); // move.b (a1,d0.w),d2; ext.w d2; move.b 1(a1,d0.w),d3; ext.w d3
    if (t0207ea_steps::spawn_offset<OffsetLoad::in_d2_d3>(r, child_record, dx, dy)) {
        copy8(r.a[1], 0x3F, a0, drop_param);
        put16(r.a[1], body_state, 0);
        put_address(r.a[1], slot::link, a0);
    }
    cycle_charge_return();
}

void multipart_enemy_armed_drop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    const Flags armed = rt::tst_b(object_read8(a0, drop_armed));
    charge(12); // tst.b $3C(a0)
    if (!bne_s(armed)) { // bne.s
        charge_bsr_w();
        multipart_enemy_drop(r);
        return cycle_charge_return();
    }
    put8(a0, drop_armed, 0);
    if (t0207ea_steps::spawn_offset(r, child_record, -24, -16)) {
        put16(r.a[1], body_state, 4);
        put_address(r.a[1], slot::link, a0);
        put16(a0, body_state, 32);
        put8(a0, drop_param, 0);
    }
    cycle_charge_return();
}

void multipart_enemy_wait_for_child(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    const ZFlag done = rt::btst_flag(object_read8(a0, child_done) & 1);
    charge(16); // btst #0,$4C(a0)
    if (beq_s(done)) return cycle_charge_return(); // beq.s
    if (!timer_fires(a0)) return cycle_charge_return();
    uint16_t i = object_read16(a0, list_index);
    uint32_t e = wait_frame_list + sign_extend16(i);
    charge(12 + 12 + 8); // move.w $38(a0),d0; lea wait_frame_list,a1; adda.w d0,a1
    new_frame_from_entry(a0, e);
    uint16_t w = data16(e);
    r.d[1] = set_low_word(r.d[1], w);
    object_write16(a0, step_timer, w & 0xFF);
    object_write16(a0, list_index, uint16_t(i + 4));
    // move.w (a1),d1; moveq #0,d0; move.b d1,d0; move.w d0,$32(a0); addq.w #4,$38(a0)
    charge(8 + 4 + 4 + 12 + 16);
    charge(10); // btst #15,d1
    if (beq_s(rt::btst_flag(w & 0x8000))) return cycle_charge_return();
    start_return_run(r);
    cycle_charge_return();
}

void multipart_enemy_contact_animation(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!timer_fires(a0)) return cycle_charge_return();
    uint8_t index = uint8_t(object_read8(a0, contact_index) + 2);
    object_write8(a0, contact_index, index);
    charge(16); // addq.b #2,$4A(a0)
    charge(12); // lea contact_frame_list,a1
    for (;;) {
        uint16_t sprite = data16(contact_frame_list + index);
        charge(4 + 12 + 14); // moveq #0,d0; move.b $4A(a0),d0; move.w (a1,d0.w),d0
        new_frame_reg(a0, sprite);
        if (!beq_s(sprite == 0)) {
            put16(a0, step_timer, 4);
            object_write8(a0, path_index, index);
            charge(20); // move.b $4A(a0),$35(a0)
            return cycle_charge_return();
        }
        index = 0;
        put8(a0, contact_index, 0);
        uint8_t repeats = object_read8(a0, contact_repeats);
        object_write8(a0, contact_repeats, uint8_t(repeats - 1));
        charge(16); // subq.b #1,$49(a0)
        if (bcs_s(repeats < 1)) break; // bcs.s
    }
    put16(a0, step_timer, 0);
    put8(a0, path_index, 0);
    add_state(a0, 4);
    cycle_charge_return();
}

void multipart_enemy_start_drops(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!timer_fires(a0)) return cycle_charge_return();
    signal(a0, 1);
    put16(a0, slot::sprite_code, 0x0227);
    charge_bsr_w();
    multipart_enemy_drop(r);
    put16(a0, step_timer, 16);
    add_state(a0, 4);
    cycle_charge_return();
}

void multipart_enemy_drop_sequence_a(M68kRegs& r) { drop_sequence(r, drop_frames_a, true); }
void multipart_enemy_drop_sequence_b(M68kRegs& r) { drop_sequence(r, drop_frames_b, false); }
