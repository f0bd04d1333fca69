// The segmented enemy's moving states: the head on its paths with the periodic fire request,
// the head's entry run, the mode states of head, body and tail that pick their motion and
// animation through ROM tables by the head's mode byte, the body's firing steps, the chain
// break and the hidden wait.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/types/t027cac/segment_local.h"

using namespace rt;

namespace segment {

namespace {

constexpr uint32_t head_motion_table = 0x02A2A0;
constexpr uint32_t head_anim_table = 0x02A2C0;
constexpr uint32_t body_motion_table = 0x02A30A;
constexpr uint32_t tail_motion_table = 0x02A3A6;
constexpr uint32_t tail_anim_table = 0x02A3C6;
constexpr uint32_t heading_anim_lists = 0x02A46E;
constexpr uint16_t segment_shot_record = 0x2D60;

const uint32_t head_motion_addresses[] = {0x02A4F4, 0x02AB86, 0x02ABF8};
const M68kCallSet head_motion_set = {head_motion_addresses, 3};
const uint32_t anim_addresses[] = {0x0297C4, 0x02A42A, 0x02A44C};
const M68kCallSet anim_set = {anim_addresses, 3};
const uint32_t body_motion_addresses[] = {0x02AA82, 0x02AABE, 0x02AB36, 0x02AB72, 0x02ABF8};
const M68kCallSet body_motion_set = {body_motion_addresses, 5};
const uint32_t tail_motion_addresses[] = {0x02A704, 0x02AAC4, 0x02ABF8};
const M68kCallSet tail_motion_set = {tail_motion_addresses, 3};

// The routine at table + 4 x (mode & mask), the mode byte already in d0.
void call_entry(M68kRegs& r, uint32_t table, uint8_t mode, Imm16 mask,
                const M68kCallSet& set) {
    const uint32_t index = mode & mask.value;
    r.d[0] = set_low_word(r.d[0], 4 * index);
    uint32_t routine = data32(table + 4 * index);
    r.a[1] = routine;
    charge(8 + 4 + 4); // andi.w #mask,d0; add.w d0,d0; add.w d0,d0
    charge(12 + 18); // lea table,a1; movea.l 0(a1,d0.w),a1
    charge_jsr_ind();
    m68k_call_known(set, routine, r);
}

uint8_t mode_of_head(M68kRegs& r) {
    uint32_t head = head_of(r);
    charge(12); // move.b $53(a1),d0
    return object_read8(head, head_mode);
}

void head_path_state(M68kRegs& r, bool path_b) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    if (path_b) follow_head_path_b(r);
    else follow_head_path_a(r);
    // periodic_arm_chain_fire
    charge_bsr_w();
    uint16_t vb = ram_read16(core::vblank_count);
    charge(16 + 8); // move.w vblank_count,d0; andi.w #$3E,d0
    if (beq_s((vb & 0x3E) == 0)) {
        uint8_t m = uint8_t((object_read8(a0, segment_count) << 3) |
                            (object_read8(a0, head_mode) & 0x0F) | 8);
        object_write8(a0, head_mode, m);
        // move.b $49(a0),d0; lsl.b #3,d0; move.b $53(a0),d1; andi.b #$F,d1
        charge(12 + 12 + 12 + 8);
        charge(4 + 8 + 12); // or.b d1,d0; ori.b #8,d0; move.b d0,$53(a0)
    }
    cycle_charge_return();
    // tick_chain_hit_timer
    charge_bsr_w();
    count_held8(a0, chain_hit_timer);
    cycle_charge_return();
    charge_bsr_w();
    if (segmented_enemy_take_hit(r)) or8(a0, chain_flags, flag_broken);
    cycle_charge_return();
}

// 0x029A30: the head on path A: moves along the path, arms the chain's fire, ticks the hit
// timer and takes hits, breaking the chain when the head is lost
void segment_head_path_a_state(M68kRegs& r) { head_path_state(r, false); }
// 0x029C82: the same on path B
void segment_head_path_b_state(M68kRegs& r) { head_path_state(r, true); }

// 0x029E68: entry run of a new head: animates and records its history; then state byte 0x10, sprite
// attribute 0x12 on all eight members
void segment_head_entry_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    animate_segment_by_heading(r);
    if (!rhythm_tick(a0)) return cycle_charge_return();
    shift_history_forward(a0);
    if (!count_wrapped8(a0, slot::hit_points)) return cycle_charge_return();
    uint32_t m = a0;
    uint32_t count = 7;
    for (;;) {
        put8(m, slot::sprite_attr, 0x12);
        m = object_read32(m, chain_next);
        charge(16); // movea.l $40(a1),a1; dbf d0,loop
        if (!charge_dbcc(count)) break;
    }
    r.a[1] = m;
    put8(a0, slot::hit_points, 0x0F);
    put8(a0, state_byte, 0x10);
    cycle_charge_return();
}

// 0x02A24C: the head's motion and animation by the low 3 bits of its own head mode, then damage; a
// kill of the head clears its mode bit 2
void segment_head_mode_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    count_held8(a0, chain_hit_timer);
    and8(a0, slot::sprite_attr, 0xFE);
    charge(12); // move.b $53(a0),d0
    call_entry(r, head_motion_table, object_read8(a0, head_mode), 7, head_motion_set);
    charge(12); // move.b $53(a0),d0
    call_entry(r, head_anim_table, object_read8(a0, head_mode), 7, anim_set);
    charge_bsr_w();
    if (segmented_enemy_take_hit(r)) and8(a0, head_mode, 0xFB);
    cycle_charge_return();
}

// 0x02A2E0: a body segment's motion by the low nibble of the head's mode, then damage
void segment_body_mode_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    and8(a0, slot::sprite_attr, 0xFE);
    call_entry(r, body_motion_table, mode_of_head(r), 0x0F, body_motion_set);
    charge_bsr_w();
    segmented_enemy_take_hit(r);
    cycle_charge_return();
}

// 0x02A34A: the tail's motion and animation by the low 3 bits of the head's mode, then damage; a
// kill of the tail clears the head's mode bit 1
void segment_tail_mode_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    and8(a0, slot::sprite_attr, 0xFE);
    call_entry(r, tail_motion_table, mode_of_head(r), 7, tail_motion_set);
    charge(12); // tst.b $51(a0)
    if (beq_s(object_read8(a0, action_step) == 0))
        call_entry(r, tail_anim_table, mode_of_head(r), 7, anim_set);
    charge_bsr_w();
    if (segmented_enemy_take_hit(r)) {
        uint32_t head = head_of(r);
        and8(head, head_mode, 0xFD);
    }
    cycle_charge_return();
}

void fire_if_selected(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t head = head_of(r);
    uint8_t sel = uint8_t(object_read8(head, head_mode) >> 4);
    charge(12 + 14 + 12); // move.b $53(a1),d0; lsr.b #4,d0; cmp.b $52(a0),d0
    if (bne_s(object_read8(a0, chain_index) != sel)) return;
    put16(a0, slot::sprite_code, 0x069D);
    and8(head, head_mode, 0x0F);
    if (bcs_s(free_slots(r, segment_shot_record, 8))) return;
    spawn_record_untested(r, segment_shot_record);
}

// 0x02AA82: a body segment follows the segment ahead and fires when the head's mode selects it
void fire_if_selected_a(M68kRegs& r) {
    charge_bsr_w();
    follow_segment_ahead(r);
    fire_if_selected(r);
    cycle_charge_return();
}

// 0x02AB36: a body segment renumbers itself, follows the segment behind and fires when the head's
// mode selects it
void fire_if_selected_b(M68kRegs& r) {
    charge_bsr_w();
    index_and_follow_behind(r);
    fire_if_selected(r);
    cycle_charge_return();
}

// 0x02AABE: the segment picture, then follow the member ahead.
void show_and_follow_ahead(M68kRegs& r) {
    put16(r.a[0], slot::sprite_code, 0x069C);
    follow_segment_ahead(r);
}

// 0x02AB72: the segment picture, then renumber and follow the member behind.
void show_and_follow_behind(M68kRegs& r) {
    put16(r.a[0], slot::sprite_code, 0x069C);
    index_and_follow_behind(r);
}

// 0x02ABF8: marks the chain broken in the head's chain flags
void break_segment_chain(M68kRegs& r) {
    uint32_t head = head_of(r);
    or8(head, chain_flags, flag_broken);
    cycle_charge_return();
}

// 0x02A44C: animates the segment by the eighth of its heading turned back by 0x80, frame time 7
void animate_segment_by_back_heading(M68kRegs& r) {
    uint8_t e = eighth(uint8_t(object_read8(r.a[0], slot::heading) + 0x80));
    // move.b $25(a0),d0; addi.b #$80,d0; addi.b #$10,d0; andi.w #$E0,d0; lsr.w #3,d0
    charge(12 + 8 + 8 + 8 + 12);
    charge(12 + 18); // lea heading_anim_lists,a1; movea.l 0(a1,d0.w),a1
    animate(r, data32(heading_anim_lists + 4u * e), 7);
    cycle_charge_return();
}

// 0x02AE56: waits, then keeps hidden at the position of its chain_next until its chain flags let it
// free itself
void segment_hidden_wait_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_held8(a0, state_timer)) return cycle_charge_return();
    put16(a0, slot::sprite_code, 0);
    put16(a0, slot::flash_code, 0);
    uint32_t next = object_read32(a0, chain_next);
    r.a[1] = next;
    object_write16(a0, slot::x, object_read16(next, slot::x));
    object_write16(a0, slot::y, object_read16(next, slot::y));
    charge(16 + 20 + 20); // movea.l $40(a0),a1; move.w 8(a1),8(a0); move.w $C(a1),$C(a0)
    if (!count_held8(a0, chain_hit_timer)) return cycle_charge_return();
    charge(16); // btst #0,$10(a0)
    if (!beq_s((object_read8(a0, chain_flags) & flag_broken) == 0)) free_slot(a0);
    cycle_charge_return();
}

} // namespace

// 0x02A42A: animates the member with the list of its heading's eighth, 7 frames a picture
void animate_segment_by_heading(M68kRegs& r) {
    uint8_t e = eighth(object_read8(r.a[0], slot::heading));
    charge(12 + 8 + 8 + 12); // move.b $25(a0),d0; addi.b #$10,d0; andi.w #$E0,d0; lsr.w #3,d0
    charge(12 + 18); // lea heading_anim_lists,a1; movea.l 0(a1,d0.w),a1
    animate(r, data32(heading_anim_lists + 4u * e), 7);
    cycle_charge_return();
}

} // namespace segment

M68K_ROUTINE(0x029A30, segment::segment_head_path_a_state);
M68K_ROUTINE(0x029C82, segment::segment_head_path_b_state);
M68K_ROUTINE(0x029E68, segment::segment_head_entry_state);
M68K_ROUTINE(0x02A24C, segment::segment_head_mode_state);
M68K_ROUTINE(0x02A2E0, segment::segment_body_mode_state);
M68K_ROUTINE(0x02A34A, segment::segment_tail_mode_state);
M68K_ROUTINE(0x02A42A, segment::animate_segment_by_heading);
M68K_ROUTINE(0x02A44C, segment::animate_segment_by_back_heading);
M68K_ROUTINE(0x02AA82, segment::fire_if_selected_a);
M68K_ROUTINE(0x02AABE, segment::show_and_follow_ahead);
M68K_ROUTINE(0x02AB36, segment::fire_if_selected_b);
M68K_ROUTINE(0x02AB72, segment::show_and_follow_behind);
M68K_ROUTINE(0x02ABF8, segment::break_segment_chain);
M68K_ROUTINE(0x02AE56, segment::segment_hidden_wait_state);
