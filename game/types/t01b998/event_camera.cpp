// The timed events 0x01C57C and 0x01C33C, which start when the camera reaches their place:
// the first with a companion, an arch burst and the camera held at either end, the second
// with mirrored groups of objects around a release signal.
#include <utility>

#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t01b998/local.h"

using namespace rt;
using namespace t01b998_steps;
using namespace timed_event;

namespace {

constexpr uint32_t companion = 0x4C; // long of the 0x01C57C object: its 0x3320 companion

// The words both types write at their start and at their ends.
void start_countdown(Imm16 state, uint32_t a0) {
    set_word(text::event_seconds, 10);
    set_word(event_tick, 0x7FFF);
    request_seconds_display();
    set_word(flow::event_running, 0xFFFF);
    put16(a0, event_state, state);
}

void end_event(uint32_t a0) {
    free_slot(a0);
    set_word(flow::event_running, 0);
    set_word(structure::event_kill_count, 0);
}

// move.w round_music,d0; jsr request_sound
void restore_music(M68kRegs& r) { round_music_again(r); }

// --- 0x01C57C -------------------------------------------------------------------------------

// The camera held sideways, the event words of an end.
void hold_camera_and_end(uint32_t a0) {
    set_word(flow::stage_event_word, 0xFFFF);
    set_word(text::event_seconds, 0xFFFF);
    set_word(camera::scroll_hold_right, 0xFFFF);
    set_word(camera::scroll_hold_left, 0xFFFF);
    end_event(a0);
}

// 0x01C5A0: the companion 0x3320 first; the colours once it came.
void timed_event_01C57C_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, 0x3320)) return cycle_charge_return();
    put_address(a0, companion, r.a[1]);
    put16(a0, event_state, 4);
    set_word(event_jingle_played, 0);
    set_word(flow::event_goal_reached, 0);
    set_word(event_trigger, 0);
    r.a[1] = 0x01C560;
    charge(12); // lea list,a1; jsr apply_palette_group_list_lo
    charge_jsr_abs_l();
    apply_palette_group_list_lo(r.a[1]);
    cycle_charge_return();
}

// 0x01C5D6: waits for camera_y 896.
void timed_event_01C57C_wait_camera(M68kRegs& r) {
    if (!word_at_least(camera::camera_y, 896)) return cycle_charge_return();
    start_countdown(8, r.a[0]);
    cycle_charge_return();
}

constexpr Point arch[] = {{2976, 1096}, {3000, 1120}, {3028, 1144},
                          {3116, 1144}, {3144, 1120}, {3168, 1096}};

// 0x01C608: the arch burst, then the goal or the countdown.
void timed_event_01C57C_run(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    first_countdown_burst<arch>(r);
    charge(16); // tst.w event_goal_reached; beq.s
    if (!beq_s(ram_read16(flow::event_goal_reached) == 0)) {
        set_word(text::event_seconds, 0xFFFF);
        set_word(event_jingle_played, 0xFFFF);
        put16(a0, event_state, 12);
        decide_display();
        t01b998_steps::sound(r, 0x1B);
        pay_all_players(r);
        set_word(flow::event_finished, 0xFFFF);
        spawn_record_untested(r, 0x3A50);
        spawn_record_untested(r, 0x2F90);
        spawn_at<register_steps::PointLoad::ram_words>(r, 0x28D0, ram_read16(camera::view_centre_x),
                                                       ram_read16(camera::view_centre_y),
                                                       register_steps::untested);
        set_word(event_trigger, 0);
        spawn_record_untested(r, 0x3490);
        return cycle_charge_return();
    }
    if (!countdown_step()) return cycle_charge_return();
    hold_camera_and_end(a0);
    decide_display();
    spawn_offset_untested(r, 0x29A0, 96, -128);
    if (!spawn_at(r, 0x3880, 3184, 1104)) return cycle_charge_return();
    put16(r.a[1], slot::state, 4);
    ram_write32(flow::event_object_a, r.a[1]);
    charge(20); // move.l a1,event_object_a
    spawn_record_untested(r, 0x28D0);
    cycle_charge_return();
}

// 0x01C732: after a success, ends on the release signal with two pairs of objects.
void timed_event_01C57C_wait_release(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // tst.w event_trigger; beq.s
    if (beq_s(ram_read16(event_trigger) == 0)) return cycle_charge_return();
    hold_camera_and_end(a0);
    spawn_offset_untested(r, 0x2990, -96, -128);
    if (!spawn_at(r, 0x3880, 2960, 1056)) return cycle_charge_return();
    ram_write32(flow::event_object_b, r.a[1]);
    charge(20); // move.l a1,event_object_b
    spawn_offset_untested(r, 0x29A0, 96, -128);
    if (!spawn_at(r, 0x3880, 3184, 1104)) return cycle_charge_return();
    put16(r.a[1], slot::state, 4);
    ram_write32(flow::event_object_a, r.a[1]);
    charge(20); // move.l a1,event_object_a
    restore_music(r);
    cycle_charge_return();
}

const uint32_t states_01C57C[] = {0x01C5A0, 0x01C5D6, 0x01C608, 0x01C732};
const M68kCallSet state_set_01C57C = {states_01C57C, 4};

// --- 0x01C33C -------------------------------------------------------------------------------

// The groups of three: records at x offsets 0, 24 and 48 to one side, y offsets 0, 16, -16.
template <int16_t Side>
void group_of_three(M68kRegs& r, rt::Imm16 record, rt::Imm16 last) {
    spawn_record_untested(r, record);
    spawn_offset_untested(r, record, 24 * Side, 16);
    spawn_offset_untested(r, record, 48 * Side, -16);
    store_long(colour_switch_bits, 0);
    spawn_record_untested(r, last);
}

// The two 0x2990 children and the music of both ends.
void end_pair(M68kRegs& r) {
    spawn_offset_untested(r, 0x2990, -96, -128);
    spawn_offset_untested(r, 0x2990, -96, -48);
    charge(16); // tst.w event_jingle_played; beq.s
    if (!beq_s(ram_read16(event_jingle_played) == 0)) restore_music(r);
}

// 0x01C354: waits for camera_y 1024.
void timed_event_01C33C_wait_camera(M68kRegs& r) {
    if (!word_at_least(camera::camera_y, 1024)) return cycle_charge_return();
    set_word(text::event_seconds, 10);
    set_word(event_tick, 0x7FFF);
    request_seconds_display();
    set_word(flow::event_running, 0xFFFF);
    set_word(flow::generator_clear, 0);
    set_word(flow::event_goal_reached, 0);
    set_word(event_01C33C_over, 0);
    set_word(event_trigger, 0);
    set_word(event_jingle_played, 0);
    put16(r.a[0], event_state, 4);
    cycle_charge_return();
}

// 0x01C3AA: the goal brings the reward and the left group; else the countdown.
void timed_event_01C33C_run(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // tst.w event_goal_reached; beq.s
    if (!beq_s(ram_read16(flow::event_goal_reached) == 0)) {
        decide_display();
        pay_all_players(r);
        set_word(flow::event_finished, 0xFFFF);
        spawn_record_untested(r, 0x3A50);
        spawn_record_untested(r, 0x28D0);
        spawn_record_untested(r, 0x3590);
        set_word(text::event_seconds, 0xFFFF);
        set_word(event_jingle_played, 0xFFFF);
        store_long(colour_switch_bits, 0);
        put16(a0, event_state, 8);
        group_of_three<-1>(r, 0x3190, 0x3580);
        t01b998_steps::sound(r, 0x1B);
        return cycle_charge_return();
    }
    if (!countdown_step()) return cycle_charge_return();
    decide_display();
    set_word(event_01C33C_over, 0xFFFF);
    set_word(flow::stage_event_word, 0xFFFF);
    set_word(text::event_seconds, 0xFFFF);
    end_event(a0);
    end_pair(r);
    cycle_charge_return();
}

// 0x01C486: the release signal brings the right group.
void timed_event_01C33C_wait_trigger(M68kRegs& r) {
    charge(16); // tst.w event_trigger; beq.s
    if (beq_s(ram_read16(event_trigger) == 0)) return cycle_charge_return();
    group_of_three<1>(r, 0x31A0, 0x3590);
    put16(r.a[0], event_state, 12);
    cycle_charge_return();
}

// 0x01C49A: ends once the release signal is 0 again.
void timed_event_01C33C_wait_release(M68kRegs& r) {
    charge(16); // tst.w event_trigger; bne.s
    if (bne_s(ram_read16(event_trigger) != 0)) return cycle_charge_return();
    set_word(event_01C33C_over, 0xFFFF);
    set_word(flow::stage_event_word, 0xFFFF);
    end_event(r.a[0]);
    end_pair(r);
    cycle_charge_return();
}

const uint32_t states_01C33C[] = {0x01C354, 0x01C3AA, 0x01C486, 0x01C49A};
const M68kCallSet state_set_01C33C = {states_01C33C, 4};

} // namespace

// 0x01C57C: handler of the timed event: unless objects are frozen, jumps to the routine that the
// state table 0x01C56C names
void timed_event_01C57C_update(M68kRegs& r) { run_event(r, 0x01C56C, state_set_01C57C); }
// 0x01C33C: handler of the timed event: unless objects are frozen, jumps to the routine that the
// state table 0x01C32C names
void timed_event_01C33C_update(M68kRegs& r) { run_event(r, 0x01C32C, state_set_01C33C); }

M68K_ROUTINE(0x01C57C, timed_event_01C57C_update);
M68K_ROUTINE(0x01C5A0, timed_event_01C57C_setup);
M68K_ROUTINE(0x01C5D6, timed_event_01C57C_wait_camera);
M68K_ROUTINE(0x01C608, timed_event_01C57C_run);
M68K_ROUTINE(0x01C732, timed_event_01C57C_wait_release);
M68K_ROUTINE(0x01C33C, timed_event_01C33C_update);
M68K_ROUTINE(0x01C354, timed_event_01C33C_wait_camera);
M68K_ROUTINE(0x01C3AA, timed_event_01C33C_run);
M68K_ROUTINE(0x01C486, timed_event_01C33C_wait_trigger);
M68K_ROUTINE(0x01C49A, timed_event_01C33C_wait_release);
