// The homing enemy 0x05E7A2, its frame and flight: the handler with its state and post-state
// tables, the draw key and the distance test; the knock reaction and the launch that move it
// into pool 0x70; the flight with its partner and wall reactions; the captured rise.
#include "game/types/t05e384/homing_local.h"

namespace t05e384_steps {

using namespace seeker;

namespace {

constexpr uint32_t state_table = 0x05E7E4; // ROM longs by state
constexpr uint32_t post_table = 0x05E834;  // ROM longs by state

const uint32_t state_addresses[] = {0x05E7E2, 0x05E884, 0x05E8D2, 0x05E900,
                                    0x05E90C, 0x05E98C, 0x05E9D2, 0x05EA10, 0x05EA56,
                                    0x05EA74, 0x05EAB0, 0x05EC06, 0x05ECD4, 0x05ECF6,
                                    0x05ED3C, 0x05ED64, 0x05ED82, 0x05EDDA, 0x05EE2A};
const M68kCallSet state_set = {state_addresses, 19};
const uint32_t post_addresses[] = {0x05E7E2, 0x05EE56};
const M68kCallSet post_set = {post_addresses, 2};

// The common end of a launch and a knock: the flight speed, state 0x20, hit checks and the
// grid probe, one point of class 2, then the move into pool 0x70.
void launch_into_flight(uint32_t a0) {
    uint8_t heading = get8(a0, slot::heading); // move.b $25(a0),d0
    set_velocity_in_d0_d1(a0, heading, get8(a0, move_speed));
    set_state(a0, 0x20);
    set_bits(a0, slot::flags, slot_flag::hit_checks | slot_flag::probe_grid);
    put8(a0, slot::hit_points, 1);
    put8(a0, slot::hit_class, 2);
    move_to_flight_pool(a0);
}

void flight_hit(uint32_t a0) {
    if (!count_wrapped8(a0, hit_guard)) return cycle_charge_return();
    put8(a0, hit_guard, 0);
    uint32_t p = partner(a0);
    if (p == 0) return cycle_charge_return();
    uint8_t k = get8(p, slot::hit_class);
    charge(8); // cmpi.b #15,d0
    if (beq_s(k == 15)) return cycle_charge_return();
    charge(8); // cmpi.b #12,d0
    if (beq_s(k == 12)) {
        object_write8(p, slot::heading, uint8_t(object_read8(p, slot::heading) + 1));
        charge(16); // addq.b #1,$25(a1)
        set_state(a0, 0x3C);
        object_write32(a0, slot::target_x, object_read32(p, slot::x));
        object_write32(a0, slot::target_y, object_read32(p, slot::y));
        charge(28 + 28); // move.l 8(a1),$38(a0); move.l $C(a1),$3C(a0)
        object_write16(a0, release_y, uint16_t(object_read16(p, slot::y) - 24));
        charge(12 + 8 + 12); // move.w $C(a1),d0; subi.w #24,d0; move.w d0,$46(a0)
        set_bits(a0, slot::sprite_attr, 0x20);
        return cycle_charge_return();
    }
    charge(8); // cmpi.b #16,d0
    if (bcc_s(k >= 16)) return cycle_charge_return();
    object_write8(a0, slot::owner_players, object_read8(p, slot::owner_players));
    charge(20); // move.b 7(a1),7(a0)
    put8(a0, hit_guard, 7);
    uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = p, x = 0;
    charge_jsr_abs_l();
    bounce_heading_off_object(d0, d1, d2, d3, d4, d5, d6, a0, a1, x);
    uint16_t r = random();
    object_write8(a0, slot::heading, uint8_t(object_read8(a0, slot::heading) + (r & 0x0F) - 4));
    charge(8 + 4 + 16); // andi.w #$F,d0; subq.w #4,d0; add.b d0,$25(a0)
    uint8_t g = rounded_heading(a0);
    set_velocity_in_d0_d1(a0, g, get8(a0, move_speed), true);
    set_step(a0, velocity(in_register(g), 0x60, true));
    cycle_charge_return();
}

void flight_contact(uint32_t a0) {
    call_steps::animate_list_in_a1(a0, list_for_heading(a0, flight_lists), 0);
    if (!count_wrapped8(a0, contact_guard)) return cycle_charge_return();
    put8(a0, contact_guard, 0);
    if (!probe_contact(a0)) return cycle_charge_return();
    turn_off_wall(a0);
    put8(a0, hit_guard, 0);
    put8(a0, contact_guard, 7);
    uint8_t g = rounded_heading(a0);
    charge(4); // moveq #$60,d1
    set_step(a0, velocity_in_d0_d1(g, 0x60));
    cycle_charge_return();
}

} // namespace

// 0x05EE56: knock reaction: a hit by class 1 to 7 pays out and knocks the enemy into flight, away
// from the hitter
void seeker_knock_reaction(uint32_t a0) {
    uint32_t p = partner(a0);
    if (p == 0) return cycle_charge_return();
    uint8_t k = get8(p, slot::hit_class);
    if (beq_s(k == 0)) return cycle_charge_return();
    charge(8); // cmpi.b #8,d0
    if (bcc_s(k >= 8)) return cycle_charge_return();
    charge(8); // cmpi.b #4,d0
    if (!bcc_s(k >= 4)) {
        sound(0x2C);
        pay(a0);
        uint8_t h = uint8_t((object_read8(p, slot::heading) + 0x10) & 0xE0);
        charge(12 + 8 + 8); // move.b $25(a1),d1; addi.b #$10,d1; andi.b #$E0,d1
        uint16_t r = random();
        put8_reg(a0, slot::heading, uint8_t(h + (r & 7) - 4));
        charge(8 + 4 + 4); // andi.w #7,d0; subq.w #4,d0; add.b d1,d0
        put8(a0, hit_guard, 0x0F);
        object_write8(a0, slot::owner_players, object_read8(p, slot::owner_players));
        charge(20); // move.b 7(a1),7(a0)
        put16(a0, anim_word, 0);
        put8(a0, step_timer, 0x3F);
        charge_bra(); // bra.s: over the arm of classes 4 to 7
    } else {
        put8_reg(a0, slot::heading, uint8_t(angle_to(a0, p) + 0x80));
        charge(8); // addi.b #$80,d0
        pay(a0);
        object_write8(a0, slot::owner_players, object_read8(p, slot::owner_players));
        charge(20); // move.b 7(a1),7(a0)
        put16(a0, anim_word, 0);
        put8(a0, step_timer, 0);
    }
    put8(a0, move_speed, 0x68);
    put16(a0, slot::flash_code, 0);
    launch_into_flight(a0);
    cycle_charge_return();
}

// 0x05E884: launch: sends the enemy into flight along its heading, in pool 0x70
void seeker_launch(uint32_t a0) {
    put8(a0, slot::owner_players, 0x0C);
    put16(a0, anim_word, 0);
    put16(a0, slot::flash_code, 0);
    put8(a0, step_timer, 0x3F);
    put8(a0, move_speed, 0x68);
    launch_into_flight(a0);
    cycle_charge_return();
}

// 0x05EAB0: flight: reacts to partners and walls while it flies; when the flight time runs out,
// shows its end frame
void seeker_flight(uint32_t a0) {
    call(flight_hit, a0);
    call(flight_contact, a0);
    if (count_wrapped8(a0, step_timer)) {
        put8(a0, step_timer, 7);
        uint8_t h = get8(a0, slot::heading);
        put16_reg(a0, slot::sprite_code, uint16_t(0x07F8 + (h >> 5)));
        charge(4 + 16 + 8); // moveq #0,d0; lsr.b #5,d0; addi.w #$7F8,d0
        put16(a0, slot::flash_code, 0);
        set_state(a0, 0x24);
    }
    cycle_charge_return();
}

// 0x05EC06: captured rise: rises with its capturer and frees itself once above the release line
void seeker_captured_rise(uint32_t a0) {
    call_steps::animate_list_in_a1(a0, list_for_heading(a0, flight_lists), 0);
    add8(a0, contact_guard, -1);
    add32(a0, slot::target_y, 0xFFFC0000u);
    charge_jsr_abs_l();
    steer_toward_target_x(a0);
    uint32_t d0 = 0, d1 = 0;
    charge_jsr_abs_l();
    steer_toward_target_y(d0, d1, a0);
    uint16_t y = get16(a0, slot::y);
    charge(12 + 4); // move.w $46(a0),d1; cmp.w d0,d1
    if (!bcs_s(object_read16(a0, release_y) < y)) free_slot(a0);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x05EE56, t05e384_steps::seeker_knock_reaction);
M68K_ROUTINE(0x05E884, t05e384_steps::seeker_launch);
M68K_ROUTINE(0x05EAB0, t05e384_steps::seeker_flight);
M68K_ROUTINE(0x05EC06, t05e384_steps::seeker_captured_rise);

// 0x05E7A2: homing enemy handler: runs its state and post-state, keys itself by its height and
// frees itself 160 or more pixels from the view centre
void homing_enemy_05E7A2_update(uint32_t& a0) {
    using namespace t05e384_steps;
    dispatch(a0, state_table, state_set);
    dispatch(a0, post_table, post_set);
    key_from_y(a0);
    uint16_t d = uint16_t(ram_read16(camera::view_centre_x) - object_read16(a0, slot::x));
    charge(16 + 12); // move.w view_centre_x,d0; sub.w 8(a0),d0
    d = magnitude(d);
    charge(8); // cmpi.w #160,d0
    if (!bcs_s(d < 160)) free_slot(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x05E7A2, homing_enemy_05E7A2_update);
