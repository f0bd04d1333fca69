// The carrier and turret 0x05D94C: two objects of this one type linked to each other, the
// carrier driving the turret around and keeping it alive. This file holds the handler with its
// routine set, the turret's following step with its keep-alive, the two states inside the
// handler, and the carrier's set-ups, park and start that pair the two objects.
#include <utility>

#include "game/objects/runners.h"
#include "game/types/t05887a/carrier_local.h"

using namespace rt;
using namespace turret_carrier;

namespace {

constexpr uint32_t state_table = 0x05D960; // ROM, 24 longs by the state word

const uint32_t state_addresses[] = {
    0x05D95E, 0x05D9C0, 0x05DA52, 0x05DA6E, 0x05DA7A, 0x05DBC4, 0x05DBF2,
    0x05DC46, 0x05DC72, 0x05DCE8, 0x05DCFC, 0x05DD52, 0x05DDA4, 0x05DDD0,
    0x05DDFC, 0x05DE28, 0x05DE54, 0x05E10C, 0x05E13A, 0x05E224, 0x05E320};
static_assert(sizeof state_addresses / sizeof state_addresses[0] == 21);
const M68kCallSet state_set = {state_addresses, 21};

// 0x05DA6E: the carrier keeps its turret alive.
void refresh_turret(M68kRegs& r) {
    r.a[1] = get32(r.a[0], slot::link);
    put16(r.a[1], keep_alive, 3);
    done();
}

// 0x05DCE8: 32 frames of drive-in with a culling margin of 0x40.
void enter_drive_in(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, count, 0x1F);
    put8(a0, slot::cull_margin, 0x40);
    set_state(a0, 0x0C);
    done();
}

// The turret's pairing fields, on the new slot t: its keep-alive, never culled, linked both
// ways.
void pair(uint32_t c, uint32_t t, Imm16 alive) {
    put16(t, keep_alive, alive);
    put8(t, slot::cull_margin, 0);
    object_write32(t, slot::link, c);
    object_write32(c, slot::link, t);
    rt::charge(16 + 16); // move.l a0,$40(a1); move.l a1,$40(a0)
}

// The turret t's look toward heading h (in d0) with the given base sprite, its shots disarmed
// and the carrier c's hit points.
void arm_turret(uint32_t c, uint32_t t, uint8_t h, Imm16 base) {
    object_write8(t, slot::heading, h);
    object_write8(t, aim_target, h);
    rt::charge(12 + 12); // move.b d0,$25(a1); move.b d0,$4A(a1)
    put16_reg(t, slot::sprite_code, direction_code(h, base));
    put16(t, shot_timer_a, 0x7FFF);
    put16(t, shot_timer_b, 0x7FFF);
    object_write8(t, slot::hit_points, object_read8(c, slot::hit_points));
    rt::charge(20); // move.b $11(a0),$11(a1)
}

// 0x05D9C0: a parked pair facing 0x80; retried while the turret's pool is full.
void setup_parked(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, turret_record)) return done();
    uint32_t t = r.a[1];
    pair(a0, t, 3);
    put16(t, slot::state, 0x5C);
    put16_reg(a0, slot::sprite_code, first_code(carrier_lists, heading_of(a0)));
    put8(a0, slot::sprite_attr, 0x12);
    put8(a0, slot::heading, 0x80);
    put8(a0, slot::cull_margin, 0);
    set_state(a0, 0x3C);
    clear_bits(a0, slot::flags, slot_flag::probe_grid);
    rt::charge(8); // move.b #$80,d0
    arm_turret(a0, t, 0x80, 0x0E18);
    key_from_y(r, a0);
    done();
}

// 0x05DBC4: a pair that keeps the spawned look, keep-alive 31; retried while the pool is full.
void setup_kept(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, turret_record)) return done();
    uint32_t t = r.a[1];
    pair(a0, t, 31);
    set_state(a0, 0x00);
    put16(t, slot::state, 0x5C);
    key_from_y(r, a0);
    done();
}

// 0x05DC72: a pair that starts at once on the heading in +0x51; without a turret slot the
// carrier frees itself.
void setup_running(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, turret_record)) {
        free_slot(a0);
        return done();
    }
    uint32_t t = r.a[1];
    put16(t, keep_alive, 3);
    put8(t, slot::cull_margin, 0);
    uint8_t b = get8(a0, first_heading);
    put8_reg(a0, slot::heading, b);
    arm_turret(a0, t, b, 0x0E10);
    put16(t, slot::state, 0x40);
    object_write32(t, slot::link, a0);
    object_write32(a0, slot::link, t);
    rt::charge(16 + 16); // move.l a0,$40(a1); move.l a1,$40(a0)
    put16_reg(a0, slot::state, run_state(b));
    put8(a0, slot::sprite_attr, 0x12);
    done();
}

// 0x05DBF2: back to a parked pair, the turret disarmed with the carrier's hit points.
void park(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t h = heading_of(a0);
    put16_reg(a0, slot::sprite_code, first_code(carrier_lists, h));
    uint32_t t = get32(a0, slot::link);
    r.a[1] = t;
    arm_turret(a0, t, h, 0x0E18);
    set_state(a0, 0x00);
    put16(t, slot::state, 0x00);
    done();
}

// 0x05DC46: a parked pair sets off, the turret aiming.
void start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16_reg(a0, slot::state, run_state(heading_of(a0)));
    put8(a0, slot::sprite_attr, 0x12);
    r.a[1] = get32(a0, slot::link);
    put16(r.a[1], slot::state, 0x40);
    done();
}

} // namespace

namespace turret_carrier {

// 0x05DA7A: the turret's following step: takes its draw key and cull margin from the linked
// carrier, and frees itself once its keep-alive count runs out
void follow_link(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    // The board takes the key and the margin from the linked slot whatever it holds; while it
    // holds no carrier the turret's writes go through 0 and are dropped, charged all the same.
    uint32_t to = ride_target(a0, linked_carrier(r));
    uint32_t x = 0;
    r.d[0] = 0xFFFFFFFF;
    rt::charge(4); // moveq #-1,d0
    charge_jsr_abs_l();
    set_draw_key_from_object_y(r.d[0], r.d[6], r.d[7], to, r.a[1], x);
    object_write8(to, slot::cull_margin, object_read8(r.a[1], slot::cull_margin));
    rt::charge(20); // move.b $15(a1),$15(a0)
    if (count_wrapped(a0, keep_alive)) free_slot(a0);
    done();
}

} // namespace turret_carrier

// 0x05D94C: carrier and turret: runs the routine of its state table for the object's state
void object_05D94C_update(uint32_t& a0) {
    M68kRegs r{};
    r.a[0] = a0;
    jump(r, state_table, state_set);
    a0 = r.a[0];
}

M68K_ROUTINE(0x05D94C, object_05D94C_update);
M68K_ROUTINE(0x05DA7A, follow_link);
M68K_ROUTINE(0x05DA6E, refresh_turret);
M68K_ROUTINE(0x05DCE8, enter_drive_in);
M68K_ROUTINE(0x05D9C0, setup_parked);
M68K_ROUTINE(0x05DBC4, setup_kept);
M68K_ROUTINE(0x05DC72, setup_running);
M68K_ROUTINE(0x05DBF2, park);
M68K_ROUTINE(0x05DC46, start);
