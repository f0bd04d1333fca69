// The segmented enemy's motion and aiming: the head on its fixed paths, the leaders (head or
// tail) that write the heading history and run their action steps, the followers that steer
// toward the entry at their chain index and move half-way to the point behind their
// neighbour; with the field instructions the chain's routines share.
#include <utility>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/types/t027cac/segment_local.h"

using namespace rt;

namespace segment {

void add_state_byte(uint32_t a, Imm8 n) {
    object_write8(a, state_byte, uint8_t(object_read8(a, state_byte) + n.value));
    charge(20); // addi.b #n,$20(a0)
}
uint32_t head_of(M68kRegs& r) {
    r.a[1] = object_read32(r.a[0], chain_head);
    charge(16); // movea.l $44(a0),a1
    return r.a[1];
}

ZFlag animate(M68kRegs& r, uint32_t list, Imm8 frame_time) {
    r.a[1] = list;
    r.d[1] = uint32_t(int8_t(frame_time.value));
    charge(4); // moveq #t,d1
    uint32_t z = 0;
    charge_jsr_abs_l();
    animate_object(r.d[0], r.d[1], r.a[0], list, z);
    return rt::z_word(z);
}
bool rhythm_tick(uint32_t owner) {
    uint8_t v = object_read8(owner, history_rhythm);
    v = uint8_t(v << 1 | v >> 7);
    object_write8(owner, history_rhythm, v);
    charge(12 + 8 + 12); // move.b $48(a0),d0; rol.b #1,d0; move.b d0,$48(a0)
    return !beq_s((v & 1) == 0);
}
void shift_history_forward(uint32_t head) {
    for (uint32_t i = 7; i >= 1; --i) {
        object_write8(head, heading_history + i, object_read8(head, heading_history + i - 1));
        charge(20); // move.b $36(a0),$37(a0)
    }
}
void shift_history_backward(uint32_t head) {
    for (uint32_t i = 0; i <= 6; ++i) {
        object_write8(head, heading_history + i, object_read8(head, heading_history + i + 1));
        charge(20); // move.b $31(a1),$30(a1)
    }
}

namespace {

constexpr uint32_t path_script_a = 0x029AF8;
constexpr uint32_t path_script_b = 0x029D86;
constexpr uint32_t heading_anim_lists = 0x02A46E;
constexpr uint32_t aim_wobble_table = 0x02A4EC;
constexpr uint32_t head_action_table = 0x02A5AE;
constexpr uint32_t tail_action_table = 0x02A7A2;
constexpr uint32_t tail_fire_anim_lists = 0x02A908;
constexpr uint32_t tail_recover_anim_lists = 0x02A9E2;
constexpr uint16_t tail_shot_records = 0x3100;

const uint32_t head_action_addresses[] = {0x0297C4, 0x02A5CE, 0x02A64C, 0x02A68C};
const M68kCallSet head_action_set = {head_action_addresses, 4};
const uint32_t tail_action_addresses[] = {0x0297C4, 0x02A7C2, 0x02A852, 0x02A8B4, 0x02A9A8};
const M68kCallSet tail_action_set = {tail_action_addresses, 5};

// jsr turn_toward_dir16 from `current` (d0) toward `target` (d1), which the caller has loaded;
// the step (d0).
uint8_t turn_step(M68kRegs& r, uint8_t current, uint8_t target) {
    r.d[0] = set_low_byte(r.d[0], current);
    r.d[1] = set_low_byte(r.d[1], target);
    charge_jsr_abs_l();
    turn_toward_dir16(r.d[0], r.d[1], r.d[2], r.a[1]);
    return uint8_t(r.d[0]);
}

// chain_index := chain_prev's chain_index + 1; the new index.
uint8_t renumber_from_prev(uint32_t a0) {
    uint32_t prev = object_read32(a0, chain_prev);
    uint8_t idx = uint8_t(object_read8(prev, chain_index) + 1);
    object_write8(a0, chain_index, idx);
    // movea.l $54(a0),a1; move.b $52(a1),d0; addq.b #1,d0; move.b d0,$52(a0)
    charge(16 + 12 + 4 + 12);
    return idx;
}

void follow_head_path(M68kRegs& r, uint32_t script, Imm16 restart,
                      Imm8 restart_heading) {
    uint32_t a0 = r.a[0];
    uint8_t h0 = object_read8(a0, heading_history);
    charge(12 + 12); // move.b $30(a0),d0; move.b $25(a0),d1
    h0 = uint8_t(h0 + turn_step(r, h0, object_read8(a0, slot::heading)));
    object_write8(a0, heading_history, h0);
    charge(16); // add.b d0,$30(a0)
    charge(4); // moveq #$50,d1
    velocity(r, h0, 0x50, false);
    store_velocity(r);
    uint32_t list = data32(heading_anim_lists + 4u * eighth(h0));
    charge(12 + 8 + 8 + 12); // move.b $30(a0),d0; addi.b #$10,d0; andi.w #$E0,d0; lsr.w #3,d0
    charge(12 + 18); // lea heading_anim_lists,a1; movea.l 0(a1,d0.w),a1
    animate(r, list, 7);
    if (!rhythm_tick(a0)) return;
    shift_history_forward(a0);
    uint16_t pos = object_read16(a0, slot::aux_word);
    uint8_t b = data8(word_indexed(script, pos));
    object_write16(a0, slot::aux_word, uint16_t(pos + 1));
    object_write8(a0, slot::heading, b);
    // lea script,a1; move.w $02(a0),d0; move.b 0(a1,d0.w),d0; addq.w #1,$02(a0);
    // move.b d0,$25(a0); cmpi.b #$FF,d0
    charge(12 + 12 + 14 + 16 + 12 + 8);
    if (!bne_s(b != 0xFF)) {
        put16(a0, slot::aux_word, restart);
        put8(a0, slot::heading, restart_heading);
    }
}

// The leader's velocity at speed 0x58 (boosted) and its look-ahead at 0x78.
void lead_velocity(M68kRegs& r) {
    uint8_t h = object_read8(r.a[0], slot::heading);
    charge(12 + 4); // move.b $25(a0),d0; moveq #$58,d1
    velocity(r, h, 0x58, true);
    store_velocity(r);
    charge(4); // moveq #$78,d1
    velocity(r, h, 0x78, false);
    store_step(r);
}

// Aim at the nearest player from the member: the direction to its point 16 below, with the
// head's wobble added.
uint8_t aim_at_nearest_player(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t x = 0;
    register_steps::find_nearest(r);
    uint32_t p = r.a[1];
    r.d[0] = set_low_word(r.d[0], object_read16(p, slot::y) + 16);
    r.d[1] = set_low_word(r.d[1], object_read16(p, slot::x));
    r.d[2] = set_low_word(r.d[2], object_read16(a0, slot::y));
    r.d[3] = set_low_word(r.d[3], object_read16(a0, slot::x));
    // move.w $C(a1),d0; addi.w #16,d0; move.w 8(a1),d1; move.w $C(a0),d2; move.w 8(a0),d3
    charge(12 + 8 + 12 + 12 + 12);
    charge_jsr_abs_l();
    angle_to_point(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[1], x);
    // add_aim_wobble
    uint32_t head = head_of(r);
    uint8_t w = uint8_t(object_read8(head, wobble_index) + 1);
    object_write8(head, wobble_index, w);
    uint8_t a = uint8_t(r.d[0] + data8(aim_wobble_table + (w & 7)));
    r.d[0] = set_low_byte(r.d[0], a);
    charge_bsr_w();
    charge(16 + 12 + 8); // addq.b #1,$21(a1); move.b $21(a1),d1; andi.w #7,d1
    charge(12 + 14 + 4); // lea aim_wobble_table,a2; move.b 0(a2,d1.w),d1; add.b d1,d0
    cycle_charge_return();
    return a;
}

// Head and tail actions: the 1-in-4 draw after an aim.
void maybe_start_pause(M68kRegs& r, uint32_t head) {
    register_steps::random(r);
    charge(8); // andi.w #3,d0
    if (bne_s((r.d[0] & 3) != 0)) return;
    put8(head, state_timer, 0x1F);
    put8(r.a[0], action_step, 4);
}

void rearm_fire(uint32_t head) {
    uint8_t m = uint8_t((object_read8(head, segment_count) << 3) |
                        (object_read8(head, head_mode) & 0x0F) | 8);
    object_write8(head, head_mode, m);
    charge(12 + 12 + 12 + 8); // move.b $49(a0),d0; lsl.b #3,d0; move.b $53(a0),d1; andi.b #$F,d1
    charge(4 + 8 + 12); // or.b d1,d0; ori.b #8,d0; move.b d0,$53(a0)
}

void run_action(M68kRegs& r, uint32_t table, const M68kCallSet& set) {
    uint8_t step = object_read8(r.a[0], action_step);
    r.d[0] = set_low_word(r.d[0], step);
    uint32_t routine = data32(table + step);
    r.a[1] = routine;
    charge(4 + 12 + 12 + 18); // moveq #0,d0; move.b $51(a0),d0; lea table,a1; movea.l 0(a1,d0.w),a1
    charge_jsr_ind();
    m68k_call_known(set, routine, r);
}

// 0x02A5CE: head action: on a rhythm tick aims its history at the nearest player, and now and then
// starts a pause
void head_aim_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (rhythm_tick(a0)) {
        shift_history_forward(a0);
        object_write8(a0, heading_history, aim_at_nearest_player(r));
        charge(12); // move.b d0,$30(a0)
        maybe_start_pause(r, a0);
    }
    cycle_charge_return();
}

// 0x02A64C: head action: stands; when the state timer runs out, re-arms the chain's fire and goes
// to action step 8
void head_pause_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    stop(a0);
    uint32_t head = head_of(r);
    if (count_wrapped8(head, state_timer)) {
        put8(head, state_timer, 0x0F);
        rearm_fire(a0);
        put8(a0, action_step, 8);
    }
    cycle_charge_return();
}

// 0x02A68C: head action: aims as head_aim_step does and counts the state timer down on each tick;
// then action 0, fire bit off
void head_aim_countdown_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (rhythm_tick(a0)) {
        shift_history_forward(a0);
        object_write8(a0, heading_history, aim_at_nearest_player(r));
        charge(12); // move.b d0,$30(a0)
        uint32_t head = head_of(r);
        if (count_wrapped8(head, state_timer)) {
            put8(a0, action_step, 0);
            and8(a0, head_mode, 0xF7);
        }
    }
    cycle_charge_return();
}

// 0x02A7C2: tail action: on the head's rhythm tick aims the history back at the nearest player, and
// now and then starts a pause
void tail_aim_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t head = head_of(r);
    if (rhythm_tick(head)) {
        shift_history_backward(head);
        uint8_t a = aim_at_nearest_player(r);
        head = head_of(r);
        object_write8(head, heading_history + object_read8(a0, chain_index), uint8_t(a - 0x80));
        charge(8 + 12 + 14); // subi.b #$80,d0; move.b $52(a0),d1; move.b d0,$30(a1,d1.w)
        maybe_start_pause(r, head);
    }
    cycle_charge_return();
}

// 0x02A852: tail action: stands; when the state timer runs out, takes the angle to the nearest
// player and fires (action step 8) when the player lies behind it within 0x20
void tail_wait_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    stop(a0);
    uint32_t head = head_of(r);
    if (count_wrapped8(head, state_timer)) {
        put8(head, state_timer, 0x0F);
        put8(a0, action_step, 0);
        register_steps::find_nearest(r);
        uint8_t a = register_steps::angle_to_slot(r, r.a[1], false);
        object_write8(a0, move_speed, a);
        uint8_t d = uint8_t(a - 0x80 - object_read8(a0, slot::heading));
        // move.b d0,$50(a0); subi.b #$80,d0; move.b $25(a0),d1; sub.b d1,d0
        charge(12 + 8 + 12 + 4);
        if (!bcs_s(d < 0x80)) {
            d = uint8_t(-d);
            charge(4); // neg.b d0
        }
        charge(8); // cmpi.b #$20,d0
        if (!bcc_s(d >= 0x20)) {
            put8(a0, action_step, 8);
            put16(a0, anim_word, 0);
        }
    }
    cycle_charge_return();
}

// The tail's standing animation of its aim's eighth; at the end of the list the sprite is
// cleared and the action moves on, the firing one spawning the shot of that eighth.
void tail_animation_step(M68kRegs& r, uint32_t lists, Imm8 frame_time, Imm8 next,
                         bool fires) {
    uint32_t a0 = r.a[0];
    stop(a0);
    uint8_t e = eighth(object_read8(a0, move_speed));
    charge(12 + 8 + 8 + 12); // move.b $50(a0),d0; addi.b #$10,d0; andi.w #$E0,d0; lsr.w #3,d0
    uint32_t list = data32(lists + 4u * e);
    charge(12 + 18); // lea lists,a1; movea.l 0(a1,d0.w),a1
    if (!bne_s(animate(r, list, frame_time))) {
        put16(a0, slot::flash_code, 0);
        put16(a0, slot::sprite_code, 0);
        put8(a0, action_step, next);
        if (fires) {
            r.d[0] = set_low_word(r.d[0], uint16_t(tail_shot_records + 0x10 * e));
            charge(8); // move.w #record,d0
            spawn_in_d0_untested(r, uint16_t(tail_shot_records + 0x10 * e));
        }
    }
    cycle_charge_return();
}

// 0x02A8B4: the tail's firing animation; at its end it fires the shot of its aim's eighth and
// moves on to action step 0x0C
void tail_fire_step(M68kRegs& r) { tail_animation_step(r, tail_fire_anim_lists, 7, 0x0C, true); }
// 0x02A9A8: the tail's recovery animation; at its end it goes back to action step 0
void tail_recover_step(M68kRegs& r) {
    tail_animation_step(r, tail_recover_anim_lists, 15, 0, false);
}

// 0x02A4F4: the head leads: turns toward its history's first heading and runs its action; turns
// at a grid contact while its mode bit 0 is clear
void head_lead_motion(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t h = object_read8(a0, slot::heading);
    uint8_t lead = object_read8(a0, heading_history);
    charge(12 + 12); // move.b $25(a0),d0; move.b $30(a0),d1
    object_write8(a0, slot::heading, uint8_t(h + turn_step(r, h, lead)));
    charge(16); // add.b d0,$25(a0)
    lead_velocity(r);
    run_action(r, head_action_table, head_action_set);
    charge(16); // btst #0,$53(a0)
    if (bne_s((object_read8(a0, head_mode) & 1) != 0)) return cycle_charge_return();
    if (!count_held8(a0, turn_timer)) return cycle_charge_return();
    or8(a0, slot::flags, 0x60);
    uint8_t c = object_read8(a0, contact_byte);
    r.d[2] = set_low_byte(r.d[2], c);
    charge(12); // move.b $1F(a0),d2
    if (beq_s(c == 0)) return cycle_charge_return();
    put8(a0, turn_timer, 0x0F);
    r.d[0] = set_low_byte(r.d[0], object_read8(a0, slot::heading));
    charge(12); // move.b $25(a0),d0
    uint32_t x = 0;
    charge_jsr_abs_l();
    quantise_heading_value(r.d[0], r.d[1], r.d[2], r.a[1], x);
    uint8_t q = uint8_t(r.d[1]);
    object_write8(a0, slot::heading, q);
    object_write8(a0, heading_history, q);
    charge(12 + 12); // move.b d1,$25(a0); move.b d1,$30(a0)
    lead_velocity(r);
    cycle_charge_return();
}

// 0x02A704: the tail leads: flies backward along its heading by the head's history and runs its
// action; reverses at a grid contact while the head's mode bit 0 is set
void tail_lead_motion(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t idx = renumber_from_prev(a0);
    uint32_t head = head_of(r);
    uint8_t h = object_read8(a0, slot::heading);
    charge(14 + 12); // move.b $30(a1,d0.w),d1; move.b $25(a0),d0
    h = uint8_t(h + turn_step(r, h, object_read8(head, heading_history + idx)));
    object_write8(a0, slot::heading, h);
    charge(16); // add.b d0,$25(a0)
    charge(4); // moveq #$58,d1
    velocity(r, uint8_t(h - 0x80), 0x58, true);
    store_velocity(r);
    run_action(r, tail_action_table, tail_action_set);
    head = head_of(r);
    charge(16); // btst #0,$53(a1)
    if (beq_s((object_read8(head, head_mode) & 1) == 0)) return cycle_charge_return();
    if (!count_held8(a0, turn_timer)) return cycle_charge_return();
    or8(a0, slot::flags, 0x60);
    charge(12); // tst.b $1F(a0)
    if (beq_s(object_read8(a0, contact_byte) == 0)) return cycle_charge_return();
    put8(a0, turn_timer, 0x0F);
    and8(a0, slot::flags, 0xBF);
    put16(a0, slot::mode_word, 0);
    object_write8(a0, slot::heading, uint8_t(object_read8(a0, slot::heading) + 0x80));
    charge(20); // addi.b #$80,$25(a0)
    head = head_of(r);
    and8(head, head_mode, 0xFE);
    cycle_charge_return();
}

// The follower's velocity: half the way to `leader`'s position plus (vx, vy).
void follow_point(M68kRegs& r, uint32_t leader) {
    uint32_t a0 = r.a[0];
    for (uint32_t k = 0; k < 2; ++k) {
        uint32_t pos = k == 0 ? slot::x : slot::y;
        uint32_t v = k == 0 ? r.d[2] : r.d[3];
        uint32_t d = object_read32(leader, pos) + v - object_read32(a0, pos);
        object_write32(a0, k == 0 ? slot::vel_x : slot::vel_y, uint32_t(int32_t(d) >> 1));
        charge(18 + 18 + 10 + 16); // add.l 8(a1),d2; sub.l 8(a0),d2; asr.l #1,d2; move.l d2,$28(a0)
    }
}

// The follower's step: turn toward the reversed history entry at its index, then half the way
// to the point behind the member ahead (forward) or the member behind (backward), at a speed
// that the index and the head's hit timer set.
void follow_member(M68kRegs& r, bool behind) {
    uint32_t a0 = r.a[0];
    uint8_t idx = object_read8(a0, chain_index);
    charge(12); // move.b $52(a0),d0
    uint32_t head = head_of(r);
    uint8_t target = uint8_t(object_read8(head, heading_history + idx) + 0x80);
    uint8_t cht = object_read8(head, chain_hit_timer);
    charge(14 + 8 + 12); // move.b $30(a1,d0.w),d1; addi.b #$80,d1; move.b $4B(a1),d3
    uint8_t h = object_read8(a0, slot::heading);
    charge(12); // move.b $25(a0),d0
    h = uint8_t(h + turn_step(r, h, target));
    object_write8(a0, slot::heading, h);
    charge(16); // add.b d0,$25(a0)
    uint8_t speed_byte = behind ? uint8_t(0x70 + 2 * idx - 2 * cht)
                                : uint8_t(0x70 - 2 * idx - 2 * cht);
    // moveq #$70,d1; move.b $52(a0),d2; add.b d2,d2; add.b d2,d1; add.b d3,d3; sub.b d3,d1
    charge(4 + 12 + 4 + 4 + 4 + 4);
    charge(12); // move.b $25(a0),d0
    if (behind) charge(8); // addi.b #$80,d0
    velocity(r, behind ? uint8_t(h + 0x80) : h, speed_byte, false);
    uint32_t leader = object_read32(a0, behind ? chain_next : chain_prev);
    charge(16); // movea.l $54(a0),a1
    follow_point(r, leader);
    cycle_charge_return();
}

} // namespace

void follow_head_path_a(M68kRegs& r) { follow_head_path(r, path_script_a, 1, 0x40); }
void follow_head_path_b(M68kRegs& r) { follow_head_path(r, path_script_b, 9, 0x10); }

// 0x02AAC4: renumbers the segment from the member ahead and follows that member
void follow_segment_ahead(M68kRegs& r) {
    renumber_from_prev(r.a[0]);
    follow_member(r, false);
}

// 0x02AB86: follows the member behind (chain_next) with the index it has
void follow_segment_behind(M68kRegs& r) { follow_member(r, true); }

void index_and_follow_behind(M68kRegs& r) {
    renumber_from_prev(r.a[0]);
    follow_member(r, true);
}

} // namespace segment

M68K_ROUTINE(0x02A4F4, segment::head_lead_motion);
M68K_ROUTINE(0x02A5CE, segment::head_aim_step);
M68K_ROUTINE(0x02A64C, segment::head_pause_step);
M68K_ROUTINE(0x02A68C, segment::head_aim_countdown_step);
M68K_ROUTINE(0x02A704, segment::tail_lead_motion);
M68K_ROUTINE(0x02A7C2, segment::tail_aim_step);
M68K_ROUTINE(0x02A852, segment::tail_wait_step);
M68K_ROUTINE(0x02A8B4, segment::tail_fire_step);
M68K_ROUTINE(0x02A9A8, segment::tail_recover_step);
M68K_ROUTINE(0x02AAC4, segment::follow_segment_ahead);
M68K_ROUTINE(0x02AB86, segment::follow_segment_behind);
