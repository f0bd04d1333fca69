// The homing enemy 0x05E7A2 standing and ending: the played lists, the stops facing the
// heading, the countdowns that halt it or leave a mark child near x 0x0E00, and the end frame,
// vanish countdown and end animation that free the slot.
#include "game/types/t05e384/homing_local.h"

namespace t05e384_steps {

using namespace seeker;

namespace {

constexpr uint32_t list_a = 0x05EA28;
constexpr uint32_t list_b = 0x05EAA2;
constexpr uint16_t mark_x = 0x0E00;

void stop_and_leave(uint32_t a0) {
    set_bits(a0, slot::flags, slot_flag::hit_checks | slot_flag::probe_grid);
    set_state(a0, 0x10);
    put8(a0, slot::heading, 0x80);
    put8(a0, move_speed, 0x50);
    call(seeker_face_and_stop, a0);
    cycle_charge_return();
}

} // namespace

void seeker_face_and_stop(uint32_t a0) {
    uint32_t d = eighth(get8(a0, slot::heading));
    object_write16(a0, slot::sprite_code, uint16_t(0x0800 + d));
    object_write16(a0, slot::flash_code, uint16_t(0x0808 + d));
    charge(8 + 12 + 4 + 12); // addi.w #$800,d0; move.w d0,$26(a0); addq.w #8,d0; move.w d0,$22(a0)
    stop(a0);
    put16(a0, anim_word, 0);
    cycle_charge_return();
}

// 0x05EA10: plays the first list once, then goes to state 4
void seeker_play_list_a(uint32_t a0) {
    if (!bne_s(animate(a0, list_a, 0))) set_state(a0, 4);
    cycle_charge_return();
}

// 0x05EA56: turns to heading 0x80, stops facing it and goes to walk (state 0x10)
void seeker_stop_and_leave(uint32_t a0) { stop_and_leave(a0); }

// 0x05EA74: plays the second list once, then stops and leaves as 0x05EA56 does
void seeker_play_list_b(uint32_t a0) {
    if (!bne_s(animate(a0, list_b, 0))) return stop_and_leave(a0);
    cycle_charge_return();
}

// 0x05ED64: walks until its timer runs out, then stops facing its heading and goes
// to state 0x14 with a timer of 16
void seeker_walk_then_stop(uint32_t a0) {
    call(seeker_walk_animation, a0);
    if (!count_wrapped8(a0, step_timer)) return cycle_charge_return();
    put8(a0, step_timer, 0x10);
    call(seeker_face_and_stop, a0);
    set_state(a0, 0x14);
    cycle_charge_return();
}

// 0x05ECD4: once its timer runs out, halts and goes to state 0x28 with a timer of 3
void seeker_halt_after_timer(uint32_t a0) {
    if (!count_wrapped8(a0, step_timer)) return cycle_charge_return();
    put8(a0, step_timer, 3);
    stop(a0);
    put16(a0, anim_word, 0);
    set_state(a0, 0x28);
    cycle_charge_return();
}

// 0x05ECF6: once its timer runs out, goes to state 0x2C and leaves a mark child when within 40 of
// x 0x0E00
void seeker_timed_mark_spawn(uint32_t a0) {
    if (!count_wrapped8(a0, step_timer)) return cycle_charge_return();
    set_state(a0, 0x2C);
    uint16_t dx = uint16_t(get16(a0, slot::x) - mark_x);
    charge(8); // subi.w #$E00,d0
    dx = magnitude(dx);
    charge(8); // cmpi.w #40,d0
    if (!bcs_s(dx < 40)) return cycle_charge_return();
    uint32_t c = spawn(a0, 0x3000);
    if (c != 0) {
        put16(c, slot::state, 0x2C);
        put16(c, slot::sprite_code, 0x08E0);
        put8(c, slot::sprite_attr, 0x4C);
    }
    cycle_charge_return();
}

// 0x05E8D2: shows the end frame of its heading and starts the vanish countdown
void seeker_show_end_frame(uint32_t a0) {
    uint32_t list = list_for_heading(a0, end_lists);
    object_write16(a0, slot::sprite_code, data16(list));
    charge(16); // move.w (a1),$26(a0)
    put16(a0, slot::flash_code, 0);
    put16(a0, phase_count, 7);
    next_state(a0);
    cycle_charge_return();
}

// 0x05E900: counts the vanish down and frees the enemy at its end
void seeker_vanish_countdown(uint32_t a0) {
    if (count_wrapped(a0, phase_count)) free_slot(a0);
    cycle_charge_return();
}

// 0x05ED3C: plays the end animation of its heading once and frees the enemy
void seeker_end_animation(uint32_t a0) {
    if (!bne_s(call_steps::animate_list_in_a1(a0, list_for_heading(a0, end_lists), 3)))
        free_slot(a0);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x05EA10, t05e384_steps::seeker_play_list_a);
M68K_ROUTINE(0x05EA56, t05e384_steps::seeker_stop_and_leave);
M68K_ROUTINE(0x05EA74, t05e384_steps::seeker_play_list_b);
M68K_ROUTINE(0x05ED64, t05e384_steps::seeker_walk_then_stop);
M68K_ROUTINE(0x05ECD4, t05e384_steps::seeker_halt_after_timer);
M68K_ROUTINE(0x05ECF6, t05e384_steps::seeker_timed_mark_spawn);
M68K_ROUTINE(0x05E8D2, t05e384_steps::seeker_show_end_frame);
M68K_ROUTINE(0x05E900, t05e384_steps::seeker_vanish_countdown);
M68K_ROUTINE(0x05ED3C, t05e384_steps::seeker_end_animation);
