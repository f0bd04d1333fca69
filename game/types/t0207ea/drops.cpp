// The small types of the multi-part enemy: the dropped children of 0x02126E (fan launcher, fan
// shots, column carrier and the growing column, flash), the probing shot 0x022DC4 and the
// short-lived object 0x022414.
#include "game/types/t0207ea/multipart_local.h"

using namespace rt;
using namespace multipart_body;

namespace {

constexpr uint32_t drop_state = 0x30;     // word
constexpr uint32_t frame_timer = 0x32;    // byte
constexpr uint32_t frame_index = 0x33;    // byte
constexpr uint32_t role_param = 0x34;     // word
constexpr uint32_t base_frame = 0x36;     // word (shots), byte pulse countdown (column base)
constexpr uint32_t spread_base = 0x3F;    // byte
constexpr uint32_t column_head = 0x44;    // long
constexpr uint32_t column_signals = 0x4F; // byte
constexpr uint32_t life_timer = 0x31;     // byte of 0x022DC4
constexpr uint32_t toggle_word = 0x30;    // word of 0x022414: inverted each run, freed at 0
constexpr uint16_t column_top_y = 0x5E0;

// bset / bclr: the bit of `bit` set or cleared in the byte; Z tells the bit of the old byte (set
// when it was clear), for the caller's branch.
ZFlag set_bit(uint32_t a, uint32_t field, rt::Imm8 bit) {
    uint8_t v = object_read8(a, field);
    object_write8(a, field, v | bit.value);
    charge(20); // bset #n,field(an)
    return btst_flag(v & bit.value);
}
ZFlag clear_bit(uint32_t a, uint32_t field, rt::Imm8 bit) {
    uint8_t v = object_read8(a, field);
    object_write8(a, field, v & ~bit.value);
    charge(20); // bclr #n,field(an)
    return btst_flag(v & bit.value);
}
bool attack_over(uint32_t link) {
    charge(12); // tst.b $34(a1)
    return beq_s(object_read8(link, 0x34) == 0); // beq.s
}
uint32_t link_of(M68kRegs& r) {
    r.a[1] = object_read32(r.a[0], slot::link);
    charge(16); // movea.l $40(a0),a1
    return r.a[1];
}
void ride(uint32_t a0, uint32_t link, uint32_t table) {
    uint32_t i = sign_extend16(uint16_t((object_read16(link, slot::sprite_code) - 0x220) * 4));
    // move.w $26(a1),d0; subi.w #$220,d0; add.w d0,d0; add.w d0,d0; lea table,a2
    charge(12 + 8 + 4 + 4 + 12);
    object_write16(a0, slot::x, uint16_t(x_of(link) + data16(table + i)));
    charge(12 + 14 + 12); // move.w 8(a1),d1; add.w (a2,d0.w),d1; move.w d1,8(a0)
    object_write16(a0, slot::y, uint16_t(y_of(link) + data16(table + i + 2)));
    charge(12 + 14 + 12); // move.w $C(a1),d1; add.w 2(a2,d0.w),d1; move.w d1,$C(a0)
}
void step_frame(uint32_t a0) {
    put8(a0, frame_timer, 4); // move.b #4,$32(a0)
    object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) + 1));
    charge(16); // addq.w #1,$26(a0)
}
bool frame_due(uint32_t a0) { return t0207ea_steps::count_wrapped8(a0, frame_timer); }

} // namespace

void object_02126E_cycle_sprite(uint16_t base, uint32_t a0) {
    if (frame_due(a0)) {
        put8(a0, frame_timer, 4);
        uint8_t k = object_read8(a0, frame_index);
        object_write16(a0, slot::sprite_code, uint16_t(base + k));
        k = uint8_t(k + 1);
        // moveq #0,d0; move.b $33(a0),d0; add.w d0,d1; move.w d1,$26(a0)
        charge(4 + 12 + 4 + 12);
        charge(4 + 8); // addq.b #1,d0; cmpi.b #3,d0
        if (!bls_s(k <= 3)) { // bls.s
            k = 0;
            charge(4); // moveq #0,d0
        }
        object_write8(a0, frame_index, k);
        charge(12); // move.b d0,$33(a0)
    }
    cycle_charge_return();
}

void object_02126E_sprite_from_base(uint16_t base, uint32_t a0, uint32_t column_base) {
    object_write16(a0, slot::sprite_code, uint16_t(base + object_read8(column_base, frame_index)));
    charge(4 + 12 + 4 + 12); // moveq #0,d0; move.b $33(a1),d0; add.w d1,d0; move.w d0,$26(a0)
    cycle_charge_return();
}

namespace {

void object_02126E_start_fan(M68kRegs& r) { // state 0
    uint32_t a0 = r.a[0];
    put16(a0, slot::sprite_code, 0x3EC);
    put8(a0, frame_timer, 4);
    put16(a0, drop_state, 8);
    t0207ea_steps::sound(r, 0x52);
}

void object_02126E_start_carrier(M68kRegs& r) { // state 4
    uint32_t a0 = r.a[0];
    put16(a0, slot::sprite_code, 0x3E8);
    put8(a0, frame_timer, 8);
    put16(a0, drop_state, 20);
    if (!t0207ea_steps::spawn_offset(r, child_record, 0, 0)) return;
    uint32_t base = r.a[1];
    put16(base, drop_state, 24);
    copy32(base, slot::link, a0, slot::link);
    put16(base, role_param, 0);
    put16(base, frame_timer, 0); // the frame timer and index together
    put16(base, slot::sprite_code, 0);
    t0207ea_steps::sound(r, 0x52);
}

void object_02126E_fan(M68kRegs& r) { // state 8
    uint32_t a0 = r.a[0];
    if (!frame_due(a0)) return;
    step_frame(a0);
    charge(16); // cmpi.w #$3F0,$26(a0)
    if (bne_s(object_read16(a0, slot::sprite_code) != 0x3F0)) return;
    put8(a0, frame_index, 2);
    for (;;) {
        if (!t0207ea_steps::spawn_offset(r, child_record, 0, 0)) break;
        put16(r.a[1], drop_state, 12);
        uint16_t d = uint16_t(object_read8(a0, spread_base) - 16 * object_read8(a0, frame_index));
        // moveq #0,d0; move.b $3F(a0),d0; moveq #0,d1; move.b $33(a0),d1; lsl.w #4,d1; sub.w d1,d0
        charge(4 + 12 + 4 + 12 + 14 + 4);
        put16_reg(r.a[1], role_param, d);
        if (t0207ea_steps::count_wrapped8(a0, frame_index)) break; // the third shot is out
    }
    t0207ea_steps::sound(r, 0x50);
    t0207ea_steps::free_slot(a0);
}

void object_02126E_shot_setup(M68kRegs& r) { // state 12
    uint32_t a0 = r.a[0], x = 0;
    uint16_t d = object_read16(a0, role_param);
    uint16_t sprite = data16(0x0213AE + (uint16_t(d - 0x50) >> 3));
    charge(12 + 8 + 12 + 12); // move.w $34(a0),d0; subi.w #$50,d0; lsr.w #3,d0; lea $0213AE,a1
    charge(14 + 22 + 14); // move.b (a1,d0.w),d1; lsl.w #8,d1; move.b 1(a1,d0.w),d1
    object_write16(a0, base_frame, sprite);
    object_write16(a0, slot::sprite_code, sprite);
    charge(12 + 12); // move.w d1,$36(a0); move.w d1,$26(a0)
    put8(a0, frame_timer, 4);
    r.d[0] = d & 0xFF;
    r.d[1] = set_low_word(r.d[1], 0x58);
    charge(4 + 12 + 8); // moveq #0,d0; move.b $35(a0),d0; move.w #$58,d1
    charge_jsr_abs_l();
    velocity_from_direction_boosted(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    register_steps::store_velocity(r);
    put16(a0, drop_state, 16);
}

void object_02126E_shot(M68kRegs& r) { // state 16
    uint32_t a0 = r.a[0];
    if (frame_due(a0)) {
        step_frame(a0);
        uint16_t first = object_read16(a0, base_frame);
        charge(12 + 4 + 12); // move.w $36(a0),d0; addq.w #3,d0; cmp.w $26(a0),d0
        if (!bls_s(object_read16(a0, slot::sprite_code) <= uint16_t(first + 3))) {
            object_write16(a0, slot::sprite_code, first);
            charge(20); // move.w $36(a0),$26(a0)
        }
    }
    t0207ea_steps::key_from_y(r);
    const Flags blocked = rt::tst_w(object_read16(a0, slot::mode_word));
    charge(12); // tst.w $1E(a0)
    if (!beq_s(blocked)) t0207ea_steps::free_slot(a0);
}

void object_02126E_carrier(M68kRegs& r) { // state 20
    uint32_t a0 = r.a[0];
    uint32_t link = link_of(r);
    if (attack_over(link)) return t0207ea_steps::free_slot(a0);
    ride(a0, link, 0x021490);
    if (!frame_due(a0)) return;
    step_frame(a0);
    charge(16); // cmpi.w #$3EC,$26(a0)
    if (bcs_s(object_read16(a0, slot::sprite_code) < 0x3EC)) return;
    set_bit(link, child_done, 0x01);
    put16(a0, slot::sprite_code, 0x3E8);
}

void pulse(uint32_t a0) { // the step pulse of every second call
    if (!t0207ea_steps::count_wrapped8(a0, base_frame)) return;
    put8(a0, base_frame, 1);
    set_bit(a0, column_signals, 0x02);
}

void to_rise(uint32_t a0) {
    put16(a0, drop_state, 32);
    put8(a0, base_frame, 1);
}

void object_02126E_column_base(M68kRegs& r) { // state 24
    uint32_t a0 = r.a[0];
    uint32_t link = link_of(r);
    charge(16); // btst #0,$4C(a1)
    if (beq_s(btst_flag(object_read8(link, child_done) & 1))) {
        if (attack_over(link)) t0207ea_steps::free_slot(a0);
        return;
    }
    if (attack_over(link)) return to_rise(a0);
    if (!bne_s(set_bit(a0, column_signals, 0x04))) { // bne.s: the head is made
        if (!t0207ea_steps::spawn_offset(r, child_record, 0, -8)) return;
        put16(r.a[1], drop_state, 36);
        put_address(r.a[1], slot::link, a0);
        put16(r.a[1], role_param, 1);
        put_address(a0, column_head, r.a[1]);
    }
    if (bne_s(clear_bit(a0, column_signals, 0x10))) return put16(a0, drop_state, 28);
    if (!beq_s(clear_bit(a0, column_signals, 0x08))) { // beq.s: no segment asked for
        if (!t0207ea_steps::spawn_offset(r, child_record, 0, 0)) return;
        put16(r.a[1], drop_state, 40);
        put_address(r.a[1], slot::link, a0);
        copy16(r.a[1], role_param, a0, role_param);
    }
    charge(8); // move.w #$398,d1
    charge_bsr_w();
    object_02126E_cycle_sprite(0x398, a0);
    pulse(a0);
}

void object_02126E_column_follow(M68kRegs& r) { // state 28
    uint32_t a0 = r.a[0];
    uint32_t link = link_of(r);
    if (attack_over(link)) return to_rise(a0);
    charge(8); // move.w #$398,d1
    charge_bsr_w();
    object_02126E_cycle_sprite(0x398, a0);
    ride(a0, link, 0x021606);
}

void object_02126E_column_rise(M68kRegs& r) { // state 32
    uint32_t a0 = r.a[0];
    charge(8); // move.w #$39C,d1
    charge_bsr_w();
    object_02126E_cycle_sprite(0x39C, a0);
    if (!t0207ea_steps::count_wrapped8(a0, base_frame)) return;
    put8(a0, base_frame, 1);
    set_bit(a0, column_signals, 0x02);
    uint16_t y = uint16_t(y_of(a0) - 8);
    object_write16(a0, slot::y, y);
    charge(16 + 16); // subq.w #8,$C(a0); cmpi.w #$5E0,$C(a0)
    if (bcc_s(y >= column_top_y)) return;
    t0207ea_steps::free_slot(a0);
    uint32_t head = object_read32(a0, column_head);
    charge(16); // move.l $44(a0),d0
    if (beq_s(rt::tst_l(head))) return; // beq.s
    // The slot +0x44 names is freed whatever it holds now.
    charge(4); // movea.l d0,a1
    t0207ea_steps::free_slot(head);
}

void object_02126E_column_head(M68kRegs& r) { // state 36
    uint32_t a0 = r.a[0];
    uint32_t base = link_of(r);
    charge(8); // move.w #$390,d1
    charge_bsr_w();
    object_02126E_sprite_from_base(0x390, a0, base);
    object_write16(a0, slot::x, x_of(base));
    charge(20); // move.w 8(a1),8(a0)
    if (beq_s(clear_bit(base, column_signals, 0x02))) return;
    uint16_t n = uint16_t(object_read16(a0, role_param) + 1);
    uint16_t y = uint16_t(y_of(base) - 8 * n);
    // move.w $34(a0),d0; addq.w #1,d0; move.w d0,d1; lsl.w #3,d1; move.w $C(a1),d2; sub.w d1,d2
    charge(12 + 4 + 4 + 12 + 12 + 4);
    charge(8); // cmpi.w #$5E0,d2
    if (!bcc_s(y >= column_top_y)) {
        put16(a0, drop_state, 44);
        set_bit(base, column_signals, 0x10);
        return;
    }
    object_write16(a0, role_param, n);
    object_write16(a0, slot::y, y);
    charge(12 + 12 + 10); // move.w d0,$34(a0); move.w d2,$C(a0); btst #0,d0
    if (bne_s((n & 1) != 0)) return;
    object_write16(base, role_param, n);
    charge(12); // move.w d0,$34(a1)
    set_bit(base, column_signals, 0x08);
}

void object_02126E_column_segment(M68kRegs& r) { // state 40
    uint32_t a0 = r.a[0];
    uint32_t base = link_of(r);
    object_write16(a0, slot::sprite_code, uint16_t(0x394 + object_read8(base, frame_index)));
    object_write16(a0, slot::x, x_of(base));
    uint16_t y = uint16_t(y_of(base) - 8 * object_read16(a0, role_param));
    // moveq #0,d0; move.b $33(a1),d0; addi.w #$394,d0; move.w d0,$26(a0); move.w 8(a1),8(a0)
    charge(4 + 12 + 8 + 12 + 20);
    // move.w $34(a0),d0; lsl.w #3,d0; move.w $C(a1),d1; sub.w d0,d1; cmpi.w #$5E0,d1
    charge(12 + 12 + 12 + 4 + 8);
    if (!bcc_s(y >= column_top_y)) return t0207ea_steps::free_slot(a0);
    object_write16(a0, slot::y, y);
    charge(12); // move.w d1,$C(a0)
}

void object_02126E_column_top(M68kRegs& r) { // state 44
    uint32_t a0 = r.a[0];
    uint32_t base = link_of(r);
    charge(12); // cmpi.w #$180,(a1)
    if (bne_s(object_read16(base, slot::handler_id) != 0x180))
        return t0207ea_steps::free_slot(a0);
    object_write16(a0, slot::sprite_code, uint16_t(0x3E4 + object_read8(base, frame_index)));
    object_write16(a0, slot::x, x_of(base));
    // moveq #0,d0; move.b $33(a1),d0; addi.w #$3E4,d0; move.w d0,$26(a0); move.w 8(a1),8(a0)
    charge(4 + 12 + 8 + 12 + 20);
}

void object_02126E_start_flash(M68kRegs& r) { // state 48
    uint32_t a0 = r.a[0];
    put16(a0, slot::sprite_code, 0x3EC);
    put8(a0, frame_timer, 4);
    put16(a0, drop_state, 52);
    t0207ea_steps::sound(r, 0x52);
}

void object_02126E_flash(M68kRegs& r) { // state 52
    uint32_t a0 = r.a[0];
    if (!frame_due(a0)) return;
    step_frame(a0);
    charge(16); // cmpi.w #$3F0,$26(a0)
    if (!bne_s(object_read16(a0, slot::sprite_code) != 0x3F0)) t0207ea_steps::free_slot(a0);
}

// 0x022E0E: the first of the state routines of 0x022DC4 by address: launches the shot along its aim
// angle (speed 0x60, boosted) with hit checks on
void object_022DC4_launch(M68kRegs& r) {
    uint32_t a0 = r.a[0], x = 0;
    r.d[0] = uint8_t(object_read8(a0, aim::aim_angle) * 16);
    r.d[1] = set_low_word(r.d[1], 0x60);
    charge(4 + 12 + 14 + 8); // moveq #0,d0; move.b $45(a0),d0; lsl.b #4,d0; move.w #$60,d1
    charge_jsr_abs_l();
    velocity_from_direction_boosted(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    register_steps::store_velocity(r);
    set_bit(a0, slot::flags, slot_flag::hit_checks);
    put8(a0, slot::sprite_attr, 0x0F);
    put8(a0, life_timer, 6);
    object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) + 1));
    charge(16); // addq.w #1,$20(a0)
    cycle_charge_return();
}

// 0x022E4C: counts the shot's life timer down; at 0 the shot probes the grid, gets 30 frames more
// and goes on to its next state
void object_022DC4_arm(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t t = uint8_t(object_read8(a0, life_timer) - 1);
    object_write8(a0, life_timer, t);
    charge(16); // subq.b #1,$31(a0)
    if (!bne_s(t != 0)) { // bne.s
        set_bit(a0, slot::flags, slot_flag::probe_grid);
        put8(a0, life_timer, 30);
        object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) + 1));
        charge(16); // addq.w #1,$20(a0)
    }
    cycle_charge_return();
}

// 0x022E76: frees the shot when its probe met something, else when its life timer runs out
void object_022DC4_expire(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    const Flags blocked = rt::tst_b(object_read8(a0, slot::mode_word + 1));
    charge(12); // tst.b $1F(a0)
    if (bne_s(blocked)) { // bne.s
        t0207ea_steps::free_slot(a0);
        return cycle_charge_return();
    }
    uint8_t t = uint8_t(object_read8(a0, life_timer) - 1);
    object_write8(a0, life_timer, t);
    charge(16); // subq.b #1,$31(a0)
    if (!bne_s(t != 0)) t0207ea_steps::free_slot(a0);
    cycle_charge_return();
}

const uint32_t shot_state_addresses[] = {0x022E0E, 0x022E4C, 0x022E76};
const M68kCallSet shot_state_set = {shot_state_addresses, 3};

} // namespace

M68K_ROUTINE(0x02126E, object_02126E_update);
M68K_ROUTINE(0x022DC4, object_022DC4_update);
M68K_ROUTINE(0x022414, object_022414_update);
M68K_ROUTINE(0x022E0E, object_022DC4_launch);
M68K_ROUTINE(0x022E4C, object_022DC4_arm);
M68K_ROUTINE(0x022E76, object_022DC4_expire);

// 0x02126E: handler of the drop: runs the step of its drop state (0-52 in fours: the fans, the
// carrier, the shot, the column pieces and the flash); any other value does nothing
void object_02126E_update(M68kRegs& r) {
    uint16_t s = object_read16(r.a[0], drop_state);
    charge(12 + 8); // move.w $30(a0),d0; cmpi.w #52,d0
    if (bhi_s(s > 52)) return cycle_charge_return(); // bhi.s
    charge(4 + 4); // moveq #3,d1; and.w d0,d1
    if (bne_s((s & 3) != 0)) return cycle_charge_return(); // bne.s
    charge(14); // move.w 6(pc,d0.w),d0
    rt::charge_jsr_pc_index(); // jsr 2(pc,d0.w)
    switch (s) {
    case 0: object_02126E_start_fan(r); break;
    case 4: object_02126E_start_carrier(r); break;
    case 8: object_02126E_fan(r); break;
    case 12: object_02126E_shot_setup(r); break;
    case 16: object_02126E_shot(r); break;
    case 20: object_02126E_carrier(r); break;
    case 24: object_02126E_column_base(r); break;
    case 28: object_02126E_column_follow(r); break;
    case 32: object_02126E_column_rise(r); break;
    case 36: object_02126E_column_head(r); break;
    case 40: object_02126E_column_segment(r); break;
    case 44: object_02126E_column_top(r); break;
    case 48: object_02126E_start_flash(r); break;
    default: object_02126E_flash(r); break;
    }
    cycle_charge_return(); // the state's return
    cycle_charge_return();
}

// 0x022DC4: handler of the shot: runs the routine of its state (state byte times 4 into the table
// 0x022DFA), animates it from the list 0x022E06 and keys its draw from y
void object_022DC4_update(M68kRegs& r) {
    uint32_t a0 = r.a[0], z = 0;
    uint16_t state = object_read16(a0, slot::state);
    uint16_t offset = uint16_t((state & 0xFF00) | uint8_t(state << 2));
    r.d[0] = set_low_word(r.d[0], offset);
    r.a[1] = 0x022DFA;
    uint32_t routine = data32(0x022DFA + sign_extend16(offset));
    r.a[1] = routine;
    // move.w $20(a0),d0; lsl.b #2,d0; lea $022DFA,a1; movea.l 0(a1,d0.w),a1
    charge(12 + 10 + 12 + 18);
    charge_jsr_ind(); // jsr (a1)
    m68k_call_known(shot_state_set, routine, r);
    r.a[1] = 0x022E06;
    r.d[1] = 3;
    charge(12 + 4); // lea $022E06,a1; moveq #3,d1
    charge_jsr_abs_l();
    animate_object(r.d[0], r.d[1], a0, r.a[1], z);
    t0207ea_steps::key_from_y(r);
    cycle_charge_return();
}

// 0x022414: handler of the one-frame object: inverts its word +0x30 and frees itself when that
// gives 0
void object_022414_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t v = uint16_t(~object_read16(a0, toggle_word));
    object_write16(a0, toggle_word, v);
    charge(16); // not.w $30(a0)
    if (!bne_s(v != 0)) t0207ea_steps::free_slot(a0); // bne.s
    cycle_charge_return();
}
