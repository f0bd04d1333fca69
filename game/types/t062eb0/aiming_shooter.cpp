// The aiming shooter 0x067690: waits for a player slot in use, flies at it inside the cone of
// its side, bounces off walls, re-aims once when a player comes within 88 in x and emits a burst
// of four objects right after its spawn. A hit counts the kill in the event's goal word (from
// the 20th kill on each pays a bonus), scatters five debris pieces, and the wreck arcs away,
// drifts, stands and frees itself.
#include <utility>

#include "game/routine.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "game/types/t062eb0/stage_steps.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t state_table = 0x067678;  // ROM longs by state
constexpr uint32_t debris_table = 0x0677FA; // ROM, 10-byte entries: vel_x, vel_y, sprite code
constexpr uint32_t burst_divider = 0x02;    // byte
constexpr uint32_t burst_count = 0x03;      // byte
constexpr uint32_t probe_low = 0x1F;        // byte: the grid probe's result, low nibble walls
constexpr uint32_t timer = 0x30;            // word
constexpr uint32_t debris_offset = 0x32;    // word
constexpr uint32_t aim_word = 0x38;         // word
constexpr uint32_t sighted = 0x40;          // word: 0xFFFF after the sighting
constexpr uint32_t saved_y = 0x4C;          // long

constexpr uint32_t kill_bonus = 0x00010000; // BCD

// btst #7,$10(a0); beq.s: true when the object is mirrored.
bool mirrored(uint32_t a0) {
    return !beq_s(test_bits(a0, slot::spawn_param, 0x80));
}

// aiming_shooter_clamp_heading: the cone of the side that bit 7 of the heading names; the
// result is the new heading.
uint8_t clamp_heading(uint32_t a0, uint8_t direction) {
    int16_t d = direction;
    charge(8); // andi.w #$FF,d0
    if (!bne_s(test_bits(a0, slot::heading, 0x80))) {
        charge(8); // cmpi.w #46,d0
        if (!bcc_s(d >= 46)) {
            d = 46;
            charge(4); // moveq #46,d0
            charge_bra();
        } else {
            charge(8); // cmpi.w #82,d0
            if (!bls_s(d <= 82)) {
                d = 82;
                charge(4); // moveq #82,d0
                // The cone of the other side follows: bra.s to the store, as the raise to 46.
                charge_bra(); // bra.s
            }
        }
    } else {
        charge(8); // cmpi.w #174,d0
        if (!bcc_s(d >= 174)) {
            d = 174;
            charge(8); // move.w #174,d0
            charge_bra();
        } else {
            charge(8); // cmpi.w #210,d0
            if (!bls_s(d <= 210)) {
                d = 216;
                charge(8); // move.w #216,d0
            }
        }
    }
    object_write8(a0, slot::heading, uint8_t(d));
    charge(12); // move.b d0,$25(a0)
    return uint8_t(d);
}

// aiming_shooter_sprite_by_heading.
uint8_t sprite_by_heading(uint32_t a0) {
    uint8_t h = get8(a0, slot::heading);
    // Each leaf stores its sprite code and returns.
    auto show = [a0](Imm16 code) { put16(a0, slot::sprite_code, code); };
    auto below = [h](uint8_t limit) {
        charge(8); // cmpi.b #limit,d0
        return !bcc_s(h >= limit);
    };
    if (!bmi_s(tst_b(h))) { // bmi.s on the N of the move: a heading of 0x80 and above
        if (below(58)) show(0x0E0E);
        else if (below(70)) show(0x0FCA);
        else show(0x0E0C);
    } else {
        if (below(186)) show(0x0E0C);
        else if (below(198)) show(0x0FCA);
        else show(0x0E0E);
    }
    return h;
}

// aiming_shooter_aim: heading, velocity and sprite toward the player slot p.
void aim(M68kRegs& r, uint32_t p) {
    uint32_t a0 = r.a[0], x = 0;
    r.d[0] = set_low_word(r.d[0], uint16_t(object_read16(p, slot::y) + 8));
    r.d[1] = set_low_word(r.d[1], object_read16(p, slot::x));
    r.d[2] = set_low_word(r.d[2], object_read16(a0, slot::y));
    r.d[3] = set_low_word(r.d[3], object_read16(a0, slot::x));
    // move.w $C(a1),d0; addq.w #8,d0; move.w 8(a1),d1; move.w $C(a0),d2; move.w 8(a0),d3
    charge(12 + 4 + 12 + 12 + 12);
    charge_jsr_abs_l();
    angle_to_point_scaled(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[1], x);
    charge_bsr_w();
    uint8_t d = clamp_heading(a0, uint8_t(r.d[0]));
    cycle_charge_return();
    r.d[0] = d;
    uint16_t state = object_read16(a0, slot::state);
    r.d[1] = set_low_word(r.d[1], uint8_t(0x67 + 3 * state));
    // move.w $20(a0),d1; move.w d1,d2; add.w d1,d1; add.w d2,d1; addi.w #$67,d1
    charge(12 + 4 + 4 + 4 + 8);
    charge_jsr_abs_l();
    velocity_from_direction_boosted(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    object_write32(a0, slot::vel_x, r.d[2]);
    object_write32(a0, slot::vel_y, r.d[3]);
    charge(16 + 16); // move.l d2,$28(a0); move.l d3,$2C(a0)
    charge_bsr_w();
    sprite_by_heading(a0);
    cycle_charge_return();
}

// The cycled player slot, or 0 when not in use.
uint32_t cycled_player(M68kRegs& r) {
    r.a[1] = ram_read32(players::cycled_target_slot);
    charge(20 + 8); // movea.l cycled_target_slot,a1; tst.w (a1)
    uint32_t p = r.a[1];
    return beq_s(object_read16(p, slot::handler_id) == 0) ? 0 : p;
}

// 0x0676AA: waits for a player slot in use, then aims at that player and flies (state 4)
void wait_target(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = cycled_player(r);
    if (p == 0) return done();
    set_state(a0, 4);
    put16(a0, aim_word, 0x7FFF);
    charge_bsr_w();
    aim(r, p);
    cycle_charge_return();
    done();
}

// aiming_shooter_check_sighting: once per object, a player within 88 in x.
void check_sighting(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (bne_s(get16(a0, sighted) != 0)) return done();
    uint32_t p = cycled_player(r);
    if (p == 0) return done();
    uint16_t dx = uint16_t(object_read16(p, slot::x) - object_read16(a0, slot::x));
    charge(12 + 12); // move.w 8(a1),d0; sub.w 8(a0),d0
    dx = field_steps::magnitude(dx);
    charge(8); // cmpi.w #88,d0
    if (!bcc_s(dx >= 88)) {
        charge_bsr_w();
        aim(r, p);
        cycle_charge_return();
        put16(a0, aim_word, 0);
        put16(a0, sighted, 0xFFFF);
        sound(r, 0x56);
    }
    done();
}

// 0x0676C6: flight: looks out for a player within 88 in x and blinks; a hitter of any class
// destroys it, counts the kill and pays out
void fly(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    check_sighting(r);
    uint32_t h = partner(r);
    // h is 0 where partner's beq.s was taken: the port's own guard `h == 0`, no branch of the
    // board's.
    if (h == 0 || beq_s(get8(h, slot::hit_class) == 0)) {
        object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) ^ 1));
        charge(20); // eori.w #1,$26(a0)
        return done();
    }
    spawn_offset_untested(r, 0x2460, -16, 0);
    uint16_t kills = uint16_t(ram_read16(flow::event_goal_reached) + 1);
    ram_write16(flow::event_goal_reached, kills);
    charge(20 + 20); // addq.w #1,event_goal_reached; cmpi.w #20,event_goal_reached
    if (!blt_s(rt::lt_w(kills, 20))) pay_amount(r, kill_bonus);
    set_state(a0, 8);
    clear_bits(a0, slot::flags, slot_flag::probe_grid);
    put16(a0, slot::sprite_code, 0x0B39);
    put16(a0, timer, 2);
    pay(r);
    done();
}

// aiming_shooter_spawn_debris: one piece of three possible records, with the next entry of the
// debris table; mirrored, it flies the other way.
void spawn_debris(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, 0x3620) && !spawn(r, 0x3C60) && !spawn(r, 0x3C70)) return done();
    uint32_t a1 = r.a[1];
    uint32_t e = debris_table + sign_extend16(object_read16(a0, debris_offset));
    charge(12 + 12 + 8); // move.w $32(a0),d0; lea debris_table,a2; adda.w d0,a2
    object_write32(a1, slot::vel_x, data32(e));
    object_write32(a1, slot::vel_y, data32(e + 4));
    object_write16(a1, slot::sprite_code, data16(e + 8));
    object_write16(a1, timer, 48);
    // move.l (a2)+,$28(a1); move.l (a2)+,$2C(a1); move.w (a2),$26(a1); move.w #48,$30(a1)
    charge(24 + 24 + 16 + 16);
    add16(a0, debris_offset, 10);
    if (mirrored(a0)) {
        object_write32(a1, slot::vel_x, uint32_t(-int32_t(object_read32(a1, slot::vel_x))));
        object_write8(a1, slot::spawn_param, uint8_t(object_read8(a1, slot::spawn_param) | 0x80));
        charge(24 + 20); // neg.l $28(a1); ori.b #$80,$10(a1)
    }
    done();
}

// 0x067724: break-up: on the third update after the hit scatters five debris pieces and arcs away
// as a wreck with a trail object
void break_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, timer)) return done();
    for (int k = 0; k < 5; ++k) {
        charge_bsr_w();
        spawn_debris(r);
    }
    copy32(a0, saved_y, a0, slot::y);
    set_state(a0, 12);
    put16(a0, slot::sprite_code, 0x0B3A);
    put32(a0, slot::vel_x, 0x00020000);
    put32(a0, slot::vel_y, 0x000F0000);
    put8(a0, slot::cull_margin, 0);
    if (mirrored(a0)) {
        object_write32(a0, slot::vel_x, uint32_t(-int32_t(object_read32(a0, slot::vel_x))));
        charge(24); // neg.l $28(a0)
    }
    if (spawn(r, 0x3680)) {
        uint32_t a1 = r.a[1];
        object_write32(a1, slot::x, object_read32(a0, slot::x));
        object_write8(a1, slot::spawn_param, uint8_t(object_read8(a1, slot::spawn_param) | 0x20));
        object_write32(a1, slot::vel_x, object_read32(a0, slot::vel_x));
        object_write16(a1, timer, 8);
        // move.l 8(a0),8(a1); ori.b #$20,$10(a1); move.l $28(a0),$28(a1); move.w #8,$30(a1)
        charge(28 + 20 + 28 + 16);
    }
    done();
}

// 0x067794: arc: falls back toward the saved y; once there, drifts sideways at 0.5
void arc(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    add32(a0, slot::vel_y, uint32_t(-0x8000));
    charge(16 + 18); // move.l $4C(a0),d0; sub.l $C(a0),d0
    if (bmi_s(int32_t(object_read32(a0, saved_y) - object_read32(a0, slot::y)) < 0))
        return done();
    set_state(a0, 16);
    put16(a0, slot::sprite_code, 0x0B3B);
    put32(a0, slot::vel_x, 0x00008000);
    put32(a0, slot::vel_y, 0);
    put16(a0, timer, 28);
    if (mirrored(a0)) {
        object_write32(a0, slot::vel_x, uint32_t(-int32_t(object_read32(a0, slot::vel_x))));
        charge(24); // neg.l $28(a0)
    }
    done();
}

// 0x0677D2: drift: after its time, stops and stands
void drift(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, timer)) return done();
    set_bits(a0, slot::spawn_param, 0x20);
    set_state(a0, 20);
    put32(a0, slot::vel_x, 0);
    put16(a0, timer, 10);
    done();
}

// 0x0677F0: the wreck stands, then frees its slot
void expire(M68kRegs& r) {
    if (count_below_zero(r.a[0], timer)) free_slot(r.a[0]);
    done();
}

// aiming_shooter_wall_bounce: while flying, a wall contact turns it straight to its side and
// reverses its y velocity.
void wall_bounce(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(12 + 8); // move.w $20(a0),d0; cmpi.w #8,d0
    if (!bcs_s(object_read16(a0, slot::state) < 8)) return done();
    uint8_t wall = uint8_t(object_read8(a0, probe_low) & 0x0F);
    object_write8(a0, probe_low, wall);
    charge(20); // andi.b #$F,$1F(a0)
    if (beq_s(wall == 0)) return done();
    if (!beq_s(test_bits(a0, slot::heading, 0x80))) {
        put8(a0, slot::heading, 0xC0);
        charge_bra();
    } else {
        put8(a0, slot::heading, 0x40);
    }
    object_write32(a0, slot::vel_y, uint32_t(-int32_t(object_read32(a0, slot::vel_y))));
    charge(24); // neg.l $2C(a0)
    charge_bsr_w();
    r.d[0] = sprite_by_heading(a0);
    cycle_charge_return();
    charge_bsr_w();
    clamp_heading(a0, uint8_t(r.d[0]));
    cycle_charge_return();
    done();
}

// aiming_shooter_burst_step: four objects on the first, third, fifth and seventh update.
void burst_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t divider = uint8_t(object_read8(a0, burst_divider) - 1);
    object_write8(a0, burst_divider, divider);
    charge(16); // subq.b #1,2(a0)
    if (bpl_s(int8_t(divider) >= 0)) return done();
    put8(a0, burst_divider, 1);
    uint8_t count = add8(a0, burst_count, 1);
    charge(12 + 4); // move.b 3(a0),d0; subq.b #5,d0
    if (bpl_s(int8_t(uint8_t(count - 5)) >= 0)) {
        put16(a0, slot::aux_word, 0x007F);
        return done();
    }
    if (mirrored(a0)) spawn_offset_untested(r, 0x3850, -20, 0);
    else spawn_offset_untested(r, 0x3850, 20, 0);
    done();
}

const uint32_t state_addresses[] = {0x0676AA, 0x0676C6, 0x067724, 0x067794, 0x0677D2, 0x0677F0};
const M68kCallSet state_set = {state_addresses, 6};

} // namespace

// 0x067690: aiming shooter handler: runs its state, bounces off walls while flying, runs the burst
// after its spawn and keys itself by its height
void aiming_shooter_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch(r, state_table, state_set);
    charge_bsr_w();
    wall_bounce(r);
    charge_bsr_w();
    burst_step(r);
    key_from_y(r, a0);
    cycle_charge_return();
}

M68K_ROUTINE(0x067690, aiming_shooter_update);
M68K_ROUTINE(0x0676AA, wait_target);
M68K_ROUTINE(0x0676C6, fly);
M68K_ROUTINE(0x067724, break_up);
M68K_ROUTINE(0x067794, arc);
M68K_ROUTINE(0x0677D2, drift);
M68K_ROUTINE(0x0677F0, expire);
