// The turret 0x05D94C off its carrier's run: riding parked, the release that rides on for the
// rest of its delay and then frees the carrier, and the throw: the loose turret moves to pool
// 0x70, tumbles along its heading for eight turns of its animation, bouncing off walls and
// kicked on by hits, then slides to rest.
#include "game/core/core.h"
#include "game/objects/runners.h"
#include "game/types/t05887a/carrier_local.h"

using namespace rt;
using namespace turret_carrier;

namespace {

// 0x05DA52: riding on the carrier.
void ride(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    follow_link(r);
    uint32_t to = ride_target(a0, linked_carrier(r));
    ride_on(to, r.a[1]);
    done();
}

// 0x05E10C: rides on until the count runs out, then frees the carrier and goes on.
void release(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    follow_link(r);
    uint32_t c = linked_carrier(r);
    ride_on(ride_target(a0, c), r.a[1]);
    if (!count_wrapped8(a0, count)) return done();
    free_slot(c); // clr.w (a1): through 0, and dropped, where the link holds no carrier
    add_state(a0, 4);
    done();
}

// The tumbling list of the heading's direction.
uint32_t tumble_list(uint32_t a0) { return list_of(tumble_lists, heading_of(a0)); }

// 0x05E13A: thrown along the heading, tumbling, into pool 0x70.
void throw_off(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    add_state(a0, 4);
    object_write16(a0, slot::sprite_code, rt::data16(tumble_list(a0)));
    rt::charge(16); // move.w (a1),$26(a0)
    put8(a0, slot::sprite_attr, 0x92);
    set_bits(a0, slot::flags, 0x62);
    put16(a0, keep_alive, 7);
    put8(a0, count, 7);
    uint8_t dir = rounded_to_d4(r, heading_of(a0));
    set_velocity(r, dir, 0x68);
    set_probe(r, dir, 0x80);
    r.d[0] = 0x70;
    rt::charge(4); // moveq #$70,d0
    charge_jsr_abs_l();
    move_object_to_pool(r.d[0], a0, r.a[1]);
    done();
}

// 0x05E224: the tumble; the eighth restart of the animation ends it; a wall turns the heading,
// a hit kicks the turret on away from the hitter.
void tumble(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!bne_s(animate(r, tumble_list(a0), 3)) && count_wrapped(a0, keep_alive)) {
        put16_reg(a0, slot::sprite_code, direction_code(heading_of(a0), 0x0F78));
        put16(a0, slot::flash_code, 0);
        put16(a0, keep_alive, 7);
        add_state(a0, 4);
        return done();
    }
    if (!count_byte_held(a0, wall_delay)) return done();
    if (!beq_s(get8(a0, probe_result) == 0)) {
        put8(a0, wall_delay, 3);
        register_steps::rebuild_velocity(r);
        set_probe(r, rounded_to_d4(r, heading_of(a0)), 0x80);
        return done();
    }
    if (!count_byte_held(a0, count)) return done();
    uint32_t h = partner(r);
    if (h == 0) return done();
    uint8_t cls = get8(h, slot::hit_class);
    rt::charge(8); // cmpi.b #15,d0
    if (beq_s(cls == 15)) return done();
    rt::charge(8); // cmpi.b #32,d0
    if (bcc_s(cls >= 32)) return done();
    put8(a0, count, 5);
    uint32_t x = 0;
    charge_jsr_abs_l();
    bounce_heading_off_object(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], a0, r.a[1],
                              x);
    uint8_t dir = rounded_to_d4(r, heading_of(a0));
    set_velocity(r, dir, 0x68);
    set_probe(r, dir, 0x80);
    done();
}

// v - (v >> 4) with an arithmetic shift.
uint32_t slowed(uint32_t v) { return v - uint32_t(int32_t(v) >> 4); }

// 0x05E320: friction, stopped dead by a wall; after the count, at rest.
void slide(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!beq_s(get8(a0, probe_result) == 0)) {
        put32(a0, slot::vel_x, 0);
        put32(a0, slot::vel_y, 0);
    }
    for (uint32_t f : {slot::vel_x, slot::vel_y}) {
        object_write32(a0, f, slowed(object_read32(a0, f)));
        // move.l $28(a0),d0; move.l d0,d1; asr.l #4,d1; sub.l d1,d0; move.l d0,$28(a0)
        rt::charge(16 + 4 + 16 + 8 + 16);
    }
    if (!count_wrapped(a0, keep_alive)) return done();
    put16(a0, keep_alive, 15);
    set_bits(a0, slot::spawn_param, 0x20);
    put32(a0, slot::vel_x, 0);
    put32(a0, slot::vel_y, 0);
    add_state(a0, 4);
    done();
}

} // namespace

M68K_ROUTINE(0x05DA52, ride);
M68K_ROUTINE(0x05E10C, release);
M68K_ROUTINE(0x05E13A, throw_off);
M68K_ROUTINE(0x05E224, tumble);
M68K_ROUTINE(0x05E320, slide);
