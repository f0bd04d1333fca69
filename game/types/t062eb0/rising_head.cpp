// The rising head 0x06716A: at the view's centre it rises from the bottom edge, brakes, releases
// 31 children, pauses, sinks out of view releasing a child every update and frees itself. Its
// set-up spawns a chain of five segments, four of which replay its y velocity from the history
// that it records every update, and holds the homing enemies away while it is in play.
#include <utility>

#include "game/objects/port_guards.h"
#include "game/objects/runners.h"
#include "game/types/t027cac/t027cac.h"
#include "game/types/t062eb0/stage_steps.h"

using namespace rt;
using namespace t062eb0_steps;
using rising_head::vel_y_history;

namespace {

constexpr uint32_t state_table = 0x06714E;  // ROM longs by state
constexpr uint32_t sprite_lists = 0x06747A; // ROM longs by state: sprite-code word lists
constexpr uint32_t step = 0x30;             // word: animation index and step counter
constexpr uint32_t delay = 0x32;            // word
constexpr uint32_t child_record = 0x36;     // word: record of the dropped children
constexpr uint32_t first_segment = 0x4C;    // long: the head's first segment; a segment's leader

constexpr uint16_t first_segment_record = 0x35F0;
constexpr uint16_t segment_record = 0x35E0;
constexpr uint16_t sink_child_record = 0x25C0;

// The animation step: true when the delay ran out and the frame moved on (four frames).
bool animation_step(uint32_t a0, Imm16 reload) {
    if (!count_below_zero(a0, delay)) return false;
    put16(a0, delay, reload);
    object_write16(a0, step, uint16_t((object_read16(a0, step) + 2) & 6));
    charge(12 + 4 + 8 + 12); // move.w $30(a0),d0; addq.w #2,d0; andi.w #6,d0; move.w d0,$30(a0)
    return true;
}

// The whole y word as the signed difference `camera_y + offset - y`.
int16_t below_view_line(uint32_t a0, rt::Imm16 offset) {
    charge(16 + 8 + 12); // move.w camera_y,d0; addi.w #n,d0; sub.w $C(a0),d0
    return int16_t(ram_read16(camera::camera_y) + offset.value - object_read16(a0, slot::y));
}

// A child of `record` 48 below the head, with its words +0x48 and +0x4A.
void place_released_child(M68kRegs& r);
void release_child(M68kRegs& r, rt::Imm16 record) {
    if (spawn(r, record)) place_released_child(r);
}
// The same with the record already read into d0.
void release_child_in_d0(M68kRegs& r, uint16_t record) {
    if (spawn_in_d0(r, record)) place_released_child(r);
}
void place_released_child(M68kRegs& r) {
    uint32_t a1 = r.a[1];
    object_write16(a1, slot::y, uint16_t(object_read16(a1, slot::y) + 48));
    object_write16(a1, spawned_param_1, 80);
    object_write16(a1, spawned_param_2, 100);
    charge(20 + 16 + 16); // addi.w #48,$C(a1); move.w #80,$48(a1); move.w #100,$4A(a1)
}

// One segment of the chain, or false with the slots of this call's earlier segments freed. The
// board's program leaves them and spawns the chain again on the next call; the frees and the
// cleared link are writes of the port's, no instruction of the board's, charging nothing.
[[nodiscard]] bool spawn_segment(M68kRegs& r, rt::Imm16 record, const uint32_t* spawned,
                                 uint32_t count) {
    if (spawn(r, record)) return true;
    for (uint32_t k = 0; k < count; ++k)
        port_guards::port_free_slot(spawned[k]);
    if (count > 0) object_write32(r.a[0], first_segment, 0);
    return false;
}

// 0x06718C: set-up: spawns the chain of five segments and clears the velocity history, repeated
// from its start until the whole chain came
void setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write16(a0, slot::y, uint16_t(ram_read16(camera::camera_y) + 320));
    charge(16 + 8 + 12); // move.w camera_y,d0; addi.w #320,d0; move.w d0,$C(a0)
    set_word(homing::homing_withdraw_flag, 0xFFFF);
    uint32_t spawned[5] = {};
    if (!spawn_segment(r, first_segment_record, spawned, 0)) return done();
    spawned[0] = r.a[1];
    object_write32(r.a[1], first_segment, a0);
    object_write8(r.a[1], slot::spawn_param,
                  uint8_t(object_read8(r.a[1], slot::spawn_param) | 0x20));
    object_write32(a0, first_segment, r.a[1]);
    charge(16 + 20 + 16); // move.l a0,$4C(a1); ori.b #$20,$10(a1); move.l a1,$4C(a0)
    for (uint32_t k = 1; k < 5; ++k) {
        if (!spawn_segment(r, segment_record, spawned, k)) return done();
        uint32_t a1 = spawned[k] = r.a[1];
        object_write32(a1, first_segment, vel_y_history + 4 * (80 - 16 * k));
        charge(24); // move.l #vel_y_history_entry,$4C(a1)
        if (k == 1) {
            object_write8(a1, slot::spawn_param,
                          uint8_t(object_read8(a1, slot::spawn_param) | 0x20));
            charge(20); // ori.b #$20,$10(a1)
        } else {
            object_write16(a1, slot::sprite_code,
                           uint16_t(object_read16(a1, slot::sprite_code) + k - 1));
            charge(16); // addq.w #n,$26(a1)
        }
    }
    charge(12 + 8); // lea vel_y_history,a1; move.w #255,d0
    uint32_t count = rising_head::history_clear_bytes / 4 - 1;
    for (uint32_t a = vel_y_history;; a += 4) {
        ram_write32(a, 0);
        charge(20); // clr.l (a1)+
        if (!charge_dbcc(count)) break;
    }
    set_state(a0, 4);
    put32(a0, slot::vel_y, 0xFFFFA000);
    put16(a0, child_record, 0x25C0);
    charge(12); // tst.b $25(a0)
    if (!bne_s(object_read8(a0, slot::heading) != 0)) put16(a0, child_record, 0x25B0);
    done();
}

// 0x067252: rises from the bottom edge, animated, until it is above the view's line 208
void rise(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    animation_step(a0, 7);
    if (!bmi_s(below_view_line(a0, 208) < 0)) set_state(a0, 8);
    done();
}

// 0x067280: brakes by 0x800 until the velocity is exactly 0
void object_06716A_stop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    animation_step(a0, 7);
    if (!bne_s(add32(a0, slot::vel_y, 0x800) != 0)) {
        set_state(a0, 12);
        put16(a0, step, 0);
        put16(a0, delay, 10);
    }
    done();
}

// 0x0672B2: releases a child every 11 updates, 31 in all
void drop_children(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, delay)) return done();
    put16(a0, delay, 10);
    uint16_t n = add16(a0, step, 2);
    charge(16); // cmpi.w #64,$30(a0)
    if (bcs_s(n < 64)) {
        release_child_in_d0(r, uint16_t(get16(a0, child_record)));
        return done();
    }
    set_state(a0, 16);
    put16(a0, step, 0);
    put16(a0, delay, 9);
    done();
}

// 0x067306: pauses for seven steps of 7 updates, then sinks
void pause(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, delay)) return done();
    put16(a0, delay, 6);
    uint16_t n = add16(a0, step, 2);
    charge(16); // cmpi.w #14,$30(a0)
    if (!bcs_s(n < 14)) {
        set_state(a0, 20);
        put16(a0, step, 0);
    }
    done();
}

// 0x06732A: sinks; below the view's line 336, tested on animation steps only, the first segment
// goes and the homing enemies may come back
void sink(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    add32(a0, slot::vel_y, 0x600);
    if (!animation_step(a0, 7)) return done();
    if (!bmi_s(below_view_line(a0, 336) < 0)) return done();
    set_state(a0, 24);
    r.a[1] = get32(a0, first_segment);
    free_slot(r.a[1]);
    put32(a0, first_segment, 0);
    put32(a0, slot::vel_y, 0x00010000);
    set_word(homing::homing_withdraw_flag, 0);
    done();
}

// 0x067374: sinks releasing a child every update; below the line 384 the head frees itself, still
// releasing its child of this update
void sink_dropping(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (bmi_s(below_view_line(a0, 384) < 0)) free_slot(a0);
    release_child(r, sink_child_record);
    done();
}

// object_06716A_record_vel_y: the history moves one long up, the newest in front.
void record_vel_y(uint32_t a0) {
    charge(12 + 12 + 4); // lea vel_y_history+256,a1; lea vel_y_history+260,a2; moveq #63,d0
    uint32_t count = 63;
    for (uint32_t k = 64;; --k) {
        ram_write32(vel_y_history + 4 * k, ram_read32(vel_y_history + 4 * (k - 1)));
        charge(22); // move.l -(a1),-(a2)
        if (!charge_dbcc(count)) break;
    }
    ram_write32(vel_y_history, object_read32(a0, slot::vel_y));
    charge(24); // move.l $2C(a0),(a1)
}

const uint32_t state_addresses[] = {0x06718C, 0x067252, 0x067280, 0x0672B2,
                                    0x067306, 0x06732A, 0x067374};
const M68kCallSet state_set = {state_addresses, 7};

} // namespace

// 0x06716A: rising head handler: pinned to the view's centre in x, runs its state, shows the frame
// of its step, records its y velocity in the history and keys itself by its height
void object_06716A_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    object_write16(a0, slot::x, ram_read16(camera::view_centre_x));
    charge(24); // move.w view_centre_x,8(a0)
    dispatch(r, state_table, state_set);
    uint16_t state = object_read16(a0, slot::state);
    uint32_t list = data32(sprite_lists + sign_extend16(state));
    object_write16(a0, slot::sprite_code, data16(list + sign_extend16(object_read16(a0, step))));
    // move.w $20(a0),d0; lea sprite_lists,a1; movea.l (a1,d0.w),a1; move.w $30(a0),d0;
    // move.w (a1,d0.w),d0; move.w d0,$26(a0)
    charge(12 + 12 + 18 + 12 + 14 + 12);
    charge_bsr_w();
    record_vel_y(a0);
    cycle_charge_return();
    key_from_y(r, a0);
    cycle_charge_return();
}

M68K_ROUTINE(0x06716A, object_06716A_update);
M68K_ROUTINE(0x06718C, setup);
M68K_ROUTINE(0x067252, rise);
M68K_ROUTINE(0x067280, object_06716A_stop);
M68K_ROUTINE(0x0672B2, drop_children);
M68K_ROUTINE(0x067306, pause);
M68K_ROUTINE(0x06732A, sink);
M68K_ROUTINE(0x067374, sink_dropping);
