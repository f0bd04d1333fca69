// The message panel of the how-to-play demonstration: four messages in boxes on the text layer,
// each shown for 193 calls and cleared again, and three targets for player 1 below the camera.
// It paces itself against the input script, whose state it reads through demo_script_slot; at
// its end it sets demo_message_b_done and frees itself.
#include "game/types/t0708e8/launch_demo_local.h"

using namespace rt;
using namespace launch_demo;

namespace {

constexpr uint32_t state_table = 0x07291E; // ROM, 11 longs by the state word
constexpr uint32_t countdown = 0x32;       // word
constexpr uint16_t message_calls = 192;
constexpr uint16_t last_calls = 164;
constexpr uint16_t box_tile = 0x0187;
constexpr uint32_t clear_list = 0x072632;
constexpr uint16_t target_record = 0x3B40;

// The script's state word, through the address demo_script_slot holds.
bool script_state_is(rt::Imm16 state) {
    uint32_t a1 = ram_object(demo::demo_script_slot);
    charge(12 + 8); // move.w $20(a1),d0; cmpi.w #state,d0
    return !bne_s(object_read16(a1, slot::state) != state.value);
}

// subq.w #1,$32(a0); bpl.s: true when the count has turned negative.
bool counted_out(uint32_t a0) {
    uint16_t v = add16(a0, countdown, -1);
    return !bpl_s(int16_t(v) >= 0);
}

void draw_demo_message_box_small() {
    set_cursor(3, 17);
    fill_at_cursor(25, 5, box_tile);
    set_cursor(3, 17);
    draw_frame(25, 5);
    cycle_charge_return();
}

void draw_demo_message_box_large() {
    set_cursor(3, 15);
    fill_at_cursor(25, 7, box_tile);
    set_cursor(3, 15);
    draw_frame(25, 7);
    cycle_charge_return();
}

void clear_demo_message_lines() {
    print_big_at(3, 21, clear_list);
    print_big_at(3, 19, clear_list);
    print_big_at(3, 17, clear_list);
    print_big_at(3, 15, clear_list);
    print_big_at(3, 13, clear_list);
    print_big_at(3, 10, clear_list);
    cycle_charge_return();
}

// bsr.w to one of the steps above.
void call(void (*step)()) {
    charge_bsr_w();
    step();
}

void message_1() {
    call(draw_demo_message_box_small);
    print_big_at(4, 20, 0x0726E0);
    print_big_at(9, 18, 0x0726F4);
}
void message_2() {
    call(draw_demo_message_box_small);
    print_big_at(4, 20, 0x072792);
    print_big_at(15, 18, 0x0727A6);
}
void message_3() {
    call(draw_demo_message_box_large);
    print_big_at(4, 20, 0x07270A);
    print_big_at(5, 18, 0x07271E);
    print_big_at(6, 16, 0x072738);
}
void message_4() {
    call(draw_demo_message_box_large);
    print_big_at(11, 20, 0x072752);
    print_big_at(4, 18, 0x07275E);
    print_big_at(4, 16, 0x072778);
}

// 0x072958: the panel published.
void publish(M68kRegs& r) {
    store_address(demo::demo_message_b_slot, r.a[0]);
    set_state(r.a[0], 4);
    done();
}

// 0x072966: on to the state of message 1.
void start(M68kRegs& r) {
    set_state(r.a[0], 8);
    done();
}

// 0x07296E: message 1.
void show_first(M68kRegs& r) {
    put16(r.a[0], countdown, message_calls);
    set_state(r.a[0], 12);
    message_1();
    done();
}

// 0x07297E: message 1 cleared when its count runs out.
void end_first(M68kRegs& r) {
    if (!counted_out(r.a[0])) return done();
    set_state(r.a[0], 16);
    call(clear_demo_message_lines);
    done();
}

// 0x072990: message 2 once the script has reached its state 56.
void show_second(M68kRegs& r) {
    if (!script_state_is(56)) return done();
    put16(r.a[0], countdown, message_calls);
    set_state(r.a[0], 20);
    message_2();
    done();
}

// 0x0729B0: message 2 cleared when its count runs out.
void end_second(M68kRegs& r) {
    if (!counted_out(r.a[0])) return done();
    set_state(r.a[0], 24);
    put16(r.a[0], countdown, message_calls);
    call(clear_demo_message_lines);
    done();
}

// 0x0729C8: the three targets below the camera once the script has reached its state 64.
void spawn_targets(M68kRegs& r) {
    if (!script_state_is(64)) return done();
    set_state(r.a[0], 28);
    uint16_t x = uint16_t(read16(camera::camera_x) + 192);
    uint16_t y = read16(camera::camera_y);
    charge(16 + 8 + 16); // move.w camera_x,d0; addi.w #192,d0; move.w camera_y,d1
    for (uint16_t dy : {320, 360, 400}) {
        charge(4 + 8); // move.w d1,d2; addi.w #dy,d2
        register_steps::spawn_at<register_steps::PointLoad::y_register>(
            r, target_record, x, uint16_t(y + dy), register_steps::untested);
    }
    done();
}

// 0x072A12: message 3 once the script has reached its state 92.
void show_third(M68kRegs& r) {
    if (!script_state_is(92)) return done();
    put16(r.a[0], countdown, message_calls);
    set_state(r.a[0], 32);
    message_3();
    done();
}

// 0x072A32: message 4 in place of message 3.
void show_fourth(M68kRegs& r) {
    if (!counted_out(r.a[0])) return done();
    set_state(r.a[0], 36);
    put16(r.a[0], countdown, message_calls);
    message_4();
    done();
}

// 0x072A4A: message 4 cleared when its count runs out.
void end_fourth(M68kRegs& r) {
    if (!counted_out(r.a[0])) return done();
    set_state(r.a[0], 40);
    put16(r.a[0], countdown, last_calls);
    call(clear_demo_message_lines);
    done();
}

// 0x072A62: the done word set and the slot freed.
void finish(M68kRegs& r) {
    if (!counted_out(r.a[0])) return done();
    store_word(demo::demo_message_b_done, 0xFFFF);
    free_slot(r.a[0]);
    done();
}

const uint32_t state_addresses[] = {0x072958, 0x072966, 0x07296E, 0x07297E, 0x072990, 0x0729B0,
                                    0x0729C8, 0x072A12, 0x072A32, 0x072A4A, 0x072A62};
const M68kCallSet state_set = {state_addresses, 11};

} // namespace

// 0x07294A: the message panel's handler: runs its state routine
void demo_message_b_update(uint32_t a0) {
    run_state_on(a0, slot::state, state_table, state_set);
}

M68K_ROUTINE(0x07294A, demo_message_b_update);
M68K_ROUTINE(0x072958, publish);
M68K_ROUTINE(0x072966, start);
M68K_ROUTINE(0x07296E, show_first);
M68K_ROUTINE(0x07297E, end_first);
M68K_ROUTINE(0x072990, show_second);
M68K_ROUTINE(0x0729B0, end_second);
M68K_ROUTINE(0x0729C8, spawn_targets);
M68K_ROUTINE(0x072A12, show_third);
M68K_ROUTINE(0x072A32, show_fourth);
M68K_ROUTINE(0x072A4A, end_fourth);
M68K_ROUTINE(0x072A62, finish);
