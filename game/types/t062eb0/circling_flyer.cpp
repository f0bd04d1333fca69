// The circling flyer 0x064FC2: its handler, the routines its flights share, and the circling
// flights: orbits, figure eights, the swoop, the chain of loops, the ring and the bob. Every
// circling flight pulls the flyer a quarter (or a sixteenth) of the way toward a point that
// runs round a fixed centre; the flyer is never hurt, a touch only sounds it.
#include <utility>

#include "game/types/t062eb0/flyer_local.h"

using namespace rt;
using namespace t062eb0_steps;
using namespace circling_flyer;

namespace {

constexpr uint32_t state_table = 0x064FD6; // ROM, longs by the state word
constexpr uint32_t animation_list_a = 0x065328;
constexpr uint32_t animation_list_b = 0x065340;
constexpr uint16_t camera_limit = 3424;      // 0xD60
constexpr uint16_t ring_camera_limit = 3584; // 0xE00
constexpr uint32_t fall_speed = 0x00028000;  // +2.5
constexpr uint32_t climb_speed = 0xFFFD8000; // -2.5

// The pull: vel := (V(d, s) + centre - position) >> K on both axes, the same four
// instructions for x (d2, 8(a0), $28(a0)) and y (d3, $C(a0), $2C(a0)). The centre's whole
// words are the high words of the addi.l immediates.
template <int K>
void pull(uint32_t a0, uint8_t direction, Imm8 speed, Imm16 cx, Imm16 cy) {
    static_assert(K == 2 || K == 4);
    charge(8); // move.b #speed,d1 (every pull's speed is above 127)
    call_steps::Velocity v = velocity_of_loaded(direction, speed.value);
    uint32_t vx = v.x + (uint32_t(cx.value) << 16) - object_read32(a0, slot::x);
    uint32_t vy = v.y + (uint32_t(cy.value) << 16) - object_read32(a0, slot::y);
    object_write32(a0, slot::vel_x, uint32_t(int32_t(vx) >> K));
    object_write32(a0, slot::vel_y, uint32_t(int32_t(vy) >> K));
    if constexpr (K == 2) {
        // addi.l #c,d2; sub.l 8(a0),d2; asr.l #2,d2; move.l d2,$28(a0)
        charge(2 * (16 + 18 + 12 + 16));
    } else {
        // addi.l #c,d2; sub.l 8(a0),d2; asr.l #4,d2; move.l d2,$28(a0)
        charge(2 * (16 + 18 + 16 + 16));
    }
}
// The same with the heading as the direction.
template <int K> void pull_heading(uint32_t a0, Imm8 speed, Imm16 cx,
                                   Imm16 cy) {
    charge(12); // move.b $25(a0),d0
    pull<K>(a0, object_read8(a0, slot::heading), speed, cx, cy);
}

// The camera test of the routines that end the flight: true (slot freed) once the camera has
// scrolled to the limit.
bool camera_frees(uint32_t a0, rt::Imm16 limit = camera_limit) {
    charge(20); // cmpi.w #limit,camera_x; bcs.s
    if (bcs_s(ram_read16(camera::camera_x) < limit.value)) return false;
    free_slot(a0);
    return true;
}

uint8_t step_heading(uint32_t a0, Imm8 step) {
    return add8(a0, slot::heading, step);
}
void set_heading(uint32_t a0, Imm8 h) {
    put8(a0, slot::heading, h);
}
void set_heading_reg(uint32_t a0, uint8_t h) {
    put8_reg(a0, slot::heading, h);
}
void priority(uint32_t a0) {
    charge_bsr_w();
    set_priority_by_height(a0);
}
void hit(M68kRegs& r) {
    charge_bsr_w();
    hit_countdown_step(r);
}

// move.w #whole,x(a0)/y(a0): the whole-part word only.
void set_whole(uint32_t a0, uint32_t field, Imm16 v) {
    put16(a0, field, v);
}

// The whole-part word of y, compared unsigned with a line (bcc/bcs).
bool y_below(uint32_t a0, rt::Imm16 line) {
    charge(16); // cmpi.w #line,$C(a0)
    return !bcc_s(object_read16(a0, slot::y) >= line.value);
}

// 0x0651BC, 0x06522E: orbits: animates, sounds a touch and pulls the flyer round its centre,
// the phase stepping down (0x0651BC) or up (0x06522E)
template <bool B> void orbit_steps(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    if (B)
        animate_a(r);
    else
        animate_b(r);
    hit(r);
    priority(a0);
    uint16_t p = add16(a0, phase, B ? 0x180 : -0x180);
    set_heading_reg(a0, uint8_t(p >> 8));
    pull_heading<2>(a0, 0xAC, 0xD20, B ? 0x480 : 0x3E8);
    done();
}

// 0x065192, 0x065204: orbit set-ups: the start angle becomes the heading and the phase; angles on
// a multiple of 0x20 leave the hit checks; then the orbit at once
template <bool B> void orbit_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t a = get8(a0, angle);
    set_heading_reg(a0, a);
    object_write8(a0, phase, a);
    charge(12); // move.b d0,$30(a0)
    put8(a0, angle, 1);
    add_state(a0, 4);
    charge(8 + 12); // andi.b #$E0,d0; cmp.b $25(a0),d0
    if (!bne_s((a & 0xE0) != a)) clear_bits(a0, slot::flags, slot_flag::hit_checks);
    orbit_steps<B>(r);
}

// 0x065286: first loop of the figure eight: turns up by 2 until heading 0x40, then the second
void figure8_a(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    priority(a0);
    step_heading(a0, 2);
    pull_heading<2>(a0, 0x9A, 0xD00, 0x430);
    charge(16); // cmpi.b #$40,$25(a0); bne.s
    if (bne_s(object_read8(a0, slot::heading) != 0x40)) return done();
    set_heading(a0, 0xC0);
    add_state(a0, 4);
    done();
}
// 0x0652D0: second loop of the figure eight: turns down by 2 until heading 0xC0, then the first
void figure8_b(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    priority(a0);
    step_heading(a0, -2);
    pull_heading<2>(a0, 0x9A, 0xD40, 0x430);
    charge(16); // cmpi.b #$C0,$25(a0)
    if (bne_s(object_read8(a0, slot::heading) != 0xC0)) return done();
    set_heading(a0, 0x40);
    add_state(a0, -4);
    done();
}

// 0x065276: figure-eight set-up: the start angle as heading, then the first loop at once
void figure8_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_heading_reg(a0, get8(a0, angle));
    put8(a0, angle, 1);
    add_state(a0, 4);
    figure8_a(r);
}

// 0x06534A: swoop start: in front, never culled, climbing at 2.5
void swoop_start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_bits(a0, slot::sprite_attr, 0x40);
    put8(a0, slot::cull_margin, 0);
    put32(a0, slot::vel_y, climb_speed);
    add_state(a0, 4);
    done();
}

// 0x065362: swoop climb: above y 1008 it starts the turn
void swoop_climb(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    priority(a0);
    if (!y_below(a0, 0x3F0)) return done();
    set_heading(a0, 0xB8);
    add_state(a0, 4);
    done();
}

// 0x06537C: swoop turn: steps of 4 until the heading is below 0x40, then falls
void swoop_turn(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    priority(a0);
    uint8_t h = step_heading(a0, -4);
    charge(16); // cmpi.b #$40,$25(a0); bcc.s
    if (!bcc_s(h >= 0x40)) {
        put32(a0, slot::vel_x, 0);
        put32(a0, slot::vel_y, fall_speed);
        add_state(a0, 4);
        return done();
    }
    pull_heading<2>(a0, 0x9C, 0xD18, 0x3F0);
    done();
}

// 0x0653CA: swoop fall: at y 1216 goes back to x 3440, climbing
void swoop_fall(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    priority(a0);
    if (y_below(a0, 0x4C0)) return done();
    set_whole(a0, slot::x, 0xD70);
    put32(a0, slot::vel_y, climb_speed);
    add_state(a0, 12);
    done();
}

// 0x0653EE: first loop wait: above y 1096 goes to x 3440 climbing, heading 0x48
void loop_wait_a(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (camera_frees(a0)) return done();
    priority(a0);
    if (!y_below(a0, 0x448)) return done();
    set_heading(a0, 0x48);
    set_whole(a0, slot::x, 0xD70);
    put32(a0, slot::vel_y, climb_speed);
    add_state(a0, 4);
    done();
}
// 0x065478: second loop wait: above y 1040 takes heading 0x48 for the next loop
void loop_wait_b(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (camera_frees(a0)) return done();
    priority(a0);
    if (!y_below(a0, 0x410)) return done();
    set_heading(a0, 0x48);
    add_state(a0, 4);
    done();
}

// 0x065422: first loop: circles until the heading meets 0x44, then climbs
void loop_a(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (camera_frees(a0)) return done();
    uint8_t h = step_heading(a0, 2);
    charge(16); // cmpi.b #$44,$25(a0); bne.s
    if (!bne_s(h != 0x44)) {
        put32(a0, slot::vel_x, 0);
        put32(a0, slot::vel_y, climb_speed);
        add_state(a0, 4);
        return done();
    }
    pull_heading<2>(a0, 0xA4, 0xD40, 0x448);
    done();
}

// 0x06549E: second loop: the same about another centre; leaves with heading 0x4C
void loop_b(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    priority(a0);
    if (camera_frees(a0)) return done();
    uint8_t h = step_heading(a0, 2);
    charge(16); // cmpi.b #$44,$25(a0)
    if (!bne_s(h != 0x44)) {
        put32(a0, slot::vel_x, 0);
        set_heading(a0, 0x4C);
        add_state(a0, 4);
        return done();
    }
    pull_heading<2>(a0, 0xA8, 0xD32, 0x410);
    done();
}

// 0x0654F6: third loop: steps of 4 up to heading 0xC0, then falls
void loop_c(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (camera_frees(a0)) return done();
    uint8_t h = step_heading(a0, 4);
    charge(16); // cmpi.b #$C0,$25(a0); bcs.s
    if (!bcs_s(h < 0xC0)) {
        put32(a0, slot::vel_x, 0);
        put32(a0, slot::vel_y, fall_speed);
        add_state(a0, 4);
        return done();
    }
    pull_heading<2>(a0, 0x9A, 0xD54, 0x410);
    done();
}

// 0x06554C: end of the loops: at y 1216 goes to state 0x60 at x 3320
void loop_end(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (camera_frees(a0)) return done();
    priority(a0);
    if (y_below(a0, 0x4C0)) return done();
    set_state(a0, 0x60);
    set_whole(a0, slot::x, 0xCF8);
    done();
}

// 0x065574: ring set-up: on the ring's point at once, in the hit checks
void ring_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::cull_margin, 0x40);
    set_bits(a0, slot::flags, slot_flag::hit_checks);
    charge(12 + 8); // move.b $11(a0),d0; move.b #$B0,d1
    call_steps::Velocity v = velocity_of_loaded(object_read8(a0, angle), 0xB0);
    object_write32(a0, slot::x, v.x + (uint32_t(0xD20) << 16));
    object_write32(a0, slot::y, v.y + (uint32_t(0x428) << 16));
    charge(2 * (16 + 16)); // addi.l #$D200000,d2; move.l d2,8(a0)
    add_state(a0, 4);
    done();
}

// 0x0655A6: ring: runs round the ring's centre, a sixteenth of the way a call, until the camera
// reaches x 3584
void ring(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (camera_frees(a0, ring_camera_limit)) return done();
    uint8_t a = add8(a0, angle, 4);
    charge(12); // move.b $11(a0),d0
    pull<4>(a0, a, 0xB0, 0xD20, 0x428);
    done();
}

// 0x06576A, 0x065784, 0x06579E: bob set-ups: speed, step and centre y (the three differ only in
// speed and step)
template <uint16_t Speed, uint16_t Step> void bob_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, bob_speed, Speed);
    put16(a0, bob_step, Step);
    object_write16(a0, bob_centre, object_read16(a0, slot::y));
    charge(20); // move.w $C(a0),$34(a0)
    set_state(a0, 0x10);
    done();
}

// 0x0657B8: bob: the pull on y alone about the set-up's centre
void bob(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    hit(r);
    uint8_t a = uint8_t(object_read8(a0, angle) + object_read8(a0, bob_step + 1));
    object_write8(a0, angle, a);
    charge(12 + 16); // move.b $37(a0),d0; add.b d0,$11(a0)
    charge(12 + 12); // move.b $11(a0),d0; move.b $33(a0),d1
    call_steps::Velocity v = velocity_of_loaded(a, object_read8(a0, bob_speed + 1));
    uint32_t vy = v.y + object_read32(a0, bob_centre) - object_read32(a0, slot::y);
    object_write32(a0, slot::vel_y, uint32_t(int32_t(vy) >> 4));
    // add.l $34(a0),d3; sub.l $C(a0),d3; asr.l #4,d3; move.l d3,$2C(a0)
    charge(18 + 18 + 16 + 16);
    done();
}

const uint32_t state_addresses[] = {
    0x0650A8, 0x0650AA, 0x0650D6, 0x065114, 0x06512E, 0x065160, 0x065192,
    0x0651BC,           0x065202, 0x065204, 0x06522E, 0x065274, 0x065276, 0x065286, 0x0652D0,
    0x06534A,           0x065362, 0x06537C, 0x0653CA, 0x0653EE, 0x065422, 0x065478, 0x06549E,
    0x0654F6,           0x06554C, 0x065574, 0x0655A6, 0x0655E4, 0x0655F0, 0x0655FC, 0x06562E,
    0x065660,           0x065690, 0x0656C0, 0x0656F0, 0x06576A, 0x065784, 0x06579E, 0x0657B8};
static_assert(sizeof state_addresses / sizeof state_addresses[0] == 39);
const M68kCallSet state_set = m68k_call_set(state_addresses);

} // namespace

namespace circling_flyer {

void hit_countdown_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!beq_s(get8(a0, touch_countdown) == 0)) {
        add8(a0, touch_countdown, -1);
        return done();
    }
    if (beq_s(get16(a0, slot::hit_partner) == 0)) return done();
    sound(r, 0x61);
    put8(a0, touch_countdown, 31);
    done();
}

void set_priority_by_height(uint32_t a0) {
    uint16_t y = get16(a0, slot::y);
    set_bits(a0, slot::sprite_attr, 0x40);
    charge(8); // cmpi.w #1168,d0; bcc.s
    if (!bcc_s(y >= 1168)) {
        clear_bits(a0, slot::sprite_attr, 0x40);
        charge(8); // cmpi.w #992,d0; bcc.s
        if (!bcc_s(y >= 992)) set_bits(a0, slot::sprite_attr, 0x40);
    }
    done();
}

// 0x06531A: one step of the first animation
void animate_a(M68kRegs& r) {
    animate(r, animation_list_a, 3);
    done();
}
// 0x065332: one step of the second animation
void animate_b(M68kRegs& r) {
    animate(r, animation_list_b, 3);
    done();
}

} // namespace circling_flyer

// 0x064FC2: circling flyer handler: runs its state, then keys itself by its height
void circling_flyer_update(uint32_t a0) {
    run_state_then_key(a0, state_table, state_set);
}

M68K_ROUTINE(0x064FC2, circling_flyer_update);
M68K_ROUTINE(0x06531A, circling_flyer::animate_a);
M68K_ROUTINE(0x065332, circling_flyer::animate_b);
M68K_ROUTINE(0x065192, orbit_setup<false>);
M68K_ROUTINE(0x0651BC, orbit_steps<false>);
M68K_ROUTINE(0x065204, orbit_setup<true>);
M68K_ROUTINE(0x06522E, orbit_steps<true>);
M68K_ROUTINE(0x065276, figure8_setup);
M68K_ROUTINE(0x065286, figure8_a);
M68K_ROUTINE(0x0652D0, figure8_b);
M68K_ROUTINE(0x06534A, swoop_start);
M68K_ROUTINE(0x065362, swoop_climb);
M68K_ROUTINE(0x06537C, swoop_turn);
M68K_ROUTINE(0x0653CA, swoop_fall);
M68K_ROUTINE(0x0653EE, loop_wait_a);
M68K_ROUTINE(0x065422, loop_a);
M68K_ROUTINE(0x065478, loop_wait_b);
M68K_ROUTINE(0x06549E, loop_b);
M68K_ROUTINE(0x0654F6, loop_c);
M68K_ROUTINE(0x06554C, loop_end);
M68K_ROUTINE(0x065574, ring_setup);
M68K_ROUTINE(0x0655A6, ring);
M68K_ROUTINE(0x06576A, (bob_setup<0x00B0, 2>));
M68K_ROUTINE(0x065784, (bob_setup<0x00B4, 3>));
M68K_ROUTINE(0x06579E, (bob_setup<0x00AA, 4>));
M68K_ROUTINE(0x0657B8, bob);
