// The counted spawner 0x074E1C: after 64 calls at rest it brings its rear and upper companions
// and drives right at 4.0, brakes to a halt once past the view centre (leaving a 0x3C40 child
// ahead of itself at each stage), backs off and settles, steps its sprite code up to 0x11E4,
// releases 30 counted children every second call (plus one uncounted 0x25D0 child first when
// the last timed event ended with 3 or more seconds left), steps its sprite code back to
// 0x11E0, drives off signalling event_trigger and frees itself and both companions 320 pixels
// right of the camera. A start whose second companion finds no slot frees the first, so a
// retry leaves no orphan behind.
#include <utility>

#include "game/routine.h"
#include "game/objects/port_guards.h"
#include "game/playfield/playfield.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t0708e8/exit_local.h"

using namespace rt;
using namespace exit_steps;

namespace {

constexpr uint32_t step_countdown = 0x32; // word: calls between sprite steps
constexpr uint32_t half_rate = 0x34;      // word: complemented every release call
constexpr uint32_t release_count = 0x36;  // word: counted release steps
constexpr uint32_t rear = 0x48;           // long: the 0x3C30 companion
constexpr uint32_t upper = 0x4C;          // long: the 0x3C20 companion; of a child, the carrier
constexpr uint32_t extra_done = 0x50;     // word: 0xFFFF after the first release step
constexpr uint32_t release_word_48 = 0x48; // word of a release
constexpr uint32_t release_word_4a = 0x4A; // word of a release

constexpr uint32_t state_table = 0x074DF0; // ROM, 11 longs
constexpr uint16_t rear_record = 0x3C30;
constexpr uint16_t upper_record = 0x3C20;
constexpr uint16_t marker_record = 0x3C40;
constexpr uint16_t extra_record = 0x25D0;
constexpr uint16_t release_record = 0x25B0;
constexpr uint16_t spare_record = 0x3FB0;

// move.l a0,$4C(a1): the child names its carrier.
void link_carrier(uint32_t a0, uint32_t a1) {
    object_write32(a1, upper, a0);
    charge(16); // move.l a0,$4C(a1)
}

// move.w #state,$30(a0).
void set_state_30(uint32_t a0, Imm16 s) { put16(a0, state_30, s); }

// The 0x3C40 child 48 pixels ahead; on success the next state.
void leave_marker(M68kRegs& r, Imm16 next) {
    if (!spawn_offset(r, marker_record, 48, 0)) return;
    link_carrier(r.a[0], r.a[1]);
    set_state_30(r.a[0], next);
}

// subi.l / addi.l #v,$28(a0): the new speed.
int32_t change_speed(uint32_t a0, rt::Imm32 v) {
    uint32_t n = object_read32(a0, slot::vel_x) + v.value;
    object_write32(a0, slot::vel_x, n);
    charge(32); // addi.l #v,$28(a0)
    return int32_t(n);
}

// 0x074E3C: counted_spawner_c_start_074E3C.
void start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t n = add16(a0, slot::aux_word, 1);
    charge(16); // cmpi.w #64,2(a0); blt.s
    if (blt_s(rt::lt_w(n, 64))) return done();
    if (!spawn_offset(r, rear_record, -48, 0)) return done();
    uint32_t first = r.a[1];
    object_write32(a0, rear, first);
    charge(16); // move.l a1,$48(a0)
    link_carrier(a0, first);
    if (!spawn_offset(r, upper_record, 0, -80)) {
        // No slot for the upper companion: the rear one goes again, and its link with it. The
        // board's program leaves it and spawns another on the next call; the frees are writes
        // of the port's, no instruction of the board's, charging nothing.
        port_guards::port_free_slot(first);
        object_write32(a0, rear, 0);
        return done();
    }
    link_carrier(a0, r.a[1]);
    object_write32(a0, upper, r.a[1]);
    charge(16); // move.l a1,$4C(a0)
    set_state_30(a0, 4);
    put32(a0, slot::vel_x, 0x00040000);
    done();
}

// 0x074E84: counted_spawner_c_drive_074E84.
void drive(M68kRegs& r) {
    int16_t x = int16_t(object_read16(r.a[0], slot::x));
    charge(12 + 16); // move.w 8(a0),d0; cmp.w view_centre_x,d0; blt.s (a signed compare)
    if (!blt_s(x < int16_t(ram_read16(camera::view_centre_x)))) leave_marker(r, 8);
    done();
}

// 0x074EAA: counted_spawner_c_brake_074EAA.
void brake(M68kRegs& r) {
    int32_t v = change_speed(r.a[0], -0x2000);
    charge(24); // cmpi.l #$10000,$28(a0); bgt.s
    if (!bgt_s(v > 0x10000)) leave_marker(r, 12);
    done();
}

// 0x074ED6: counted_spawner_c_halt_074ED6.
void halt(M68kRegs& r) {
    int32_t v = change_speed(r.a[0], -0x800);
    if (!bgt_s(v > 0)) leave_marker(r, 16);
    done();
}

// 0x074EFA: counted_spawner_c_reverse_074EFA.
void reverse(M68kRegs& r) {
    uint32_t v = uint32_t(change_speed(r.a[0], -0x400));
    charge(24); // cmpi.l #$FFFF0000,$28(a0); bcc.s
    if (!bcc_s(v >= 0xFFFF0000u)) set_state_30(r.a[0], 20);
    done();
}

// 0x074F14: counted_spawner_c_settle_074F14.
void settle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    int32_t v = change_speed(a0, 0x400);
    if (!bmi_s(v < 0)) {
        put32(a0, slot::vel_x, 0);
        set_state_30(a0, 24);
        put16(a0, step_countdown, 12);
    }
    done();
}

// 0x074F30: counted_spawner_c_step_up_074F30.
void step_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, step_countdown)) return done();
    put16(a0, step_countdown, 12);
    uint16_t code = add16(a0, slot::sprite_code, 1);
    charge(12 + 8); // move.w $26(a0),d0; subi.w #$11E5,d0; bmi.s
    if (!bmi_s(int16_t(code - 0x11E5) < 0)) {
        put16(a0, slot::sprite_code, 0x11E4);
        set_state_30(a0, 28);
    }
    done();
}

// The release's place: addq.w #8,$C(a1); move.w #48,$48(a1); move.w #4,$4A(a1).
void place_release(uint32_t a1) {
    add16(a1, slot::y, 8);
    put16(a1, release_word_48, 48);
    put16(a1, release_word_4a, 4);
}

// 0x074F56: counted_spawner_c_release_074F56.
void release(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t toggle = uint16_t(~object_read16(a0, half_rate));
    object_write16(a0, half_rate, toggle);
    charge(16); // not.w $34(a0); bne.s
    if (bne_s(toggle != 0)) return done();
    charge(16); // cmpi.w #30,$36(a0); blt.s
    if (!blt_s(rt::lt_w(object_read16(a0, release_count), 30))) {
        set_state_30(a0, 32);
        put16(a0, step_countdown, 32);
        return done();
    }
    if (!bne_s(get16(a0, extra_done) != 0)) {
        put16(a0, extra_done, 0xFFFF);
        int16_t seconds = int16_t(ram_read16(timed_event::event_time_left));
        charge(20); // cmpi.w #3,event_time_left; blt.s
        if (!blt_s(seconds < 3) && spawn_offset(r, extra_record, -16, 8)) {
            place_release(r.a[1]);
            return done();
        }
    }
    add16(a0, release_count, 1);
    if (spawn_offset(r, release_record, -16, 8) || spawn_offset(r, spare_record, -16, 8))
        place_release(r.a[1]);
    done();
}

// 0x074FCA: counted_spawner_c_step_down_074FCA.
void step_down(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, step_countdown)) return done();
    put16(a0, step_countdown, 12);
    uint16_t code = add16(a0, slot::sprite_code, -1);
    charge(16); // cmpi.w #$11DF,$26(a0); bgt.s
    if (!bgt_s(rt::gt_w(code, 0x11DF))) {
        put16(a0, slot::sprite_code, 0x11E0);
        set_state_30(a0, 36);
    }
    done();
}

// 0x074FF0: counted_spawner_c_depart_074FF0.
void depart(M68kRegs& r) {
    int32_t v = change_speed(r.a[0], 0x800);
    charge(16 + 16); // move.l $28(a0),d0; subi.l #$20000,d0; bmi.s
    if (!bmi_s(int32_t(uint32_t(v) - 0x20000) < 0)) {
        set_state_30(r.a[0], 40);
        store_word(timed_event::event_trigger, 0xFFFF);
    }
    done();
}

// 0x075012: counted_spawner_c_exit_075012.
void leave(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    change_speed(a0, 0x800);
    int16_t line = int16_t(uint16_t(ram_read16(camera::camera_x) + 320));
    charge(16 + 8 + 12); // move.w camera_x,d0; addi.w #320,d0; cmp.w 8(a0),d0
    if (!bgt_s(line > int16_t(object_read16(a0, slot::x)))) { // bgt.s
        for (uint32_t field : {rear, upper}) {
            r.a[1] = get32(a0, field); // movea.l field(a0),a1
            free_slot(r.a[1]);         // clr.w (a1)
        }
        free_slot(a0);
    }
    done();
}

const uint32_t state_addresses[] = {0x074E3C, 0x074E84, 0x074EAA, 0x074ED6, 0x074EFA, 0x074F14,
                                    0x074F30, 0x074F56, 0x074FCA, 0x074FF0, 0x075012};
const M68kCallSet state_set = {state_addresses, 11};

} // namespace

// 0x074E1C: the counted spawner's handler: its state routine by word +0x30, the rear companion
// given its x velocity, and the draw key from y - 32
void counted_spawner_c_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, state_30, state_table, state_set);
    r.a[1] = get32(a0, rear); // tst.l $48(a0)
    if (!beq_s(r.a[1] == 0)) { // beq.s
        object_write32(r.a[1], slot::vel_x, object_read32(a0, slot::vel_x));
        charge(16 + 28); // movea.l $48(a0),a1; move.l $28(a0),$28(a1)
    }
    uint32_t x = 0;
    charge_jsr_abs_l();
    set_draw_key_from_y_minus_32(r.d[6], r.d[7], a0, x);
    done();
}

M68K_ROUTINE(0x074E1C, counted_spawner_c_update);
M68K_ROUTINE(0x074E3C, start);
M68K_ROUTINE(0x074E84, drive);
M68K_ROUTINE(0x074EAA, brake);
M68K_ROUTINE(0x074ED6, halt);
M68K_ROUTINE(0x074EFA, reverse);
M68K_ROUTINE(0x074F14, settle);
M68K_ROUTINE(0x074F30, step_up);
M68K_ROUTINE(0x074F56, release);
M68K_ROUTINE(0x074FCA, step_down);
M68K_ROUTINE(0x074FF0, depart);
M68K_ROUTINE(0x075012, leave);
