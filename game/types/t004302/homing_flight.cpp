// The homing enemy 0x068FC6 without its anchor: the launched flyer, the flights that turn by
// the zone map or the probe ahead and change course when touched, the wreck's tumble and stop,
// and the inline expiry of the handler.
#include "game/types/t004302/homing_local.h"

namespace t004302_steps {

using namespace homing_enemy;

namespace {

constexpr uint32_t heading_lists = 0x0694AE; // ROM longs by heading sector

// The probe offsets: the whole pixels of vector(heading, 0x58).
void set_probe_offsets(uint32_t a0) {
    Velocity v = velocity(from_field(a0, slot::heading), 0x58); // move.b $25(a0),d0 in it
    set_step(a0, v);
}

void wreck_sprite(uint32_t a0) {
    put16_reg(a0, slot::sprite_code, uint16_t(0x0BA8 + sector(get8(a0, slot::heading))));
}

} // namespace

void homing_enemy_068FC6_animate_by_heading(uint32_t a0) {
    uint32_t s = sector(get8(a0, slot::heading));
    charge(12 + 12 + 18); // lsr.b #3,d0; lea heading_lists,a1; movea.l (a1,d0.w),a1
    animate_list_in_a1(a0, data32(heading_lists + 4 * s), 1);
    cycle_charge_return();
}

void homing_enemy_068FC6_flight_step(uint32_t a0) {
    if (!count_wrapped8(a0, move_gate)) return cycle_charge_return();
    put8(a0, move_gate, 0);
    uint8_t probe = get8(a0, probe_result);
    // The arms lie in the order of the tests' fall-through and targets: the re-derived heading
    // (no bit 4), the touch reaction (beq.s), the zone bounce (bne.s), then the join.
    if (beq_s(probe == 0)) {
        if (!count_wrapped8(a0, hit_gate)) return cycle_charge_return();
        put8(a0, hit_gate, 0);
        charge(12); // tst.w $18(a0)
        if (beq_s(object_read16(a0, slot::hit_partner) == 0))
            return cycle_charge_return();
        uint32_t p = get32(a0, slot::hit_partner);
        uint8_t cls = get8(p, slot::hit_class);
        charge(8); // cmpi.b #12,d0
        if (beq_s(cls == 12)) return cycle_charge_return(); // beq.s
        charge(8); // cmpi.b #15,d0
        if (beq_s(cls == 15)) return cycle_charge_return(); // beq.s
        charge(8); // cmpi.b #16,d0
        if (bcc_s(cls >= 16)) return cycle_charge_return(); // bcc.s
        object_write8(a0, slot::owner_players, object_read8(p, slot::owner_players));
        charge(20); // move.b 7(a1),7(a0)
        put8(a0, hit_gate, 7);
        uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = p, x = 0;
        charge_jsr_abs_l();
        bounce_heading_off_object(d0, d1, d2, d3, d4, d5, d6, a0, a1, x);
        uint8_t twist = uint8_t((random() & 0x0F) - 4);
        charge(8 + 4); // andi.b #$0F,d0; subq.b #4,d0
        add8_reg(a0, slot::heading, twist);
        set_velocity(a0, from_field(a0, slot::heading), 0x70);
        charge_bra(); // bra.s past the zone bounce to the probe offsets
    } else {
        // The bit is tested in the probe byte still in d0, as the other probing movers do.
        charge(10); // btst #4,d0
        if (bne_s(btst_flag(probe & 0x10))) {
            charge_jsr_abs_l();
            bounce_object_by_zone(a0);
            put8(a0, hit_gate, 7);
            put8(a0, move_gate, 0);
        } else {
            rebuild_velocity(a0);
            put16(a0, slot::aux_word, 0);
            put8(a0, hit_gate, 0);
            put8(a0, move_gate, 7);
            charge_bra(); // bra.s past the touch reaction and the zone bounce
        }
    }
    set_probe_offsets(a0);
    cycle_charge_return();
}

// 0x069286: launches along the direction in its hit-point byte (speed 0x68, boosted), state 0x34
void homing_enemy_068FC6_launch(uint32_t a0) {
    uint8_t d = get8(a0, slot::hit_points);
    put8_reg(a0, slot::heading, d);
    set_velocity(a0, loaded(d), 0x68, true);
    set_state(a0, 0x34);
    cycle_charge_return();
}

// 0x06956A: moves by its velocity and animates (the handler's distance test ends it)
void homing_enemy_068FC6_fly(uint32_t a0) {
    add32_reg(a0, slot::x, object_read32(a0, slot::vel_x));
    add32_reg(a0, slot::y, object_read32(a0, slot::vel_y));
    charge(16 + 16); // move.l $28(a0),d0; move.l $2C(a0),d1
    call(homing_enemy_068FC6_animate_b, a0);
    cycle_charge_return();
}

// 0x069356: state 0x44 when its probe met something, else 0x40
void homing_enemy_068FC6_choose_flight(uint32_t a0) {
    if (bne_s(get8(a0, probe_result) != 0)) set_state(a0, 0x44);
    else set_state(a0, 0x40);
    cycle_charge_return();
}

// 0x06936A: animates by heading, steps its flight and keys its draw from y; when its countdown runs
// out, the wreck sprite and state + 4
void homing_enemy_068FC6_fly_animated(uint32_t a0) {
    call(homing_enemy_068FC6_animate_by_heading, a0);
    call(homing_enemy_068FC6_flight_step, a0);
    key_from_y(a0);
    if (count_wrapped8(a0, countdown)) {
        wreck_sprite(a0);
        next_state(a0);
    }
    cycle_charge_return();
}

// 0x06951E: steps its flight with the wreck sprite and keys its draw from y; when its second
// countdown runs out, it blinks, stops, waits 7 more and goes on to state + 4
void homing_enemy_068FC6_fly_and_stop(uint32_t a0) {
    call(homing_enemy_068FC6_flight_step, a0);
    wreck_sprite(a0);
    key_from_y(a0);
    if (count_wrapped8(a0, countdown_2)) {
        set_bits(a0, slot::spawn_param, 0x20);
        put8(a0, countdown, 7);
        stop(a0);
        next_state(a0);
    }
    cycle_charge_return();
}

// 0x06955E: frees the slot when its countdown runs out
void homing_enemy_068FC6_expire(uint32_t a0) {
    if (count_wrapped8(a0, countdown)) free_slot(a0);
    cycle_charge_return();
}

} // namespace t004302_steps

M68K_ROUTINE(0x069286, t004302_steps::homing_enemy_068FC6_launch);
M68K_ROUTINE(0x06956A, t004302_steps::homing_enemy_068FC6_fly);
M68K_ROUTINE(0x069356, t004302_steps::homing_enemy_068FC6_choose_flight);
M68K_ROUTINE(0x06936A, t004302_steps::homing_enemy_068FC6_fly_animated);
M68K_ROUTINE(0x06951E, t004302_steps::homing_enemy_068FC6_fly_and_stop);
M68K_ROUTINE(0x06955E, t004302_steps::homing_enemy_068FC6_expire);
