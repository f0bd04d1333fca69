// The arc carrier 0x0244EC and its companion 0x0246D6: the carrier flies in 64 frames to 16
// pixels past its target's y, stops, plays its end animation and frees itself; the companion
// rides on the carrier's position with a y velocity that runs ahead of it and comes back after
// 63 frames.
#include "game/types/t022f22/local.h"

using namespace t022f22_steps;

namespace {

constexpr uint32_t carrier_states = 0x02450E;
constexpr uint32_t end_steps = 0x02465A;
constexpr uint32_t end_frames = 0x0246C4;     // ROM words by end_step
constexpr uint32_t flight_frames = 0x0247A4;  // ROM words by the flight time
constexpr uint32_t companion_states = 0x024702;
constexpr uint32_t companion_frames = 0x0247EA; // ROM words by the arc time
constexpr uint16_t companion_record = 0x3360;

// The carrier.
constexpr uint32_t flight_timer = 0x31;  // byte
constexpr uint32_t carrier_state = 0x38; // byte
constexpr uint32_t end_step = 0x3A;      // byte
// The companion.
constexpr uint32_t arc_timer = 0x31;       // byte
constexpr uint32_t carrier = 0x34;         // long: the carrier's slot
constexpr uint32_t companion_state = 0x38; // byte
constexpr uint32_t arc_rate = 0x48;        // long 16.16
constexpr uint32_t arc_accel = 0x4C;       // long 16.16

const uint32_t carrier_addresses[] = {0x02451A, 0x0245F4, 0x024632};
const uint32_t end_addresses[] = {0x02467E, 0x024682};
const uint32_t companion_addresses[] = {0x02470E, 0x024736, 0x024772};
const M68kCallSet carrier_set = {carrier_addresses, 3};
const M68kCallSet end_set = {end_addresses, 2};
const M68kCallSet companion_set = {companion_addresses, 3};

// sprite_code := the word of `table` at ((timer >> 1) & 0x1E).
void frame_by_timer(uint32_t a0, uint32_t table, uint32_t timer) {
    charge(4); // moveq #0,d0
    uint32_t k = (get8(a0, timer) >> 1) & 0x1Eu;
    charge(8 + 8 + 12 + 14); // lsr.b #1,d0; andi.b #$1E,d0; lea table,a1; move.w (a1,d0.w),d0
    put16_reg(a0, slot::sprite_code, data16(table + k));
}

void object_0244EC_set_frame(uint32_t a0) {
    frame_by_timer(a0, flight_frames, flight_timer);
    cycle_charge_return();
}

// -(distance >> 6): the 16.16 step that covers the distance in 64 frames.
uint32_t step_of(uint32_t distance) { return uint32_t(-(int32_t(distance) >> 6)); }

// 0x02451A: launch: blinking, heading 0x80, a velocity that brings it 16 pixels below its target in
// 64 frames, 63 frames of flight, the next state, and the companion on its place and velocity (the
// slot freed when none comes)
void object_0244EC_launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_bits(a0, slot::spawn_param, 0x20);
    put8(a0, slot::heading, 0x80);
    uint32_t t = get32(a0, slot::link);
    r.a[1] = t;
    uint32_t dx = object_read32(a0, slot::x) - object_read32(t, slot::x);
    uint32_t dy = object_read32(a0, slot::y) - 0x00100000u - object_read32(t, slot::y);
    r.d[0] = step_of(dx);
    r.d[1] = step_of(dy);
    object_write32(a0, slot::vel_x, r.d[0]);
    object_write32(a0, slot::vel_y, r.d[1]);
    // move.l 8(a0),d0; sub.l 8(a1),d0; asr.l #6,d0; neg.l d0; move.l d0,$28(a0);
    // move.l $C(a0),d1; subi.l #$100000,d1; sub.l $C(a1),d1; asr.l #6,d1; neg.l d1;
    // move.l d1,$2C(a0)
    charge(16 + 18 + 20 + 6 + 16 + 16 + 16 + 18 + 20 + 6 + 16);
    put8(a0, flight_timer, 63);
    next(a0, carrier_state);
    uint32_t c = spawn(r, companion_record);
    if (c == 0) {
        free_slot(a0);
    } else {
        object_write32(c, carrier, a0);
        object_write32(c, slot::x, object_read32(a0, slot::x));
        object_write32(c, slot::y, object_read32(a0, slot::y));
        object_write32(c, slot::vel_x, object_read32(a0, slot::vel_x));
        object_write32(c, slot::vel_y, object_read32(a0, slot::vel_y));
        // move.l a0,$34(a1); move.l 8(a0),8(a1); move.l $C(a0),$C(a1); move.l $28(a0),$28(a1);
        // move.l $2C(a0),$2C(a1)
        charge(16 + 28 + 28 + 28 + 28);
    }
    key_from_y(r, a0);
    charge_bsr_w();
    object_0244EC_set_frame(a0);
    cycle_charge_return();
}

// 0x0245F4: counts the flight down; at its end it stops, stops blinking and goes on to the end
// animation; keys its draw and sets its frame
void object_0244EC_fly(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_to_zero8(a0, flight_timer)) {
        next(a0, carrier_state);
        put8(a0, end_step, 0);
        put8(a0, flight_timer, 3);
        stop(a0);
        clear_bits(a0, slot::spawn_param, 0x20);
    }
    key_from_y(r, a0);
    charge_bsr_w();
    object_0244EC_set_frame(a0);
    cycle_charge_return();
}

// 0x02467E: frees the carrier's slot
void object_0244EC_free(M68kRegs& r) {
    free_slot(r.a[0]);
    cycle_charge_return();
}

// 0x024682: every 3 frames the next end step; the sprite code of the end step
void object_0244EC_end_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_to_zero8(a0, flight_timer)) {
        next(a0, end_step);
        put8(a0, flight_timer, 3);
    }
    charge(4); // moveq #0,d0
    uint32_t k = uint8_t(get8(a0, end_step) * 2);
    charge(4 + 12); // add.b d0,d0; lea end_frames,a1
    object_write16(a0, slot::sprite_code, data16(end_frames + k));
    charge(22); // move.w 0(a1,d0.w),$26(a0)
    cycle_charge_return();
}

// 0x024632: the end animation: runs the routine of its end step, then clears the draw key
void object_0244EC_end_animation(M68kRegs& r) {
    dispatch(r, end_steps, byte_offset(r.a[0], end_step), end_set);
    key_clear(r, r.a[0]);
    cycle_charge_return();
}

// 0x02470E: set-up of the companion: arc rate 4, arc acceleration -1/8, 63 frames, then the next
// state
void object_0246D6_set_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put32(a0, arc_rate, 0x00040000);
    put32(a0, arc_accel, 0xFFFFE000);
    put8(a0, arc_timer, 63);
    next(a0, companion_state);
    cycle_charge_return();
}

// 0x024736: sits on the carrier and arcs: the rate grows by the acceleration and moves its y speed;
// after the arc's frames, the next state
void object_0246D6_follow(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t c = get32(a0, carrier);
    r.a[1] = c;
    object_write32(a0, slot::x, object_read32(c, slot::x));
    object_write32(a0, slot::y, object_read32(c, slot::y));
    charge(28 + 28); // move.l 8(a1),8(a0); move.l $C(a1),$C(a0)
    uint32_t rate = object_read32(a0, arc_rate) + object_read32(a0, arc_accel);
    object_write32(a0, arc_rate, rate);
    object_write32(a0, slot::vel_y, object_read32(a0, slot::vel_y) + rate);
    r.d[0] = rate;
    // move.l $4C(a0),d0; add.l d0,$48(a0); move.l $48(a0),d0; add.l d0,$2C(a0)
    charge(16 + 24 + 16 + 24);
    if (count_to_zero8(a0, arc_timer)) next(a0, companion_state);
    cycle_charge_return();
}

// 0x024772: frees the companion's slot
void object_0246D6_free(M68kRegs& r) {
    free_slot(r.a[0]);
    cycle_charge_return();
}

void object_0246D6_set_frame(uint32_t a0) {
    frame_by_timer(a0, companion_frames, arc_timer);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x0244EC, object_0244EC_update);
M68K_ROUTINE(0x02451A, object_0244EC_launch);
M68K_ROUTINE(0x0245F4, object_0244EC_fly);
M68K_ROUTINE(0x024632, object_0244EC_end_animation);
M68K_ROUTINE(0x02467E, object_0244EC_free);
M68K_ROUTINE(0x024682, object_0244EC_end_step);
M68K_ROUTINE(0x0246D6, object_0246D6_update);
M68K_ROUTINE(0x02470E, object_0246D6_set_up);
M68K_ROUTINE(0x024736, object_0246D6_follow);
M68K_ROUTINE(0x024772, object_0246D6_free);

// 0x0244EC: handler of the arc carrier: runs the routine of its carrier state
void object_0244EC_update(M68kRegs& r) {
    dispatch(r, carrier_states, byte_offset(r.a[0], carrier_state), carrier_set);
    cycle_charge_return();
}

// 0x0246D6: handler of the carrier's companion: runs the routine of its state, sets its frame and
// clears its draw key
void object_0246D6_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    dispatch(r, companion_states, byte_offset(a0, companion_state), companion_set);
    charge_bsr_w();
    object_0246D6_set_frame(a0);
    key_clear(r, a0);
    cycle_charge_return();
}
