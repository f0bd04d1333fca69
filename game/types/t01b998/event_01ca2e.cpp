// The timed event 0x01CA2E at x 5376: a companion placed first, a start on the stage script's
// request, a row of three at the first countdown, and after either outcome a delay of 97 runs,
// the objects of that outcome and a wait for the camera to move on. The objects it remembers
// in +0x4C and +0x48 may have left their slots since; it writes into them only while they
// still run the type they were spawned as, a look that charges nothing: a write into another
// type's slot goes to address 0 (ROM), where it is dropped, and keeps its time.
#include "game/flow/flow.h"
#include "game/objects/port_guards.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t01b998/local.h"

using namespace rt;
using namespace t01b998_steps;
using namespace timed_event;

namespace {

constexpr uint32_t delay = 0x30;     // word: the delay counter
constexpr uint32_t companion = 0x4C; // long: the 0x3A00 companion, after a success 0x29A0
constexpr uint32_t follower = 0x48;  // long: the 0x2980 child of a delay

// The remembered companion still runs the type of 0x3A00 or 0x29A0 (no cycles).
bool companion_present(uint32_t c) {
    return port_guards::port_holds_record_type(c, 0x3A00) ||
           port_guards::port_holds_record_type(c, 0x29A0);
}

// The companion's signal, while it is present.
void signal_companion(M68kRegs& r) {
    uint32_t c = r.a[1] = object_read32(r.a[0], companion);
    charge(16); // movea.l $4C(a0),a1
    // The port's own guard `companion_present(c)`: the board writes through +0x4C unchecked.
    uint32_t present = companion_present(c) ? c : 0;
    put16(present, delay, 12); // move.w #12,$30(a1)
}

// 0x01CA46: the companion 0x3A00 first, then the event words.
void timed_event_01CA2E_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn_at(r, 0x3A00, 5376, 1472)) return cycle_charge_return();
    put_address(a0, companion, r.a[1]);
    set_word(text::event_seconds, 10);
    set_word(event_tick, 0x7FFF);
    set_word(flow::event_goal_reached, 0);
    set_word(event_jingle_played, 0);
    set_word(flow::timed_event_start, 0);
    put16(a0, event_state, 4);
    cycle_charge_return();
}

// 0x01CA8C: starts on the stage script's request.
void timed_event_01CA2E_wait_start(M68kRegs& r) {
    charge(16); // tst.w timed_event_start; beq.s
    if (beq_s(ram_read16(flow::timed_event_start) == 0)) return cycle_charge_return();
    request_seconds_display();
    set_word(flow::event_running, 0xFFFF);
    put16(r.a[0], event_state, 8);
    cycle_charge_return();
}

constexpr Point row[] = {{5288, 1480}, {5376, 1480}, {5464, 1480}};

// 0x01CAAC: the row burst ends its frame; then the goal or the countdown.
void timed_event_01CA2E_run(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (first_countdown_burst<row>(r)) return cycle_charge_return();
    charge(16); // tst.w event_goal_reached; beq.s
    if (!beq_s(ram_read16(flow::event_goal_reached) == 0)) {
        ram_write16(event_time_left, ram_read16(text::event_seconds));
        charge(28); // move.w event_seconds,event_time_left
        decide_display();
        set_word(text::event_seconds, 0xFFFF);
        put16(a0, event_state, 20);
        set_word(event_trigger, 0);
        if (spawn_at(r, 0x28D0, 5376, 1376)) put16(r.a[1], delay, 112);
        pay_all_players(r);
        set_word(flow::event_finished, 0xFFFF);
        spawn_at_untested(r, 0x3A50, 5376, 1408);
        spawn_at_untested(r, 0x3C50, 5172, 1408);
        return cycle_charge_return();
    }
    if (!countdown_step()) return cycle_charge_return();
    decide_display();
    set_word(text::event_seconds, 0xFFFF);
    set_word(flow::event_timeout_flag, 0xFFFF);
    put16(a0, delay, 96);
    put16(a0, event_state, 12);
    signal_companion(r);
    spawn_record_untested(r, 0x2730);
    cycle_charge_return();
}

// The first object of both delays: a 0x3880 at (5376, 1504) in state 16 with sprite 0x0E0B,
// published as event_object_b.
[[nodiscard]] bool place_lower_gate(M68kRegs& r) {
    if (!spawn_at(r, 0x3880, 5376, 1504)) return false;
    put16(r.a[1], slot::state, 16);
    put16(r.a[1], slot::sprite_code, 0x0E0B);
    ram_write32(flow::event_object_b, r.a[1]);
    charge(20); // move.l a1,event_object_b
    return true;
}

// 0x01CBBC: after a time-up, the delay, then one 0x3880 and the 0x2980 child. A spawn that
// fails leaves the state as it is, so the next run spawns from the first again.
void timed_event_01CA2E_timeout_delay(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, delay)) return cycle_charge_return();
    if (!place_lower_gate(r)) return cycle_charge_return();
    if (!spawn(r, 0x2980)) return cycle_charge_return();
    put_address(a0, follower, r.a[1]);
    set_word(flow::event_running, 0);
    put16(a0, event_state, 16);
    cycle_charge_return();
}

// 0x01CC02: leaves once the camera has moved on, sending one remembered object on its way.
void timed_event_01CA2E_wait_exit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (word_at_least(camera::camera_y, 1220)) {
        free_slot(a0);
        set_word(flow::event_timeout_flag, 0);
        uint32_t c = object_read32(a0, companion);
        charge(16); // move.l $4C(a0),d0
        if (!beq_s(c == 0)) { // beq.s
            r.a[1] = c;
            charge(4); // movea.l d0,a1
            // The port's own guard `companion_present(c)`: the board writes through +0x4C
            // unchecked.
            uint32_t present = companion_present(c) ? c : 0;
            put16(present, slot::state, 8); // move.w #8,$20(a1)
        }
        return cycle_charge_return();
    }
    if (!word_at_least(camera::camera_x, 5346)) return cycle_charge_return();
    uint32_t f = object_read32(a0, follower);
    charge(16); // move.l $48(a0),d0
    if (beq_s(f == 0)) return cycle_charge_return(); // beq.s
    r.a[1] = f;
    charge(4); // movea.l d0,a1
    // The port's own guard `port_guards::port_holds_record_type(f, 0x2980)`: the board writes
    // through +0x48 unchecked.
    uint32_t present = port_guards::port_holds_record_type(f, 0x2980) ? f : 0;
    put16(present, slot::state, 8); // move.w #8,$20(a1)
    free_slot(a0);
    cycle_charge_return();
}

// 0x01CC40: after a success, the release signal starts the delay.
void timed_event_01CA2E_wait_trigger(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // tst.w event_trigger; beq.s
    if (beq_s(ram_read16(event_trigger) == 0)) return cycle_charge_return();
    put16(a0, event_state, 24);
    decide_display();
    set_word(text::event_seconds, 0xFFFF);
    set_word(launch_signal, 0xFFFF);
    put16(a0, delay, 96);
    signal_companion(r);
    spawn_record_untested(r, 0x2730);
    spawn_at_untested(r, 0x2730, 5480, 1376);
    cycle_charge_return();
}

// 0x01CC94: after the release, the delay, then two 0x3880, the 0x2980 child and the 0x29A0
// object that takes the companion's place. A failed spawn starts the row again next run.
void timed_event_01CA2E_success_delay(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, delay)) return cycle_charge_return();
    if (!place_lower_gate(r)) return cycle_charge_return();
    if (!spawn_at(r, 0x3880, 5496, 1424)) return cycle_charge_return();
    put16(r.a[1], slot::state, 20);
    ram_write32(flow::event_object_a, r.a[1]);
    charge(20); // move.l a1,event_object_a
    if (!spawn(r, 0x2980)) return cycle_charge_return();
    put_address(a0, follower, r.a[1]);
    if (!spawn_at(r, 0x29A0, 5472, 1376)) return cycle_charge_return();
    put_address(a0, companion, r.a[1]);
    set_word(flow::event_running, 0);
    set_word(flow::event_goal_reached, 0);
    put16(a0, event_state, 16);
    cycle_charge_return();
}

const uint32_t states_01CA2E[] = {0x01CA46, 0x01CA8C, 0x01CAAC, 0x01CBBC,
                                  0x01CC02, 0x01CC40, 0x01CC94};
const M68kCallSet state_set_01CA2E = {states_01CA2E, 7};

} // namespace

// 0x01CA2E: handler of the timed event: unless objects are frozen, jumps to the routine that the
// state table 0x01CA12 names
void timed_event_01CA2E_update(M68kRegs& r) { run_event(r, 0x01CA12, state_set_01CA2E); }

M68K_ROUTINE(0x01CA2E, timed_event_01CA2E_update);
M68K_ROUTINE(0x01CA46, timed_event_01CA2E_setup);
M68K_ROUTINE(0x01CA8C, timed_event_01CA2E_wait_start);
M68K_ROUTINE(0x01CAAC, timed_event_01CA2E_run);
M68K_ROUTINE(0x01CBBC, timed_event_01CA2E_timeout_delay);
M68K_ROUTINE(0x01CC02, timed_event_01CA2E_wait_exit);
M68K_ROUTINE(0x01CC40, timed_event_01CA2E_wait_trigger);
M68K_ROUTINE(0x01CC94, timed_event_01CA2E_success_delay);
