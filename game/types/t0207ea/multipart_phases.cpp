// The multi-part enemy's damage phases: the two hit-point thresholds, the destruction that ends
// its last phase, the entry of that phase and the wreck states.
#include "game/types/t0207ea/multipart_local.h"

using namespace rt;
using namespace multipart_body;
using namespace multipart;

namespace {

// sub.b d1,$11(a0): the new hit points; `before` the old.
uint8_t subtract(uint32_t a0, uint8_t damage, uint8_t& before) {
    before = object_read8(a0, slot::hit_points);
    // The subtraction wraps in 8 bits: 3 minus 5 leaves 254. A caller that must tell an exhausted
    // count from a high one compares the damage with `before`.
    uint8_t left = uint8_t(before - damage);
    object_write8(a0, slot::hit_points, left);
    charge(16); // sub.b d1,$11(a0)
    return left;
}

bool below_threshold(uint32_t a0, uint8_t left) {
    charge(12 + 12); // move.b $3D(a0),d0; cmp.b $11(a0),d0
    // Unsigned and strict: with a threshold of 100, 100 points left is not yet below it, 99 is.
    return !bls_s(object_read8(a0, phase_threshold) <= left); // bls.s
}

void add_phase(uint32_t a0) {
    // hit_check picks the hit routine by this word, so once it reaches 12 no routine subtracts hit
    // points.
    object_write16(a0, damage_phase, uint16_t(object_read16(a0, damage_phase) + 4));
    charge(16); // addq.w #4,$3A(a0)
}

} // namespace


// Leaves body_state alone: the current state carries on with its timer set to 16, while the new
// phase makes multipart_enemy_follow_path use the armed drop.
void multipart_enemy_hit_first_phase(M68kRegs& r, uint8_t damage) {
    uint32_t a0 = r.a[0];
    uint8_t before = 0;
    uint8_t left = subtract(a0, damage, before);
    if (below_threshold(a0, left)) {
        add_phase(a0);
        t0207ea_steps::spawn_offset_untested(r, 0x2450, 0, 48);
        put32(a0, slot::vel_x, 0);
        put16(a0, step_timer, 16);
        // The next phase tests the same byte, so it goes from half to a quarter of the full
        // points: for 200, from 100 to 50.
        object_write8(a0, phase_threshold, uint8_t(object_read8(a0, full_hit_points) >> 2));
        charge(12 + 10 + 12); // move.b $45(a0),d0; lsr.b #2,d0; move.b d0,$3D(a0)
    }
    cycle_charge_return();
}

void multipart_enemy_hit_second_phase(M68kRegs& r, uint8_t damage) {
    uint32_t a0 = r.a[0];
    uint8_t before = 0;
    uint8_t left = subtract(a0, damage, before);
    if (below_threshold(a0, left)) {
        new_frame(a0, 0x02D3);
        add_phase(a0);
        put16(a0, body_state, 80);
        put32(a0, slot::vel_x, 0);
        // Replaces the 0x20 hit_check has just stored. While the count runs down hit_check returns
        // early, so the next 128 updates take no damage.
        put8(a0, flash_count, 0x80);
        put8(a0, path_select, 0);
    }
    cycle_charge_return();
}

void multipart_enemy_hit_last_phase(M68kRegs& r, uint8_t damage) {
    uint32_t a0 = r.a[0];
    uint8_t before = 0;
    subtract(a0, damage, before);
    charge(4); // cmp.b d1,d2
    // Damage equal to the remaining points already destroys the body; only a smaller amount
    // returns here.
    if (bcs_s(damage < before)) return cycle_charge_return();
    put8(a0, slot::hit_points, 0);
    put32(a0, slot::vel_x, 0);
    put32(a0, slot::vel_y, 0);
    ram_write8(multipart_end_flags, ram_read8(multipart_end_flags) | 0x01);
    charge(24); // bset #0,abs
    add_phase(a0);
    // Enters the wreck states at the last one that runs multipart_enemy_wreck_drop, so there is a
    // single wreck drop.
    put16(a0, body_state, 112);
    put16(a0, step_timer, 64);
    new_frame(a0, 0x022C);
    for (uint32_t n = 0; n < player_slot_count; ++n) {
        uint32_t f = player_slots + object_slot_size * n + slot::flags;
        ram_write8(f, ram_read8(f) & ~slot_flag::hit_checks);
        charge(24); // bclr #5,player_slots+$24
    }
    store_word(flow::timer_frame_count, 0x7FFF);
    t0207ea_steps::sound(r, 0x53);
    object_write8(a0, end_bits, object_read8(a0, end_bits) & ~0x01);
    charge(20); // bclr #0,$44(a0)
    store_byte(multipart_flags, 0);
    spawn_debris(r);
    cycle_charge_return();
}

void multipart_enemy_enter_last_phase(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    spawn_debris(r);
    put16(a0, step_timer, 64);
    put16(a0, last_phase_word, 0);
    put16(a0, path_select, 0);
    put16(a0, list_index, 0);
    new_frame(a0, 0x02D3);
    find_nearest(r);
    // Needs find_nearest first, since x is read through the a1 it leaves; y is the fixed 1472.
    put8_reg(a0, launch_direction, angle_from_body_to_y(r, object_read16(r.a[1], slot::x), 1472));
    add_state(a0, 4);
    cycle_charge_return();
}

void multipart_enemy_wreck_drop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!timer_fires(a0)) return cycle_charge_return();
    // Advances before the spawn, so a failed spawn loses the drop but doesn't hold up the
    // sequence.
    add_state(a0, 4);
    put16(a0, step_timer, 64);
    if (t0207ea_steps::spawn_offset(r, child_record, -30, 0)) {
        put16(r.a[1], body_state, 48);
        put_address(r.a[1], slot::link, a0);
    }
    cycle_charge_return();
}

void multipart_enemy_wreck_wait(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!timer_fires(a0)) return cycle_charge_return();
    add_state(a0, 4);
    // A timer of 0 lets multipart_enemy_wreck_frames fire on its first call.
    put16(a0, step_timer, 0);
    cycle_charge_return();
}

void multipart_enemy_wreck_frames(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!timer_fires(a0)) return cycle_charge_return();
    uint16_t sprite = object_read16(a0, slot::sprite_code);
    charge(16); // cmpi.w #$22F,$26(a0)
    // From 0x022C three firings step the frame to 0x022F; the fourth moves on to state 124, which
    // does nothing, and raises bit 7 of part_signals.
    if (bcs_s(sprite < 0x022F)) {
        put16(a0, step_timer, 16);
        object_write16(a0, slot::sprite_code, uint16_t(sprite + 1));
        charge(16); // addq.w #1,$26(a0)
        signal(a0, 1);
        return cycle_charge_return();
    }
    add_state(a0, 4);
    signal(a0, 0x80);
    cycle_charge_return();
}
