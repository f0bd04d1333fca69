// The timed events whose goal is counted by other objects: 0x01BE6A, which needs nine targets
// destroyed and sends out eleven configured reward objects, and 0x01C840, which starts on the
// stage script's request and needs a goal count of 20.
#include <initializer_list>
#include <utility>

#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t01b998/local.h"

using namespace rt;
using namespace t01b998_steps;
using namespace timed_event;

namespace {

constexpr uint32_t reward_table = 0x01C1DC; // ROM: eleven longs, the 22-byte reward records

void restore_music_if_jingle(M68kRegs& r) {
    charge(16); // tst.w event_jingle_played; beq.s
    if (beq_s(ram_read16(event_jingle_played) == 0)) return;
    round_music_again(r);
}

uint16_t view_x() { return ram_read16(camera::view_centre_x); }
uint16_t view_y() { return ram_read16(camera::view_centre_y); }

// --- 0x01BE6A -------------------------------------------------------------------------------

// 0x01BE82: waits for camera_y 832.
void timed_event_01BE6A_wait_camera(M68kRegs& r) {
    if (!word_at_least(camera::camera_y, 832)) return cycle_charge_return();
    put16(r.a[0], event_state, 4);
    set_word(text::event_seconds, 10);
    set_word(event_tick, 0x7FFF);
    request_seconds_display();
    set_word(flow::event_running, 0xFFFF);
    for (uint32_t w : {event_reward_index, event_trigger, mark_arrivals_a, mark_arrivals_b,
                       mark_arrivals_c, flow::generator_clear, event_jingle_played})
        set_word(w, 0);
    cycle_charge_return();
}

// The next reward record into the object just spawned (nothing when the spawn found no
// slot); the index moves on either way.
void timed_event_01BE6A_configure_child(M68kRegs& r, bool spawned) {
    uint16_t index = ram_read16(event_reward_index);
    uint32_t record = data32(reward_table + sign_extend16(index));
    charge(16 + 12 + 18); // move.w event_reward_index,d0; lea reward_table,a2; movea.l (a2,d0.w),a2
    if (spawned) {
        uint32_t a1 = r.a[1];
        object_write16(a1, slot::vel_x, data16(record));
        charge(16); // move.w (a2)+,$28(a1)
        const uint32_t fields[] = {0x34, 0x38, 0x44, 0x48, 0x4C};
        for (uint32_t i = 0; i < 5; ++i) {
            object_write32(a1, fields[i], data32(record + 2 + 4 * i));
            charge(24); // move.l (a2)+,d(a1)
        }
    }
    ram_write16(event_reward_index, uint16_t(index + 4));
    charge(20); // addq.w #4,event_reward_index
}

constexpr Point formation[] = {{476, 960},  {500, 960},  {524, 960}, {548, 960}, {408, 1000},
                               {616, 1000}, {512, 1016}, {464, 1088}, {560, 1088}};
// One reward: move.w #record,d0; jsr spawn_child_object; bsr.w the configuration; rts.
void reward_child(M68kRegs& r, rt::Imm16 record) {
    bool spawned = spawn(r, record);
    charge_bsr_w();
    timed_event_01BE6A_configure_child(r, spawned);
    cycle_charge_return();
}

// 0x01BEE4: the formation burst, then nine kills or the countdown.
void timed_event_01BE6A_run(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    first_countdown_burst<formation>(r);
    if (!word_at_least(structure::event_kill_count, 9)) {
        if (!countdown_step()) return cycle_charge_return();
        set_word(flow::stage_event_word_2, 0xFFFF);
        set_word(event_trigger, 0xFFFF);
        put16(a0, event_state, 12);
        return cycle_charge_return();
    }
    decide_display();
    pay_all_players(r);
    ram_write16(event_time_left, ram_read16(text::event_seconds));
    charge(28); // move.w event_seconds,event_time_left
    reward_child(r, 0x2490);
    reward_child(r, 0x2470);
    reward_child(r, 0x2480);
    reward_child(r, 0x24C0);
    reward_child(r, 0x24D0);
    reward_child(r, 0x24E0);
    reward_child(r, 0x24A0);
    reward_child(r, 0x24B0);
    reward_child(r, 0x24F0);
    reward_child(r, 0x2500);
    reward_child(r, 0x2510);
    if (spawn_at<register_steps::PointLoad::ram_words>(r, 0x28D0, view_x(), view_y()))
        put16(r.a[1], 0x30, 112);
    set_word(flow::event_finished, 0xFFFF);
    spawn_at<register_steps::PointLoad::ram_y_added>(r, 0x3A50, view_x(),
                                                     uint16_t(ram_read16(camera::camera_y) + 192),
                                                     register_steps::untested);
    set_word(text::event_seconds, 0xFFFF);
    set_word(flow::generator_clear, 0xFFFF);
    put16(a0, event_state, 8);
    struct Block {
        void (*routine)(uint32_t, uint32_t&);
        uint16_t block;
    } blocks[] = {{draw_tile_block_pf2, 0x00},   {draw_tile_block_pf1, 0x28},
                  {draw_tile_block_pf1, 0x2C},   {erase_tile_block_pf1, 0x1C},
                  {erase_tile_block_pf1, 0x20}, {erase_tile_block_pf1, 0x24}};
    for (const Block& b : blocks) {
        r.d[0] = set_low_word(r.d[0], b.block);
        charge(8); // move.w #block,d0; jsr routine
        charge_jsr_abs_l();
        b.routine(r.d[0], r.a[3]);
    }
    spawn_record_untested(r, 0x2AF0);
    spawn_record_untested(r, 0x2B00);
    set_word(event_jingle_played, 0xFFFF);
    t01b998_steps::sound(r, 0x1B);
    cycle_charge_return();
}

// 0x01C192: the end.
void timed_event_01BE6A_end(M68kRegs& r) {
    set_word(flow::stage_event_word_2, 0xFFFF);
    set_word(text::event_seconds, 0xFFFF);
    decide_display();
    free_slot(r.a[0]);
    set_word(flow::event_running, 0);
    set_word(structure::event_kill_count, 0);
    restore_music_if_jingle(r);
    cycle_charge_return();
}

// 0x01C146: the counter reward each time mark_arrivals_a reads 11; the end on the release.
void timed_event_01BE6A_wait_counters(M68kRegs& r) {
    charge(20); // cmpi.w #11,mark_arrivals_a; bne.s
    if (!bne_s(ram_read16(mark_arrivals_a) != 11)) {
        set_word(flow::stage_event_word_2, 0xFFFF);
        set_word(mark_arrivals_a, 0);
        spawn_at_untested(r, 0x28B0, 408, 1040);
        spawn_at_untested(r, 0x28C0, 616, 1040);
    }
    charge(16); // tst.w event_trigger; beq.s
    if (beq_s(ram_read16(event_trigger) == 0)) return cycle_charge_return();
    charge_bsr_w();
    timed_event_01BE6A_end(r);
    cycle_charge_return();
}

const uint32_t states_01BE6A[] = {0x01BE82, 0x01BEE4, 0x01C146, 0x01C192};
const M68kCallSet state_set_01BE6A = {states_01BE6A, 4};

// --- 0x01C840 -------------------------------------------------------------------------------

// 0x01C858: starts on the stage script's request, with a first second of 513 steps.
void timed_event_01C840_wait_start(M68kRegs& r) {
    charge(16); // tst.w timed_event_start; beq.s
    if (beq_s(ram_read16(flow::timed_event_start) == 0)) return cycle_charge_return();
    set_word(text::event_seconds, 10);
    set_word(event_tick, 512);
    request_seconds_display();
    set_word(flow::event_running, 0xFFFF);
    for (uint32_t w : {flow::event_goal_reached, event_jingle_played, flow::stage_event_word_2,
                       flow::stage_event_word})
        set_word(w, 0);
    put16(r.a[0], event_state, 4);
    spawn_record_untested(r, 0x3600);
    cycle_charge_return();
}

// 0x01C9E2: the end.
void timed_event_01C840_end(M68kRegs& r) {
    set_word(text::event_seconds, 0xFFFF);
    set_word(flow::stage_event_word_2, 0xFFFF);
    free_slot(r.a[0]);
    set_word(flow::event_running, 0);
    restore_music_if_jingle(r);
    cycle_charge_return();
}

// 0x01C8BA: a goal count of 20 waits for its 0x35C0 companion and pays; else the countdown.
void timed_event_01C840_run(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (word_at_least(flow::event_goal_reached, 20)) {
        if (!spawn(r, 0x35C0)) return cycle_charge_return();
        put16(a0, event_state, 12);
        set_bits(r.a[1], slot::sprite_attr, 0x20);
        set_word(event_trigger, 0);
        set_word(text::event_seconds, 0xFFFF);
        set_word(event_jingle_played, 0xFFFF);
        pay_all_players(r);
        decide_display();
        set_word(flow::event_finished, 0xFFFF);
        spawn_at<register_steps::PointLoad::ram_y_added>(r, 0x3A50, view_x(),
                                                         uint16_t(view_y() + 32),
                                                         register_steps::untested);
        spawn_at<register_steps::PointLoad::ram_words>(r, 0x28D0, view_x(), view_y(),
                                                       register_steps::untested);
        t01b998_steps::sound(r, 0x1B);
        return cycle_charge_return();
    }
    if (!countdown_step()) return cycle_charge_return();
    charge(16); // tst.w event_goal_reached; bne.s
    if (!bne_s(ram_read16(flow::event_goal_reached) != 0))
        spawn_at<register_steps::PointLoad::ram_x_added>(
            r, 0x3B20, uint16_t(ram_read16(camera::camera_x) + 320), view_y(),
            register_steps::untested);
    if (spawn_at<register_steps::PointLoad::ram_words>(r, 0x28D0, view_x(), view_y()))
        put16(r.a[1], slot::state, 2);
    decide_display();
    charge_bsr_w();
    timed_event_01C840_end(r);
    cycle_charge_return();
}

// 0x01C9B8: ends on the release signal.
void timed_event_01C840_wait_trigger(M68kRegs& r) {
    charge(16); // tst.w event_trigger; beq.s
    if (beq_s(ram_read16(event_trigger) == 0)) return cycle_charge_return();
    charge_bsr_w();
    timed_event_01C840_end(r);
    cycle_charge_return();
}

const uint32_t states_01C840[] = {0x01C858, 0x01C8BA, 0x01C9B8, 0x01C9E2};
const M68kCallSet state_set_01C840 = {states_01C840, 4};

} // namespace

// 0x01BE6A: handler of the timed event: unless objects are frozen, jumps to the routine that the
// state table 0x01BE5A names
void timed_event_01BE6A_update(M68kRegs& r) { run_event(r, 0x01BE5A, state_set_01BE6A); }
// 0x01C840: handler of the timed event: unless objects are frozen, jumps to the routine that the
// state table 0x01C830 names
void timed_event_01C840_update(M68kRegs& r) { run_event(r, 0x01C830, state_set_01C840); }

M68K_ROUTINE(0x01BE6A, timed_event_01BE6A_update);
M68K_ROUTINE(0x01BE82, timed_event_01BE6A_wait_camera);
M68K_ROUTINE(0x01BEE4, timed_event_01BE6A_run);
M68K_ROUTINE(0x01C146, timed_event_01BE6A_wait_counters);
M68K_ROUTINE(0x01C192, timed_event_01BE6A_end);
M68K_ROUTINE(0x01C840, timed_event_01C840_update);
M68K_ROUTINE(0x01C858, timed_event_01C840_wait_start);
M68K_ROUTINE(0x01C8BA, timed_event_01C840_run);
M68K_ROUTINE(0x01C9B8, timed_event_01C840_wait_trigger);
M68K_ROUTINE(0x01C9E2, timed_event_01C840_end);
