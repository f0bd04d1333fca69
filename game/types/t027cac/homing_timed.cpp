// The homing enemies' set-up, picture, counting, script-walking and watch states: the type
// table and path script of a new enemy, the facing picture, pauses that end in a move, legs of
// the path script with the branch states run at once, and the watch for a near player, a
// change of the linked object or a long time without scoring.
#include <utility>

#include "game/objects/objects.h"
#include "game/text/text.h"
#include "game/types/t027cac/homing_local.h"

using namespace rt;
using namespace homing;

namespace homing {

void check_score_idle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (bne_s(test_bits(a0, type_flags, 0x80))) return cycle_charge_return();
    uint16_t idle = ram_read16(text::frames_since_score_change);
    charge(20); // cmpi.w #$100,frames_since_...
    if (bcs_s(idle < 0x100)) return cycle_charge_return();
    store_word(text::frames_since_score_change, 0);
    set_state(a0, 0xD0);
    cycle_charge_return();
}

} // namespace homing

namespace {

constexpr uint32_t type_table_a = 0x07856A;
constexpr uint32_t type_table_b = 0x07812A;

void init_homing(M68kRegs& r, Imm32 table, Imm32 script, bool attr_bit5, bool flags) {
    uint32_t a0 = r.a[0];
    put32(a0, type_table, table);
    put32(a0, path_script, script);
    if (attr_bit5) or8(a0, slot::sprite_attr, 0x20);
    if (flags) put16(a0, type_flags, 0xE000);
    set_state(a0, 0xFC);
    cycle_charge_return();
}

// 0x027E68: set-up with type table A, path script 0x029624, sprite attribute bit 5 and
// type_flags 0xE000
void init_homing_type_a(M68kRegs& r) { init_homing(r, type_table_a, 0x029624, true, true); }
// The six set-up states of type table B differ only in their path script and sprite attribute
// bit 5, as the program's copies do.

// 0x027E90: set-up with type table B and path script 0x029624
void init_homing_type_b_0(M68kRegs& r) { init_homing(r, type_table_b, 0x029624, false, false); }
// 0x027EAC: set-up with type table B, path script 0x029628 and sprite attribute bit 5
void init_homing_type_b_1(M68kRegs& r) { init_homing(r, type_table_b, 0x029628, true, false); }
// 0x027ECE: set-up with type table B, path script 0x0292B4 and sprite attribute bit 5
void init_homing_type_b_2(M68kRegs& r) { init_homing(r, type_table_b, 0x0292B4, true, false); }
// 0x027EF0: set-up with type table B, path script 0x0293CE and sprite attribute bit 5
void init_homing_type_b_3(M68kRegs& r) { init_homing(r, type_table_b, 0x0293CE, true, false); }
// 0x027F12: set-up with type table B, path script 0x0294A6 and sprite attribute bit 5
void init_homing_type_b_4(M68kRegs& r) { init_homing(r, type_table_b, 0x0294A6, true, false); }
// 0x027F34: set-up with type table B, path script 0x02953C and sprite attribute bit 5
void init_homing_type_b_5(M68kRegs& r) { init_homing(r, type_table_b, 0x02953C, true, false); }

// 0x027E16: waits for a terrain contact or for its partner timer to run out, then stops in state
// 0xA8
void stop_on_contact_or_timer(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(12); // tst.b $1F(a0)
    if (beq_s(object_read8(a0, contact_byte) == 0)) {
        if (!count_wrapped8(a0, partner_timer)) return cycle_charge_return();
        put8(a0, partner_timer, 0);
    }
    stop(a0);
    set_state(a0, 0xA8);
    cycle_charge_return();
}

// 0x027E48: shows the facing frame of its heading
void face_heading(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(12); // move.b $25(a0),d0
    object_write16(a0, slot::sprite_code, facing_frame(a0, object_read8(a0, slot::heading)));
    charge(12); // move.w d1,$26(a0)
    cycle_charge_return();
}

// 0x027F56: shows the fixed sprite code 0x10
void show_fixed_sprite(M68kRegs& r) {
    put16(r.a[0], slot::sprite_code, 0x10);
    cycle_charge_return();
}

// 0x028446: counts 16 frames, then state 0xA8
void pause_16_frames(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_up(a0, frame_count, 16)) return cycle_charge_return();
    put8(a0, frame_count, 0);
    set_state(a0, 0xA8);
    cycle_charge_return();
}

// 0x028460: counts 7 frames, then moves toward its aim in state 0xBC
void pause_then_aim_move(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_up(a0, frame_count, 7)) return cycle_charge_return();
    put8(a0, frame_count, 0);
    charge_bsr_w();
    set_velocity_from_aim_boosted(r);
    charge_bsr_w();
    set_step_from_aim(r);
    set_state(a0, 0xBC);
    cycle_charge_return();
}

// 0x0287F0: counts 16 frames, then moves in its 8-way heading in state 0x40
void pause_then_move(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_up(a0, frame_count, 16)) return cycle_charge_return();
    put8(a0, frame_count, 0);
    charge_bsr_w();
    set_velocity_8way_boosted(r);
    set_state(a0, 0x40);
    cycle_charge_return();
}

// 0x028482: walks for its step count of frames, then state 0xA8 with grid probing on
void walk_countdown(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    walk_animation_step(r);
    if (!count_wrapped8(a0, step_count)) return cycle_charge_return();
    put8(a0, step_count, 0);
    set_state(a0, 0xA8);
    or8(a0, slot::flags, 0x40);
    cycle_charge_return();
}

// 0x0284A0: marks its position, reads the next path-script pair and starts the leg; from state 0x14
// on it stops and aims by its link
void start_script_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write16(a0, mark_x, object_read16(a0, slot::x));
    object_write16(a0, mark_y, object_read16(a0, slot::y));
    charge(20 + 20); // move.w $08(a0),$3C(a0); move.w $0C(a0),$3E(a0)
    read_script_pair(r);
    object_write16(a0, anim_delay, data16(object_read32(a0, type_table) + walk_setup));
    charge(16 + 20); // movea.l $34(a0),a1; move.w $66(a1),$32(a0)
    uint16_t n = random(r);
    object_write8(a0, speed, uint8_t(object_read8(a0, speed) + (n & 7) - 4));
    charge(8 + 4 + 16); // andi.w #7,d0; subq.b #4,d0; add.b d0,$33(a0)
    charge_bsr_w();
    set_velocity_8way_boosted(r);
    charge(16); // cmpi.w #$14,$20(a0)
    if (bcs_s(object_read16(a0, slot::state) < 0x14)) return cycle_charge_return();
    stop(a0);
    uint32_t link = object_read32(a0, slot::link);
    r.a[1] = link;
    object_write8(a0, aim, object_read8(link, link_state));
    charge(16 + 20); // movea.l $40(a0),a1; move.b $44(a1),$49(a0)
    cycle_charge_return();
}

void check_link_changed(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t link = object_read32(a0, slot::link);
    r.a[1] = link;
    charge(16 + 12 + 12); // movea.l $40(a0),a1; move.b $44(a1),d0; cmp.b $49(a0),d0
    if (!beq_s(cmp_b(object_read8(link, link_state), object_read8(a0, aim))))
        set_state(a0, 0xFC);
    cycle_charge_return();
}

// 0x0285EA: watches the players, its link and the score; from state 0x24 on, state 0xFC
void watch_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    check_player_close(r);
    charge_bsr_w();
    check_link_changed(r);
    charge_bsr_w();
    check_score_idle(r);
    charge(16); // cmpi.w #$24,$20(a0)
    if (!bcs_s(object_read16(a0, slot::state) < 0x24)) set_state(a0, 0xFC);
    cycle_charge_return();
}

// The three leg-walking states' first steps: true when a leg was completed, with `ran_out`
// telling whether step_count was 0 before its decrement.
bool walk_leg(M68kRegs& r, bool& ran_out) {
    charge_bsr_w();
    walk_animation_step(r);
    charge_bsr_w();
    if (!advance_travel_mark(r)) return false;
    ran_out = count_wrapped8(r.a[0], step_count);
    return true;
}

// The branch rule after a new pair: 0xC0 and 0xC4 choose a branch at once.
void branch_or_move(M68kRegs& r) {
    uint16_t s = object_read16(r.a[0], slot::state);
    charge(12 + 8); // move.w $20(a0),d0; cmpi.w #$C0,d0
    if (!bne_s(s != 0xC0)) {
        charge_bra();
        pick_script_branch_toward_player(r);
        return;
    }
    charge(8); // cmpi.w #$C4,d0
    if (!bne_s(s != 0xC4)) {
        charge_bra();
        pick_script_branch(r);
        return;
    }
    charge_bsr_w();
    set_velocity_8way_boosted(r);
}

// 0x028634: walks legs of its path script, with cull margin 0x40 after each new pair
void follow_script_legs(M68kRegs& r) {
    bool ran_out = false;
    // ran_out holds the bcc.s of count_wrapped8, charged in walk_leg: the port's own guard
    // `ran_out`, no branch of the board's.
    if (!walk_leg(r, ran_out) || !ran_out) return cycle_charge_return();
    read_script_pair(r);
    put8(r.a[0], slot::cull_margin, 0x40);
    charge_bsr_w();
    set_velocity_8way_boosted(r);
    cycle_charge_return();
}

// 0x028678: walks legs of its path script and branches at once when a new pair asks for it
void follow_script_and_branch(M68kRegs& r) {
    bool ran_out = false;
    // ran_out holds the bcc.s of count_wrapped8, charged in walk_leg: the port's own guard
    // `ran_out`, no branch of the board's.
    if (!walk_leg(r, ran_out) || !ran_out) return cycle_charge_return();
    read_script_pair(r);
    charge_bsr_w();
    check_score_idle(r);
    branch_or_move(r);
    cycle_charge_return();
}

// 0x028746: walks legs of its path script with a stop after each
void step_and_pause_legs(M68kRegs& r) {
    bool ran_out = false;
    if (!walk_leg(r, ran_out)) return cycle_charge_return();
    if (!ran_out) {
        charge_bsr_w();
        stop_and_face_heading(r);
        add_state(r.a[0], 4);
        return cycle_charge_return();
    }
    read_script_pair(r);
    branch_or_move(r);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x027E16, stop_on_contact_or_timer);
M68K_ROUTINE(0x027E48, face_heading);
M68K_ROUTINE(0x027E68, init_homing_type_a);
M68K_ROUTINE(0x027E90, init_homing_type_b_0);
M68K_ROUTINE(0x027EAC, init_homing_type_b_1);
M68K_ROUTINE(0x027ECE, init_homing_type_b_2);
M68K_ROUTINE(0x027EF0, init_homing_type_b_3);
M68K_ROUTINE(0x027F12, init_homing_type_b_4);
M68K_ROUTINE(0x027F34, init_homing_type_b_5);
M68K_ROUTINE(0x027F56, show_fixed_sprite);
M68K_ROUTINE(0x028446, pause_16_frames);
M68K_ROUTINE(0x028460, pause_then_aim_move);
M68K_ROUTINE(0x028482, walk_countdown);
M68K_ROUTINE(0x0284A0, start_script_step);
M68K_ROUTINE(0x0285EA, watch_state);
M68K_ROUTINE(0x028634, follow_script_legs);
M68K_ROUTINE(0x028678, follow_script_and_branch);
M68K_ROUTINE(0x028746, step_and_pause_legs);
M68K_ROUTINE(0x0287F0, pause_then_move);
